#include "platform/qvtcpt41/server/admin_commands.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "common/program_args.h"

#include "platform/qvtcpt41/server/bookkeeping.h"
#include "platform/qvtcpt41/server/drawing_files.h"
#include "platform/qvtcpt41/server/logons.h"
#include "platform/qvtcpt41/server/part_number_fields.h"
#include "platform/qvtcpt41/server/server_core.h"
#include "platform/qvtcpt41/server/store_names.h"

namespace qvserver {

namespace {

// The commands: their words, their arguments, and what each does when its
// words do not say it.  The usage and the message for a wrong use are made
// from this table.
struct CommandUse {
  const char* name;
  const char* args;
  const char* note;
};
constexpr CommandUse kCommands[] = {
    {"init", "", "makes the store, empty"},
    {"host add", "HOST [--registry OTHERHOST | --gx]", ""},
    {"volume add", "HOST VOLDIR", ""},
    {"group add", "HOST GROUP [USER...] [--fields LL:W,...]", ""},
    {"account add", "HOST USERID [--admin]", "password: one line of standard input"},
    {"grant", "HOST USERID GROUP USER|* KIND...", ""},
    {"limit", "HOST GROUP USER N", ""},
    {"quota", "HOST VOLDIR BYTES", ""},
    {"logon-required", "HOST yes|no", ""},
    {"filetype", "HOST DRIVE TYPE", ""},
    {"parts add", "HOST VOLDIR GROUP USER LIBRARY", "340-byte records: standard input"},
    {"missing drop", "HOST", "the rows of drawings found missing at a start"},
};

constexpr const char* kHelp =
    "\n"
    "Sets up the drawing server's store DIR for several people (one\n"
    "transaction on its bookkeeping DIR/qvserver.db per command; qvserverd\n"
    "serves the store).  Only init makes a store, and only in a folder that\n"
    "has no qvserver.db (one that holds a store is refused and left as it\n"
    "is); every other command refuses a folder without a store.  A store\n"
    "that qvserveradm made or changed requires a logon on each host unless\n"
    "told otherwise.\n"
    "\n"
    "A drawing whose file qvserverd finds missing when it starts (a volume\n"
    "not mounted, say) keeps its row, read status and lock until the file is\n"
    "back; it is written to qvserverd.log, and \"missing drop HOST\" drops such\n"
    "rows of a host whose files are still missing.\n"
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

std::string usage_text() {
  std::string text = "usage: qvserveradm --root DIR COMMAND\n";
  for (const CommandUse& c : kCommands) {
    std::string line = std::string("  ") + c.name + (*c.args ? " " : "") + c.args;
    if (*c.note) line.append(line.size() < 40 ? 40 - line.size() : 1, ' ').append("(").append(c.note).append(")");
    text += line + "\n";
  }
  return text;
}

// What is wrong with a use that fits no command, naming the word at
// fault: an unknown option or command, a sub-command that the command does
// not have, an option that the command does not take; else the arguments
// that the command takes.
// A count of a command: a whole number from 0 to the largest the
// bookkeeping keeps; one beyond is refused, not cut down to it.
const std::string kMost = std::to_string(LLONG_MAX);
bool count_of(const std::string& text, long long& n) {
  char* end = nullptr;
  errno = 0;
  // Digits only: strtoll would also take blanks and a sign before them.
  for (char c : text)
    if (c < '0' || c > '9') return false;
  n = std::strtoll(text.c_str(), &end, 10);
  return !text.empty() && *end == '\0' && errno == 0;
}

// The first word beyond what a command takes (its fixed words, then its
// options and their values), "" when there is none or the command takes
// any number of words.
std::string word_too_many(const std::vector<std::string>& a, size_t from, const std::string& args) {
  if (args.find("...") != std::string::npos) return "";
  size_t fixed = 0;
  std::string words = args.substr(0, args.find('['));
  for (size_t at = 0; (at = words.find_first_not_of(' ', at)) != std::string::npos; at = words.find(' ', at)) ++fixed;
  for (size_t i = from + fixed; i < a.size(); ++i) {
    if (a[i].rfind("--", 0) != 0) return a[i];
    size_t at = args.find(a[i]);
    if (at == std::string::npos) return "";
    size_t next = args.find_first_not_of(' ', at + a[i].size());
    if (next != std::string::npos && std::isupper(static_cast<unsigned char>(args[next]))) ++i;  // its value
  }
  return "";
}

std::string wrong_use(const std::vector<std::string>& a) {
  if (a[0][0] == '-') return "unknown option " + a[0];
  std::string subs;  // the sub-commands of a command of two words
  for (const CommandUse& c : kCommands) {
    std::string name = c.name;
    size_t space = name.find(' ');
    if (name.substr(0, space) != a[0]) continue;
    if (space != std::string::npos) {
      std::string sub = name.substr(space + 1);
      if (a.size() < 2 || a[1] != sub) {
        subs += (subs.empty() ? "" : ", ") + sub;
        continue;
      }
    }
    for (size_t i = space == std::string::npos ? 1 : 2; i < a.size(); ++i)
      if (a[i].rfind("--", 0) == 0 && std::string(c.args).find(a[i]) == std::string::npos)
        return "unknown option " + a[i] + " of " + name + ", which takes " + (*c.args ? c.args : "nothing more");
    std::string extra = word_too_many(a, space == std::string::npos ? 1 : 2, c.args);
    return name + " takes " + (*c.args ? c.args : "nothing more") +
           (extra.empty() ? "" : ": " + extra + " is one word too many");
  }
  if (!subs.empty())
    return (a.size() < 2 ? a[0] + " lacks its sub-command" : "unknown command " + a[0] + " " + a[1]) + " (" + a[0] +
           " takes " + subs + ")";
  return "unknown command " + a[0];
}

class Admin {
 public:
  Admin(Bookkeeping& db, const std::string& root, FILE* in, FILE* err)
      : db_(db), root_(root), in_(in), err_(err) {}


