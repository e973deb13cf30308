// The selection iterator over model, user, group, volume and client
// entries, and the model list engine.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "idmsys/mqvd/model_list.h"
#include "idmsys/mqvd/selection.h"

namespace {

using testsupport::DialogFixture;

// Adds models to the server fixture so that one user has two, one has none and one in another
// group has one; the cases depend on exactly this spread.
class MqvdSelectionTest : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    admin({"grant", "SRV1", "USER01", "GRP2", "*", "2"});
    // GRP1: USR001 two models, USR002 none; GRP2: USR003 one.
    store("K", "GRP1", "USR001", "A1", drawing_);
    store("K", "GRP1", "USR001", "A2", drawing_);
    store("K", "GRP2", "USR003", "C1", drawing_);
  }

  // The models the iterator yields, as "GROUP,USER/NAME".
  static std::vector<std::string> walk(Selection& sel) {
    // The iterator is opened for the record type the results are cast to. Each record is copied
    // into a string before the next call, so the walk does not rely on an earlier pointer staying
    // valid.
    std::vector<std::string> out;
    EXPECT_EQ(mqvd_sel_open(IDM_REC_S), 0);
    IdmMemArray* cursor = IDM_idm_memarray_open(&sel.mem);
    while (void* r = mqvd_sel_next(cursor)) {
      auto* m = static_cast<IdmModelS*>(r);
      EXPECT_EQ(m->vol, vol("K"));
      std::string name = m->name;
      // Drops the blanks that pad the name. An all-blank name works too: find_last_not_of gives
      // npos, npos + 1 is 0, and the whole string is erased.
      name.erase(name.find_last_not_of(' ') + 1);
      out.push_back(std::string(m->group) + "," + m->user + "/" + name);
    }
    IDM_idm_memarray_close(cursor);
    mqvd_sel_close();
    return out;
  }
};

// An empty field widens an entry: without a name it means all models of the user, without a user
// all of the group, without a group all of the volume. Results follow the order of the entries,
// and a model reached by two entries is given twice, as C1 is. An entry that yields nothing must
// not end the walk, or the entries after it would be lost.
TEST_F(MqvdSelectionTest, EntriesExpandThroughTheDataManagersLists) {
  using Entries = std::vector<std::vector<const char*>>;
  struct Case {
    const char* what;
    Entries entries;  // volume, group, user, name
    std::vector<std::string> models;
  } cases[] = {
      {"one model", {{"K", "GRP1", "USR001", "A2"}}, {"GRP1,USR001/A2"}},
      {"a user", {{"K", "GRP1", "USR001", ""}}, {"GRP1,USR001/A1", "GRP1,USR001/A2"}},
      {"a group, its second user without models", {{"K", "GRP1", "", ""}}, {"GRP1,USR001/A1", "GRP1,USR001/A2"}},
      {"a volume", {{"K", "", "", ""}}, {"GRP1,USR001/A1", "GRP1,USR001/A2", "GRP2,USR003/C1"}},
      {"a user without models between two entries",
       {{"K", "GRP2", "USR003", "C1"}, {"K", "GRP1", "USR002", ""}, {"K", "GRP2", "", ""}},
       {"GRP2,USR003/C1", "GRP2,USR003/C1"}},
      {"empty entries", {{"", "", "", ""}, {"", "", "", ""}}, {}},
  };
  for (const Case& c : cases) {
    Selection sel;
    for (const auto& e : c.entries) add(sel, e[0], e[1], e[2], e[3]);
    EXPECT_EQ(walk(sel), c.models) << c.what;
  }
}

