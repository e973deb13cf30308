// The server's rules, served in-process from frames as the daemon serves
// them: logons, rights, locks and read status, the store's repair, and
// malformed requests.
#include "platform/qvtcpt41/server/server_core.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/qvtcpt41/server/admin_commands.h"
#include "platform/qvtcpt41/server/bookkeeping.h"
#include "platform/qvtcpt41/server/logons.h"
#include "platform/qvtcpt41/server/server_fixture.h"
#include "platform/qvtcpt41/wire.h"
#include "support/temp_dir.h"

namespace {

using servertest::Builder;
using servertest::Message;
using ServerCore = servertest::ServerFixture;

}  // namespace

TEST_F(ServerCore, LogonsAreVerifiedAndAFailedOneLeavesThePrevious) {
  uint32_t s = session();
  auto fnuid = [&](const char* id, const char* pw) {
    return call(s, Builder::request(qvwire::kFnUid).text("H1").text("").text(id).text(pw));
  };
  EXPECT_EQ(fnuid("USER01", "wrong").result, -5);
  EXPECT_EQ(fnuid("NOBODY", "pass01").result, -4);
  EXPECT_EQ(fnuid("", "").result, -4);
  Message ok = fnuid("ADMIN   ", "passad  ");  // blank padded as the data manager sends them
  EXPECT_EQ(ok.result, 0);
  EXPECT_EQ(ok.num(0), 'A');
  EXPECT_EQ(put(s, "M1", "by admin"), 0);
  // A logon that fails verification leaves the connection's account as it
  // was: still ADMIN, who may lock.
  EXPECT_EQ(fnuid("USER03", "wrong").result, -5);
  EXPECT_EQ(attr(s, "M1", 41), 0);
  // An unverified infuid takes the account away (and still answers 0).
  EXPECT_EQ(call(s, Builder::request(qvwire::kInfUid).text("H1").text("ADMIN").text("nope")).result, 0);
  EXPECT_EQ(get(s, "M1"), "code 65");
  // The registry requires a logon and has no default logon to hand out.
  Message head = call(s, Builder::request(qvwire::kCkHed).text("H1").text(""));
  EXPECT_EQ(head.result, 0);
  EXPECT_EQ(head.str(0), "0");
}

TEST_F(ServerCore, RightsAreTheServersWhateverTheClientAsked) {
  uint32_t one = as("USER01", "pass01"), three = as("USER03", "pass03");
  ASSERT_EQ(put(one, "M1", "drawing"), 0);
  auto ckprv = [&](uint32_t s, const char* id, const char* pw, int kind, const char* user) {
    return call(s, Builder::request(qvwire::kCkPrv).text("H1").text("").text(id).text(pw).num(kind)
                       .text("GRP ").text(user))
        .result;
  };
  // USER03 holds nothing: the read is refused though nobody asked first.
  EXPECT_EQ(get(three, "M1"), "code 65");
  EXPECT_EQ(ckprv(three, "USER03", "pass03", 1, "U1"), -8);
  admin({"grant", "H1", "USER03", "GRP", "U1", "1"});
  EXPECT_EQ(get(three, "M1"), "drawing");
  EXPECT_EQ(ckprv(three, "USER03", "pass03", 1, "U1"), 0);
  EXPECT_EQ(ckprv(three, "USER03", "pass03", 1, "U2"), -8);  // granted on U1 alone
  EXPECT_EQ(put(three, "M1", "x"), 65);                      // kind 3
  EXPECT_EQ(put(three, "M2", "x"), 65);                      // kind 2
  EXPECT_EQ(ckprv(three, "USER03", "pass03", 1, "NOUSR"), -7);
  EXPECT_EQ(ckprv(three, "USER03", "pass03", 1, "U1"), 0);
  EXPECT_EQ(call(three, Builder::request(qvwire::kCkPrv).text("H1").text("").text("USER03")
                            .text("pass03").num(1).text("NOGR").text("U1"))
                .result,
            -6);
  EXPECT_EQ(ckprv(three, "USER03", "bad", 1, "U1"), -5);
  // An unknown host of a store set up by hand is not reachable.
  EXPECT_EQ(call(one, Builder::request(qvwire::kCltVer).text("H9").num(4).num(10)).result, 60);
  EXPECT_EQ(call(one, Builder::request(qvwire::kCkHed).text("H9").text("")).result, -60);
}

