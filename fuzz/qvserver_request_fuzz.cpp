// Request streams fed to the drawing server's frame decoder and dispatcher,
// as one client connection would send them, on scratch stores: the first
// byte chooses a single-user store (everything is made as it is addressed)
// or one set up for several people (host H1, volume /dwg, group G with user
// U, accounts USER01 of class "A" and USER02 with reading alone, both with
// the password "pw").  The rest is split into frames by their length
// prefixes until one is malformed, which ends the session as the daemon
// ends the connection.
//
// Volumes of QVLOCAL name host directories: the harness points every such
// directory at a scratch directory of its own, so that no input reaches a
// file outside the scratch area.  The stores are made anew every few
// thousand inputs, so that the files the inputs write stay few.
#include <crypt.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "fuzz/fuzz_file.h"
#include "platform/qvtcpt41/server/bookkeeping.h"
#include "platform/qvtcpt41/server/server_core.h"
#include "platform/qvtcpt41/wire.h"

namespace {

constexpr int kRunsPerStore = 5000;

struct Stores {
  std::unique_ptr<qvserver::Server> single, shared;
  std::string local;  // the one directory every QVLOCAL volume becomes
  int runs = 0;
};

std::unique_ptr<qvserver::Server> open_store(const std::string& root) {
  auto server = std::make_unique<qvserver::Server>();
  qvserver::ServerOptions options;
  options.root = root;
  options.durable = false;
  options.hash_cost = 1;  // cheap hashes: the fuzzer is after the requests
  options.create = true;
  std::string error;
  if (!server->open(options, error)) std::abort();
  return server;
}

void make_stores(Stores& s) {
  std::error_code ec;
  std::string base = fuzzfile::dir();
  std::filesystem::remove_all(base + "/single", ec);
  std::filesystem::remove_all(base + "/shared", ec);
  std::filesystem::remove_all(base + "/local", ec);
  s.local = base + "/local";
  std::filesystem::create_directories(s.local + "/G/U", ec);
  s.single.reset();
  s.shared.reset();
  s.single = open_store(base + "/single");
  {
    // The shared store's bookkeeping.  Its accounts' hashes are of a cheap
    // method (SHA-256 crypt at its fewest rounds), which the server checks
    // as it checks any: the fuzzer is after the requests, not the hashing.
    std::filesystem::create_directories(base + "/shared", ec);
    qvserver::Bookkeeping db;
    std::string error;
    if (!db.open(base + "/shared/qvserver.db", qvserver::Bookkeeping::Make::shared, false, error)) std::abort();
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    crypt_data cd{};
    if (!crypt_gensalt_rn("$5$", 1000, nullptr, 0, setting, sizeof setting)) std::abort();
    const char* made = crypt_rn("pw", setting, &cd, sizeof cd);
    if (!made || made[0] != '$') std::abort();
    std::string hash = made;
    db.put_host({"H1", "H1", true});
    db.put_host({"QVLOCAL", "H1", false});
    db.add_volume("H1", "dwg");
    db.add_group("H1", "G");
    db.add_user("H1", "G", "U");
    db.put_account("H1", {"USER01", "A", hash});
    db.put_account("H1", {"USER02", "U", hash});
    db.grant("H1", "USER02", "G", "*", 1);
    db.set_limit("H1", "G", "U", 50);
  }
  s.shared = open_store(base + "/shared");
}

Stores& stores() {
  static Stores s;
  if (s.runs++ % kRunsPerStore == 0) make_stores(s);
  return s;
}

// The procedures whose field 5 is the host directory of a QVLOCAL volume.
bool names_local_root(uint16_t proc) {
  return proc == qvwire::kDwgOpen || proc == qvwire::kDwgAttr || proc == qvwire::kDwgDelete ||
         proc == qvwire::kDwgRename;
}

// The body again, with its QVLOCAL root in the scratch area; the body as
// it is when it does not decode (the server is to refuse it itself).
std::string confined(const uint8_t* body, size_t n, const std::string& local) {
  qvwire::Message m;
  std::string raw(reinterpret_cast<const char*>(body), n);
  if (!qvwire::decode_request(body, n, m) || !names_local_root(m.proc) || m.fields.size() < 6 ||
      m.fields[5].type != qvwire::kText)
    return raw;
  m.fields[5].bytes = local;
  qvwire::Builder b = qvwire::Builder::request(m.proc);
  for (const qvwire::Field& f : m.fields) {
    if (f.type == qvwire::kInt) b.num(f.value);
    else if (f.type == qvwire::kText) b.text(f.bytes);
    else b.block(f.bytes.data(), f.bytes.size());
  }
  return b.frame().substr(4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  Stores& s = stores();
  qvserver::Server& server = (data[0] & 1) ? *s.shared : *s.single;
  uint32_t session = server.open_session();
  size_t at = 1;
  std::string out;
  for (;;) {
    uint32_t body = 0;
    if (qvwire::frame_ready(data + at, size - at, body) != 1) break;
    std::string request = confined(data + at + 4, body, s.local);
    out.clear();
    if (!server.serve(session, reinterpret_cast<const uint8_t*>(request.data()), request.size(), out))
      break;
    // Every answer is a well-formed frame.
    uint32_t answer = 0;
    qvwire::Message m;
    if (qvwire::frame_ready(reinterpret_cast<const uint8_t*>(out.data()), out.size(), answer) != 1 ||
        4 + answer != out.size() ||
        !qvwire::decode_answer(reinterpret_cast<const uint8_t*>(out.data()) + 4, answer, m))
      __builtin_trap();
    at += 4 + body;
  }
  server.close_session(session);
  return 0;
}
