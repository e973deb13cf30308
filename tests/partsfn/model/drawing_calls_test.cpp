// Drawing calls, filing, volume checks and privileges over a drawing
// manager of the test's own: what reaches the service, how its codes turn
// into parts results, and which messages the pop-up and filing kinds show.
#include "partsfn/model/drawing_calls.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/dlgmgr/dlgmgr_host.h"
#include "tests/partsfn/model/parts_fixture.h"

namespace {

// The managed drawings in memory; the codes each service answers.
struct FakeDrm {
  // Keys have the form group|user|name with the name's trailing blanks removed, so filing and
  // fetching meet on the same entry.
  std::map<std::string, std::string> drawings;
  // A code of 0 lets the service do its work; any other value is returned as it stands. Kind 16 is
  // a host kind, which the volume checks admit only when host kinds are asked for.
  int32_t check_code = 0, check_flags = 0, fetch_code = 0, store_code = 0, kind = 16;
  std::vector<std::string> checks;  // group|user|name of every check
  std::vector<int32_t> privileges;
  int fetches = 0, cuts = 0, stores = 0;
};
// The service functions are plain function pointers without a context argument, so they share
// their state through this one object. SetUp assigns a fresh one before each test.
FakeDrm g_drm;

std::string drm_key(const char* g, const char* u, const char* n) { return std::string(g) + "|" + u + "|" + n; }
// The server finds a drawing whatever blanks pad its name.
std::string drm_stored_key(const char* g, const char* u, const char* n) {
  std::string name(n);
  // "SHORT" padded to twenty bytes becomes "SHORT" again. For a name of blanks only,
  // find_last_not_of gives npos, npos + 1 wraps to 0 and the whole name is erased.
  name.erase(name.find_last_not_of(' ') + 1);
  return drm_key(g, u, name.c_str());
}

// A forced code wins over the lookup, and the call is counted before either, so a test can tell a
// failed fetch from one that was never tried. With no forced code, a drawing that was not stored
// answers 1.
int drm_fetch(int32_t, const char* g, const char* u, const char* n, const char* path) {
  ++g_drm.fetches;
  if (g_drm.fetch_code != 0) return g_drm.fetch_code;
  auto it = g_drm.drawings.find(drm_stored_key(g, u, n));
  if (it == g_drm.drawings.end()) return 1;
  FILE* f = std::fopen(path, "wb");
  std::fwrite(it->second.data(), 1, it->second.size(), f);
  std::fclose(f);
  return 0;
}
// Reads back the file at the given path and keeps its bytes, so a later drm_fetch of the same
// drawing writes out exactly what was filed. A forced code leaves the map unchanged.
int drm_store(int32_t, const char* g, const char* u, const char* n, const char* path) {
  ++g_drm.stores;
  if (g_drm.store_code != 0) return g_drm.store_code;
  std::string bytes;
  FILE* f = std::fopen(path, "rb");
  for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<char>(c));
  std::fclose(f);
  g_drm.drawings[drm_stored_key(g, u, n)] = bytes;
  return 0;
}
int drm_check(int32_t, const char* g, const char* u, const char* n, int32_t* flags, char* area) {
  // The name is recorded as it arrives, with its padding, because the tests compare the exact
  // strings that reach the service.
  g_drm.checks.push_back(drm_key(g, u, n));
  *flags = g_drm.check_flags;
  area[0] = '\0';
  return g_drm.check_code;
}
// Volume 3 is the only one that can be reached; the tests use volume 9 for the failing case.
int drm_reach(int32_t volume) { return volume == 3 ? 0 : 60; }
void drm_cut(int32_t) { ++g_drm.cuts; }
int drm_kind(int32_t, char* data, char* detail) {
  std::snprintf(data, kDrmVolumeDataBytes, "NOHOST");
  std::snprintf(detail, kDrmVolumeDetailBytes, "K");
  return g_drm.kind;
}
// Each privilege asked is logged before the answer. Only privilege 4 is refused, with 65, so one
// operation shows how a refusal is passed on.
int drm_privilege(int32_t privilege, int32_t, const char*, const char*) {
  g_drm.privileges.push_back(privilege);
  return privilege == 4 ? 65 : 0;
}
// The entries are matched by position, so their order must follow the members of DrawingManager.
const coreutil_host::DrawingManager kDrmFake = {drm_fetch, drm_store, drm_check,    drm_reach,
                                                drm_cut,   drm_kind,  drm_privilege};

class DrawingCallsTest : public PartsTest {
 protected:
  void SetUp() override {
    PartsTest::SetUp();
    g_drm = FakeDrm{};
    coreutil_host::set_drawing_manager(&kDrmFake);
    dlgmgr_host::reset();
  }
  void TearDown() override {
    coreutil_host::set_drawing_manager(nullptr);
    dlgmgr_host::reset();
    PartsTest::TearDown();
  }
  // Builds a valid call on volume 3, which tests then alter one field at a time. The record keeps
  // the caller's instance pointer, so that variable must outlive the call.
  static DwgCallRecord record(int32_t kind, const char* name, int32_t* instance) {
    DwgCallRecord r{};
    r.kind = kind;
    r.volume = 3;
    std::memcpy(r.group, "GRP1", 4);
    std::memcpy(r.user, "USR001", 6);
    std::snprintf(r.name, sizeof r.name, "%s", name);
    r.group_length = 4;
    r.user_length = 6;
    r.instance = instance;
    return r;
  }
  static std::string transcript() { return dlgmgr_host::transcript_text(); }
};

