#include "pdmlaunch/queue_file.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <filesystem>
#include <set>

#include "idmsys/sys/line_file.h"
#include "pdm_test_env.h"
#include "pdmlaunch/options.h"
#include "support/fake_clock.h"

namespace pdm {
namespace {

using pdmtest::fixture;
using pdmtest::PdmEnv;
using testsupport::read_file;
using testsupport::write_file;

TEST(PdmQueue, PathsFollowTemp) {
  PdmEnv env;
  EXPECT_EQ(pdm_queue_path(1), env.dir() + "/PDMBASE.DAT");
  EXPECT_EQ(pdm_result_path(2), env.dir() + "/PDMVIEW.ERR");
  {
    testsupport::EnvGuard temp("TEMP", "C:\\TEMP\\");
    EXPECT_EQ(pdm_queue_path(3), "C:\\TEMP\\PDMSOLID.DAT");
  }
  testsupport::EnvGuard temp("TEMP", "");
  EXPECT_EQ(pdm_result_path(3), "PDMSOLID.ERR");
}

TEST(PdmQueue, HeaderForm) {
  EntryHeader h;
  ASSERT_TRUE(pdm_parse_header("042101", &h));
  EXPECT_EQ(h.number, 42);
  EXPECT_EQ(h.new_char, '1');
  EXPECT_EQ(h.list_char, '0');
  EXPECT_EQ(h.done_char, '1');
  // Six characters are not enough: digits, then three of '0' and '1'.
  for (const char* line : {"#end01", "QV_ABC", "04210", "0421010", "042102", "04A100", " 42100"})
    EXPECT_FALSE(pdm_parse_header(line, nullptr)) << line;
  EXPECT_EQ(pdm_header_line(7, '1', '1'), "007110");
}

TEST(PdmQueue, NumberingWrapsAfter999) {
  struct {
    std::vector<const char*> lines;
    int next;
  } cases[] = {
      {{}, 0},
      {{"998000", "999000"}, 0},
      {{"999000", "000000"}, 1},
      {{"005000", "QV_MODEL(A:B,C/D)", "003000"}, 6},
      {{"010000", "#end01", "999xyz"}, 11},  // request lines carry no number
      // After the wrap, a number that another run's entry holds pending is
      // passed over; one that is done may be taken again.
      {{"000000", "001000", "999001"}, 2},
      {{"000001", "999001"}, 0},
  };
  for (const auto& c : cases) {
    EntryNumbering n;
    for (const char* line : c.lines) n.see(line);
    EXPECT_EQ(n.next(), c.next);
  }
}

TEST(PdmQueue, AppendWritesOneHeaderPerRequest) {
  PdmEnv env;
  OptionStore store;
  store.list = true;
  store.models = {"V:G,U/M1", "V:G,U/M2"};
  store.nfiles = {"HOST:/d/f.dwg"};
  PdmEntry entry;
  ASSERT_EQ(pdm_queue_append(store, &entry), PDM_QUEUE_OK);
  EXPECT_EQ(entry.number, 0);
  EXPECT_EQ(entry.lines.size(), 6u);
  EXPECT_EQ(read_file(env.file("PDMBASE.DAT")),
            "000010\nQV_MODEL(V:G,U/M1)\n000010\nQV_MODEL(V:G,U/M2)\n"
            "000110\nQV_FILE(HOST:/d/f.dwg)\n");

  // The next run takes the next number and keeps what is there.
  OptionStore second;
  second.news = {"V:G,U/N"};
  second.files = {"H:f"};
  ASSERT_EQ(pdm_queue_append(second, &entry), PDM_QUEUE_OK);
  EXPECT_EQ(entry.number, 1);
  EXPECT_EQ(read_file(env.file("PDMBASE.DAT")),
            "000010\nQV_MODEL(V:G,U/M1)\n000010\nQV_MODEL(V:G,U/M2)\n"
            "000110\nQV_FILE(HOST:/d/f.dwg)\n"
            "001100\nQV_MODEL(V:G,U/N)\n001000\nQV_FILE(H:f)\n");
}

TEST(PdmQueue, AppendCopiesRequestFile) {
  PdmEnv env;
  write_file(env.file("PDMBASE.DAT"), read_file(fixture("queue_before.dat")));
  OptionStore store;
  store.list = true;
  store.que_given = true;
  store.que = fixture("request.que");
  PdmEntry entry;
  ASSERT_EQ(pdm_queue_append(store, &entry), PDM_QUEUE_OK);
  EXPECT_EQ(entry.number, 0);  // after 998 and 999
  EXPECT_FALSE(entry.lines.empty());
  EXPECT_EQ(read_file(env.file("PDMBASE.DAT")), read_file(fixture("queue_after_que.dat")));
}

TEST(PdmQueue, MissingRequestFileAddsNothing) {
  PdmEnv env;
  OptionStore store;
  store.que_given = true;
  store.que = env.file("none.que");
  PdmEntry entry;
  ASSERT_EQ(pdm_queue_append(store, &entry), PDM_QUEUE_OK);
  EXPECT_TRUE(entry.lines.empty());
  EXPECT_EQ(read_file(env.file("PDMBASE.DAT")), "");
}

TEST(PdmQueue, ColumnLinesBecomeModelLines) {
  std::string out;
  ASSERT_TRUE(pdm_que_line("VOL1:GRP1,USER01:MODELNAME           :", &out));
  EXPECT_EQ(out, "QV_MODEL(VOL1:GRP1,USER01/MODELNAME           )");
  // The rest of the line is dropped.
  ASSERT_TRUE(pdm_que_line("V   :G   ,U     :M                   :extra", &out));
  EXPECT_EQ(out, "QV_MODEL(V   :G   ,U     /M                   )");
  EXPECT_FALSE(pdm_que_line("VOL1:GRP1,USER01:MODELNAME          :", &out));   // 37 long
  EXPECT_FALSE(pdm_que_line("VOL1:GRP1;USER01:MODELNAME           :", &out));  // no comma
  EXPECT_FALSE(pdm_que_line("QV_MODEL (VOL1:GRP1,USER01/PART1)    ", &out));
}

TEST(PdmQueue, RequestFileLinesTakenWholeOrRefused) {
  using namespace std::string_literals;
  struct {
    std::string text;
    std::vector<std::string> lines;  // none: refused
    std::string refused;
  } cases[] = {
      // CR LF line ends, a last line without one, an end mark as the last byte.
      {"QV_MODEL (A:G,U/M) {}\r\n{\r\n  qv_window(1,1,1,1,1,1,1,1,0)\r\n}\r\n\x1A",
       {"QV_MODEL (A:G,U/M) {}", "{", "  qv_window(1,1,1,1,1,1,1,1,0)", "}"}, ""},
      {"# a comment\n\n  QV_FILE(H:f)", {"# a comment", "", "  QV_FILE(H:f)"}, ""},
      {"QV_FILE(H:f)\nQV_FILE(H:a\rb)\n", {}, "QV_FILE(H:a\rb)"},     // a lone CR
      {"QV_FILE(H:f)\x1A\n", {}, "QV_FILE(H:f)\x1A"},                  // an end mark inside
      {"QV_FILE(H:f\n", {}, "QV_FILE(H:f"},                              // no closing parenthesis
      {"QV_FILE(H:f) x\n", {}, "QV_FILE(H:f) x"},                        // more after it
      {"QV_FILE H:f)\n", {}, "QV_FILE H:f)"},
      {"MODEL1\n", {}, "MODEL1"},                                        // no request
      {"#end01\n", {}, "#end01"},                                        // read as a header
      {"QV_FILE(" + std::string(1014, 'a') + ")\n", {"QV_FILE(" + std::string(1014, 'a') + ")"}, ""},
      {"QV_FILE(" + std::string(1015, 'a') + ")\n", {}, "QV_FILE(" + std::string(1015, 'a') + ")"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines;
    std::string refused;
    int result = pdm_request_file_lines(c.text, &lines, &refused);
    EXPECT_EQ(result, c.lines.empty() ? PDM_QUEUE_REQUEST : PDM_QUEUE_OK) << c.text;
    EXPECT_EQ(lines, c.lines) << c.text;
    if (c.lines.empty()) {
      EXPECT_EQ(refused, c.refused) << c.text;
    }
  }
}

TEST(PdmQueue, CompactionDropsDoneEntries) {
  PdmEnv env;
  write_file(env.file("PDMVIEW.DAT"),
             "001001\nQV_MODEL(A:B,C/D1)\n002000\nQV_MODEL(A:B,C/D2)\nQV_FILE(H:x)\n"
             "003101\nQV_FILE(H:y)\n");
  EXPECT_EQ(pdm_queue_compact(2), PDM_QUEUE_OK);
  EXPECT_EQ(read_file(env.file("PDMVIEW.DAT")), "002000\nQV_MODEL(A:B,C/D2)\nQV_FILE(H:x)\n");

  // Lines before the first header stay; a six-character request line is
  // not a header and stays with its pending entry.
  write_file(env.file("PDMBASE.DAT"), read_file(fixture("queue_before.dat")));
  EXPECT_EQ(pdm_queue_compact(1), PDM_QUEUE_OK);
  EXPECT_EQ(read_file(env.file("PDMBASE.DAT")),
            "PDM queue\n999000\nQV_FILE(HOST1:/tmp/a.dwg)\n#end01\n");

  // Nothing to compact when there is no file.
  EXPECT_EQ(pdm_queue_compact(3), PDM_QUEUE_OK);
}

TEST(PdmQueue, CompactionKilledAtAnyStepKeepsEveryEntryOnce) {
  PdmEnv env;
  const std::string queue = env.file("PDMBASE.DAT");
  const std::string before =
      "001001\nQV_FILE(H:a)\n002000\nQV_FILE(H:b)\n003001\nQV_FILE(H:c)\n004000\nQV_FILE(H:d)\n";
  const std::string after = "002000\nQV_FILE(H:b)\n004000\nQV_FILE(H:d)\n";
  for (int n = 1;; ++n) {
    write_file(queue, before);
    int status = pdmtest::in_child([&] {
      pdmtest::io_kill_at(n);
      return pdm_queue_compact(1);
    });
    std::string now = read_file(queue);
    EXPECT_TRUE(now == before || now == after) << "killed at call " << n << ":\n" << now;
    if (status != pdmtest::kKilled) {
      EXPECT_EQ(status, PDM_QUEUE_OK);
      EXPECT_EQ(now, after);
      break;
    }
  }
  // What the killed runs left beside the queue is never taken for it, and
  // the next run under the queue's lock removes it.
  write_file(queue, before);
  EXPECT_EQ(pdm_queue_compact(1), PDM_QUEUE_OK);
  EXPECT_EQ(read_file(queue), after);
  for (const auto& e : std::filesystem::directory_iterator(env.dir()))
    EXPECT_EQ(e.path().filename().string().rfind("PDMBASE.DAT.", 0), std::string::npos) << e.path();
}

// Only the fresh files of this queue's own rewrites go: not another file of
// a like name, a link planted under such a name, or the file it points to.
TEST(PdmQueue, StaleRewritesRemovedOnlyTheirOwn) {
  PdmEnv env;
  testsupport::TempDir elsewhere;
  write_file(elsewhere.file("victim"), "precious\n");
  const std::vector<std::string> kept = {"PDMBASE.DAT.abc12", "PDMBASE.DAT.abc1234", "PDMBASE.DAT.ab-123",
                                         "PDMVIEW.DAT.abc123", "XPDMBASE.DAT.abc123", "PDMBASE.DAT.LINK01"};
  for (const std::string& name : kept)
    if (name != "PDMBASE.DAT.LINK01") write_file(env.file(name), "x\n");
  ASSERT_EQ(symlink(elsewhere.file("victim").c_str(), env.file("PDMBASE.DAT.LINK01").c_str()), 0);
  write_file(env.file("PDMBASE.DAT.Zq81xA"), "000000\nQV_FILE(H:half)\n");
  OptionStore store;
  store.files = {"H:f"};
  PdmEntry entry;
  ASSERT_EQ(pdm_queue_append(store, &entry), PDM_QUEUE_OK);
  EXPECT_FALSE(std::filesystem::exists(env.file("PDMBASE.DAT.Zq81xA")));
  for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::is_symlink(env.file(name)) ||
                                                   std::filesystem::exists(env.file(name))) << name;
  EXPECT_EQ(read_file(elsewhere.file("victim")), "precious\n");
  EXPECT_EQ(read_file(env.file("PDMBASE.DAT")), "000000\nQV_FILE(H:f)\n");
}

// Marks an entry done, as the CAD program does.
int mark_entry_done(int kind, const PdmEntry& entry) {
  int handle = pdm_open_retry(pdm_queue_path(kind).c_str(), "r+s");
  if (handle == 0) return 1;
  char line[kPdmLineMax + 2];
  for (int i = 0; SYS_file_getln(handle, line, sizeof line) == 0; ++i) {
    if (entry.lines[0] != line) continue;
    std::string done = line;
    done[5] = '1';
    SYS_file_setln(handle, i);
    SYS_file_putln(handle, done.c_str());
    break;
  }
  return SYS_file_close(handle);
}

TEST(PdmQueue, ManyProcessesAppendingAndCompactingLoseNoEntry) {
  // Each process appends entries, marks its previous one done and compacts,
  // while the others do the same: a compaction replaces the file under the
  // others' feet, and none of their entries may go to the old file.
  PdmEnv env;
  constexpr int kProcesses = 6, kRounds = 15;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Locked files are tried again at once, for as long as it takes.
      static int64_t now = 0;
      SysClockHooks hooks{[](void*) { return now; }, [](void*, int64_t) { ++now; sched_yield(); },
                          nullptr};
      SYS_clock_set_hooks(&hooks);
      PdmEntry previous;
      for (int r = 0; r < kRounds; ++r) {
        OptionStore store;
        store.files = {"H:p" + std::to_string(p) + "-" + std::to_string(r)};
        PdmEntry entry;
        if (pdm_queue_append(store, &entry) != PDM_QUEUE_OK) _exit(1);
        if (r > 0 && mark_entry_done(1, previous) != 0) _exit(2);
        if (pdm_queue_compact(1) != PDM_QUEUE_OK) _exit(3);
        previous = entry;
      }
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  // Left: each process's last entry, once.
  std::multiset<std::string> requests;
  std::string text = read_file(env.file("PDMBASE.DAT"));
  for (size_t at = 0, end; at < text.size(); at = end + 1) {
    end = text.find('\n', at);
    std::string line = text.substr(at, end - at);
    EntryHeader h;
    if (pdm_parse_header(line.c_str(), &h)) EXPECT_EQ(h.done_char, '0') << text;
    else requests.insert(line);
  }
  std::multiset<std::string> expected;
  for (int p = 0; p < kProcesses; ++p)
    expected.insert("QV_FILE(H:p" + std::to_string(p) + "-" + std::to_string(kRounds - 1) + ")");
  EXPECT_EQ(requests, expected) << text;
}

TEST(PdmQueue, RemoveEntryKeepsOtherRuns) {
  PdmEnv env;
  // This run's entry 005 was done and dropped; another run then took the
  // number 005.  Only this run's lines, whole and pending, are removed.
  const std::string other = "004000\nQV_MODEL(A:B,C/OTHER)\n005000\nQV_MODEL(A:B,C/THEIRS)\n";
  write_file(env.file("PDMBASE.DAT"), other);
  PdmEntry mine{5, {"005000", "QV_MODEL(A:B,C/MINE)", "005100", "QV_FILE(H:mine)"}};
  EXPECT_EQ(pdm_queue_remove_entry(1, mine), PDM_QUEUE_OK);
  EXPECT_EQ(read_file(env.file("PDMBASE.DAT")), other);

  write_file(env.file("PDMBASE.DAT"), other + "005000\nQV_MODEL(A:B,C/MINE)\n005100\n"
                                              "QV_FILE(H:mine)\n006000\nQV_FILE(H:later)\n");
  EXPECT_EQ(pdm_queue_remove_entry(1, mine), PDM_QUEUE_OK);
  EXPECT_EQ(read_file(env.file("PDMBASE.DAT")), other + "006000\nQV_FILE(H:later)\n");
}

TEST(PdmQueue, LockedFileIsRetriedThenGivenUp) {
  PdmEnv env;
  write_file(env.file("PDMBASE.DAT"), "000000\nQV_FILE(H:a)\n");
  OptionStore store;
  store.files = {"H:b"};
  PdmEntry entry;
  {
    // Another side gives the file back after three pauses.
    testsupport::FakeClock clock;
    int holder = SYS_file_open(env.file("PDMBASE.DAT").c_str(), "rs", 0);
    ASSERT_NE(holder, 0);
    clock.on_sleep = [&](int64_t) {
      if (clock.sleeps().size() == 3) SYS_file_close(holder);
    };
    ASSERT_EQ(pdm_queue_append(store, &entry), PDM_QUEUE_OK);
    EXPECT_EQ(clock.sleeps(), (std::vector<int64_t>{500, 500, 500}));
    EXPECT_EQ(entry.number, 1);
  }
  {
    // A lock held for good ends the tries.
    testsupport::FakeClock clock;
    int holder = SYS_file_open(env.file("PDMBASE.DAT").c_str(), "rs", 0);
    ASSERT_NE(holder, 0);
    EXPECT_EQ(pdm_queue_append(store, &entry), PDM_QUEUE_OPEN);
    EXPECT_EQ(clock.sleeps().size(), static_cast<size_t>(kPdmOpenTries - 1));
    EXPECT_EQ(pdm_queue_compact(1), PDM_QUEUE_OPEN);
    SYS_file_close(holder);
  }
  EXPECT_EQ(read_file(env.file("PDMBASE.DAT")), "000000\nQV_FILE(H:a)\n001000\nQV_FILE(H:b)\n");
}

TEST(PdmQueue, EntryStates) {
  PdmEnv env;
  EXPECT_EQ(pdm_queue_entry_state(1, 0), PDM_ENTRY_FINISHED);  // no file: gone with it
  write_file(env.file("PDMBASE.DAT"), "000001\nQV_FILE(H:a)\n001000\nQV_FILE(H:b)\n");
  EXPECT_EQ(pdm_queue_entry_state(1, 0), PDM_ENTRY_FINISHED);
  EXPECT_EQ(pdm_queue_entry_state(1, 1), PDM_ENTRY_PENDING);
  EXPECT_EQ(pdm_queue_entry_state(1, 2), PDM_ENTRY_FINISHED);  // gone
  int holder = SYS_file_open(env.file("PDMBASE.DAT").c_str(), "rs", 0);
  EXPECT_EQ(pdm_queue_entry_state(1, 1), PDM_ENTRY_LOCKED);
  SYS_file_close(holder);
}

}  // namespace
}  // namespace pdm
