// The drawing server's core as its procedures see it: the sessions, the
// open files, the resolved places and the one structure that serves the
// wire (Server::Impl).  Private to the server's own files: each family of
// procedures is served by a file of its own, on the rules of
// server_core.h.
#ifndef TARVEX_PLATFORM_QVTCPT41_SERVER_SERVER_IMPL_H
#define TARVEX_PLATFORM_QVTCPT41_SERVER_SERVER_IMPL_H

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/result_codes.h"
#include "idmsys/dwgformat/drawing_body.h"
#include "platform/qvtcpt41/server/bookkeeping.h"
#include "platform/qvtcpt41/server/drawing_files.h"
#include "platform/qvtcpt41/server/list_records.h"
#include "platform/qvtcpt41/server/logon_guard.h"
#include "platform/qvtcpt41/server/logons.h"
#include "platform/qvtcpt41/server/server_core.h"
#include "platform/qvtcpt41/server/store_names.h"
#include "platform/qvtcpt41/wire.h"

namespace qvserver {

using qvwire::Builder;
using qvwire::Message;

namespace core {

// Registry codes (the registry family answers negative codes).
constexpr int kRprNoUser = -4;      // unknown user id
constexpr int kRprPassword = -5;    // wrong password
constexpr int kRprNoGroup = -6;
constexpr int kRprNoMember = -7;    // no such user in the group
constexpr int kRprRefused = -8;
constexpr int kRprNoHost = -60;     // as 60 for the other families
// Not an answer: the logon waits for its hash (ServerOptions::defer_hashes).
constexpr int kHashPending = INT_MIN;

// Interface and server versions; server type 21 is one that the data
// manager's handshake accepts.
constexpr int32_t kVersionMajor = 4;
constexpr int32_t kVersionMinor = 10;
constexpr int32_t kServerType = 21;

struct Account {
  std::string registry, id, user_class;
  bool admin() const { return user_class == "A"; }
};

struct OpenFile {
  int32_t kind = 0;
  int fd = -1;
  std::string target;
  std::string temp;      // written to, renamed over the target at close
  bool model = false;    // a drawing of a volume, with a row and a write lock
  bool existed = false;  // the model existed when it was opened for writing
  ModelKey key;
  int64_t blocks = 0;    // write blocks that arrived
  int64_t announced = 0; // the size given at the open for writing (0: not given)
  int failed = DWG_OK;   // the code of a write that failed: the close fails too
  bool keep_unwritten = false;  // a close without any write leaves the target
  // A drawing opened for reading: whether a read met its end, and the file
  // as it was opened.
  bool read_end = false;
  struct stat opened {};
};

// The last drawing a session read whole, and whether a drawing of the same
// size was written and closed since by the same client: a move's copy,
// whose source the move may then delete.
struct MoveSource {
  bool set = false;
  bool copied = false;
  ModelKey key;
  struct stat file {};
};

// A list file of a session: the records it hands out, in order.
struct ListFile {
  bool client = false;  // records of a directory's list (240 bytes)
  std::vector<std::string> records;
};

struct Session {
  uint64_t client = 0;
  bool bound = false;
  Account account;
  uint64_t digest = 0;  // of the logon it verified
  int32_t mask[3] = {-1, -1, -1};
  std::map<int32_t, OpenFile> files;
  int32_t next_handle = 1;  // handles are the session's own
  ListSort sort;        // of the next list files (kSrtMod)
  std::map<int32_t, ListFile> lists;
  int32_t next_list = 1;
  MoveSource moved;
  // Logons: failures of this session, the answer held back after one, and
  // a hash computed off the loop (requested, then its outcome).
  int failed_logons = 0;
  int64_t hold_until = 0;
  bool hash_wanted = false;
  std::string job_password, job_hash;
  bool hash_ready = false;
  uint64_t hash_for = 0;
  bool hash_matches = false;

  int32_t add(OpenFile&& f) {
    int32_t handle;
    do {
      handle = next_handle;
      next_handle = next_handle == INT32_MAX ? 1 : next_handle + 1;
    } while (files.count(handle));
    files[handle] = std::move(f);
    return handle;
  }
};

// A drawing's address, resolved.
struct Place {
  HostRow host;
  ModelKey key;          // without the name
  std::string user_dir;  // host directory of the group and user
  bool user_known = false;
  bool local = false;    // a volume of QVLOCAL
};

// The shape of a request: one letter per field, I int, T text, B block.
inline bool shaped(const Message& m, const char* types) {
  size_t n = std::strlen(types);
  if (m.fields.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    uint8_t want = types[i] == 'I' ? qvwire::kInt : types[i] == 'T' ? qvwire::kText : qvwire::kBlock;
    if (m.fields[i].type != want) return false;
  }
  return true;
}

inline bool regular_file(const std::string& path, struct stat* out = nullptr) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (out) *out = st;
  return true;
}

// A text without its trailing blanks (passwords may be empty).
inline std::string without_blanks(const std::string& s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

// An answer that carries one number when the code is 0.
inline std::string answer_with(int code, int32_t value) {
  Builder b = Builder::answer(code);
  if (code == DWG_OK) b.num(value);
  return b.frame();
}

// The privilege kind of a status change of _C_DWG05, 0 for none.
inline int attr_kind(int op) {
  switch (op) {
    case 1: return 1;
    case 21: return 11;
    case 22: return 12;
    case 31: return 13;
    case 32: return 14;
    case 41: return 15;
    case 42: return 16;
    default: return 0;
  }
}

}  // namespace core

using namespace core;

struct Server::Impl {
  ServerOptions options;
  std::string root;  // the store, absolute
  Bookkeeping db;
  std::string token;
  uint8_t digest_key[16] = {};
  // What an unknown account's password is compared with: a hash of the
  // store's cost, so that it is answered after the same work as a known one.
  std::string stand_in_hash;
  LogonGuard guard;
  std::map<uint32_t, Session> sessions;
  std::map<ModelKey, uint32_t> write_locks;
  uint32_t next_session = 1;

  // --- Hosts, accounts, rights --------------------------------------------

