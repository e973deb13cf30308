// Managed drawings converted to drawing files of a client directory and
// back, against a daemon, and the directory picker's list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "archive_samples.h"
#include "idmsys/idm/model_convert.h"
#include "idmsys/idm/volume_table.h"
#include "model_walk_fixture.h"

namespace {

using testsupport::ModelWalkFixture;

class ModelConvert : public ModelWalkFixture {
 protected:
  void SetUp() override {
    ModelWalkFixture::SetUp();
    // The table is walked from 0 until 0 comes back. Without a type 4 volume named QVLOCAL,
    // client_ stays 0 and the assertion below ends the set-up, so the test body does not run.
    for (int v = IDM_idm_vvtbl_vvnext(0); v != 0; v = IDM_idm_vvtbl_vvnext(v))
      if (IDM_idm_vvtbl_vvtype(v, 0) == 4 && std::string(IDM_idm_vvtbl_vvname(v, 1)) == "QVLOCAL") client_ = v;
    ASSERT_NE(client_, 0);
    ext_ = IDMINI_idm_cfinfo_cfgext_os();
    std::filesystem::create_directories(drive_dir('C') + "/OUT");
  }

  // A selection of one client record "C:\OUT" with a file name.
  struct Files {
    IdmMem mem{};
    Files() { IDM_idm_idmmem_init(&mem, IDM_REC_SC); }
    // The storage lives as long as the helper object, so a Files must outlast the conversion call
    // that reads its mem.
    ~Files() { IDM_idm_idmmem_free(&mem); }
  };
  void add_file(Files& f, const std::string& name) {
    IdmModelSC r{};
    r.vol = static_cast<uint8_t>(client_);
    std::snprintf(r.path, sizeof r.path, "C:\\OUT");
    std::snprintf(r.name, sizeof r.name, "%s", name.c_str());
    // Room is made before the record is written, and storage is read only afterwards, because
    // growing the buffer may move it.
    IDM_idm_idmmem_reallocate(&f.mem, f.mem.used + 1);
    static_cast<IdmModelSC*>(f.mem.storage)[f.mem.used++] = r;
  }
  // Converts one model of GRP1 USR001 on K to a file in C:\OUT. An empty file name lets the
  // conversion derive it from the model's name.
  int qvos(const std::string& model, const std::string& file, int mode) {
    Selection s;
    Files f;
    add(s, "K", "GRP1", "USR001", model);
    add_file(f, file);
    int result = IDM_idm_convert_qvos(&s.mem, &f.mem, mode, record_report);
    // The error is taken while both selections still exist, since freeing them on return clears
    // it.
    error_ = last_error();
    return result;
  }
  // The opposite direction: the file is now the source and comes first in the call, and the model
  // goes to USR002, so it cannot collide with the models of USR001 that qvos reads.
  int osqv(const std::string& file, const char* volume, const std::string& model, int mode) {
    Selection s;
    Files f;
    add_file(f, file);
    add(s, volume, "GRP1", "USR002", model);
    int result = IDM_idm_convert_osqv(&f.mem, &s.mem, mode, record_report);
    error_ = last_error();
    return result;
  }
  // Gives the file's bytes, or the word "missing" when it cannot be opened, so one comparison
  // covers both content and absence. Binary mode keeps line-end bytes unchanged on platforms that
  // translate them.
  std::string os_file(const std::string& name) const {
    std::ifstream in(drive_dir('C') + "/OUT/" + name, std::ios::binary);
    if (!in) return "missing";
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<int> codes() const {
    std::vector<int> out;
    for (const auto& r : reports_) out.push_back(r.code);
    return out;
  }

  int client_ = 0, error_ = -1;
  std::string ext_;
};

TEST_F(ModelConvert, ModelsToFiles) {
  std::string plan = archivesamples::drawing_v3("PLAN A");
  store("K", "GRP1", "USR001", "PLAN A", plan);
  store("K", "GRP1", "USR001", "OLD", archivesamples::drawing_v2("OLD"));
  // The source is made read-only first, so the free status expected in the file shows that the
  // conversion sets it and does not carry over the model's.
  ASSERT_EQ(set_status("K", "GRP1", "USR001", "PLAN A", 21), 0);
  ASSERT_EQ(qvos("PLAN A", "", 1), 1) << error_;
  // The file's header: the name of the file, fields 20-23 and 28-35
  // blank, read status free.
  std::string expected = plan;
  // Each replacement is as long as the bytes it replaces, so the later offsets stay valid. The
  // blank in "PLAN A" becomes an underscore, and the name is padded to 20 characters.
  expected.replace(20, 4, "    ").replace(28, 8, "        ").replace(40, 20, "PLAN_A              ");
  expected[85] = '1';
  std::string file = "PLAN_A" + ext_;
  EXPECT_EQ(os_file(file), expected);

  struct Case {
    const char* model;
    const char* file;
    int mode, code;
  };
  // Mode 1 refuses because the file exists by now. OLD is refused for its version 2 format even in
  // mode 0, and 218 answers names that are not a plain file name: a parent directory or a path
  // with a separator.
  const Case cases[] = {
      {"PLAN A", "", 1, IDM_FAILED_EXISTS},
      {"OLD", "", 0, IDM_INVALID_DWGTYPE},
      {"PLAN A", "..", 0, 218},
      {"PLAN A", "SUB\\X", 0, 218},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + c.file);
    reports_.clear();
    EXPECT_EQ(qvos(c.model, c.file, c.mode), 0);
    EXPECT_EQ(codes(), (std::vector<int>{c.code}));
  }
  EXPECT_EQ(os_file("OLD" + ext_), "missing");
  // Mode 0 replaces the file.
  std::string changed = expected;
  // Only the last byte differs and the length stays the same, so only a real rewrite can make the
  // file equal to expected again.
  changed.back() = 'x';
  archivesamples::write_file(drive_dir('C') + "/OUT/" + file, changed);
  reports_.clear();
  EXPECT_EQ(qvos("PLAN A", "", 0), 1);
  EXPECT_EQ(os_file(file), expected);
}

// A conversion whose read of the model fails before the copy began leaves
// the file it was to replace as it was.
TEST_F(ModelConvert, AFailedCopyKeepsTheFileItWasToReplace) {
  store("K", "GRP1", "USR001", "PLAN A", archivesamples::drawing_v3("PLAN A"));
  std::string file = "PLAN_A" + ext_;
  archivesamples::write_file(drive_dir('C') + "/OUT/" + file, "the file as it was");
  fault("_C_DWG07B", 31);
  EXPECT_EQ(qvos("PLAN A", "", 0), 0);
  // Exactly one report is wanted; which code it carries is left open.
  EXPECT_EQ(codes().size(), 1u);
  EXPECT_EQ(os_file(file), "the file as it was");
  for (const auto& e : std::filesystem::directory_iterator(drive_dir('C') + "/OUT"))
    EXPECT_EQ(e.path().filename(), file);  // no temporary file left
}

TEST_F(ModelConvert, FilesToModels) {
  std::string d = archivesamples::drawing_v3("SOMETHING");
  archivesamples::write_file(drive_dir('C') + "/OUT/F1" + ext_, d);
  ASSERT_EQ(osqv("F1", "K", "", 1), 1) << error_;
  std::string expected = d;
  // The header takes its values from the target, not from the file's old contents: "SOMETHING"
  // gives way to the file name F1, and offset 20 gets the first four characters of USR002, "USR0".
  expected.replace(20, 4, "USR0").replace(40, 20, "F1                  ");
  EXPECT_EQ(fetch("K", "GRP1", "USR002", "F1"), expected);
  store("K", "GRP1", "USR002", "RO", drawing_);
  ASSERT_EQ(set_status("K", "GRP1", "USR002", "RO", 21), 0);

  struct Case {
    const char* model;
    int mode, code;
  };
  // The order matters: F1 exists from the conversion above, so mode 1 refuses it and mode 2
  // replaces it. Mode 2 still respects the read-only status of RO.
  const Case cases[] = {
      {"F1", 1, IDM_FAILED_EXISTS},
      {"F1", 2, 1},
      {"RO", 2, IDM_FAILED_RO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.mode));
    reports_.clear();
    EXPECT_EQ(osqv("F1", "K", c.model, c.mode), c.code == 1 ? 1 : 0);
    EXPECT_EQ(codes(), (std::vector<int>{c.code}));
  }
  // A volume of index kind 1 takes no file.
  int kind = IDM_idm_vvtbl_vvtype(vol("K"), 4);
  // The volume's kind is changed in the shared table, so the old value is saved before and put
  // back right after the conversion. K1 is a new name, which rules out an existing model as the
  // cause of the refusal.
  IDM_idm_vvtbl_vvqvidx(vol("K"), 1);
  reports_.clear();
  EXPECT_EQ(osqv("F1", "K", "K1", 0), 0);
  IDM_idm_vvtbl_vvqvidx(vol("K"), kind);
  EXPECT_EQ(codes(), (std::vector<int>{IDM_INVALID_DWGTYPE}));
}

