#include "platform/qvtcpt41/server/admin_commands.h"

#include <cstdlib>
#include <cstring>

#include "platform/qvtcpt41/server/bookkeeping.h"
#include "platform/qvtcpt41/server/drawing_files.h"
#include "platform/qvtcpt41/server/logons.h"
#include "platform/qvtcpt41/server/part_number_fields.h"
#include "platform/qvtcpt41/server/server_core.h"
#include "platform/qvtcpt41/server/store_names.h"

namespace qvserver {

namespace {

constexpr const char* kUsage =
    "usage: qvserveradm --root DIR COMMAND\n"
    "\n"
    "Sets up the drawing server's store DIR for several people (one\n"
    "transaction on its bookkeeping DIR/qvserver.db per command; qvserverd\n"
    "serves the store).  A store that qvserveradm made or changed requires a\n"
    "logon on each host unless told otherwise.\n"
    "\n"
    "  init                                  make the store (empty)\n"
    "  host add HOST [--registry OTHERHOST | --gx]\n"
    "  volume add HOST VOLDIR\n"
    "  group add HOST GROUP [USER...] [--fields LL:W,...]\n"
    "  account add HOST USERID [--admin]   (password: one line of standard input)\n"
    "  grant HOST USERID GROUP USER|* KIND...\n"
    "  limit HOST GROUP USER N\n"
    "  quota HOST VOLDIR BYTES\n"
    "  logon-required HOST yes|no\n"
    "  filetype HOST DRIVE TYPE\n"
    "  parts add HOST VOLDIR GROUP USER LIBRARY   (340-byte records: standard input)\n"
    "\n"
    "Privilege kinds of grant: 1 read, 2 create, 3 replace, 4 delete, 5 rename,\n"
    "6 to 9 copy and move, 11 to 16 read status, passwords and locks; on the\n"
    "client and general files below a folder GROUP\\USER of the host's files,\n"
    "1 reads and lists, 2 creates, 3 replaces.\n"
    "\n"
    "The store DIR holds qvserver.db (hosts, volumes, groups, accounts with\n"
    "password hashes, rights, read status and locks, parts registries),\n"
    "HOST/volumes/... (the drawings), HOST/files/... (drawing files and general\n"
    "files), qvserverd.log (failed logons) and qvserverd.lock.\n"
    "  -h, --help   this text\n";

class Admin {
 public:
  Admin(Bookkeeping& db, const std::string& root, FILE* in, FILE* err)
      : db_(db), root_(root), in_(in), err_(err) {}

  int run(const std::vector<std::string>& a) {
    auto is = [&](const char* w0, const char* w1, size_t min) {
      return a.size() >= min && a[0] == w0 && (!w1 || a[1] == w1);
    };
    if (a.size() == 1 && a[0] == "init") return 0;  // opening the bookkeeping made it
    if (is("host", "add", 3) && (a.size() == 3 || (a.size() == 5 && a[3] == "--registry")))
      return host_add(a[2], a.size() == 5 ? a[4] : a[2], false);
    if (is("host", "add", 4) && a.size() == 4 && a[3] == "--gx") return host_add(a[2], a[2], true);
    if (is("volume", "add", 4) && a.size() == 4) return volume_add(a[2], a[3]);
    if (is("group", "add", 4)) {
      std::vector<std::string> users(a.begin() + 4, a.end());
      std::string fields;
      if (users.size() >= 2 && users[users.size() - 2] == "--fields") {
        fields = users.back();
        users.resize(users.size() - 2);
      }
      return group_add(a[2], a[3], users, fields);
    }
    if (is("filetype", nullptr, 4) && a.size() == 4) return file_type(a[1], a[2], a[3]);
    if (is("account", "add", 4) && (a.size() == 4 || (a.size() == 5 && a[4] == "--admin")))
      return account_add(a[2], a[3], a.size() == 5);
    if (is("grant", nullptr, 6)) return grant(a[1], a[2], a[3], a[4], {a.begin() + 5, a.end()});
    if (is("limit", nullptr, 5) && a.size() == 5) return limit(a[1], a[2], a[3], a[4]);
    if (is("quota", nullptr, 4) && a.size() == 4) return quota(a[1], a[2], a[3]);
    if (is("parts", "add", 7) && a.size() == 7) return parts_add(a[2], a[3], a[4], a[5], a[6]);
    if (is("logon-required", nullptr, 3) && a.size() == 3 && (a[2] == "yes" || a[2] == "no"))
      return logon_required(a[1], a[2] == "yes");
    std::fputs(kUsage, err_);
    return 2;
  }

 private:
  int refuse(const std::string& why) {
    std::fprintf(err_, "qvserveradm: %s\n", why.c_str());
    return 1;
  }

