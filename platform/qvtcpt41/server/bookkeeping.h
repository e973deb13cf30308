// The drawing server's bookkeeping, DIR/qvserver.db (SQLite in WAL mode):
// hosts with the registry that governs each, volumes, groups and their
// users, logon accounts with their class and password hash, privileges,
// model-count limits, volume quotas, each model's read status, lock owner and
// drawing-password hash, size and date, and the parts registry of each
// library location.
//
// Every statement is a fixed text prepared once and given its values as
// bound parameters: no SQL text is ever built from a request.  Each change
// runs in one transaction (Transaction below, or the statement's own).
#ifndef TARVEX_PLATFORM_QVTCPT41_SERVER_BOOKKEEPING_H
#define TARVEX_PLATFORM_QVTCPT41_SERVER_BOOKKEEPING_H

#include <cstdint>
#include <functional>
#include <map>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace qvserver {

struct HostRow {
  std::string name;      // the host key
  std::string registry;  // the host whose registry governs this one
  bool logon_required = true;
  bool gx = false;       // a host of the GX drawing system (its own registry)
};

struct AccountRow {
  std::string id;
  std::string user_class;  // "A" for administrators
  std::string hash;        // yescrypt; empty for the default account of a
                           // single-user store, which logs on by token only
};

// A model's address in the bookkeeping: the host key, the volume (its
// escaped path below the host, or the host directory of a QVLOCAL volume),
// group, user and model name.
struct ModelKey {
  std::string host, volume, group, user, name;
  bool operator<(const ModelKey& o) const;
};

struct ModelRow {
  int status = 1;          // 1 free, 2 password, 3 read-only, 4 locked
  std::string owner;       // the account that locked it (status 4)
  std::string password;    // the drawing password's hash (status 2)
  int64_t size = 0;
  int64_t mtime = 0;       // seconds
  // The start-up repair found no file for the row: kept with its status
  // and lock until the file is back, a new drawing takes the name or an
  // administrator drops it (put_model always stores a row unmarked).
  bool missing = false;
};

class Bookkeeping {
 public:
  Bookkeeping() = default;
  ~Bookkeeping();
  Bookkeeping(const Bookkeeping&) = delete;
  Bookkeeping& operator=(const Bookkeeping&) = delete;

  // What a path holds: no file, a store's bookkeeping (a database with the
  // store's tables and the row that says whether it is a single-user
  // store), a link (never followed to a store: the store is given by its
  // folder, which may be reached through links), or anything else (an empty
  // file, another database, a folder), which is never taken for a store.
  enum class Holds { nothing, store, link, other };
  static Holds holds(const std::string& path);

  // Opens the bookkeeping of a store, or makes a new store of the kind
  // `make` says where the path holds no file: whole or not at all (a store
  // made aside and linked into place), so that a kill leaves no half a
  // store.  A path that holds anything but a store is refused, unchanged.
  // durable: every commit reaches the disk before it returns (off only for
  // scratch stores).  False with a message on failure.
  enum class Make { none, single_user, shared };
  bool open(const std::string& path, Make make, bool durable, std::string& error);

  bool single_user();
  bool set_single_user(bool on);

  bool find_host(const std::string& key, HostRow& out);
  bool put_host(const HostRow& host);
  bool set_logon_required(const std::string& host, bool required);

  bool has_volume(const std::string& host, const std::string& volume);
  bool add_volume(const std::string& host, const std::string& volume);
  void each_volume(const std::function<void(const std::string& host, const std::string& volume)>& f);

  bool has_group(const std::string& registry, const std::string& group);
  bool has_user(const std::string& registry, const std::string& group, const std::string& user);
  bool add_group(const std::string& registry, const std::string& group);
  bool add_user(const std::string& registry, const std::string& group, const std::string& user);
  // Groups of a registry and users of a group, in name order.
  void each_group(const std::string& registry, const std::function<void(const std::string&)>& f);
  void each_user(const std::string& registry, const std::string& group,
                 const std::function<void(const std::string&)>& f);
  // A group's part-number fields as "LL:W,LL:W..."; false when none is set.
  bool set_group_fields(const std::string& registry, const std::string& group,
                        const std::string& fields);
  bool group_fields(const std::string& registry, const std::string& group, std::string& out);

