// The drawing server's rights as a client meets them over the wire, on a
// store made by qvserveradm: where a token logon acts, which deletion ends
// a move, which copy replaces a protected drawing, and the folders of a
// one-letter group.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "drawing_samples.h"
#include "platform/qvtcpt41/wire.h"
#include "support/qv_daemon.h"

namespace {

using qvwire::Builder;
using qvwire::Message;
using testsupport::QvDaemon;

// A connection of the test's own, speaking the wire.
class Wire {
 public:
  explicit Wire(const std::string& socket_path) {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, socket_path.c_str());
    EXPECT_EQ(connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  }
  ~Wire() { close(fd_); }
  Wire(const Wire&) = delete;
  Wire& operator=(const Wire&) = delete;

  Message call(const Builder& request) {
    Message m;
    m.result = -999;
    std::string frame = request.frame();
    uint8_t head[4];
    uint32_t body = 0;
    if (send(fd_, frame.data(), frame.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(frame.size()) ||
        recv(fd_, head, 4, MSG_WAITALL) != 4 || qvwire::frame_ready(head, 4, body) < 0)
      return m;
    std::string data(body, '\0');
    if (recv(fd_, data.data(), body, MSG_WAITALL) != static_cast<ssize_t>(body) ||
        !qvwire::decode_answer(reinterpret_cast<const uint8_t*>(data.data()), body, m))
      m.result = -999;
    return m;
  }

  int logon(const std::string& host, const std::string& id, const std::string& password) {
    return call(Builder::request(qvwire::kFnUid).text(host).text("").text(id).text(password)).result;
  }
  static Builder address(qvwire::Proc proc, const std::string& host, const std::string& group,
                         const std::string& user, const std::string& model) {
    return Builder::request(proc).text(host).text("/dwg").text(group).text(user).text(model).text("");
  }
  // A drawing written whole; announced: the size given at the open.
  int put(const std::string& host, const std::string& group, const std::string& user, const std::string& model,
          const std::string& data, int32_t announced = 0) {
    Message m = call(address(qvwire::kDwgOpen, host, group, user, model).num(1).text("0000......").num(announced));
    if (m.result != 0) return m.result;
    int32_t h = m.num(0);
    int code = call(Builder::request(qvwire::kWrite).num(h).num(qvwire::kDrawing).block(data.data(), data.size())).result;
    int closed = call(Builder::request(qvwire::kClose).num(h).num(qvwire::kDrawing)).result;
    return code != 0 ? code : closed;
  }
  // A drawing read whole, or the code that refused it.
  std::string get(const std::string& host, const std::string& group, const std::string& user,
                  const std::string& model) {
    Message m = call(address(qvwire::kDwgOpen, host, group, user, model).num(2).text("").num(0));
    if (m.result != 0) return "code " + std::to_string(m.result);
    int32_t h = m.num(0);
    Message r = call(Builder::request(qvwire::kRead).num(h).num(qvwire::kDrawing).num(1 << 20));
    call(Builder::request(qvwire::kClose).num(h).num(qvwire::kDrawing));
    return r.result == 0 ? r.str(0) : "code " + std::to_string(r.result);
  }
  int remove(const std::string& host, const std::string& group, const std::string& user, const std::string& model,
             int mode) {
    return call(address(qvwire::kDwgDelete, host, group, user, model).num(mode)).result;
  }
  int attr(const std::string& host, const std::string& group, const std::string& user, const std::string& model,
           int op) {
    return call(address(qvwire::kDwgAttr, host, group, user, model).num(op).block("dwgpw", 5)).result;
  }
  int file(const std::string& host, const std::string& dir, const std::string& name, int mode) {
    Message m = call(Builder::request(qvwire::kFileOpen).text(host).text(dir).text(name).num(qvwire::kClientFile).num(mode));
    if (m.result == 0) call(Builder::request(qvwire::kClose).num(m.num(0)).num(qvwire::kClientFile));
    return m.result;
  }

 private:
  int fd_ = -1;
};

// Bytes that no two calls repeat.
std::string random_bytes(size_t n) {
  static std::mt19937 gen(20261216);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(gen() & 0xFF);
  return out;
}

// A version-3 drawing of n bytes: a header that checks in full, then data.
std::string drawing_bytes(size_t n) {
  std::string d = drawingsamples::drawing(drawingsamples::Sample{});
  return d + random_bytes(n - d.size());
}

// A copy of a drawing as a move or copy writes it: its own name in the
// header's name field and its flag field changed.
std::string as_copy(std::string data) {
  std::memcpy(data.data() + 40, "THE COPY'S OWN NAME ", 20);
  data[85] = '1';
  return data;
}

// Host HOSTA requires a logon; HOSTB, of HOSTA's registry, requires none;
// HOSTC has a registry of its own.  On HOSTA's registry: groups GRP1
// (USR001), GRP2 (USR002) and G (GU); ADMIN of class "A" (the default
// account), OWNER with every kind on GRP1 and GRP2, MOVER with 1 8 9 on
// GRP1 and 1 to 4 on GRP2, WRITER with 1 on GRP1 and 1 to 3 on GRP2,
// LETTER with 1 to 3 on G.  On HOSTC's: GRP2 (USR002) and MOVER with 1 to 4.
class Access : public testing::Test {
 protected:
  void SetUp() override {
    const std::vector<std::pair<std::vector<std::string>, std::string>> steps = {
        {{"init"}, ""},
        {{"host", "add", "HOSTA"}, ""},
        {{"volume", "add", "HOSTA", "/dwg"}, ""},
        {{"host", "add", "HOSTB", "--registry", "HOSTA"}, ""},
        {{"volume", "add", "HOSTB", "/dwg"}, ""},
        {{"logon-required", "HOSTB", "no"}, ""},
        {{"host", "add", "HOSTC"}, ""},
        {{"volume", "add", "HOSTC", "/dwg"}, ""},
        {{"group", "add", "HOSTA", "GRP1", "USR001"}, ""},
        {{"group", "add", "HOSTA", "GRP2", "USR002"}, ""},
        {{"group", "add", "HOSTA", "G", "GU"}, ""},
        {{"group", "add", "HOSTC", "GRP2", "USR002"}, ""},
        {{"account", "add", "HOSTA", "ADMIN", "--admin"}, "Adm1n77\n"},
        {{"account", "add", "HOSTA", "OWNER"}, "Own77x\n"},
        {{"account", "add", "HOSTA", "MOVER"}, "Mover77\n"},
        {{"account", "add", "HOSTA", "WRITER"}, "Writ77x\n"},
        {{"account", "add", "HOSTA", "LETTER"}, "Lett77x\n"},
        {{"account", "add", "HOSTA", "LOCKER"}, "Lock77x\n"},
        {{"account", "add", "HOSTC", "MOVER"}, "MoverC7\n"},
        {{"grant", "HOSTA", "OWNER", "GRP1", "*", "1", "2", "3", "4", "5", "11", "12", "13", "14", "15", "16"}, ""},
        {{"grant", "HOSTA", "OWNER", "GRP2", "*", "1", "2", "3", "4", "5", "11", "12", "13", "14", "15", "16"}, ""},
        {{"grant", "HOSTA", "MOVER", "GRP1", "*", "1", "8", "9"}, ""},
        {{"grant", "HOSTA", "MOVER", "GRP2", "*", "1", "2", "3", "4"}, ""},
        {{"grant", "HOSTA", "WRITER", "GRP1", "*", "1"}, ""},
        {{"grant", "HOSTA", "WRITER", "GRP2", "*", "1", "2", "3"}, ""},
        {{"grant", "HOSTA", "LETTER", "G", "*", "1", "2", "3"}, ""},
        {{"grant", "HOSTA", "LOCKER", "GRP2", "*", "1", "2", "3", "4", "15", "16"}, ""},
        {{"grant", "HOSTC", "MOVER", "GRP2", "*", "1", "2", "3", "4"}, ""},
    };
    for (const auto& [args, input] : steps) {
      testsupport::ProgramRun run = daemon_.admin(args, input);
      ASSERT_EQ(run.status, 0) << args[0] << ": " << run.output;
    }
    ASSERT_TRUE(daemon_.start());
  }

