// The drawing server's core: sessions (one per client connection), the
// procedures of the wire (platform/qvtcpt41/wire.h) served on the store,
// the rights and locks it enforces, and the store's repair at start-up.
// The daemon (daemon_loop.h) feeds it request bodies; so does the fuzzer.
//
// Rules (the rights are decided by one module, access.h):
// - A host's rights come from the registry that governs it.  A session acts
//   for the account it last verified by password on that registry, or for
//   the default account (the registry's first of class "A") on a host that
//   requires no logon, or for none.  That account's token is taken as its
//   password, and handed out, only on a host that requires no logon, and a
//   logon by the token acts only on such hosts.  Class "A" holds every
//   privilege kind; any other account holds the kinds granted on the group
//   and user.
//   Kind 1 reads, 2 creates, 3 replaces, 4 deletes, 5 renames, 11 to 16
//   change read status, passwords and locks.  A refused drawing service
//   answers 65, a refused registry call -8.
// - An open for writing holds the model's write lock until its close or
//   the end of its session; meanwhile another open for writing, a delete,
//   a rename or a status change answers 32.  A locked model (status 4)
//   belongs to the account that locked it: any other account's write,
//   delete, rename or status change answers 32, its unlock 65 (class "A"
//   may unlock).  A read-only or password-protected model refuses writes,
//   deletes and renames with 45, but for the end of a move (delete mode 2
//   after a true copy) and a copy that replaces it (access.h).
// - A new drawing is free (status 1) whatever the attribute text of its
//   open says; a model becomes locked only with its owner and protected
//   only with a password's hash.  The read status is also written into
//   the flag field of the drawing's header, when it has one.
// - No answer carries a password or a hash: only _C_RPR02 hands out the
//   default logon's token, on a host that requires no logon, as that
//   account's password; records that have a
//   password field go out with it blank.  No password reaches a file, the
//   bookkeeping (which keeps hashes) or the server's output.
// - A single-user store (one that the daemon made itself) makes hosts and
//   volumes as they are first addressed, requires no logon, and its
//   default account is "QVADMIN" of class "A", whose password is the
//   token this process made at start-up.  In a store set up with
//   qvserveradm an unknown host answers 60 (-60 in the registry family).
//   A folder without bookkeeping becomes a store only when asked
//   (ServerOptions::create), and a file of the bookkeeping's name that is
//   no store's is refused, unchanged.
// - Logons (logon_guard.h): an unknown account is answered after the same
//   hash as a known one; failures are counted per account and per
//   session, answered late and then refused, and each is written to the
//   store's log DIR/qvserverd.log (account and time, never the password).
// - Client and general files of a daemon host below a folder GROUP\USER
//   (optionally under a drive, "D:\GROUP\USER\...") of the registry's
//   group and user are guarded by that group and user's drawing kinds: 1
//   reads and lists, 2 creates, 3 replaces or changes; a group's own folder
//   is listed with kind 1 on any of its users.  A drive's folder is a
//   one-letter group's too: both readings of a path are checked, and such
//   a folder is no drive.  Other paths are open to every account the host
//   admits.
// - A failed write makes its handle's close fail and leaves the earlier
//   file whole: drawings, client files and general files are all written
//   through a temporary file that replaces the target only at a clean
//   close.  A client file opened for replacing and closed without any
//   write leaves an existing file as it was.
#ifndef TARVEX_PLATFORM_QVTCPT41_SERVER_SERVER_CORE_H
#define TARVEX_PLATFORM_QVTCPT41_SERVER_SERVER_CORE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace qvserver {

// The account that a single-user store makes for every host.
constexpr const char kDefaultAccount[] = "QVADMIN";
// The local host, whose volumes are directories of the client's drives.
constexpr const char kLocalHost[] = "QVLOCAL";

struct ServerOptions {
  std::string root;          // the store
  bool durable = true;       // sync files and commits to the disk
  int64_t die_at_block = 0;  // end at once when this block of a write arrives
  unsigned long hash_cost = 0;  // of drawing passwords; 0 the library's default
  int32_t gx_fault = 0;      // every GX transfer answers this code (1000 up)
  bool die_after_rename = false;  // end at once between a rename's file and its row
  bool create = false;       // make a single-user store where none is
  // Logon hashes are left to the caller (hash_wanted, hash_done) instead
  // of being computed inside serve: the daemon's worker threads do them.
  bool defer_hashes = false;
};

// A word as a message shows it: as it is, or quoted with its control
// bytes, quotes and backslashes escaped when it is empty or holds any of
// them or a blank, so that an empty or blank-padded word reads as one.
std::string shown(const std::string& word);

// The file of a folder that holds a store.
constexpr const char kStoreFile[] = "qvserver.db";
// Why the folder is no store to open: "" when it holds a store, or when it
// holds no store file at all and `make` lets one be made there; else the
// message (a file of the store's name that is no store is never taken,
// made over or changed).
std::string store_refusal(const std::string& root, bool make);

// QVSERVER_DIE_AT=write-block:N gives N; anything else 0.
int64_t die_at_from_env();
// QVSERVER_DIE_AT=rename: true.
bool die_after_rename_from_env();
// QVSERVER_GX_FAULT=N (1000 to 32767): the GX host's own error number that
// every transfer to or from a GX host answers; anything else 0.
int32_t gx_fault_from_env();

class Server {
 public:
  Server();
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Opens the store (making it, as a single-user store, when it has no
  // bookkeeping yet), removes stray temporary files and makes the
  // bookkeeping agree with the drawing files.  False with a message.
  bool open(const ServerOptions& options, std::string& error);

  // A session for a client (its process id, 0 for none): a move's copy
  // and the deletion of its source may come on different sessions of one
  // client.
  uint32_t open_session(uint64_t client = 0);
  // Ends a session: its open files are closed, the drawings it was writing
  // stay as they were, its locks are released.
  void close_session(uint32_t session);

  // Serves one request body and appends the answer frame to out; false for
  // a malformed request, which ends the session.
  bool serve(uint32_t session, const uint8_t* body, size_t n, std::string& out);

  // With defer_hashes: true when the last request of the session waits for
  // a password hash (nothing was answered); the password and the hash to
  // compare are moved out.  The caller compares them (password_matches),
  // or, when the hash is empty, makes one of the password (hash_password),
  // gives the outcome to hash_done and serves the same request again.
  bool hash_wanted(uint32_t session, std::string& password, std::string& hash);
  void hash_done(uint32_t session, bool matches, std::string made = {});
  // The time (CLOCK_MONOTONIC, milliseconds) until which the session's
  // last answer is to be held back after a failed logon; 0 for none.
  int64_t held_until(uint32_t session);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qvserver

#endif
