// qvserverd as client processes meet it: through the transport library and
// qvclient, several processes at once, across restarts and crashes.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/qvtcpt41/qvtcpt41.h"
#include "platform/qvtcpt41/server/bookkeeping.h"
#include "platform/qvtcpt41/wire.h"
#include "support/env_guard.h"
#include "support/qv_daemon.h"

namespace {

using testsupport::EnvGuard;
using testsupport::ProgramRun;
using testsupport::QvDaemon;

// The transport library's procedures, as idmsys binds them.
struct Transport {
  Transport() : lib(dlopen(TARVEX_LIB_DIR "/libqvtcpt41.so", RTLD_NOW | RTLD_LOCAL)) {}
  ~Transport() {
    if (lib) dlclose(lib);
  }
  template <class F>
  F* get(const char* name) const {
    return reinterpret_cast<F*>(dlsym(lib, name));
  }
  void* lib;
};
#define QV(t, name) (t).get<decltype(name)>(#name)

const char* const kPasswords[] = {"Kx7pw01", "Kx7pw02", "Kx7pw03"};

// A connection of the test's own to the daemon, speaking the wire.
int connect_raw(const std::string& socket_path) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, socket_path.c_str());
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// One request and its answer's result; -999 when the connection failed.
int ask(int fd, const qvwire::Builder& request) {
  std::string frame = request.frame();
  if (send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(frame.size())) return -999;
  uint8_t head[4];
  uint32_t body = 0;
  if (recv(fd, head, 4, MSG_WAITALL) != 4 || qvwire::frame_ready(head, 4, body) < 0) return -999;
  std::string data(body, '\0');
  if (recv(fd, data.data(), body, MSG_WAITALL) != static_cast<ssize_t>(body)) return -999;
  qvwire::Message m;
  if (!qvwire::decode_answer(reinterpret_cast<const uint8_t*>(data.data()), body, m)) return -999;
  return m.result;
}

double seconds_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

class Daemon : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(t_.lib, nullptr) << dlerror();
    // USER01 may do everything to GRP's models, USER02 read and write
    // them, USER03 nothing.
    const std::vector<std::vector<std::string>> setup = {
        {"host", "add", "H1"},
        {"volume", "add", "H1", "/dwg"},
        {"group", "add", "H1", "GRP", "U1"},
        {"account", "add", "H1", "USER01"},
        {"account", "add", "H1", "USER02"},
        {"account", "add", "H1", "USER03"},
        {"grant", "H1", "USER01", "GRP", "U1", "1", "2", "3", "4", "5", "15", "16"},
        {"grant", "H1", "USER02", "GRP", "U1", "1", "2", "3"}};
    int account = 0;
    for (const auto& args : setup) {
      std::string input = args[0] == "account" ? std::string(kPasswords[account++]) + "\n" : "";
      ProgramRun run = daemon_.admin(args, input);
      ASSERT_EQ(run.status, 0) << args[0] << ": " << run.output;
    }
    ASSERT_TRUE(daemon_.start());
  }

  int logon(const char* id, const char* password) { return QV(t_, _C_RPR09)("H1", id, password); }

  int open(const char* model, int mode, int32_t* handle) {
    return QV(t_, _C_DWG07A)("H1", "/dwg", "GRP", "U1", model, mode, "0000......", 1, 0, handle);
  }
  int put(const char* model, const std::string& data) {
    int32_t h = 0, count = 0;
    int code = open(model, 1, &h);
    if (code) return code;
    code = QV(t_, _C_DWG07C)(h, data.data(), static_cast<int32_t>(data.size()), &count);
    int closed = QV(t_, _C_DWG07E)(h);
    return code ? code : closed;
  }
  std::string get(const char* model) {
    int32_t h = 0, count = 0;
    int code = open(model, 2, &h);
    if (code) return "code " + std::to_string(code);
    std::string data(1 << 16, '\0');
    QV(t_, _C_DWG07B)(h, data.data(), static_cast<int32_t>(data.size()), &count);
    QV(t_, _C_DWG07E)(h);
    return data.substr(0, static_cast<size_t>(count));
  }

  ProgramRun client(const char* user, const std::string& password,
                    const std::vector<std::string>& args) {
    std::vector<std::string> all{"--host", "H1", "--user", user};
    all.insert(all.end(), args.begin(), args.end());
    return testsupport::run_program("qvclient", all, {{"TARVEX_PASSWORD", password}});
  }

  std::string user_dir() const { return daemon_.root() + "/H1/volumes/dwg/GRP/U1"; }

  // The bookkeeping's size of a model, -1 without a row.
  int64_t booked_size(const char* model) {
    qvserver::Bookkeeping db;
    std::string error;
    qvserver::ModelRow row;
    if (!db.open(daemon_.root() + "/qvserver.db", qvserver::Bookkeeping::Make::none, false, error) ||
        !db.find_model({"H1", "dwg", "GRP", "U1", model}, row))
      return -1;
    return row.size;
  }

  QvDaemon daemon_{false};
  Transport t_;
};

}  // namespace