  // The host's key and its row; false (with a message) when unknown.
  bool host(const std::string& text, HostRow& row) {
    std::string key;
    if (!host_key(text, key) || !db_.find_host(key, row)) {
      refuse("no host " + text);
      return false;
    }
    return true;
  }

  // A host of the server's own volumes (not QVLOCAL) and its row; false
  // (with a message) when unknown or QVLOCAL.
  bool server_host(const std::string& text, HostRow& row) {
    if (!host(text, row)) return false;
    if (row.name != kLocalHost) return true;
    refuse("the volumes of QVLOCAL are the clients' drives");
    return false;
  }

  // The volume that a volume directory names; false (with a message) when
  // the text is no such directory.
  bool volume_of(const std::string& dir, std::string& volume) {
    std::vector<std::string> parts;
    if (!path_parts(dir, false, parts) || parts.empty()) {
      refuse("bad volume directory " + dir);
      return false;
    }
    volume = join_parts(parts);
    return true;
  }

  int done(Bookkeeping::Transaction& t, bool ok) {
    if (!ok || !t.commit()) return refuse("the bookkeeping could not be changed");
    return 0;
  }

  // A GX host keeps its own registry; no other host is governed by it.
  int host_add(const std::string& name, const std::string& registry_name, bool gx) {
    std::string key, registry;
    if (!host_key(name, key)) return refuse("bad host name " + name);
    Bookkeeping::Transaction t(db_);
    if (!host_key(registry_name, registry)) return refuse("bad host name " + registry_name);
    HostRow governing;
    if (registry != key) {
      if (!db_.find_host(registry, governing)) return refuse("no host " + registry_name);
      if (governing.gx) return refuse("a GX host governs no other host");
      registry = governing.registry;
    }
    HostRow row{key, registry, true, gx};
    HostRow old;
    if (db_.find_host(key, old)) {
      if (old.gx != gx) return refuse("host " + name + " is already of the other kind");
      row.logon_required = old.logon_required;
    }
    bool ok = db_.put_host(row);
    if (gx) ok = ok && db_.set_gx(key);
    return done(t, ok);
  }

  int volume_add(const std::string& host_name, const std::string& dir) {
    Bookkeeping::Transaction t(db_);
    HostRow h;
    std::string volume;
    if (!server_host(host_name, h) || !volume_of(dir, volume)) return 1;
    if (!make_dirs(root_ + "/" + escape_name(h.name) + "/volumes/" + volume))
      return refuse("cannot make the volume's directory");
    return done(t, db_.add_volume(h.name, volume));
  }

  int group_add(const std::string& host_name, const std::string& group_text,
                const std::vector<std::string>& users, const std::string& fields) {
    Bookkeeping::Transaction t(db_);
    HostRow h;
    if (!host(host_name, h)) return 1;
    std::string group, user;
    if (!checked_name(group_text, kGroupMax, group)) return refuse("bad group name " + group_text);
    if (!fields.empty() && !part_number_fields(fields, nullptr))
      return refuse("bad part-number fields " + fields + " (LL:W,... up to 8, widths adding up to 40 at most)");
    bool ok = db_.add_group(h.registry, group);
    if (!fields.empty()) ok = ok && db_.set_group_fields(h.registry, group, fields);
    for (const std::string& u : users) {
      if (!checked_name(u, kUserMax, user)) return refuse("bad user name " + u);
      ok = ok && db_.add_user(h.registry, group, user);
    }
    return done(t, ok);
  }

  int file_type(const std::string& host_name, const std::string& drive, const std::string& type) {
    Bookkeeping::Transaction t(db_);
    HostRow h;
    if (!host(host_name, h)) return 1;
    if (drive.size() != 1 || type.size() != 1) return refuse("DRIVE and TYPE are one character each");
    return done(t, db_.set_file_type(h.name, static_cast<unsigned char>(drive[0]),
                                     static_cast<unsigned char>(type[0])));
  }

  int account_add(const std::string& host_name, const std::string& id_text, bool admin) {
    HostRow h;
    std::string id;
    {
      Bookkeeping::Transaction t(db_);
      if (!host(host_name, h)) return 1;
    }
    if (!checked_name(id_text, kAccountMax, id)) return refuse("bad user id " + id_text);
    std::string password = read_password();
    if (password.empty() || password.size() > kAccountMax) {
      wipe(password);
      return refuse("the password must be 1 to 8 characters, on one line of standard input");
    }
    AccountRow row{id, admin ? "A" : "U", hash_password(password)};
    wipe(password);
    if (row.hash.empty()) return refuse("the password could not be hashed");
    Bookkeeping::Transaction t(db_);
    return done(t, db_.put_account(h.registry, row));
  }

