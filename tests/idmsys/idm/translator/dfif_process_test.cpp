// The conversation with the translator program, against a scripted peer
// behind the socket seam and a clock that never waits.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "idmsys/idm/translator/dfif_module.h"
#include "idmsys/idm/translator/dfif_process.h"
#include "idmsys/sys/sys_clock.h"
#include "support/env_guard.h"
#include "scripted_peer.h"

namespace {

using testsupport::EnvGuard;
using dfif_peer::dflist_block;
using dfif_peer::peer_answer;
using dfif_peer::PeerGuard;
using dfif_peer::ScriptedPeer;

// A file that cannot be opened reads as an empty string, so a check that some text is absent would
// pass without any trace. Pair such a check with one that requires a line to be present.
std::string read_trace_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test runs with a fresh temporary directory as its current directory, so the relative trace
// name T.LOG lands there and no trace lines carry over between tests. The environment guards are
// members and are set up before SetUp runs, so both variables are already in place when the module
// is reset and its kind is chosen.
class DfifProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    dfif::reset_for_tests();
    guard_ = std::make_unique<PeerGuard>(&peer_);
    char tmpl[] = "/tmp/dfif_procXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    // The old directory is saved before the change, because TearDown has to leave the temporary
    // directory before deleting it.
    ASSERT_NE(getcwd(old_cwd_, sizeof old_cwd_), nullptr);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    ASSERT_EQ(DFIF_dfif_kindofmodule(0, 1, nullptr, nullptr), 0);
  }
  void TearDown() override {
    // The guard goes first, while the peer it points to still exists.
    guard_.reset();
    dfif::reset_for_tests();
    ASSERT_EQ(chdir(old_cwd_), 0);
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
  }
  std::string trace() { return read_trace_file(dir_ + "/T.LOG"); }

  ScriptedPeer peer_;
  std::unique_ptr<PeerGuard> guard_;
  std::string dir_;
  char old_cwd_[4096] = {};
  // The calls take the port as a writable buffer and may replace its text, as the stand-alone test
  // shows, so it cannot be a string literal.
  char port_[64] = "DFSERV";
  EnvGuard alone_{"QVSTANDALONE", "yes"};
  EnvGuard trace_{"DFIDM_TRACE", "T.LOG"};
};

