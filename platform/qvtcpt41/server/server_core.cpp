#include "platform/qvtcpt41/server/server_core.h"

#include "platform/qvtcpt41/server/server_impl.h"

namespace qvserver {

int64_t die_at_from_env() {
  const char* v = std::getenv("QVSERVER_DIE_AT");
  const char prefix[] = "write-block:";
  if (!v || std::strncmp(v, prefix, sizeof prefix - 1) != 0) return 0;
  char* end = nullptr;
  long long n = std::strtoll(v + sizeof prefix - 1, &end, 10);
  return end && *end == '\0' && n > 0 ? n : 0;
}

int32_t gx_fault_from_env() {
  const char* v = std::getenv("QVSERVER_GX_FAULT");
  if (!v) return 0;
  char* end = nullptr;
  long n = std::strtol(v, &end, 10);
  return end && *end == '\0' && n >= 1000 && n <= INT16_MAX ? static_cast<int32_t>(n) : 0;
}

Server::Server() : impl_(new Impl) {}

Server::~Server() {
  std::vector<uint32_t> ids;
  for (const auto& [id, s] : impl_->sessions) ids.push_back(id);
  for (uint32_t id : ids) close_session(id);
}

bool Server::open(const ServerOptions& options, std::string& error) {
  Impl& d = *impl_;
  d.options = options;
  if (!make_dirs(options.root)) {
    error = "cannot make the store " + options.root + ": " + std::strerror(errno);
    return false;
  }
  char real[PATH_MAX];
  if (!realpath(options.root.c_str(), real)) {
    error = "cannot find the store " + options.root;
    return false;
  }
  d.root = real;
  if (!d.db.open(d.root + "/qvserver.db", true, options.durable, error)) return false;
  d.token = make_token();
  if (d.token.empty() || !random_bytes(d.digest_key, sizeof d.digest_key)) {
    error = "no random bytes";
    return false;
  }
  d.repair();
  return true;
}

uint32_t Server::open_session() {
  Impl& d = *impl_;
  uint32_t id = d.next_session++;
  if (d.next_session == 0) d.next_session = 1;
  d.sessions[id] = Session{};
  return id;
}

void Server::close_session(uint32_t session) {
  Impl& d = *impl_;
  auto it = d.sessions.find(session);
  if (it == d.sessions.end()) return;
  for (auto& [handle, f] : it->second.files) d.close_file(session, f, true);
  d.sessions.erase(it);
}

bool Server::serve(uint32_t session, const uint8_t* body, size_t n, std::string& out) {
  Message m;
  if (!qvwire::decode_request(body, n, m)) return false;
  bool ok = impl_->serve(session, m, out);
  // Requests may carry passwords: none outlives its request.
  for (qvwire::Field& f : m.fields) wipe(f.bytes);
  return ok;
}

}  // namespace qvserver