TEST_F(ServerCore, AWriterHoldsTheModelWhileReadersKeepTheOldDrawing) {
  uint32_t one = as("USER01", "pass01"), two = as("USER02", "pass02");
  ASSERT_EQ(put(one, "M1", "old"), 0);
  int32_t w = 0, r = 0, other = 0;
  ASSERT_EQ(open(one, "M1", 1, &w), 0);
  ASSERT_EQ(write(one, w, "new"), 0);
  EXPECT_EQ(open(two, "M1", 1, &other), 32);
  EXPECT_EQ(open(one, "M1", 1, &other), 32);  // also on the writer's own connection
  EXPECT_EQ(attr(one, "M1", 21), 32);
  EXPECT_EQ(call(one, address(qvwire::kDwgDelete, "M1").num(1)).result, 32);
  EXPECT_EQ(call(one, address(qvwire::kDwgRename, "M1").text("M9").num(1)).result, 32);
  ASSERT_EQ(open(two, "M1", 2, &r), 0);
  EXPECT_EQ(close(one, w), 0);
  // The reader that opened before the close reads the old drawing whole.
  Message m = call(two, Builder::request(qvwire::kRead).num(r).num(qvwire::kDrawing).num(100));
  EXPECT_EQ(m.str(0), "old");
  EXPECT_EQ(get(two, "M1"), "new");
  // A writer whose connection ends leaves the drawing as it was, and no
  // temporary file.
  ASSERT_EQ(open(two, "M1", 1, &w), 0);
  ASSERT_EQ(write(two, w, "lost"), 0);
  server_->close_session(two);
  EXPECT_EQ(get(one, "M1"), "new");
  EXPECT_EQ(put(one, "M1", "again"), 0);  // the write lock went with it
  for (const auto& e : std::filesystem::directory_iterator(user_dir()))
    EXPECT_EQ(e.path().filename(), "M1.dwg");
}

TEST_F(ServerCore, CheckOutBelongsToItsOwner) {
  uint32_t one = as("USER01", "pass01"), two = as("USER02", "pass02"), ad = as("ADMIN", "passad");
  ASSERT_EQ(put(one, "M1", "v1"), 0);
  ASSERT_EQ(attr(one, "M1", 41), 0);
  EXPECT_EQ(status(two, "M1"), 4);
  EXPECT_EQ(put(two, "M1", "v2"), 32);
  EXPECT_EQ(attr(two, "M1", 42), 65);  // only its owner or class "A" checks it in
  admin({"grant", "H1", "USER02", "GRP", "U1", "4", "11", "16"});
  EXPECT_EQ(attr(two, "M1", 42), 65);
  EXPECT_EQ(attr(two, "M1", 21), 32);
  EXPECT_EQ(call(two, address(qvwire::kDwgDelete, "M1").num(1)).result, 32);
  EXPECT_EQ(put(one, "M1", "v3"), 0);  // the owner writes on
  EXPECT_EQ(get(two, "M1"), "v3");
  EXPECT_EQ(status(one, "M1"), 4);
  // The lock outlives the server.
  open_server();
  one = as("USER01", "pass01");
  two = as("USER02", "pass02");
  ad = as("ADMIN", "passad");
  EXPECT_EQ(put(two, "M1", "v4"), 32);
  EXPECT_EQ(attr(ad, "M1", 42), 0);  // class "A" may release it
  EXPECT_EQ(put(two, "M1", "v4"), 0);
  ASSERT_EQ(attr(one, "M1", 41), 0);
  EXPECT_EQ(attr(one, "M1", 42), 0);
  EXPECT_EQ(attr(one, "M1", 42), 45);  // not locked any more
}