  // The command that the arguments ask for, to run on the store once it is
  // open; empty when they fit none.
  using Step = std::function<int()>;
  Step parse(const std::vector<std::string>& a) {
    auto is = [&](const char* w0, const char* w1, size_t min) {
      return a.size() >= min && a[0] == w0 && (!w1 || a[1] == w1);
    };
    if (a.size() == 1 && a[0] == "init") return [] { return 0; };  // opening the bookkeeping made it
    if (is("host", "add", 3) && (a.size() == 3 || (a.size() == 5 && a[3] == "--registry")))
      return [=, this] { return host_add(a[2], a.size() == 5 ? a[4] : a[2], false); };
    if (is("host", "add", 4) && a.size() == 4 && a[3] == "--gx")
      return [=, this] { return host_add(a[2], a[2], true); };
    if (is("volume", "add", 4) && a.size() == 4) return [=, this] { return volume_add(a[2], a[3]); };
    if (is("group", "add", 4)) {
      std::vector<std::string> users(a.begin() + 4, a.end());
      std::string fields;
      if (users.size() >= 2 && users[users.size() - 2] == "--fields") {
        fields = users.back();
        users.resize(users.size() - 2);
      }
      return [=, this] { return group_add(a[2], a[3], users, fields); };
    }
    if (is("filetype", nullptr, 4) && a.size() == 4) return [=, this] { return file_type(a[1], a[2], a[3]); };
    if (is("account", "add", 4) && (a.size() == 4 || (a.size() == 5 && a[4] == "--admin")))
      return [=, this] { return account_add(a[2], a[3], a.size() == 5); };
    if (is("grant", nullptr, 6))
      return [=, this] { return grant(a[1], a[2], a[3], a[4], {a.begin() + 5, a.end()}); };
    if (is("limit", nullptr, 5) && a.size() == 5) return [=, this] { return limit(a[1], a[2], a[3], a[4]); };
    if (is("quota", nullptr, 4) && a.size() == 4) return [=, this] { return quota(a[1], a[2], a[3]); };
    if (is("parts", "add", 7) && a.size() == 7)
      return [=, this] { return parts_add(a[2], a[3], a[4], a[5], a[6]); };
    if (is("missing", "drop", 3) && a.size() == 3) return [=, this] { return missing_drop(a[2]); };
    if (is("logon-required", nullptr, 3) && a.size() == 3 && (a[2] == "yes" || a[2] == "no"))
      return [=, this] { return logon_required(a[1], a[2] == "yes"); };
    return nullptr;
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
    for (const std::string& u : users) {
      if (u == "--fields") return admin_usage_error("--fields lacks its value", err_);
      if (!u.empty() && u[0] == '-') return admin_usage_error("unknown option " + u + " of group add", err_);
    }
    if (!fields.empty() && !part_number_fields(fields, nullptr))
      return admin_usage_error("bad part-number fields " + fields + " (LL:W,... up to 8, widths adding up to 40 at most)", err_);
    Bookkeeping::Transaction t(db_);
    HostRow h;
    if (!host(host_name, h)) return 1;
    std::string group, user;
    if (!checked_name(group_text, kGroupMax, group)) return refuse("bad group name " + group_text);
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
    // A kind that is none is a wrong use, named before the store is read.
    for (const std::string& k : kinds) {
      long long kind = 0;
      if (!count_of(k, kind) || kind < 1 || kind > 16)
        return admin_usage_error("bad privilege kind " + k + ": KIND is a whole number from 1 to 16", err_);
    }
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
      long long kind = 0;
      count_of(k, kind);
      ok = ok && db_.grant(h.registry, id, group, user, static_cast<int>(kind));
    }
    return done(t, ok);
  }

