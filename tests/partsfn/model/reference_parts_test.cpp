// Reference parts rebuilt from drawings filed with a drawing manager of the
// test's own: one call per drawing, drawings that refer back to
// themselves, the pass limit, and the full-display limit.
#include "partsfn/model/reference_parts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "partsfn/model/drawing_calls.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_transfer.h"
#include "tests/partsfn/model/parts_fixture.h"

namespace {

// Stands in for a drawing manager with a map from drawing name to file bytes, so that reference
// parts can be rebuilt without outside storage. file() builds a drawing in a model of its own and
// files it through ref_store, and refer() places an empty, marked reference to a name.
// C_parts_rebuldrp then gets the bytes through ref_fetch, which counts the calls. The tests read
// the mark as the result: 0 is a built reference and 1 one that was left alone. A drawing must be
// filed before the rebuild that needs it.
std::map<std::string, std::string> g_ref_store;
std::map<std::string, int> g_ref_fetches;

// Names can arrive padded with blanks, so the trailing ones are cut to let storing and fetching
// meet on one key. A name of blanks alone becomes empty, since the failed search plus 1 gives
// position 0.
std::string ref_key(const char* name) {
  std::string n(name);
  n.erase(n.find_last_not_of(' ') + 1);
  return n;
}
// An unknown name returns 1 before the path is opened, so no file is written and no fetch is
// counted.
int ref_fetch(int32_t, const char*, const char*, const char* name, const char* path) {
  auto it = g_ref_store.find(ref_key(name));
  if (it == g_ref_store.end()) return 1;
  ++g_ref_fetches[it->first];
  FILE* f = std::fopen(path, "wb");
  std::fwrite(it->second.data(), 1, it->second.size(), f);
  std::fclose(f);
  return 0;
}
int ref_store(int32_t, const char*, const char*, const char* name, const char* path) {
  std::string bytes;
  FILE* f = std::fopen(path, "rb");
  for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<char>(c));
  std::fclose(f);
  g_ref_store[ref_key(name)] = bytes;
  return 0;
}
int ref_check(int32_t, const char*, const char*, const char*, int32_t* flags, char* area) {
  *flags = 0;
  area[0] = '\0';
  return 0;
}
int ref_reach(int32_t) { return 0; }
void ref_cut(int32_t) {}
int ref_kind(int32_t, char* data, char* detail) {
  std::snprintf(data, kDrmVolumeDataBytes, "LOCAL");
  std::snprintf(detail, kDrmVolumeDetailBytes, "C");
  return 2;
}
int ref_privilege(int32_t, int32_t, const char*, const char*) { return 0; }
const coreutil_host::DrawingManager kRefDrm = {ref_fetch, ref_store, ref_check, ref_reach,
                                               ref_cut,   ref_kind,  ref_privilege};

class ReferencePartsTest : public PartsTest {
 protected:
  // The maps are globals and outlast a test, so they are emptied here; otherwise drawings and
  // counts from an earlier test would carry over. The switch is set to 1 so that a test can check
  // that a rebuild gives it back.
  void SetUp() override {
    PartsTest::SetUp();
    g_ref_store.clear();
    g_ref_fetches.clear();
    coreutil_host::set_drawing_manager(&kRefDrm);
    C_parts_stinitrp(1);
  }
  void TearDown() override {
    coreutil_host::set_drawing_manager(nullptr);
    PartsTest::TearDown();
  }
  // The drawing name is padded with blanks to 20 characters and must not be longer, while group
  // and user carry their lengths in fields of their own.
  static RefIndex ref_to(const char* name) {
    RefIndex r{};
    std::memcpy(r.group, "GRP1", 4);
    std::memcpy(r.user, "USR001", 6);
    std::memset(r.drawing, ' ', 20);
    std::memcpy(r.drawing, name, std::strlen(name));
    r.group_length = 4;
    r.user_length = 6;
    return r;
  }
  // An empty, marked reference part to the drawing under the current view.
  ElemPtr refer(const char* name) {
    const PlacementAxis at{0, 0, 1, 0, 1};
    int32_t flag = 0;
    ElemPtr current{};
    C_meqry_getvdt(&flag, &current);
    ElemPtr part{};
    EXPECT_EQ(C_parts_ctsbpart(PART_KIND_REFERENCE, &current, &at, &part), 0);
    EXPECT_EQ(parts_set_refidx(&part, ref_to(name)), 0);
    // The mark is what shows the reference as not yet built; the tests look for its change to 0.
    C_mgrpl_chghlw(&part, 1);
    C_mgqry_update(1);
    return part;
  }
  // Files a drawing made by `fill` in a model of its own; the test's model
  // is active again after.
  void file(const char* name, const std::function<void()>& fill) {
    int32_t mine = model;
    int32_t k = coreutil_host::new_model();
    const double axis[5] = {0, 0, 1, 0, 1};
    // The view must exist before fill runs, because refer() hangs its part under the current view.
    coreutil_host::make_view("V1", axis);
    fill();
    int32_t code = 0, size = 0;
    ASSERT_EQ(C_parts_dwgfile(2, 3, "GRP1", "USR001", name, nullptr, &code, &size), 0);
    C_dwgut_dwgclose(k);
    C_mltmi_miactv(mine);
  }
  static std::vector<ElemPtr> parts_in(const ElemPtr& part) {
    std::vector<ElemPtr> out;
    ElemPtr header{};
    C_meqry_getpahdr(&part, &header);
    C_meqry_stnexte(&header);
    ElemPtr at{0, 0}, next{};
    while (C_mgqry_nexte(&at, &next) == 0 && next.elem != 0) {
      if (C_mgqry_getgt(&next) == PARTS_TYPE_ELEMENT) out.push_back(next);
      at = next;
    }
    C_meqry_stnexte(nullptr);
    return out;
  }
  // The reference part nested in a built one: in the part its view became.
  static ElemPtr nested_ref(const ElemPtr& part) {
    // A drawing's view becomes a part inside the reference, so a nested reference lies two steps
    // down. 0/0 means that there is none, which also ends the level count below.
    for (const ElemPtr& view_part : parts_in(part))
      for (const ElemPtr& p : parts_in(view_part))
        if (C_mgqry_getsgt(&p) == PART_KIND_REFERENCE) return p;
    return ElemPtr{0, 0};
  }
};

