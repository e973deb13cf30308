// Managed drawings written to archive files and restored from them,
// against a daemon, with removable media emulated by the drive table.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "archive_samples.h"
#include "idmsys/idm/ruzuzo.h"
#include "idmsys/idm/volume_table.h"
#include "model_walk_fixture.h"

namespace {

using testsupport::ModelWalkFixture;

class RuzuzoWalks : public ModelWalkFixture {
 protected:
  void SetUp() override {
    ModelWalkFixture::SetUp();
    store("K", "GRP1", "USR001", "A1", archivesamples::drawing_v3("A1"));
    store("K", "GRP1", "USR001", "A2", archivesamples::drawing_v2("A2"));
    store("K", "GRP1", "USR001", "A3", archivesamples::drawing_v3("A3", {.text = "THIRD"}));
  }

  int write(std::initializer_list<std::string> names, bool fresh) {
    Selection s;
    for (const std::string& n : names) add(s, "K", "GRP1", "USR001", n);
    int result = IDM_idm_ruzuzo_tofile(&s.mem, path_, fresh ? 1 : 0, record_report);
    error_ = last_error();
    return result;
  }
  // Restores the entry of `ordinal` to GRP1 USR002 under `name` ("" the
  // entry's name).
  int restore(uint32_t ordinal, const std::string& name, int mode, const char* volume = "K") {
    Selection chosen, targets;
    add(chosen, "", "", "", "X");
    static_cast<IdmModelS*>(chosen.mem.storage)[0].apldata1 = ordinal;
    add(targets, volume, "GRP1", "USR002", name);
    int result = IDM_idm_ruzuzo_fromfile(path_, &chosen.mem, &targets.mem, mode, record_report);
    error_ = last_error();
    return result;
  }
  std::string archive_bytes() const {
    std::ifstream in(drive_dir('C') + "/ARC.RUZ", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  int listed_count() {
    IdmMem m{};
    IDM_idm_idmmem_init(&m, IDM_REC_S);
    int n = IDM_idm_ruzuzo_filelist(path_, nullptr, &m) ? static_cast<int>(m.used) : -1;
    IDM_idm_idmmem_free(&m);
    return n;
  }
  std::vector<int> codes() const {
    std::vector<int> out;
    for (const auto& r : reports_) out.push_back(r.code);
    return out;
  }

  const char* path_ = "C:\\ARC.RUZ";
  int error_ = -1;
};

TEST_F(RuzuzoWalks, WriteListAndAppend) {
  ASSERT_EQ(write({"A1", "A2", "A3"}, true), 1) << error_;
  EXPECT_EQ(codes(), (std::vector<int>{1, 1, 1}));
  std::string bytes = archive_bytes();
  std::string a1 = fetch("K", "GRP1", "USR001", "A1"), a2 = fetch("K", "GRP1", "USR001", "A2");
  // Entries: the version text by the drawing's version, group and user.
  EXPECT_EQ(bytes.substr(16, 15), std::string("RUZUZO(V-3.00)\0", 15));
  size_t second = 128 + a1.size();
  EXPECT_EQ(bytes.substr(second + 16, 15), std::string("RUZUZO(V-1.60)\0", 15));
  EXPECT_EQ(bytes.substr(second + 32, 5), std::string("GRP1\0", 5));
  EXPECT_EQ(bytes.substr(second + 128, a2.size()), a2);
  EXPECT_EQ(listed_count(), 3);
  reports_.clear();
  ASSERT_EQ(write({"A1"}, false), 1);
  EXPECT_EQ(listed_count(), 4);
}

// What the writer finds in the file: an empty file starts anew, a damaged
// one is reported and left alone.
TEST_F(RuzuzoWalks, WriteOverEmptyAndDamagedFiles) {
  archivesamples::write_file(drive_dir('C') + "/ARC.RUZ", "");
  ASSERT_EQ(write({"A1"}, false), 1) << error_;
  EXPECT_EQ(listed_count(), 1);
  reports_.clear();
  archivesamples::write_file(drive_dir('C') + "/ARC.RUZ", "not an archive at all");
  EXPECT_EQ(write({"A1"}, false), 0);
  EXPECT_EQ(codes(), (std::vector<int>{IDM_RUZUZO_FILE_ERROR}));
  EXPECT_EQ(archive_bytes(), "not an archive at all");
  // Nor is anything appended behind an entry that runs past the end.
  reports_.clear();
  std::string cut = archivesamples::entry(archivesamples::drawing_v3("OK"), archivesamples::kV3) +
                    archivesamples::entry(archivesamples::drawing_v3("P"), archivesamples::kV3, "GRP1", "USR001", 1 << 20);
  archivesamples::write_file(drive_dir('C') + "/ARC.RUZ", cut);
  EXPECT_EQ(write({"A1"}, false), 0);
  EXPECT_EQ(codes(), (std::vector<int>{IDM_RUZUZO_FILE_ERROR}));
  EXPECT_EQ(archive_bytes(), cut);
}

// A removable medium that is not ready is a question: the walk is not
// failed, and answer 3 once the medium is ready writes the model.
TEST_F(RuzuzoWalks, RemovableMediumAskedAgain) {
  set_env("QVDRIVETYPE_C", "removable");
  set_env("QVDRIVESTATE_C", "notready");
  answers_ = {3};
  // (The setting's guard above puts it back after the test.)
  auto make_ready = [](void* first, int32_t w2, void* second, int32_t w4, int32_t* code) -> int32_t {
    if (*code == 120) setenv("QVDRIVESTATE_C", "ready", 1);
    return record_report(first, w2, second, w4, code);
  };
  Selection s;
  add(s, "K", "GRP1", "USR001", "A1");
  EXPECT_EQ(IDM_idm_ruzuzo_tofile(&s.mem, path_, 1, make_ready), 1);
  EXPECT_EQ(codes(), (std::vector<int>{120, 1}));
  EXPECT_EQ(listed_count(), 1);
  // Write-protected asks 121.
  reports_.clear();
  set_env("QVDRIVESTATE_C", "protected");
  EXPECT_EQ(write({"A1"}, false), 1);
  EXPECT_EQ(codes(), (std::vector<int>{121}));
}

TEST_F(RuzuzoWalks, RestoreCases) {
  ASSERT_EQ(write({"A1", "A2", "A3"}, true), 1) << error_;
  reports_.clear();
  ASSERT_EQ(restore(0, "NEW1", 1), 1) << error_;
  EXPECT_EQ(fetch("K", "GRP1", "USR002", "NEW1"), fetch("K", "GRP1", "USR001", "A1"));
  // An empty name takes the entry's.
  ASSERT_EQ(restore(2, "", 1), 1) << error_;
  EXPECT_EQ(fetch("K", "GRP1", "USR002", "A3"), fetch("K", "GRP1", "USR001", "A3"));

  struct Case {
    uint32_t ordinal;
    const char* name;
    int mode, code;
  };
  const Case cases[] = {
      {0, "NEW1", 1, IDM_FAILED_EXISTS},
      {0, "NEW1", 0, 1},
      {3, "NEW9", 1, IDM_INVALID_ARG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ordinal) + " " + c.name);
    reports_.clear();
    EXPECT_EQ(restore(c.ordinal, c.name, c.mode), c.code == 1 ? 1 : 0);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0].code, c.code);
  }
  // A free model replaced under mode 2; a read-only one kept.
  ASSERT_EQ(set_status("K", "GRP1", "USR002", "NEW1", 21), 0);
  reports_.clear();
  EXPECT_EQ(restore(0, "NEW1", 2), 0);
  EXPECT_EQ(codes(), (std::vector<int>{IDM_FAILED_RO}));
}