// A list answer carries the code at offset 0, the number of names at 4 and the number of blocks at
// 10; the blocks follow as separate replies. A block holds up to 150 names of 25 bytes, so 151
// names announced in 1 block contradict each other and give 60.
TEST_F(DfifProcess, ListBlocksAndTheirChecks) {
  struct Case {
    const char* what;
    const char* code;
    const char* names;
    const char* blocks;
    std::vector<std::string> data;
    int room;
    // A count of -1 means the call left the caller's variable alone, as with the codes 20 and 81.
    // Numbers that fail the checks set it to 0 instead.
    int result, count;
  } cases[] = {
      {"300 in 2 blocks", "0", "300", "2", {dflist_block(0, 150), dflist_block(150, 150)}, 300, 0, 300},
      {"151 in 1 block", "0", "151", "1", {dflist_block(0, 150)}, 300, 60, 0},
      {"nothing", "0", "0", "0", {}, 300, 0, 0},
      {"code 40 ends", "40", "120", "1", {dflist_block(0, 120)}, 300, 40, 120},
      {"more than the room", "0", "301", "3", {dflist_block(0, 150), dflist_block(150, 150), dflist_block(300, 1)}, 300, 60, 0},
      {"count without blocks", "0", "5", "0", {}, 300, 60, 0},
      {"negative count", "0", "-5", "1", {}, 300, 60, 0},
      {"short block", "0", "10", "1", {std::string(100, 'x')}, 300, 60, 0},
      {"block missing", "0", "10", "1", {}, 300, 60, 0},
      {"translator code", "20", "0", "0", {}, 300, 20, -1},
      {"code out of range", "81", "0", "0", {}, 300, 60, -1},
  };
  for (const Case& c : cases) {
    peer_.replies.clear();
    peer_.replies.push_back(peer_answer({{0, c.code}, {4, c.names}, {10, c.blocks}}));
    for (const std::string& d : c.data) peer_.replies.push_back(d);
    // One entry more than the room is allocated and filled with a marker. With room for 300 names
    // the list ends at byte 7500, and that byte must still hold the marker after the call.
    std::vector<char> list(static_cast<size_t>(c.room) * 25 + 25, '\x7f');
    int count = -1;
    EXPECT_EQ(DFIF_dfif_dflist("/x/T.WXL", 1, c.room, "any", port_, &count, list.data()), c.result) << c.what;
    EXPECT_EQ(count, c.count) << c.what;
    EXPECT_EQ(list[static_cast<size_t>(c.room) * 25], '\x7f') << c.what << ": written past the room";
    // Code 40 delivers names just as 0 does, so the contents are checked for both.
    if (c.result == 0 || c.result == 40) {
      for (int i = 0; i < c.count; ++i)
        ASSERT_EQ(std::string(&list[static_cast<size_t>(i) * 25]), "DWG" + std::to_string(i)) << c.what;
      // A list that is not full ends with an empty entry: after 120 names, byte 3000 is zero. A
      // full list has no such end mark, so callers must go by the count.
      if (c.count < c.room) { EXPECT_EQ(list[static_cast<size_t>(c.count) * 25], '\0') << c.what; }
    }
    ASSERT_FALSE(peer_.sent.empty());
    // A request has a fixed size of 256 bytes, with the operation letter first and the text right
    // after it. Reading it through c_str stops at the first zero byte, which leaves the padding
    // out of the comparison.
    EXPECT_EQ(peer_.sent.back().size(), 256u);
    EXPECT_EQ(std::string(peer_.sent.back().c_str()), "L/x/T.WXL");
    // Both counters run on over all the cases, so their being equal shows that failed calls close
    // their connection too.
    EXPECT_EQ(peer_.closes, peer_.connects) << c.what;
  }
  EXPECT_NE(trace().find("dflist : Drawing is Nothing\n"), std::string::npos);
  EXPECT_NE(trace().find("dflist : Received Num Data is Illegal\n"), std::string::npos);
}

TEST_F(DfifProcess, ParameterBlocks) {
  std::string block(4096, '\0');
  // Only the 8 characters are copied; the terminator comes from the zero fill of the block.
  std::memcpy(&block[36], "/w/T.WXL", 8);
  struct Case {
    const char* code;
    const char* blocks;
    int sent_blocks;
    int result;
    // Whether the block reaches the caller depends on the code as well as the counts: 30 is an
    // error that still delivers it, while 45 becomes 60 and delivers nothing, although a block was
    // sent.
    bool stored;
  } cases[] = {
      {"0", "1", 1, 0, true},   {"30", "1", 1, 30, true}, {"1", "0", 0, 1, false},
      {"60", "0", 0, 60, false}, {"45", "1", 1, 60, false}, {"0", "0", 0, 60, false},
      {"0", "2", 2, 60, false},  // more than the caller's one block
  };
  for (const auto& c : cases) {
    peer_.replies.clear();
    peer_.replies.push_back(peer_answer({{0, c.code}, {4, c.blocks}}));
    for (int i = 0; i < c.sent_blocks; ++i) peer_.replies.push_back(block);
    std::vector<char> buffer(4096 + 1, '\x7f');
    EXPECT_EQ(DFIF_dfif_dfparam(1, "any", port_, buffer.data()), c.result) << c.code << "/" << c.blocks;
    // Nine bytes are compared, the path with its terminator. An untouched buffer still holds the
    // marker there and cannot match.
    EXPECT_EQ(std::string(&buffer[36], 9) == std::string("/w/T.WXL", 9), c.stored) << c.code;
    EXPECT_EQ(buffer[4096], '\x7f');
    // The number of blocks the caller has room for is sent as text after the letter, here "1" and
    // a zero byte.
    EXPECT_EQ(peer_.sent.back().substr(0, 3), std::string("P1\0", 3));
  }
}

