// The drawing server's rights, decided here and nowhere else: what a
// session's logon is and where it acts, how a request's object (host,
// registry, volume, group, user, drawing or file folder) is resolved, and
// the one answer whether the session may do a kind of thing to it.  The
// procedures ask and decide nothing of their own.
//
// - A session acts on a host for the logon it verified on the host's
//   registry: by password on every host of the registry, by the default
//   account's token only on hosts that require no logon.  Else, on a host
//   that requires no logon, for the registry's default account; else for
//   none (65).
// - Kinds are held on a group and user of the registry (or its group with
//   "*"); class "A" holds them all.
// - A folder of a daemon host's files guards with its group and user's
//   kinds.  A drive and a one-letter group share their folder ("G:\X" and
//   "G\X" are both files/G/X), so every reading of the stored path is
//   checked: its first folder as a group and its second as that group's
//   user, and when the first is one letter, its second as a group and its
//   third as that group's user.
// - Delete mode 2 ends a move: kind 4 and the read status are not asked
//   only when a session of the same client process read the drawing whole
//   and it is unchanged since, and a session of that process has since
//   written and closed a drawing elsewhere whose bytes are the ones read
//   (but for the header's name and flag fields), still there unchanged.
// - A copy replaces an existing drawing whatever its read status (or its
//   lock by another account) only when the account holds kinds 3 and 4
//   there and the open for writing announces the size of a drawing the
//   same client process read whole; its close installs only the bytes of
//   that drawing (but for its name and flag fields), as a new, free drawing.
#ifndef TARVEX_PLATFORM_QVTCPT41_SERVER_ACCESS_H
#define TARVEX_PLATFORM_QVTCPT41_SERVER_ACCESS_H

#include <climits>
#include <deque>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "platform/qvtcpt41/server/bookkeeping.h"
#include "platform/qvtcpt41/server/logon_guard.h"
#include "platform/qvtcpt41/server/server_core.h"
#include "platform/qvtcpt41/server/session.h"
#include "platform/qvtcpt41/wire.h"

namespace qvserver {

using qvwire::Builder;
using qvwire::Message;

// Registry codes (the registry family answers negative codes).
constexpr int kRprNoUser = -4;      // unknown user id
constexpr int kRprPassword = -5;    // wrong password
constexpr int kRprNoGroup = -6;
constexpr int kRprNoMember = -7;    // no such user in the group
constexpr int kRprRefused = -8;
constexpr int kRprNoHost = -60;     // as 60 for the other families
// Not an answer: the logon waits for its hash (ServerOptions::defer_hashes).
constexpr int kHashPending = INT_MIN;

// A drawing's address, resolved, and the account the session acts for on
// its host (Access::model).
struct Place {
  HostRow host;
  ModelKey key;          // without the name until one is given
  std::string user_dir;  // host directory of the group and user
  bool user_known = false;
  bool local = false;    // a volume of QVLOCAL
  Account account;
};

class Access {
 public:
  Access(Bookkeeping& db, const ServerOptions& options, const std::string& root,
         const std::map<uint32_t, Session>& sessions)
      : db_(db), options_(options), root_(root), sessions_(sessions) {}
  // The token, the digest key and the stand-in hash of this process, and
  // the log of failed logons.  False with a message.
  bool open(const std::string& log_path, std::string& error);

  // --- Hosts and logons ----------------------------------------------------

  // 0, 55 for a bad name, 60 for an unknown host of a store set up by hand.
  int host(const std::string& text, HostRow& out);
  // Verifies a logon against the host's registry: 0, -4, -5, -8 when too
  // many have failed, or kHashPending.
  int verify(Session& s, const HostRow& h, const std::string& id, const std::string& password, Logon& out);
  static void bind(Session& s, const Logon& l);
  // A logon on the host's registry that could not be verified: the session
  // acts for no account there.
  static void forget(Session& s, const HostRow& h);
  // The default logon that a host requiring none hands out; false for none.
  bool default_logon(const HostRow& h, std::string& id, std::string& token);
  // The account the session acts for on the host; false for none.
  bool acting(const Session& s, const HostRow& h, Account& out);

  // --- Where objects lie -----------------------------------------------------

  std::string host_dir(const std::string& host) const;
  std::string volume_dir(const std::string& host, const std::string& volume) const;
  std::string drawing_path(const ModelKey& key) const;

  // --- Objects ---------------------------------------------------------------

