// Archive files listed with the search filters, and indexed for a restore;
// damaged archives from outside refused or cut at the last whole entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive_samples.h"
#include "config_fixture.h"
#include "idmsys/idm/ruzuzo.h"
#include "idmsys/sys/line_file.h"

namespace {

using archivesamples::entry;
using archivesamples::kV2;
using archivesamples::kV3;

// These tests build archive bytes in memory, write them to a file and check which entries the
// listing and the index take from it. The list helper writes the archive and passes its path to
// list_path, which empties the shared buffer, runs the listing and saves the error code; listed
// and rec then read that buffer, so they show the latest call alone. Three sample entries recur: a
// version-3 drawing, one with an LD version text and a version-2 drawing without group or user.
class RuzuzoList : public testsupport::ConfigFixture {
 protected:
  // Writes the archive C:\ARC\A.RUZ and lists it into a buffer of `type`.
  int list(const std::string& bytes, IdmSearchCriteria* c = nullptr, int type = IDM_REC_X) {
    std::filesystem::create_directories(drive_dir('C') + "/ARC");
    archivesamples::write_file(drive_dir('C') + "/ARC/A.RUZ", bytes);
    return list_path("C:\\ARC\\A.RUZ", c, type);
  }
  int list_path(const char* path, IdmSearchCriteria* c = nullptr, int type = IDM_REC_X) {
    // Freeing and initialising again lets one test list repeatedly, even with another record type,
    // without records left over from the call before.
    IDM_idm_idmmem_free(&mem_);
    IDM_idm_idmmem_init(&mem_, type);
    int result = IDM_idm_ruzuzo_filelist(path, c, &mem_);
    // The code is saved at once, because later calls into the library may change the last error
    // before a test checks it.
    error_ = last_error();
    return result;
  }
  // The names (cut at the first blank) and ordinals listed.
  std::vector<std::string> listed() const {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < mem_.used; ++i) {
      // The buffer's own type decides the cast: X and S records differ in size, so the wrong one
      // would step to a false address from the second record on.
      const IdmModelS& s = mem_.type == IDM_REC_X ? static_cast<const IdmModelX*>(mem_.storage)[i].s
                                                  : static_cast<const IdmModelS*>(mem_.storage)[i];
      std::string n(s.name);
      // Without a blank, find gives npos and substr keeps the whole name. The first entry, THREE,
      // becomes "THREE#0".
      out.push_back(n.substr(0, n.find(' ')) + "#" + std::to_string(s.apldata1));
    }
    return out;
  }
  const IdmModelX& rec(size_t i) const { return static_cast<const IdmModelX*>(mem_.storage)[i]; }
  void TearDown() override {
    IDM_idm_idmmem_free(&mem_);
    ConfigFixture::TearDown();
  }
  static int last_error() { return IDM_idm_idmerr_get_error(nullptr); }

  IdmMem mem_{};
  int error_ = -1;
  const std::string v3_ = entry(archivesamples::drawing_v3("THREE"), kV3);
  const std::string ld_ = entry(archivesamples::drawing_v3("LDX", {.version_text = "LD21"}), kV3, "GRP2", "USR003");
  const std::string v2_ = entry(archivesamples::drawing_v2("TWO"), kV2, "", "");
};

TEST_F(RuzuzoList, EntriesAndTheirFields) {
  ASSERT_EQ(list(v3_ + ld_ + v2_), 1) << error_;
  EXPECT_EQ(listed(), (std::vector<std::string>{"THREE#0", "LDX#1", "TWO#2"}));
  EXPECT_STREQ(rec(0).s.group, "GRP1");
  EXPECT_STREQ(rec(2).s.group, "?");  // no group in the entry header
  EXPECT_EQ(rec(0).x.dwgtype, 8);
  // The version text "LD21" of this sample yields both values: type 16 from its kind and "21" as
  // the version.
  EXPECT_EQ(rec(1).x.dwgtype, 16);
  EXPECT_STREQ(rec(1).x.dwgver, "21");
  EXPECT_EQ(rec(2).x.dwgtype, 1);
  EXPECT_EQ(rec(0).x.update.date, 2024133);
  EXPECT_EQ(rec(0).x.update.time, 1729);
  EXPECT_EQ(rec(2).x.create.date, 2024100);  // "24" below "65": this century
  EXPECT_EQ(std::string(rec(0).x.text), "A MODEL" + std::string(50, ' '));  // 57 characters
  EXPECT_STREQ(rec(0).x.uuserid, "USER01");
  EXPECT_EQ(rec(0).x.read_status, 1);
  // A short buffer lists the same entries.
  ASSERT_EQ(list(v3_ + ld_ + v2_, nullptr, IDM_REC_S), 1);
  EXPECT_EQ(listed(), (std::vector<std::string>{"THREE#0", "LDX#1", "TWO#2"}));
}

