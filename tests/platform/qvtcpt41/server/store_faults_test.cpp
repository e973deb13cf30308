// What qvserverd keeps of what its clients send: requests spoken on its
// socket to a store made by "qvserveradm --root DIR init", host H1 with
// the volume /dwg, group GRP with user U1, and USER01 holding every kind.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/statvfs.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/qvtcpt41/server/bookkeeping.h"
#include "platform/qvtcpt41/server/drawing_samples.h"
#include "platform/qvtcpt41/wire.h"
#include "support/qv_daemon.h"

namespace {

using qvwire::Builder;
using qvwire::Message;
using testsupport::QvDaemon;

constexpr char kPassword[] = "Pw4fault";

// One connection to the daemon, speaking the wire.
class Wire {
 public:
  explicit Wire(const std::string& socket_path) : fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socket_path.c_str(), sizeof addr.sun_path - 1);
    EXPECT_EQ(connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  }
  ~Wire() { close(fd_); }
  Wire(const Wire&) = delete;
  Wire& operator=(const Wire&) = delete;

  // The answer; result -999 when the connection failed.
  Message call(const Builder& request) {
    send_request(request);
    return answer();
  }
  // A request sent without waiting for its answer, and the answer read.
  void send_request(const Builder& request) {
    std::string frame = request.frame();
    sent_ = send(fd_, frame.data(), frame.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(frame.size());
  }
  Message answer() {
    Message m;
    m.result = -999;
    uint8_t head[4];
    uint32_t body = 0;
    if (!sent_ || recv(fd_, head, 4, MSG_WAITALL) != 4 || qvwire::frame_ready(head, 4, body) < 0) return m;
    std::string data(body, '\0');
    if (recv(fd_, data.data(), body, MSG_WAITALL) != static_cast<ssize_t>(body) ||
        !qvwire::decode_answer(reinterpret_cast<const uint8_t*>(data.data()), body, m))
      m.result = -999;
    return m;
  }

  int logon() { return call(Builder::request(qvwire::kInfUid).text("H1").text("USER01").text(kPassword)).result; }

  static Builder address(qvwire::Proc proc, const std::string& model) {
    return Builder::request(proc).text("H1").text("/dwg").text("GRP").text("U1").text(model).text("");
  }
  // A status change (_C_DWG05) of the model: its code.
  static Builder attr(const std::string& model, int op, const std::string& password = "") {
    return address(qvwire::kDwgAttr, model).num(op).block(password.data(), password.size());
  }
  // The model's read status, or minus the code that answered.
  int status(const std::string& model) {
    Message m = call(attr(model, 1));
    return m.result == 0 ? m.str(0)[1] - '0' : -m.result;
  }
  // The handle of a drawing opened for writing (mode 1) or reading (2), or
  // minus the code that refused it.
  int32_t open(const std::string& model, int mode, int32_t size = 0) {
    Message m = call(address(qvwire::kDwgOpen, model).num(mode).text("0000......").num(size));
    return m.result == 0 ? m.num(0) : -m.result;
  }
  int write(int32_t handle, const std::string& data, int32_t kind = qvwire::kDrawing) {
    return call(Builder::request(qvwire::kWrite).num(handle).num(kind).block(data.data(), data.size())).result;
  }
  int close_file(int32_t handle, int32_t kind = qvwire::kDrawing) {
    return call(Builder::request(qvwire::kClose).num(handle).num(kind)).result;
  }
  int seek(int32_t handle, int32_t kind, int32_t to) {
    return call(Builder::request(qvwire::kSeek).num(handle).num(kind).num(0).num(to)).result;
  }
  int put(const std::string& model, const std::string& data) {
    int32_t h = open(model, 1);
    if (h < 0) return -h;
    int code = write(h, data);
    int closed = close_file(h);
    return code != 0 ? code : closed;
  }
  // The stored bytes, or "code N".
  std::string get(const std::string& model) {
    int32_t h = open(model, 2);
    if (h < 0) return "code " + std::to_string(-h);
    std::string data;
    for (;;) {
      Message m = call(Builder::request(qvwire::kRead).num(h).num(qvwire::kDrawing).num(1 << 20));
      if (m.result != 0) return "code " + std::to_string(m.result);
      data += m.str(0);
      if (m.str(0).size() < (1u << 20)) break;
    }
    close_file(h);
    return data;
  }

 private:
  int fd_;
  bool sent_ = false;
};

class StoreFaults : public testing::Test {
 protected:
  void SetUp() override {
    const std::vector<std::vector<std::string>> setup = {
        {"init"},
        {"host", "add", "H1"},
        {"volume", "add", "H1", "/dwg"},
        {"group", "add", "H1", "GRP", "U1"},
        {"account", "add", "H1", "USER01"},
        {"grant", "H1", "USER01", "GRP", "*", "1", "2", "3", "4", "5", "11", "12", "13", "14", "15", "16"}};
    for (const auto& args : setup) {
      testsupport::ProgramRun run = daemon_.admin(args, args[0] == "account" ? std::string(kPassword) + "\n" : "");
      ASSERT_EQ(run.status, 0) << args[0] << ": " << run.output;
    }
    ASSERT_TRUE(daemon_.start());
  }