  QvDaemon daemon_{false};
};

// The default account's token acts on the host that handed it out and on
// no host of the registry that requires a logon, in any request; a logon
// verified by password acts on every host of its registry; the two-place
// check answers for a second registry only with a logon verified there.
TEST_F(Access, ATokenLogonActsOnlyWhereNoLogonIsRequired) {
  Wire owner(daemon_.socket());
  ASSERT_EQ(owner.logon("HOSTA", "OWNER", "Own77x"), 0);
  ASSERT_EQ(owner.put("HOSTA", "GRP1", "USR001", "M1", "drawing of HOSTA"), 0);

  Wire w(daemon_.socket());
  Message uid = w.call(Builder::request(qvwire::kGtUid).text("HOSTB").text("").num(0));
  ASSERT_EQ(uid.result, 0);
  std::string id = uid.str(0).substr(0, uid.str(0).find(' ')), token = uid.str(1);
  EXPECT_EQ(id, "ADMIN");
  ASSERT_EQ(w.logon("HOSTB", id, token), 0);
  EXPECT_EQ(w.put("HOSTB", "GRP1", "USR001", "B1", "drawing of HOSTB"), 0);
  auto privilege2 = [&](Wire& c, const std::string& host, const std::string& user_id, const std::string& password,
                        const std::string& host2, const std::string& group2) {
    return c.call(Builder::request(qvwire::kCkPr2).text(host).text("").text(user_id).text(password).num(1)
                      .text("GRP1").text("").text(host2).text("").text(group2).text(""))
        .result;
  };
  struct Case {
    const char* route;
    std::function<int()> ask;
    int code;
  };
  const Case cases[] = {
      {"read", [&] { return w.get("HOSTA", "GRP1", "USR001", "M1") == "code 65" ? 65 : 0; }, 65},
      {"read, the host spelled otherwise", [&] { return w.get("hosta ", "GRP1", "USR001", "M1") == "code 65" ? 65 : 0; }, 65},
      {"put", [&] { return w.put("HOSTA", "GRP1", "USR001", "NEW", "x"); }, 65},
      {"delete", [&] { return w.remove("HOSTA", "GRP1", "USR001", "M1", 1); }, 65},
      {"files", [&] { return w.file("HOSTA", "GRP1\\USR001", "A.TXT", 1); }, 65},
      {"token logon on HOSTA", [&] { return w.logon("HOSTA", id, token); }, -5},
      {"two places, HOSTB to HOSTA", [&] { return privilege2(w, "HOSTB", id, token, "HOSTA", "GRP1"); }, -8},
      {"read after a noted logon",
       [&] {
         w.call(Builder::request(qvwire::kInfUid).text("HOSTB").text(id).text(token));
         return w.get("HOSTA", "GRP1", "USR001", "M1") == "code 65" ? 65 : 0;
       },
       65},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.route);
    EXPECT_EQ(c.ask(), c.code);
  }
  EXPECT_EQ(owner.get("HOSTA", "GRP1", "USR001", "M1"), "drawing of HOSTA");