TEST_F(MqvdSelectionTest, LevelsShowsAndClientEntries) {
  Selection sel;
  add(sel, "K", "GRP2", "USR003", "");
  IdmMemArray* cursor = IDM_idm_memarray_open(&sel.mem);
  int level = -1;
  // Asking for the level only looks at the entry: the cursor is still at 0 afterwards, so the walk
  // below starts with this same entry.
  ASSERT_EQ(mqvd_sel_level(cursor, &level), 1);
  EXPECT_EQ(level, MQVD_LEVEL_USER);
  EXPECT_EQ(IDM_idm_memarray_tell(cursor), 0);

  ASSERT_EQ(MQVD_mqvd_init(), 1);
  UiObject* window = UI_uiapi_FindWinById(mqvd_resource_handle(), 6);
  UiObject* label = UI_uiapi_FindObjectByWin(window, 1);
  ASSERT_EQ(mqvd_sel_open(IDM_REC_S), 0);
  // Showing also advances: each call takes the next model, writes it to the label and keeps it as
  // the current one that mqvd_sel_current copies out.
  ASSERT_EQ(mqvd_sel_show(label, cursor), 1);
  const char* text = nullptr;
  // The name is split over the group's fields and joined by commas: C1 is padded to 5 characters,
  // and the fields of 10 and 5 stay blank.
  UI_uiapi_VaGetValues(label, UI_ATTR_LABEL, &text, 0);
  // GRP2's part-number fields are AB 5, CD 10 and EF 5.
  EXPECT_STREQ(text, "K    GRP2 USR003 C1   ,          ,     ");
  IdmModelS current{};
  mqvd_sel_current(&current);
  EXPECT_STREQ(current.user, "USR003");
  // The user has a single model, so the second call finds nothing and answers 0. The entry is used
  // up by then, and the level has nothing to report either.
  EXPECT_EQ(mqvd_sel_show(label, cursor), 0);
  EXPECT_EQ(mqvd_sel_level(cursor, &level), 0);
  mqvd_sel_close();
  IDM_idm_memarray_close(cursor);

  // A client entry with a path gives one type-3 record.
  IdmMem files{};
  IDM_idm_idmmem_init(&files, IDM_REC_SC);
  IDM_idm_idmmem_allocate(&files, 1);
  auto* f = static_cast<IdmModelSC*>(files.storage);
  std::strcpy(f->path, "/drawings");
  std::strcpy(f->name, "PART.DWG");
  // Filling the storage by hand does not count the entry; used has to say that one record is there
  // before the array is opened.
  files.used = 1;
  cursor = IDM_idm_memarray_open(&files);
  ASSERT_EQ(mqvd_sel_open(IDM_REC_SC), 0);
  auto* got = static_cast<IdmModelSC*>(mqvd_sel_next(cursor));
  ASSERT_NE(got, nullptr);
  EXPECT_STREQ(got->path, "/drawings");
  EXPECT_STREQ(got->name, "PART.DWG");
  EXPECT_EQ(mqvd_sel_next(cursor), nullptr);
  mqvd_sel_close();
  IDM_idm_memarray_close(cursor);
  IDM_idm_idmmem_free(&files);

  // A one-entry array of the caller's type made of a record of another.
  IdmModelS one{};
  one.vol = static_cast<uint8_t>(vol("K"));
  std::strcpy(one.group, "GRP1");
  std::strcpy(one.user, "USR001");
  std::strcpy(one.name, "A1");
  IdmMem extended{};
  IDM_idm_idmmem_init(&extended, IDM_REC_X);
  // The array's own type, set at its initialisation, decides the stored layout, and the second
  // argument names the type of the record passed in. The short record therefore ends up in the s
  // part of an extended one.
  ASSERT_EQ(mqvd_sel_single(&extended, IDM_REC_S, &one), 1);
  ASSERT_EQ(extended.used, 1u);
  EXPECT_STREQ(static_cast<IdmModelX*>(extended.storage)->s.name, "A1");
  EXPECT_STREQ(static_cast<IdmModelX*>(extended.storage)->s.user, "USR001");
  IDM_idm_idmmem_free(&extended);

  // Out of memory: 140 and nothing left open.
  mqvd::fail_next_sel_open();
  // The failed open leaves nothing to undo, so the close after it answers 0.
  EXPECT_EQ(mqvd_sel_open(IDM_REC_S), 140);
  EXPECT_EQ(mqvd_sel_close(), 0);
}

