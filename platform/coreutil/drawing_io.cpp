// Saving a model instance as a drawing file and loading it back (layout in
// drawing_io.h).
//
// A save builds the plain drawing in memory, lets the drawing format pack
// it and writes the result to a temporary file beside the target, which
// then replaces the target by a rename: a failed save leaves the old file.
//
// A load reads the whole file, lets the drawing format unpack it (which
// checks the header, the preamble against the file's length and every
// packed block), then checks everything that decides where the model's
// words are read or later written: the lists and tables against the
// preamble, the model record, and every pointer of the model (element
// headers, data and application-data blocks, owners, the free chain,
// views and set members), each in a width that a word of the file cannot
// overflow, and the numbers of the geometry and the views against the
// range a drawing holds (drawing_range.h).  The instance is opened only
// after the whole model was read and checked, so a refused file leaves
// nothing behind.
#include "platform/coreutil/drawing_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "idmsys/dwgformat/drawing_body.h"
#include "idmsys/dwgformat/drawing_header.h"
#include "idmsys/dwgformat/drawing_pack.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/coreutil/drawing_range.h"
#include "platform/coreutil/model_db.h"

namespace cu {
namespace {

using coreutil_host::DrawingResult;
using Bytes = std::vector<uint8_t>;

constexpr int64_t kRecordAt = DWG_HDR_V3_OFFSET + DWG_HDR_V3_SIZE;  // 420
constexpr int64_t kMaxDrawing = 0x7FFFFFFF;  // the total word has 31 bits

// ---- words in either byte order ------------------------------------------

uint32_t load32(const uint8_t* p, bool big) {
  return big ? uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]}
             : uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | uint32_t{p[0]};
}

// The drawings written here are big-endian.
void store_be32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

void append32(Bytes& out, uint32_t v) {
  uint8_t w[4];
  store_be32(w, v);
  out.insert(out.end(), w, w + 4);
}

void append_words(Bytes& out, const int32_t* words, int64_t n) {
  size_t at = out.size();
  out.resize(at + 4 * static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) store_be32(&out[at + 4 * static_cast<size_t>(i)], static_cast<uint32_t>(words[i]));
}

void append_double(Bytes& out, double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  append32(out, static_cast<uint32_t>(bits >> 32));
  append32(out, static_cast<uint32_t>(bits));
}

// ---- the drawing header ----------------------------------------------------

void put_text(char* field, size_t width, const std::string& text) {
  std::memset(field, ' ', width);
  std::memcpy(field, text.data(), std::min(width, text.size()));
}

// User, time HHMM and date YYYYDDD (and a blank) of the update now.
void stamp(char* user, char* time, char* date) {
  const char* who = std::getenv("USER");
  put_text(user, 8, who ? who : "");
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  char text[32];
  if (localtime_r(&now, &tm) == nullptr) tm = std::tm{};
  std::snprintf(text, sizeof text, "%02d%02d", tm.tm_hour, tm.tm_min);
  std::memcpy(time, text, 4);
  std::snprintf(text, sizeof text, "%04d%03d ", (tm.tm_year + 1900) % 10000, tm.tm_yday + 1);
  std::memcpy(date, text, 8);
}

