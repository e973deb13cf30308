/*
 * Keeps the server's records in one SQLite file and gives typed lookups and changes over it.
 * open() comes first: it classifies the path with holds(), has make_store() build a missing store,
 * then opens, checks and upgrades the database. After that a method typically builds a Use on a
 * fixed SQL text, binds its values in parameter order, steps it and copies out the columns. Uses
 * draw on the statement cache that prepare() fills, so the same text shares one statement. A
 * Transaction groups several such calls; outside one, each changing statement commits by itself.
 */
#include "platform/qvtcpt41/server/bookkeeping.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <vector>

#include "platform/qvtcpt41/server/drawing_files.h"

namespace qvserver {

namespace {

// The schema; "IF NOT EXISTS" lets an older store open as it is.  Model
// names are blobs: they may hold any byte.
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS hosts(name TEXT PRIMARY KEY, registry TEXT NOT NULL,"
    "  logon_required INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS volumes(host TEXT NOT NULL, dir TEXT NOT NULL,"
    "  PRIMARY KEY(host, dir));"
    "CREATE TABLE IF NOT EXISTS groups(registry TEXT NOT NULL, grp TEXT NOT NULL,"
    "  PRIMARY KEY(registry, grp));"
    "CREATE TABLE IF NOT EXISTS group_users(registry TEXT NOT NULL, grp TEXT NOT NULL,"
    "  usr TEXT NOT NULL, PRIMARY KEY(registry, grp, usr));"
    "CREATE TABLE IF NOT EXISTS accounts(registry TEXT NOT NULL, id TEXT NOT NULL,"
    "  class TEXT NOT NULL, hash TEXT NOT NULL, PRIMARY KEY(registry, id));"
    "CREATE TABLE IF NOT EXISTS privileges(registry TEXT NOT NULL, account TEXT NOT NULL,"
    "  grp TEXT NOT NULL, usr TEXT NOT NULL, kind INTEGER NOT NULL,"
    "  PRIMARY KEY(registry, account, grp, usr, kind));"
    "CREATE TABLE IF NOT EXISTS limits(registry TEXT NOT NULL, grp TEXT NOT NULL,"
    "  usr TEXT NOT NULL, models INTEGER NOT NULL, PRIMARY KEY(registry, grp, usr));"
    "CREATE TABLE IF NOT EXISTS models(host TEXT NOT NULL, volume TEXT NOT NULL,"
    "  grp TEXT NOT NULL, usr TEXT NOT NULL, name BLOB NOT NULL, status INTEGER NOT NULL,"
    "  owner TEXT NOT NULL, password TEXT NOT NULL, size INTEGER NOT NULL,"
    "  mtime INTEGER NOT NULL, missing INTEGER NOT NULL DEFAULT 0,"
    "  PRIMARY KEY(host, volume, grp, usr, name));"
    "CREATE TABLE IF NOT EXISTS group_fields(registry TEXT NOT NULL, grp TEXT NOT NULL,"
    "  fields TEXT NOT NULL, PRIMARY KEY(registry, grp));"
    "CREATE TABLE IF NOT EXISTS gx_hosts(name TEXT PRIMARY KEY);"
    "CREATE TABLE IF NOT EXISTS file_types(host TEXT NOT NULL, drive INTEGER NOT NULL,"
    "  type INTEGER NOT NULL, PRIMARY KEY(host, drive));"
    "CREATE TABLE IF NOT EXISTS quotas(host TEXT NOT NULL, volume TEXT NOT NULL,"
    "  bytes INTEGER NOT NULL, PRIMARY KEY(host, volume));"
    "CREATE TABLE IF NOT EXISTS registrations(host TEXT NOT NULL, volume TEXT NOT NULL,"
    "  grp TEXT NOT NULL, usr TEXT NOT NULL, library BLOB NOT NULL, seq INTEGER NOT NULL,"
    "  record BLOB NOT NULL, PRIMARY KEY(host, volume, grp, usr, library, seq));"
    // A rename between its journal entry and the row's move: the start-up
    // repair finishes or undoes it by the files it finds.
    "CREATE TABLE IF NOT EXISTS renames(host TEXT NOT NULL, volume TEXT NOT NULL,"
    "  grp TEXT NOT NULL, usr TEXT NOT NULL, name BLOB NOT NULL, new_name BLOB NOT NULL,"
    "  PRIMARY KEY(host, volume, grp, usr, name));"
    "CREATE TABLE IF NOT EXISTS local_dirs(dir BLOB PRIMARY KEY);";

// The column that a store made before rows could be marked missing lacks.
const char* const kMissingColumn = "ALTER TABLE models ADD COLUMN missing INTEGER NOT NULL DEFAULT 0";

// What makes a database a store: the tables that every store has had since
// its first version, and the row that says whether it is a single-user one.
const char* const kStoreCheck =
    "SELECT (SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN"
    " ('meta', 'hosts', 'volumes', 'groups', 'group_users', 'accounts', 'privileges', 'limits',"
    " 'models')) = 9 AND (SELECT value FROM meta WHERE key = 'single_user') IN ('0', '1')";

// Only prepares the statement, never runs it: SQLite resolves table and column names while
// preparing, so a missing column shows up as a failure here. open() uses this to see whether
// models already has its missing column.
bool compiles(sqlite3* db, const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  bool yes = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK;
  sqlite3_finalize(stmt);
  return yes;
}

// True only if the check query yields 1. A database without a meta table fails already at prepare,
// since the name cannot be resolved; a meta table without the single_user row makes the condition
// NULL or 0, and both read as 0.
bool is_store(sqlite3* db) {
  sqlite3_stmt* stmt = nullptr;
  bool yes = sqlite3_prepare_v2(db, kStoreCheck, -1, &stmt, nullptr) == SQLITE_OK &&
             sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) == 1;
  sqlite3_finalize(stmt);
  return yes;
}

// The bookkeeping's path with its folder's links resolved: SQLite refuses a
// link anywhere on the path it is told not to follow, where only the file
// itself is meant.  A folder that cannot be resolved is left as given.
std::string real_folder(const std::string& path) {
  // Three cases for the folder: "qvserver.db" has no slash and resolves ".", "/qvserver.db" has
  // its slash at 0 and resolves "/", and "data/qvserver.db" resolves "data". The file's own name
  // is never resolved, so a link there is still seen as one by holds().
  size_t slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  char real[PATH_MAX];
  if (!realpath(dir.c_str(), real)) return path;
  std::string out = real;
  // The root already ends in a slash; adding another would give "//qvserver.db".
  if (out != "/") out += '/';
  return out + path.substr(slash == std::string::npos ? 0 : slash + 1);
}

// A path written as a URI's path: the characters that a URI gives a meaning
// escaped.
std::string uri_path(const std::string& path) {
  std::string out;
  // The byte must be unsigned: as a signed char, one above 0x7f would be negative, pass the c <
  // 0x21 test and print as more than two hex digits. A space (0x20) becomes "%20", and each byte
  // of a UTF-8 character is escaped by itself.
  for (unsigned char c : path) {
    if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7f) {
      // Room for "%", two hex digits and the closing zero.
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string not_a_store(const std::string& path) {
  return path + " is not a drawing server's bookkeeping; it is left as it is";
}

// Makes a new store's bookkeeping in a file of its own beside the path and
// links it into place only when it is whole; a file that took the path
// meanwhile stays (the caller looks at it).  False with a message.
bool make_store(const std::string& path, bool single_user, bool durable, std::string& error) {
  // mkstemp replaces the six X's in the string itself, so temp holds the real name afterwards. The
  // file lies in the same folder as path because link() cannot cross file systems.
  std::string temp = path + ".new-XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    error = "cannot make " + path + ": " + std::strerror(errno);
    return false;
  }
  close(fd);
  sqlite3* db = nullptr;
  // SQLite takes the empty file from mkstemp as a new database. The tables and the single_user row
  // go in under one transaction, and the chain stops at the first step that fails.
  bool made = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW,
                              nullptr) == SQLITE_OK &&
              sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_exec(db,
                           single_user ? "INSERT INTO meta(key, value) VALUES('single_user', '1')"
                                       : "INSERT INTO meta(key, value) VALUES('single_user', '0')",
                           nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  // The message belongs to the connection, so it is taken before sqlite3_close frees it.
  if (!made) error = "cannot make " + path + ": " + (db ? sqlite3_errmsg(db) : "no database");
  // The close stands first in the condition so that it also runs after a failure. It must come
  // before the sync and the link: the file is then finished and no connection holds it under its
  // temporary name.
  made = sqlite3_close(db) == SQLITE_OK && made;
  if (made && durable) {
    // The contents are synced before link() gives them their final name, so the name does not get
    // ahead of the data on disk.
    fd = open(temp.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    made = fd >= 0 && fsync(fd) == 0;
    if (fd >= 0) close(fd);
    if (!made) error = "cannot make " + path + ": " + std::strerror(errno);
  }
  // link() fails with EEXIST where rename() would replace the file already there. That case still
  // counts as made: another maker won, and open() examines whatever now lies at the path.
  if (made && link(temp.c_str(), path.c_str()) != 0 && errno != EEXIST) {
    error = "cannot make " + path + ": " + std::strerror(errno);
    made = false;
  }
  // Runs on success and failure alike. After a successful link the file has two names, and
  // removing this one leaves the data under path.
  unlink(temp.c_str());
  if (made && durable) sync_dir(path.substr(0, path.find_last_of('/')));
  return made;
}

}  // namespace

// Compares field by field, host first and name last, the same order as the primary key of models.
// Every field must take part: two keys that differ only in an omitted field would count as one in
// the map that each_model builds.
bool ModelKey::operator<(const ModelKey& o) const {
  return std::tie(host, volume, group, user, name) <
         std::tie(o.host, o.volume, o.group, o.user, o.name);
}

// One run of a cached statement: bind the values from left to right, step, read the columns. A
// temporary Use lives to the end of its full expression, so a chain ending in done() or row() has
// its result before the reset. Two live Uses of the same text would share one statement and
// disturb each other's bindings and position.
class Bookkeeping::Use {
 public:
  // prepare() may give null. The binding methods then do nothing and step() reports an error, so a
  // chain needs no check of its own; the column readers do not test for null and may be called
  // only after row() was true.
  Use(Bookkeeping& db, const char* sql) : stmt_(db.prepare(sql)) {}
  ~Use() {
    if (stmt_) {
      // Ends the read or write that the statement holds open; a SELECT left after its first row
      // would otherwise keep its read transaction. Reset does not drop the bound values, so they
      // are cleared separately.
      sqlite3_reset(stmt_);
      sqlite3_clear_bindings(stmt_);
    }
  }
  Use& text(const std::string& v) {
    // SQLite numbers parameters from 1, hence the increment before use. The length is passed, so a
    // zero byte does not end the value, and SQLITE_TRANSIENT makes SQLite take its own copy.
    if (stmt_) sqlite3_bind_text(stmt_, ++at_, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // Texts bound in turn.
  template <class... More>
  Use& text(const std::string& v, const More&... more) {
    // A single string prefers the plain overload above over this template, so each call here binds
    // exactly one value. The comma fold runs left to right, which keeps the values in step with
    // the question marks.
    text(v);
    return (text(more), ...);
  }
  Use& blob(const std::string& v) {
    // SQLite never finds a blob equal to a text, so a column written with blob() must also be
    // searched with blob(). An empty string is bound as an empty blob, not as NULL, which the NOT
    // NULL columns would refuse.
    if (stmt_) sqlite3_bind_blob(stmt_, ++at_, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Use& num(int64_t v) {
    if (stmt_) sqlite3_bind_int64(stmt_, ++at_, v);
    return *this;
  }
  // A model's address: host, volume, group, user and name.
  Use& key(const ModelKey& k) { return text(k.host, k.volume, k.group, k.user).blob(k.name); }
  // SQLITE_ROW, SQLITE_DONE or an error, which is told on standard error
  // (the texts of statements and of SQLite's messages hold no values).
  int step() {
    int rc = stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
      std::fprintf(stderr, "qvserver: bookkeeping: %s\n",
                   stmt_ ? sqlite3_errmsg(sqlite3_db_handle(stmt_)) : "no statement");
    return rc;
  }
  // An UPDATE or DELETE that matches no row also ends in SQLITE_DONE: true means that the
  // statement ran, not that a row changed.
  bool done() { return step() == SQLITE_DONE; }
  // False for an error as well as for no row. The lookups built on it therefore answer "not there"
  // when a query fails, and only standard error tells the difference.
  bool row() { return step() == SQLITE_ROW; }
  std::string col_text(int i) const {
    // Read as a blob so that texts and blobs both come back byte for byte. The pointer is fetched
    // before the length, the order SQLite asks for, and it is null for NULL and for an empty blob,
    // which both give an empty string.
    const void* p = sqlite3_column_blob(stmt_, i);
    int n = sqlite3_column_bytes(stmt_, i);
    return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
  }
  int64_t col_num(int i) const { return sqlite3_column_int64(stmt_, i); }
  // The first column of every row, read whole before the caller acts on
  // them (which may change the table).
  std::vector<std::string> first_column() {
    std::vector<std::string> texts;
    while (row()) texts.push_back(col_text(0));
    return texts;
  }
  // A model's row read from six columns from `first` on: status, owner,
  // password, size, mtime and the missing mark.
  ModelRow col_model(int first) const {
    // The SELECT lists of find_model (from column 0) and each_model (from column 5) must keep
    // these six columns in this order.
    ModelRow r;
    r.status = static_cast<int>(col_num(first));
    r.owner = col_text(first + 1);
    r.password = col_text(first + 2);
    r.size = col_num(first + 3);
    r.mtime = col_num(first + 4);
    r.missing = col_num(first + 5) != 0;
    return r;
  }
  // A model's address read from five columns from `first` on.
  ModelKey col_key(int first) const {
    return ModelKey{col_text(first), col_text(first + 1), col_text(first + 2), col_text(first + 3),
                    col_text(first + 4)};
  }

 private:
  // Borrowed from the cache, which finalizes it; null when the text did not compile.
  sqlite3_stmt* stmt_;
  // The number of the last parameter bound.
  int at_ = 0;
};

Bookkeeping::~Bookkeeping() {
  // Statements go before the connection: sqlite3_close refuses to close while one is still
  // unfinalized. db_ can be set even after a failed open(), and is closed here too.
  for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
  if (db_) sqlite3_close(db_);
}

sqlite3_stmt* Bookkeeping::prepare(const char* sql) {
  // The map compares pointers, not characters. Callers must pass string literals, which keep their
  // address and contents for the whole run; a reused buffer would get back the statement of its
  // earlier text. A failed prepare is not stored and is tried again next time.
  auto it = statements_.find(sql);
  if (it != statements_.end()) return it->second;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) return nullptr;
  statements_[sql] = stmt;
  return stmt;
}

bool Bookkeeping::exec(const char* sql) {
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

Bookkeeping::Holds Bookkeeping::holds(const std::string& given) {
  std::string path = real_folder(given);
  struct stat st;
  // Only ENOENT counts as nothing, since open() may make a store there. Any other failure, such as
  // a folder that may not be searched, gives "other" and is refused.
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT ? Holds::nothing : Holds::other;
  // lstat looks at the link itself, so even a link that leads nowhere is reported as a link.
  if (S_ISLNK(st.st_mode)) return Holds::link;
  // SQLite would open an empty file as a valid, empty database, so it is turned away before SQLite
  // sees it.
  if (!S_ISREG(st.st_mode) || st.st_size == 0) return Holds::other;
  // A reader of a store in WAL mode makes its -wal and -shm files, and
  // leaves them.  Where there is no -wal nobody has the store open and its
  // file is whole, so it is read as it lies, making nothing beside it.
  bool quiet = lstat((path + "-wal").c_str(), &st) != 0 && errno == ENOENT;
  // immutable=1 makes SQLite read without locks or change checks, and it can be given only in a
  // URI, hence the escaping: "/srv/a b/x.db" becomes "file:/srv/a%20b/x.db?immutable=1". With a
  // -wal present the plain path is used, since recent commits may still be only in that file.
  std::string name = quiet ? "file:" + uri_path(path) + "?immutable=1" : path;
  sqlite3* db = nullptr;
  bool store = sqlite3_open_v2(name.c_str(), &db,
                               SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW | (quiet ? SQLITE_OPEN_URI : 0),
                               nullptr) == SQLITE_OK &&
               is_store(db);
  // Needed after a failed open as well, because SQLite usually hands back a connection even then;
  // closing null does nothing.
  sqlite3_close(db);
  return store ? Holds::store : Holds::other;
}

bool Bookkeeping::open(const std::string& given, Make make, bool durable, std::string& error) {
  std::string path = real_folder(given);
  Holds there = holds(path);
  if (there == Holds::nothing && make == Make::none) {
    error = "there is no " + path;
    return false;
  }
  // Made here, or by a racing maker meanwhile: either way looked at again.
  if (there == Holds::nothing && !make_store(path, make == Make::single_user, durable, error))
    return false;
  // The first look decides for links and other files; the second covers a store just made as well
  // as one that was there already.
  if (there == Holds::other || there == Holds::link || holds(path) != Holds::store) {
    error = not_a_store(given);
    return false;
  }
  // Without the CREATE flag, a file that vanished since the check makes this fail instead of
  // leaving an empty database in its place.
  int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
  if (rc != SQLITE_OK) {
    error = db_ ? sqlite3_errmsg(db_) : "cannot open the bookkeeping";
    return false;
  }
  sqlite3_busy_timeout(db_, 30000);  // qvserveradm may write while the daemon runs
  // Asked again on the connection that will be used, as the file could have been replaced since
  // holds() read it.
  if (!is_store(db_)) {
    error = not_a_store(given);
    return false;
  }
  // The order matters: the schema adds tables that an older store lacks but leaves an existing
  // models table alone, so its missing column is tested for and added afterwards. In WAL mode FULL
  // syncs the log at each commit.
  if (!exec("PRAGMA journal_mode=WAL") ||
      !exec(durable ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF") ||
      !exec("PRAGMA foreign_keys=OFF") || !exec(kSchema) ||
      (!compiles(db_, "SELECT missing FROM models") && !exec(kMissingColumn))) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  return true;
}

bool Bookkeeping::single_user() {
  Use q(*this, "SELECT value FROM meta WHERE key = 'single_user'");
  return q.row() && q.col_text(0) == "1";
}

bool Bookkeeping::set_single_user(bool on) {
  // An UPDATE is enough, since open() accepts only a store that already has this row.
  return Use(*this, "UPDATE meta SET value = ? WHERE key = 'single_user'").text(on ? "1" : "0").done();
}

// out is filled only when the host is found. The gx flag is not a column of hosts but the presence
// of the name in gx_hosts.
bool Bookkeeping::find_host(const std::string& key, HostRow& out) {
  Use q(*this,
        "SELECT registry, logon_required, EXISTS(SELECT 1 FROM gx_hosts WHERE gx_hosts.name = hosts.name)"
        " FROM hosts WHERE name = ?");
  q.text(key);
  if (!q.row()) return false;
  out.name = key;
  out.registry = q.col_text(0);
  out.logon_required = q.col_num(1) != 0;
  out.gx = q.col_num(2) != 0;
  return true;
}

// Replaces the whole row. host.gx is not stored here; set_gx is what records it.
bool Bookkeeping::put_host(const HostRow& host) {
  return Use(*this, "INSERT OR REPLACE INTO hosts(name, registry, logon_required) VALUES(?, ?, ?)")
      .text(host.name, host.registry)
      .num(host.logon_required ? 1 : 0)
      .done();
}

bool Bookkeeping::set_logon_required(const std::string& host, bool required) {
  return Use(*this, "UPDATE hosts SET logon_required = ? WHERE name = ?")
      .num(required ? 1 : 0)
      .text(host)
      .done();
}

bool Bookkeeping::has_volume(const std::string& host, const std::string& volume) {
  return Use(*this, "SELECT 1 FROM volumes WHERE host = ? AND dir = ?").text(host, volume).row();
}

// A volume already there is left alone and still gives true.
bool Bookkeeping::add_volume(const std::string& host, const std::string& volume) {
  return Use(*this, "INSERT OR IGNORE INTO volumes(host, dir) VALUES(?, ?)").text(host, volume).done();
}

void Bookkeeping::each_volume(
    const std::function<void(const std::string&, const std::string&)>& f) {
  // f runs while the SELECT is still open, unlike in each_group. It must not call each_volume
  // itself, which would step and reset this same statement.
  Use q(*this, "SELECT host, dir FROM volumes ORDER BY host, dir");
  while (q.row()) f(q.col_text(0), q.col_text(1));
}

bool Bookkeeping::has_group(const std::string& registry, const std::string& group) {
  return Use(*this, "SELECT 1 FROM groups WHERE registry = ? AND grp = ?").text(registry, group).row();
}

bool Bookkeeping::has_user(const std::string& registry, const std::string& group,
                           const std::string& user) {
  return Use(*this, "SELECT 1 FROM group_users WHERE registry = ? AND grp = ? AND usr = ?")
      .text(registry, group, user)
      .row();
}

bool Bookkeeping::add_group(const std::string& registry, const std::string& group) {
  return Use(*this, "INSERT OR IGNORE INTO groups(registry, grp) VALUES(?, ?)").text(registry, group).done();
}

// Writes group_users only. No key ties it to groups, so has_group stays false for the group until
// add_group is called.
bool Bookkeeping::add_user(const std::string& registry, const std::string& group,
                           const std::string& user) {
  return Use(*this, "INSERT OR IGNORE INTO group_users(registry, grp, usr) VALUES(?, ?, ?)")
      .text(registry, group, user)
      .done();
}

void Bookkeeping::each_group(const std::string& registry,
                             const std::function<void(const std::string&)>& f) {
  // The temporary Use ends with this statement, so the SELECT is finished before the first call of
  // f, which may then add groups or walk them again.
  std::vector<std::string> names =
      Use(*this, "SELECT grp FROM groups WHERE registry = ? ORDER BY grp").text(registry).first_column();
  for (const std::string& n : names) f(n);
}

void Bookkeeping::each_user(const std::string& registry, const std::string& group,
                            const std::function<void(const std::string&)>& f) {
  std::vector<std::string> names = Use(*this, "SELECT usr FROM group_users WHERE registry = ? AND grp = ? ORDER BY usr")
                                       .text(registry, group)
                                       .first_column();
  for (const std::string& n : names) f(n);
}

bool Bookkeeping::set_group_fields(const std::string& registry, const std::string& group,
                                   const std::string& fields) {
  return Use(*this, "INSERT OR REPLACE INTO group_fields(registry, grp, fields) VALUES(?, ?, ?)")
      .text(registry, group, fields)
      .done();
}

bool Bookkeeping::group_fields(const std::string& registry, const std::string& group,
                               std::string& out) {
  Use q(*this, "SELECT fields FROM group_fields WHERE registry = ? AND grp = ?");
  q.text(registry, group);
  if (!q.row()) return false;
  out = q.col_text(0);
  return true;
}

// Needs no row in hosts, but find_host shows the flag only once put_host has stored one.
bool Bookkeeping::set_gx(const std::string& host) {
  return Use(*this, "INSERT OR IGNORE INTO gx_hosts(name) VALUES(?)").text(host).done();
}

namespace {

// A drive letter's case does not count: a client sends the letter as its
// volume names it.  Rows are kept under the upper-case letter; a row of
// the lower-case letter, as stores made before kept them, still answers
// when the upper-case one is not there.
int upper_drive(int drive) { return drive >= 'a' && drive <= 'z' ? drive - 'a' + 'A' : drive; }
// Gives the letter under which an older row may lie; a value outside 'A' to 'Z' comes back
// unchanged.
int lower_drive(int drive) { return drive >= 'A' && drive <= 'Z' ? drive - 'A' + 'a' : drive; }

}  // namespace

// A row under the lower-case letter is not removed, but file_type prefers the one written here.
bool Bookkeeping::set_file_type(const std::string& host, int drive, int type) {
  return Use(*this, "INSERT OR REPLACE INTO file_types(host, drive, type) VALUES(?, ?, ?)")
      .text(host)
      .num(upper_drive(drive))
      .num(type)
      .done();
}

int Bookkeeping::file_type(const std::string& host, int drive) {
  // For drive 'c' (99) the values are 67, 99 and 67. The comparison is 1 for the upper-case row
  // and 0 for the other, so DESC puts the row of 67 first and LIMIT 1 keeps it; the row of 99
  // answers only when it is alone.
  Use q(*this, "SELECT type FROM file_types WHERE host = ? AND drive IN (?, ?) ORDER BY drive = ? DESC LIMIT 1");
  q.text(host).num(upper_drive(drive)).num(lower_drive(drive)).num(upper_drive(drive));
  return q.row() ? static_cast<int>(q.col_num(0)) : -1;
}

bool Bookkeeping::find_account(const std::string& registry, const std::string& id,
                               AccountRow& out) {
  Use q(*this, "SELECT class, hash FROM accounts WHERE registry = ? AND id = ?");
  q.text(registry, id);
  if (!q.row()) return false;
  out.id = id;
  out.user_class = q.col_text(0);
  out.hash = q.col_text(1);
  return true;
}

bool Bookkeeping::put_account(const std::string& registry, const AccountRow& account) {
  return Use(*this, "INSERT OR REPLACE INTO accounts(registry, id, class, hash) VALUES(?, ?, ?, ?)")
      .text(registry, account.id, account.user_class, account.hash)
      .done();
}

bool Bookkeeping::default_account(const std::string& registry, AccountRow& out) {
  // Ids are compared as text, byte by byte: "10" comes before "9".
  Use q(*this, "SELECT id, hash FROM accounts WHERE registry = ? AND class = 'A' ORDER BY id LIMIT 1");
  q.text(registry);
  if (!q.row()) return false;
  out.id = q.col_text(0);
  out.user_class = "A";
  out.hash = q.col_text(1);
  return true;
}

// Each kind is a row of its own, so an account can hold several on the same group and user.
// Granting one twice succeeds and changes nothing.
bool Bookkeeping::grant(const std::string& registry, const std::string& account,
                        const std::string& group, const std::string& user, int kind) {
  return Use(*this,
             "INSERT OR IGNORE INTO privileges(registry, account, grp, usr, kind) VALUES(?, ?, ?, ?, ?)")
      .text(registry, account, group, user)
      .num(kind)
      .done();
}

// The kind must match exactly, and only the user has a wildcard. After a grant of kind 2 on group
// "ENG" with user "*", asking for "ENG", "BOB" and 2 gives true, but kind 1 gives false.
bool Bookkeeping::holds(const std::string& registry, const std::string& account,
                        const std::string& group, const std::string& user, int kind) {
  return Use(*this,
             "SELECT 1 FROM privileges WHERE registry = ? AND account = ? AND grp = ?"
             " AND (usr = ? OR usr = '*') AND kind = ?")
      .text(registry, account, group, user)
      .num(kind)
      .row();
}

bool Bookkeeping::set_limit(const std::string& registry, const std::string& group,
                            const std::string& user, int64_t models) {
  return Use(*this, "INSERT OR REPLACE INTO limits(registry, grp, usr, models) VALUES(?, ?, ?, ?)")
      .text(registry, group, user)
      .num(models)
      .done();
}

int64_t Bookkeeping::limit(const std::string& registry, const std::string& group,
                           const std::string& user) {
  Use q(*this, "SELECT models FROM limits WHERE registry = ? AND grp = ? AND usr = ?");
  q.text(registry, group, user);
  // A stored 0 stays distinct from -1, no limit. A failed query also gives -1, and "*" has no
  // special meaning here.
  return q.row() ? q.col_num(0) : -1;
}

bool Bookkeeping::set_quota(const std::string& host, const std::string& volume, int64_t bytes) {
  return Use(*this, "INSERT OR REPLACE INTO quotas(host, volume, bytes) VALUES(?, ?, ?)")
      .text(host, volume)
      .num(bytes)
      .done();
}

int64_t Bookkeeping::quota(const std::string& host, const std::string& volume) {
  Use q(*this, "SELECT bytes FROM quotas WHERE host = ? AND volume = ?");
  q.text(host, volume);
  return q.row() ? q.col_num(0) : -1;
}

int64_t Bookkeeping::count_models(const std::string& host, const std::string& group,
                                  const std::string& user) {
  Use q(*this, "SELECT count(*) FROM models WHERE host = ? AND grp = ? AND usr = ? AND missing = 0");
  q.text(host, group, user);
  // A failed query counts as 0 models.
  return q.row() ? q.col_num(0) : 0;
}

// Rows marked missing are found as well; the caller has to look at out.missing.
bool Bookkeeping::find_model(const ModelKey& key, ModelRow& out) {
  Use q(*this,
        "SELECT status, owner, password, size, mtime, missing FROM models"
        " WHERE host = ? AND volume = ? AND grp = ? AND usr = ? AND name = ?");
  q.key(key);
  if (!q.row()) return false;
  out = q.col_model(0);
  return true;
}

bool Bookkeeping::put_model(const ModelKey& key, const ModelRow& row) {
  // The missing column is left out of the list, so the replaced row takes its default of 0
  // whatever row.missing says. The binds must follow the column list: address, status, the two
  // texts, size, mtime.
  return Use(*this,
             "INSERT OR REPLACE INTO models(host, volume, grp, usr, name, status, owner, password,"
             " size, mtime) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
      .key(key)
      .num(row.status)
      .text(row.owner, row.password)
      .num(row.size)
      .num(row.mtime)
      .done();
}

bool Bookkeeping::delete_model(const ModelKey& key) {
  return Use(*this,
             "DELETE FROM models WHERE host = ? AND volume = ? AND grp = ? AND usr = ? AND name = ?")
      .key(key)
      .done();
}

// Only the mark changes, so the row drops out of count_models while its status, owner and password
// stay.
bool Bookkeeping::mark_missing(const ModelKey& key) {
  return Use(*this,
             "UPDATE models SET missing = 1 WHERE host = ? AND volume = ? AND grp = ? AND usr = ? AND name = ?")
      .key(key)
      .done();
}

std::string Bookkeeping::setting(const std::string& key) {
  Use q(*this, "SELECT value FROM meta WHERE key = ?");
  q.text(key);
  return q.row() ? q.col_text(0) : std::string();
}

// Shares the meta table with the single_user row. Storing anything but "0" or "1" under that key
// would make is_store() reject the database at the next open.
bool Bookkeeping::set_setting(const std::string& key, const std::string& value) {
  return Use(*this, "INSERT OR REPLACE INTO meta(key, value) VALUES(?, ?)").text(key, value).done();
}

bool Bookkeeping::add_local_dir(const std::string& dir) {
  return Use(*this, "INSERT OR IGNORE INTO local_dirs(dir) VALUES(?)").blob(dir).done();
}

void Bookkeeping::each_local_dir(const std::function<void(const std::string&)>& f) {
  // Without ORDER BY the order is not fixed. The list is read whole first, so f may add or clear
  // directories.
  std::vector<std::string> dirs = Use(*this, "SELECT dir FROM local_dirs").first_column();
  for (const std::string& d : dirs) f(d);
}

bool Bookkeeping::clear_local_dirs() { return exec("DELETE FROM local_dirs"); }

// Only writes the journal entry and moves neither file nor row. The key is the old name, so a
// second call for it replaces the pending new name.
bool Bookkeeping::begin_rename(const ModelKey& key, const std::string& new_name) {
  return Use(*this,
             "INSERT OR REPLACE INTO renames(host, volume, grp, usr, name, new_name)"
             " VALUES(?, ?, ?, ?, ?, ?)")
      .key(key)
      .blob(new_name)
      .done();
}

// Removes only the journal entry. The change of the model's row is the caller's, and both belong
// in one Transaction so that neither is committed without the other.
bool Bookkeeping::end_rename(const ModelKey& key) {
  return Use(*this,
             "DELETE FROM renames WHERE host = ? AND volume = ? AND grp = ? AND usr = ? AND name = ?")
      .key(key)
      .done();
}

void Bookkeeping::each_rename(const std::function<void(const ModelKey&, const std::string&)>& f) {
  std::vector<std::pair<ModelKey, std::string>> pending;
  {
    // The inner block ends the Use, and with it the SELECT, before f is called, so f may call
    // end_rename on the entries it is given.
    Use q(*this, "SELECT host, volume, grp, usr, name, new_name FROM renames");
    while (q.row())
      pending.emplace_back(q.col_key(0), q.col_text(5));
  }
  for (const auto& [k, to] : pending) f(k, to);
}

void Bookkeeping::each_model(const std::function<void(const ModelKey&, const ModelRow&)>& f) {
  // Read whole first: the callback may change the table.
  std::map<ModelKey, ModelRow> rows;
  {
    // Columns 0 to 4 make the key and 5 to 10 the row. The map hands the models to f in ModelKey
    // order, those marked missing included.
    Use q(*this,
          "SELECT host, volume, grp, usr, name, status, owner, password, size, mtime, missing FROM models");
    while (q.row()) rows[q.col_key(0)] = q.col_model(5);
  }
  for (const auto& [k, r] : rows) f(k, r);
}

// max() gives one row even for an empty library, so the first record gets coalesce(NULL, 0) + 1 =
// 1. After 1, 2 and 3, deleting 2 leaves a gap and the next is 4; deleting 4 lets the next record
// take 4 again, so a seq kept across a delete may name another record. Finding the number and
// inserting happen in one statement.
bool Bookkeeping::add_registration(const ModelKey& library, const std::string& record) {
  return Use(*this,
             "INSERT INTO registrations(host, volume, grp, usr, library, seq, record)"
             " SELECT ?1, ?2, ?3, ?4, ?5, coalesce(max(seq), 0) + 1, ?6 FROM registrations"
             " WHERE host = ?1 AND volume = ?2 AND grp = ?3 AND usr = ?4 AND library = ?5")
      .key(library)
      .blob(record)
      .done();
}

int64_t Bookkeeping::count_registrations(const ModelKey& library) {
  Use q(*this,
        "SELECT count(*) FROM registrations"
        " WHERE host = ? AND volume = ? AND grp = ? AND usr = ? AND library = ?");
  q.key(library);
  return q.row() ? q.col_num(0) : 0;
}

void Bookkeeping::each_registration(const ModelKey& library,
                                    const std::function<bool(const std::string&)>& f) {
  // Records are read one at a time while f runs, so f must not walk registrations through this
  // method again. Stopping early is fine: the Use resets the statement.
  Use q(*this,
        "SELECT record FROM registrations"
        " WHERE host = ? AND volume = ? AND grp = ? AND usr = ? AND library = ? ORDER BY seq");
  q.key(library);
  while (q.row())
    if (!f(q.col_text(0))) break;
}

void Bookkeeping::each_registration_at(const ModelKey& library,
                                       const std::function<bool(int64_t, const std::string&)>& f) {
  // The SELECT is still open while f runs. SQLite leaves it undefined whether a change f makes to
  // records further on is seen by this walk.
  Use q(*this,
        "SELECT seq, record FROM registrations"
        " WHERE host = ? AND volume = ? AND grp = ? AND usr = ? AND library = ? ORDER BY seq");
  q.key(library);
  while (q.row())
    if (!f(q.col_num(0), q.col_text(1))) break;
}

bool Bookkeeping::set_registration(const ModelKey& library, int64_t seq, const std::string& record) {
  // The record is bound first because its question mark comes first; the key takes 2 to 6 and seq
  // 7. A seq that does not exist changes nothing and still gives true.
  return Use(*this,
             "UPDATE registrations SET record = ?"
             " WHERE host = ? AND volume = ? AND grp = ? AND usr = ? AND library = ? AND seq = ?")
      .blob(record)
      .key(library)
      .num(seq)
      .done();
}

bool Bookkeeping::delete_registration(const ModelKey& library, int64_t seq) {
  return Use(*this,
             "DELETE FROM registrations"
             " WHERE host = ? AND volume = ? AND grp = ? AND usr = ? AND library = ? AND seq = ?")
      .key(library)
      .num(seq)
      .done();
}

// IMMEDIATE takes the write lock at the start, so any wait for another writer happens here and not
// at a later write. BEGIN fails inside an open transaction, as SQLite does not nest them. Callers
// must check ok(): when it is false, the statements that follow are not grouped by this object.
Bookkeeping::Transaction::Transaction(Bookkeeping& db) : db_(db), open_(db.exec("BEGIN IMMEDIATE")) {}

Bookkeeping::Transaction::~Transaction() {
  // Skipped after commit(), and also when BEGIN failed, so a refused inner Transaction does not
  // roll back the outer one.
  if (open_) db_.exec("ROLLBACK");
}

bool Bookkeeping::Transaction::commit() {
  if (!open_) return false;
  // Cleared first, so that the destructor does nothing more and a second commit() gives false.
  open_ = false;
  if (db_.exec("COMMIT")) return true;
  // A failed COMMIT can leave the transaction open; without this the next BEGIN on the connection
  // would fail.
  db_.exec("ROLLBACK");
  return false;
}

}  // namespace qvserver
