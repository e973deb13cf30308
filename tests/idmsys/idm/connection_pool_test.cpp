// The pool of connections to drawing servers and the handshake of a new
// one, against a daemon that serves the hosts SRV1 and H2 to H4.
#include "idmsys/idm/connection_pool.h"

#include <gtest/gtest.h>

#include <string>

#include "server_fixture.h"

namespace {

class ConnectionPool : public testsupport::ServerFixture {
 protected:
  // Passes the error to the caller's variable, or to a local one when the test does not ask for
  // it.
  int connect(const char* volume, int* error = nullptr) {
    int e = 0;
    int ok = IDM_idm_qvsocket_manager(vol(volume), &kLogon, error ? error : &e);
    return ok;
  }
  // Asks the volume table, not the pool, so a dropped connection must also be marked there.
  static bool connected(const char* volume) { return IDM_idm_vvtbl_vvtype(vol(volume), 1) == 1; }

  // Both fields are 8 characters wide and filled up with blanks.
  static constexpr IdmPrivilegeId kLogon = {"USER01  ", "pass01  "};
};

}  // namespace

TEST_F(ConnectionPool, PoolSizeFromIdmconnect) {
  struct Case {
    const char* value;
    bool fourth_drops_first;
  } cases[] = {{nullptr, true}, {"3", true}, {"21", true}, {"x", true}, {"4", false}, {"20", false}};
  // The four volumes need four connections. Unset, "3", "21" and "x" leave room for 3, so N pushes
  // out K; "4" and "20" are taken as given and K stays.
  for (const Case& c : cases) {
    // Without the reset the connections of the previous case would still be open and the new size
    // would not be read.
    idm::reset_connection_pool();
    testsupport::EnvGuard env("IDMCONNECT", c.value);
    for (const char* v : {"K", "L", "M", "N"}) ASSERT_TRUE(connect(v)) << v;
    EXPECT_EQ(connected("K"), !c.fourth_drops_first) << (c.value ? c.value : "(unset)");
    EXPECT_TRUE(connected("N"));
  }
  // The size is read only while no connection is open.
  idm::reset_connection_pool();
  ASSERT_TRUE(connect("K"));
  testsupport::EnvGuard env("IDMCONNECT", "20");
  for (const char* v : {"L", "M", "N"}) ASSERT_TRUE(connect(v));
  // K was connected before the variable said 20, so the pool keeps its room for 3 and N drops K.
  EXPECT_FALSE(connected("K"));
}

TEST_F(ConnectionPool, TheOldestOfFourHostsMakesRoom) {
  for (const char* v : {"K", "L", "M"}) ASSERT_TRUE(connect(v));
  // The daemon's calls are counted as differences from here, because the first three connections
  // have already added to them.
  int handshakes = calls("_C_CTL01"), closes = calls("_C_CTL03");
  ASSERT_TRUE(connect("L"));  // in the pool: no handshake
  EXPECT_EQ(calls("_C_CTL01"), handshakes);
  // A host named in other case is the same connection.
  int lower = IDM_idm_vvtbl_vvadd(4, "P", "h2");
  EXPECT_EQ(IDM_idm_qvsocket_manager(lower, &kLogon, nullptr), 1);
  EXPECT_EQ(calls("_C_CTL01"), handshakes);
  // The pool is full, so this costs one close for K and one handshake for N.
  ASSERT_TRUE(connect("N"));
  EXPECT_EQ(calls("_C_CTL01"), handshakes + 1);
  EXPECT_EQ(calls("_C_CTL03"), closes + 1);
  EXPECT_FALSE(connected("K"));
  EXPECT_TRUE(connected("L"));
  ASSERT_TRUE(connect("K"));  // takes the slot of the next oldest, L
  // L was used again after M was opened and is still dropped before M: age counts from the opening
  // of a connection, not from its last use.
  EXPECT_FALSE(connected("L"));
  int error = 0;
  // Number 200 is not in the volume table, so the call fails before a host can be looked up.
  EXPECT_EQ(IDM_idm_qvsocket_manager(200, &kLogon, &error), 0);
  EXPECT_EQ(error, IDM_VOL_NO_EXIST);
}