// The drawing's name: the file name without its folder and extension.
std::string drawing_name(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
  size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

bool blank_field(const char* field, size_t width) {
  for (size_t i = 0; i < width; ++i)
    if (field[i] != ' ' && field[i] != '\0') return false;
  return true;
}

// The header of the instance's drawing: the one it was loaded with or
// last saved with, else a new one; the update fields are set now.  A
// filing names the drawing as the model it is filed as, and its account
// is the updater, and the creator of a drawing filed for the first time
// (a new header, or one that names no creator).
DwgHeaderV3 header_for(const Instance& in, const std::string& path, const coreutil_host::DrawingFiling* filing) {
  DwgHeaderV3 h;
  const bool fresh = in.drawing_header.size() != sizeof h;
  if (!fresh) {
    std::memcpy(&h, in.drawing_header.data(), sizeof h);
  } else {
    std::memset(&h, 0, sizeof h);
    put_text(h.name, sizeof h.name, drawing_name(path));
    std::memcpy(h.version_text, "31  ", 4);
    std::memset(h.flags, ' ', sizeof h.flags);
    h.field_400.kind = 1;
    std::memset(h.model_text, ' ', sizeof h.model_text);
    stamp(h.create_user, h.create_time, h.create_date);
  }
  const bool first_filing = fresh || blank_field(h.create_user, sizeof h.create_user);
  stamp(h.update_user, h.update_time, h.update_date);
  if (filing) {
    if (filing->name) put_text(h.name, sizeof h.name, filing->name);
    if (filing->account) {
      put_text(h.update_user, sizeof h.update_user, filing->account);
      if (first_filing) put_text(h.create_user, sizeof h.create_user, filing->account);
    }
  }
  return h;
}

// ---- save ------------------------------------------------------------------

// Word of a set member or parent: the pointer alone.  False for an element
// of another instance, which a drawing cannot keep.
bool reference_word(const ElemPtr& e, int32_t k, int32_t* word) {
  if (e.elem != 0 && e.model != k) return false;
  *word = e.elem;
  return true;
}

int side_table(const Instance& in, int32_t k, Bytes& out) {
  for (const auto& [p, x] : in.extra) {
    std::vector<int32_t> w(kSideRecordFixedWords, 0);
    w[kSrElem] = p;
    w[kSrWork] = x.work;
    w[kSrMarker] = x.marker;
    w[kSrUp] = x.up;
    w[kSrDown] = x.down;
    w[kSrUtility] = x.utility;
    w[kSrBits] = (x.is_set ? kSideIsSet : 0) | (x.named ? kSideNamed : 0);
    for (int i = 0; i < 20; ++i)
      w[kSrName + i / 4] |= static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint8_t>(x.name[i])) << (24 - 8 * (i % 4)));
    w[kSrMembers] = static_cast<int32_t>(x.members.size());
    w[kSrParents] = static_cast<int32_t>(x.parents.size());
    for (const auto* list : {&x.members, &x.parents}) {
      for (const ElemPtr& m : *list) {
        int32_t word = 0;
        if (!reference_word(m, k, &word)) return coreutil_host::kDrawingUnsavable;
        w.push_back(word);
      }
    }
    append_words(out, w.data(), static_cast<int64_t>(w.size()));
  }
  return coreutil_host::kDrawingOk;
}

void view_table(const Instance& in, Bytes& out) {
  for (const View& v : in.views) {
    append32(out, static_cast<uint32_t>(v.elem));
    append32(out, uint32_t{static_cast<uint8_t>(v.id[0])} << 8 | static_cast<uint8_t>(v.id[1]));
    for (double a : v.axis) append_double(out, a);
  }
}

