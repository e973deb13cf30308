/*
 * Checks how the client calls reach the procedures of a transport library loaded at run time:
 * where the library is sought, what each family answers without it, and how values are converted
 * on the way. Each procedure has a cell holding its address, and the first call of a family clears
 * the cells of that family. A test that binds a fake must therefore load the library and make one
 * call of the family beforehand, or the fake is lost. The fakes record what they receive in
 * g_seen, which is shared by the tests and so emptied before use.
 */
#include "idmsys/dwgclient/transport.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "idmsys/dwgclient/dll_stubs.h"
#include "idmsys/dwgclient/dwgclient.h"
#include "support/env_guard.h"
#include "support/qv_daemon.h"
#include "support/temp_dir.h"

namespace {

using testsupport::EnvGuard;

const std::string kLibDir = TARVEX_LIB_DIR;
// A build of the library that lacks some procedures, for the test of missing ones.
const std::string kPartialDir = kLibDir + "/qvtcpt41_partial";

// Every test starts with the transport unloaded, the settings cleared and a
// drawing server of its own.
class Transport : public testing::Test {
 protected:
  void SetUp() override { dwgtp::reset_for_tests(); }
  void TearDown() override { dwgtp::reset_for_tests(); }
  testsupport::QvDaemon daemon_;
  EnvGuard no_path_{"QVSVPATH", nullptr};
  EnvGuard no_registry_{"TARVEX_REGISTRY", nullptr};
  // Cleared so that the stand-alone flag depends only on what a test sets itself.
  EnvGuard no_standalone_{"QVSTANDALONE", nullptr};
};

// Calls of one procedure of the loaded stand-in, read from its journal.
int stand_in_calls(const char* proc) {
  // RTLD_NOLOAD gives a handle only if the library is already in memory, so counting never loads
  // it; -1 then stands for not loaded. The handle adds a reference, which the dlclose below gives
  // back.
  void* lib = dlopen((kLibDir + "/libqvtcpt41.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!lib) return -1;
  auto* count = reinterpret_cast<decltype(&qvtcpt41_call_count)>(dlsym(lib, "qvtcpt41_call_count"));
  int n = count ? count(proc) : -1;
  dlclose(lib);
  return n;
}

std::string libpath() {
  char buf[dwgtp::kLibPathSize];
  dwg_tp_libpath(buf);
  return buf;
}

// Fakes bound into procedure cells by the tests below.
std::vector<std::string> g_seen;
int32_t fake_apiver(int16_t* major, int16_t* minor) {
  *major = -1;  // all sixteen bits set
  *minor = static_cast<int16_t>(0x8000);
  return 0x1FFFF;  // only the low 16 bits count: -1
}
// Writes a different value into each of the n places, so a test can tell the last one written, -99
// for n = 100, from the one after it, which keeps its old value.
int32_t fake_mdelete(QvText, QvText, QvText, QvText, int32_t n, const void*, int32_t,
                     int16_t* results) {
  g_seen.push_back("mdelete");
  for (int i = 0; i < n; ++i) results[i] = static_cast<int16_t>(-i);
  return 0;
}
// Joins the four texts, so that one comparison shows which argument arrived in which place.
int32_t fake_srtmod(QvText h, QvText d, QvText g, QvText u, void*, void*, void*) {
  g_seen.push_back(std::string(h) + "|" + d + "|" + g + "|" + u);
  return 0;
}
int32_t fake_gfl_time(QvText, QvText path, int32_t, int16_t* times) {
  g_seen.push_back(path);
  // Adds to the incoming value instead of setting it, which shows that the caller's times are
  // passed in as well as out.
  times[0] = static_cast<int16_t>(times[0] + 1);
  times[5] = static_cast<int16_t>(0xFFFE);
  return 0;
}
int32_t fake_fchk(QvText, QvText, QvText, QvText, int16_t* state) {
  g_seen.push_back(std::to_string(*state));
  *state = static_cast<int16_t>(0xFFFF);
  return 5;
}

}  // namespace

TEST_F(Transport, LibraryFileFromTheSetting) {
  {
    EnvGuard p("QVSVPATH", "C:\\TV\\BIN");
    EXPECT_EQ(libpath(), "C:\\TV\\BIN\\qvtcpt41.dll");
  }
  {
    // A closing slash counts as a separator just like a backslash, so none is added.
    EnvGuard p("QVSVPATH", "C:\\TV\\BIN/");
    EXPECT_EQ(libpath(), "C:\\TV\\BIN/qvtcpt41.dll");
  }
  // Unset: the directory of this build's libraries, never a bare name.
  EXPECT_EQ(libpath(), kLibDir + "/qvtcpt41.dll");
  {
    EnvGuard p("QVSVPATH", "bin");  // relative: refused
    EXPECT_EQ(libpath(), "");
  }
  {
    // 251 characters of directory and 13 of "/qvtcpt41.dll" make 264. A path that does not fit
    // gives an empty text, not a cut one that might name another file.
    std::string long_dir = "/" + std::string(250, 'd');
    EnvGuard p("QVSVPATH", long_dir.c_str());
    EXPECT_EQ(libpath(), "");
  }
}

TEST_F(Transport, MissingLibraryGivesFamilyCodesAndIsTriedAgain) {
  testsupport::TempDir empty;
  EnvGuard p("QVSVPATH", empty.path().c_str());
  int handle = 7;
  EXPECT_EQ(C_dwg_open("h", "d", "g", "u", "m", 2, "", 1, 0, &handle), 99);
  EXPECT_EQ(handle, 7);  // untouched
  int cls = 3;
  // The C_rpr calls answer -2 where most others here answer 99, and both leave the caller's values
  // alone.
  EXPECT_EQ(C_rpr_fnuid("h", "d", "id", "pw", &cls), -2);
  EXPECT_EQ(cls, 3);
  int widths[8] = {};
  EXPECT_EQ(C_rpr_ckgrp("h", "d", "id", "pw", "G", widths, nullptr), -2);
  EXPECT_EQ(C_dwg_socket(1), 2);
  EXPECT_EQ(dwg_tp_load(), 2);
  EXPECT_FALSE(dwgtp::loaded());
  int tmp_len = 5;
  EXPECT_EQ(C_gfl_gettmpdir("h", nullptr, 0, &tmp_len), 99);
  EXPECT_EQ(tmp_len, 0);  // the one out-value written before loading
  // These calls have failure answers of their own, and 0 is one of them: here it does not tell
  // that the library was loaded.
  EXPECT_EQ(dwg_tp_dll02(0, 0), 0);
  EXPECT_EQ(dwg_tp_dll24(nullptr, 0), -1);
  EXPECT_EQ(dwg_tp_dll06(0), 0);
  EXPECT_EQ(dwg_tp_dll01(0), 99);

  // Nothing was remembered: the next call loads the library.
  EnvGuard real("QVSVPATH", kLibDir.c_str());
  int major = 0, minor = 0;
  EXPECT_EQ(C_dwg_apiver(&major, &minor), 0);
  EXPECT_TRUE(dwgtp::loaded());
  EXPECT_EQ(major, 4);
  EXPECT_EQ(minor, 10);
}

TEST_F(Transport, NullPointersAnswer99BeforeLoading) {
  EXPECT_EQ(C_dwg_open("h", "d", "g", "u", "m", 2, "", 1, 0, nullptr), 99);
  EXPECT_EQ(C_dwg_fchk("h", "d", "g", "u", nullptr), 99);
  EXPECT_EQ(C_dwg_getdwgv("h", "d", "g", "u", "m", nullptr, nullptr), 99);
  // Checked ahead of the loading, so even a call of the RPR family answers 99 here; its -2 is for
  // a library or procedure that cannot be reached.
  EXPECT_EQ(C_rpr_ckgrp("h", "d", "id", "pw", "G", nullptr, nullptr), 99);  // not -2
  EXPECT_FALSE(dwgtp::loaded());
}

TEST_F(Transport, FirstCallOfAFamilyResetsOnlyThatFamily) {
  ASSERT_EQ(dwg_tp_load(), 0);  // the default directory holds the stand-in
  dwgtp::State s = dwgtp::state_for_tests();
  // Loading raises the flag of every family: its cells are still to be cleared at its first call.
  for (bool flag : s.family_flag) EXPECT_TRUE(flag);
  // Cells forced before the families' first calls.
  dwgtp::set_cell_for_tests(dwgtp::kDWG09, reinterpret_cast<void*>(&fake_fchk));
  dwgtp::set_cell_for_tests(dwgtp::kCTL07, reinterpret_cast<void*>(&fake_apiver));
  int handle = 0;
  // The directory does not exist and the answer is not looked at; the call is made only to be the
  // first of the DWG family.
  C_dwg_open("h", "/nonexistent", "g", "u", "m", 2, "", 1, 0, &handle);
  s = dwgtp::state_for_tests();
  EXPECT_FALSE(s.family_flag[dwgtp::Dwg]);
  EXPECT_TRUE(s.family_flag[dwgtp::Ctl]);
  EXPECT_EQ(dwgtp::cell_for_tests(dwgtp::kDWG09), nullptr);  // whole DWG family cleared
  // Of the cleared cells, the one this call needed was looked up again, while kDWG09 stays empty
  // until it is called for.
  EXPECT_NE(dwgtp::cell_for_tests(dwgtp::kDWG07A), nullptr);
  EXPECT_EQ(dwgtp::cell_for_tests(dwgtp::kCTL07), reinterpret_cast<void*>(&fake_apiver));
  int major = 0, minor = 0;
  EXPECT_EQ(C_dwg_apiver(&major, &minor), 0);  // CTL's first call: the real procedure
  EXPECT_EQ(major, 4);
  EXPECT_FALSE(dwgtp::state_for_tests().family_flag[dwgtp::Ctl]);
  // Once the family is reset, a bound cell stays bound.
  dwgtp::set_cell_for_tests(dwgtp::kCTL07, reinterpret_cast<void*>(&fake_apiver));
  // -1 comes from the fake, which shows that the second call of the family left the cell alone.
  EXPECT_EQ(C_dwg_apiver(&major, &minor), -1);
}

TEST_F(Transport, SixteenBitCellsAreSignExtended) {
  ASSERT_EQ(dwg_tp_load(), 0);
  int major = 0, minor = 0;
  C_dwg_apiver(&major, &minor);  // resets the family
  dwgtp::set_cell_for_tests(dwgtp::kCTL07, reinterpret_cast<void*>(&fake_apiver));
  EXPECT_EQ(C_dwg_apiver(&major, &minor), -1);
  EXPECT_EQ(major, -1);
  EXPECT_EQ(minor, -32768);

  int handle = 0;
  // Uses up the first call of the DWG family, so that the fake bound next is kept.
  C_dwg_open("h", "/nonexistent", "g", "u", "m", 2, "", 1, 0, &handle);
  dwgtp::set_cell_for_tests(dwgtp::kDWG09, reinterpret_cast<void*>(&fake_fchk));
  g_seen.clear();
  // The cut gives 0x2345 = 9029, which the fake notes as text. Its answer 0xFFFF comes back
  // widened with its sign, as -1 and not 65535.
  int state = 0x12345;  // only the low 16 bits go in
  EXPECT_EQ(C_dwg_fchk("h", "d", "g", "u", &state), 5);
  EXPECT_EQ(state, -1);
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0], "9029");  // 0x2345
}