  // 0, 55 for a bad name, 60 for an unknown host of a store set up by hand.
  int resolve_host(const std::string& text, HostRow& out) {
    std::string key;
    if (!host_key(text, key)) return DWG_ERR_PARAM;
    if (db.find_host(key, out)) return DWG_OK;
    if (!db.single_user()) return DWG_ERR_SOCKET;
    Bookkeeping::Transaction t(db);
    out = HostRow{key, key, false};
    AccountRow admin{kDefaultAccount, "A", ""};
    if (!db.put_host(out) || !db.put_account(key, admin) || !t.commit()) return DWG_ERR_IO;
    return DWG_OK;
  }

  bool effective_account(const Session& s, const HostRow& h, Account& out) {
    if (s.bound && s.account.registry == h.registry) {
      out = s.account;
      return true;
    }
    AccountRow row;
    if (h.logon_required || !db.default_account(h.registry, row)) return false;
    out = Account{h.registry, row.id, row.user_class};
    return true;
  }

  bool allowed(const Account& a, const std::string& group, const std::string& user, int kind) {
    return a.admin() || db.holds(a.registry, a.id, group, user, kind);
  }

  // Verifies a logon against the host's registry: 0, -4, -5, -8 when too
  // many have failed, or kHashPending (see hash_check).  The digest of the
  // logon comes back for the session to remember.
  int verify(Session& s, const HostRow& h, const std::string& id_text,
             const std::string& password_text, Account& out, uint64_t& digest) {
    std::string id;
    AccountRow row;
    bool known = trimmed(id_text, kAccountMax, id) && db.find_account(h.registry, id, row);
    std::string password = without_blanks(password_text);
    std::string material = h.registry + '\0' + id + '\0' + password;
    digest = keyed_digest(digest_key, material);
    wipe(material);
    // The logon this session verified already, and the default account's
    // token on a host that requires no logon, need no hash.
    bool ok = known && s.bound && s.account.registry == h.registry && s.account.id == id &&
              same_bytes(std::string_view(reinterpret_cast<const char*>(&s.digest), 8),
                         std::string_view(reinterpret_cast<const char*>(&digest), 8));
    AccountRow def;
    if (!ok && known && !h.logon_required && !token.empty() &&
        db.default_account(h.registry, def) && def.id == id)
      ok = same_bytes(password, token);
    int64_t now = monotonic_ms();
    if (!ok && !guard.admits(h.registry, id, s.failed_logons, now)) {
      wipe(password);
      s.hold_until = guard.failed(h.name, h.registry, id, s.failed_logons, true, now);
      return kRprRefused;
    }
    if (!ok) {
      // An account without a hash (the default account of a single-user
      // store) logs on by token alone.
      const std::string& hash = known && !row.hash.empty() ? row.hash : stand_in_hash;
      int code = hash_check(s, password, hash, ok);
      if (code == kHashPending) {
        wipe(password);
        return code;
      }
      ok = ok && known && !row.hash.empty();
    }
    wipe(password);
    if (!ok) {
      s.hold_until = guard.failed(h.name, h.registry, id, s.failed_logons, false, now);
      return known ? kRprPassword : kRprNoUser;
    }
    guard.succeeded(h.registry, id);
    out = Account{h.registry, id, row.user_class};
    return 0;
  }

  // Compares a password with a hash.  With defer_hashes the comparison is
  // the caller's: the first time the request asks for it (kHashPending) and
  // the session keeps the password and the hash for the caller; served
  // again, it finds the outcome the caller gave for that very pair.
  int hash_check(Session& s, const std::string& password, const std::string& hash, bool& matches) {
    if (!options.defer_hashes) {
      matches = password_matches(password, hash);
      return DWG_OK;
    }
    std::string material = hash + '\0' + password;
    uint64_t pair = keyed_digest(digest_key, material);
    wipe(material);
    if (s.hash_ready && s.hash_for == pair) {
      s.hash_ready = false;
      matches = s.hash_matches;
      return DWG_OK;
    }
    s.hash_ready = false;
    s.hash_wanted = true;
    s.hash_for = pair;
    wipe(s.job_password);
    s.job_password = password;
    s.job_hash = hash;
    return kHashPending;
  }

  static void bind(Session& s, const Account& a, uint64_t digest) {
    s.bound = true;
    s.account = a;
    s.digest = digest;
  }

  // --- Places ------------------------------------------------------------

  std::string host_dir(const std::string& host) const { return root + "/" + escape_name(host); }

  std::string volume_dir(const std::string& host, const std::string& volume) const {
    return host == kLocalHost ? volume : host_dir(host) + "/volumes/" + volume;
  }

  // The real path of a directory of the local host as the library gives
  // it (absolute, mapped through its drive table).
  int local_directory(const std::string& given, std::string& out) {
    if (given.empty() || given[0] != '/') return DWG_ERR_PATH;
    char real[PATH_MAX];
    if (!realpath(given.c_str(), real) || !is_dir(real)) return DWG_ERR_PATH;
    out = real;
    // The store itself is never a client's drive.
    if (out == root || out.compare(0, root.size() + 1, root + "/") == 0) return DWG_ERR_ACCESS;
    return DWG_OK;
  }

  // Resolves host, volume directory, group and user of a request (fields
  // 0 to 3, the QVLOCAL root at root_at).  for_write: a single-user store
  // may make the user directory.
  int resolve_place(const Message& m, size_t root_at, bool for_write, Place& p) {
    int code = resolve_host(m.str(0), p.host);
    if (code != DWG_OK) return code;
    std::string group, user;
    if (!checked_name(m.str(2), kGroupMax, group) || !checked_name(m.str(3), kUserMax, user))
      return DWG_ERR_PARAM;
    p.key = ModelKey{p.host.name, "", group, user, ""};
    p.local = p.host.name == kLocalHost;
    if (p.local) {
      std::string vol;
      if ((code = local_directory(m.str(root_at), vol)) != DWG_OK) return code;
      p.key.volume = vol;
      if (!db.has_volume(p.host.name, vol)) db.add_volume(p.host.name, vol);
      p.user_dir = vol + "/" + group + "/" + user;
      p.user_known = is_dir(p.user_dir);
      return DWG_OK;
    }
    std::vector<std::string> parts;
    if (!path_parts(m.str(1), false, parts) || parts.empty()) return DWG_ERR_PARAM;
    p.key.volume = join_parts(parts);
    bool single = db.single_user();
    if (!db.has_volume(p.host.name, p.key.volume)) {
      if (!single) return DWG_ERR_PATH;
      db.add_volume(p.host.name, p.key.volume);
    }
    p.user_dir = volume_dir(p.host.name, p.key.volume) + "/" + group + "/" + user;
    p.user_known = (single ? for_write : db.has_user(p.host.registry, group, user)) ||
                   is_dir(p.user_dir);
    return DWG_OK;
  }