TEST_F(ReferencePartsTest, TwoReferencesToOneDrawingCallItOnce) {
  file("B", [&] { line(0, 0, 4, 0); });
  ElemPtr r1 = refer("B"), r2 = refer("B");
  ASSERT_EQ(C_parts_rebuldrp(2, model, 3), 0);
  // Both references are filled from a single fetch, so the second one must reuse what the first
  // brought in.
  EXPECT_EQ(g_ref_fetches["B"], 1);
  for (const ElemPtr& r : {r1, r2}) {
    EXPECT_EQ(C_mgqry_gethlw(&r), 0);
    std::vector<ElemPtr> views = parts_in(r);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(C_mgqry_getsgt(&views[0]), PART_KIND_REFERENCE);
    bool line_found = false;
    ElemPtr header{};
    C_meqry_getpahdr(&views[0], &header);
    C_meqry_stnexte(&header);
    // The header is walked directly because parts_in() keeps part elements only and would drop the
    // line, which is type 2.
    ElemPtr at{0, 0}, next{};
    while (C_mgqry_nexte(&at, &next) == 0 && next.elem != 0) {
      line_found = line_found || C_mgqry_getgt(&next) == 2;
      at = next;
    }
    C_meqry_stnexte(nullptr);
    EXPECT_TRUE(line_found);
  }
  EXPECT_EQ(C_parts_gtinitrp(), 1) << "the switch is given back";
}

TEST_F(ReferencePartsTest, ADrawingThatRefersBackStaysEmptyAndMarked) {
  // A can be filed before B exists, since refer() stores just the name. The rebuild goes top to A,
  // then to B, and meets A again inside itself; that third reference stays empty and marked while
  // the call still returns 0.
  file("A", [&] { refer("B"); });
  file("B", [&] { refer("A"); });
  ElemPtr top = refer("A");
  ASSERT_EQ(C_parts_rebuldrp(2, model, 3), 0);
  EXPECT_EQ(C_mgqry_gethlw(&top), 0);
  ElemPtr to_b = nested_ref(top);
  ASSERT_NE(to_b.elem, 0);
  EXPECT_EQ(C_mgqry_gethlw(&to_b), 0);
  ElemPtr back_to_a = nested_ref(to_b);
  ASSERT_NE(back_to_a.elem, 0);
  EXPECT_EQ(C_mgqry_gethlw(&back_to_a), 1);
  EXPECT_TRUE(parts_in(back_to_a).empty());
}

TEST_F(ReferencePartsTest, SevenLevelsBuildSix) {
  const char* names[] = {"D1", "D2", "D3", "D4", "D5", "D6", "D7", "D8"};
  // D1 to D7 each refer to the next drawing and D8 holds a line. The rebuild fills the references
  // to D1 through D6, and the one to D7 inside D6 stays marked and empty.
  for (int i = 0; i < 7; ++i) file(names[i], [&, i] { refer(names[i + 1]); });
  file("D8", [&] { line(0, 0, 1, 0); });
  ElemPtr at = refer("D1");
  ASSERT_EQ(C_parts_rebuldrp(2, model, 3), 0);
  int built = 0;
  while (at.elem != 0 && C_mgqry_gethlw(&at) == 0) {
    ++built;
    at = nested_ref(at);
  }
  EXPECT_EQ(built, 6);
  ASSERT_NE(at.elem, 0);
  EXPECT_TRUE(parts_in(at).empty());
}

TEST_F(ReferencePartsTest, TheFullDisplayLimit) {
  PARTSCOM.full_display_limit = 2;
  ElemPtr a = refer("X"), b = refer("Y"), c = refer("Z");
  // refer() leaves its parts marked, and a marked one is answered with PARTS_NO_CONTENT, as b
  // shows at the end. The marks are cleared so that the limit is what decides.
  for (const ElemPtr& r : {a, b, c}) C_mgrpl_chghlw(&r, 0);
  C_mgrpl_setnbxb(1, &c);
  // With c set to 1, a and b use up the limit of 2. Requests 1 and 3 on c are then refused,
  // whereas 4 returns 0 but leaves c as it is. Once request 2 has taken a out of the count, the
  // same 4 sets c to 0.
  EXPECT_EQ(C_parts_chgsmsho(2, 1, &c), PARTS_LIMIT);
  EXPECT_EQ(C_parts_chgsmsho(2, 3, &c), PARTS_LIMIT);
  EXPECT_EQ(C_parts_chgsmsho(2, 4, &c), 0);
  EXPECT_EQ(C_meqry_getnbxb(&c), 1);
  EXPECT_EQ(C_parts_chgsmsho(2, 2, &a), 0);
  EXPECT_EQ(C_parts_chgsmsho(2, 4, &c), 0);
  EXPECT_EQ(C_meqry_getnbxb(&c), 0) << "below the limit now";
  C_mgrpl_chghlw(&b, 1);
  EXPECT_EQ(C_parts_chgsmsho(2, 2, &b), PARTS_NO_CONTENT);
  EXPECT_EQ(C_parts_chgsmsho(2, 1, &view), PARTS_BAD_POINTER);
}

}  // namespace
