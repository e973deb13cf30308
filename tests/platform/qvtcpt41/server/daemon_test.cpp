// qvserverd as client processes meet it: through the transport library and
// qvclient, several processes at once, across restarts and crashes.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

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
    if (!db.open(daemon_.root() + "/qvserver.db", false, false, error) ||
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
  // A second daemon on the same store sees the first answer and ends well.
  ProgramRun second = testsupport::run_program(
      "qvserverd", {"--root", daemon_.root(), "--socket", daemon_.dir() + "/other.sock"});
  EXPECT_EQ(second.status, 0) << second.output;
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