TEST_F(DfifProcess, ExecuteSizeAndVersion) {
  struct Case {
    int option;
    const char* code;
    const char* value;
    // The variable starts at -7, so the row expecting -7 shows that option 0 does not write it.
    // With options 1 and 2 a missing or refused value leaves 0. An empty value is accepted for
    // option 1 with code 3, but makes option 2 with code 0 fail with 60, as does the leading zero
    // in "0410".
    int result, number;
  } cases[] = {
      {2, "0", "4100", 0, 4100},  {2, "20", "4100", 20, 4100}, {2, "0", "0410", 60, 0},
      {2, "0", "", 60, 0},        {1, "5", "1234", 5, 1234},   {1, "2", "x", 60, 0},
      {1, "3", "", 3, 0},         {0, "35", "", 35, -7},       {2, "7", "4100", 60, 0},
      {2, " -1", "4100", 60, 0},
  };
  for (const auto& c : cases) {
    peer_.replies.clear();
    peer_.replies.push_back(peer_answer({{0, c.code}, {4, c.value}}));
    int number = -7;
    EXPECT_EQ(DFIF_dfif_execute(c.option, "A.DWG", "any", port_, &number), c.result) << c.option << c.code << c.value;
    EXPECT_EQ(number, c.number) << c.option << c.code << c.value;
    // Option 2 sends its digit alone and drops the name; option 1 sends "1A.DWG".
    std::string expect = c.option == 2 ? "2" : std::to_string(c.option) + "A.DWG";
    EXPECT_EQ(std::string(peer_.sent.back().c_str()), expect);
  }
  // Bad arguments are refused with 1 before anything is sent. A name of 255 characters with the
  // option digit in front fills 256 bytes and leaves no place for a terminator.
  size_t sent = peer_.sent.size();
  int number = 0;
  EXPECT_EQ(DFIF_dfif_execute(3, "", "any", port_, &number), 1);
  EXPECT_EQ(DFIF_dfif_execute(0, std::string(255, 'p').c_str(), "any", port_, &number), 1);
  EXPECT_EQ(peer_.sent.size(), sent);
  EXPECT_NE(trace().find("execute : Result of Execute Operation : iopt = 2 , iret = 0\n" + std::string(40, ' ') +
                         "Ver. = 4100\n"),
            std::string::npos);
}

TEST_F(DfifProcess, MultiStepGateAndHeldConnection) {
  char text[32] = {};
  int number = 0;
  // Interchange and end before a start: 50, nothing sent.
  EXPECT_EQ(DFIF_dfif_execmulti(1, nullptr, "any", port_, text, &number), 50);
  EXPECT_EQ(DFIF_dfif_execmulti(2, nullptr, "any", port_, text, &number), 50);
  EXPECT_TRUE(peer_.sent.empty());

  // A multi-step answer has the code at 0, the text at 4 and the count at 25, which leaves 21
  // bytes for the text.
  peer_.replies.push_back(peer_answer({{0, "0"}, {4, "STARTED"}, {25, "2"}}));
  const char* command = "EXT=IDM DFBAT=/w/DFWK0000.BCH ID=USER01,SECRET9 DFMSG2=/w/M.TXT";
  EXPECT_EQ(DFIF_dfif_execmulti(0, command, "any", port_, text, &number), 0);
  EXPECT_STREQ(text, "STARTED");
  EXPECT_EQ(number, 2);
  EXPECT_TRUE(dfif::multi_running());
  EXPECT_EQ(dfif::multi_count(), 2);
  EXPECT_EQ(peer_.closes, 0);  // held open
  // The translator gets the command with the password in it; only the trace, checked at the end,
  // leaves it out.
  EXPECT_EQ(std::string(peer_.sent.back().c_str()), std::string("M") + command);

  // A second start while running: 51, nothing sent, state kept.
  EXPECT_EQ(DFIF_dfif_execmulti(0, command, "any", port_, text, &number), 51);
  EXPECT_EQ(peer_.sent.size(), 1u);

  // An answer text of more than 20 characters is cut; a count of 0 keeps
  // the translation open but refuses the next steps.
  peer_.replies.push_back(peer_answer({{0, "0"}, {4, "ABCDEFGHIJKLMNOPQRSTU"}, {25, "0"}}));
  EXPECT_EQ(DFIF_dfif_execmulti(1, nullptr, "any", port_, text, &number), 0);
  EXPECT_STREQ(text, "ABCDEFGHIJKLMNOPQRST");
  EXPECT_TRUE(dfif::multi_running());
  EXPECT_EQ(DFIF_dfif_execmulti(1, nullptr, "any", port_, text, &number), 51);
  EXPECT_EQ(DFIF_dfif_execmulti(2, nullptr, "any", port_, text, &number), 51);
  EXPECT_EQ(peer_.sent.size(), 2u);
  // The start and the interchange share one connection, and the refused steps open none.
  EXPECT_EQ(peer_.connects, 1);
  EXPECT_EQ(peer_.closes, 0);

  std::string log = trace();
  // The Send_data check that follows proves that the command was traced at all, without which this
  // one would mean nothing.
  EXPECT_EQ(log.find("SECRET9"), std::string::npos);
  EXPECT_NE(log.find("execmulti : Send_data = [M][EXT=IDM DFBAT=/w/DFWK0000.BCH ID=USER01, DFMSG2=/w/M.TXT]\n"),
            std::string::npos);
  EXPECT_NE(log.find("execmulti : StartOperation  Flag = 1, Count = 2\n"), std::string::npos);
}