  std::string user_dir() const { return daemon_.root() + "/H1/volumes/dwg/GRP/U1"; }

  QvDaemon daemon_{false};
};

// The read status goes into the flag field of a version-2 header and of a
// version-3 header that checks in full; every other put is stored byte for
// byte, however much of a header it seems to hold.
TEST_F(StoreFaults, OnlyAWholeHeaderTakesTheReadStatus) {
  drawingsamples::Sample v2;
  v2.version = 2;
  v2.flags = "0300";
  drawingsamples::Sample v3;
  v3.flags = "P300";
  drawingsamples::Sample ld = v3;
  ld.version_text = "LD21";
  drawingsamples::Sample blank = v3;
  blank.flags = "    ";  // no read status yet
  drawingsamples::Sample letter = v3;
  letter.version_text = "3X";
  drawingsamples::Sample wide = v3;
  wide.version_text = "3127";
  std::string kind5 = drawingsamples::drawing(v3);
  kind5[20 + 78] = 5;
  std::string odd_flag = drawingsamples::drawing(v3);
  odd_flag[20 + 66] = 'Z';
  // Random bytes whose version text starts with "3" and whose kind byte is
  // valid, as a data file may happen to hold.
  std::mt19937 random(124);
  std::string noise(200000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  noise[80] = '3';
  noise[98] = 2;
  noise[85] = static_cast<char>(163);
  std::string noise_status = noise;
  noise_status[85] = '2';  // even with a read status where one would be
  struct Case {
    const char* name;
    std::string data;
    int stamped_at;  // -1: stored as it came
  };
  const Case cases[] = {
      {"version 2", drawingsamples::drawing(v2), 51},
      {"version 3", drawingsamples::drawing(v3), 85},
      {"LD21", drawingsamples::drawing(ld), 85},
      {"no read status", drawingsamples::drawing(blank), -1},
      {"version text 3X", drawingsamples::drawing(letter), -1},
      {"version text 3127", drawingsamples::drawing(wide), -1},
      {"kind byte 5", kind5, -1},
      {"a stray flag", odd_flag, -1},
      {"random bytes", noise, -1},
      {"random bytes with a status", noise_status, -1},
  };
  Wire w(daemon_.socket());
  ASSERT_EQ(w.logon(), 0);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string model = "M" + std::to_string(++n), expected = c.data;
    if (c.stamped_at >= 0) expected[static_cast<size_t>(c.stamped_at)] = '1';
    ASSERT_EQ(w.put(model, c.data), 0);
    EXPECT_TRUE(w.get(model) == expected);
    // A lock rewrites the status in a header, and in nothing else.
    ASSERT_EQ(w.call(Wire::address(qvwire::kDwgAttr, model).num(41).block("", 0)).result, 0);
    if (c.stamped_at >= 0) expected[static_cast<size_t>(c.stamped_at)] = '4';
    EXPECT_TRUE(w.get(model) == expected);
  }
}

// Any write that is refused or fails makes the handle's close fail and
// leaves the earlier file whole, whatever part was written before it: a
// write naming the wrong kind of file (55), one past the size announced at
// the open, and one whose end passes the room of the volume (its quota
// here) or of the file system, measured by position however few blocks it
// takes (56, as for a full disk).
TEST_F(StoreFaults, ARefusedWriteFailsTheCloseAndKeepsTheEarlierFile) {
  Wire w(daemon_.socket());
  ASSERT_EQ(w.logon(), 0);
  const std::string old = "the earlier file", part = "a new part";
  struct Target {
    const char* name;
    int32_t kind, mode;
    const char* dir;
    const char* file;
    int32_t announced;
  };
  const Target drawing{"drawing", qvwire::kDrawing, 1, "", "M1", 0};
  const Target sized{"drawing of 20 bytes", qvwire::kDrawing, 1, "", "M1", 20};
  const Target client{"client file", qvwire::kClientFile, 1, "D:\\OUT", "A.DWG", 0};
  const Target general{"general file", qvwire::kGeneralFile, 1, "D:\\OUT\\G.TXT", "", 0};
  const Target changed{"general file changed", qvwire::kGeneralFile, 3, "D:\\OUT\\G.TXT", "", 0};
  auto open = [&](const Target& t, int mode) {
    if (t.kind == qvwire::kDrawing) return w.open(t.file, mode, mode == 1 ? t.announced : 0);
    Message m = w.call(Builder::request(qvwire::kFileOpen).text("H1").text(t.dir).text(t.file).num(t.kind).num(mode));
    return m.result == 0 ? m.num(0) : -m.result;
  };
  auto read_back = [&](const Target& t) {
    int32_t h = open(t, 2);
    std::string data = w.call(Builder::request(qvwire::kRead).num(h).num(t.kind).num(1 << 20)).str(0);
    w.close_file(h, t.kind);
    return data;
  };
  // What refuses the write after the part: the kind it names and the
  // position it starts at (-1: where the part ended).
  struct Case {
    const Target* target;
    int32_t write_kind;
    int32_t at;
    int code;
  };
  const int32_t far = 0x7ffffffe;
  std::vector<Case> cases = {
      {&drawing, qvwire::kClientFile, -1, 55},  {&client, qvwire::kGeneralFile, -1, 55},
      {&general, qvwire::kDrawing, -1, 55},     {&changed, qvwire::kClientFile, -1, 55},
      {&sized, qvwire::kDrawing, 20, 56},       {&sized, qvwire::kDrawing, far, 56},
      {&drawing, qvwire::kDrawing, 60000, 56},  {&drawing, qvwire::kDrawing, far, 56},
  };
  // Client and general files count against the file system's free space,
  // which only a small one lets a 32-bit position pass.
  struct statvfs vfs;
  ASSERT_EQ(statvfs(daemon_.root().c_str(), &vfs), 0);
  if (static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize) < far)
    cases.insert(cases.end(), {{&client, qvwire::kClientFile, far, 56}, {&general, qvwire::kGeneralFile, far, 56}});
  ASSERT_EQ(daemon_.admin({"quota", "H1", "/dwg", "50000"}).status, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.target->name) + " at " + std::to_string(c.at));
    const Target& t = *c.target;
    int32_t h = open(t, 1);
    ASSERT_GT(h, 0);
    std::string first = old;
    if (t.announced) first.resize(static_cast<size_t>(t.announced), '.');
    ASSERT_EQ(w.write(h, first, t.kind), 0);
    ASSERT_EQ(w.close_file(h, t.kind), 0);
    std::string before = read_back(t);
    h = open(t, t.mode);
    ASSERT_GT(h, 0);
    ASSERT_EQ(w.write(h, part, t.kind), 0);
    if (c.at >= 0) {
      ASSERT_EQ(w.seek(h, t.kind, c.at), 0);
    }
    EXPECT_EQ(w.write(h, "X", c.write_kind), c.code);
    EXPECT_EQ(w.close_file(h, t.kind), c.code);
    EXPECT_EQ(read_back(t), before);
  }
  // Within the room the same writes go through.
  int32_t h = w.open("M2", 1);
  ASSERT_EQ(w.write(h, part), 0);
  ASSERT_EQ(w.seek(h, qvwire::kDrawing, 40000), 0);
  ASSERT_EQ(w.write(h, "X"), 0);
  EXPECT_EQ(w.close_file(h), 0);
  EXPECT_EQ(w.get("M2").size(), 40001u);
}