  Wire v(daemon_.socket());
  ASSERT_EQ(v.logon("HOSTB", "OWNER", "Own77x"), 0);
  EXPECT_EQ(v.get("HOSTA", "GRP1", "USR001", "M1"), "drawing of HOSTA");
  EXPECT_EQ(privilege2(v, "HOSTB", "OWNER", "Own77x", "HOSTA", "GRP1"), 0);

  Wire m(daemon_.socket());
  EXPECT_EQ(privilege2(m, "HOSTA", "MOVER", "Mover77", "HOSTC", "GRP2"), -8);
  Wire c(daemon_.socket());
  ASSERT_EQ(c.logon("HOSTC", "MOVER", "MoverC7"), 0);
  EXPECT_EQ(privilege2(m, "HOSTA", "MOVER", "Mover77", "HOSTC", "GRP2"), 0);
}

// Delete mode 2 takes a read-only or password-protected drawing, for an
// account with the move kinds, only after this client read it whole and
// wrote a true copy elsewhere that is still there as written, on this host,
// another host of its registry or a host of another registry.
TEST_F(Access, AMoveDeletesItsSourceOnlyAfterATrueCopy) {
  Wire owner(daemon_.socket()), a(daemon_.socket()), b(daemon_.socket()), c(daemon_.socket());
  ASSERT_EQ(owner.logon("HOSTA", "OWNER", "Own77x"), 0);
  ASSERT_EQ(a.logon("HOSTA", "MOVER", "Mover77"), 0);
  ASSERT_EQ(b.logon("HOSTB", "MOVER", "Mover77"), 0);
  ASSERT_EQ(c.logon("HOSTC", "MOVER", "MoverC7"), 0);
  struct Route {
    const char* name;
    std::function<void(const std::string& source, const std::string& copy)> steps;
    int code;
  };
  auto read = [&](const std::string& s) { EXPECT_NE(a.get("HOSTA", "GRP1", "USR001", s).substr(0, 5), "code "); };
  const Route routes[] = {
      {"junk of its size, deleted",
       [&](const std::string& s, const std::string& data) {
         read(s);
         EXPECT_EQ(a.put("HOSTA", "GRP2", "USR002", "J" + s, random_bytes(data.size())), 0);
         EXPECT_EQ(a.remove("HOSTA", "GRP2", "USR002", "J" + s, 1), 0);
       },
       45},
      {"junk of its size, kept",
       [&](const std::string& s, const std::string& data) {
         read(s);
         EXPECT_EQ(a.put("HOSTA", "GRP2", "USR002", "J" + s, random_bytes(data.size())), 0);
       },
       45},
      {"a true copy deleted before",
       [&](const std::string& s, const std::string& data) {
         read(s);
         EXPECT_EQ(a.put("HOSTA", "GRP2", "USR002", "C" + s, as_copy(data)), 0);
         EXPECT_EQ(a.remove("HOSTA", "GRP2", "USR002", "C" + s, 1), 0);
       },
       45},
      {"a true copy changed before",
       [&](const std::string& s, const std::string& data) {
         read(s);
         EXPECT_EQ(a.put("HOSTA", "GRP2", "USR002", "C" + s, as_copy(data)), 0);
         std::string changed = as_copy(data);
         changed[3000] ^= 1;
         EXPECT_EQ(a.put("HOSTA", "GRP2", "USR002", "C" + s, changed), 0);
       },
       45},
      {"a copy that differs in a header byte outside the name and flag fields",
       [&](const std::string& s, const std::string& data) {
         read(s);
         for (int at : {26, 30, 62}) {
           std::string changed = as_copy(data);
           changed[at] ^= 0x5A;
           EXPECT_EQ(a.put("HOSTA", "GRP2", "USR002", "C" + s + std::to_string(at), changed), 0);
         }
       },
       45},
      {"a true copy written before the read",
       [&](const std::string& s, const std::string& data) {
         EXPECT_EQ(a.put("HOSTA", "GRP2", "USR002", "C" + s, as_copy(data)), 0);
         read(s);
       },
       45},
      {"a move within the host",
       [&](const std::string& s, const std::string& data) {
         read(s);
         EXPECT_EQ(a.put("HOSTA", "GRP2", "USR002", "C" + s, as_copy(data)), 0);
       },
       0},
      {"a move to another host of the registry",
       [&](const std::string& s, const std::string& data) {
         read(s);
         EXPECT_EQ(b.put("HOSTB", "GRP2", "USR002", "C" + s, as_copy(data)), 0);
       },
       0},
      {"a move to a host of another registry",
       [&](const std::string& s, const std::string& data) {
         read(s);
         EXPECT_EQ(c.put("HOSTC", "GRP2", "USR002", "C" + s, as_copy(data)), 0);
       },
       0},
  };
  int n = 0;
  for (int protection : {21, 31})
    for (const Route& r : routes) {
      std::string source = "S" + std::to_string(++n), data = drawing_bytes(4000);
      SCOPED_TRACE(std::string(r.name) + (protection == 21 ? ", read-only" : ", protected"));
      ASSERT_EQ(owner.put("HOSTA", "GRP1", "USR001", source, data), 0);
      ASSERT_EQ(owner.attr("HOSTA", "GRP1", "USR001", source, protection), 0);
      const std::string stored = owner.get("HOSTA", "GRP1", "USR001", source);  // its read status stamped
      r.steps(source, stored);
      EXPECT_EQ(a.remove("HOSTA", "GRP1", "USR001", source, 2), r.code);
      EXPECT_EQ(owner.get("HOSTA", "GRP1", "USR001", source) == stored, r.code != 0);
    }
}

// A copy replaces an existing drawing whatever its read status or lock:
// the open for writing announces the size of a drawing this client read
// whole, the account holds kinds 3 and 4 on the target, and the bytes
// written are that drawing's; the target is then a new, free drawing.  Any
// other write of such a target is refused.
TEST_F(Access, ACopyReplacesAProtectedTargetWithTheKindsToWriteAndDelete) {
  Wire owner(daemon_.socket()), mover(daemon_.socket()), writer(daemon_.socket());
  ASSERT_EQ(owner.logon("HOSTA", "OWNER", "Own77x"), 0);
  ASSERT_EQ(mover.logon("HOSTA", "MOVER", "Mover77"), 0);
  ASSERT_EQ(writer.logon("HOSTA", "WRITER", "Writ77x"), 0);
  const std::string source = drawing_bytes(5000), old = random_bytes(300);
  std::string header_changed = as_copy(source);
  header_changed[30] ^= 0x5A;
  const int32_t size = static_cast<int32_t>(source.size());
  ASSERT_EQ(owner.put("HOSTA", "GRP1", "USR001", "SRC", source), 0);
  struct Case {
    const char* name;
    Wire& who;
    int status_op;  // 21 read-only, 31 password, 41 locked by OWNER
    std::string bytes;
    int32_t announced;
    int code;
  };
  const Case cases[] = {
      {"read-only", mover, 21, as_copy(source), size, 0},
      {"protected", mover, 31, as_copy(source), size, 0},
      {"locked by another account", mover, 41, as_copy(source), size, 0},
      {"no size announced", mover, 21, as_copy(source), 0, 45},
      {"other bytes of the size", mover, 21, random_bytes(source.size()), size, 45},
      {"a header byte outside the name and flag fields", mover, 21, header_changed, size, 45},
      {"without kind 4", writer, 21, as_copy(source), size, 45},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string target = "T" + std::to_string(++n);
    ASSERT_EQ(owner.put("HOSTA", "GRP2", "USR002", target, old), 0);
    ASSERT_EQ(owner.attr("HOSTA", "GRP2", "USR002", target, c.status_op), 0);
    EXPECT_EQ(c.who.get("HOSTA", "GRP1", "USR001", "SRC"), source);
    EXPECT_EQ(c.who.put("HOSTA", "GRP2", "USR002", target, c.bytes, c.announced), c.code == 0 ? 0 : c.code);
    EXPECT_EQ(owner.get("HOSTA", "GRP2", "USR002", target), c.code == 0 ? c.bytes : old);
    // The copy is a new, free drawing; a refused one leaves the target's status.
    Message status = owner.call(Wire::address(qvwire::kDwgAttr, "HOSTA", "GRP2", "USR002", target).num(1).block("", 0));
    EXPECT_EQ(status.str(0)[1], c.code == 0 ? '1' : c.status_op == 21 ? '3' : c.status_op == 31 ? '2' : '4');
  }
  // A protected drawing written back onto itself is no copy (the test's
  // connections are one client process: no other drawing read has its bytes).
  ASSERT_EQ(owner.put("HOSTA", "GRP2", "USR002", "SELF", drawing_bytes(source.size())), 0);
  ASSERT_EQ(owner.attr("HOSTA", "GRP2", "USR002", "SELF", 21), 0);
  const std::string self = owner.get("HOSTA", "GRP2", "USR002", "SELF");
  EXPECT_EQ(mover.get("HOSTA", "GRP2", "USR002", "SELF"), self);
  EXPECT_EQ(mover.put("HOSTA", "GRP2", "USR002", "SELF", as_copy(self), size), 45);
  EXPECT_EQ(owner.get("HOSTA", "GRP2", "USR002", "SELF"), self);
}

// A lock takes the place of a read-only status and its unlock leaves the
// drawing free: an account that may lock but not clear the read-only status
// cannot lock a read-only drawing, and so cannot delete or change it.
TEST_F(Access, ALockDoesNotLiftAReadOnlyStatusWithoutTheKindToClearIt) {
  Wire owner(daemon_.socket()), locker(daemon_.socket());
  ASSERT_EQ(owner.logon("HOSTA", "OWNER", "Own77x"), 0);
  ASSERT_EQ(locker.logon("HOSTA", "LOCKER", "Lock77x"), 0);
  const std::string data = random_bytes(500);
  for (const char* name : {"RO", "FREE"}) ASSERT_EQ(owner.put("HOSTA", "GRP2", "USR002", name, data), 0);
  ASSERT_EQ(owner.attr("HOSTA", "GRP2", "USR002", "RO", 21), 0);
  EXPECT_EQ(locker.attr("HOSTA", "GRP2", "USR002", "RO", 41), 45);
  EXPECT_EQ(locker.remove("HOSTA", "GRP2", "USR002", "RO", 1), 45);
  EXPECT_EQ(owner.get("HOSTA", "GRP2", "USR002", "RO"), data);
  EXPECT_EQ(locker.attr("HOSTA", "GRP2", "USR002", "FREE", 41), 0);  // a free drawing locks as before
  EXPECT_EQ(owner.attr("HOSTA", "GRP2", "USR002", "RO", 41), 0);     // so does one who may clear it
}

// A one-letter group's folder is also a drive's: every reading of the path
// is checked, in every spelling, and the drive list leaves it out.
TEST_F(Access, AOneLetterGroupIsNoDrive) {
  Wire admin(daemon_.socket()), letter(daemon_.socket()), owner(daemon_.socket());
  ASSERT_EQ(admin.logon("HOSTA", "ADMIN", "Adm1n77"), 0);
  ASSERT_EQ(letter.logon("HOSTA", "LETTER", "Lett77x"), 0);
  ASSERT_EQ(owner.logon("HOSTA", "OWNER", "Own77x"), 0);
  ASSERT_EQ(admin.file("HOSTA", "G:\\GRP1\\USR001", "NOTE.TXT", 1), 0);
  ASSERT_EQ(admin.file("HOSTA", "GRP1\\USR001", "NOTE.TXT", 1), 0);
  ASSERT_EQ(admin.file("HOSTA", "D:\\WORK", "A.TXT", 1), 0);
  ASSERT_EQ(letter.file("HOSTA", "G\\GU", "OWN.TXT", 1), 0);
  auto check_dir = [&](Wire& w, const char* dir) {
    return w.call(Builder::request(qvwire::kCkDir).text("HOSTA").text(dir)).result;
  };
  struct Case {
    const char* dir;
    Wire& who;
    int mode;  // 1 write, 2 read, 0 the folder's check
    int code;
  };
  const Case cases[] = {
      {"G:\\GRP1\\USR001", letter, 2, 65},        {"G\\GRP1\\USR001", letter, 2, 65},
      {"g:\\GRP1\\USR001", letter, 1, 65},        {"/G/GRP1/USR001", letter, 2, 65},
      {"G:\\.\\GRP1\\USR001", letter, 2, 65},       {"G:\\X\\..\\GRP1\\USR001", letter, 2, 65},
      {"G:\\GRP1\\USR001\\SUB", letter, 1, 65},   {"G:\\GRP1", letter, 0, 65},
      {"G\\GU", letter, 2, 0},                    {"G:\\GU", letter, 0, 0},
      {"GRP1\\USR001", owner, 2, 0},              {"G:\\GRP1\\USR001", owner, 2, 65},
      {"D:\\WORK", letter, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dir) + " " + std::to_string(c.mode));
    const char* name = std::string(c.dir) == "G\\GU" ? "OWN.TXT" : c.dir[0] == 'D' ? "A.TXT" : "NOTE.TXT";
    EXPECT_EQ(c.mode == 0 ? check_dir(c.who, c.dir) : c.who.file("HOSTA", c.dir, name, c.mode), c.code);
  }
  Message drives = letter.call(Builder::request(qvwire::kDrives).text("HOSTA").num(1).num(30));
  ASSERT_EQ(drives.result, 0);
  EXPECT_EQ(drives.str(0), "D");
}

}  // namespace