  static std::string model_path(const Place& p) {
    return p.user_dir + "/" + escape_name(p.key.name) + kDrawingSuffix;
  }

  ModelRow row_of(const ModelKey& key) {
    ModelRow row;
    if (!db.find_model(key, row)) row = ModelRow{};
    return row;
  }

  // Common steps of the drawing services: address, model name, existence
  // of the user directory, the account and its privilege kind.
  int enter_model(Session& s, const Message& m, size_t root_at, bool for_write, Place& p,
                  Account& a) {
    int code = resolve_place(m, root_at, for_write, p);
    if (code != DWG_OK) return code;
    if (!trimmed(m.str(4), kModelMax, p.key.name)) return DWG_ERR_PARAM;
    if (!p.user_known) return DWG_ERR_PATH;
    if (!effective_account(s, p.host, a)) return DWG_ERR_ACCESS;
    return DWG_OK;
  }

  // A change of an existing model (delete, rename, replace, status) by the
  // account: 32 while written or locked by another, else 0.
  int busy(const ModelKey& key, const ModelRow& row, const Account& a) {
    if (write_locks.count(key)) return DWG_ERR_BUSY;
    if (row.status == 4 && row.owner != a.id) return DWG_ERR_BUSY;
    return DWG_OK;
  }

  // --- Drawing services --------------------------------------------------

  int open_drawing(uint32_t sid, Session& s, const Message& m, int32_t& handle) {
    int mode = m.num(6);
    if (mode != 1 && mode != 2) return DWG_ERR_PARAM;
    Place p;
    Account a;
    int code = enter_model(s, m, 5, mode == 1, p, a);
    if (code != DWG_OK) return code;
    std::string path = model_path(p);
    bool exists = regular_file(path);
    int kind = mode == 2 ? 1 : exists ? 3 : 2;
    if (!allowed(a, p.key.group, p.key.user, kind)) return DWG_ERR_ACCESS;
    OpenFile f;
    f.kind = qvwire::kDrawing;
    f.target = path;
    f.key = p.key;
    if (mode == 2) {
      f.fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
      if (f.fd < 0) return errno_code(errno);
      fstat(f.fd, &f.opened);
    } else {
      ModelRow row = row_of(p.key);
      if (exists) {
        code = busy(p.key, row, a);
        if (code != DWG_OK) return code;
        if (row.status == 2 || row.status == 3) return DWG_ERR_ATTRIBUTE;
      } else {
        if (write_locks.count(p.key)) return DWG_ERR_BUSY;
        int64_t limit = db.limit(p.host.registry, p.key.group, p.key.user);
        if (limit >= 0 && db.count_models(p.host.name, p.key.group, p.key.user) >= limit)
          return DWG_ERR_OVERFLOW;
      }
      if (!p.local && !make_dirs(p.user_dir)) return errno_code(errno);
      f.fd = make_temp(p.user_dir, escape_name(p.key.name), f.temp);
      if (f.fd < 0) return errno_code(errno);
      f.model = true;
      f.existed = exists;
      f.announced = std::max<int32_t>(m.num(8), 0);
      write_locks[p.key] = sid;
    }
    handle = s.add(std::move(f));
    return DWG_OK;
  }

  // Ends the write of a drawing: the new file replaces the old and the
  // bookkeeping commits with it.  A write whose length differs from the
  // size announced at its open is abandoned: the model stays as it was.
  int finish_model(OpenFile& f) {
    if (f.announced > 0 && lseek(f.fd, 0, SEEK_END) != static_cast<off_t>(f.announced))
      return abandon(f, DWG_ERR_IO);
    ModelRow row = f.existed ? row_of(f.key) : ModelRow{};
    stamp_status(f.fd, row.status);
    int code = install_temp(f.fd, f.temp, f.target, options.durable);
    f.fd = -1;
    f.temp.clear();
    if (code != DWG_OK) return code;
    return record_file(f.key, row, f.target);
  }

  // A drawing file rewritten in place: its new size and time go into the
  // bookkeeping with the rest of row.
  int record_file(const ModelKey& key, ModelRow& row, const std::string& path) {
    struct stat st;
    if (!regular_file(path, &st)) return DWG_ERR_IO;
    row.size = st.st_size;
    row.mtime = st.st_mtime;
    Bookkeeping::Transaction t(db);
    if (!db.put_model(key, row) || !t.commit()) return DWG_ERR_IO;
    return DWG_OK;
  }