// A row whose drawing file is missing at a start (its folder emptied, as a
// volume not mounted leaves it, or its file a link to nothing) keeps its
// read status and lock, is logged, and answers as a missing drawing; a
// drawing that comes back has its status again, a new put at the name
// makes a new, free drawing, and qvserveradm missing drop removes the
// rows on purpose.
TEST_F(StoreFaults, MissingFilesKeepTheirRowsUntilTheyReturn) {
  auto status_of = [&](const std::vector<std::string>& models) {
    Wire w(daemon_.socket());
    EXPECT_EQ(w.logon(), 0);
    std::string out;
    for (const std::string& m : models) out += m + "=" + std::to_string(w.status(m)) + " ";
    return out;
  };
  auto restart = [&] {
    daemon_.stop();
    ASSERT_TRUE(daemon_.start());
  };
  {
    Wire w(daemon_.socket());
    ASSERT_EQ(w.logon(), 0);
    for (const char* m : {"M1", "M2", "M3", "M4"}) ASSERT_EQ(w.put(m, std::string("drawing ") + m), 0);
    ASSERT_EQ(w.call(Wire::attr("M1", 41)).result, 0);  // locked
    ASSERT_EQ(w.call(Wire::attr("M2", 21)).result, 0);  // read-only
    ASSERT_EQ(w.call(Wire::attr("M4", 41)).result, 0);
  }
  std::string away = user_dir() + ".away";
  daemon_.stop();
  std::filesystem::rename(user_dir(), away);
  std::filesystem::create_directory(user_dir());
  ASSERT_TRUE(daemon_.start());
  EXPECT_EQ(status_of({"M1", "M2", "M3"}), "M1=-2 M2=-2 M3=-2 ");
  {
    Wire w(daemon_.socket());
    ASSERT_EQ(w.logon(), 0);
    EXPECT_EQ(w.call(Wire::address(qvwire::kDwgCount, "")).result, 2);  // nothing listed
    EXPECT_EQ(w.get("M2"), "code 2");
    EXPECT_EQ(w.put("M1", "a new M1"), 0);  // a new drawing, free
  }
  std::string log = testsupport::read_file(daemon_.root() + "/qvserverd.log");
  EXPECT_NE(log.find("drawing missing, its row kept: host H1 volume dwg group GRP user U1 model M2\n"),
            std::string::npos)
      << log;
  daemon_.stop();
  std::filesystem::remove_all(user_dir());
  std::filesystem::rename(away, user_dir());
  ASSERT_TRUE(daemon_.start());
  EXPECT_EQ(status_of({"M1", "M2", "M3", "M4"}), "M1=1 M2=3 M3=1 M4=4 ");

  // A link that leads nowhere counts as missing; the file back while the
  // server runs answers with its status.
  daemon_.stop();
  std::filesystem::rename(user_dir() + "/M2.dwg", away);
  std::filesystem::create_symlink(daemon_.dir() + "/nowhere", user_dir() + "/M2.dwg");
  ASSERT_TRUE(daemon_.start());
  EXPECT_EQ(status_of({"M2"}), "M2=-2 ");
  std::filesystem::remove(user_dir() + "/M2.dwg");
  std::filesystem::rename(away, user_dir() + "/M2.dwg");
  EXPECT_EQ(status_of({"M2"}), "M2=3 ");

  // Dropped on purpose, a row is gone: the file put back later is a new,
  // free drawing.  A row whose file is there is never dropped.
  daemon_.stop();
  std::filesystem::rename(user_dir() + "/M4.dwg", away);
  ASSERT_TRUE(daemon_.start());
  testsupport::ProgramRun dropped = daemon_.admin({"missing", "drop", "H1"});
  EXPECT_EQ(dropped.status, 0) << dropped.output;
  std::filesystem::rename(away, user_dir() + "/M4.dwg");
  restart();
  EXPECT_EQ(status_of({"M2", "M4"}), "M2=3 M4=1 ");
}