TEST_F(DfifProcess, MultiStepEndsAndResets) {
  struct Case {
    const char* start_code;
    const char* interchange_code;  // null: none sent
    int interchange_result;
    bool running_after;
  } cases[] = {
      {"0", "3", 3, true},    // goes on
      {"0", "52", 52, true},  // waits: count kept
      {"0", "1", 1, false},   // refused: closed and reset
      {"0", "99", 60, false}, // outside the codes
      {"0", "10", 10, false},
  };
  for (const auto& c : cases) {
    dfif::reset_multi_state();
    // Assigning a new value keeps the address of the peer, so the guard still points to it while
    // the script and counters start afresh.
    peer_ = ScriptedPeer{};
    char text[32] = {};
    int number = 0;
    peer_.replies.push_back(peer_answer({{0, c.start_code}, {25, "4"}}));
    ASSERT_EQ(DFIF_dfif_execmulti(0, "EXT=IDM", "any", port_, text, &number), 0);
    peer_.replies.push_back(peer_answer({{0, c.interchange_code}, {25, "3"}}));
    EXPECT_EQ(DFIF_dfif_execmulti(1, nullptr, "any", port_, text, &number), c.interchange_result);
    EXPECT_EQ(dfif::multi_running(), c.running_after) << c.interchange_code;
    // The codes 3 and 52 keep the connection open for the end step; the others close it within the
    // interchange call itself.
    EXPECT_EQ(peer_.closes, c.running_after ? 0 : 1) << c.interchange_code;
    if (c.running_after) {
      peer_.replies.push_back(peer_answer({{0, "0"}}));
      EXPECT_EQ(DFIF_dfif_execmulti(2, nullptr, "any", port_, text, &number), 0);
      EXPECT_EQ(peer_.sent.back()[0], 'S');
      EXPECT_FALSE(dfif::multi_running());
      EXPECT_EQ(peer_.closes, 1);
    }
  }
  // A start refused with 1 leaves nothing open; 55 holds the connection
  // without running, and the next start replaces it.
  dfif::reset_multi_state();
  peer_ = ScriptedPeer{};
  char text[32];
  int number = 0;
  peer_.replies.push_back(peer_answer({{0, "1"}}));
  EXPECT_EQ(DFIF_dfif_execmulti(0, "EXT=IDM", "any", port_, text, &number), 1);
  EXPECT_EQ(peer_.closes, 1);
  peer_.replies.push_back(peer_answer({{0, "55"}}));
  EXPECT_EQ(DFIF_dfif_execmulti(0, "EXT=IDM", "any", port_, text, &number), 55);
  EXPECT_FALSE(dfif::multi_running());
  // The count stays at 1 because the connection of the start answered with 55 is still held. The
  // next start closes that one, which makes 2.
  EXPECT_EQ(peer_.closes, 1);
  peer_.replies.push_back(peer_answer({{0, "0"}, {25, "1"}}));
  EXPECT_EQ(DFIF_dfif_execmulti(0, "EXT=IDM", "any", port_, text, &number), 0);
  EXPECT_EQ(peer_.closes, 2);
}

