// The translator bridge around its conversation: names, recorded kind,
// stand-alone choice, trace targets, program check and start, and the
// socket libraries it loads.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "idmsys/idm/translator/dfif_module.h"
#include "idmsys/idm/translator/dfif_process.h"
#include "platform/wxlsock/wxl_transport.h"
#include "support/env_guard.h"

namespace {

using testsupport::EnvGuard;

// A missing file reads as an empty string, so a comparison fails instead of the test stopping.
std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gives each test a new directory as its current one, with the bridge's state cleared and both
// settings unset. The guards are members, so they hold from before SetUp until after TearDown.
class DfifModule : public ::testing::Test {
 protected:
  void SetUp() override {
    // The recorded kind, the loaded library and the trace target belong to the process and would
    // otherwise carry over from the test before.
    dfif::reset_for_tests();
    char tmpl[] = "/tmp/dfif_testXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    ASSERT_NE(getcwd(old_cwd_, sizeof old_cwd_), nullptr);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    dfif::reset_for_tests();
    // The process leaves the directory before it is removed.
    ASSERT_EQ(chdir(old_cwd_), 0);
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
  }
  // A first argument of 0 records the kind, here 1; an argument of 1 reads the record back.
  void record_idm() { ASSERT_EQ(DFIF_dfif_kindofmodule(0, 1, nullptr, nullptr), 0); }