TEST_F(MqvdSelectionTest, ModelListsGrowByTenAndConvertOnRead) {
  IdmMem buffer{};
  IdmMemArray* list = mqvd_mlist_open(IDM_REC_S, &buffer);
  ASSERT_NE(list, nullptr);
  // An empty list starts with room for one record. The second insert raises this to 11 and the
  // twelfth to 21, which gives the three sizes expected below.
  EXPECT_EQ(buffer.allocated, 1u);
  std::vector<uint32_t> sizes;
  for (int i = 0; i < 12; ++i) {
    IdmModelS r{};
    r.vol = static_cast<uint8_t>(vol("K"));
    std::snprintf(r.name, sizeof r.name, "M%02d", i);
    // Each one at the end but the last, which goes first.
    int count = 0;
    mqvd_mlist_count(list, &count);
    // A position equal to the count appends. The twelfth record goes to position 0 and moves the
    // others up by one, in the same call that enlarges the buffer, so the order becomes M11, M00
    // to M10.
    ASSERT_EQ(mqvd_mlist_insert(list, i == 11 ? 0 : count, &r), 1) << i;
    if (sizes.empty() || sizes.back() != buffer.allocated) sizes.push_back(buffer.allocated);
  }
  EXPECT_EQ(sizes, (std::vector<uint32_t>{1, 11, 21}));
  std::vector<std::string> names;
  for (int i = 0; i < 12; ++i) {
    IdmModelS r{};
    ASSERT_EQ(mqvd_mlist_get(list, i, IDM_REC_S, &r), 1);
    names.push_back(r.name);
  }
  EXPECT_EQ(names.front(), "M11");
  EXPECT_EQ(names[1], "M00");
  EXPECT_EQ(names.back(), "M10");

  // An extended record from a short list: the location, name and
  // application words, the rest as it was.
  IdmModelS changed{};
  changed.vol = static_cast<uint8_t>(vol("K"));
  std::strcpy(changed.group, "GRP1");
  std::strcpy(changed.user, "USR001");
  std::strcpy(changed.name, "NEW");
  changed.apldata1 = 7;
  ASSERT_EQ(mqvd_mlist_replace(list, 3, &changed), 1);
  IdmModelX x{};
  // These two fields have no counterpart in the short record held by the list. They are set
  // beforehand to show that the read leaves them as they are instead of clearing the whole target.
  x.x.dwgtype = 8;
  std::strcpy(x.x.text, "kept");
  ASSERT_EQ(mqvd_mlist_get(list, 3, IDM_REC_X, &x), 1);
  EXPECT_STREQ(x.s.group, "GRP1");
  EXPECT_STREQ(x.s.user, "USR001");
  EXPECT_STREQ(x.s.name, "NEW");
  EXPECT_EQ(x.s.apldata1, 7u);
  EXPECT_EQ(x.x.dwgtype, 8);
  EXPECT_STREQ(x.x.text, "kept");
  IdmModelSC client{};
  // A short record cannot be turned into a client one, so the read is refused with 0.
  EXPECT_EQ(mqvd_mlist_get(list, 3, IDM_REC_SC, &client), 0);
  // With twelve records 11 is the last position. Reading, replacing and removing at 12 are
  // refused, although an insert may use the count as its position.
  EXPECT_EQ(mqvd_mlist_get(list, 12, IDM_REC_S, &changed), 0);
  EXPECT_EQ(mqvd_mlist_replace(list, 12, &changed), 0);
  EXPECT_EQ(mqvd_mlist_remove(list, 12), 0);
  mqvd_mlist_close(list, &buffer);

  // The buffer is used again for a list of another record type once the first list is closed.
  list = mqvd_mlist_open(IDM_REC_X, &buffer);
  ASSERT_EQ(mqvd_mlist_insert(list, 0, &x), 1);
  ASSERT_EQ(mqvd_mlist_remove(list, 0), 1);
  // Starts at -1 so that the 0 below can only come from the call.
  int count = -1;
  ASSERT_EQ(mqvd_mlist_count(list, &count), 1);
  EXPECT_EQ(count, 0);
  mqvd_mlist_close(list, &buffer);
}

}  // namespace