// After a kill the repair removes the temporary files of interrupted
// writes: every one in the folders of the server's own hosts (drawings,
// client and general files at any depth).  The local host's volumes are
// folders of the workstation: there it looks only into the user
// directories of its rows and of the writes it began, removes only the
// temporary files that carry its store's tag and gives no row to a
// drawing it finds.
TEST_F(StoreFaults, ARestartRemovesItsOwnTemporariesOnly) {
  std::string local = daemon_.dir() + "/local";
  for (const char* d : {"/G/U", "/G/W", "/G/V"}) std::filesystem::create_directories(local + d);
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"host", "add", "QVLOCAL"}, {"logon-required", "QVLOCAL", "no"}, {"account", "add", "QVLOCAL", "LADM", "--admin"}})
    ASSERT_EQ(daemon_.admin(args, "Ladm1234\n").status, 0);
  auto local_put = [&](Wire& w, const char* user, const char* model, const std::string& data) {
    Message m = w.call(Builder::request(qvwire::kDwgOpen).text("QVLOCAL").text("L").text("G").text(user).text(model)
                           .text(local).num(1).text("0000......").num(0));
    if (m.result != 0) return m.result;
    int code = w.write(m.num(0), data);
    return code ? code : w.close_file(m.num(0));
  };
  {
    Wire w(daemon_.socket());
    ASSERT_EQ(w.logon(), 0);
    ASSERT_EQ(local_put(w, "U", "L1", "local drawing"), 0);
  }
  // A client file's write, then a drawing of the local host in a directory
  // without a row, cut short by the server's end.
  daemon_.stop();
  ASSERT_TRUE(daemon_.start({{"QVSERVER_DIE_AT", "write-block:1"}}));
  {
    Wire w(daemon_.socket());
    ASSERT_EQ(w.logon(), 0);
    Message m = w.call(Builder::request(qvwire::kFileOpen).text("H1").text("D:\\OUT\\DEEP").text("A.DWG")
                           .num(qvwire::kClientFile).num(1));
    ASSERT_EQ(m.result, 0);
    ASSERT_EQ(w.write(m.num(0), "half a file", qvwire::kClientFile), 0);
    EXPECT_EQ(local_put(w, "W", "L2", "cut short"), -999);
  }
  daemon_.wait_exit();
  auto temporaries = [](const std::string& top) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::recursive_directory_iterator(top))
      if (e.path().filename().string().rfind(".qvtmp.", 0) == 0) found.push_back(e.path().string());
    std::sort(found.begin(), found.end());
    return found;
  };
  std::string files = daemon_.root() + "/H1/files";
  ASSERT_EQ(temporaries(files).size(), 1u);
  ASSERT_EQ(temporaries(local + "/G/W").size(), 1u);
  // Files of other programs in the workstation's folders, and a drawing
  // that the store never made.
  for (const char* f : {"/G/U/.qvtmp.other", "/G/V/.qvtmp.other", "/G/W/.qvtmp.x.L2.1.1"})
    testsupport::write_file(local + f, "not the store's");
  testsupport::write_file(local + "/G/V/X.dwg", "a drawing of someone else's");
  testsupport::write_file(files + "/D/.qvtmp.OLD.1.1", "left by an older kill");
  ASSERT_TRUE(daemon_.start());
  EXPECT_EQ(temporaries(files), std::vector<std::string>{});
  EXPECT_EQ(temporaries(local), (std::vector<std::string>{local + "/G/U/.qvtmp.other", local + "/G/V/.qvtmp.other",
                                                          local + "/G/W/.qvtmp.x.L2.1.1"}));
  daemon_.stop();
  qvserver::Bookkeeping db;
  std::string error;
  ASSERT_TRUE(db.open(daemon_.root() + "/qvserver.db", qvserver::Bookkeeping::Make::none, false, error)) << error;
  std::vector<std::string> rows;
  db.each_model([&](const qvserver::ModelKey& k, const qvserver::ModelRow&) { rows.push_back(k.user + "/" + k.name); });
  EXPECT_EQ(rows, std::vector<std::string>{"U/L1"});
}