  std::string dir_;
  char old_cwd_[4096] = {};
  EnvGuard trace_{"DFIDM_TRACE", nullptr};
  EnvGuard alone_{"QVSTANDALONE", nullptr};
};

// Types 1 and 2 share one table, as do 10 and 11, while 3 has its own. The negative result tells
// what was wrong: -2, -3 and -4 are a bad kind for the matching table, -1 is type 0 and -5 another
// unknown type.
TEST(DfifNames, TablesByTypeAndKind) {
  struct Case {
    int type, kind, result;
    const char* file;
    const char* name;
  } cases[] = {
      {1, 0, 0, "\\KVTRW_T.EXE", "KVTRW_T"}, {2, 1, 0, "\\KVTRW_C.EXE", "KVTRW_C"},
      {1, 2, 0, "\\KVTRW_B.EXE", "KVTRW_B"}, {1, 3, 0, "\\KVTRW_C.EXE", "KVTRW_C"},
      {3, 0, 0, "\\KVTR2_T.EXE", "KVTR2_T"}, {3, 2, 0, "\\KVTR2_B.EXE", "KVTR2_B"},
      {10, 0, 0, "/kvtrx_t", "kvtrx_t"},      {11, 3, 0, "/kvtrx_c", "kvtrx_c"},
      {0, 1, -1, "", ""},                     {2, 4, -2, "", ""},
      {3, -1, -3, "", ""},                    {10, 4, -4, "", ""},
      {19, 1, -5, "", ""},                    {4, 1, -5, "", ""},
  };
  for (const Case& c : cases) {
    char file[32] = "", name[32] = "";
    EXPECT_EQ(dfif::module_file_for(c.type, c.kind, file), c.result) << c.type << "/" << c.kind;
    EXPECT_EQ(dfif::module_name_for(c.type, c.kind, name), c.result) << c.type << "/" << c.kind;
    // After a failure the buffers are still empty.
    EXPECT_STREQ(file, c.file);
    EXPECT_STREQ(name, c.name);
  }
}

TEST_F(DfifModule, KindRecordedOnce) {
  int type = 0, kind = 0;
  EXPECT_EQ(DFIF_dfif_kindofmodule(1, 0, &type, &kind), -1);
  char name[32];
  EXPECT_EQ(dfif_module_file(name), -1);
  // Kinds 4 and 10 are refused, and the read below still finds nothing recorded.
  EXPECT_EQ(DFIF_dfif_kindofmodule(0, 4, nullptr, nullptr), -1);
  EXPECT_EQ(DFIF_dfif_kindofmodule(0, 10, nullptr, nullptr), -1);
  EXPECT_EQ(DFIF_dfif_kindofmodule(1, 0, &type, &kind), -1);
  EXPECT_EQ(DFIF_dfif_kindofmodule(0, 1, nullptr, nullptr), 0);
  // A second record also answers 0 but changes nothing: the read that follows gives kind 1, not 2.
  EXPECT_EQ(DFIF_dfif_kindofmodule(0, 2, nullptr, nullptr), 0);
  EXPECT_EQ(DFIF_dfif_kindofmodule(1, 0, &type, &kind), 0);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(dfif_module_file(name), 0);
  EXPECT_STREQ(name, "\\KVTRW_C.EXE");
}

TEST_F(DfifModule, StandAloneSettingChoosesTheLibrary) {
  struct Case {
    const char* value;
    const char* library;
  } cases[] = {{"yes", "WXLP410"}, {"Y", "WXLP410"}, {"N", "WXLT410"}, {nullptr, "WXLT410"}};
  for (const Case& c : cases) {
    // Without the reset the first case's kind and library choice would stay for the other cases.
    dfif::reset_for_tests();
    EnvGuard setting("QVSTANDALONE", c.value);
    record_idm();
    ASSERT_EQ(DFIF_dfif_dflodfre(1), 0) << (c.value ? c.value : "unset");
    EXPECT_STREQ(dfif::loaded_library_name(), c.library);
    // The bridge's own answer must agree with the library it loaded.
    EXPECT_EQ(chkstandalone(), std::strcmp(c.library, "WXLP410") == 0 ? 1 : 0);
    EXPECT_EQ(DFIF_dfif_dflodfre(2), 0);
  }
}

TEST_F(DfifModule, NoLibraryGivesTheEmptyAnswers) {
  EXPECT_EQ(DFIF_dfif_dflodfre(1), -1);  // no kind recorded
  record_idm();
  // Loading and then freeing checks that no call still goes into the freed library, which a bridge
  // that never loaded one would not show.
  ASSERT_EQ(DFIF_dfif_dflodfre(1), 0);
  ASSERT_EQ(DFIF_dfif_dflodfre(2), 0);
  WxlHandle h = 0;
  int32_t length = 0;
  char buffer[8] = {};
  EXPECT_EQ(DFIF_dfif_connect("localhost", "DFTEST", &h), 60);
  EXPECT_EQ(DFIF_dfif_send(1, buffer, h), 60);
  EXPECT_EQ(DFIF_dfif_recv(&length, buffer, h), 60);
  EXPECT_EQ(DFIF_dfif_gethostname(buffer, sizeof buffer), 60);
  EXPECT_EQ(sockstartup(), 60);
  EXPECT_EQ(sockcleanup(), 60);
  // The look-ups have no error code to give: a missing port is 0 and a missing host a null
  // pointer.
  EXPECT_EQ(DFIF_dfif_getservbyname("DFTEST", "tcp"), 0);
  EXPECT_EQ(DFIF_dfif_gethostbyname("localhost"), nullptr);
  // Close returns no result; it only has to come back without a library.
  DFIF_dfif_close(h);
}

// The same check runs with the trace sent to standard output, to a file, to a link and to a name
// that is too long. The target is remembered once chosen, hence the reset before each new one.
TEST_F(DfifModule, TraceTargets) {
  EnvGuard path("KVTRPATH", dir_.c_str());
  const std::string golden =
      "dfcheck : ------------------------------>Start\n"
      "dfcheck : Check [\\KVTRW_C.EXE] module\n"
      "dfcheck : get_cwd = [" + dir_ + "/]\n"
      "dfcheck : dfpath = [" + dir_ + "/KVTRW_C.EXE]\n"
      "dfcheck : Out :File[" + dir_ + "/KVTRW_C.EXE] is Not Found\n"
      "dfcheck : <------------------------------End\n";
  {
    EnvGuard trace("DFIDM_TRACE", "stdout");
    DFIF_dfif_dfcheck();  // before a kind is recorded: nothing, nothing remembered
    record_idm();
    testing::internal::CaptureStdout();
    // The answer 10 means that the program file was not found, as the trace says.
    EXPECT_EQ(DFIF_dfif_dfcheck(), 10);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), golden);
  }
  dfif::reset_for_tests();
  {
    EnvGuard trace("DFIDM_TRACE", "DFIDM.LOG");
    record_idm();
    DFIF_dfif_dfcheck();
    DFIF_dfif_dfcheck();
    // The second run adds to the file instead of replacing it, so the text stands there twice.
    EXPECT_EQ(read_file("DFIDM.LOG"), golden + golden);
    struct stat st {};
    ASSERT_EQ(stat("DFIDM.LOG", &st), 0);
    // The trace file can be read and written by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  dfif::reset_for_tests();
  {
    // A planted link is not followed.
    ASSERT_EQ(symlink("victim", "LINK.LOG"), 0);
    EnvGuard trace("DFIDM_TRACE", "LINK.LOG");
    record_idm();
    DFIF_dfif_dfcheck();
    // The link points to a name that does not exist. Opening through it would have created that
    // file.
    EXPECT_NE(access("victim", F_OK), 0);
  }
  dfif::reset_for_tests();
  {
    EnvGuard trace("DFIDM_TRACE", "DFIDM1234.LOG");  // 13 characters
    record_idm();
    testing::internal::CaptureStdout();
    DFIF_dfif_dfcheck();
    // A refused name does not fall back to standard output; the trace is simply off.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_NE(access("DFIDM1234.LOG", F_OK), 0);
  }
}

