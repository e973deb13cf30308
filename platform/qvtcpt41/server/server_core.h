// The drawing server's core: sessions (one per client connection), the
// procedures of the wire (platform/qvtcpt41/wire.h) served on the store,
// the rights and locks it enforces, and the store's repair at start-up.
// The daemon (daemon_loop.h) feeds it request bodies; so does the fuzzer.
//
// Rules, decided here and nowhere else:
// - A host's rights come from the registry that governs it.  A session acts
//   for the account it last verified on that registry, or for the
//   registry's default account (its first of class "A") when the registry
//   requires no logon, or for none.  Class "A" holds every privilege kind;
//   any other account holds the kinds granted on the group and user.
//   Kind 1 reads, 2 creates, 3 replaces, 4 deletes, 5 renames, 11 to 16
//   change read status, passwords and locks.  A refused drawing service
//   answers 65, a refused registry call -8.
// - An open for writing holds the model's write lock until its close or
//   the end of its session; meanwhile another open for writing, a delete,
//   a rename or a status change answers 32.  A locked model (status 4)
//   belongs to the account that locked it: any other account's write,
//   delete, rename or status change answers 32, its unlock 65 (class "A"
//   may unlock).  A read-only or password-protected model refuses writes,
//   deletes and renames with 45.
// - A new drawing is free (status 1) whatever the attribute text of its
//   open says; a model becomes locked only with its owner and protected
//   only with a password's hash.  The read status is also written into
//   the flag field of the drawing's header, when it has one.
// - No answer carries a password or a hash: only _C_RPR02 hands out the
//   default logon's token, as that account's password; records that have a
//   password field go out with it blank.  No password reaches a file, the
//   bookkeeping (which keeps hashes) or the server's output.
// - A single-user store (one that the daemon made itself) makes hosts and
//   volumes as they are first addressed, requires no logon, and its
//   default account is "QVADMIN" of class "A", whose password is the
//   token this process made at start-up.  In a store set up with
//   qvserveradm an unknown host answers 60 (-60 in the registry family).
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
};

// QVSERVER_DIE_AT=write-block:N gives N; anything else 0.
int64_t die_at_from_env();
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

  uint32_t open_session();
  // Ends a session: its open files are closed, the drawings it was writing
  // stay as they were, its locks are released.
  void close_session(uint32_t session);

  // Serves one request body and appends the answer frame to out; false for
  // a malformed request, which ends the session.
  bool serve(uint32_t session, const uint8_t* body, size_t n, std::string& out);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qvserver

#endif