TEST_F(ServerCore, ReadOnlyAndProtectedModelsRefuseChanges) {
  uint32_t one = as("USER01", "pass01");
  ASSERT_EQ(put(one, "M1", "ro"), 0);
  ASSERT_EQ(put(one, "M2", "pw"), 0);
  ASSERT_EQ(attr(one, "M1", 21), 0);
  EXPECT_EQ(put(one, "M1", "x"), 45);
  EXPECT_EQ(call(one, address(qvwire::kDwgDelete, "M1").num(1)).result, 45);
  EXPECT_EQ(call(one, address(qvwire::kDwgRename, "M1").text("M3").num(1)).result, 45);
  EXPECT_EQ(attr(one, "M1", 22), 0);
  EXPECT_EQ(call(one, address(qvwire::kDwgRename, "M1").text("M2").num(1)).result, 80);
  EXPECT_EQ(call(one, address(qvwire::kDwgRename, "M1").text("M3").num(1)).result, 0);
  EXPECT_EQ(get(one, "M3"), "ro");

  EXPECT_EQ(attr(one, "M2", 31, ""), 46);  // never protected without a password
  ASSERT_EQ(attr(one, "M2", 31, "dwgpw   "), 0);
  EXPECT_EQ(status(one, "M2"), 2);
  EXPECT_EQ(put(one, "M2", "x"), 45);
  EXPECT_EQ(attr(one, "M2", 41), 45);
  EXPECT_EQ(attr(one, "M2", 32, "other"), 46);
  EXPECT_EQ(attr(one, "M2", 32, "dwgpw"), 0);
  EXPECT_EQ(put(one, "M2", "x"), 0);
}

TEST_F(ServerCore, SingleUserStoreNeedsNoLogonAndHandsOutAToken) {
  root_ = dir_.file("single");
  open_server();  // a store the server makes itself
  uint32_t s = session();
  // Hosts and volumes are made as they are addressed; the default account
  // acts for a connection that never logged on.
  EXPECT_EQ(put(s, "M1", "mine"), 0);
  EXPECT_EQ(get(s, "M1"), "mine");
  Message head = call(s, Builder::request(qvwire::kCkHed).text("H1").text(""));
  EXPECT_EQ(head.str(0), "1");
  Message type = call(s, Builder::request(qvwire::kSvType).text("H1"));
  ASSERT_EQ(type.result, 0);
  EXPECT_EQ(type.num(0), 21);  // a server type the handshake accepts, version 4.10
  EXPECT_EQ(type.num(1), 4);
  EXPECT_EQ(type.num(2), 10);
  Message uid = call(s, Builder::request(qvwire::kGtUid).text("H1").text("").num(0));
  ASSERT_EQ(uid.result, 0);
  EXPECT_EQ(uid.str(0), "QVADMIN ");
  std::string token = uid.str(1);
  ASSERT_EQ(token.size(), 8u);
  Message logon = call(s, Builder::request(qvwire::kFnUid).text("H1").text("").text(uid.str(0)).text(token));
  EXPECT_EQ(logon.result, 0);
  EXPECT_EQ(logon.num(0), 'A');
  // The token lives in the server's memory only: no file of the store
  // holds it, and the next server takes it no more.
  for (const auto& e : std::filesystem::recursive_directory_iterator(root_))
    if (e.is_regular_file()) {
      EXPECT_EQ(testsupport::read_file(e.path()).find(token), std::string::npos) << e.path();
    }
  open_server();
  s = session();
  EXPECT_EQ(call(s, Builder::request(qvwire::kFnUid).text("H1").text("").text("QVADMIN").text(token)).result,
            -5);
}

TEST_F(ServerCore, RepairAfterACrash) {
  uint32_t one = as("USER01", "pass01");
  ASSERT_EQ(put(one, "M1", "kept"), 0);
  ASSERT_EQ(put(one, "M2", "gone"), 0);
  ASSERT_EQ(attr(one, "M1", 41), 0);
  // What a crash leaves: a temporary file, a drawing removed behind the
  // server's back, one changed and one the bookkeeping never saw.
  testsupport::write_file(user_dir() + "/.qvtmp.M1.dwg.1.1", "half");
  std::filesystem::remove(user_dir() + "/M2.dwg");
  testsupport::write_file(user_dir() + "/M1.dwg", "kept longer");
  testsupport::write_file(user_dir() + "/M3.dwg", "stray");
  server_.reset();
  open_server();
  qvserver::Bookkeeping db;
  std::string error;
  ASSERT_TRUE(db.open(root_ + "/qvserver.db", qvserver::Bookkeeping::Make::none, false, error));
  qvserver::ModelRow row;
  qvserver::ModelKey key{"H1", "dwg", "GRP", "U1", "M1"};
  ASSERT_TRUE(db.find_model(key, row));
  EXPECT_EQ(row.size, 11);
  EXPECT_EQ(row.status, 4);  // the lock stays
  key.name = "M2";  // kept, marked missing
  ASSERT_TRUE(db.find_model(key, row));
  EXPECT_TRUE(row.missing);
  key.name = "M3";
  ASSERT_TRUE(db.find_model(key, row));
  EXPECT_EQ(row.status, 1);
  EXPECT_FALSE(std::filesystem::exists(user_dir() + "/.qvtmp.M1.dwg.1.1"));
}