// The plain (unpacked) drawing of an instance.
int build_drawing(const Instance& in, int32_t k, const DwgHeaderV3& header, Bytes& out) {
  Bytes views, sides;
  view_table(in, views);
  if (int rc = side_table(in, k, sides); rc != coreutil_host::kDrawingOk) return rc;
  int64_t header_words = in.header_end, data_words = in.data_end - 1;
  int table_count = !views.empty() + !sides.empty();
  int64_t area = table_count ? 4 + 8 * table_count + static_cast<int64_t>(views.size() + sides.size()) : 0;
  int64_t total = kRecordAt + 4 * (kModelRecordWords + header_words + data_words) + area;
  if (total > kMaxDrawing) return coreutil_host::kDrawingNoRoom;

  out.clear();
  out.reserve(static_cast<size_t>(total));
  out.resize(DWG_PREAMBLE_SIZE);
  const auto* h = reinterpret_cast<const uint8_t*>(&header);
  out.insert(out.end(), h, h + sizeof header);
  int32_t record[kModelRecordWords] = {};
  for (int i = 0; i < 2; ++i)
    record[kMrSignature + i] = static_cast<int32_t>(uint32_t{static_cast<uint8_t>(kModelSignature[4 * i])} << 24 |
                                                    uint32_t{static_cast<uint8_t>(kModelSignature[4 * i + 1])} << 16 |
                                                    uint32_t{static_cast<uint8_t>(kModelSignature[4 * i + 2])} << 8 |
                                                    uint32_t{static_cast<uint8_t>(kModelSignature[4 * i + 3])});
  record[kMrVersion] = kModelRecordVersion;
  record[kMrLength] = kModelRecordWords;
  record[kMrAttributes] = in.attributes;
  record[kMrHeaderEnd] = in.header_end;
  record[kMrDataEnd] = in.data_end;
  record[kMrFreeHead] = in.free_head;
  record[kMrModelHeader] = in.model_header;
  record[kMrCurrentView] = in.current_view;
  record[kMrCurrentPart] = in.current_part;
  record[kMrStoreElem] = in.store_elem;
  append_words(out, record, kModelRecordWords);
  auto head = static_cast<uint32_t>(out.size() - DWG_HEAD_EXTRA);
  append_words(out, in.header.data() + 1, header_words);
  append_words(out, in.data.data() + 1, data_words);
  if (table_count) {
    append32(out, static_cast<uint32_t>(4 + 8 * table_count));
    if (!views.empty()) append32(out, static_cast<uint32_t>(views.size())), append32(out, kViewTable);
    if (!sides.empty()) append32(out, static_cast<uint32_t>(sides.size())), append32(out, kSideTable);
    out.insert(out.end(), views.begin(), views.end());
    out.insert(out.end(), sides.begin(), sides.end());
  }
  store_be32(&out[0], static_cast<uint32_t>(out.size()));  // bit 31 clear: big-endian
  store_be32(&out[4], head);
  store_be32(&out[8], static_cast<uint32_t>(header_words + 1));
  store_be32(&out[12], static_cast<uint32_t>(data_words + 1));
  store_be32(&out[16], static_cast<uint32_t>(area));
  return coreutil_host::kDrawingOk;
}

bool write_all(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    ssize_t done = ::write(fd, p, n);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    p += done;
    n -= static_cast<size_t>(done);
  }
  return true;
}

// Writes a temporary file beside the target and renames it over the
// target, so that the target is either the old file or the whole new one.
// Only a regular file or a new name is a target: the rename would put a
// file in the place of a link, a pipe or a device (a save to /dev/full
// would replace the device), so anything else under the name is refused.
int replace_file(const std::string& path, const uint8_t* bytes, size_t n) {
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 ? !S_ISREG(st.st_mode) : errno != ENOENT)
    return coreutil_host::kDrawingWriteFailed;
  std::string temp = path + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return coreutil_host::kDrawingWriteFailed;
  bool ok = write_all(fd, bytes, n) && fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return coreutil_host::kDrawingWriteFailed;
  }
  // The new name lasts once the directory that holds it is on the disk.
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  int dir_fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ok = dir_fd >= 0 && fsync(dir_fd) == 0;
  if (dir_fd >= 0) ::close(dir_fd);
  return ok ? coreutil_host::kDrawingOk : coreutil_host::kDrawingWriteFailed;
}

struct FreeBlock {
  void operator()(void* p) const { std::free(p); }
};

// ---- load ------------------------------------------------------------------

