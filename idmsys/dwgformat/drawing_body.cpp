// Drawing body: preamble and table directory of a drawing file, and the
// table operations on them.
//
// A drawing from outside is untrusted: every offset and size taken from its
// preamble and directory is checked against the length of the file before
// it decides where to seek, how much to copy or where to write, and a
// drawing whose directory does not fit into the file is refused with 31.
#include "idmsys/dwgformat/drawing_body.h"

#include <fcntl.h>

#include <cstring>
#include <new>
#include <vector>

#include "idmsys/dwgformat/byte_fields.h"
#include "idmsys/dwgformat/compression_block.h"
#include "idmsys/dwgformat/port_files.h"
#include "idmsys/dwgformat/service_codes.h"

namespace {

using dwgfmt::load32;
using dwgfmt::load_be32;
using dwgfmt::load_le32;
using dwgfmt::store32;
using dwgfmt::store_be32;

constexpr int kCopyPiece = 65536;
constexpr int kErrInvalid = 99;  // negative argument, bad mode, inconsistent directory

// The last service code after a failed open or rename, never 0.
int last_code() {
  int code = dwg_errcode_get();
  return code != DWG_OK ? code : DWG_ERR_IO;
}

bool read_full(int fd, void* buffer, int count) { return dwg_os_read(fd, buffer, count) == count; }
bool write_full(int fd, const void* buffer, int count) {
  return count == 0 || dwg_io_write(fd, buffer, count) == count;
}
bool seek_to(int fd, int64_t offset) { return dwg_os_lseek(fd, static_cast<long>(offset), SEEK_SET) == offset; }

// Preamble and directory as read, with the offsets derived from them.
struct Body {
  int32_t total = 0, head = 0, list1 = 1, list2 = 1, area = 0;
  int16_t count = 0;
  int32_t dir_length = 0;  // L, 0 when there is no table area
  bool big = false;        // byte order of the preamble words
  DwgTableEntry entries[DWG_TBL_MAX_ENTRIES] = {};