TEST_F(Daemon, AWriterInOneProcessKeepsTheOtherToReading) {
  ASSERT_EQ(logon("USER01", kPasswords[0]), 0);
  ASSERT_EQ(put("M1", "old drawing"), 0);
  int32_t w = 0, count = 0;
  ASSERT_EQ(open("M1", 1, &w), 0);
  ASSERT_EQ(QV(t_, _C_DWG07C)(w, "new", 3, &count), 0);
  pid_t child = fork();
  if (child == 0) {
    // Another client process: it makes its own connection.
    int failures = 0;
    int32_t h = 0;
    if (logon("USER02", kPasswords[1]) != 0) failures |= 1;
    if (open("M1", 1, &h) != 32) failures |= 2;
    if (get("M1") != "old drawing") failures |= 4;
    _exit(failures);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ASSERT_EQ(QV(t_, _C_DWG07E)(w), 0);
  EXPECT_EQ(get("M1"), "new");
}

TEST_F(Daemon, CheckOutSurvivesARestartAndLogonsAreRefused) {
  std::string file = daemon_.dir() + "/a.dwg", back = daemon_.dir() + "/b.dwg";
  testsupport::write_file(file, std::string(300000, 'a') + "end");
  EXPECT_EQ(client("USER01", kPasswords[0], {"put", "/dwg", "GRP", "U1", "M1", file}).status, 0);
  EXPECT_EQ(client("USER01", kPasswords[0], {"get", "/dwg", "GRP", "U1", "M1", back}).status, 0);
  EXPECT_EQ(testsupport::read_file(back), testsupport::read_file(file));
  EXPECT_EQ(client("USER01", "wrong", {"get", "/dwg", "GRP", "U1", "M1", back}).status, 61);
  EXPECT_EQ(client("NOBODY", kPasswords[0], {"get", "/dwg", "GRP", "U1", "M1", back}).status, 61);
  EXPECT_EQ(client("USER03", kPasswords[2], {"get", "/dwg", "GRP", "U1", "M1", back}).status, 65);

  EXPECT_EQ(client("USER01", kPasswords[0], {"lock", "/dwg", "GRP", "U1", "M1"}).status, 0);
  EXPECT_EQ(client("USER02", kPasswords[1], {"put", "/dwg", "GRP", "U1", "M1", file}).status, 32);
  ASSERT_EQ(daemon_.stop(), 0);
  ASSERT_TRUE(daemon_.start());
  EXPECT_EQ(client("USER02", kPasswords[1], {"put", "/dwg", "GRP", "U1", "M1", file}).status, 32);
  EXPECT_EQ(client("USER02", kPasswords[1], {"unlock", "/dwg", "GRP", "U1", "M1"}).status, 65);
  EXPECT_EQ(client("USER01", kPasswords[0], {"unlock", "/dwg", "GRP", "U1", "M1"}).status, 0);
  EXPECT_EQ(client("USER02", kPasswords[1], {"put", "/dwg", "GRP", "U1", "M1", file}).status, 0);

  // No password is in any file of the store or in what the daemon said.
  daemon_.stop();
  for (const char* pw : kPasswords) {
    EXPECT_EQ(daemon_.output().find(pw), std::string::npos) << pw;
    for (const auto& e : std::filesystem::recursive_directory_iterator(daemon_.root()))
      if (e.is_regular_file()) {
        EXPECT_EQ(testsupport::read_file(e.path()).find(pw), std::string::npos) << pw << " in " << e.path();
      }
  }
}

TEST_F(Daemon, AKilledWriterAndACrashLeaveTheOldDrawing) {
  const std::string old = "the drawing as it was";
  ASSERT_EQ(logon("USER01", kPasswords[0]), 0);
  ASSERT_EQ(put("M1", old), 0);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  if (child == 0) {
    int32_t h = 0, count = 0;
    logon("USER01", kPasswords[0]);
    open("M1", 1, &h);
    QV(t_, _C_DWG07C)(h, "half a drawing", 14, &count);
    if (write(ready[1], "w", 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_EQ(get("M1"), old);
  EXPECT_EQ(put("M2", "x"), 0);  // after the server has seen the writer go
  for (const auto& e : std::filesystem::directory_iterator(user_dir()))
    EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
  EXPECT_EQ(booked_size("M1"), static_cast<int64_t>(old.size()));

  // The server dies as in a crash when the first block of a write arrives.
  daemon_.stop();
  ASSERT_TRUE(daemon_.start({{"QVSERVER_DIE_AT", "write-block:1"}}));
  ASSERT_EQ(logon("USER01", kPasswords[0]), 0);
  EXPECT_EQ(put("M1", "a changed drawing"), 60);
  int status = daemon_.wait_exit();
  EXPECT_TRUE(WIFSIGNALED(status));
  bool stray = false;
  for (const auto& e : std::filesystem::directory_iterator(user_dir()))
    stray = stray || e.path().filename().string()[0] == '.';
  EXPECT_TRUE(stray);  // the crash left its temporary file
  ASSERT_TRUE(daemon_.start());
  ASSERT_EQ(logon("USER01", kPasswords[0]), 0);
  EXPECT_EQ(get("M1"), old) << daemon_.output();
  for (const auto& e : std::filesystem::directory_iterator(user_dir()))
    EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
  EXPECT_EQ(booked_size("M1"), static_cast<int64_t>(old.size()));
}

TEST_F(Daemon, OneDaemonPerStoreAndOneBadFrameEndsOneConnection) {
  // A second daemon on the same store and socket (a racing starter) sees
  // the first answer and ends well; one on another socket cannot serve the
  // store and says which server does, and a client of that socket passes
  // that on at once.
  ProgramRun same = testsupport::run_program("qvserverd", {"--root", daemon_.root(), "--socket", daemon_.socket()});
  EXPECT_EQ(same.status, 0) << same.output;
  const std::string other = daemon_.dir() + "/run/other.sock";
  const std::string served = "the store " + daemon_.root() + " is served by another server, on " + daemon_.socket();
  ProgramRun second = testsupport::run_program("qvserverd", {"--root", daemon_.root(), "--socket", other});
  EXPECT_EQ(second.status, 1) << second.output;
  EXPECT_NE(second.output.find("qvserverd: " + served), std::string::npos) << second.output;
  auto t = std::chrono::steady_clock::now();
  ProgramRun client = testsupport::run_program(
      "qvclient", {"--host", "H1", "--user", "USER01", "lock", "/dwg", "GRP", "U1", "M"},
      {{"QVSERVERSOCKET", other}, {"TARVEX_PASSWORD", kPasswords[0]}});
  EXPECT_LT(seconds_since(t), 5.0);
  EXPECT_EQ(client.status, 60) << client.output;
  EXPECT_NE(client.output.find("the drawing server did not start:\nqvserverd: " + served), std::string::npos)
      << client.output;
  EXPECT_FALSE(std::filesystem::exists(other));
  struct stat st;
  ASSERT_EQ(stat(daemon_.socket().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat((daemon_.dir() + "/run").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  auto connect_raw = [&] {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, daemon_.socket().c_str());
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    return fd;
  };
  int bad = connect_raw(), good = connect_raw();
  const char length[4] = {'\xff', '\xff', '\xff', '\x7f'};
  ASSERT_EQ(send(bad, length, 4, MSG_NOSIGNAL), 4);
  char buf[64];
  EXPECT_EQ(recv(bad, buf, sizeof buf, 0), 0);  // ended, nothing read or allocated
  std::string hello = qvwire::Builder::request(qvwire::kHello).frame();
  ASSERT_EQ(send(good, hello.data(), hello.size(), MSG_NOSIGNAL), static_cast<ssize_t>(hello.size()));
  EXPECT_EQ(recv(good, buf, 4 + 6, MSG_WAITALL), 4 + 6);  // the answer: length, result, no field
  close(bad);
  close(good);
}

// A host that the store lacks is named, with its own exit status.
TEST_F(Daemon, AHostTheStoreLacksIsNamed) {
  ProgramRun run = client("USER01", kPasswords[0], {"lock", "/dwg", "GRP", "U1", "M1"});
  EXPECT_NE(run.status, 62) << run.output;
  run = testsupport::run_program("qvclient", {"--host", "H2", "--user", "USER01", "lock", "/dwg", "GRP", "U1", "M1"},
                                 {{"TARVEX_PASSWORD", kPasswords[0]}});
  EXPECT_EQ(run.status, 62) << run.output;
  EXPECT_NE(run.output.find("qvclient: the drawing server's store has no host H2"), std::string::npos) << run.output;
}

TEST(DaemonStart, TheLibraryStartsOneWhenNoneAnswers) {
  QvDaemon none(false);  // its store and socket, no daemon yet
  Transport t;
  ASSERT_NE(t.lib, nullptr);
  int16_t type = 0, major = 0, minor = 0;
  EXPECT_EQ(QV(t, _C_CTL05)("ANYHOST", &type, &major, &minor), 60);  // a call starts nothing
  ASSERT_EQ(QV(t, _C_DLL16)(), 0);
  EXPECT_GT(std::atol(testsupport::read_file(none.root() + "/qvserverd.lock").c_str()), 0);
  // A store the daemon made itself needs no logon.
  EXPECT_EQ(QV(t, _C_CTL05)("ANYHOST", &type, &major, &minor), 0);
  EXPECT_EQ(type, 21);
  QV(t, _C_CTL03)("ANYHOST");
}

// A rename that a crash cuts short between the file's new name and the
// row's: the next start finishes it, and the lock goes with the name.
TEST_F(Daemon, ARenameCutShortByACrashKeepsTheLock) {
  ASSERT_EQ(logon("USER01", kPasswords[0]), 0);
  ASSERT_EQ(put("M1", "locked drawing"), 0);
  ASSERT_EQ(QV(t_, _C_DWG05)("H1", "/dwg", "GRP", "U1", "M1", 41, nullptr, nullptr), 0);
  daemon_.stop();
  ASSERT_TRUE(daemon_.start({{"QVSERVER_DIE_AT", "rename"}}));
  ASSERT_EQ(logon("USER01", kPasswords[0]), 0);
  EXPECT_NE(QV(t_, _C_DWG06)("H1", "/dwg", "GRP", "U1", "M1", "M9", 1, nullptr), 0);
  EXPECT_TRUE(WIFSIGNALED(daemon_.wait_exit()));
  EXPECT_TRUE(std::filesystem::exists(user_dir() + "/M9.dwg"));
  ASSERT_TRUE(daemon_.start());
  ASSERT_EQ(logon("USER02", kPasswords[1]), 0);
  EXPECT_EQ(get("M9"), "locked drawing");
  EXPECT_EQ(put("M9", "taken"), 32);
  char status[4] = {};
  EXPECT_EQ(QV(t_, _C_DWG05)("H1", "/dwg", "GRP", "U1", "M9", 1, status, nullptr), 0);
  EXPECT_EQ(status[1], '4');
  EXPECT_EQ(get("M1"), "code 2");
}

// Logons hash on worker threads: a Hello is answered at once while four
// connections keep guessing passwords (hashes at the library's default
// cost).  A connection's third failure in a row is answered a second late.
TEST_F(Daemon, HelloIsAnsweredWhileOthersGuessPasswords) {
  daemon_.stop();
  ASSERT_TRUE(daemon_.start({{"QVSERVER_HASH_COST", "5"}}));
  std::atomic<bool> stop{false};
  std::atomic<int> guesses{0};
  std::vector<std::thread> guessers;
  for (int g = 0; g < 4; ++g)
    guessers.emplace_back([&, g] {
      for (int n = 0; !stop; ++n) {
        // Two guesses a connection, each at an account of its own: no
        // holding back slows the guessing down.
        int fd = connect_raw(daemon_.socket());
        for (int i = 0; i < 2 && !stop; ++i) {
          std::string id = "G" + std::to_string(g) + "N" + std::to_string(n * 2 + i);
          if (ask(fd, qvwire::Builder::request(qvwire::kFnUid).text("H1").text("").text(id).text("wrong")) == -4)
            ++guesses;
        }
        close(fd);
      }
    });
  int fd = connect_raw(daemon_.socket());
  std::vector<double> waits;
  // At least 40 Hellos, and on until the guessers have been answered 8
  // times (the worker threads run at a lower priority, so a loaded machine
  // may hash slowly), within a bound.
  for (int i = 0; i < 40 || (guesses.load() < 8 && i < 800); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    auto t = std::chrono::steady_clock::now();
    EXPECT_EQ(ask(fd, qvwire::Builder::request(qvwire::kHello)), 0);
    waits.push_back(seconds_since(t));
  }
  stop = true;
  for (std::thread& t : guessers) t.join();
  close(fd);
  std::sort(waits.begin(), waits.end());
  // A machine loaded by other programs may keep any process from the CPU
  // now and then: all but the two slowest of the Hellos are held to it.
  EXPECT_LT(waits[waits.size() - 3], 0.050);
  EXPECT_GE(guesses.load(), 8);
  std::printf("Hello answered in %.1f ms (median), %.1f ms (slowest) during %d guesses\n",
              waits[waits.size() / 2] * 1000, waits.back() * 1000, guesses.load());

  fd = connect_raw(daemon_.socket());
  auto fnuid = [&](const char* pw) {
    return ask(fd, qvwire::Builder::request(qvwire::kFnUid).text("H1").text("").text("USER01").text(pw));
  };
  EXPECT_EQ(fnuid("wrong1"), -5);
  EXPECT_EQ(fnuid("wrong2"), -5);
  auto t = std::chrono::steady_clock::now();
  EXPECT_EQ(fnuid("wrong3"), -5);
  EXPECT_GE(seconds_since(t), 0.9);
  close(fd);
  std::string log = testsupport::read_file(daemon_.root() + "/qvserverd.log");
  EXPECT_NE(log.find("failed logon host H1 account USER01\n"), std::string::npos);
  EXPECT_NE(log.find("failed logon host H1 account G0N0\n"), std::string::npos);
  EXPECT_EQ(log.find("wrong"), std::string::npos);
}

// At its descriptor limit the daemon waits for a descriptor instead of
// spinning on the connection it cannot take, and serves on afterwards.
TEST_F(Daemon, AtTheDescriptorLimitTheDaemonWaits) {
  daemon_.stop();
  rlimit was;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &was), 0);
  rlimit low = was;
  low.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  bool started = daemon_.start();  // the daemon inherits the limit
  setrlimit(RLIMIT_NOFILE, &was);
  ASSERT_TRUE(started);
  pid_t pid = std::atoi(testsupport::read_file(daemon_.root() + "/qvserverd.lock").c_str());
  ASSERT_GT(pid, 0);
  auto cpu_seconds = [&] {
    std::string stat = testsupport::read_file("/proc/" + std::to_string(pid) + "/stat");
    std::istringstream in(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && in >> field; ++i)
      if (i == 14 || i == 15) ticks += std::atol(field.c_str());
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
  };
  std::vector<int> held;
  for (int i = 0; i < 80; ++i) {
    int fd = connect_raw(daemon_.socket());
    if (fd >= 0) held.push_back(fd);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  double before = cpu_seconds();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  double used = cpu_seconds() - before;
  EXPECT_LT(used, 0.2) << "the daemon spins";
  for (int fd : held) close(fd);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  int fd = connect_raw(daemon_.socket());
  EXPECT_EQ(ask(fd, qvwire::Builder::request(qvwire::kHello)), 0);
  close(fd);
}

// A folder holds a store only when its qvserver.db is a store's
// bookkeeping.  A missing folder, an empty file (what a killed init would
// leave), another program's database, one with a meta table alone, a link
// to a real store and a folder of that name are all refused by qvserverd,
// with or without --create, and by every qvserveradm command; init makes a
// store only where no file is, and nothing refused is made or changed.
TEST(DaemonStart, OnlyAStoresBookkeepingIsTakenForAStore) {
  testsupport::TempDir dir;
  std::string real = dir.file("real");
  ASSERT_EQ(testsupport::run_program("qvserveradm", {"--root", real, "init"}).status, 0);
  // A second init leaves the store as it is, aloud, and makes no file
  // beside it (a reader of the store would make its -wal and -shm).
  auto listing = [](const std::string& folder) {
    std::string names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names += e.path().filename().string() + " ";
    return names;
  };
  const std::string made = listing(real);
  ProgramRun again = testsupport::run_program("qvserveradm", {"--root", real, "init"});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.output.find("the folder " + real + " already holds a store (qvserver.db): left as it is"),
            std::string::npos)
      << again.output;
  EXPECT_EQ(listing(real), made);
  auto database = [&](const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  };
  struct Case {
    const char* name;
    std::function<void(const std::string& db)> make;  // null: no folder at all
  };
  const Case cases[] = {
      {"no folder", nullptr},
      {"empty file", [](const std::string& db) { testsupport::write_file(db, ""); }},
      {"text file", [](const std::string& db) { testsupport::write_file(db, "not a database\n"); }},
      {"foreign database", [&](const std::string& db) { database(db, "CREATE TABLE t(x); INSERT INTO t VALUES(1);"); }},
      {"meta table alone",
       [&](const std::string& db) {
         database(db, "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT); INSERT INTO meta VALUES('single_user', '1');");
       }},
      {"link to a store", [&](const std::string& db) { std::filesystem::create_symlink(real + "/qvserver.db", db); }},
      {"folder", [](const std::string& db) { std::filesystem::create_directory(db); }},
  };
  std::string socket_path = dir.file("run/s.sock");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string root = dir.file(std::string("store ") + c.name), db = root + "/qvserver.db";
    if (c.make) {
      std::filesystem::create_directory(root);
      c.make(db);
    }
    auto state = [&] {
      std::error_code ec;
      auto entries = c.make ? std::distance(std::filesystem::directory_iterator(root), {}) : -1;
      return std::to_string(entries) + ":" +
             (std::filesystem::is_regular_file(std::filesystem::symlink_status(db, ec)) ? testsupport::read_file(db) : "");
    };
    const std::string before = state();
    for (bool create : {false, true}) {
      std::vector<std::string> args{"--root", root, "--socket", socket_path};
      if (create) args.push_back("--create");
      if (create && !c.make) continue;  // --create makes a store there: right
      ProgramRun run = testsupport::run_program("qvserverd", args);
      EXPECT_EQ(run.status, 1) << run.output;
      EXPECT_NE(run.output.find("holds no store"), std::string::npos) << run.output;
      if (std::string(c.name) == "link to a store") {
        EXPECT_NE(run.output.find("its qvserver.db is a link"), std::string::npos) << run.output;
      }
    }
    ProgramRun added = testsupport::run_program("qvserveradm", {"--root", root, "host", "add", "H1"});
    EXPECT_EQ(added.status, 1) << added.output;
    EXPECT_NE(added.output.find("holds no store"), std::string::npos) << added.output;
    if (c.make) {
      ProgramRun init = testsupport::run_program("qvserveradm", {"--root", root, "init"});
      EXPECT_EQ(init.status, 1) << init.output;
      EXPECT_NE(init.output.find("left as it is"), std::string::npos) << init.output;
    }
    EXPECT_EQ(state(), before);
    EXPECT_EQ(std::filesystem::exists(root), c.make != nullptr);
  }
  // The refusal of a missing folder says how to make a store there.
  std::string typo = dir.file("typo");
  ProgramRun run = testsupport::run_program("qvserverd", {"--root", typo, "--socket", socket_path});
  EXPECT_NE(run.output.find("qvserveradm --root " + typo + " init"), std::string::npos) << run.output;
  // init makes a store, --create a single-user one; both then serve, and
  // so does a store reached through a linked folder or a linked parent,
  // each time it is started.
  ASSERT_EQ(testsupport::run_program("qvserveradm", {"--root", typo, "init"}).status, 0);
  std::filesystem::create_directories(dir.file("elsewhere/single"));
  std::filesystem::create_directory_symlink(dir.file("elsewhere"), dir.file("via"));
  std::filesystem::create_directory_symlink(typo, dir.file("typo link"));
  const std::string roots[] = {typo, dir.file("via/single"), dir.file("via/single"), dir.file("typo link")};
  for (const std::string& root : roots) {
    SCOPED_TRACE(root);
    if (root == dir.file("typo link")) {
      ProgramRun added = testsupport::run_program("qvserveradm", {"--root", root, "host", "add", "H2"});
      EXPECT_EQ(added.status, 0) << added.output;
    }
    QvDaemon daemon(false);
    std::vector<std::string> args{"--root", root, "--socket", daemon.socket()};
    if (root != typo) args.push_back("--create");
    pid_t pid = fork();
    if (pid == 0) {
      std::vector<char*> argv;
      std::string program = std::string(TARVEX_BIN_DIR) + "/qvserverd";
      argv.push_back(program.data());
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      execv(argv[0], argv.data());
      _exit(127);
    }
    bool answered = false;
    for (int i = 0; i < 500 && !answered; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      int fd = connect_raw(daemon.socket());
      answered = fd >= 0 && ask(fd, qvwire::Builder::request(qvwire::kHello)) == 0;
      if (fd >= 0) close(fd);
    }
    EXPECT_TRUE(answered);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    EXPECT_EQ(qvserver::Bookkeeping::holds(root + "/qvserver.db"), qvserver::Bookkeeping::Holds::store);
  }
}

// Both programs answer --help and -h on standard output; a wrong option or
// command is named on standard error before the usage, and makes nothing.
TEST(DaemonStart, AWrongWordIsNamed) {
  testsupport::TempDir dir;
  std::string root = dir.file("X");
  struct Case {
    const char* program;
    std::vector<std::string> args;
    const char* said;  // null: the help on standard output
  };
  const Case cases[] = {
      {"qvserverd", {"--help"}, nullptr},
      {"qvserverd", {"-h"}, nullptr},
      {"qvserveradm", {"--help"}, nullptr},
      {"qvserveradm", {"--root", root, "-h"}, nullptr},
      {"qvserverd", {"--bogus"}, "qvserverd: unknown option --bogus\n"},
      {"qvserverd", {"--root", root, "--socket"}, "qvserverd: --socket lacks its value\n"},
      {"qvserverd", {"--root", root}, "qvserverd: --root and --socket are needed\n"},
      {"qvserveradm", {"--root", root, "bogus"}, "qvserveradm: unknown command bogus\n"},
      {"qvserveradm", {"--bogus"}, "qvserveradm: unknown option --bogus\n"},
      {"qvserveradm", {"--root", root, "host", "add"},
       "qvserveradm: host add lacks HOST (host add takes HOST [--registry OTHERHOST | --gx])\n"},
      {"qvserveradm", {"--root", root, "limit", "H1", "G"},
       "qvserveradm: limit lacks USER N (limit takes HOST GROUP USER N)\n"},
      // -h after "--" or as an option's value is a word, not the help.
      {"qvserveradm", {"--root", root, "host", "add", "--", "-h", "-x"},
       "qvserveradm: host add takes HOST [--registry OTHERHOST | --gx]: -x is one word too many\n"},
      {"qvserveradm", {"--root", root, "host", "add", "H1", "--registry", "-h", "--gx"},
       "qvserveradm: host add takes --registry OTHERHOST or --gx, not both\n"},
      {"qvserveradm", {"--root", root, "host", "add", "H1", "--bogus", "-h"}, nullptr},
      {"qvserveradm", {"host", "add", "H1", "--root", root},
       "qvserveradm: --root DIR comes before the command: qvserveradm --root DIR COMMAND\n"},
      {"qvserveradm", {"--root", root, "host", "add", "H1", "--root", root},
       "qvserveradm: --root DIR comes before the command: qvserveradm --root DIR COMMAND\n"},
      {"qvserveradm", {"--root", root, "init", "now"}, "qvserveradm: init takes nothing more: now is one word too many\n"},
      {"qvserveradm", {"--root", root, "host", "add", "H2", "extra"},
       "qvserveradm: host add takes HOST [--registry OTHERHOST | --gx]: extra is one word too many\n"},
      {"qvserveradm", {"--root", root, "host", "add", "H2", "--registry", "H1", "extra"},
       "qvserveradm: host add takes HOST [--registry OTHERHOST | --gx]: extra is one word too many\n"},
      {"qvserveradm", {"host", "add", "H1"}, "qvserveradm: --root DIR is needed\n"},
      {"qvserveradm", {"--root"}, "qvserveradm: --root lacks its value\n"},
      {"qvserveradm", {"--root", root, "host", "bogus", "H1"}, "qvserveradm: unknown command host bogus (host takes add)\n"},
      {"qvserveradm", {"--root", root, "missing", "bogus", "H1"},
       "qvserveradm: unknown command missing bogus (missing takes drop)\n"},
      {"qvserveradm", {"--root", root, "volume"}, "qvserveradm: volume lacks its sub-command (volume takes add)\n"},
      {"qvserveradm", {"--root", root, "host", "add", "H1", "--bogus"},
       "qvserveradm: unknown option --bogus of host add, which takes HOST [--registry OTHERHOST | --gx]\n"},
      {"qvserveradm", {"--root", root, "host", "add", "H3", "--registry"}, "qvserveradm: --registry lacks its value\n"},
      {"qvserveradm", {"--root", root, "host", "add", "H3", "--gx", "--gx"}, "qvserveradm: --gx is given twice\n"},
      {"qvserveradm", {"--root", root, "--root", root, "init"}, "qvserveradm: --root is given twice\n"},
      {"qvserveradm", {"--root", "--gx", "init"}, "qvserveradm: --root lacks its value\n"},
  };
  for (const Case& c : cases) {
    std::string line = c.program;
    for (const std::string& a : c.args) line += " " + a;
    SCOPED_TRACE(line);
    std::string out = dir.file("out"), err = dir.file("err");
    std::string command = TARVEX_BIN_DIR;
    command.append("/").append(line).append(" >").append(out).append(" 2>").append(err);
    int status = std::system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(status), c.said ? 2 : 0);
    std::string said = testsupport::read_file(c.said ? err : out);
    EXPECT_EQ(testsupport::read_file(c.said ? out : err), "");
    if (c.said) {
      EXPECT_EQ(said.rfind(c.said, 0), 0u) << said;
      EXPECT_NE(said.find("usage: "), std::string::npos) << said;
    } else {
      EXPECT_EQ(said.rfind("usage: ", 0), 0u) << said;
      EXPECT_NE(said.find("qvserver.db"), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(root));
  }
}

// A server that the library starts on demand and that refuses to start is
// not waited for: the client's message carries the server's own reason at
// once, and no store is made.  Its socket's directory must be the user's
// own with mode 0700: one of mode 0755 and one of mode 0770 are refused.
TEST(DaemonStart, AServerThatWillNotStartSaysWhyToTheClient) {
  testsupport::TempDir dir;
  for (unsigned mode : {0755u, 0770u}) {
    SCOPED_TRACE(mode);
    std::string shared = dir.file("shared" + std::to_string(mode)), root = dir.file("store");
    std::filesystem::create_directory(shared);
    chmod(shared.c_str(), mode);
    testsupport::write_file(dir.file("a.dwg"), "drawing");
    auto t = std::chrono::steady_clock::now();
    ProgramRun run = testsupport::run_program(
        "qvclient", {"--host", "H1", "--user", "QVADMIN", "put", "/dwg", "G", "U", "M1", dir.file("a.dwg")},
        {{"QVSERVERSOCKET", shared + "/s.sock"}, {"QVSERVERROOT", root}, {"TARVEX_PASSWORD", ""}});
    EXPECT_LT(seconds_since(t), 5.0);
    EXPECT_EQ(run.status, 60) << run.output;
    EXPECT_NE(run.output.find("the drawing server did not start:\nqvserverd: the socket's directory " + shared +
                              " is not this user's own with mode 0700"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("did not answer"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(root));
  }
}

// A client that cannot reach or start a server says why at once, in the
// words the server would use, and makes nothing: the default socket's
// folder refused (not 0700, a link or a file where it should be, under a
// missing folder or a file, the fallback in the temporary folder), a
// socket's path through a file or too long, a store's folder that is a file
// or under one, a server program that ends with or without a word, one that
// is missing, not executable or no path.
TEST(DaemonStart, AClientThatCannotReachAServerSaysWhyAtOnce) {
  testsupport::TempDir dir;
  EnvGuard no_socket("QVSERVERSOCKET", nullptr);
  const std::string uid = std::to_string(geteuid());
  std::filesystem::create_directories(dir.file("open/tarvex"));
  chmod(dir.file("open/tarvex").c_str(), 0755);
  std::filesystem::create_directories(dir.file("linked"));
  std::filesystem::create_directories(dir.file("private"));
  chmod(dir.file("private").c_str(), 0700);
  std::filesystem::create_directory_symlink(dir.file("private"), dir.file("linked/tarvex"));
  std::filesystem::create_directories(dir.file("tmp/tarvex-" + uid));
  chmod(dir.file("tmp/tarvex-" + uid).c_str(), 0770);
  testsupport::write_file(dir.file("file"), "not a folder");
  std::filesystem::create_directories(dir.file("dangling"));
  std::filesystem::create_directory_symlink(dir.file("gone"), dir.file("dangling/tarvex"));
  std::filesystem::create_directories(dir.file("filed"));
  testsupport::write_file(dir.file("filed/tarvex"), "not a folder");
  testsupport::write_file(dir.file("junk"), "#!/bin/sh\necho JUNK\n");
  chmod(dir.file("junk").c_str(), 0755);
  std::filesystem::create_directories(dir.file("run"));
  chmod(dir.file("run").c_str(), 0700);
  const std::string sock = dir.file("run/s.sock"), root = dir.file("store"), long_name(120, 'n');
  struct Case {
    testsupport::EnvList env;
    std::string said;
  };
  const Case cases[] = {
      {{{"XDG_RUNTIME_DIR", dir.file("open")}},
       "the socket's directory " + dir.file("open/tarvex") + " is not this user's own with mode 0700"},
      {{{"XDG_RUNTIME_DIR", dir.file("linked")}},
       "the socket's directory " + dir.file("linked/tarvex") + " is a link, not a folder"},
      {{{"XDG_RUNTIME_DIR", dir.file("dangling")}},
       "the socket's directory " + dir.file("dangling/tarvex") + " is a link, not a folder"},
      {{{"XDG_RUNTIME_DIR", dir.file("filed")}}, "the socket's directory " + dir.file("filed/tarvex") + " is a file, not a folder"},
      {{{"QVSERVERSOCKET", dir.file("linked/tarvex/s.sock")}},
       "qvserverd: the socket's directory " + dir.file("linked/tarvex") + " is a link, not a folder"},
      {{{"XDG_RUNTIME_DIR", dir.file("missing")}},
       "cannot make the socket's directory " + dir.file("missing/tarvex") + ": No such file or directory"},
      {{{"XDG_RUNTIME_DIR", dir.file("file")}},
       "cannot make the socket's directory " + dir.file("file/tarvex") + ": Not a directory"},
      {{{"XDG_RUNTIME_DIR", ""}, {"TMPDIR", dir.file("tmp")}},
       "the socket's directory " + dir.file("tmp/tarvex-" + uid) + " is not this user's own with mode 0700"},
      {{{"QVSERVERSOCKET", dir.file("file/s.sock")}},
       "the socket's path " + dir.file("file/s.sock") + " passes through a file, not a folder"},
      {{{"QVSERVERSOCKET", dir.file(long_name)}}, "the socket's path " + dir.file(long_name) + " is too long"},
      {{{"QVSERVERSOCKET", sock}, {"QVSERVERROOT", dir.file("file")}},
       "qvserverd: the store's folder " + dir.file("file") + " is a file, not a folder"},
      {{{"QVSERVERSOCKET", sock}, {"QVSERVERROOT", dir.file("file/store")}},
       "qvserverd: the store's folder " + dir.file("file/store") + " lies under a file, not a folder"},
      {{{"QVSERVERSOCKET", sock}, {"QVSERVERD", "/bin/false"}}, "/bin/false exited with status 1 and did not say why"},
      {{{"QVSERVERSOCKET", sock}, {"QVSERVERD", "/bin/true"}}, "/bin/true exited with status 0 and did not say why"},
      {{{"QVSERVERSOCKET", sock}, {"QVSERVERD", dir.file("junk")}}, dir.file("junk") + " exited with status 0; it said:\nJUNK"},
      {{{"QVSERVERSOCKET", sock}, {"QVSERVERD", dir.file("nothing")}},
       "cannot be started: QVSERVERD=" + dir.file("nothing") + ": No such file or directory"},
      {{{"QVSERVERSOCKET", sock}, {"QVSERVERD", dir.file("file")}},
       "cannot be started: QVSERVERD=" + dir.file("file") + " is not executable"},
      {{{"QVSERVERSOCKET", sock}, {"QVSERVERD", "false"}}, "cannot be started: QVSERVERD=false is not a path"},
  };
  for (const Case& c : cases) {
    testsupport::EnvList env = c.env;
    env.push_back({"TARVEX_PASSWORD", ""});
    if (std::none_of(env.begin(), env.end(), [](const auto& e) { return e.first == "QVSERVERROOT"; }))
      env.push_back({"QVSERVERROOT", root});
    SCOPED_TRACE(c.said);
    auto t = std::chrono::steady_clock::now();
    ProgramRun run = testsupport::run_program("qvclient", {"--host", "H1", "--user", "QVADMIN", "lock", "/dwg", "G", "U", "M"}, env);
    EXPECT_LT(seconds_since(t), 5.0);
    EXPECT_EQ(run.status, 60) << run.output;
    EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("did not answer"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(root));
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
  }
  // qvserveradm names the same fault of its --root.
  ProgramRun init = testsupport::run_program("qvserveradm", {"--root", dir.file("file"), "init"});
  EXPECT_EQ(init.status, 1);
  EXPECT_NE(init.output.find("the store's folder " + dir.file("file") + " is a file, not a folder"), std::string::npos)
      << init.output;
  EXPECT_EQ(testsupport::read_file(dir.file("file")), "not a folder");
}

// The single-user store that a client starts on demand requires no logon:
// its one account QVADMIN logs on with the password that the server hands
// out, so qvclient asks for none; any other account is refused there.
TEST(DaemonStart, QvadminLogsOnToTheStoreStartedOnDemand) {
  QvDaemon none(false);  // its store and socket, no daemon yet
  EnvGuard no_password("TARVEX_PASSWORD", nullptr);
  std::string file = none.dir() + "/a.dwg", back = none.dir() + "/b.dwg";
  testsupport::write_file(file, "a drawing");
  auto client = [&](const char* user, const char* command, const std::string& path) {
    return testsupport::run_program("qvclient", {"--host", "H1", "--user", user, command, "/dwg", "G", "U", "M1", path});
  };
  ProgramRun put = client("QVADMIN", "put", file);
  EXPECT_EQ(put.status, 0) << put.output;
  EXPECT_NE(put.output.find("starting qvserverd"), std::string::npos) << put.output;
  EXPECT_EQ(client("QVADMIN", "get", back).status, 0);
  EXPECT_EQ(testsupport::read_file(back), "a drawing");
  EXPECT_EQ(client("USER01", "get", back).status, 61);
  EXPECT_EQ(qvserver::Bookkeeping::holds(none.root() + "/qvserver.db"), qvserver::Bookkeeping::Holds::store);
}