  int attr(Session& s, const Message& m, std::string& status_out) {
    int op = m.num(6);
    int kind = attr_kind(op);
    if (kind == 0) return DWG_ERR_PARAM;
    Place p;
    Account a;
    int code = enter_model(s, m, 5, false, p, a);
    if (code != DWG_OK) return code;
    // A group and user that the registry knows but whose directory this
    // volume lacks hold no models: the path is not found.
    if (!is_dir(p.user_dir)) return DWG_ERR_PATH;
    std::string path = model_path(p);
    struct stat st;
    if (!regular_file(path, &st)) return DWG_ERR_FILE_NOT_FOUND;
    if (!allowed(a, p.key.group, p.key.user, kind)) return DWG_ERR_ACCESS;
    ModelRow row = row_of(p.key);
    if (op == 1) {
      status_out = std::string("0") + static_cast<char>('0' + row.status) + "00";
      return DWG_OK;
    }
    if (write_locks.count(p.key)) return DWG_ERR_BUSY;
    if (row.status == 4 && row.owner != a.id) {
      if (op != 42) return DWG_ERR_BUSY;
      if (!a.admin()) return DWG_ERR_ACCESS;
    }
    std::string password;
    switch (op) {
      case 21:
        if (row.status == 2) return DWG_ERR_ATTRIBUTE;
        row.status = 3;
        row.owner.clear();
        break;
      case 22:
        if (row.status != 3) return DWG_ERR_ATTRIBUTE;
        row.status = 1;
        break;
      case 31:
        if (row.status != 1) return DWG_ERR_ATTRIBUTE;
        password = without_blanks(m.str(7).substr(0, 8));
        if (password.empty()) return DWG_ERR_PASSWORD;
        row.password = hash_password(password, options.hash_cost);
        wipe(password);
        if (row.password.empty()) return DWG_ERR_SERVER;
        row.status = 2;
        break;
      case 32:
        if (row.status != 2) return DWG_ERR_ATTRIBUTE;
        password = without_blanks(m.str(7).substr(0, 8));
        if (!password_matches(password, row.password)) {
          wipe(password);
          return DWG_ERR_PASSWORD;
        }
        wipe(password);
        row.status = 1;
        row.password.clear();
        break;
      case 41:
        if (row.status == 2) return DWG_ERR_ATTRIBUTE;
        row.status = 4;
        row.owner = a.id;
        break;
      case 42:
        if (row.status != 4) return DWG_ERR_ATTRIBUTE;
        row.status = 1;
        row.owner.clear();
        break;
    }
    row.size = st.st_size;
    row.mtime = st.st_mtime;
    Bookkeeping::Transaction t(db);
    if (!db.put_model(p.key, row) || !t.commit()) return DWG_ERR_IO;
    int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
      stamp_status(fd, row.status);
      if (options.durable) fsync(fd);
      close(fd);
    }
    return DWG_OK;
  }

  // An existing model that the account may change as the kind says,
  // neither read-only nor password-protected.
  int enter_change(Session& s, const Message& m, int kind, Place& p, Account& a,
                   ModelRow& row) {
    struct stat st;
    int code = enter_existing(s, m, p, a, st);
    return code != DWG_OK ? code : check_change(p, a, {kind}, false, row);
  }

  // A stored drawing rewritten whole (compressed, given a model text): the
  // model entered for a change of kind 3 and its file read, then the new
  // bytes written in its place through a temporary file and recorded.
  struct Rewrite {
    Place p;
    ModelRow row;
    std::string path, data;
  };
  int enter_rewrite(Session& s, const Message& m, Rewrite& w) {
    Account a;
    int code = enter_change(s, m, 3, w.p, a, w.row);
    if (code != DWG_OK) return code;
    w.path = model_path(w.p);
    return read_whole_file(w.path, w.data);
  }
  int finish_rewrite(Rewrite& w, const char* data, size_t size) {
    int code = write_through_temp(w.p.user_dir, escape_name(w.p.key.name), w.path, data, size, options.durable);
    return code != DWG_OK ? code : record_file(w.p.key, w.row, w.path);
  }

  int enter_existing(Session& s, const Message& m, Place& p, Account& a, struct stat& st) {
    int code = enter_model(s, m, 5, false, p, a);
    if (code != DWG_OK) return code;
    return regular_file(model_path(p), &st) ? DWG_OK : DWG_ERR_FILE_NOT_FOUND;
  }

  // The account holds one of the kinds, nobody else writes or holds the
  // model, and its read status allows the change (or protected_too).
  int check_change(const Place& p, const Account& a, std::initializer_list<int> kinds,
                   bool protected_too, ModelRow& row) {
    bool held = false;
    for (int kind : kinds) held = held || allowed(a, p.key.group, p.key.user, kind);
    if (!held) return DWG_ERR_ACCESS;
    row = row_of(p.key);
    int code = busy(p.key, row, a);
    if (code != DWG_OK) return code;
    if (!protected_too && (row.status == 2 || row.status == 3)) return DWG_ERR_ATTRIBUTE;
    return DWG_OK;
  }

  // Mode 2 ends a move: the data manager deletes the source after its own
  // checks of the move (kinds 8 or 9, and the read status, which may let a
  // read-only source move).  It is taken as such only for the drawing this
  // session read whole and whose copy the same client has since written
  // and closed, the file unchanged since: then kinds 8 and 9 stand for 4
  // and a read-only or password-protected source goes too.  Any other
  // deletion is checked as mode 1.
  int remove_drawing(Session& s, const Message& m) {
    Place p;
    Account a;
    ModelRow row;
    struct stat st;
    int code = enter_existing(s, m, p, a, st);
    if (code != DWG_OK) return code;
    const MoveSource& src = s.moved;
    bool move = m.num(6) == 2 && src.set && src.copied && !(src.key < p.key) && !(p.key < src.key) &&
                src.file.st_dev == st.st_dev && src.file.st_ino == st.st_ino &&
                src.file.st_size == st.st_size && src.file.st_mtime == st.st_mtime;
    code = move ? check_change(p, a, {4, 8, 9}, true, row) : check_change(p, a, {4}, false, row);
    if (code != DWG_OK) return code;
    if (move) s.moved = MoveSource{};
    if (unlink(model_path(p).c_str()) != 0) return errno_code(errno);
    if (options.durable) sync_dir(p.user_dir);
    Bookkeeping::Transaction t(db);
    if (!db.delete_model(p.key) || !t.commit()) return DWG_ERR_IO;
    return DWG_OK;
  }