  // D: where the table area begins.
  int64_t dir_offset() const { return int64_t{head} + DWG_HEAD_EXTRA + 4 * (int64_t{list1} - 1) + 4 * (int64_t{list2} - 1); }
  int64_t data_offset(int k) const {
    int64_t at = dir_offset() + dir_length;
    for (int i = 0; i < k; ++i) at += entries[i].size;
    return at;
  }
  int find(int32_t id) const {
    for (int i = 0; i < count; ++i)
      if (entries[i].id == id) return i;
    return -1;
  }
};

int read_dir(int fd, Body& b);

int read_body(int fd, Body& b) { return read_dir(fd, b); }

// Builds preamble and directory in the given byte order (big: the words
// after the total are big-endian).
void build_preamble(uint8_t out[DWG_PREAMBLE_SIZE], bool big, int32_t total, int32_t head,
                    int32_t list1, int32_t list2, int32_t area) {
  uint32_t word0 = static_cast<uint32_t>(total) & 0x7FFFFFFFu;
  if (!big) word0 |= 0x80000000u;
  store_be32(out, word0);
  store32(out + 4, head, big);
  store32(out + 8, list1 < 1 ? 1 : list1, big);
  store32(out + 12, list2 < 1 ? 1 : list2, big);
  store32(out + 16, area, big);
}

int build_directory(uint8_t* out, bool big, int count, const DwgTableEntry* entries) {
  store32(out, 8 * count + 4, big);
  for (int i = 0; i < count; ++i) {
    store32(out + 4 + 8 * i, entries[i].size, big);
    store32(out + 8 + 8 * i, entries[i].id, big);
  }
  return 8 * count + 4;
}

// An open drawing, closed on every path.
struct OpenFile {
  int fd = -1;
  ~OpenFile() { close(); }
  void close() {
    if (fd >= 0) dwg_os_close(fd);
    fd = -1;
  }
};

// Opens a drawing (binary, 0600) and reads its directory.
int open_drawing(const char* path, int flags, OpenFile& f, Body& b) {
  f.fd = dwg_os_open(path, flags, 0600);
  if (f.fd < 0) return last_code();
  return read_body(f.fd, b);
}

// Opens a drawing for a change, under its change lock, and reads its
// directory.  The lock holds until the OpenFile closes.
int open_for_change(const char* path, OpenFile& f, Body& b) {
  int code = dwgfmt::open_for_change(path, &f.fd);
  return code != DWG_OK ? code : read_body(f.fd, b);
}

// Copies `count` bytes from `from` at `offset` to the current position of
// `to`, in pieces of at most 64 KiB.
int copy_bytes(int from, int to, int64_t offset, int64_t count, std::vector<uint8_t>& piece) {
  if (count > 0 && !seek_to(from, offset)) return DWG_ERR_IO;
  while (count > 0) {
    int n = count < kCopyPiece ? static_cast<int>(count) : kCopyPiece;
    if (!read_full(from, piece.data(), n) || !write_full(to, piece.data(), n)) return DWG_ERR_IO;
    count -= n;
  }
  return DWG_OK;
}

// Size of an open file, or -1.
int64_t file_size(int fd) {
  long here = dwg_os_lseek(fd, 0, SEEK_CUR);
  long end = dwg_os_lseek(fd, 0, SEEK_END);
  if (here < 0 || end < 0 || dwg_os_lseek(fd, here, SEEK_SET) != here) return -1;
  return end;
}

// One piece of a rewritten table area: a range of the old drawing or
// caller data.
struct Piece {
  int64_t offset;
  int64_t size;
  const void* data;  // null: copy from the old drawing
};

// Writes the drawing with a new table area into a temporary file beside it
// and renames that over the drawing.  The old drawing stays under its name
// until the rename, and the change lock on it is held until the new one is
// in its place.
int rewrite_drawing(const char* path, OpenFile& old, const Body& b, int new_count,
                    const DwgTableEntry* new_entries, const std::vector<Piece>& pieces) {
  int64_t area = 0;
  if (new_count > 0) {
    area = 8 * int64_t{new_count} + 4;
    for (int i = 0; i < new_count; ++i) area += new_entries[i].size;
  }
  int64_t d = b.dir_offset();
  if (d + area > INT32_MAX) return DWG_ERR_OVERFLOW;
  // The rewrite keeps the bytes up to the table area and the tables only.
  // A file with more behind them (a preamble that does not describe the
  // file, a zero one say) would lose those bytes: refuse it unchanged.
  if (file_size(old.fd) != b.data_offset(b.count)) return kErrInvalid;

  std::vector<uint8_t> piece;
  try {
    piece.resize(kCopyPiece);
  } catch (const std::bad_alloc&) {
    return DWG_ERR_NO_MEMORY;
  }

  dwgfmt::Replacement t;
  int code = t.create(path);
  if (code != DWG_OK) return code;
  code = copy_bytes(old.fd, t.fd(), 0, d, piece);
  if (code == DWG_OK && new_count > 0) {
    // Room for the directory; dwg_dir_write fills it in.
    std::memset(piece.data(), 0x20, DWG_TBL_DIR_MAX);
    if (!write_full(t.fd(), piece.data(), 8 * new_count + 4)) code = DWG_ERR_IO;
  }
  for (size_t i = 0; code == DWG_OK && i < pieces.size(); ++i) {
    const Piece& p = pieces[i];
    if (p.data == nullptr) {
      code = copy_bytes(old.fd, t.fd(), p.offset, p.size, piece);
    } else {
      const auto* bytes = static_cast<const uint8_t*>(p.data);
      for (int64_t done = 0; code == DWG_OK && done < p.size; done += kCopyPiece) {
        int n = p.size - done < kCopyPiece ? static_cast<int>(p.size - done) : kCopyPiece;
        if (!write_full(t.fd(), bytes + done, n)) code = DWG_ERR_IO;
      }
    }
  }
  if (code == DWG_OK)
    code = dwg_dir_write(t.fd(), static_cast<int32_t>(d + area), b.head, b.list1, b.list2,
                         static_cast<int32_t>(area), static_cast<int16_t>(new_count), new_entries);
  if (code == DWG_OK) code = t.commit();
  dwg_errcode_set(code);
  return code;
}

// Reads preamble and directory from the start of the file.  The directory's
// byte order is the preamble's, except for a directory whose length word
// shows the other order (a single entry written the other way).
int read_dir(int fd, Body& b) {
  b = Body{};
  uint8_t pre[DWG_PREAMBLE_SIZE];
  if (!seek_to(fd, 0) || !read_full(fd, pre, sizeof pre)) return DWG_ERR_IO;
  b.big = dwg_read_word0(pre, &b.total) == 1;
  b.head = load32(pre + 4, b.big);
  b.list1 = load32(pre + 8, b.big);
  b.list2 = load32(pre + 12, b.big);
  b.area = load32(pre + 16, b.big);
  if (b.list1 == 0) b.list1 = 1;
  if (b.list2 == 0) b.list2 = 1;

  // The head and the lists must lie within the file.
  int64_t size = file_size(fd);
  if (size < 0 || b.head < 0 || b.list1 < 1 || b.list2 < 1) return DWG_ERR_IO;
  int64_t d = b.dir_offset();
  if (d > size) return DWG_ERR_IO;
  if (b.area <= 4) return DWG_OK;

  uint8_t word[4];
  if (!seek_to(fd, d) || !read_full(fd, word, 4)) return DWG_ERR_IO;
  bool dir_big = b.big;
  if (b.big && load_le32(word) == 12) dir_big = false;
  else if (!b.big && load_le32(word) == 0x0C000000u) dir_big = true;
  int32_t length = load32(word, dir_big);
  if (length > DWG_TBL_DIR_MAX) return DWG_ERR_OVERFLOW;
  if (length < 4) return DWG_ERR_IO;

  int n = (length - 4) / 8;
  uint8_t raw[DWG_TBL_DIR_MAX];
  if (!read_full(fd, raw, length - 4)) return DWG_ERR_IO;
  int64_t end = d + length;
  for (int i = 0; i < n; ++i) {
    b.entries[i].size = load32(raw + 8 * i, dir_big);
    b.entries[i].id = load32(raw + 8 * i + 4, dir_big);
    if (b.entries[i].size < 0) return DWG_ERR_IO;
    end += b.entries[i].size;
  }
  // Every table's data must lie within the file.
  if (end > size) return DWG_ERR_IO;
  b.count = static_cast<int16_t>(n);
  b.dir_length = length;
  return DWG_OK;
}

}  // namespace

