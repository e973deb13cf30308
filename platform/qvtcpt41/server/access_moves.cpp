// The trail of moves and copies in the drawing server's rights (access.h):
// what each client process read whole and wrote, by digest, and the two
// answers that rest on it, the deletion that ends a move and the copy that
// replaces a protected drawing.
#include <algorithm>
#include <cstring>

#include "platform/qvtcpt41/server/access.h"
#include "platform/qvtcpt41/server/drawing_files.h"
#include "platform/qvtcpt41/server/logons.h"

namespace qvserver {

namespace {

// Each read or write remembered of a client, at most.
constexpr size_t kTrailMax = 8;

uint64_t chained(const uint8_t* key, uint64_t chain, uint64_t value) {
  char both[16];
  std::memcpy(both, &chain, 8);
  std::memcpy(both + 8, &value, 8);
  return keyed_digest(key, std::string_view(both, sizeof both));
}

}  // namespace

// --- The digest --------------------------------------------------------------

void ContentDigest::begin(const uint8_t key[16]) {
  key_ = key;
  valid_ = true;
  length_ = 0;
  chain_ = 0;
  first_ = true;
  pending_.clear();
}

void ContentDigest::add(int64_t at, const char* data, size_t n, bool restart_at_zero) {
  if (!key_) return;
  if (restart_at_zero && at == 0) begin(key_);
  if (!valid_ || n == 0) return;
  if (at != length_) {
    valid_ = false;
    return;
  }
  // Pieces of a fixed size from the start: the digest does not depend on
  // how the bytes were cut into blocks.
  for (size_t done = 0; done < n;) {
    size_t take = std::min(n - done, kPiece - pending_.size());
    pending_.append(data + done, take);
    done += take;
    if (pending_.size() == kPiece) {
      chain_ = chained(key_, chain_, piece_digest(pending_));
      first_ = false;
      pending_.clear();
    }
  }
  length_ += static_cast<int64_t>(n);
}

bool ContentDigest::finish(int64_t size, uint64_t& out) const {
  if (!key_ || !valid_ || length_ != size) return false;
  out = chained(key_, chained(key_, chain_, piece_digest(pending_)), static_cast<uint64_t>(length_));
  return true;
}

// The first piece holds the header, whose kind decides which bytes a copy
// may differ in: read whole before it is judged, so that how the bytes
// were cut into blocks does not matter.
uint64_t ContentDigest::piece_digest(std::string piece) const {
  if (first_) blank_header_fields(piece.data(), piece.size());
  return keyed_digest(key_, piece);
}

// --- The trail ---------------------------------------------------------------

Access::FileId Access::id_of(const struct stat& st) {
  return FileId{st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec,
                st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec};
}

bool Access::unchanged(const Seen& seen) {
  struct stat st;
  return regular_file(drawing_path(seen.key), &st) && id_of(st) == seen.file;
}

void Access::read_whole(const Session& s, const OpenFile& f) {
  uint64_t digest = 0;
  if (!f.read_end || !f.content.finish(f.opened.st_size, digest)) return;
  std::deque<Seen>& read = trails_[s.client].read;
  std::erase_if(read, [&](const Seen& e) { return same_key(e.key, f.key); });
  read.push_back(Seen{f.key, id_of(f.opened), digest, ++order_});
  if (read.size() > kTrailMax) read.pop_front();
}

void Access::written(const Session& s, const OpenFile& f) {
  struct stat st;
  uint64_t digest = 0;
  if (!regular_file(f.target, &st) || !f.content.finish(st.st_size, digest)) return;
  std::deque<Seen>& written = trails_[s.client].written;
  std::erase_if(written, [&](const Seen& e) { return same_key(e.key, f.key); });
  written.push_back(Seen{f.key, id_of(st), digest, ++order_});
  if (written.size() > kTrailMax) written.pop_front();
}

void Access::ended(const Session& s) {
  for (const auto& [sid, other] : sessions_)
    if (&other != &s && other.client == s.client) return;
  trails_.erase(s.client);
}

// What the session's client read whole of the drawing, the file unchanged
// since (st is the file now); null for nothing.
const Access::Seen* Access::read_of(const Session& s, const ModelKey& key, const struct stat& st) {
  auto t = trails_.find(s.client);
  if (t == trails_.end()) return nullptr;
  for (const Seen& r : t->second.read)
    if (same_key(r.key, key) && r.file == id_of(st)) return &r;
  return nullptr;
}

int Access::remove(const Session& s, const Place& p, const struct stat& st, int mode, const ModelRow& row,
                   bool being_written) {
  // The end of a move: the source read whole and unchanged, and a copy of
  // it written and closed since elsewhere, still there as written.
  const Seen* source = mode == 2 ? read_of(s, p.key, st) : nullptr;
  std::deque<Seen>* written = source ? &trails_[s.client].written : nullptr;
  auto copy = written ? std::find_if(written->begin(), written->end(),
                                     [&](const Seen& c) {
                                       return c.order > source->order && c.digest == source->digest &&
                                              !same_key(c.key, p.key) && unchanged(c);
                                     })
                      : std::deque<Seen>::iterator{};
  if (!written || copy == written->end()) {
    // Checked as mode 1; a read-only or protected drawing that the account
    // may move is refused for what it is, a source whose move is not seen.
    int code = change(p, row, {4}, false, being_written);
    bool protected_source = row.status == 2 || row.status == 3;
    if (mode == 2 && code == DWG_ERR_ACCESS && protected_source && change(p, row, {8, 9}, true, being_written) == DWG_OK)
      return DWG_ERR_ATTRIBUTE;
    return code;
  }
  int code = change(p, row, {4, 8, 9}, true, being_written);
  if (code == DWG_OK) {
    // Each copy ends one move.
    written->erase(copy);
    std::erase_if(trails_[s.client].read, [&](const Seen& e) { return same_key(e.key, p.key); });
  }
  return code;
}

int Access::replace(const Session& s, const Place& p, const ModelRow& row, int64_t announced, bool being_written,
                    bool& copy, uint64_t& digest) {
  copy = false;
  int code = change(p, row, {3}, false, being_written);
  if ((code != DWG_ERR_ATTRIBUTE && code != DWG_ERR_BUSY) || being_written || announced <= 0 || may(p, 4) != DWG_OK)
    return code;
  // A copy replaces whatever the read status: the open announces the size
  // of a drawing this client read whole, unchanged since.
  // A drawing written back onto itself is no copy: it would only lift its
  // own protection.
  auto t = trails_.find(s.client);
  if (t == trails_.end()) return code;
  struct stat target;
  const bool target_found = regular_file(drawing_path(p.key), &target);
  for (auto r = t->second.read.rbegin(); r != t->second.read.rend(); ++r)
    if (r->file.size == announced && unchanged(*r) && !same_key(r->key, p.key) &&
        !(target_found && r->file.dev == target.st_dev && r->file.ino == target.st_ino)) {
      copy = true;
      digest = r->digest;
      return DWG_OK;
    }
  return code;
}

}  // namespace qvserver
