/*
 * Runs start-up on small configuration files and reads the result back through the getters, then
 * tests setters and text parsers directly. The files must be written before IDMINI_idm_initial,
 * which reads them. Settings outlive a single start, so a test that starts more than once calls
 * reset() in between.
 */
#include "idmsys/idm/runtime_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config_fixture.h"
#include "idmsys/idm/privilege_volume.h"

namespace {

using testsupport::ConfigFixture;

class RuntimeConfigTest : public ConfigFixture {
 protected:
  // Runs start-up on a fixture whose QVFILE4.SYS holds two server volumes
  // and the given lines, and whose TARVEX4.SYS holds the given lines.
  bool start(const std::string& qvfile, const std::string& tarvex = "") {
    // The two volumes come first, so the lines under test can name SV1 and SV2.
    write_system_file("QVFILE4.SYS", "QVSERVER=SV1:QVX_host1/ABC\nQVSERVER=SV2:QV2_host2/D\n" + qvfile);
    write_system_file("TARVEX4.SYS", tarvex);
    return IDMINI_idm_initial() == 1;
  }
  static int vol(const char* name) { return IDM_idm_vvtbl_vvfind(name); }
  static IdmSystemMask mask() {
    IdmSystemMask m;
    IDM_idm_system_getmask(&m);
    return m;
  }
};

// One start with nearly every keyword. Names of volumes are accepted in lower case, the drawing
// volume text is turned into capitals and the host text stays as written. The group id -7 loses
// its sign, and a control mask of 0 counts as not set, which reads back as -1.
TEST_F(RuntimeConfigTest, FixtureConfigurationGivesItsVolumesAndSettings) {
  write_system_file("QVFILE4.DEF", "WRKVOL=C\n");  // default copies are never merged
  ASSERT_TRUE(start("CONNECT=UNIX_ws1:/home/data,lab\n"
                    "WRKVOL=c\n"
                    "SYMVOL=SV1\n"
                    "PRPRPRPR=%SV2\n"
                    "V2XVOL=SV1, C\n"
                    "V3XVOL=SV2,NONE\n"
                    "DRWVOL=s:cad,train/part\n"
                    "DRWHST=ws1:/home/data\n"
                    "QVSUSRID=42\n"
                    "QVSGRPID=-7\n"
                    "QVSCTMSK=0\n"
                    "DFMODULE=dfi_host1,port9\n",
                    "DWFLEX=dw2\n"
                    "NDFLST=1D,5-12\n"
                    "SHOTXT=Yes,C\n"
                    "PRVLST=Y\n"
                    "USRLST=2\n"));
  EXPECT_EQ(IDM_idm_idmerr_get_error(nullptr), 0);
  // The last volume is compared with itself here, which still checks the number of volumes; the
  // line after tests its fixed beginning.
  EXPECT_EQ(volumes(), (std::vector<std::string>{
                           "C|QVLOCAL|4|C:|1|21",
                           "S|QVLOCAL|4|S:|2|21",
                           "SV1|host1|1|ABC|1|11",
                           "SV2|host2|2|D:|3|11",
                           "*000|ws1 lab|1|/home/data|4|11",
                           volumes().back(),
                       }));
  EXPECT_EQ(volumes().back().substr(0, 13), "*001|QVLOCAL|");

  EXPECT_EQ(IDMINI_idm_cfinfo_cfgsvol(), vol("S"));
  EXPECT_EQ(IDMINI_idm_cfinfo_cfgwvol(), vol("C"));
  EXPECT_EQ(IDMINI_idm_cfinfo_cfgsymvol(), vol("SV1"));
  int pv = 0, pm = -1;
  ASSERT_EQ(IDM_idm_qvpriv_get(&pv, &pm), 1);
  EXPECT_EQ(pv, vol("SV2"));
  // The percent sign before SV2 gives mode 1; without it the mode is 0.
  EXPECT_EQ(pm, 1);
  char text[IDMINI_BUFFER_TEXT_SIZE];
  IDMINI_idm_buffer_getdrwvol(text);
  EXPECT_STREQ(text, "S:CAD,TRAIN/PART");
  IDMINI_idm_buffer_getdrwhst(text);
  EXPECT_STREQ(text, "ws1:/home/data");
  EXPECT_EQ(mask().user_id, 42);
  EXPECT_EQ(mask().group_id, 7);
  EXPECT_EQ(mask().control, -1);
  EXPECT_STREQ(IDMINI_idm_cfinfo_cfgdfh(), "host1");
  EXPECT_STREQ(IDMINI_idm_cfinfo_cfgdfp(), "port9");

  EXPECT_STREQ(IDMINI_idm_cfinfo_cfgext_os(), ".DW2");
  // 1D gives 12: the digit supplies the tens, and A or D supplies 1 or 2.
  EXPECT_EQ(IDMINI_idm_mminfo_mmgsort(), 12);
  EXPECT_EQ(IDMINI_idm_mminfo_mmgstart(), 5);
  EXPECT_EQ(IDMINI_idm_mminfo_mmgend(), 12);
  EXPECT_EQ(IDMINI_idm_mminfo_mmgshotxt(), 1);
  EXPECT_EQ(IDMINI_idm_mminfo_mmgdate(), 4);
  EXPECT_EQ(IDMINI_idm_mminfo_mmgpview(), 1);
  EXPECT_EQ(IDMINI_idm_mminfo_mmgusrlst(), 2);

  // The defaults record finds the work volume's TARVEX directory first.
  IdminiDefaults d;
  EXPECT_EQ(IDMINI_idm_system_get_defaults(&d), 1);
  EXPECT_STREQ(d.tarvex_dir, "S:\\TARVEX");  // C has none, so the system volume's
  // The directories are looked up on each call, so creating one between two calls changes the
  // answer without a new start.
  std::filesystem::create_directories(drive_dir('C') + "/TARVEX");
  EXPECT_EQ(IDMINI_idm_system_get_defaults(&d), 1);
  EXPECT_STREQ(d.tarvex_dir, "C:\\TARVEX");
  EXPECT_EQ(d.sort, 12);
  EXPECT_EQ(d.mask[0], 42);
}

// Without keywords, the work, symbol and privilege volumes are all the system volume S, and the
// ids stay at -1.
TEST_F(RuntimeConfigTest, MissingKeywordsTakeTheirDefaults) {
  ASSERT_TRUE(start(""));
  EXPECT_STREQ(IDMINI_idm_cfinfo_cfgext_os(), ".QVD");
  EXPECT_EQ(IDMINI_idm_mminfo_mmgsort(), 21);
  EXPECT_EQ(IDMINI_idm_mminfo_mmgstart(), 1);
  EXPECT_EQ(IDMINI_idm_mminfo_mmgend(), 20);
  EXPECT_EQ(IDMINI_idm_mminfo_mmgshotxt(), 0);
  EXPECT_EQ(IDMINI_idm_mminfo_mmgdate(), 1);
  EXPECT_EQ(IDMINI_idm_mminfo_mmgpview(), 0);
  EXPECT_EQ(IDMINI_idm_mminfo_mmgusrlst(), 0);
  EXPECT_EQ(IDMINI_idm_cfinfo_cfgwvol(), vol("S"));
  EXPECT_EQ(IDMINI_idm_cfinfo_cfgsymvol(), vol("S"));
  int pv = 0, pm = -1;
  ASSERT_EQ(IDM_idm_qvpriv_get(&pv, &pm), 1);
  EXPECT_EQ(pv, vol("S"));
  EXPECT_EQ(pm, 1);
  EXPECT_EQ(mask().user_id, -1);
  EXPECT_STREQ(IDMINI_idm_cfinfo_cfgdfh(), "");
}

// Each case starts afresh and checks what one keyword line gives.
TEST_F(RuntimeConfigTest, KeywordTable) {
  // file 1 puts the line in TARVEX4.SYS, 2 in QVFILE4.SYS, and what picks the getters to read. The
  // halves of NDFLST are judged apart: "1D,5-25" keeps the sort 12 but falls back to the range 1
  // to 20. A keyword with nothing after it can differ from a missing one: "SHOTXT=" gives 1, no
  // line gives 0.
  struct Case {
    int file;
    std::string line;
    const char* what;
    std::string expected;
  } cases[] = {
      {1, "DWFLEX=dw2", "ext", ".DW2"},
      {1, "DWFLEX=ABCD", "ext", ".QVD"},
      {1, "DWFLEX=A_B", "ext", ".QVD"},
      {1, "DWFLEX=x", "ext", ".X"},
      {1, "DWFLEX=", "ext", ".QVD"},
      {1, "NDFLST=1D,5-12", "list", "12 5 12"},
      {1, "NDFLST=1D,5-25", "list", "12 1 20"},
      {1, "NDFLST=1a,12-5", "list", "11 1 20"},
      {1, "NDFLST=3A,5-12", "list", "31 1 20"},
      {1, "NDFLST=00", "list", "0 1 20"},
      {1, "NDFLST=0A", "list", "21 1 20"},
      {1, "NDFLST=2X", "list", "21 1 20"},
      {1, "NDFLST=", "list", "21 1 20"},
      {1, "SHOTXT=No,C", "shotxt", "0 4"},
      {1, "SHOTXT=y", "shotxt", "1 1"},
      {1, "SHOTXT=", "shotxt", "1 1"},
      {1, "PRVLST=Yes", "pview", "1"},
      {1, "PRVLST=N", "pview", "0"},
      {1, "USRLST=1", "usrlst", "1"},
      {1, "USRLST=3", "usrlst", "0"},
      {1, "USRLST=x", "usrlst", "0"},
      {2, "QVSUSRID=1234567", "mask", "-1 -1 -1"},  // too many digits: refused
      {2, "QVSUSRID=12345", "mask", "12345 -1 -1"},
      {2, "QVSUSRID=-42", "mask", "42 -1 -1"},
      {2, "QVSUSRID=0", "mask", "-1 -1 -1"},
      {2, "QVSUSRID=12a", "mask", "-1 -1 -1"},
      {2, "QVSGRPID=7", "mask", "-1 7 -1"},
      {2, "QVSCTMSK= 3 1", "mask", "-1 -1 31"},
      {2, "WRKVOL=SV1", "wrkvol", "SV1"},
      {2, "WRKVOL=NONE", "wrkvol", "S"},
      {2, "SYMVOL=c", "symvol", "C"},
      {2, "PRPRPRPR=SV1", "priv", "SV1 0"},
      {2, "PRPRPRPR=%SV1", "priv", "SV1 1"},
      {2, "PRPRPRPR=NONE", "priv", "S 1"},
      {2, "V2XVOL=SV1,SV2", "index", "1 1"},
      {2, "V3XVOL=SV2", "index", "2 3"},
      {2, "DFMODULE=DFI_h1,p1\nDFMODULE=OTHER\nDFMODULE=dfi_h2,p2,x", "df", "h2 p2"},
      {2, "DFMODULE=DFI_h1,p1\nDFMODULE=DFI_h2", "df", "h1 p1"},
      {2, "DFMODULE=DFI_" + std::string(33, 'h') + ",p", "df", " "},
  };
  for (const auto& c : cases) {
    // Without this, a refused line would show the value of the case before instead of the default.
    reset();
    ASSERT_TRUE(c.file == 1 ? start("", c.line + "\n") : start(c.line + "\n")) << c.line;
    // Stays empty if what matches none of the branches below, so a misspelt case fails.
    std::string got;
    std::string w = c.what;
    // Volume 0 means none and has no name to look up.
    auto name = [](int v) { return std::string(v ? IDM_idm_vvtbl_vvname(v, 0) : "-"); };
    if (w == "ext") got = IDMINI_idm_cfinfo_cfgext_os();
    if (w == "list")
      got = std::to_string(IDMINI_idm_mminfo_mmgsort()) + " " + std::to_string(IDMINI_idm_mminfo_mmgstart()) + " " +
            std::to_string(IDMINI_idm_mminfo_mmgend());
    if (w == "shotxt") got = std::to_string(IDMINI_idm_mminfo_mmgshotxt()) + " " + std::to_string(IDMINI_idm_mminfo_mmgdate());
    if (w == "pview") got = std::to_string(IDMINI_idm_mminfo_mmgpview());
    if (w == "usrlst") got = std::to_string(IDMINI_idm_mminfo_mmgusrlst());
    if (w == "mask") {
      // Ids are taken without their sign, and blanks inside the control mask are skipped, so " 3
      // 1" is 31. A zero, a letter or seven digits leave -1.
      IdmSystemMask m = mask();
      got = std::to_string(m.user_id) + " " + std::to_string(m.group_id) + " " + std::to_string(m.control);
    }
    if (w == "wrkvol") got = name(IDMINI_idm_cfinfo_cfgwvol());
    if (w == "symvol") got = name(IDMINI_idm_cfinfo_cfgsymvol());
    if (w == "priv") {
      int v = 0, m = 0;
      IDM_idm_qvpriv_get(&v, &m);
      got = name(v) + " " + std::to_string(m);
    }
    // V2XVOL gives a volume 1, V3XVOL gives it 3, and a volume in neither list has 2.
    if (w == "index") got = std::to_string(IDM_idm_vvtbl_vvtype(vol("SV1"), 4)) + " " + std::to_string(IDM_idm_vvtbl_vvtype(vol("SV2"), 4));
    // The last well-formed line wins. One without a comma is passed over and keeps the earlier h1
    // p1; a host of 33 letters is refused, which leaves two empty texts around the blank.
    if (w == "df") got = std::string(IDMINI_idm_cfinfo_cfgdfh()) + " " + IDMINI_idm_cfinfo_cfgdfp();
    EXPECT_EQ(got, c.expected) << c.line;
  }
}

TEST_F(RuntimeConfigTest, StartUpFailuresAndTheirTraceLines) {
  set_env("IDMDEBUG", "DEBUG_FUNC");
  // The variable has to be set before this call, which turns the trace on; the expected output
  // depends on it.
  IDM_idm_idmdebug_set();
  // With the whole configuration directory gone, start-up fails with 191, before it can look for
  // volumes.
  std::filesystem::remove_all(tarvex());
  testing::internal::CaptureStdout();
  EXPECT_EQ(IDMINI_idm_initial(), 0);
  EXPECT_EQ(IDM_idm_idmerr_get_error(nullptr), 191);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "IDM Error:    191: IDM_UNKNOWN_ERROR 191\n\n");