int read_file(const std::string& path, Bytes& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return errno == ENOENT || errno == ENOTDIR ? coreutil_host::kDrawingNotFound : coreutil_host::kDrawingReadFailed;
  struct stat st;
  int rc = coreutil_host::kDrawingOk;
  if (fstat(fd, &st) != 0) {
    rc = coreutil_host::kDrawingReadFailed;
  } else if (!S_ISREG(st.st_mode) || st.st_size > kMaxDrawing) {
    rc = coreutil_host::kDrawingForeign;  // a folder, a device, or longer than any drawing
  } else {
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < out.size()) {
      ssize_t n = ::read(fd, out.data() + got, out.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    if (got != out.size()) rc = coreutil_host::kDrawingReadFailed;  // changed while read
  }
  ::close(fd);
  return rc;
}

// The codes of the format's unpacking entries.
int unpack_result(int code) {
  switch (code) {
    case DWG_PACK_OK: return coreutil_host::kDrawingOk;
    case DWG_PACK_ENTRY_VERSION2:
    case DWG_PACK_NOT_DRAWING: return coreutil_host::kDrawingForeign;
    case DWG_PACK_NO_MEMORY: return coreutil_host::kDrawingNoRoom;
    default: return coreutil_host::kDrawingDamaged;
  }
}

// A plain drawing in memory, read with bounds checks only.
class Reader {
 public:
  Reader(const uint8_t* data, int64_t length) : data_(data), length_(length) {}

  int parse() {
    if (length_ < kRecordAt || !dwg_hdr_is_ver3(data_ + DWG_HDR_V3_OFFSET)) return coreutil_host::kDrawingForeign;
    int32_t total = 0;
    big_ = dwg_read_word0(data_, &total) == 1;
    if (total != length_) return coreutil_host::kDrawingDamaged;
    auto head = static_cast<int32_t>(word_at(4));
    auto list1 = static_cast<int32_t>(word_at(8));
    auto list2 = static_cast<int32_t>(word_at(12));
    auto area = static_cast<int32_t>(word_at(16));
    if (list1 == 0) list1 = 1;
    if (list2 == 0) list2 = 1;
    if (head < 0 || list1 < 1 || list2 < 1 || area < 0) return coreutil_host::kDrawingDamaged;
    p1_ = int64_t{head} + DWG_HEAD_EXTRA;
    p2_ = p1_ + 4 * (int64_t{list1} - 1);
    p3_ = p2_ + 4 * (int64_t{list2} - 1);
    if (p3_ + area != length_) return coreutil_host::kDrawingDamaged;
    // The model record names the drawing as one of this database.
    if (p1_ < kRecordAt + 4 * kModelRecordWords || !signature_ok()) return coreutil_host::kDrawingForeign;
    if (record(kMrVersion) != kModelRecordVersion && record(kMrVersion) != kOldModelRecordVersion)
      return coreutil_host::kDrawingForeign;
    if (record(kMrLength) < kModelRecordWords || kRecordAt + 4 * int64_t{record(kMrLength)} > p1_)
      return coreutil_host::kDrawingDamaged;
    return area >= 5 ? directory() : coreutil_host::kDrawingOk;
  }

  int32_t record(int word) const { return static_cast<int32_t>(word_at(kRecordAt + 4 * word)); }
  int64_t list1_words() const { return (p2_ - p1_) / 4; }
  int64_t list2_words() const { return (p3_ - p2_) / 4; }
  void copy_list(int which, int32_t* to) const {
    int64_t at = which == 1 ? p1_ : p2_, n = which == 1 ? list1_words() : list2_words();
    for (int64_t i = 0; i < n; ++i) to[i] = static_cast<int32_t>(word_at(at + 4 * i));
  }

  // The words of the first table with the id (none: an empty table);
  // false for a table that is not whole words.
  bool table(int32_t id, std::vector<int32_t>& words) const {
    words.clear();
    for (const Table& t : tables_) {
      if (t.id != id) continue;
      if (t.size % 4 != 0) return false;
      words.resize(static_cast<size_t>(t.size / 4));
      for (size_t i = 0; i < words.size(); ++i) words[i] = static_cast<int32_t>(word_at(t.at + 4 * static_cast<int64_t>(i)));
      return true;
    }
    return true;
  }

 private:
  struct Table {
    int32_t id;
    int32_t size;
    int64_t at;
  };

  uint32_t word_at(int64_t at) const { return load32(data_ + at, big_); }

  // The signature is two words of four characters, the first in the high
  // byte (so a big-endian drawing holds the text as it reads).
  bool signature_ok() const {
    for (int i = 0; i < 2; ++i) {
      uint32_t w = word_at(kRecordAt + 4 * i);
      for (int j = 0; j < 4; ++j)
        if (static_cast<char>(w >> (24 - 8 * j)) != kModelSignature[4 * i + j]) return false;
    }
    return true;
  }

  // The table directory: its length word (read little-endian when a
  // big-endian drawing holds exactly 12 that way, as the format reads it),
  // then entries whose data lie back to back up to the end of the file.
  int directory() {
    if (p3_ + 4 > length_) return coreutil_host::kDrawingDamaged;
    bool big = big_;
    if (big && load32(data_ + p3_, false) == 12) big = false;
    auto length = static_cast<int32_t>(load32(data_ + p3_, big));
    if (length < 4 || length > DWG_TBL_DIR_MAX || (length - 4) % 8 != 0 || p3_ + length > length_)
      return coreutil_host::kDrawingDamaged;
    int64_t at = p3_ + length;
    for (int i = 0; i < (length - 4) / 8; ++i) {
      auto size = static_cast<int32_t>(load32(data_ + p3_ + 4 + 8 * i, big));
      auto id = static_cast<int32_t>(load32(data_ + p3_ + 8 + 8 * i, big));
      if (size < 0 || at + size > length_) return coreutil_host::kDrawingDamaged;
      tables_.push_back(Table{id, size, at});
      at += size;
    }
    return at == length_ ? coreutil_host::kDrawingOk : coreutil_host::kDrawingDamaged;
  }

  const uint8_t* data_;
  int64_t length_;
  bool big_ = true;
  int64_t p1_ = 0, p2_ = 0, p3_ = 0;
  std::vector<Table> tables_;
};

// A header pointer: 0 or the start of a header slot in use so far.
bool slot_or_zero(const Instance& in, int32_t p) {
  return p == 0 || (p >= 1 && (p - 1) % kHeaderWords == 0 && int64_t{p} + kHeaderWords - 1 <= in.header_end);
}

// A block index of element p: inside the data in use, at least its two
// block words long, and owned by p.
bool block_ok(const Instance& in, int32_t idx, int32_t p) {
  if (idx == 0) return true;
  if (idx < 1 || int64_t{idx} + 1 >= in.data_end) return false;
  int32_t len = in.data[idx];
  return len >= 2 && int64_t{idx} + len <= in.data_end && in.data[idx + 1] == p;
}

// The doubles of a geometric element's data block (a point, a line, an arc
// or circle, a curve, a point list, an end mark) within the range a drawing
// holds: all are coordinates or sizes but an arc's two angles.  The block
// was checked to lie in the data.
bool geometry_ok(const Instance& in, const int32_t* h) {
  const int32_t type = h[kHType] & 0xFFFF, idx = h[kHData];
  switch (type) {
    case ELEM_POINT: case ELEM_LINE: case ELEM_CIRCLE: case ELEM_CURVE_15: case ELEM_CURVE_21: case ELEM_GEOM_2002:
      break;
    default:
      return true;
  }
  if (idx == 0) return true;
  const int32_t doubles = (in.data[idx] - 2) / 2;
  for (int32_t i = 0; i < doubles; ++i) {
    double v;
    std::memcpy(&v, &in.data[static_cast<size_t>(idx) + 2 + 2 * static_cast<size_t>(i)], sizeof v);
    const bool angle = type == ELEM_CIRCLE && (i == 3 || i == 4);
    if (angle ? !coreutil_range::angle_ok(v) : !coreutil_range::stored_ok(v)) return false;
  }
  return true;
}

bool model_ok(const Instance& in) {
  for (int32_t p : {in.free_head, in.model_header, in.current_view, in.current_part, in.store_elem})
    if (!slot_or_zero(in, p)) return false;
  int32_t slots = in.header_end / kHeaderWords;
  for (int32_t p = 1; p < in.header_end; p += kHeaderWords) {
    const int32_t* h = &in.header[p];
    if (!(h[kHFlags] & kFInUse)) continue;
    if (!block_ok(in, h[kHData], p) || !block_ok(in, h[kHAppData], p) || !slot_or_zero(in, h[kHOwner]) ||
        !geometry_ok(in, h))
      return false;
  }
  // The free chain runs through free slots only, and ends.
  std::vector<bool> seen(static_cast<size_t>(slots) + 1, false);
  for (int32_t p = in.free_head; p != 0; p = in.header[p]) {
    if (!slot_or_zero(in, p) || (in.header[p + kHFlags] & kFInUse) || seen[static_cast<size_t>(p / kHeaderWords)])
      return false;
    seen[static_cast<size_t>(p / kHeaderWords)] = true;
  }
  return true;
}

int read_views(const std::vector<int32_t>& w, Instance& in) {
  if (w.size() % kViewRecordWords != 0) return coreutil_host::kDrawingDamaged;
  for (size_t at = 0; at < w.size(); at += kViewRecordWords) {
    View v;
    v.elem = w[at];
    if (v.elem == 0 || !slot_or_zero(in, v.elem)) return coreutil_host::kDrawingDamaged;
    v.id[0] = static_cast<char>((w[at + 1] >> 8) & 0xFF);
    v.id[1] = static_cast<char>(w[at + 1] & 0xFF);
    for (int i = 0; i < 5; ++i) {
      uint64_t bits = uint64_t{static_cast<uint32_t>(w[at + 2 + 2 * i])} << 32 | static_cast<uint32_t>(w[at + 3 + 2 * i]);
      std::memcpy(&v.axis[static_cast<size_t>(i)], &bits, sizeof bits);
      if (!coreutil_range::stored_ok(v.axis[static_cast<size_t>(i)])) return coreutil_host::kDrawingDamaged;
    }
    in.views.push_back(v);
  }
  return coreutil_host::kDrawingOk;
}

// Set members and parents name elements of this model: their model word
// is set when the instance is opened.
int read_sides(const std::vector<int32_t>& w, Instance& in) {
  for (size_t at = 0; at < w.size();) {
    if (w.size() - at < kSideRecordFixedWords) return coreutil_host::kDrawingDamaged;
    const int32_t* r = &w[at];
    int32_t p = r[kSrElem], members = r[kSrMembers], parents = r[kSrParents];
    if (p == 0 || !slot_or_zero(in, p) || in.extra.count(p) || members < 0 || parents < 0 ||
        static_cast<uint64_t>(members) + static_cast<uint64_t>(parents) > w.size() - at - kSideRecordFixedWords)
      return coreutil_host::kDrawingDamaged;
    Extra x;
    x.work = r[kSrWork];
    x.marker = r[kSrMarker];
    x.up = r[kSrUp];
    x.down = r[kSrDown];
    x.utility = r[kSrUtility];
    x.is_set = (r[kSrBits] & kSideIsSet) != 0;
    x.named = (r[kSrBits] & kSideNamed) != 0;
    for (int i = 0; i < 20; ++i)
      x.name[i] = static_cast<char>(static_cast<uint32_t>(r[kSrName + i / 4]) >> (24 - 8 * (i % 4)));
    const int32_t* ref = r + kSideRecordFixedWords;
    for (int32_t i = 0; i < members + parents; ++i) {
      if (!slot_or_zero(in, ref[i])) return coreutil_host::kDrawingDamaged;
      ElemPtr e{0, ref[i]};
      (i < members ? x.members : x.parents).push_back(e);
    }
    in.extra.emplace(p, std::move(x));
    at += kSideRecordFixedWords + static_cast<size_t>(members) + static_cast<size_t>(parents);
  }
  return coreutil_host::kDrawingOk;
}

// The model of a plain drawing.
int read_model(const uint8_t* data, int64_t length, Instance& in) {
  Reader r(data, length);
  if (int rc = r.parse(); rc != coreutil_host::kDrawingOk) return rc;
  in.attributes = r.record(kMrAttributes);
  in.header_end = r.record(kMrHeaderEnd);
  in.data_end = r.record(kMrDataEnd);
  in.free_head = r.record(kMrFreeHead);
  in.model_header = r.record(kMrModelHeader);
  in.current_view = r.record(kMrCurrentView);
  in.current_part = r.record(kMrCurrentPart);
  in.store_elem = r.record(kMrStoreElem);
  // The lists are the two areas, exactly as long as the record says.
  if (in.header_end < 0 || in.header_end % kHeaderWords != 0 || in.header_end != r.list1_words() ||
      in.data_end < 1 || int64_t{in.data_end} - 1 != r.list2_words())
    return coreutil_host::kDrawingDamaged;
  in.header.assign(static_cast<size_t>(std::max(in.header_end, kInitialHeader)) + 1, 0);
  in.data.assign(static_cast<size_t>(std::max(in.data_end, kInitialData)) + 1, 0);
  r.copy_list(1, in.header.data() + 1);
  r.copy_list(2, in.data.data() + 1);
  if (!model_ok(in)) return coreutil_host::kDrawingDamaged;
  std::vector<int32_t> words;
  bool old_views = r.record(kMrVersion) == kOldModelRecordVersion;
  if (!r.table(old_views ? kOldViewTable : kViewTable, words)) return coreutil_host::kDrawingDamaged;
  if (int rc = read_views(words, in); rc != coreutil_host::kDrawingOk) return rc;
  if (!r.table(kSideTable, words)) return coreutil_host::kDrawingDamaged;
  if (int rc = read_sides(words, in); rc != coreutil_host::kDrawingOk) return rc;
  const auto* header = data + DWG_HDR_V3_OFFSET;
  in.drawing_header.assign(header, header + DWG_HDR_V3_SIZE);
  return coreutil_host::kDrawingOk;
}

}  // namespace
}  // namespace cu