  // The file takes its new name in one step that never replaces another
  // (renameat2 RENAME_NOREPLACE; where the file system lacks it, link and
  // unlink).  A journal entry committed before the step lets the start-up
  // repair finish or undo a rename that a crash cut short, so that the row
  // (read status, lock) moves with the file.
  int rename_drawing(Session& s, const Message& m) {
    Place p;
    Account a;
    ModelRow row;
    int code = enter_change(s, m, 5, p, a, row);
    if (code != DWG_OK) return code;
    Place to = p;
    if (!trimmed(m.str(6), kModelMax, to.key.name)) return DWG_ERR_PARAM;
    if (write_locks.count(to.key)) return DWG_ERR_BUSY;
    std::string from_path = model_path(p), to_path = model_path(to);
    if (from_path == to_path) return DWG_OK;
    {
      Bookkeeping::Transaction t(db);
      if (!db.begin_rename(p.key, to.key.name) || !t.commit()) return DWG_ERR_IO;
    }
    if (rename_noreplace(from_path, to_path) != 0) {
      int err = errno;
      Bookkeeping::Transaction t(db);
      db.end_rename(p.key);
      t.commit();
      return errno_code(err);
    }
    if (options.durable) sync_dir(p.user_dir);
    if (options.die_after_rename) kill(getpid(), SIGKILL);  // the test hook
    Bookkeeping::Transaction t(db);
    if (!db.delete_model(p.key) || !db.put_model(to.key, row) || !db.end_rename(p.key) || !t.commit())
      return DWG_ERR_IO;
    return DWG_OK;
  }