extern "C" {

int dwg_read_word0(const void* bytes, int32_t* total) {
  uint32_t w = load_be32(static_cast<const uint8_t*>(bytes));
  *total = static_cast<int32_t>(w & 0x7FFFFFFFu);
  return (w & 0x80000000u) ? 0 : 1;
}

int dwg_dir_read(int fd, int32_t* total, int32_t* head, int32_t* list1, int32_t* list2,
                 int32_t* table_area, int16_t* count, DwgTableEntry entries[DWG_TBL_MAX_ENTRIES]) {
  Body b;
  int code = read_dir(fd, b);
  *total = b.total;
  *head = b.head;
  *list1 = b.list1;
  *list2 = b.list2;
  *table_area = b.area;
  *count = code == DWG_OK ? b.count : 0;
  std::memcpy(entries, b.entries, sizeof(DwgTableEntry) * *count);
  return code;
}

int dwg_dir_write(int fd, int32_t total, int32_t head, int32_t list1, int32_t list2,
                  int32_t table_area, int16_t count, const DwgTableEntry* entries) {
  if (count < 0 || count > DWG_TBL_MAX_ENTRIES) return kErrInvalid;
  if (list1 == 0) list1 = 1;
  if (list2 == 0) list2 = 1;

  uint8_t pre[DWG_PREAMBLE_SIZE];
  if (!seek_to(fd, 0) || !read_full(fd, pre, sizeof pre)) return DWG_ERR_IO;
  int32_t old_total;
  bool big = dwg_read_word0(pre, &old_total) == 1;
  int32_t old_list1 = load32(pre + 8, big), old_list2 = load32(pre + 12, big);
  if (load32(pre + 4, big) != head || (old_list1 ? old_list1 : 1) != list1 ||
      (old_list2 ? old_list2 : 1) != list2)
    return kErrInvalid;

  int64_t d = int64_t{head} + DWG_HEAD_EXTRA + (list1 >= 1 ? 4 * (int64_t{list1} - 1) : 0) +
              (list2 >= 1 ? 4 * (int64_t{list2} - 1) : 0);
  if (total < 0 || table_area < 0 || d + table_area != total) return kErrInvalid;
  int64_t sum = 0;
  if (count > 0) {
    sum = 8 * int64_t{count} + 4;
    for (int i = 0; i < count; ++i) {
      if (entries[i].size < 0) return kErrInvalid;
      sum += entries[i].size;
    }
  }
  if (sum != table_area) return kErrInvalid;

  build_preamble(pre, big, total, head, list1, list2, table_area);
  uint8_t dir[DWG_TBL_DIR_MAX];
  int dir_bytes = build_directory(dir, big, count, entries);
  if (!seek_to(fd, 0) || !write_full(fd, pre, sizeof pre)) return DWG_ERR_IO;
  if (count > 0 && (!seek_to(fd, d) || !write_full(fd, dir, dir_bytes))) return DWG_ERR_IO;
  return DWG_OK;
}

int dwg_tbl_size(const char* path, int32_t id, int32_t* size) {
  *size = 0;
  OpenFile f;
  Body b;
  int code = open_drawing(path, O_RDONLY, f, b);
  if (code != DWG_OK) return code;
  int k = b.find(id);
  if (k < 0) return DWG_ERR_NO_DATA;
  *size = b.entries[k].size;
  return DWG_OK;
}

int dwg_tbl_read(const char* path, int32_t id, int32_t offset, int32_t length, void* buffer,
                 int32_t* count) {
  *count = 0;
  if (id < 0 || offset < 0 || length < 0) return kErrInvalid;
  OpenFile f;
  Body b;
  int code = open_drawing(path, O_RDONLY, f, b);
  if (code != DWG_OK) return code;
  int k = b.find(id);
  if (k < 0) return DWG_ERR_NO_DATA;
  int32_t size = b.entries[k].size;
  if (offset > size) return DWG_ERR_OVERFLOW;
  int32_t n = length < size - offset ? length : size - offset;
  if (!seek_to(f.fd, b.data_offset(k) + offset) || !read_full(f.fd, buffer, n)) return DWG_ERR_IO;
  *count = n;
  return DWG_OK;
}

int dwg_tbl_remove(const char* path, int32_t id, int32_t* dir_bytes, int32_t* table_bytes) {
  *dir_bytes = *table_bytes = 0;
  OpenFile f;
  Body b;
  int code = open_for_change(path, f, b);
  if (code != DWG_OK) return code;
  int k = b.find(id);
  if (k < 0) return DWG_OK;

  DwgTableEntry kept[DWG_TBL_MAX_ENTRIES];
  std::vector<Piece> pieces;
  int n = 0;
  for (int i = 0; i < b.count; ++i) {
    if (i == k) continue;
    kept[n++] = b.entries[i];
    pieces.push_back({b.data_offset(i), b.entries[i].size, nullptr});
  }
  code = rewrite_drawing(path, f, b, n, kept, pieces);
  if (code == DWG_OK) {
    *dir_bytes = 8;
    *table_bytes = b.entries[k].size;
  }
  return code;
}

int dwg_tbl_put(const char* path, int32_t id, int32_t size, const void* data, int mode) {
  if (id < 0 || size < 0 || (mode != 0 && mode != 1) || (size > 0 && data == nullptr))
    return kErrInvalid;
  OpenFile f;
  Body b;
  int code = open_for_change(path, f, b);
  if (code != DWG_OK) return code;
  int k = b.find(id);
  if (b.count > DWG_TBL_MAX_ENTRIES || (k < 0 && b.count == DWG_TBL_MAX_ENTRIES))
    return DWG_ERR_OVERFLOW;

  DwgTableEntry next[DWG_TBL_MAX_ENTRIES];
  std::vector<Piece> pieces;
  int n = 0;
  for (int i = 0; i < b.count; ++i) {
    next[n] = b.entries[i];
    if (i == k) {
      if (mode == 1) {
        if (int64_t{next[n].size} + size > INT32_MAX) return DWG_ERR_OVERFLOW;
        pieces.push_back({b.data_offset(i), b.entries[i].size, nullptr});
        next[n].size += size;
      } else {
        next[n].size = size;
      }
      pieces.push_back({0, size, data});
    } else {
      pieces.push_back({b.data_offset(i), b.entries[i].size, nullptr});
    }
    ++n;
  }
  if (k < 0) {
    next[n++] = DwgTableEntry{size, id};
    pieces.push_back({0, size, data});
  }
  return rewrite_drawing(path, f, b, n, next, pieces);
}

int dwg_tbl_add(const char* path, int16_t free_slots, int32_t id, int32_t size, const void* data) {
  if (id < 0 || size < 0 || (size > 0 && data == nullptr)) return kErrInvalid;
  OpenFile f;
  Body b;
  int code = open_for_change(path, f, b);
  if (code != DWG_OK) return code;
  if (b.find(id) >= 0) return kErrInvalid;
  if (b.count > DWG_TBL_MAX_ENTRIES) return DWG_ERR_OVERFLOW;

  DwgTableEntry slots[DWG_TBL_MAX_ENTRIES];
  int n = b.count;
  if (n == 0) {
    if (free_slots < 1 || free_slots > DWG_TBL_MAX_ENTRIES) return DWG_ERR_OVERFLOW;
    n = free_slots;
    for (int i = 0; i < n; ++i) slots[i] = DwgTableEntry{0, 0};
  } else {
    for (int i = 0; i < n; ++i) slots[i] = b.entries[i];
  }
  int k = 0;
  while (k < n && !(slots[k].id == 0 && slots[k].size == 0)) ++k;
  if (k == n) return DWG_ERR_OVERFLOW;
  // The new data goes right after the data of the tables before the slot;
  // a used entry after the first free slot leaves no room there.
  for (int i = k + 1; i < n; ++i)
    if (slots[i].size != 0) return DWG_ERR_OVERFLOW;
  slots[k] = DwgTableEntry{size, id};

  std::vector<Piece> pieces;
  for (int i = 0; i < k; ++i) pieces.push_back({b.data_offset(i), b.entries[i].size, nullptr});
  pieces.push_back({0, size, data});
  return rewrite_drawing(path, f, b, n, slots, pieces);
}

int dwg_tbl_info(const char* path, int32_t id, DwgTableInfo* info) {
  *info = DwgTableInfo{};
  if (id < 0) return DWG_ERR_PARAM;
  OpenFile f;
  Body b;
  int code = open_drawing(path, O_RDONLY, f, b);
  if (code != DWG_OK) return code;
  int k = b.find(id);
  if (k < 0) return DWG_ERR_NO_DATA;

  // Only the block header is looked at, read from the file that the
  // directory came from: a view of the whole file would fault if another
  // process cut the file meanwhile.
  uint8_t header[CMP_HEADER_LENGTH];
  constexpr int32_t kHeader = CMP_HEADER_LENGTH;
  int32_t room = b.entries[k].size < kHeader ? b.entries[k].size : kHeader;
  if (!seek_to(f.fd, b.data_offset(k)) || !read_full(f.fd, header, room)) return DWG_ERR_IO;
  int32_t version = 0;
  uint32_t length = 0;
  if (room > 0) cmp_header_info(header, static_cast<uint32_t>(room), &version, &length);

  info->state = version;
  if (version == 0) {
    info->unpacked_size = info->stored_size = b.entries[k].size;
  } else if (version == static_cast<int32_t>(CMP_VERSION)) {
    info->unpacked_size = static_cast<int32_t>(length);
    info->stored_size = b.entries[k].size;
  } else {
    return DWG_ERR_NO_FUNCTION;
  }
  return DWG_OK;
}

int dwg_tbl_kinds_fd(int fd, int32_t* present, int32_t* packed) {
  *present = *packed = 0;
  Body b;
  int code = read_body(fd, b);
  if (code != DWG_OK) return code;
  for (int i = 0; i < b.count; ++i) {
    switch (b.entries[i].id) {
      case 7: *present |= DWG_KIND_T7; break;
      case 100: *present |= DWG_KIND_T100; break;
      case 10000: *present |= DWG_KIND_T10000; break;
      case 20000: *present |= DWG_KIND_T20000; break;
      case 5001: *present |= DWG_KIND_LIST1, *packed |= DWG_KIND_LIST1; break;
      case 5002: *present |= DWG_KIND_LIST2, *packed |= DWG_KIND_LIST2; break;
      case 5007: *present |= DWG_KIND_T7, *packed |= DWG_KIND_T7; break;
      case 5100: *present |= DWG_KIND_T100, *packed |= DWG_KIND_T100; break;
      case 15000: *present |= DWG_KIND_T10000, *packed |= DWG_KIND_T10000; break;
      case 25000: *present |= DWG_KIND_T20000, *packed |= DWG_KIND_T20000; break;
      default: break;
    }
  }
  return DWG_OK;
}

int dwg_tbl_kinds(const char* path, int32_t* present, int32_t* packed) {
  *present = *packed = 0;
  OpenFile f;
  f.fd = dwg_os_open(path, O_RDONLY, 0600);
  if (f.fd < 0) return last_code();
  return dwg_tbl_kinds_fd(f.fd, present, packed);
}

}  // extern "C"