TEST_F(ServerCore, LimitsAndFilesOfTheHost) {
  uint32_t one = as("USER01", "pass01");
  admin({"limit", "H1", "GRP", "U1", "1"});
  EXPECT_EQ(put(one, "M1", "a"), 0);
  EXPECT_EQ(put(one, "M1", "b"), 0);  // replacing counts nothing
  EXPECT_EQ(put(one, "M2", "c"), 48);
  auto file_open = [&](const char* path, int mode) {
    return call(one, Builder::request(qvwire::kFileOpen).text("H1").text(path).text("")
                         .num(qvwire::kGeneralFile).num(mode))
        .result;
  };
  EXPECT_EQ(file_open("D:\\WORK\\..\\..\\..\\qvserver.db", 2), 65);
  EXPECT_EQ(file_open("\\..\\H1\\volumes\\dwg\\GRP\\U1\\M1.dwg", 2), 65);
  // The file is written through a temporary file: there once closed.
  Message made = call(one, Builder::request(qvwire::kFileOpen).text("H1").text("D:\\WORK\\A.TXT").text("")
                               .num(qvwire::kGeneralFile).num(1));
  ASSERT_EQ(made.result, 0);
  EXPECT_FALSE(std::filesystem::exists(root_ + "/H1/files/D/WORK/A%2ETXT"));
  EXPECT_EQ(call(one, Builder::request(qvwire::kClose).num(made.num(0)).num(qvwire::kGeneralFile)).result, 0);
  EXPECT_TRUE(std::filesystem::exists(root_ + "/H1/files/D/WORK/A%2ETXT"));
  uint32_t nobody = session();
  EXPECT_EQ(call(nobody, Builder::request(qvwire::kFileOpen).text("H1").text("D:\\WORK\\A.TXT").text("")
                             .num(qvwire::kGeneralFile).num(2))
                .result,
            65);
}

TEST_F(ServerCore, MalformedRequestsEndTheirSession) {
  uint32_t s = session();
  auto serve = [&](const std::string& body) {
    std::string out;
    return server_->serve(s, reinterpret_cast<const uint8_t*>(body.data()), body.size(), out);
  };
  std::string hello = Builder::request(qvwire::kHello).frame().substr(4);
  EXPECT_TRUE(serve(hello));
  std::string open = address(qvwire::kDwgOpen, "M1").num(2).text("").num(0).frame().substr(4);
  EXPECT_TRUE(serve(open));  // refused (65), but well formed
  for (size_t cut = 1; cut < open.size(); cut += 7) EXPECT_FALSE(serve(open.substr(0, cut))) << cut;
  EXPECT_FALSE(serve(open + "x"));  // trailing bytes
  std::string wrong_shape = Builder::request(qvwire::kDwgOpen).num(1).frame().substr(4);
  EXPECT_FALSE(serve(wrong_shape));
  std::string huge = hello;
  huge[2] = '\xff';  // a field count beyond the limit
  EXPECT_FALSE(serve(huge));
  // An unknown procedure is no fault of the frame.
  EXPECT_EQ(call(s, Builder::request(9)).result, 95);
  EXPECT_EQ(call(s, Builder::request(59)).result, -2);  // the registry family
}

// A host that requires a logon hands out no default account, and the token
// that a host without that requirement hands out is no password on it.
TEST_F(ServerCore, NoDefaultAccountWhereALogonIsRequired) {
  admin({"host", "add", "H2"});
  admin({"account", "add", "H2", "ADMIN2", "--admin"}, "passa2\n");
  admin({"logon-required", "H2", "no"});
  open_server();
  uint32_t s = session();
  EXPECT_EQ(call(s, Builder::request(qvwire::kCkHed).text("H1").text("")).str(0), "0");
  EXPECT_EQ(call(s, Builder::request(qvwire::kGtUid).text("H1").text("").num(0)).result, -4);
  Message uid = call(s, Builder::request(qvwire::kGtUid).text("H2").text("").num(0));
  ASSERT_EQ(uid.result, 0);
  std::string token = uid.str(1);
  auto fnuid = [&](const char* host, const char* id) {
    return call(s, Builder::request(qvwire::kFnUid).text(host).text("").text(id).text(token)).result;
  };
  EXPECT_EQ(fnuid("H2", "ADMIN2"), 0);
  EXPECT_EQ(fnuid("H1", "ADMIN"), -5);
  uint32_t owner = as("USER01", "pass01");
  ASSERT_EQ(put(owner, "M1", "theirs"), 0);
  EXPECT_EQ(get(s, "M1"), "code 65");
  EXPECT_EQ(call(s, address(qvwire::kDwgDelete, "M1").num(1)).result, 65);
  EXPECT_EQ(get(owner, "M1"), "theirs");
}