TEST_F(Transport, MultipleDeleteHasRoomForAHundred) {
  ASSERT_EQ(dwg_tp_load(), 0);
  int handle = 0;
  C_dwg_open("h", "/nonexistent", "g", "u", "m", 2, "", 1, 0, &handle);
  dwgtp::set_cell_for_tests(dwgtp::kDWG27, reinterpret_cast<void*>(&fake_mdelete));
  g_seen.clear();
  // One place more than the hundred allowed; the 7 in it must survive the call.
  std::vector<int> results(101, 7);
  // 101 is refused with 48 before the procedure is reached, as the empty g_seen shows.
  EXPECT_EQ(C_dwg_mdelete("h", "d", "g", "u", 101, nullptr, 1, results.data()), 48);
  EXPECT_TRUE(g_seen.empty());
  EXPECT_EQ(C_dwg_mdelete("h", "d", "g", "u", 100, nullptr, 1, results.data()), 0);
  EXPECT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(results[99], -99);
  EXPECT_EQ(results[100], 7);
  // The count is taken as a signed 16-bit number: 0x10064 is 100.
  EXPECT_EQ(C_dwg_mdelete("h", "d", "g", "u", 0x10065, nullptr, 1, results.data()), 48);
  std::vector<int> values(51, 0);
  // This call refuses 51 already, while C_dwg_tran below is tried with 101.
  EXPECT_EQ(C_dwg_tran2("h", "d", "g", "u", "m", "h", "d", "g", "u", "m", 0, 51, nullptr, 0,
                        values.data()),
            48);
  EXPECT_EQ(C_dwg_tran("h", "d", "g", "u", "m", "h", "d", "g", "u", "m", 101, 0, values.data()),
            48);
}