TEST_F(DfifModule, CheckLooksInTheTranslatorDirectory) {
  EnvGuard path("KVTRPATH", dir_.c_str());
  record_idm();
  EXPECT_EQ(DFIF_dfif_dfcheck(), 10);
  // One byte is enough: the check asks whether the file is there, not whether it can run.
  std::ofstream(dir_ + "/KVTRW_C.EXE") << "x";
  EXPECT_EQ(DFIF_dfif_dfcheck(), 0);
  dfif::reset_for_tests();
  EnvGuard alone("QVSTANDALONE", "y");
  record_idm();
  // The program file is still in place, so the -1 comes from the stand-alone setting.
  EXPECT_EQ(DFIF_dfif_dfcheck(), -1);
}

// A stand-in program that records its argument vector and its process id,
// then waits a while so that a second start finds it running.  It is the
// batch kind's program, which no other test runs: the look-up sees every
// program of this user.
void write_recorder(const std::string& dir, const std::string& out) {
  // The script writes the argument count, its path and its arguments, one to a line. It writes
  // under a temporary name and renames at the end, so whoever sees the final file finds it
  // complete, with the process id already written.
  std::string program = dir + "/KVTRW_B.EXE";
  std::ofstream(program) << "#!/bin/sh\n"
                         << "printf '%s\\n' \"$#\" \"$0\" \"$@\" > '" << out << ".tmp'\n"
                         << "echo $$ > '" << out << ".pid'\n"
                         << "mv '" << out << ".tmp' '" << out << "'\n"
                         << "sleep 5\n";
  chmod(program.c_str(), 0700);
}

// A look-up that finds no program running: other tests may run theirs
// meanwhile.
const dfif::PeerSeam kNoneRunning = {nullptr, nullptr, nullptr, nullptr, [](void*) { return 1; }, nullptr, nullptr};