TEST_F(DfifProcess, NoTranslatorReachable) {
  struct Case {
    const char* what;
    bool running;
    int spawn_result;
    int result;
    int connects;
    // The expected time is 2000 ms once for the start and 2000 ms for each of ten attempts, 22000
    // ms in all. The silent running program adds an eleventh connect for the session check but no
    // further wait.
    int64_t slept;
  } cases[] = {
      {"started, never answers", false, 0, 60, 10, 2000 + 10 * 2000},
      {"program file missing", false, 10, 10, 0, 0},
      {"start failed", false, 60, 1, 0, 0},
      // Running but the session check fails: started again.
      {"running, silent", true, 0, 60, 11, 2000 + 10 * 2000},
  };
  for (const auto& c : cases) {
    peer_ = ScriptedPeer{};
    peer_.running = c.running;
    peer_.spawn_result = c.spawn_result;
    // More failures than any case can use up, so no attempt gets through.
    peer_.connect_failures = 1000;
    int number = 0;
    EXPECT_EQ(DFIF_dfif_execute(2, "", "any", port_, &number), c.result) << c.what;
    EXPECT_EQ(peer_.connects, c.connects) << c.what;
    EXPECT_EQ(peer_.slept_ms, c.slept) << c.what;
    EXPECT_TRUE(peer_.sent.empty());
  }
  // The multi-step start resets its state after the tenth attempt.
  peer_ = ScriptedPeer{};
  peer_.connect_failures = 1000;
  char text[32];
  int number = 0;
  EXPECT_EQ(DFIF_dfif_execmulti(0, "EXT=IDM", "any", port_, text, &number), 60);
  EXPECT_FALSE(dfif::multi_running());
  EXPECT_NE(trace().find("execmulti : Connecting to KVTR is Failed\nexecmulti : End flag = 0, count = 0\n"),
            std::string::npos);
  // Ending a running program that never answers: 0.
  peer_ = ScriptedPeer{};
  peer_.running = true;
  peer_.connect_failures = 1000;
  EXPECT_EQ(DFIF_dfif_term("any", port_), 0);
  EXPECT_EQ(peer_.connects, 10);
  peer_ = ScriptedPeer{};
  EXPECT_EQ(DFIF_dfif_term("any", port_), 0);  // none runs
  EXPECT_EQ(peer_.connects, 0);
}

TEST_F(DfifProcess, TermAnswers) {
  struct Case {
    std::string reply;
    // The letter E counts only in an answer of full length: the bare one-byte reply gives 60 like
    // a wrong letter.
    int result;
  } cases[] = {{peer_answer({{0, "E"}}), 0}, {peer_answer({{0, "X"}}), 60}, {std::string("E"), 60}};
  for (const auto& c : cases) {
    peer_ = ScriptedPeer{};
    peer_.running = true;
    peer_.replies.push_back(c.reply);
    EXPECT_EQ(DFIF_dfif_term("any", port_), c.result);
    EXPECT_EQ(std::string(peer_.sent.back().c_str()), "E");
    EXPECT_EQ(peer_.closes, 1);
  }
}