// A version-2 drawing restored with blank dates gets today's, its time in
// four digits, and the signature of its header.
TEST_F(RuzuzoWalks, RestoredVersion2Header) {
  drawingsamples::Sample s;
  s.updated = s.created = "     ";
  s.update_time = s.create_time = "    ";
  std::string d = archivesamples::drawing_v2("OLD", s);
  d.replace(54, 6, "XXXXXX");
  archivesamples::write_file(drive_dir('C') + "/ARC.RUZ", archivesamples::entry(d, archivesamples::kV2));
  ASSERT_EQ(restore(0, "", 1), 1) << error_;
  std::string got = fetch("K", "GRP1", "USR002", "OLD");
  ASSERT_GE(got.size(), 256u);
  EXPECT_EQ(got.substr(54, 6), "KWT QV");
  for (int at : {124, 156}) {
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(got[at + i]))) << at + i;
  }
  EXPECT_EQ(got.substr(128, 5), got.substr(150, 5));
  EXPECT_EQ(got[133], ' ');
}

TEST_F(RuzuzoWalks, RestoreFromADamagedArchive) {
  std::string past_end = archivesamples::entry(archivesamples::drawing_v3("P"), archivesamples::kV3, "GRP1", "USR001", 1 << 20);
  archivesamples::write_file(drive_dir('C') + "/ARC.RUZ",
                             archivesamples::entry(archivesamples::drawing_v3("GOOD"), archivesamples::kV3) + past_end);
  EXPECT_EQ(restore(1, "P", 1), 0);
  EXPECT_EQ(codes(), (std::vector<int>{IDM_RUZUZO_FILE_ERROR}));
  reports_.clear();
  EXPECT_EQ(restore(0, "GOOD", 1), 1);
}

TEST_F(RuzuzoWalks, Version3IntoAnIndexKind1Volume) {
  // The host keeps the kind it is first told for the volume's drive.
  int kind = IDM_idm_vvtbl_vvtype(vol("K"), 4);
  IDM_idm_vvtbl_vvqvidx(vol("K"), 1);
  ASSERT_EQ(write({"A1"}, true), 1) << error_;
  reports_.clear();
  EXPECT_EQ(restore(0, "K1", 0), 0);
  IDM_idm_vvtbl_vvqvidx(vol("K"), kind);
  EXPECT_EQ(codes(), (std::vector<int>{IDM_INVALID_DWGTYPE}));
  EXPECT_EQ(fetch("K", "GRP1", "USR002", "K1"), "missing");
}

}  // namespace