  reset();
  // The trace is switched on again for the second start, as reset() comes between.
  IDM_idm_idmdebug_set();
  // With both drives removable, none is left to serve as the system volume, hence 188.
  set_env("QVDRIVETYPE_S", "removable");
  set_env("QVDRIVETYPE_C", "removable");
  testing::internal::CaptureStdout();
  EXPECT_EQ(IDMINI_idm_initial(), 0);
  EXPECT_EQ(IDM_idm_idmerr_get_error(nullptr), 188);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "IDM Error:    188: IDM_SYSVOL_NO_EXIST\n");
}

// The group is cut at 4 characters. The second text ends at its first blank, so "U1 X" gives U1,
// whereas a directory loses just its trailing blanks and keeps the one inside MY DIR.
TEST_F(RuntimeConfigTest, SettersPadAndGettersCut) {
  IDMINI_idm_cfinfo_cfsgrp("ABCDEF");
  EXPECT_STREQ(IDMINI_idm_cfinfo_cfggrp(), "ABCD");
  IDMINI_idm_cfinfo_cfssgp("U1 X");
  EXPECT_STREQ(IDMINI_idm_cfinfo_cfgsgp(), "U1");
  EXPECT_STREQ(IDMINI_idm_cfinfo_cfggrp(), "ABCD");  // each getter keeps its own answer
  IDMINI_idm_cfinfo_cfsdir_os("C:\\MY DIR  ");
  EXPECT_STREQ(IDMINI_idm_cfinfo_cfgdir_os(), "C:\\MY DIR");
  // One byte is kept of the volume number: 0x105 reads back as 5.
  IDMINI_idm_cfinfo_cfsvol(0x105);
  EXPECT_EQ(IDMINI_idm_cfinfo_cfgvol(), 5);
  IDMINI_idm_cfinfo_cfsvol_os(7);
  EXPECT_EQ(IDMINI_idm_cfinfo_cfgvol_os(), 7);
  // 1023 characters are the most that fit; one more is refused.
  EXPECT_EQ(IDMINI_idm_buffer_setdrwvol(std::string(1024, 'x').c_str()), 0);
  EXPECT_EQ(IDMINI_idm_buffer_setdrwvol(std::string(1023, 'x').c_str()), 1);
  IdmSystemMask m{1, 2, 3};
  // The call passes on its mask too, as the group id 2 below shows.
  EXPECT_EQ(IDMINI_idm_system_set_defaults(11, 2, 9, 1, 0, 4, &m), 1);
  EXPECT_EQ(IDMINI_idm_mminfo_mmgsort(), 11);
  EXPECT_EQ(mask().group_id, 2);
}

