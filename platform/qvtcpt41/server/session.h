// What the drawing server keeps of one client connection: its logon, its
// open files and list files, and the digest of the drawing bytes that pass
// through an open file, which a move's or a copy's later steps compare
// (access.h).
#ifndef TARVEX_PLATFORM_QVTCPT41_SERVER_SESSION_H
#define TARVEX_PLATFORM_QVTCPT41_SERVER_SESSION_H

#include <sys/stat.h>

#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/result_codes.h"
#include "platform/qvtcpt41/server/bookkeeping.h"
#include "platform/qvtcpt41/server/list_records.h"

namespace qvserver {

struct Account {
  std::string registry, id, user_class;
  bool admin() const { return user_class == "A"; }
};

// A session's logon: the account it verified on a registry, and how.  A
// logon verified by password acts on every host of its registry; one bound
// by the default account's token only on the hosts that require no logon.
struct Logon {
  Account account;
  uint64_t digest = 0;    // of the logon it verified
  bool by_token = false;
};

// A keyed digest of a drawing's bytes as they pass in order from its start,
// blind to the name and flag fields of the header the bytes begin with (a
// copy takes its own name there and the server stamps its read status; a
// file that begins with no header is taken whole): equal digests, equal
// drawings but for those.  A read or write that does not continue where the
// last one ended spoils it; a read from the start begins it again.
class ContentDigest {
 public:
  void begin(const uint8_t key[16]);
  // The bytes at position at; a jump spoils the digest (a read may begin it
  // again at 0).
  void add(int64_t at, const char* data, size_t n, bool restart_at_zero);
  void spoil() { valid_ = false; }
  // The digest of the bytes so far when they are exactly size bytes from
  // the start; false when spoiled or short.
  bool finish(int64_t size, uint64_t& out) const;

 private:
  static constexpr size_t kPiece = 4096;
  uint64_t piece_digest(std::string piece) const;  // blanks the header of the first
  const uint8_t* key_ = nullptr;
  bool valid_ = false;
  int64_t length_ = 0;
  uint64_t chain_ = 0;
  bool first_ = true;  // pending_ is the first piece, the one with the header
  std::string pending_;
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
  // The position that no write may pass: the announced size, and the free
  // space of the volume or file system (under its quota) at the open.
  int64_t room = INT64_MAX;
  int failed = DWG_OK;   // the code of a write that failed: the close fails too
  bool keep_unwritten = false;  // a close without any write leaves the target
  // A drawing opened for reading: whether a read met its end, and the file
  // as it was opened.
  bool read_end = false;
  struct stat opened {};
  int64_t at = 0;        // the position of the next read or write
  ContentDigest content; // of a drawing's bytes read or written in order
  // A copy that replaces a protected target (Access::replacing): the digest
  // its bytes must have for the close to install them.
  bool replacing = false;
  uint64_t replaces_with = 0;
};

// A list file of a session: the records it hands out, in order.
struct ListFile {
  bool client = false;  // records of a directory's list (240 bytes)
  std::vector<std::string> records;
};

struct Session {
  uint32_t id = 0;
  uint64_t client = 0;  // the peer's process id (0 for none)
  bool bound = false;
  Logon logon;
  int32_t mask[3] = {-1, -1, -1};
  std::map<int32_t, OpenFile> files;
  int32_t next_handle = 1;  // handles are the session's own
  ListSort sort;        // of the next list files (kSrtMod)
  std::map<int32_t, ListFile> lists;
  int32_t next_list = 1;
  // Logons: failures of this session, the answer held back after one, and
  // a hash compared or made off the loop (requested, then its outcome; an
  // empty job_hash asks for a hash of the password to be made).
  int failed_logons = 0;
  int64_t hold_until = 0;
  bool hash_wanted = false;
  std::string job_password, job_hash;
  bool hash_ready = false;
  uint64_t hash_for = 0;
  bool hash_matches = false;
  std::string hash_made;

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

}  // namespace qvserver

#endif