  // Drawing files of directories and general files of a daemon host.  A
  // file opened for writing is written through a temporary file beside it:
  // mode 1 starts empty, mode 3 of a general file from a copy of the file.
  int open_file(Session& s, const Message& m, int32_t& handle) {
    int32_t kind = m.num(3), mode = m.num(4);
    if (kind == qvwire::kClientFile) {
      if (mode != 1 && mode != 2) return DWG_ERR_PARAM;
    } else if (kind == qvwire::kGeneralFile) {
      if (!m.str(2).empty() || mode < 1 || mode > 3) return DWG_ERR_PARAM;
    } else {
      return DWG_ERR_PARAM;
    }
    std::string path;
    int code = host_file(s, m.str(0), m.str(1), kind == qvwire::kClientFile ? &m.str(2) : nullptr,
                         mode == 2 ? 1 : 0, path);
    if (code != DWG_OK) return code;
    if (is_dir(path)) return DWG_ERR_PARAM;  // a folder, or the top of the files
    size_t slash = path.find_last_of('/');
    std::string dir = path.substr(0, slash), base = path.substr(slash + 1);
    OpenFile f;
    f.kind = kind;
    f.target = path;
    if (mode == 2) {
      f.fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
      if (f.fd < 0) return errno_code(errno);
      handle = s.add(std::move(f));
      return DWG_OK;
    }
    int from = -1;
    if (mode == 3 && (from = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)) < 0)
      return errno_code(errno);
    if (mode == 1 && !make_dirs(dir)) return errno_code(errno);
    f.fd = make_temp(dir, base, f.temp);
    if (f.fd < 0) {
      int err = errno;
      if (from >= 0) close(from);
      return errno_code(err);
    }
    if (from >= 0) {
      code = copy_file(from, f.fd);
      close(from);
      if (code == DWG_OK && lseek(f.fd, 0, SEEK_SET) != 0) code = errno_code(errno);
      if (code != DWG_OK) return abandon(f, code);
    }
    f.keep_unwritten = kind == qvwire::kClientFile;
    handle = s.add(std::move(f));
    return DWG_OK;
  }

  OpenFile* find_file(Session& s, int32_t handle, int32_t kind) {
    auto it = s.files.find(handle);
    return it == s.files.end() || it->second.kind != kind ? nullptr : &it->second;
  }

  int read_file(Session& s, const Message& m, std::string& data) {
    OpenFile* f = find_file(s, m.num(0), m.num(1));
    int32_t length = m.num(2);
    if (!f || length < 0 || static_cast<uint32_t>(length) > qvwire::kMaxBlock) return DWG_ERR_PARAM;
    data.resize(static_cast<size_t>(length));
    size_t got = 0;
    while (got < data.size()) {
      ssize_t n = read(f->fd, data.data() + got, data.size() - got);
      if (n < 0) {
        if (errno == EINTR) continue;
        data.resize(got);
        return DWG_ERR_IO;
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    data.resize(got);
    if (got < static_cast<size_t>(length)) f->read_end = true;
    return DWG_OK;
  }

  int write_file(Session& s, const Message& m, int32_t& count) {
    OpenFile* f = find_file(s, m.num(0), m.num(1));
    if (!f) return DWG_ERR_PARAM;
    ++f->blocks;
    if (f->model && options.die_at_block > 0 && f->blocks == options.die_at_block)
      kill(getpid(), SIGKILL);  // the test hook: a crash, with no clean-up at all
    const std::string& data = m.str(2);
    off_t at = lseek(f->fd, 0, SEEK_CUR);
    if (at < 0 || at + static_cast<off_t>(data.size()) > INT32_MAX) return f->failed = DWG_ERR_OVERFLOW;
    size_t put = 0;
    int code = DWG_OK;
    while (put < data.size()) {
      ssize_t n = write(f->fd, data.data() + put, data.size() - put);
      if (n < 0) {
        if (errno == EINTR) continue;
        code = errno_code(errno);
        break;
      }
      put += static_cast<size_t>(n);
    }
    count = static_cast<int32_t>(put);
    if (code != DWG_OK && !f->temp.empty()) f->failed = code;
    return code;
  }

  int seek_file(Session& s, const Message& m, int32_t& position) {
    OpenFile* f = find_file(s, m.num(0), m.num(1));
    int32_t origin = m.num(2);
    if (!f || origin < 0 || origin > 2) return DWG_ERR_PARAM;
    off_t at = lseek(f->fd, m.num(3), origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END);
    if (at < 0) return DWG_ERR_PARAM;
    if (at > INT32_MAX) return DWG_ERR_OVERFLOW;
    position = static_cast<int32_t>(at);
    return DWG_OK;
  }

  // Drops a write: the temporary file goes, the target stays as it was.
  static int abandon(OpenFile& f, int code) {
    if (f.fd >= 0) close(f.fd);
    if (!f.temp.empty()) unlink(f.temp.c_str());
    f.fd = -1;
    f.temp.clear();
    return code;
  }

  // Closes an open file.  A write that did not end with its close
  // (abandon), or one of whose writes failed, leaves the old file as it
  // was; so does a client file that was never written.
  int close_file(uint32_t sid, OpenFile& f, bool abandoning) {
    int code = DWG_OK;
    if (!f.temp.empty()) {
      if (abandoning) {
        abandon(f, DWG_OK);
      } else if (f.failed != DWG_OK) {
        code = abandon(f, f.failed);
      } else if (f.keep_unwritten && f.blocks == 0 && regular_file(f.target)) {
        abandon(f, DWG_OK);
      } else if (f.model) {
        code = finish_model(f);
        if (code == DWG_OK) copy_closed(sid, f.target);
      } else {
        code = install_temp(f.fd, f.temp, f.target, options.durable);
      }
    } else {
      if (f.kind == qvwire::kDrawing && !abandoning && f.read_end)
        note_read_whole(sid, f);
      if (f.fd >= 0 && close(f.fd) != 0) code = errno_code(errno);
    }
    if (f.model) {
      auto it = write_locks.find(f.key);
      if (it != write_locks.end() && it->second == sid) write_locks.erase(it);
    }
    return code;
  }

  // A drawing read whole by a session: a move's source, perhaps.
  void note_read_whole(uint32_t sid, const OpenFile& f) {
    auto it = sessions.find(sid);
    if (it == sessions.end()) return;
    MoveSource& src = it->second.moved;
    src = MoveSource{};
    src.set = true;
    src.file = f.opened;
    src.key = f.key;
  }

  // A drawing written and closed: the copy of a source of the same size
  // that a session of the same client read whole before.
  void copy_closed(uint32_t sid, const std::string& target) {
    struct stat st;
    auto writer = sessions.find(sid);
    if (writer == sessions.end() || !regular_file(target, &st)) return;
    for (auto& [id, other] : sessions)
      if (other.client == writer->second.client && other.moved.set && other.moved.file.st_size == st.st_size)
        other.moved.copied = true;
  }

  // --- Registry services -------------------------------------------------

  int check_privilege(Session& s, const Message& m, bool two) {
    HostRow h;
    if (resolve_host(m.str(0), h) != DWG_OK) return kRprNoHost;
    Account a;
    uint64_t digest = 0;
    int code = verify(s, h, m.str(2), m.str(3), a, digest);
    if (code != 0) return code;
    bind(s, a, digest);
    int kind = m.num(4);
    code = member_allowed(h, a, m.str(5), m.str(6), kind);
    if (code != 0 || !two) return code;
    HostRow h2;
    if (resolve_host(m.str(7), h2) != DWG_OK) return kRprNoHost;
    Account a2 = a;
    if (h2.registry != h.registry) {
      AccountRow row;
      if (!db.find_account(h2.registry, a.id, row)) return kRprRefused;
      a2 = Account{h2.registry, a.id, row.user_class};
    }
    return member_allowed(h2, a2, m.str(9), m.str(10), kind);
  }

  // Whether the account holds the kind on a group and user of the host's
  // registry, which must know them (a blank user asks of the group alone).
  int member_allowed(const HostRow& h, const Account& a, const std::string& group_text,
                     const std::string& user_text, int kind) {
    std::string group, user;
    if (!checked_name(group_text, kGroupMax, group)) return kRprNoGroup;
    bool any_user = without_blanks(user_text).empty();
    if (!any_user && !checked_name(user_text, kUserMax, user)) return kRprNoMember;
    if (!db.single_user()) {
      if (!db.has_group(h.registry, group)) return kRprNoGroup;
      if (!any_user && !db.has_user(h.registry, group, user)) return kRprNoMember;
    }
    if (a.admin()) return 0;
    if (any_user) user = "*";
    return db.holds(a.registry, a.id, group, user, kind) ? 0 : kRprRefused;
  }

  // --- Dispatch ------------------------------------------------------------

  // Serves a request; one whose logon waits for its hash answers nothing
  // yet (hash_check).
  bool serve(uint32_t sid, Message& m, std::string& out) {
    auto it = sessions.find(sid);
    if (it == sessions.end()) return false;
    Session& s = it->second;
    size_t answered = out.size();
    s.hold_until = 0;
    bool ok = serve_request(sid, s, m, out);
    if (s.hash_wanted) out.resize(answered);
    return ok;
  }

  // The host of a registry request (its field 0); false with the answer
  // that there is no such host.
  bool registry_host(const Message& m, HostRow& h, std::string& out) {
    if (resolve_host(m.str(0), h) == DWG_OK) return true;
    out += Builder::answer(kRprNoHost).frame();
    return false;
  }

  bool serve_request(uint32_t sid, Session& s, Message& m, std::string& out) {
    HostRow h;
    int code = DWG_OK;
    switch (m.proc) {
      case qvwire::kHello:
        if (!shaped(m, "")) return false;
        out += Builder::answer(DWG_OK).frame();
        return true;
      case qvwire::kCltVer:
        if (!shaped(m, "TII")) return false;
        code = resolve_host(m.str(0), h);
        if (code == DWG_OK && m.num(1) != kVersionMajor) code = DWG_ERR_NO_FUNCTION;
        out += Builder::answer(code).frame();
        return true;
      case qvwire::kSvType: {
        if (!shaped(m, "T")) return false;
        code = resolve_host(m.str(0), h);
        Builder b = Builder::answer(code);
        if (code == DWG_OK) b.num(kServerType).num(kVersionMajor).num(kVersionMinor);
        out += b.frame();
        return true;
      }
      case qvwire::kIdSet:
        if (!shaped(m, "TIII")) return false;
        code = resolve_host(m.str(0), h);
        if (code == DWG_OK)
          for (int i = 0; i < 3; ++i) s.mask[i] = m.num(1 + static_cast<size_t>(i));
        out += Builder::answer(code).frame();
        return true;
      case qvwire::kIdChg:
        if (!shaped(m, "TT")) return false;
        out += Builder::answer(resolve_host(m.str(0), h)).frame();
        return true;
      case qvwire::kDwgOpen: {
        if (!shaped(m, "TTTTTTITI")) return false;
        int32_t handle = 0;
        code = open_drawing(sid, s, m, handle);
        out += answer_with(code, handle);
        return true;
      }
      case qvwire::kDwgAttr: {
        if (!shaped(m, "TTTTTTIB")) return false;
        std::string status;
        code = attr(s, m, status);
        Builder b = Builder::answer(code);
        if (code == DWG_OK && !status.empty()) b.block(status.data(), status.size());
        out += b.frame();
        return true;
      }
      case qvwire::kRead: {
        if (!shaped(m, "III")) return false;
        std::string data;
        code = read_file(s, m, data);
        Builder b = Builder::answer(code);
        if (code == DWG_OK) b.block(data.data(), data.size());
        out += b.frame();
        return true;
      }
      case qvwire::kWrite: {
        if (!shaped(m, "IIB")) return false;
        int32_t count = 0;
        code = write_file(s, m, count);
        out += Builder::answer(code).num(count).frame();
        return true;
      }
      case qvwire::kClose: {
        if (!shaped(m, "II")) return false;
        OpenFile* f = find_file(s, m.num(0), m.num(1));
        if (!f) {
          code = DWG_ERR_PARAM;
        } else {
          code = close_file(sid, *f, false);
          s.files.erase(m.num(0));
        }
        out += Builder::answer(code).frame();
        return true;
      }
      case qvwire::kCkHed: {
        if (!shaped(m, "TT")) return false;
        if (!registry_host(m, h, out)) return true;
        out += Builder::answer(0).text(h.logon_required ? "0" : "1").frame();
        return true;
      }
      case qvwire::kGtUid: {
        if (!shaped(m, "TTI")) return false;
        if (!registry_host(m, h, out)) return true;
        AccountRow def;
        if (h.logon_required || !db.default_account(h.registry, def) || token.empty()) {
          // A host that requires a logon hands out no account.
          out += Builder::answer(kRprNoUser).frame();
        } else {
          std::string id = def.id;
          id.resize(kAccountMax, ' ');
          out += Builder::answer(0).text(id).text(token).frame();
        }
        return true;
      }
      case qvwire::kFnUid: {
        if (!shaped(m, "TTTT")) return false;
        if (!registry_host(m, h, out)) return true;
        Account a;
        uint64_t digest = 0;
        code = verify(s, h, m.str(2), m.str(3), a, digest);
        if (code == 0) bind(s, a, digest);
        Builder b = Builder::answer(code);
        if (code == 0) b.num(a.user_class.empty() ? ' ' : static_cast<unsigned char>(a.user_class[0]));
        out += b.frame();
        return true;
      }
      case qvwire::kInfUid: {
        if (!shaped(m, "TTT")) return false;
        if (!registry_host(m, h, out)) return true;
        Account a;
        uint64_t digest = 0;
        code = verify(s, h, m.str(1), m.str(2), a, digest);
        if (code == kHashPending) return true;
        if (code == 0) {
          bind(s, a, digest);
        } else if (s.bound && s.account.registry == h.registry) {
          s.bound = false;  // this logon could not be verified: no account
          s.account = Account{};
          s.digest = 0;
        }
        out += Builder::answer(0).frame();
        return true;
      }
      case qvwire::kCkPrv:
        if (!shaped(m, "TTTTITT")) return false;
        out += Builder::answer(check_privilege(s, m, false)).frame();
        return true;
      case qvwire::kCkPr2:
        if (!shaped(m, "TTTTITTTTTT")) return false;
        out += Builder::answer(check_privilege(s, m, true)).frame();
        return true;
      default:
        if (int served = serve_added(sid, s, m, out); served >= 0) return served == 1;
        // A procedure this server does not know: "not available", in the
        // registry family's code for the registry's numbers.
        out += Builder::answer(m.proc >= qvwire::kCkHed && m.proc < qvwire::kRegistryEnd
                                   ? DWG_RPR_MISSING
                                   : DWG_ERR_NO_FUNCTION)
                   .frame();
        return true;
    }
  }

  // --- The added families, each in a file of its own ------------------------

  // Serves a procedure that is one call once its shape holds (drawings
  // deleted and renamed, files opened and sought among them) or one of the
  // families below: 1 served, 0 malformed, -1 none of these.
  int serve_added(uint32_t sid, Session& s, const Message& m, std::string& out);

  // Registry lists (registry_lists.cpp).  Each verifies the logon of the
  // request and binds the session to it, as every registry call does.
  int verified(Session& s, const Message& m, HostRow& h, Account& a);
  std::vector<std::string> groups_of(const HostRow& h);
  std::vector<std::string> users_of(const HostRow& h, const std::string& group);
  bool group_known(const HostRow& h, const std::string& group);
  std::string groups_answer(Session& s, const Message& m);
  std::string users_answer(Session& s, const Message& m);
  std::string fields_answer(Session& s, const Message& m);
  int find_user(Session& s, const Message& m);

  // Facts of a group and user and of one drawing (model_facts.cpp).
  int enter_place(Session& s, const Message& m, Place& p);
  int count_models(Session& s, const Message& m, int32_t& count, int32_t& limit);
  std::string fchk2_answer(Session& s, const Message& m);
  std::string version_answer(Session& s, const Message& m);
  std::string file_type_answer(const Message& m);
  // The models of a place, read from their files.
  std::vector<ListedDrawing> models_of(const Place& p);

  // List files (model_lists.cpp).
  std::string list_make_answer(Session& s, const Message& m, bool client);
  std::string list_get_answer(Session& s, const Message& m, bool client);
  int32_t add_list(Session& s, ListFile&& list);

  // Directories and drives of a host's files (host_dirs.cpp).
  // The path of a directory (or, with file, of a file in it) of a daemon
  // host's files for the session's account, which must hold the kind on a
  // group and user folder it lies in: 1 reads, 0 writes (2 when the file is
  // new, 3 when it exists).
  int host_directory(Session& s, const std::string& host, const std::string& dir, std::string& path,
                     int kind = 1);
  int host_file(Session& s, const std::string& host, const std::string& dir, const std::string* file,
                int kind, std::string& path);
  bool file_allowed(const HostRow& h, const Account& a, const std::vector<std::string>& parts, int kind);
  std::string subdirs_answer(Session& s, const Message& m);
  std::string drives_answer(Session& s, const Message& m);

  // GX hosts (gx_hosts.cpp).
  std::string gx_dir(const std::string& host, const std::string& group, const std::string& user) const;
  // Writes a whole model at a place for the account, under the rules of an
  // open for writing.
  int store_model(const Place& p, const Account& a, const std::string& data);
  int gx_new(Session& s, const Message& m);
  int gx_to(Session& s, const Message& m);
  std::string gx_from_answer(Session& s, const Message& m);

  // A drawing's short text, its application-data tables and GX lists
  // (drawing_info.cpp).
  int enter_drawing(Session& s, const Message& m, Place& p);
  std::string short_text_answer(Session& s, const Message& m);
  std::string appdata_answer(Session& s, const Message& m);
  std::string gx_list_answer(Session& s, const Message& m);
  // The application-data tables of a stored drawing and of a drawing file
  // of a directory: their number, ids and information, reading,
  // replacing and removing (appdata_tables.cpp).
  std::string tables_answer(uint16_t proc, const std::string& path, int32_t id);
  std::string appdata_read_answer(Session& s, const Message& m);
  int appdata_change(Session& s, const Message& m);
  int table_file(Session& s, const Message& m, std::string& path, int kind);
  std::string file_appdata_answer(Session& s, const Message& m);
  int file_appdata_change(Session& s, const Message& m);

  // Directories of groups and users, free space, compression
  // (model_changes.cpp).
  int make_user_dir(Session& s, const Message& m);
  int free_space(Session& s, const Message& m, int32_t& bytes);
  int compress_drawing(Session& s, const Message& m);
  // Writes a drawing's model text into its header (model_texts.cpp).
  int set_model_text(Session& s, const Message& m);
  // A drawing file's status text and a directory's free space on a
  // daemon host (client_files.cpp).
  std::string file_attr_answer(Session& s, const Message& m);
  int dir_space(Session& s, const Message& m, int32_t& bytes);

  // The parts registry of a library location (parts_registry.cpp).
  int registry_count(Session& s, const Message& m, int32_t& count);
  int enter_registry(Session& s, const Message& m, ModelKey& library, int kind = 1);
  std::string registry_find_answer(Session& s, const Message& m);
  std::string registry_add_answer(Session& s, const Message& m);
  int registry_rekey(Session& s, const Message& m, int32_t& count);
  int registry_delete(Session& s, const Message& m, int32_t& count);

  // --- Start-up ----------------------------------------------------------

  // Removes stray temporary files and makes the rows of the models agree
  // with the drawing files: a rename that a crash cut short is finished or
  // undone, a file without a row gets one (free), a row whose file is gone
  // from its directory goes, sizes and dates are taken from the files.  A
  // row whose whole directory is missing (a volume unmounted or renamed
  // for the moment) stays with its read status and lock.
  void repair() {
    Bookkeeping::Transaction t(db);
    db.each_rename([&](const ModelKey& from, const std::string& new_name) {
      ModelKey to = from;
      to.name = new_name;
      std::string dir = drawing_path(from);
      if (!is_dir(dir.substr(0, dir.find_last_of('/')))) return;  // decided when it is back
      struct stat old_st {}, new_st {};
      bool old_there = regular_file(drawing_path(from), &old_st);
      bool new_there = regular_file(drawing_path(to), &new_st);
      if (old_there && new_there && old_st.st_ino == new_st.st_ino && old_st.st_dev == new_st.st_dev) {
        unlink(drawing_path(to).c_str());  // linked but not yet unlinked: undone
      } else if (!old_there && new_there) {
        ModelRow row;
        if (db.find_model(from, row)) {  // renamed, the row not yet moved
          db.delete_model(from);
          db.put_model(to, row);
        }
      }
      db.end_rename(from);
    });
    std::vector<std::pair<std::string, std::string>> volumes;
    db.each_volume([&](const std::string& host, const std::string& volume) {
      volumes.emplace_back(host, volume);
    });
    for (const auto& place : volumes) {
      const std::string& host = place.first;
      const std::string& volume = place.second;
      std::string base = volume_dir(host, volume);
      for (const std::string& group : subdirs(base, kGroupMax))
        for (const std::string& user : subdirs(base + "/" + group, kUserMax))
          repair_user_dir(ModelKey{host, volume, group, user, ""}, base + "/" + group + "/" + user);
    }
    db.each_model([&](const ModelKey& key, const ModelRow&) {
      std::string path = drawing_path(key);
      if (!regular_file(path) && is_dir(path.substr(0, path.find_last_of('/')))) db.delete_model(key);
    });
    t.commit();
  }

  std::string drawing_path(const ModelKey& key) const {
    return volume_dir(key.host, key.volume) + "/" + key.group + "/" + key.user + "/" +
           escape_name(key.name) + kDrawingSuffix;
  }

  // The files of one user directory.  A file without a row that shares its
  // inode with one that has a row is the new name of a rename made by
  // link and unlink that a crash cut short: it goes, the row's name stays.
  void repair_user_dir(const ModelKey& place, const std::string& dir) {
    std::vector<std::pair<ModelKey, struct stat>> rowless;
    std::set<std::pair<dev_t, ino_t>> booked;
    scan_user_dir(dir, [&](const std::string& file, const struct stat& st) {
      ModelKey key = place;
      if (!unescape_name(file, key.name) || key.name.empty()) return;
      ModelRow row;
      if (!db.find_model(key, row)) {
        rowless.emplace_back(key, st);
        return;
      }
      booked.insert({st.st_dev, st.st_ino});
      if (row.size == st.st_size && row.mtime == st.st_mtime) return;
      row.size = st.st_size;
      row.mtime = st.st_mtime;
      db.put_model(key, row);
    });
    for (const auto& [key, st] : rowless) {
      if (st.st_nlink > 1 && booked.count({st.st_dev, st.st_ino})) {
        unlink(drawing_path(key).c_str());
        continue;
      }
      ModelRow row;
      row.size = st.st_size;
      row.mtime = st.st_mtime;
      db.put_model(key, row);
    }
  }

  static std::vector<std::string> subdirs(const std::string& dir, size_t max) {
    std::vector<std::string> out;
    DIR* d = opendir(dir.c_str());
    if (!d) return out;
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name, checked;
      if (checked_name(name, max, checked) && checked == name && is_dir(dir + "/" + name))
        out.push_back(name);
    }
    closedir(d);
    return out;
  }
};

}  // namespace qvserver

#endif