TEST_F(RuntimeConfigTest, GroupAndUserTexts) {
  // A text needs a volume or a comma, so "A:GRP1" passes and "GRP1" does not. A digit before the
  // colon is accepted but gives no volume, and what follows a slash is ignored. A refusal empties
  // all three outputs, even where an earlier part was good.
  struct {
    const char* text;
    int result;
    const char* vol;
    const char* group;
    const char* user;
  } cases[] = {
      {"A:GRP1,USER1/MODEL", 1, "A", "GRP1", "USER1"},
      {"GRP1,USER1", 1, "", "GRP1", "USER1"},
      {"1:G,U", 1, "", "G", "U"},
      {"A:GRP1", 1, "A", "GRP1", ""},
      {"A:GROUPX,U", 0, "", "", ""},   // group too long: refused
      {"A:G,USERXYZ", 0, "", "", ""},  // user too long: refused
      {"A:G,,", 0, "", "", ""},
      {"A:G,", 0, "", "", ""},
      {"A:B:G,U", 0, "", "", ""},
      {"AB:G,U", 0, "", "", ""},
      {"GRP1", 0, "", "", ""},
  };
  for (const auto& c : cases) {
    // The sizes are the longest accepted texts, 1, 4 and 6 characters, plus the terminator. The
    // question marks show whether an empty answer was really written.
    char v[2] = "?", g[5] = "?", u[7] = "?";
    EXPECT_EQ(IDMINI_idm_grpusr(c.text, v, g, u), c.result) << c.text;
    EXPECT_STREQ(v, c.vol) << c.text;
    EXPECT_STREQ(g, c.group) << c.text;
    EXPECT_STREQ(u, c.user) << c.text;
  }
}