  int limit(const std::string& host_name, const std::string& group_text,
            const std::string& user_text, const std::string& count) {
    long long n = 0;
    // A number that is none is a wrong use, as a wrong word is, not a
    // refused change.
    if (!count_of(count, n)) return admin_usage_error("bad limit " + count + ": N is a whole number from 0 to " + kMost, err_);
    Bookkeeping::Transaction t(db_);
    HostRow h;
    if (!host(host_name, h)) return 1;
    std::string group, user;
    if (!checked_name(group_text, kGroupMax, group) || !checked_name(user_text, kUserMax, user))
      return refuse("bad group or user name");
    return done(t, db_.set_limit(h.registry, group, user, n));
  }

  // The bytes the drawings of a volume may take together.
  int quota(const std::string& host_name, const std::string& dir, const std::string& bytes) {
    Bookkeeping::Transaction t(db_);
    HostRow h;
    std::string volume;
    long long n = 0;
    if (!count_of(bytes, n)) return admin_usage_error("bad quota " + bytes + ": BYTES is a whole number from 0 to " + kMost, err_);
    if (!host(host_name, h) || !volume_of(dir, volume)) return 1;
    if (!db_.has_volume(h.name, volume)) return refuse("no volume " + dir + " on " + host_name);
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

  // The start-up repair keeps the row of a drawing whose file it finds
  // missing, with its read status and lock, marked; this drops the marked
  // rows of the host whose files are still missing.
  int missing_drop(const std::string& host_name) {
    Bookkeeping::Transaction t(db_);
    HostRow h;
    if (!host(host_name, h)) return 1;
    bool ok = true;
    db_.each_model([&](const ModelKey& k, const ModelRow& row) {
      struct stat st;
      std::string file = drawing_file(root_, k.host, k.volume, k.group, k.user, k.name);
      if (k.host == h.name && row.missing && (lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)))
        ok = db_.delete_model(k) && ok;
    });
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

void admin_usage(FILE* out) {
  std::fputs(usage_text().c_str(), out);
  std::fputs(kHelp, out);
}

// The message, the usage and the exit status of a wrong use.
int admin_usage_error(const std::string& message, FILE* err) {
  return program_args::usage_error("qvserveradm", message, usage_text().c_str(), err);
}

int run_admin(const std::string& root, const std::vector<std::string>& args, FILE* in,
              FILE* err) {
  if (root.empty())
    return admin_usage_error(!args.empty() && args[0][0] == '-' ? wrong_use(args) : "--root DIR is needed", err);
  if (args.empty()) return admin_usage_error("no command", err);
  Bookkeeping db;
  Admin admin(db, root, in, err);
  Admin::Step step = admin.parse(args);
  if (!step) return admin_usage_error(wrong_use(args), err);
  // Only init makes a store, and only where the folder has no bookkeeping:
  // a typing error in --root makes nothing.
  bool init = args[0] == "init";
  std::string error = store_refusal(root, init);
  // init never takes over a store that is there: it would turn a
  // single-user store into one that requires logons.
  if (error.empty() && init && Bookkeeping::holds(root + "/" + kStoreFile) == Bookkeeping::Holds::store)
    error = "the folder " + root + " already holds a store (" + kStoreFile + "): left as it is";
  if (error.empty() && init && !make_dirs(root)) error = "cannot make the store " + root;
  if (error.empty())
    db.open(root + "/" + kStoreFile, init ? Bookkeeping::Make::shared : Bookkeeping::Make::none,
            true, error);
  if (!error.empty()) {
    std::fprintf(err, "qvserveradm: %s\n", error.c_str());
    return 1;
  }
  db.set_single_user(false);
  return step();
}

}  // namespace qvserver