TEST_F(ConnectionPool, EachFailingStepClosesTheHost) {
  // The daemon answers the procedure with the code, and the caller sees the error. The mapping
  // depends on the step as well as the code: 61 gives 185 from _C_RPR09 but 221 from _C_CTL06,
  // where 60 gives 141.
  struct Case {
    const char* procedure;
    int code;
    int error;
    const char* trace;
  } cases[] = {
      {"_C_CTL01", 60, 141, "Error C_dwg_cltver\n"},  {"_C_CTL10", 95, 184, "Error C_dwg_idchg_r\n"},
      {"_C_RPR09", 61, 185, "Error C_rpr_infuid\n"},  {"_C_CTL06", 61, 221, "Error C_dwg_idset\n"},
      {"_C_CTL06", 60, 141, "Error C_dwg_idset\n"},   {"_C_CTL07", 77, 185, "Error C_dwg_apiver\n"},
      {"_C_CTL05", 95, 184, "Error C_dwg_getsvtp2\n"},
  };
  // The trace line compared below is printed under this mask.
  idm_set_debug_mask(DEBUG_FUNC);
  for (const Case& c : cases) {
    fault(c.procedure, c.code);
    int closes = calls("_C_CTL03"), error = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(connect("K", &error), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(error, c.error) << c.procedure << " " << c.code;
    EXPECT_EQ(out, c.trace);
    // A handshake that breaks off must still close the host, and exactly once.
    EXPECT_EQ(calls("_C_CTL03"), closes + 1) << c.procedure;
    EXPECT_FALSE(connected("K"));
    reset_journal();
  }
  idm_set_debug_mask(0);
  // The failed slot stays free: the next connection takes it.
  EXPECT_EQ(connect("K"), 1);
  EXPECT_TRUE(connected("K"));
}

TEST_F(ConnectionPool, TraceLinesNameHostsOnly) {
  idm_set_debug_mask(DEBUG_CONNECT);
  testing::internal::CaptureStdout();
  // N needs the slot of K, which gives the disconnect line with point 0 and a count of 2, one less
  // than the 3 open. The closing of H4 comes from the disconnect of all.
  for (const char* v : {"K", "L", "M", "N"}) connect(v);
  idm_socket_disconnect_all();
  std::string out = testing::internal::GetCapturedStdout();
  idm_set_debug_mask(0);
  EXPECT_NE(out.find("Start connection to <SRV1>\n"), std::string::npos);
  EXPECT_NE(out.find("Connects Network     <SRV1>.  Connect Point 0  Connected count 1\n"), std::string::npos);
  EXPECT_NE(out.find("Disconnects Network  <SRV1>.  Connect Point 0  Connect count 2\n"), std::string::npos);
  EXPECT_NE(out.find("Disconnects Network  <H4>.  Connected count "), std::string::npos);
  // Neither part of the logon may show up in the trace.
  EXPECT_EQ(out.find("pass01"), std::string::npos);
  EXPECT_EQ(out.find("USER01"), std::string::npos);
}

TEST(ServerVersions, KnownTypesAndRecentEnough) {
  // The type must be 11, 13, 21, 22 or 23 among those tried. The major number decides first: 5.0
  // passes for 4.15, and 3.99 fails for 4.0. With equal majors the minor decides, so 4.19 passes
  // for 4.15 and 4.9 does not.
  struct Case {
    int type, major, minor, api_major, api_minor, ok;
  } cases[] = {
      {21, 4, 10, 4, 10, 1}, {11, 4, 10, 4, 10, 1}, {13, 4, 10, 4, 10, 1}, {22, 4, 10, 4, 10, 1},
      {23, 4, 10, 4, 10, 1}, {12, 4, 10, 4, 10, 0}, {1, 4, 10, 4, 10, 0},  {21, 4, 19, 4, 15, 1},
      {21, 4, 9, 4, 15, 0},  {21, 5, 0, 4, 15, 1},  {21, 3, 99, 4, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(idm_server_accepted(c.type, c.major, c.minor, c.api_major, c.api_minor), c.ok)
        << c.type << " " << c.major << "." << c.minor << " for " << c.api_major << "." << c.api_minor;
}
