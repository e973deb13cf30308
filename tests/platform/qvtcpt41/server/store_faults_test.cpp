// What qvserverd keeps of what its clients send: requests spoken on its
// socket to a store made by "qvserveradm --root DIR init", host H1 with
// the volume /dwg, group GRP with user U1, and USER01 holding every kind.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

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
    Message m;
    m.result = -999;
    std::string frame = request.frame();
    if (send(fd_, frame.data(), frame.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(frame.size())) return m;
    uint8_t head[4];
    uint32_t body = 0;
    if (recv(fd_, head, 4, MSG_WAITALL) != 4 || qvwire::frame_ready(head, 4, body) < 0) return m;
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

}  // namespace