TEST_F(DrawingCallsTest, AFiledDrawingIsCalledIntoAnInstanceAndClosed) {
  line(0, 0, 10, 0);
  int32_t code = -1, size = -1;
  ASSERT_EQ(C_parts_dwgfile(2, 3, "GRP1", "USR001", "LIB1", nullptr, &code, &size), 0);
  EXPECT_EQ(code, 0);
  EXPECT_GT(size, 0);
  int32_t instance = -1;
  ASSERT_EQ(C_parts_dwgcall(record(1, "LIB1", &instance)), 0);
  EXPECT_NE(instance, 0);
  // The called drawing must get an instance of its own, not the model the test is working in.
  EXPECT_NE(instance, model);
  EXPECT_EQ(g_drm.cuts, 1);
  EXPECT_EQ(C_parts_dwgclose(instance), 0);
  // The first close used the instance up, so the same number is now refused.
  EXPECT_EQ(C_parts_dwgclose(instance), PARTS_DWG_2033);
  EXPECT_EQ(transcript(), "");
}

TEST_F(DrawingCallsTest, TheNameIsTwentyBytesAndGroupAndUserAreCutToTheirLengths) {
  int32_t instance = 0;
  DwgCallRecord r = record(1, "ABCDEFGHIJKLMNOPQRSTUVWXY", &instance);  // 25 characters
  // Longer than the four characters of GRP1: the group must still arrive as GRP1, without the zero
  // bytes behind it.
  r.group_length = 9;
  // The result is not looked at: no drawing is stored here, and only the strings handed to the
  // check matter.
  C_parts_dwgcall(r);
  r = record(1, "SHORT", &instance);
  r.user_length = 3;
  C_parts_dwgcall(r);
  ASSERT_EQ(g_drm.checks.size(), 2u);
  EXPECT_EQ(g_drm.checks[0], "GRP1|USR001|ABCDEFGHIJKLMNOPQRST");
  // Five characters and fifteen blanks make the twenty bytes; the user length of 3 cuts USR001 to
  // USR.
  EXPECT_EQ(g_drm.checks[1], "GRP1|USR|SHORT               ");
}

TEST_F(DrawingCallsTest, ServiceCheckRefusalsAndTheirMessages) {
  struct Case {
    int32_t check_code, check_flags, result;
    const char* message;  // of a pop-up call
  };
  const Case cases[] = {
      {1, 0, 2045, "message 25 430\n"},  {20, 0, 2044, "message 25 424\n"}, {60, 0, 2100, "message 25 80\n"},
      {65, 0, 2039, "message 25 418\n"}, {7, 0, 2033, "message 25 414\n"},  {0, 4, 111, "message 25 444\n"},
  };
  for (const Case& c : cases) {
    g_drm.check_code = c.check_code;
    g_drm.check_flags = c.check_flags;
    int32_t instance = -1;
    dlgmgr_host::reset();
    EXPECT_EQ(C_parts_dwgcall(record(1, "LIB1", &instance)), c.result) << c.check_code;
    // The instance starts at -1, so 0 shows that a refused call still writes it.
    EXPECT_EQ(instance, 0);
    EXPECT_EQ(transcript(), "") << "a normal call shows nothing";
    EXPECT_EQ(C_parts_dwgcall(record(3, "LIB1", &instance)), c.result) << c.check_code;
    EXPECT_EQ(transcript(), c.message) << c.check_code;
  }
  // A refusal by the check must end the call before anything is fetched.
  EXPECT_EQ(g_drm.fetches, 0);
  EXPECT_EQ(g_drm.cuts, 0);
}

TEST_F(DrawingCallsTest, CallServiceCodesAndThePopUpMessages) {
  struct Case {
    int32_t fetch_code, result;
    const char* message;
  };
  // The stand-in's service codes that reach a call.
  const Case cases[] = {
      {1, 2045, "message 25 430\n"}, {20, 2044, "message 25 424\n"}, {40, 103, "message 25 411\n"},
      {60, 2100, "message 25 80\n"}, {65, 2039, "message 25 418\n"}, {31, 2033, "message 25 414\n"},
  };
  for (const Case& c : cases) {
    // The check code keeps its default of 0, so each call passes the check and the fetch alone
    // decides the result.
    g_drm.fetch_code = c.fetch_code;
    int32_t instance = -1;
    dlgmgr_host::reset();
    EXPECT_EQ(C_parts_dwgcall(record(2, "LIB1", &instance)), c.result) << c.fetch_code;
    EXPECT_EQ(transcript(), c.message) << c.fetch_code;
  }
  EXPECT_EQ(g_drm.cuts, 0) << "the volume is let go only after a call that worked";
}