// Waits at most 500 times 10 milliseconds, about 5 seconds.
bool wait_for(const std::string& path) {
  for (int i = 0; i < 500; ++i) {
    if (access(path.c_str(), F_OK) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST_F(DfifModule, SpawnPassesExactlyTwoArguments) {
  // Blanks, quotes and a semicolon would split or change the command if it went through a shell.
  // The port name below holds both quotes for the same reason.
  std::string tdir = dir_ + "/a b \"q\" 'r';c";
  ASSERT_EQ(mkdir(tdir.c_str(), 0700), 0);
  // The output stays outside that directory, because the script puts this path in single quotes
  // and a quote within it would end them early.
  std::string out = dir_ + "/args";
  write_recorder(tdir, out);
  const char* port_name = "DF'P\"T";
  // The entry has the form name=port and makes the port name a known service.
  std::string services = std::string(port_name) + "=47123";
  EnvGuard path("KVTRPATH", tdir.c_str());
  EnvGuard svc("DFSERVICES", services.c_str());
  ASSERT_EQ(DFIF_dfif_kindofmodule(0, 2, nullptr, nullptr), 0);
  ASSERT_EQ(DFIF_dfif_dflodfre(1), 0);
  char port[64];
  std::strcpy(port, "NOSUCH");
  // An unknown service gives 60, and the missing output file shows that no program was started.
  EXPECT_EQ(DFIF_dfif_spawn(port), 60);  // no known service, before any start
  EXPECT_NE(access(out.c_str(), F_OK), 0);
  std::strcpy(port, port_name);
  ASSERT_EQ(DFIF_dfif_spawn(port), 0);
  ASSERT_TRUE(wait_for(out));
  // The shell's count leaves out the program path, so the 1 stands for the port name alone.
  EXPECT_EQ(read_file(out), "1\n" + tdir + "/KVTRW_B.EXE\n" + port_name + "\n");
  // Running: found, not started again.
  EXPECT_EQ(dfif_find_process(port), 0);
  // With the file removed, a second start would write it again. The 200 milliseconds give it time
  // to do so, while the script's 5 second sleep keeps the first one running.
  ASSERT_EQ(unlink(out.c_str()), 0);
  EXPECT_EQ(DFIF_dfif_spawn(port), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_NE(access(out.c_str(), F_OK), 0);
  pid_t pid = std::stoi(read_file(out + ".pid"));
  // Ended but not yet waited for: no longer running.
  kill(pid, SIGKILL);
  int found = 0;
  // The look-up answers 0 for a running program and 1 for none. The loop allows about 2 seconds
  // for the kill to take effect.
  for (int i = 0; i < 200 && (found = dfif_find_process(port)) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(found, 1);
  // The wait comes last, since the look-up had to see the process while it was ended but not yet
  // collected.
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(DFIF_dfif_dflodfre(2), 0);
}

// The stand-in translator program itself, copied into a directory whose
// name holds blanks, quotes and a semicolon: it records exactly its path
// and the port name (quotes too).
TEST_F(DfifModule, StandInTranslatorSeesItsTwoArguments) {
  std::string tdir = dir_ + "/x \"y\" 'z';w";
  ASSERT_EQ(mkdir(tdir.c_str(), 0700), 0);
  // Installed as the program of kind 0, which only the tests start: the
  // sessions of the main program run kind 1's.
  std::string program = tdir + "/KVTRW_T.EXE";
  {
    // The block closes both streams before the start, as Linux will not run a program file that is
    // still open for writing.
    std::ifstream from(std::string(TARVEX_LIB_DIR) + "/../bin/KVTRW_T.EXE", std::ios::binary);
    ASSERT_TRUE(from.good());
    std::ofstream(program, std::ios::binary) << from.rdbuf();
  }
  // Copying the bytes does not carry over the right to execute.
  chmod(program.c_str(), 0700);
  std::string out = dir_ + "/argv";
  EnvGuard path("KVTRPATH", tdir.c_str());
  EnvGuard log("KVTR_ARGV_LOG", out.c_str());
  EnvGuard idle("KVTR_IDLE", "1");
  EnvGuard svc("DFSERVICES", "DF\"P'T=47125");
  ASSERT_EQ(DFIF_dfif_kindofmodule(0, 0, nullptr, nullptr), 0);
  ASSERT_EQ(DFIF_dfif_dflodfre(1), 0);
  dfif::set_peer_seam(&kNoneRunning);
  char port[64] = "DF\"P'T";
  int spawned = DFIF_dfif_spawn(port);
  // The seam is taken out before the result is checked, because a failed ASSERT leaves the test at
  // once and would pass the seam on to later ones.
  dfif::set_peer_seam(nullptr);
  ASSERT_EQ(spawned, 0);
  ASSERT_TRUE(wait_for(out));
  EXPECT_EQ(read_file(out), "1\n" + program + "\nDF\"P'T\n");
  EXPECT_EQ(DFIF_dfif_dflodfre(2), 0);
}

TEST_F(DfifModule, SpawnedProgramGetsNoDescriptorOfTheCaller) {
  std::string out = dir_ + "/fds";
  std::string program = dir_ + "/KVTRW_T.EXE";
  // The script lists the descriptors of its own shell, as $$ stays the shell's process id while ls
  // runs.
  std::ofstream(program) << "#!/bin/sh\nls /proc/$$/fd > '" << out << ".tmp'\nmv '" << out << ".tmp' '" << out
                         << "'\n";
  chmod(program.c_str(), 0700);
  // A descriptor without close-on-exec, as a connection or file of the
  // caller would be.
  int fd = open(program.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  // A descriptor made by dup2 has close-on-exec off, so it would pass into a new program unless
  // the start closes it. The number 77 is easy to tell from the low ones in use.
  ASSERT_EQ(dup2(fd, 77), 77);
  close(fd);
  EnvGuard path("KVTRPATH", dir_.c_str());
  EnvGuard alone("QVSTANDALONE", "yes");
  EnvGuard trace("DFBAS_TRACE", nullptr);
  ASSERT_EQ(DFIF_dfif_kindofmodule(0, 0, nullptr, nullptr), 0);
  dfif::set_peer_seam(&kNoneRunning);
  char port[64] = "";
  int spawned = DFIF_dfif_spawn(port);
  dfif::set_peer_seam(nullptr);
  ASSERT_EQ(spawned, 0);
  ASSERT_TRUE(wait_for(out));
  // The newline put in front lets each number be matched as a whole line, so that 0 is not found
  // inside 10.
  std::string fds = "\n" + read_file(out);
  close(77);
  // Finding descriptor 0 proves that the listing worked; without it, a missing 77 would say
  // nothing.
  EXPECT_NE(fds.find("\n0\n"), std::string::npos);
  EXPECT_EQ(fds.find("\n77\n"), std::string::npos) << fds;
}

TEST_F(DfifModule, StandAloneSpawnUsesTheKindsPort) {
  EnvGuard path("KVTRPATH", dir_.c_str());
  EnvGuard alone("QVSTANDALONE", "yes");
  EnvGuard trace("DFBAT_TRACE", nullptr);
  ASSERT_EQ(DFIF_dfif_kindofmodule(0, 2, nullptr, nullptr), 0);  // batch kind
  // The buffer is both input and output: in stand-alone mode the name passed in is replaced by the
  // port of the recorded kind.
  char port[64] = "IGNORED";
  dfif::set_peer_seam(&kNoneRunning);
  EXPECT_EQ(DFIF_dfif_spawn(port), 10);  // no program file
  dfif::set_peer_seam(nullptr);
  // The port was written even though the start failed with 10.
  EXPECT_STREQ(port, "DFBALONE");
}

// The socket libraries: a message each way, and a peer of another user
// refused.
using PeerLookupSetter = void (*)(WxlPeerUserFn);
using ListenFn = int (*)(const char*);
using AcceptFn = int (*)(int);

// Reports a user id one above the caller's, so it can never match this process.
bool other_user(int, uid_t* uid) {
  *uid = getuid() + 1;
  return true;
}

// Runs the same exchange over both libraries, with the bridge as client and the library's own
// listen and accept as server.
TEST_F(DfifModule, SocketLibrariesTalkOnlyToThisUser) {
  struct Case {
    const char* standalone;
    const char* library;
    const char* host;
  } cases[] = {{"yes", "WXLP410", "KVTR"}, {"no", "WXLT410", "localhost"}};
  EnvGuard svc("DFSERVICES", "DFTEST=47124");
  for (const Case& c : cases) {
    dfif::reset_for_tests();
    EnvGuard alone("QVSTANDALONE", c.standalone);
    record_idm();
    ASSERT_EQ(DFIF_dfif_dflodfre(1), 0);
    std::string file = std::string(TARVEX_LIB_DIR) + "/lib" + c.library + ".so";
    // RTLD_NOLOAD gives the copy the bridge has already loaded, so the look-up set below acts on
    // that copy. A null result would mean that the bridge loaded something else.
    void* lib = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr) << c.library;
    auto listen_fn = reinterpret_cast<ListenFn>(dlsym(lib, "WXL_listen"));
    auto accept_fn = reinterpret_cast<AcceptFn>(dlsym(lib, "WXL_accept"));
    auto set_lookup = reinterpret_cast<PeerLookupSetter>(dlsym(lib, "WXL_set_peer_user_lookup"));
    ASSERT_TRUE(listen_fn && accept_fn && set_lookup);
    char host[32] = {};
    ASSERT_EQ(DFIF_dfif_gethostname(host, sizeof host), 0);
    EXPECT_STREQ(host, c.host);
    hostent* record = DFIF_dfif_gethostbyname(host);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->h_name, c.host);
    EXPECT_NE(DFIF_dfif_getservbyname("DFTEST", "tcp"), 0);

    int listener = listen_fn("DFTEST");
    ASSERT_GE(listener, 0) << c.library;
    int server = -1;
    // Accept blocks until a peer arrives, so it runs in its own thread while this one connects.
    // After the join, server can be read without a race.
    std::thread acceptor([&] { server = accept_fn(listener); });
    WxlHandle h = -1;
    ASSERT_EQ(DFIF_dfif_connect(host, "DFTEST", &h), 0);
    acceptor.join();
    ASSERT_GE(server, 0);
    char message[256];
    std::memset(message, 'c', sizeof message);
    EXPECT_EQ(DFIF_dfif_send(256, message, h), 0);
    char got[WXL_MAX_BLOCK];
    uint32_t frame = 0;
    // Each message is preceded by its length in 4 bytes, high byte first. For 256 the bytes are 0,
    // 0, 1, 0; in the wrong order they would read as 65536.
    ASSERT_EQ(recv(server, &frame, 4, MSG_WAITALL), 4);
    EXPECT_EQ(ntohl(frame), 256u);
    ASSERT_EQ(recv(server, got, 256, MSG_WAITALL), 256);
    EXPECT_EQ(got[255], 'c');
    // The answer is built by hand in the same form: length 1, then one letter. The receive call
    // removes the length and hands over only the letter.
    const char answer[5] = {0, 0, 0, 1, 'o'};
    ASSERT_EQ(send(server, answer, 5, MSG_NOSIGNAL), 5);
    int32_t length = 0;
    EXPECT_EQ(DFIF_dfif_recv(&length, got, h), 0);
    EXPECT_EQ(length, 1);
    EXPECT_EQ(got[0], 'o');
    DFIF_dfif_close(h);
    close(server);

    // The listener is still open and the port known, so only the foreign user id can make this
    // connect fail.
    set_lookup(other_user);
    EXPECT_NE(DFIF_dfif_connect(host, "DFTEST", &h), 0) << c.library;
    // The handle taken above keeps the library loaded after the bridge frees it, so the look-up
    // has to be put back by hand.
    set_lookup(nullptr);
    close(listener);
    EXPECT_EQ(DFIF_dfif_dflodfre(2), 0);
  }
}

}  // namespace
