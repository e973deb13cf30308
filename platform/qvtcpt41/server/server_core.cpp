#include "platform/qvtcpt41/server/server_core.h"

#include <cctype>
#include <cstring>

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

bool die_after_rename_from_env() {
  const char* v = std::getenv("QVSERVER_DIE_AT");
  return v && std::strcmp(v, "rename") == 0;
}

// A word as a message shows it: as it is, or quoted with its control
// bytes, quotes and backslashes escaped when it is empty or holds any of
// them or a blank, so that an empty or blank-padded word reads as one.
std::string shown(const std::string& word) {
  bool plain = !word.empty();
  for (unsigned char c : word) plain = plain && c > ' ' && c != 0x7F && c != '"' && c != '\\';
  if (plain) return word;
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (unsigned char c : word) {
    if (c < ' ' || c == 0x7F) {
      out.append("\\x").push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    } else {
      if (c == '"' || c == '\\') out.push_back('\\');
      out.push_back(static_cast<char>(c));
    }
  }
  return out + "\"";
}

// A folder as a shell reads it in a command the message suggests: as it
// is when it holds only characters no shell treats apart, else in single
// quotes (a single quote in it closed, escaped and opened again).
static std::string shell_word(const std::string& word) {
  bool plain = !word.empty();
  for (unsigned char c : word) plain = plain && (std::isalnum(c) || std::strchr("/._-+:,@%", c) != nullptr);
  if (plain) return word;
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string store_refusal(const std::string& root, bool make) {
  // A file where the folder should be, or on its way, is no store's folder,
  // whatever qvserver.db beneath it would seem to be.
  struct stat st;
  if (stat(root.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
    return "the store's folder " + shown(root) + " is a file, not a folder: give the right --root";
  if (stat(root.c_str(), &st) != 0 && errno == ENOTDIR)
    return "the store's folder " + shown(root) + " lies under a file, not a folder: give the right --root";
  switch (Bookkeeping::holds(root + "/" + kStoreFile)) {
    case Bookkeeping::Holds::store:
      return "";
    case Bookkeeping::Holds::nothing:
      if (make) return "";
      return "the folder " + shown(root) + " holds no store (no " + kStoreFile +
             "): give the right --root, make a store for several people with \"qvserveradm --root " +
             shell_word(root) + " init\", or start qvserverd with --create for a single-user store";
    case Bookkeeping::Holds::link:
      return "the folder " + shown(root) + " holds no store: its " + kStoreFile +
             " is a link, and a store's bookkeeping is never taken through a link; it is left as it"
             " is: give the folder that holds the file itself as --root";
    case Bookkeeping::Holds::other:
      break;
  }
  return "the folder " + shown(root) + " holds no store: its " + kStoreFile +
         " is not a drawing server's bookkeeping (an empty or a foreign file), and it is left as it"
         " is: give the right --root, or move that file away";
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
  error = store_refusal(options.root, options.create);
  if (!error.empty()) return false;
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
  if (!d.db.open(d.root + "/" + kStoreFile,
                 options.create ? Bookkeeping::Make::single_user : Bookkeeping::Make::none,
                 options.durable, error))
    return false;
  if (!d.access.open(d.root + "/" + kLogFile, error)) return false;
  // The store's own tag in the names of its temporary files: the repair
  // knows them in a folder of the workstation from anything else there.
  d.temp_tag = d.db.setting("temp_tag");
  if (d.temp_tag.empty()) {
    d.temp_tag = make_token();
    if (d.temp_tag.empty() || !d.db.set_setting("temp_tag", d.temp_tag)) {
      error = "cannot keep the store's tag";
      return false;
    }
  }
  d.repair();
  return true;
}

uint32_t Server::open_session(uint64_t client) {
  Impl& d = *impl_;
  uint32_t id = d.next_session++;
  if (d.next_session == 0) d.next_session = 1;
  d.sessions[id] = Session{};
  d.sessions[id].id = id;
  d.sessions[id].client = client;
  return id;
}

bool Server::hash_wanted(uint32_t session, std::string& password, std::string& hash) {
  auto it = impl_->sessions.find(session);
  if (it == impl_->sessions.end() || !it->second.hash_wanted) return false;
  Session& s = it->second;
  s.hash_wanted = false;
  password = std::move(s.job_password);
  hash = std::move(s.job_hash);
  s.job_password.clear();
  s.job_hash.clear();
  return true;
}

void Server::hash_done(uint32_t session, bool matches, std::string made) {
  auto it = impl_->sessions.find(session);
  if (it == impl_->sessions.end()) return;
  it->second.hash_ready = true;
  it->second.hash_matches = matches;
  it->second.hash_made = std::move(made);
}

int64_t Server::held_until(uint32_t session) {
  auto it = impl_->sessions.find(session);
  return it == impl_->sessions.end() ? 0 : it->second.hold_until;
}

void Server::close_session(uint32_t session) {
  Impl& d = *impl_;
  auto it = d.sessions.find(session);
  if (it == d.sessions.end()) return;
  for (auto& [handle, f] : it->second.files) d.close_file(it->second, f, true);
  d.access.ended(it->second);
  d.sessions.erase(it);
}

bool Server::serve(uint32_t session, const uint8_t* body, size_t n, std::string& out) {
  Message m;
  if (!qvwire::decode_request(body, n, m)) return false;
  auto it = impl_->sessions.find(session);
  bool ok = it != impl_->sessions.end() && impl_->serve(it->second, m, out);
  // Requests may carry passwords: none outlives its request.
  for (qvwire::Field& f : m.fields) wipe(f.bytes);
  return ok;
}

}  // namespace qvserver