TEST_F(RuzuzoList, DatesCompletedAndCentury) {
  // A blank creation date is filled from the update date, and the time goes with it.
  std::string blank_created = entry(archivesamples::drawing_v2("B", {.created = "     "}), kV2);
  std::string old = entry(archivesamples::drawing_v2("O", {.updated = "97128", .created = "97100"}), kV2);
  ASSERT_EQ(list(blank_created + old), 1) << error_;
  EXPECT_EQ(rec(0).x.create.date, rec(0).x.update.date);
  EXPECT_EQ(rec(0).x.create.time, rec(0).x.update.time);
  // The year 97 is not below 65, so "97128" becomes 1997128, where "24" became 2024.
  EXPECT_EQ(rec(1).x.update.date, 1997128);
}

TEST_F(RuzuzoList, Filters) {
  struct Case {
    int options, kind_mask;
    const char* name;
    const char* user_id;
    std::vector<std::string> listed;
  };
  // The option bits choose the tests applied: 1 the name pattern, 4 the kind mask, 8 the user id,
  // 16 the dates. A mask of 7 finds TWO because its type 1 shares a bit with it. TWO stays #2 when
  // LDX is filtered out, since ordinals count the archive's entries and not the matches.
  const Case cases[] = {
      {4, 8, "", "", {"THREE#0"}},
      {4, 7, "", "", {"TWO#2"}},
      {4, 16, "", "", {"LDX#1"}},
      {1, 0, "T*", "", {"THREE#0", "TWO#2"}},
      {8, 0, "", "USER01", {"THREE#0", "LDX#1", "TWO#2"}},
      {8, 0, "", "USER02", {}},
      {16, 0, "", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.options) + " " + c.name + c.user_id);
    IdmSearchCriteria cr{};
    cr.options = c.options;
    cr.kind_mask = c.kind_mask;
    std::strcpy(cr.name, c.name);
    std::strcpy(cr.user_id, c.user_id);
    // The date is set in every case but is later than the samples' 2024 dates, so it empties the
    // list only where option 16 asks for it.
    cr.from.date = 2025001;
    // Filters that match nothing still give 1; an empty list is no error here.
    EXPECT_EQ(list(v3_ + ld_ + v2_, &cr), 1);
    EXPECT_EQ(listed(), c.listed);
  }
  // A user id of nine characters (filling the field and the byte behind it).
  IdmSearchCriteria nine{};
  nine.options = 8;
  // memcpy puts in exactly nine characters; strcpy would write a terminator as a tenth byte.
  std::memcpy(nine.user_id, "ABCDEFGHI", 9);
  EXPECT_EQ(list(v3_ + v2_, &nine), 0);
  EXPECT_EQ(error_, IDM_INVALID_USER_ID);
  EXPECT_TRUE(listed().empty());
}

// Archives from outside: what each damage gives, and that the entries
// before an entry that runs past the end are kept.
TEST_F(RuzuzoList, DamagedArchives) {
  // An entry header takes 128 bytes, so 60 bytes end inside the second one.
  const std::string cut_header = v3_ + v2_.substr(0, 60);
  std::string small = entry(archivesamples::drawing_v3("S"), kV3, "GRP1", "USR001", 100);
  std::string negative = entry(archivesamples::drawing_v3("N"), kV3, "GRP1", "USR001", -5);
  std::string past_end = entry(archivesamples::drawing_v3("P"), kV3, "GRP1", "USR001", 1 << 20);
  std::string unknown = entry(archivesamples::drawing_v3("U"), "RUZUZO(V-2.00)");
  struct Case {
    std::string bytes;
    int result, error;
    std::vector<std::string> listed;
  };
  // Running out of file ends the list with success and keeps THREE. A size that is too small or
  // negative, or an unknown version text, fails the whole call, even with good entries around it.
  const Case cases[] = {
      {"", 0, IDM_RUZUZO_FILE_ERROR, {}},
      {cut_header, 1, 0, {"THREE#0"}},
      {v3_ + small + v2_, 0, IDM_RUZUZO_FILE_ERROR, {}},
      {v3_ + negative, 0, IDM_RUZUZO_FILE_ERROR, {}},
      {v3_ + past_end, 1, 0, {"THREE#0"}},
      {v3_ + unknown, 0, IDM_RUZUZO_FILE_ERROR, {}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n++);
    EXPECT_EQ(list(c.bytes), c.result);
    EXPECT_EQ(error_, c.error);
    // After a failure the buffer's content is left open, so names are compared for successful
    // calls only.
    if (c.result == 1) { EXPECT_EQ(listed(), c.listed); }
  }
}