  // The real path of a directory of the local host as the library gives it
  // (absolute, mapped through its drive table); never the store.
  int local_directory(const std::string& given, std::string& out);
  // Host, volume directory, group and user of a request (fields 0 to 3, the
  // QVLOCAL root at root_at).  for_write: a single-user store may make the
  // user directory.
  int place(const Message& m, size_t root_at, bool for_write, Place& p);
  // The same, the model name of field 4, the user directory known, and the
  // account the session acts for (65 without one).
  int model(const Session& s, const Message& m, size_t root_at, bool for_write, Place& p);
  // A group and user's place with its models, readable by the session
  // (kind 1): the facts and lists of a place.
  int models_place(const Session& s, const Message& m, Place& p);
  // The path of a directory of a daemon host's files (or, with file, of a
  // file in it) that the session may use with the kind: 1 reads and lists,
  // 0 writes (2 when the file is new, 3 when it exists).
  int file(const Session& s, const std::string& host, const std::string& dir, const std::string* file, int kind,
           std::string& path);
  // Whether the one-letter folder at the top of a host's files is a drive
  // and not the folder of a group.
  bool drive_folder(const HostRow& h, const std::string& name);

  // --- The answer -----------------------------------------------------------

  bool holds(const Account& a, const std::string& group, const std::string& user, int kind);
  // 0 when the place's account holds the kind on its group and user, else 65.
  int may(const Place& p, int kind);
  // A change of an existing model by the place's account: 65 without any
  // of the kinds, 32 while another writes it (being_written) or another
  // account holds it locked, 45 when read-only or password-protected
  // (unless protected_too), else 0.
  int change(const Place& p, const ModelRow& row, std::initializer_list<int> kinds, bool protected_too,
             bool being_written);
  // A status change of _C_DWG05 (its kind held already): 32 while written
  // or locked by another account, whose unlock answers 65 (class "A" may).
  int status_change(const Place& p, const ModelRow& row, int op, bool being_written);
  // The deletion of an existing model, mode 1 or 2 (the end of a move).
  int remove(const Session& s, const Place& p, const struct stat& st, int mode, const ModelRow& row,
             bool being_written);
  // An open for writing of an existing model: 0 when the account may
  // replace it (the copy's digest to check at its close in digest when
  // the read status alone would refuse it), else its code.
  int replace(const Session& s, const Place& p, const ModelRow& row, int64_t announced, bool being_written,
              bool& copy, uint64_t& digest);
  // A password compared with a hash, or hashed anew when hash is empty
  // (made).  With defer_hashes the work is the caller's (the daemon's hash
  // workers): the first time a request asks, kHashPending, and the session
  // keeps the password and the hash for the caller; served again, the
  // request finds the outcome the caller gave for that very pair.
  int hash_check(Session& s, const std::string& password, const std::string& hash, bool& matches,
                 std::string* made = nullptr);
  // The privilege checks of the registry family (_C_RPR15, _C_RPR16),
  // verifying the request's logon and binding the session to it.
  int privilege(Session& s, const Message& m, bool two);

  // --- Moves and copies ------------------------------------------------------

  // The digest of the bytes passing through an open drawing begins.
  void trace(OpenFile& f) { f.content.begin(digest_key_); }
  // A drawing closed after it was read whole, or written and installed.
  void read_whole(const Session& s, const OpenFile& f);
  void written(const Session& s, const OpenFile& f);
  // The session ends: the trail of its client goes with its last session.
  void ended(const Session& s);

 private:
  struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    int64_t mtime_ns = 0, ctime_ns = 0;
    bool operator==(const FileId&) const = default;
  };
  // A drawing a client read whole or wrote and closed: where, the file as
  // it was, its digest and the order of the event.
  struct Seen {
    ModelKey key;
    FileId file;
    uint64_t digest = 0;
    uint64_t order = 0;
  };
  struct Trail {
    std::deque<Seen> read, written;
  };
  static FileId id_of(const struct stat& st);
  static bool same_key(const ModelKey& a, const ModelKey& b) { return !(a < b) && !(b < a); }
  bool unchanged(const Seen& seen);
  const Seen* read_of(const Session& s, const ModelKey& key, const struct stat& st);
  bool client_acting(const Session& s, const HostRow& h, const std::string& id, Account& out);
  bool folder_allowed(const HostRow& h, const Account& a, const std::string& group,
                      const std::string* user, int kind);
  int member(const HostRow& h, const Account& a, const std::string& group_text, const std::string& user_text,
             int kind);

  Bookkeeping& db_;
  const ServerOptions& options_;
  const std::string& root_;
  const std::map<uint32_t, Session>& sessions_;
  std::string token_;
  uint8_t digest_key_[16] = {};
  // What an unknown account's password is compared with: a hash of the
  // store's cost, so that it is answered after the same work as a known one.
  std::string stand_in_hash_;
  LogonGuard guard_;
  std::map<uint64_t, Trail> trails_;  // by client process
  uint64_t order_ = 0;
};

}  // namespace qvserver

#endif