// After a failed write the handle's close fails and the earlier file stays
// whole, for drawings written without an announced size, client files and
// general files (replaced or changed); so does a general file whose writer
// goes away half way.  The file size limit stands in for a full disk.
TEST_F(ServerCore, AFailedWriteKeepsTheEarlierFile) {
  uint32_t s = as("USER01", "pass01");
  const std::string old = "the earlier file";
  const std::string block(1 << 20, 'x');
  struct Case {
    const char* what;
    int32_t kind, mode;
    const char* dir;
    const char* file;
    bool drop;  // the writer goes away instead of failing
  };
  const Case cases[] = {
      {"drawing", qvwire::kDrawing, 1, "", "M1", false},
      {"client file", qvwire::kClientFile, 1, "D:\\OUT", "A.DWG", false},
      {"general file", qvwire::kGeneralFile, 1, "D:\\OUT\\G.TXT", "", false},
      {"general file changed", qvwire::kGeneralFile, 3, "D:\\OUT\\G.TXT", "", false},
      {"general file dropped", qvwire::kGeneralFile, 1, "D:\\OUT\\G.TXT", "", true},
  };
  auto open_case = [&](uint32_t session, const Case& c, int mode) {
    Message m = c.kind == qvwire::kDrawing
                    ? call(session, address(qvwire::kDwgOpen, c.file).num(mode).text("0000......").num(0))
                    : call(session, Builder::request(qvwire::kFileOpen).text("H1").text(c.dir).text(c.file)
                                        .num(c.kind).num(mode));
    EXPECT_EQ(m.result, 0);
    return m.num(0);
  };
  auto read_back = [&](const Case& c) {
    int32_t h = open_case(s, c, 2);
    std::string data = call(s, Builder::request(qvwire::kRead).num(h).num(c.kind).num(1 << 20)).str(0);
    call(s, Builder::request(qvwire::kClose).num(h).num(c.kind));
    return data;
  };
  signal(SIGXFSZ, SIG_IGN);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t h = open_case(s, c, 1);
    ASSERT_EQ(call(s, Builder::request(qvwire::kWrite).num(h).num(c.kind).block(old.data(), old.size())).result, 0);
    ASSERT_EQ(call(s, Builder::request(qvwire::kClose).num(h).num(c.kind)).result, 0);
    uint32_t writer = as("USER01", "pass01");
    h = open_case(writer, c, c.mode);
    rlimit was;
    getrlimit(RLIMIT_FSIZE, &was);
    rlimit small = was;
    small.rlim_cur = 3 << 20;
    setrlimit(RLIMIT_FSIZE, &small);
    int failed = 0;
    for (int i = 0; i < 4 && !c.drop; ++i) {
      int code = call(writer, Builder::request(qvwire::kWrite).num(h).num(c.kind).block(block.data(), block.size())).result;
      if (code != 0) failed = code;
    }
    if (c.drop) {
      call(writer, Builder::request(qvwire::kWrite).num(h).num(c.kind).block(block.data(), block.size()));
      server_->close_session(writer);
    } else {
      EXPECT_NE(failed, 0);
      EXPECT_EQ(call(writer, Builder::request(qvwire::kClose).num(h).num(c.kind)).result, failed);
    }
    setrlimit(RLIMIT_FSIZE, &was);
    EXPECT_EQ(read_back(c), old);
  }
  signal(SIGXFSZ, SIG_DFL);
}