namespace coreutil_host {

using namespace cu;

int save_drawing(int32_t k, const std::string& host_path, const DrawingFiling* filing) {
  Instance* live = instance(k);
  if (!live) return kDrawingNoModel;
  // The drawing holds the model as the running step leaves it: elements
  // erased in the step are released in the copy that is written.
  Instance copy = *live;
  for (int32_t p = 1; p < copy.header_end; p += kHeaderWords)
    if ((copy.header[p + kHFlags] & kFInUse) && (copy.header[p + kHFlags] & kFErased)) release_slot(copy, p);
  DwgHeaderV3 header = header_for(copy, host_path, filing);
  Bytes plain;
  if (int rc = build_drawing(copy, k, header, plain); rc != kDrawingOk) return rc;
  void* packed = nullptr;
  int32_t packed_length = 0;
  int code = dwg_pack_mem(plain.data(), static_cast<int32_t>(plain.size()), 1, 0, &packed, &packed_length);
  std::unique_ptr<void, FreeBlock> hold(packed);
  if (code != DWG_PACK_OK) return code == DWG_PACK_NO_MEMORY ? kDrawingNoRoom : kDrawingWriteFailed;
  if (int rc = replace_file(host_path, static_cast<const uint8_t*>(packed), static_cast<size_t>(packed_length));
      rc != kDrawingOk)
    return rc;
  const auto* h = reinterpret_cast<const uint8_t*>(&header);
  live->drawing_header.assign(h, h + sizeof header);
  return kDrawingOk;
}

int load_drawing(const std::string& host_path, int32_t* out) {
  *out = 0;
  Bytes file;
  if (int rc = read_file(host_path, file); rc != kDrawingOk) return rc;
  void* plain = nullptr;
  int32_t plain_length = 0;
  int code = dwg_unpack_mem(file.data(), static_cast<int32_t>(file.size()), 0, &plain, &plain_length);
  std::unique_ptr<void, FreeBlock> hold(plain);
  if (code != DWG_PACK_OK) return unpack_result(code);
  file = Bytes();  // the packed form is no longer needed

  Instance in;
  if (int rc = read_model(static_cast<const uint8_t*>(plain), plain_length, in); rc != kDrawingOk) return rc;
  hold.reset();

  // New elements of this session must not take serial numbers of the
  // loaded ones: walks that order by serial would mix them.
  int64_t serial = 0;
  for (int32_t p = 1; p < in.header_end; p += kHeaderWords)
    if (in.header[p + kHFlags] & kFInUse) serial = std::max<int64_t>(serial, static_cast<uint32_t>(in.header[p + kHSerial]));
  int32_t k = open_instance(0);
  if (k == 0) return kDrawingNoRoom;
  for (auto& [p, x] : in.extra)
    for (auto* list : {&x.members, &x.parents})
      for (ElemPtr& m : *list)
        if (m.elem != 0) m.model = k;
  in.open = true;
  db().inst[k] = std::move(in);
  db().serial = std::max(db().serial, serial);
  publish(k);
  C_mltmi_miactv(k);
  *out = k;
  return kDrawingOk;
}

const char* drawing_result_text(int result) {
  switch (result) {
    case kDrawingOk: return "done";
    case kDrawingNotFound: return "no such file";
    case kDrawingReadFailed: return "the file cannot be read";
    case kDrawingForeign: return "not a drawing that holds a model";
    case kDrawingDamaged: return "the drawing is damaged or cut short";
    case kDrawingNoRoom: return "no room for the model";
    case kDrawingNoModel: return "no such model";
    case kDrawingUnsavable: return "a set refers to an element of another model";
    case kDrawingWriteFailed: return "the file cannot be written";
    default: return "unknown result";
  }
}

}  // namespace coreutil_host