  int grant(const std::string& host_name, const std::string& id_text, const std::string& group_text,
            const std::string& user_text, const std::vector<std::string>& kinds) {
    Bookkeeping::Transaction t(db_);
    HostRow h;
    if (!host(host_name, h)) return 1;
    std::string id, group, user;
    AccountRow account;
    if (!trimmed(id_text, kAccountMax, id) || !db_.find_account(h.registry, id, account))
      return refuse("no account " + id_text);
    if (!checked_name(group_text, kGroupMax, group) || !db_.has_group(h.registry, group))
      return refuse("no group " + group_text);
    if (user_text == "*") {
      user = "*";
    } else if (!checked_name(user_text, kUserMax, user) || !db_.has_user(h.registry, group, user)) {
      return refuse("no user " + user_text + " in group " + group);
    }
    bool ok = true;
    for (const std::string& k : kinds) {
      char* end = nullptr;
      long kind = std::strtol(k.c_str(), &end, 10);
      if (k.empty() || *end != '\0' || kind < 1 || kind > 16) return refuse("bad privilege kind " + k);
      ok = ok && db_.grant(h.registry, id, group, user, static_cast<int>(kind));
    }
    return done(t, ok);
  }

  int limit(const std::string& host_name, const std::string& group_text,
            const std::string& user_text, const std::string& count) {
    Bookkeeping::Transaction t(db_);
    HostRow h;
    if (!host(host_name, h)) return 1;
    std::string group, user;
    if (!checked_name(group_text, kGroupMax, group) || !checked_name(user_text, kUserMax, user))
      return refuse("bad group or user name");
    char* end = nullptr;
    long long n = std::strtoll(count.c_str(), &end, 10);
    if (count.empty() || *end != '\0' || n < 0) return refuse("bad limit " + count);
    return done(t, db_.set_limit(h.registry, group, user, n));
  }

  // The bytes the drawings of a volume may take together.
  int quota(const std::string& host_name, const std::string& dir, const std::string& bytes) {
    Bookkeeping::Transaction t(db_);
    HostRow h;
    std::string volume;
    if (!host(host_name, h) || !volume_of(dir, volume)) return 1;
    if (!db_.has_volume(h.name, volume)) return refuse("no volume " + dir + " on " + host_name);
    char* end = nullptr;
    long long n = std::strtoll(bytes.c_str(), &end, 10);
    if (bytes.empty() || *end != '\0' || n < 0) return refuse("bad quota " + bytes);
    return done(t, db_.set_quota(h.name, volume, n));
  }

  int logon_required(const std::string& host_name, bool required) {
    Bookkeeping::Transaction t(db_);
    HostRow h;
    if (!host(host_name, h)) return 1;
    return done(t, db_.set_logon_required(h.name, required));
  }

  // Registrations of parts in the registry of a library location, added
  // after those it holds: the whole input, in records of 340 bytes.
  int parts_add(const std::string& host_name, const std::string& dir, const std::string& group_text,
                const std::string& user_text, const std::string& library_text) {
    constexpr size_t kRecordBytes = 340;
    Bookkeeping::Transaction t(db_);
    HostRow h;
    ModelKey library;
    if (!server_host(host_name, h) || !volume_of(dir, library.volume)) return 1;
    library.host = h.name;
    if (!db_.has_volume(h.name, library.volume)) return refuse("no volume " + dir + " on " + host_name);
    if (!checked_name(group_text, kGroupMax, library.group) ||
        !checked_name(user_text, kUserMax, library.user))
      return refuse("bad group or user name");
    if (!trimmed(library_text, 8, library.name)) return refuse("bad library name " + library_text);
    std::string input;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, in_)) > 0) input.append(chunk, n);
    if (input.empty() || input.size() % kRecordBytes != 0)
      return refuse("the input must be whole records of 340 bytes");
    bool ok = true;
    for (size_t at = 0; ok && at < input.size(); at += kRecordBytes)
      ok = db_.add_registration(library, input.substr(at, kRecordBytes));
    return done(t, ok);
  }

  // One line of input without its line end.
  std::string read_password() {
    std::string line;
    int c;
    while ((c = std::fgetc(in_)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }

  Bookkeeping& db_;
  std::string root_;
  FILE* in_;
  FILE* err_;
};

}  // namespace

void admin_usage(FILE* out) { std::fputs(kUsage, out); }

int run_admin(const std::string& root, const std::vector<std::string>& args, FILE* in,
              FILE* err) {
  if (root.empty() || args.empty()) {
    std::fputs(kUsage, err);
    return 2;
  }
  if (!make_dirs(root)) {
    std::fprintf(err, "qvserveradm: cannot make the store %s\n", root.c_str());
    return 1;
  }
  Bookkeeping db;
  std::string error;
  if (!db.open(root + "/qvserver.db", false, true, error)) {
    std::fprintf(err, "qvserveradm: %s\n", error.c_str());
    return 1;
  }
  db.set_single_user(false);
  return Admin(db, root, in, err).run(args);
}

}  // namespace qvserver