// The start-up repair finishes or undoes a rename a crash cut short, the
// row (here a lock) going with the file, and keeps the rows of a directory
// that is missing as a whole.
TEST_F(ServerCore, RepairKeepsRowsOfRenamesAndOfMissingDirectories) {
  uint32_t one = as("USER01", "pass01");
  for (const char* m : {"R1", "R2", "L1", "GONE"}) ASSERT_EQ(put(one, m, std::string("data ") + m), 0);
  for (const char* m : {"R1", "R2", "L1"}) ASSERT_EQ(attr(one, m, 41), 0);
  server_.reset();
  {
    qvserver::Bookkeeping db;
    std::string error;
    ASSERT_TRUE(db.open(root_ + "/qvserver.db", qvserver::Bookkeeping::Make::none, false, error));
    // R1: renamed to N1, its row not yet moved.  R2: the journal entry
    // made, the file not yet renamed.
    ASSERT_TRUE(db.begin_rename({"H1", "dwg", "GRP", "U1", "R1"}, "N1"));
    ASSERT_TRUE(db.begin_rename({"H1", "dwg", "GRP", "U1", "R2"}, "N2"));
  }
  std::filesystem::rename(user_dir() + "/R1.dwg", user_dir() + "/N1.dwg");
  // L1: linked to a new name and the old one not yet unlinked, as a server
  // without renameat2 leaves it (no journal entry from an older server).
  ASSERT_EQ(link((user_dir() + "/L1.dwg").c_str(), (user_dir() + "/N3.dwg").c_str()), 0);
  std::filesystem::remove(user_dir() + "/GONE.dwg");
  // The volume is away while the server starts (unmounted, renamed).
  std::string volume = root_ + "/H1/volumes/dwg";
  std::filesystem::rename(volume, volume + ".away");
  open_server();
  server_.reset();
  std::filesystem::rename(volume + ".away", volume);
  open_server();
  uint32_t two = as("USER02", "pass02");
  EXPECT_EQ(status(two, "N1"), 4);
  EXPECT_EQ(put(two, "N1", "x"), 32);  // the lock went with the name
  EXPECT_EQ(status(two, "R1"), -2);
  EXPECT_EQ(status(two, "R2"), 4);
  EXPECT_EQ(status(two, "N2"), -2);
  EXPECT_EQ(status(two, "L1"), 4);
  EXPECT_FALSE(std::filesystem::exists(user_dir() + "/N3.dwg"));
  EXPECT_EQ(get(two, "L1"), "data L1");
  qvserver::Bookkeeping db;
  std::string error;
  ASSERT_TRUE(db.open(root_ + "/qvserver.db", qvserver::Bookkeeping::Make::none, false, error));
  qvserver::ModelRow row;
  ASSERT_TRUE(db.find_model({"H1", "dwg", "GRP", "U1", "GONE"}, row));  // its own file went: marked
  EXPECT_TRUE(row.missing);
  int pending = 0;
  db.each_rename([&](const qvserver::ModelKey&, const std::string&) { ++pending; });
  EXPECT_EQ(pending, 0);
}

// A logon of an unknown account asks for the same hash as a wrong password
// of a known one; both count as failures, which are logged without the
// password and shut the session after a few.
TEST_F(ServerCore, UnknownAccountsCostTheSameAndFailuresShutTheSession) {
  server_ = std::make_unique<qvserver::Server>();
  qvserver::ServerOptions options;
  options.root = root_;
  options.durable = false;
  options.defer_hashes = true;
  std::string error;
  ASSERT_TRUE(server_->open(options, error)) << error;
  uint32_t s = session();
  auto fnuid = [&](const char* id, const char* pw) {
    return call(s, Builder::request(qvwire::kFnUid).text("H1").text("").text(id).text(pw)).result;
  };
  // Each logon first asks for its hash (no answer), then is served again.
  auto logon = [&](const char* id, const char* pw, bool* hashed) {
    std::string frame = Builder::request(qvwire::kFnUid).text("H1").text("").text(id).text(pw).frame(), out;
    server_->serve(s, reinterpret_cast<const uint8_t*>(frame.data()) + 4, frame.size() - 4, out);
    std::string password, hash;
    *hashed = server_->hash_wanted(s, password, hash);
    EXPECT_TRUE(out.empty() == *hashed);
    if (*hashed) server_->hash_done(s, qvserver::password_matches(password, hash));
    return fnuid(id, pw);
  };
  bool hashed = false;
  EXPECT_EQ(logon("NOBODY", "guess1", &hashed), -4);
  EXPECT_TRUE(hashed);
  EXPECT_EQ(logon("USER01", "guess2", &hashed), -5);
  EXPECT_TRUE(hashed);
  EXPECT_EQ(server_->held_until(s), 0);
  EXPECT_EQ(logon("USER02", "guess3", &hashed), -5);
  EXPECT_GT(server_->held_until(s), 0);  // the third failure is answered late
  EXPECT_EQ(logon("USER03", "guess4", &hashed), -5);
  EXPECT_EQ(logon("ADMIN", "guess5", &hashed), -5);
  // Shut: refused unchecked, the right password too.
  EXPECT_EQ(logon("USER01", "pass01", &hashed), -8);
  EXPECT_FALSE(hashed);
  EXPECT_EQ(logon("USER01", "pass01", &hashed), -8);
  uint32_t other = session();
  call(other, Builder::request(qvwire::kInfUid).text("H1").text("USER01").text("pass01"));
  std::string password, hash;
  EXPECT_TRUE(server_->hash_wanted(other, password, hash));
  std::string log = testsupport::read_file(root_ + "/qvserverd.log");
  for (const char* id : {"NOBODY", "USER01", "USER02", "USER03", "ADMIN"})
    EXPECT_NE(log.find("failed logon host H1 account " + std::string(id) + "\n"), std::string::npos) << id;
  EXPECT_NE(log.find("refused logon host H1 account USER01"), std::string::npos);
  for (const char* guess : {"guess1", "guess2", "guess5", "pass01"}) EXPECT_EQ(log.find(guess), std::string::npos);
}