TEST_F(RuzuzoList, IndexStopsBeforeAnEntryPastTheEnd) {
  std::string past_end = entry(archivesamples::drawing_v3("P"), kV3, "GRP1", "USR001", 1 << 20);
  std::string bytes = v3_ + v2_ + past_end;
  std::string path = drive_dir('C') + "/I.RUZ";
  archivesamples::write_file(path, bytes);
  int archive = SYS_file_open(path.c_str(), "rb", 0);
  ASSERT_NE(archive, 0);
  IdmMem index{};
  IDM_idm_idmmem_init(&index, IDM_REC_X);
  // Room for one record is requested, yet two entries are indexed below.
  IDM_idm_idmmem_allocate(&index, 1);
  bool cut = false;
  // Success is 0 here, unlike the listing's 1, and the early end is told only through the flag.
  EXPECT_EQ(idm::ruzuzo_index(archive, &index, &cut), 0);
  EXPECT_TRUE(cut);
  ASSERT_EQ(index.used, 2u);
  const auto* r = static_cast<const IdmModelX*>(index.storage);
  // In the index this field holds the entry's byte offset, not its ordinal: the second entry
  // starts where the first, header included, ends.
  EXPECT_EQ(r[1].s.apldata1, v3_.size());
  // The index gives 7 for the entry that the listing above shows as type 1.
  EXPECT_EQ(r[1].x.dwgtype, 7);
  // The size is that of the drawing alone, without the 128-byte entry header.
  EXPECT_EQ(r[0].x.dwgsize, static_cast<int>(v3_.size()) - 128);
  // The missing group stays empty here, while the listing shows "?" for it.
  EXPECT_STREQ(r[1].s.group, "");
  IDM_idm_idmmem_free(&index);
  // The index is of model records: a buffer of client records (larger
  // than what is copied into them) or of values is refused.
  for (int type : {static_cast<int>(IDM_REC_SC), 5}) {
    IDM_idm_idmmem_init(&index, type);
    IDM_idm_idmmem_allocate(&index, 1);
    EXPECT_EQ(idm_ruzuzo_index(archive, &index), IDM_INVALID_ARG) << type;
    EXPECT_EQ(index.used, 0u) << type;
    IDM_idm_idmmem_free(&index);
  }
  SYS_file_close(archive);
}

TEST_F(RuzuzoList, PlacesAndMedia) {
  EXPECT_EQ(list_path("C:\\NODIR\\A.RUZ"), 0);
  EXPECT_EQ(error_, IDM_PATH_NO_EXIST);
  EXPECT_EQ(list_path("C:\\NONE.RUZ"), 0);
  EXPECT_EQ(error_, IDM_FILE_NO_EXIST);
  // A good archive is put in place first, so the failures that follow come from the state of the
  // drive alone.
  ASSERT_EQ(list(v3_), 1);
  set_env("QVDRIVETYPE_C", "removable");
  for (const char* state : {"notready", "unformatted"}) {
    set_env("QVDRIVESTATE_C", state);
    EXPECT_EQ(list_path("C:\\ARC\\A.RUZ"), 0) << state;
    EXPECT_EQ(error_, 120) << state;
  }
  // Write protection does not hinder a listing, which only reads.
  set_env("QVDRIVESTATE_C", "protected");
  EXPECT_EQ(list_path("C:\\ARC\\A.RUZ"), 1);
}

TEST(RuzuzoVersion, Texts) {
  EXPECT_EQ(idm_ruzuzo_version("RUZUZO(V-1.60)"), 7);
  // Text behind the closing parenthesis is ignored, but a text cut before it counts as unknown and
  // gives 0.
  EXPECT_EQ(idm_ruzuzo_version("RUZUZO(V-3.00)x"), 8);
  EXPECT_EQ(idm_ruzuzo_version("RUZUZO(V-3.0"), 0);
}

}  // namespace