TEST_F(Transport, ClientCallsReuseTheirServerTwins) {
  ASSERT_EQ(dwg_tp_load(), 0);
  int major, minor;
  C_dwg_apiver(&major, &minor);
  int times[6] = {};
  // Makes the first call of the GFL family, as C_dwg_apiver did for CTL, so that the two fakes
  // below stay bound.
  C_gfl_time("h", "/x", 0, times);
  dwgtp::set_cell_for_tests(dwgtp::kCTL08, reinterpret_cast<void*>(&fake_srtmod));
  dwgtp::set_cell_for_tests(dwgtp::kGFL04, reinterpret_cast<void*>(&fake_gfl_time));
  g_seen.clear();
  // The client form has no group or user; the directory takes their places, giving H|D|D|D.
  EXPECT_EQ(C_dwg_c_srtmod("H", "D", nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(C_dwg_c_time("H", "C:\\DWG\\", "PLAN1", 0, times), 0);
  // The same directory without its closing backslash: one is added only where it is missing, so
  // both calls ask for the same path.
  EXPECT_EQ(C_dwg_c_time("H", "C:\\DWG", "PLAN1", 0, times), 0);
  ASSERT_EQ(g_seen.size(), 3u);
  EXPECT_EQ(g_seen[0], "H|D|D|D");
  EXPECT_EQ(g_seen[1], "C:\\DWG\\PLAN1");
  EXPECT_EQ(g_seen[2], "C:\\DWG\\PLAN1");
  // Two calls added 1 each to the same array, so the values of the first went into the second.
  EXPECT_EQ(times[0], 2);
  EXPECT_EQ(times[5], -2);
}

TEST_F(Transport, MissingProceduresAnswerAloneAndAreLookedUpAgain) {
  EnvGuard p("QVSVPATH", kPartialDir.c_str());
  int kv[2] = {5, 5}, third = 5;
  EXPECT_EQ(C_dwg_getdwgv("h", "d", "g", "u", "m", kv, &third), 99);
  // Asked twice because a failed lookup is not remembered: the cell stays empty and the next call
  // searches again.
  EXPECT_EQ(C_dwg_getdwgv("h", "d", "g", "u", "m", kv, &third), 99);
  EXPECT_EQ(kv[0], 5);
  EXPECT_EQ(third, 5);
  EXPECT_EQ(dwgtp::cell_for_tests(dwgtp::kDWG24), nullptr);
  int cls = 0;
  EXPECT_EQ(C_rpr_fnuid("h", "d", "id", "pw", &cls), -2);
  int times[6] = {};
  EXPECT_EQ(C_gfl_time("h", "/x", 0, times), 99);
  // The others of the same families work.
  int handle = 0;
  // 3 is the answer for a missing directory, not the 99 of a missing procedure, so the call did
  // get through.
  EXPECT_EQ(C_dwg_open("h", "/nonexistent", "G", "U", "M", 2, "", 1, 0, &handle), 3);
  EXPECT_EQ(C_rpr_infuid("h", "id", "pw"), 0);  // present: takes note of the logon
  EXPECT_EQ(C_dwg_list3c(1), 55);  // present: no such list
}

TEST_F(Transport, SocketStartsTheTransportOnce) {
  EXPECT_EQ(C_dwg_socket(2), 0);  // mode 2 does nothing
  EXPECT_FALSE(dwgtp::loaded());
  EXPECT_EQ(C_dwg_socket(1), 0);
  EXPECT_TRUE(dwgtp::state_for_tests().connected);
  EXPECT_EQ(C_dwg_socket(1), 0);
  // Two calls with mode 1 were made, but the connected flag kept the second from starting the
  // transport again. The journal is that of the library already loaded.
  EXPECT_EQ(stand_in_calls("_C_DLL16"), 1);
  EXPECT_EQ(stand_in_calls("_C_DLL33"), 1);
  EXPECT_EQ(C_dwg_iofast(2, -1, 0), 0);
}

TEST_F(Transport, StandAloneFlagFromTheTransport) {
  testsupport::TempDir empty;
  int flag = 7;
  {
    EnvGuard p("QVSVPATH", empty.path().c_str());
    EXPECT_EQ(C_dwg_ChkStandAlone(&flag), 0);
    // Without a library the call still succeeds and sets the flag to 0, so the 7 must be gone.
    EXPECT_EQ(flag, 0);
  }
  EnvGuard yes("QVSTANDALONE", "yes");
  EXPECT_EQ(C_dwg_ChkStandAlone(&flag), 0);
  EXPECT_EQ(flag, 1);
  // Lies over the guard above, which is still alive; the flag is read anew at each call and not
  // kept from the first.
  EnvGuard no("QVSTANDALONE", "N");
  EXPECT_EQ(C_dwg_ChkStandAlone(&flag), 0);
  EXPECT_EQ(flag, 0);
}