// Free space of exactly the size and the margin is enough; one byte less
// is not, and the walk ends with 108.
TEST_F(ModelConvert, FreeSpaceAtTheTarget) {
  std::string d = archivesamples::drawing_v3("Q");
  archivesamples::write_file(drive_dir('C') + "/OUT/Q" + ext_, d);
  // The margin is 16,384 bytes. A drawing of 1,000 bytes would need 17,384 free: with 17,383 it is
  // refused, with 17,384 it goes through.
  admin({"quota", "H2", "L:", std::to_string(d.size() + 16383)});
  EXPECT_EQ(osqv("Q", "L", "", 0), 0);
  EXPECT_EQ(codes(), (std::vector<int>{IDM_DISK_FULL}));
  EXPECT_EQ(error_, IDM_DISK_FULL);
  admin({"quota", "H2", "L:", std::to_string(d.size() + 16384)});
  reports_.clear();
  EXPECT_EQ(osqv("Q", "L", "", 0), 1) << error_;
  EXPECT_EQ(codes(), (std::vector<int>{1}));
}

// The status and free space of drawing files that a daemon host keeps,
// as the conversions ask them of a directory on a server host.
TEST_F(ModelConvert, DrawingFilesOfADaemonHost) {
  // An assertion that fails in here leaves only the lambda, not the test, so a failed upload also
  // shows up later as a wrong code in the table.
  auto put = [](const char* file, const std::string& data) {
    int h = 0, n = 0;
    ASSERT_EQ(C_dwg_c_open("SRV1", "D:\\X", file, 1, "", 1, 0, &h), 0);
    ASSERT_EQ(C_dwg_c_write(h, data.data(), static_cast<int>(data.size()), &n), 0);
    ASSERT_EQ(C_dwg_c_close(h), 0);
  };
  put("RO.DWG", archivesamples::drawing_v3("RO", {.flags = "0300"}));
  put("V2.DWG", archivesamples::drawing_v2("V2"));
  put("JUNK.DWG", "not a drawing");
  struct Case {
    const char* dir;
    const char* file;
    int code;
    char status;
  };
  // The codes tell the causes apart: 2 for a missing file, 3 for a missing directory, 59 for a
  // file that is no drawing and 55 for a name that is not allowed. The status is the second flag
  // character, so "0300" gives '3'.
  const Case cases[] = {
      {"D:\\X", "RO.DWG", 0, '3'}, {"D:\\X", "V2.DWG", 0, '1'}, {"D:\\X", "NONE.DWG", 2, 0},
      {"D:\\X", "JUNK.DWG", 59, 0}, {"D:\\NONE", "RO.DWG", 3, 0},  {"D:\\X", "..", 55, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    char status[4] = {};
    EXPECT_EQ(C_dwg_c_attr("SRV1", c.dir, c.file, 1, status, nullptr), c.code);
    if (c.code == 0) { EXPECT_EQ(status[1], c.status); }
  }
  int32_t space[4] = {};
  EXPECT_EQ(C_gfl_dspace("SRV1", "D:\\X", space), 0);
  EXPECT_GT(space[0], 0);
  EXPECT_EQ(C_gfl_dspace("SRV1", "D:\\NONE", space), 3);
}

TEST_F(ModelConvert, DirectoryListGrows) {
  std::string root = drive_dir('C') + "/MANY";
  for (int i = 0; i < 150; ++i) std::filesystem::create_directories(root + "/D" + std::to_string(i));
  archivesamples::write_file(root + "/FILE", "x");
  std::filesystem::create_directories(root + "/.hidden");
  IdmMem m{};
  IDM_idm_idmmem_init(&m, IDM_REC_SC);
  IDM_idm_idmmem_allocate(&m, 1);
  ASSERT_EQ(IDM_idm_dir_list("C:\\MANY", &m), 1);
  EXPECT_EQ(m.used, 152u);  // "." and ".." too
  // The 150 directories and the two dot entries make 152; FILE and .hidden are left out. The
  // buffer began with room for one record, so it grew by 300 and has space to spare.
  EXPECT_EQ(m.allocated, 301u);
  bool dot = false;
  // The whole list is searched because the test assumes no order of the entries.
  for (uint32_t i = 0; i < m.used; ++i) dot = dot || std::string(static_cast<IdmModelSC*>(m.storage)[i].path) == "..";
  EXPECT_TRUE(dot);
  IDM_idm_idmmem_free(&m);
  // The picker fills client records, so a buffer set up for another record type is refused before
  // it can be filled with the wrong layout.
  IdmMem wrong{};
  IDM_idm_idmmem_init(&wrong, IDM_REC_S);
  EXPECT_EQ(IDM_idm_dir_list("C:\\MANY", &wrong), 0);
  EXPECT_EQ(last_error(), IDM_INVALID_ARG);
}

}  // namespace