// Drawing passwords are hashed by the hash workers: while one is hashed
// (at a cost that takes a while) the server answers others, and the
// change is checked again before it is kept, so that a read status or a
// write lock that came meanwhile stands.
TEST_F(StoreFaults, DrawingPasswordsAreHashedOffTheLoop) {
  daemon_.stop();
  ASSERT_TRUE(daemon_.start({{"QVSERVER_HASH_COST", "8"}}));
  Wire a(daemon_.socket()), b(daemon_.socket());
  ASSERT_EQ(a.logon(), 0);
  ASSERT_EQ(b.logon(), 0);
  for (const char* m : {"RO", "WL", "PW"}) ASSERT_EQ(a.put(m, std::string("drawing ") + m), 0);

  a.send_request(Wire::attr("RO", 31, "secret"));
  EXPECT_EQ(b.call(Wire::attr("RO", 21)).result, 0);  // read-only meanwhile
  EXPECT_EQ(a.answer().result, 45);
  EXPECT_EQ(b.status("RO"), 3);

  a.send_request(Wire::attr("WL", 31, "secret"));
  int32_t h = b.open("WL", 1);
  ASSERT_GT(h, 0);  // written meanwhile
  EXPECT_EQ(a.answer().result, 32);
  ASSERT_EQ(b.write(h, "written"), 0);
  ASSERT_EQ(b.close_file(h), 0);
  EXPECT_EQ(b.status("WL"), 1);

  EXPECT_EQ(a.call(Wire::attr("PW", 31, "secret")).result, 0);
  EXPECT_EQ(b.status("PW"), 2);
  EXPECT_EQ(b.call(Wire::attr("PW", 32, "wrong")).result, 46);
  EXPECT_EQ(b.call(Wire::attr("PW", 32, "secret")).result, 0);
  EXPECT_EQ(b.status("PW"), 1);
}

}  // namespace