TEST_F(RuntimeConfigTest, HostAndDirectoryTexts) {
  // A last part with a dot, such as file.dat, is dropped as a file name, while /usr/data stays
  // whole; doubled and trailing slashes go. A text starting with a slash belongs to QVLOCAL, and a
  // lone word is a host without a directory. An empty host or one containing a slash is refused.
  struct {
    const char* text;
    int result;
    const char* host;
    const char* dir;
  } cases[] = {
      {"host1:/usr/data/file.dat", 1, "host1", "/usr/data"},
      {"host1://usr//data/  ", 1, "host1", "/usr/data"},
      {"host2", 1, "host2", ""},
      {"a\\b/c", 0, "", ""},
      {"/usr/data", 1, "QVLOCAL", "/usr/data"},
      {"pc:C:\\data\\x.dwg", 1, "pc", "C:\\data"},
      {"h:/file.dat", 1, "h", "/"},
      {":/x", 0, "", ""},
      {"h/x:", 0, "", ""},
      {"h:\\nodrive", 1, "h", ""},  // a DOS directory without its drive is refused
      {"   ", 0, "", ""},
  };
  for (const auto& c : cases) {
    // Preset so that an output left untouched differs from one that was emptied.
    char h[64] = "?", d[64] = "?";
    EXPECT_EQ(IDMINI_idm_hstdir(c.text, h, d), c.result) << c.text;
    EXPECT_STREQ(h, c.host) << c.text;
    EXPECT_STREQ(d, c.dir) << c.text;
  }
}

}  // namespace