  // Marks a host as a GX host (the flag reads back through find_host).
  bool set_gx(const std::string& host);

  // The drawing file type that a host keeps for a drive letter (0 to 255),
  // the letter's case not counting; -1 when it keeps none yet.
  bool set_file_type(const std::string& host, int drive, int type);
  int file_type(const std::string& host, int drive);

  bool find_account(const std::string& registry, const std::string& id, AccountRow& out);
  bool put_account(const std::string& registry, const AccountRow& account);
  // The registry's default logon: its first account of class "A" by id.
  bool default_account(const std::string& registry, AccountRow& out);

  bool grant(const std::string& registry, const std::string& account, const std::string& group,
             const std::string& user, int kind);
  // Held on the group and user, or on the group with "*" for its users.
  bool holds(const std::string& registry, const std::string& account, const std::string& group,
             const std::string& user, int kind);

  bool set_limit(const std::string& registry, const std::string& group, const std::string& user,
                 int64_t models);
  // The limit, or -1 when there is none.
  int64_t limit(const std::string& registry, const std::string& group, const std::string& user);
  // The bytes a volume's drawings may take together, or -1 when the
  // volume has no quota (its file system's free space alone counts).
  bool set_quota(const std::string& host, const std::string& volume, int64_t bytes);
  int64_t quota(const std::string& host, const std::string& volume);
  // Models of the group and user on the host, over all its volumes (rows
  // marked missing not counted).
  int64_t count_models(const std::string& host, const std::string& group,
                       const std::string& user);

  bool find_model(const ModelKey& key, ModelRow& out);
  bool put_model(const ModelKey& key, const ModelRow& row);
  bool delete_model(const ModelKey& key);
  bool mark_missing(const ModelKey& key);
  void each_model(const std::function<void(const ModelKey&, const ModelRow&)>& f);
  // A value of the store's settings; "" when it has none.
  std::string setting(const std::string& key);
  bool set_setting(const std::string& key, const std::string& value);
  // The user directories of the local host's volumes where drawings were
  // written since the last start-up repair, which looks there for the
  // temporary files that a kill left (it walks no other folder of the
  // workstation's).
  bool add_local_dir(const std::string& dir);
  void each_local_dir(const std::function<void(const std::string&)>& f);
  bool clear_local_dirs();
  // The journal of renames: an entry is committed before a drawing's file
  // takes its new name and goes with the row's move, so that the start-up
  // repair can finish or undo a rename that a crash cut short.
  bool begin_rename(const ModelKey& key, const std::string& new_name);
  bool end_rename(const ModelKey& key);
  void each_rename(const std::function<void(const ModelKey& from, const std::string& new_name)>& f);

  // The parts registry of a library location: the registrations' records
  // in the order they were added.  library: host, volume, group and user of
  // the location, the library's name as the name.  each_registration stops
  // when f answers false.
  bool add_registration(const ModelKey& library, const std::string& record);
  int64_t count_registrations(const ModelKey& library);
  void each_registration(const ModelKey& library, const std::function<bool(const std::string&)>& f);
  // The same with each record's place (seq), which set_registration and
  // delete_registration take: rewrite or remove one registration.
  void each_registration_at(const ModelKey& library,
                            const std::function<bool(int64_t, const std::string&)>& f);
  bool set_registration(const ModelKey& library, int64_t seq, const std::string& record);
  bool delete_registration(const ModelKey& library, int64_t seq);

  // One transaction over several statements; rolled back unless committed.
  class Transaction {
   public:
    explicit Transaction(Bookkeeping& db);
    ~Transaction();
    bool commit();
    bool ok() const { return open_; }

   private:
    Bookkeeping& db_;
    bool open_;
  };

 private:
  // A prepared statement of the cache, reset when the use ends.
  class Use;
  sqlite3_stmt* prepare(const char* sql);
  bool exec(const char* sql);

  sqlite3* db_ = nullptr;
  std::map<const char*, sqlite3_stmt*> statements_;
};

}  // namespace qvserver

#endif