// Client and general files below a group and user folder take that group
// and user's drawing kinds; other paths are open to every account.
TEST_F(ServerCore, FilesOfGroupAndUserFoldersTakeTheirKinds) {
  uint32_t one = as("USER01", "pass01"), two = as("USER02", "pass02"), three = as("USER03", "pass03"),
           ad = as("ADMIN", "passad");
  auto open_file = [&](uint32_t s, const char* dir, const char* file, int mode) {
    int32_t kind = *file ? qvwire::kClientFile : qvwire::kGeneralFile;
    Message m = call(s, Builder::request(qvwire::kFileOpen).text("H1").text(dir).text(file).num(kind).num(mode));
    if (m.result == 0) call(s, Builder::request(qvwire::kClose).num(m.num(0)).num(kind));
    return m.result;
  };
  auto list = [&](uint32_t s, const char* dir) {
    return call(s, Builder::request(qvwire::kSubDirs).text("H1").text(dir).text("*").num(8).num(1).num(10)).result;
  };
  ASSERT_EQ(open_file(one, "GRP\\U1\\SUB", "NOTES.TXT", 1), 0);
  ASSERT_EQ(open_file(one, "GRP\\U2", "NOTES.TXT", 1), 0);
  ASSERT_EQ(open_file(one, "D:\\GRP\\U1\\PLAN.TXT", "", 1), 0);
  ASSERT_EQ(open_file(one, "D:\\WORK\\A.TXT", "", 1), 0);
  struct Case {
    uint32_t who;
    const char* dir;
    const char* file;
    int mode;  // 1 write, 2 read, 3 change, 0 list
    int code;
  };
  const Case cases[] = {
      {three, "GRP\\U1\\SUB", "NOTES.TXT", 2, 65},  {three, "GRP\\U1\\SUB", "NOTES.TXT", 1, 65},
      {three, "GRP", "", 0, 65},                       {three, "GRP\\U1", "", 0, 65},
      {three, "D:\\GRP\\U1\\PLAN.TXT", "", 2, 65},   {three, "D:\\GRP\\U1\\PLAN.TXT", "", 3, 65},
      {three, "X\\..\\GRP\\U1\\SUB", "NOTES.TXT", 2, 65},
      {three, "D:\\WORK\\A.TXT", "", 3, 0},          {three, "D:\\", "", 0, 0},
      {two, "GRP\\U1\\SUB", "NOTES.TXT", 2, 0},     {two, "GRP\\U1\\SUB", "NOTES.TXT", 1, 0},
      {two, "GRP\\U1\\SUB", "NEW.TXT", 1, 0},       {two, "GRP", "", 0, 0},
      {two, "GRP\\U2", "NOTES.TXT", 2, 65},          {two, "GRP\\U2", "", 0, 65},
      {two, "D:\\GRP\\U1\\PLAN.TXT", "", 3, 0},
      {ad, "GRP\\U2", "NOTES.TXT", 1, 0},            {ad, "GRP\\U1", "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dir) + " " + c.file + " " + std::to_string(c.mode));
    EXPECT_EQ(c.mode == 0 ? list(c.who, c.dir) : open_file(c.who, c.dir, c.file, c.mode), c.code);
  }
}