TEST_F(DfifProcess, StandAloneTalksToTheKindsPort) {
  // A running program that answers the session check: not started again.
  peer_.running = true;
  // The session check takes the first reply and the version request the second, so they must be
  // queued in this order.
  peer_.replies.push_back(peer_answer({{0, "o"}}));
  peer_.replies.push_back(peer_answer({{0, "0"}, {4, "4100"}}));
  char port[64] = "WHATEVER";
  int number = 0;
  EXPECT_EQ(DFIF_dfif_execute(2, "", "elsewhere", port, &number), 0);
  // Stand-alone mode ignores the host passed in and writes its own port name into the caller's
  // buffer.
  EXPECT_STREQ(port, "DFIALONE");
  EXPECT_EQ(peer_.connect_host, "KVTR");
  EXPECT_EQ(peer_.connect_port, "DFIALONE");
  EXPECT_EQ(peer_.spawns, 0);
  ASSERT_EQ(peer_.sent.size(), 2u);
  EXPECT_EQ(peer_.sent[0][0], 'c');
  EXPECT_EQ(number, 4100);
  EXPECT_NE(trace().find("chkhname : Standalone output Hostname[KVTR] Portname[DFIALONE]\n"), std::string::npos);
}

TEST_F(DfifProcess, HostCheckOverTcp) {
  // This overrides the fixture's stand-alone setting, so the module is reset and its kind chosen
  // again under the new value.
  EnvGuard tcp("QVSTANDALONE", "no");
  dfif::reset_for_tests();
  ASSERT_EQ(DFIF_dfif_kindofmodule(0, 1, nullptr, nullptr), 0);
  ASSERT_EQ(DFIF_dfif_dflodfre(1), 0);
  struct Case {
    const char* host;
    int result;
    // The buffer passed for this name holds 15 characters and a terminator, so the host of 16
    // characters is refused with -1 and the buffer stays empty.
    const char* connection;
  } cases[] = {
      {"localhost", 0, "localhost"},
      {"127.0.0.1", 0, "localhost"},  // another name of this machine
      {"faraway", 1, ""},
      {"abcdefghijklmnop", -1, ""},  // 16 characters
  };
  for (const auto& c : cases) {
    char connection[16] = {};
    char port[64] = "DFSERV";
    EXPECT_EQ(chkhname(c.host, connection, port), c.result) << c.host;
    EXPECT_STREQ(connection, c.connection) << c.host;
    EXPECT_STREQ(port, "DFSERV");
  }
  std::string log = trace();
  EXPECT_NE(log.find("chkhname : Hostname  Own = [localhost] , Set = [localhost]\n"), std::string::npos);
  // The literal is split before "faraway" because a hex escape takes in every hex digit that
  // follows, and f and a are hex digits.
  EXPECT_NE(log.find("         : \xEF\xBD\xA2" "faraway\xEF\xBD\xA3 != \xEF\xBD\xA2localhost\xEF\xBD\xA3\t\n"),
            std::string::npos);
  EXPECT_NE(log.find("chkhname : Out Hostname = localhost\nchkhname : <" + std::string(30, '-') + "End\nchkhname : <" +
                     std::string(30, '-') + "End\n"),
            std::string::npos);
  int number = 0;
  char port[64] = "DFSERV";
  // A host that fails the check ends the call with 60 before any connect.
  EXPECT_EQ(DFIF_dfif_execute(2, "", "faraway", port, &number), 60);
  EXPECT_EQ(peer_.connects, 0);
  EXPECT_EQ(DFIF_dfif_dflodfre(2), 0);
}

// The text between the comma after the ID value and the next blank, or the end, is dropped and the
// comma stays. The other rows hold the traps: "ID=" inside a path does not start the field, and a
// comma in the path before it hides nothing.
TEST(DfifPassword, HiddenInTheTrace) {
  struct Case {
    const char* command;
    const char* shown;
  } cases[] = {
      {"EXT=IDM DFBAT=/a.BCH ID=U,PW DFMSG2=/m", "EXT=IDM DFBAT=/a.BCH ID=U, DFMSG2=/m"},
      {"EXT=IDM DFBAT=/GRID=X.BCH ID=U,PW", "EXT=IDM DFBAT=/GRID=X.BCH ID=U,"},
      {"EXT=IDM DFBAT=/a,b.BCH ID=U,PW", "EXT=IDM DFBAT=/a,b.BCH ID=U,"},
      {"", ""},
  };
  for (const auto& c : cases) {
    char shown[256];
    dfif::hide_password(c.command, shown, sizeof shown);
    EXPECT_STREQ(shown, c.shown);
  }
}

}  // namespace