TEST_F(DrawingCallsTest, AnUnknownCallKindPassesTheCheckThenGives300) {
  int32_t instance = -1;
  EXPECT_EQ(C_parts_dwgcall(record(6, "LIB1", &instance)), PARTS_BAD_CALL_KIND);
  // One check and no fetch show that the kind is judged between the two steps.
  EXPECT_EQ(g_drm.checks.size(), 1u);
  EXPECT_EQ(g_drm.fetches, 0);
  EXPECT_EQ(transcript(), "message 25 430\n");
}

TEST_F(DrawingCallsTest, FilingCodesResultsAndMessages) {
  struct Case {
    int32_t store_code, result;
    const char* message;  // of kinds 3 and 4
  };
  const Case cases[] = {
      {20, 2044, "message 7 373\n"}, {31, 2034, "message 7 374\n"}, {40, 103, "message 7 375\n"},
      {60, 2100, "message 7 376\n"}, {65, 2039, "message 7 358\n"}, {1, 2034, "message 7 374\n"},
  };
  for (const Case& c : cases) {
    g_drm.store_code = c.store_code;
    int32_t code = -1, size = -1;
    dlgmgr_host::reset();
    EXPECT_EQ(C_parts_dwgfile(2, 3, "GRP1", "USR001", "LIB1", nullptr, &code, &size), c.result);
    // The code argument receives the service's own number, while the return value is the parts
    // result: 31 and 1 stay distinct here although both return 2034.
    EXPECT_EQ(code, c.store_code);
    EXPECT_EQ(transcript(), "") << "kind 2 is silent";
    EXPECT_EQ(C_parts_dwgfile(3, 3, "GRP1", "USR001", "LIB1", nullptr, &code, &size), c.result);
    EXPECT_EQ(transcript(), c.message) << c.store_code;
  }
}

TEST_F(DrawingCallsTest, AFilingOfKindOneAsksTheSizeAndWritesNothing) {
  int32_t code = -1, size = -1;
  EXPECT_EQ(C_parts_dwgfile(1, 3, "GRP1", "USR001", "LIB1", nullptr, &code, &size), 0);
  EXPECT_EQ(g_drm.stores, 0);
  EXPECT_EQ(size, 0);
}

TEST_F(DrawingCallsTest, VolumeChecksByFlags) {
  struct Case {
    int32_t flags, kind, volume, result;
  };
  // The flags add up: 0x10000 asks for the kind check, 0x20000 for the state check and 0x40000 for
  // the control mode, while low bit 1 admits local kinds and 2 host kinds. So 0x30003 checks kind
  // and state with both sorts admitted: kind 13 passes on volume 3 and fails on volume 9.
  const Case cases[] = {
      {0, 4, 9, 0},                     // no check asked, none made
      {0x10001, 16, 3, 2001},           // a host kind with only local kinds admitted
      {0x10003, 16, 3, 0},              // local and host kinds
      {0x10001, 2, 3, 0},               // a local kind
      {0x10003, 4, 3, 2001},            // GX, 5 and 7 are never admitted
      {0x10003, 7, 3, 2001},
      {0x10003, -1, 3, 2001},           // an unknown volume
      {0x30003, 13, 3, 0},              // kind and state
      {0x30003, 13, 9, 2001},           // a volume that cannot be reached
      {0x20000, 4, 9, 2001},            // the state check alone
      {0x50003, 16, 3, 2001},           // no server answers the control-mode query
  };
  for (const Case& c : cases) {
    g_drm.kind = c.kind;
    EXPECT_EQ(C_parts_ckdwgvol(c.flags, c.volume), c.result) << std::hex << c.flags << " kind " << std::dec << c.kind;
  }
  // Kind 2 passed the kind check above, which leaves the unreachable volume 9 as the reason for
  // the refusal.
  g_drm.kind = 2;
  EXPECT_EQ(C_parts_dwgv3vol(9), 2001);
}

TEST_F(DrawingCallsTest, PrivilegesByOperation) {
  // operation -> privilege asked (-1: refused without asking)
  const int32_t expected[17] = {0, 1, 4, 5, 1, 1, -1, 11, 12, 13, 14, 2, 3, -1, 10, 10, -1};
  for (int32_t op = 0; op <= 16; ++op) {
    g_drm.privileges.clear();
    int32_t rc = C_parts_ckdwgprv(op, 3, "GRP1", "USR001");
    if (expected[op] < 0) {
      // A refusal by the service gives this same result, so the empty privilege list is what
      // proves that nothing was asked.
      EXPECT_EQ(rc, PARTS_NO_ENTRY) << op;
      EXPECT_TRUE(g_drm.privileges.empty()) << op;
    } else {
      ASSERT_EQ(g_drm.privileges.size(), 1u) << op;
      EXPECT_EQ(g_drm.privileges[0], expected[op]) << op;
      // Operation 2 asks privilege 4, which the fake answers with 65, and that comes back as
      // PARTS_NO_ENTRY.
      EXPECT_EQ(rc, expected[op] == 4 ? PARTS_NO_ENTRY : PARTS_OK) << op;
    }
  }
}

}  // namespace
