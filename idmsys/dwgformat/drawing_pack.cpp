// Pack and unpack engines and their entries.
//
// The source is held whole in memory (a file is read whole) and is
// untrusted: before any list or table is copied, compressed or expanded,
// the preamble and the directory are checked to describe ranges that lie
// inside the source, and a compression block must be able to hold the
// length it claims before that length is allocated.
#include "idmsys/dwgformat/drawing_pack.h"

#include <fcntl.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "idmsys/dwgformat/byte_fields.h"
#include "idmsys/dwgformat/compression_block.h"
#include "idmsys/dwgformat/drawing_body.h"
#include "idmsys/dwgformat/drawing_header.h"
#include "idmsys/dwgformat/file_replace.h"
#include "idmsys/dwgformat/port_files.h"
#include "idmsys/dwgformat/result_block.h"
#include "idmsys/dwgformat/service_codes.h"
#include "idmsys/dwgformat/text_utils.h"

namespace {

using dwgfmt::alloc_result_block;
using dwgfmt::load32;
using dwgfmt::store32;
using dwgfmt::store_be32;

// Classification only: leave the table as it is.
constexpr int kNotPackable = 18;

constexpr int64_t kMinDrawing = 256;
constexpr int kFileCopyPiece = 4096;
constexpr int kMemFirstBlock = 4096;

// What a block adds to the bytes it compresses, at most.
int64_t block_overhead(int64_t n) { return n / 8 + 1 + CMP_HEADER_LENGTH; }

int last_code_or(int fallback_for_io) {
  int code = dwg_errcode_get();
  if (code == DWG_OK || code == DWG_ERR_IO) return fallback_for_io;
  return code;
}

// ---- source ------------------------------------------------------------

struct Source {
  const uint8_t* data = nullptr;
  int64_t length = 0;
  uint8_t* bytes = nullptr;  // a file's contents, read whole
  bool from_file = false;
  DwgFileId file{};          // the file read, told apart from the target

  Source() = default;
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;
  ~Source() { std::free(bytes); }
};

// A drawing of at least 256 bytes that is not a version-2 drawing and
// holds a version-3 header after its preamble.
int check_drawing(const uint8_t* data, int64_t length) {
  if (length < kMinDrawing) return DWG_PACK_NOT_DRAWING;
  if (dwg_hdr_is_ver2(data)) return DWG_PACK_VERSION2;
  // The version-3 test looks at the whole header: a shorter source has none.
  if (length < DWG_HDR_V3_OFFSET + DWG_HDR_V3_SIZE) return DWG_PACK_NOT_DRAWING;
  return dwg_hdr_is_ver3(data + DWG_HDR_V3_OFFSET) ? DWG_PACK_OK : DWG_PACK_NOT_DRAWING;
}

// Reads the whole file from one open file.  A file that another process
// cuts while it is read ends early, which is a source that cannot be read
// rather than a fault, as it would be in a view of a mapped file.
int dwg_src_map_file(const char* path, Source& src) {
  int fd = dwg_os_open(path, O_RDONLY, 0600);
  if (fd < 0) return last_code_or(DWG_PACK_BAD_SOURCE);
  int code = DWG_PACK_OK;
  if (dwg_os_fd_id(fd, &src.file) != 0 || src.file.size > INT32_MAX) code = DWG_PACK_BAD_SOURCE;
  else if (src.file.size < kMinDrawing) code = DWG_PACK_NOT_DRAWING;
  else if ((src.bytes = alloc_result_block(static_cast<size_t>(src.file.size))) == nullptr)
    code = DWG_PACK_NO_MEMORY;
  for (int64_t done = 0; code == DWG_PACK_OK && done < src.file.size;) {
    int64_t left = src.file.size - done;
    int n = dwg_os_read(fd, src.bytes + done, left < (1 << 30) ? static_cast<int>(left) : (1 << 30));
    if (n <= 0) code = DWG_PACK_BAD_SOURCE;
    done += n;
  }
  dwg_os_close(fd);
  if (code != DWG_PACK_OK) return code;
  src.from_file = true;
  src.data = src.bytes;
  src.length = src.file.size;
  return check_drawing(src.data, src.length);
}

int dwg_src_check_mem(const DwgPackSource* source, Source& src) {
  if (source->data == nullptr || source->length < kMinDrawing) return DWG_PACK_NOT_DRAWING;
  src.data = static_cast<const uint8_t*>(source->data);
  src.length = source->length;
  return check_drawing(src.data, src.length);
}

int open_source(int kind, const DwgPackSource* source, Source& src) {
  return kind == DWG_SRC_FILE ? dwg_src_map_file(source->path, src) : dwg_src_check_mem(source, src);
}

// ---- preamble and directory -------------------------------------------

struct Layout {
  bool big = false;
  int32_t total = 0, head = 0, list1 = 1, list2 = 1, area = 0;
  int64_t p1 = 0, p2 = 0, p3 = 0;  // list 1, list 2, directory
};

void dwg_preamble_parse_mem(const Source& src, Layout& lay) {
  lay.big = dwg_read_word0(src.data, &lay.total) == 1;
  lay.head = load32(src.data + 4, lay.big);
  lay.list1 = load32(src.data + 8, lay.big);
  lay.list2 = load32(src.data + 12, lay.big);
  lay.area = load32(src.data + 16, lay.big);
  if (lay.list1 == 0) lay.list1 = 1;
  if (lay.list2 == 0) lay.list2 = 1;
  lay.p1 = int64_t{lay.head} + DWG_HEAD_EXTRA;
  lay.p2 = lay.p1 + 4 * (int64_t{lay.list1} - 1);
  lay.p3 = lay.p2 + 4 * (int64_t{lay.list2} - 1);
}

// The total must be the source's length and every word at most the total;
// and the head and both lists must lie inside the source.
int dwg_preamble_check(const Source& src, const Layout& lay) {
  if (lay.total != src.length || lay.head > lay.total || lay.list1 > lay.total ||
      lay.list2 > lay.total || lay.area > lay.total)
    return DWG_PACK_BAD_SOURCE;
  if (lay.head < 0 || lay.list1 < 1 || lay.list2 < 1 || lay.p3 > src.length) return DWG_PACK_BAD_SOURCE;
  return DWG_PACK_OK;
}

struct Directory {
  int32_t length = 0;  // length word as read; 0 for no directory
  int count = 0;
  DwgTableEntry entries[DWG_TBL_MAX_ENTRIES] = {};
  int64_t data_offset[DWG_TBL_MAX_ENTRIES] = {};
};

int dwg_dir_parse_mem(const Source& src, const Layout& lay, Directory& dir) {
  dir = Directory{};
  if (lay.area < 5) return DWG_PACK_OK;
  if (lay.p3 + 4 > src.length) return DWG_PACK_BAD_SOURCE;
  const uint8_t* at = src.data + lay.p3;
  bool big = lay.big;
  if (big && load32(at, false) == 12) big = false;
  int32_t length = load32(at, big);
  if (length > DWG_TBL_DIR_MAX) return DWG_PACK_OVERFLOW;
  if (length < 4 || lay.p3 + length > src.length) return DWG_PACK_BAD_SOURCE;
  dir.length = length;
  dir.count = (length - 4) / 8;
  int64_t offset = lay.p3 + length;
  for (int i = 0; i < dir.count; ++i) {
    dir.entries[i].size = load32(at + 4 + 8 * i, big);
    dir.entries[i].id = load32(at + 8 + 8 * i, big);
    dir.data_offset[i] = offset;
    if (dir.entries[i].size < 0) return DWG_PACK_BAD_SOURCE;
    offset += dir.entries[i].size;
  }
  return offset <= src.length ? DWG_PACK_OK : DWG_PACK_BAD_SOURCE;
}

void dwg_preamble_build(bool big, int64_t total, int32_t head, int32_t list1, int32_t list2,
                        int64_t area, uint8_t out[DWG_PREAMBLE_SIZE]) {
  uint32_t word0 = static_cast<uint32_t>(total) & 0x7FFFFFFFu;
  if (!big) word0 |= 0x80000000u;
  store_be32(out, word0);
  store32(out + 4, head, big);
  store32(out + 8, list1 < 1 ? 1 : list1, big);
  store32(out + 12, list2 < 1 ? 1 : list2, big);
  store32(out + 16, static_cast<int32_t>(area), big);
}

// Directory bytes in the given order; returns their count and the sum of
// the length word and every entry's size.
int dwg_dir_build(bool big, int count, const DwgTableEntry* entries, uint8_t* out, int64_t* sum) {
  int length = 8 * count + 4;
  store32(out, length, big);
  *sum = length;
  for (int i = 0; i < count; ++i) {
    store32(out + 4 + 8 * i, entries[i].size, big);
    store32(out + 8 + 8 * i, entries[i].id, big);
    *sum += entries[i].size;
  }
  return length;
}

// ---- target ------------------------------------------------------------

// A target file: written beside its name and renamed over it when
// complete.  The source itself (its name or a hard link) is refused before
// anything is opened for writing: replacing it would leave no drawing to
// fall back on.  An existing target is a drawing that this call replaces,
// so its changers wait meanwhile (DWG_ERR_BUSY when they keep it too
// long).
class TargetFile {
 public:
  TargetFile() = default;
  TargetFile(const TargetFile&) = delete;
  TargetFile& operator=(const TargetFile&) = delete;
  ~TargetFile() {
    if (lock_ >= 0) dwg_os_close(lock_);
  }

  int open(const char* path, const DwgFileId* source) {
    DwgFileId id;
    if (dwg_os_file_id(path, &id) == 0) {
      if (source && dwg_os_same_file(id, *source)) return DWG_PACK_CANNOT_CREATE;
      if (dwgfmt::open_for_change(path, &lock_) != DWG_OK) return last_code_or(DWG_PACK_CANNOT_CREATE);
    }
    return file_.create(path) == DWG_OK ? DWG_PACK_OK : last_code_or(DWG_PACK_CANNOT_CREATE);
  }
  int fd() const { return file_.fd(); }
  int commit() { return file_.commit() == DWG_OK ? DWG_PACK_OK : DWG_PACK_WRITE_FAILED; }

 private:
  dwgfmt::Replacement file_;
  int lock_ = -1;
};

// The result of an engine: a file, a memory block, or only a count.  The
// memory block is allocated once, as large as the result can be (what it
// never writes of a fresh block costs no memory); should the bound ever be
// short it grows geometrically.  A file takes each block through one scratch
// buffer, allocated once for the largest.  A file or block is given up
// unless the engine succeeded.
class Target {
 public:
  Target() = default;
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;
  ~Target() {
    if (!kept_) std::free(mem_);
    std::free(scratch_);
  }

  // `bound` is the most the result can hold, and `largest` the most that
  // one block compresses from or expands to.  A file source is named so
  // that it is never its own target.
  int open(int kind, const DwgPackTarget* target, int64_t bound, int64_t largest, const Source& src) {
    kind_ = kind;
    if (kind == DWG_TGT_FILE) {
      int code = dwg_tgt_create_file(target->path, src.from_file ? &src.file : nullptr);
      if (code == DWG_PACK_OK && largest > 0 && !scratch(largest)) code = DWG_PACK_NO_MEMORY;
      return code;
    }
    if (kind == DWG_TGT_MEM) return dwg_tgt_init_mem(bound);
    return DWG_PACK_OK;
  }

  int64_t length() const { return length_; }

  int append(const void* bytes, int64_t count) {
    if (count < 0 || length_ + count > INT32_MAX) return DWG_PACK_WRITE_FAILED;
    if (kind_ == DWG_TGT_FILE) {
      for (int64_t done = 0; done < count;) {
        int n = count - done < (1 << 30) ? static_cast<int>(count - done) : (1 << 30);
        if (dwg_io_write(fd_, static_cast<const uint8_t*>(bytes) + done, n) != n) return DWG_PACK_WRITE_FAILED;
        done += n;
      }
    } else if (kind_ == DWG_TGT_MEM) {
      int code = reserve(count);
      if (code != DWG_PACK_OK) return code;
      if (count > 0) std::memcpy(mem_ + length_, bytes, static_cast<size_t>(count));
    }
    length_ += count;
    return DWG_PACK_OK;
  }

  // Rewrites bytes already written.
  int overwrite(int64_t offset, const void* bytes, int count) {
    if (offset < 0 || offset + count > length_) return DWG_PACK_WRITE_FAILED;
    if (kind_ == DWG_TGT_FILE) {
      if (dwg_os_lseek(fd_, static_cast<long>(offset), SEEK_SET) != offset ||
          dwg_io_write(fd_, bytes, count) != count ||
          dwg_os_lseek(fd_, static_cast<long>(length_), SEEK_SET) != length_)
        return DWG_PACK_WRITE_FAILED;
    } else if (kind_ == DWG_TGT_MEM) {
      std::memcpy(mem_ + offset, bytes, static_cast<size_t>(count));
    }
    return DWG_PACK_OK;
  }

  // Room for `count` more bytes at the end of a memory block.
  int reserve(int64_t count) {
    int64_t need = length_ + count;
    if (need > INT32_MAX) return DWG_PACK_WRITE_FAILED;
    if (static_cast<size_t>(need) <= capacity_) return DWG_PACK_OK;
    size_t grown = capacity_ * 2 > static_cast<size_t>(need) ? capacity_ * 2 : static_cast<size_t>(need);
    auto* bigger = static_cast<uint8_t*>(std::realloc(mem_, grown));
    if (bigger == nullptr) return DWG_PACK_NO_MEMORY;
    mem_ = bigger;
    capacity_ = grown;
    return DWG_PACK_OK;
  }

  // Compresses `n` bytes and appends the block; its size in `block_size`.
  int compress(const uint8_t* data, int64_t n, int32_t* block_size) {
    if (n > CMP_MAX_LENGTH) return DWG_PACK_WRITE_FAILED;
    auto count = static_cast<uint32_t>(n);
    uint32_t size = 0;
    if (kind_ == DWG_TGT_SIZE) {
      size = cmp_size(data, count);
    } else if (kind_ == DWG_TGT_MEM) {
      // Straight into the block: no temporary copy.
      int code = reserve(cmp_bound(count));
      if (code != DWG_PACK_OK) return code;
      size = cmp_compress(data, mem_ + length_, count);
      if (size == 0) return DWG_PACK_WRITE_FAILED;
    } else {
      if (!scratch(cmp_bound(count))) return DWG_PACK_NO_MEMORY;
      size = cmp_compress(data, scratch_, count);
      if (size == 0 || dwg_io_write(fd_, scratch_, static_cast<int>(size)) != static_cast<int>(size))
        return DWG_PACK_WRITE_FAILED;
    }
    if (length_ + size > INT32_MAX) return DWG_PACK_WRITE_FAILED;
    length_ += size;
    *block_size = static_cast<int32_t>(size);
    return DWG_PACK_OK;
  }

  // Expands a block and appends its bytes; their count in `expanded`.
  int expand(const uint8_t* block, int64_t block_size, int32_t* expanded) {
    int32_t version = 0;
    uint32_t n = 0;
    cmp_header_info(block, static_cast<uint32_t>(block_size), &version, &n);
    if (version != static_cast<int32_t>(CMP_VERSION)) return DWG_PACK_BAD_BLOCK;
    // A block holds one bitmap bit per byte it expands to: a length that
    // its bitmap cannot cover is refused before anything is allocated.
    if (n > CMP_MAX_LENGTH || cmp_bitmap_bytes(n) > block_size - CMP_HEADER_LENGTH) return DWG_PACK_WRITE_FAILED;
    if (length_ + n > INT32_MAX) return DWG_PACK_WRITE_FAILED;
    auto size = static_cast<uint32_t>(block_size);
    // A block that expands to nothing (a packed empty table) fails as a
    // block that cannot be expanded does; only the size count takes it.
    if (kind_ == DWG_TGT_MEM) {
      int code = reserve(n);
      if (code != DWG_PACK_OK) return code;
      if (cmp_expand(block, size, mem_ + length_, n, 0) <= 0) return DWG_PACK_WRITE_FAILED;
    } else if (kind_ == DWG_TGT_FILE) {
      if (!scratch(n)) return DWG_PACK_NO_MEMORY;
      if (cmp_expand(block, size, scratch_, n, 0) <= 0 ||
          dwg_io_write(fd_, scratch_, static_cast<int>(n)) != static_cast<int>(n))
        return DWG_PACK_WRITE_FAILED;
    }
    length_ += n;
    *expanded = static_cast<int32_t>(n);
    return DWG_PACK_OK;
  }

  // Hands the result over: the file takes the target's name, the block
  // goes to the caller.
  int keep(DwgPackTarget* target) {
    if (kind_ == DWG_TGT_FILE) {
      int code = file_.commit();
      if (code != DWG_PACK_OK) return code;
    }
    kept_ = true;
    target->length = static_cast<int32_t>(length_);
    if (kind_ == DWG_TGT_MEM) {
      target->address = mem_;
      mem_ = nullptr;
    }
    return DWG_PACK_OK;
  }

 private:
  int dwg_tgt_create_file(const char* path, const DwgFileId* source) {
    int code = file_.open(path, source);
    fd_ = file_.fd();
    return code;
  }

  int dwg_tgt_init_mem(int64_t bound) {
    size_t first = bound > kMemFirstBlock && bound <= INT32_MAX ? static_cast<size_t>(bound) : kMemFirstBlock;
    mem_ = alloc_result_block(first);
    if (mem_ == nullptr) return DWG_PACK_NO_MEMORY;
    capacity_ = first;
    return DWG_PACK_OK;
  }

  // The scratch buffer, with room for at least `n` bytes; false when it
  // cannot be had.  Its bytes are not kept when it is replaced.
  bool scratch(int64_t n) {
    if (static_cast<uint64_t>(n) <= scratch_capacity_) return true;
    std::free(scratch_);
    scratch_capacity_ = 0;
    scratch_ = alloc_result_block(static_cast<size_t>(n));
    if (scratch_ == nullptr) return false;
    scratch_capacity_ = static_cast<size_t>(n);
    return true;
  }

  int kind_ = DWG_TGT_SIZE;
  TargetFile file_;
  int fd_ = -1;
  bool kept_ = false;
  uint8_t* mem_ = nullptr;
  size_t capacity_ = 0;
  int64_t length_ = 0;
  uint8_t* scratch_ = nullptr;
  size_t scratch_capacity_ = 0;
};

// ---- classification ----------------------------------------------------

int32_t dwg_packed_id(int32_t id) {
  switch (id) {
    case 7: return 5007;
    case 100: return 5100;
    case 10000: return 15000;
    case 20000: return 25000;
    default: return id;
  }
}

int32_t dwg_unpacked_id(int32_t id) {
  switch (id) {
    case 5007: return 7;
    case 5100: return 100;
    case 15000: return 10000;
    case 25000: return 20000;
    default: return id;
  }
}

// The kind bit of a plain packable id (7, 100, 10000, 20000), else 0.
int32_t plain_kind(int32_t id) {
  switch (id) {
    case 7: return DWG_KIND_T7;
    case 100: return DWG_KIND_T100;
    case 10000: return DWG_KIND_T10000;
    case 20000: return DWG_KIND_T20000;
    default: return 0;
  }
}

// The kind bit of a packed id (5001, 5002 and the ids plus 5000), else 0.
int32_t packed_kind(int32_t id) {
  switch (id) {
    case 5001: return DWG_KIND_LIST1;
    case 5002: return DWG_KIND_LIST2;
    case 5007: return DWG_KIND_T7;
    case 5100: return DWG_KIND_T100;
    case 15000: return DWG_KIND_T10000;
    case 25000: return DWG_KIND_T20000;
    default: return 0;
  }
}

int dwg_pack_classify(int32_t mask, int32_t id, int32_t* bit) {
  if ((*bit = packed_kind(id)) != 0) return DWG_PACK_NOTHING_TO_PACK;
  *bit = plain_kind(id);
  return *bit != 0 && (mask & *bit) ? DWG_PACK_OK : kNotPackable;
}

int dwg_unpack_classify(int32_t mask, int32_t id, int32_t* bit) {
  if ((*bit = plain_kind(id)) != 0) return DWG_PACK_NOTHING_TO_UNPACK;
  *bit = packed_kind(id);
  return *bit != 0 && (mask & *bit) ? DWG_PACK_OK : kNotPackable;
}

bool kinds_in_range(int source_kind, int target_kind) {
  return (source_kind == DWG_SRC_FILE || source_kind == DWG_SRC_MEM) && target_kind >= DWG_TGT_FILE &&
         target_kind <= DWG_TGT_SIZE;
}

// ---- the six entries' code map -----------------------------------------

int dwg_pack_code(int code) {
  switch (code) {
    case DWG_PACK_OK:
    case DWG_PACK_NOTHING_TO_PACK:
    case DWG_PACK_NOTHING_TO_UNPACK: return DWG_OK;
    case 21: case 22: case 23: case 24: case 25: case 26:
    case DWG_PACK_NO_MEMORY:
    case DWG_PACK_NOT_DRAWING: return code;
    case DWG_PACK_VERSION2: return DWG_PACK_ENTRY_VERSION2;
    default: return DWG_PACK_CANNOT_CREATE;
  }
}

int dwg_pack_code_path(int code) {
  return code >= 21 && code <= 26 ? DWG_ERR_IO : code;
}

// A new zero-filled block of length + 1 bytes holding a copy of the input.
int copy_to_new_block(const void* buffer, int32_t length, void** out, int32_t* out_length) {
  if (length < 0) return DWG_PACK_NO_MEMORY;
  void* block = std::calloc(static_cast<size_t>(length) + 1, 1);
  if (block == nullptr) return DWG_PACK_NO_MEMORY;
  if (length > 0) std::memcpy(block, buffer, static_cast<size_t>(length));
  *out = block;
  *out_length = length;
  return DWG_PACK_OK;
}

int dwg_access_code(const char* dir, int mode) {
  if (dwg_os_access(dir, mode) == 0) return DWG_PACK_OK;
  int code = dwg_errcode_get();
  return code == DWG_ERR_FILE_NOT_FOUND ? DWG_ERR_PATH : code;
}

}  // namespace

extern "C" {

int dwg_pack(int source_kind, const DwgPackSource* source, int mode, int32_t mask,
             int target_kind, DwgPackTarget* target) {
  if ((mode != 0 && mode != 1) || !kinds_in_range(source_kind, target_kind) || !source || !target)
    return DWG_PACK_OUT_OF_RANGE;
  if (mask == 0) mask = DWG_KIND_ALL;
  if (target_kind == DWG_TGT_MEM) target->address = nullptr;
  target->length = source->length;
  target->packed = 0;

  Source src;
  int code = open_source(source_kind, source, src);
  if (code != DWG_PACK_OK) return code;
  target->length = static_cast<int32_t>(src.length);
  Layout lay;
  dwg_preamble_parse_mem(src, lay);
  if ((code = dwg_preamble_check(src, lay)) != DWG_PACK_OK) return code;
  Directory dir;
  if ((code = dwg_dir_parse_mem(src, lay, dir)) != DWG_PACK_OK) return code;

  DwgTableEntry out_dir[DWG_TBL_MAX_ENTRIES];
  int out_count = dir.count;
  bool has_5001 = false, has_5002 = false;
  for (int i = 0; i < dir.count; ++i) {
    out_dir[i] = dir.entries[i];
    if (dir.entries[i].id == 5001) has_5001 = true, target->packed |= DWG_KIND_LIST1;
    if (dir.entries[i].id == 5002) has_5002 = true, target->packed |= DWG_KIND_LIST2;
  }
  if ((has_5001 && lay.list1 >= 2) || (has_5002 && lay.list2 >= 2)) return DWG_PACK_READ_FAILED;

  bool pack1 = lay.list1 >= 2 && (mask & DWG_KIND_LIST1);
  bool pack2 = lay.list2 >= 2 && (mask & DWG_KIND_LIST2);
  int64_t list1_bytes = lay.p2 - lay.p1, list2_bytes = lay.p3 - lay.p2;

  // The most the result can hold: the source, two more directory entries
  // and each block's bitmap and header; and the largest block.
  int64_t bound = src.length + 16, largest = 0;
  auto will_compress = [&](int64_t n) {
    bound += block_overhead(n);
    if (n + block_overhead(n) > largest) largest = n + block_overhead(n);
  };
  if (mode == 1) {
    if (pack1) will_compress(list1_bytes);
    if (pack2) will_compress(list2_bytes);
    for (int i = 0; i < dir.count; ++i) {
      int32_t bit = 0;
      if (dwg_pack_classify(mask, dir.entries[i].id, &bit) == DWG_PACK_OK && dir.entries[i].size > 0)
        will_compress(dir.entries[i].size);
    }
  }
  Target out;
  if ((code = out.open(target_kind, target, bound, largest, src)) != DWG_PACK_OK) return code;
  if ((code = out.append(src.data, lay.p1)) != DWG_PACK_OK) return code;
  if (lay.list1 >= 2 && !pack1 && (code = out.append(src.data + lay.p1, list1_bytes)) != DWG_PACK_OK) return code;
  if (lay.list2 >= 2 && !pack2 && (code = out.append(src.data + lay.p2, list2_bytes)) != DWG_PACK_OK) return code;

  int at_5001 = -1, at_5002 = -1;
  if (mode == 1 && pack1) {
    if (out_count > DWG_TBL_MAX_ENTRIES - 1) return DWG_PACK_OVERFLOW;
    at_5001 = out_count;
    out_dir[out_count++] = DwgTableEntry{static_cast<int32_t>(cmp_bound(static_cast<uint32_t>(list1_bytes))), 5001};
  }
  if (mode == 1 && pack2) {
    if (out_count > DWG_TBL_MAX_ENTRIES - 1) return DWG_PACK_OVERFLOW;
    at_5002 = out_count;
    out_dir[out_count++] = DwgTableEntry{static_cast<int32_t>(cmp_bound(static_cast<uint32_t>(list2_bytes))), 5002};
  }
  uint8_t dir_bytes[DWG_TBL_DIR_MAX];
  int64_t sum = 0;
  int64_t dir_at = out.length();
  int dir_length = dwg_dir_build(lay.big, out_count, out_dir, dir_bytes, &sum);
  if ((code = out.append(dir_bytes, dir_length)) != DWG_PACK_OK) return code;
  sum = dir_length;

  int32_t packed_now = 0;
  for (int i = 0; i < dir.count; ++i) {
    const uint8_t* data = src.data + dir.data_offset[i];
    int32_t size = dir.entries[i].size;
    int32_t bit = 0;
    int kind = dwg_pack_classify(mask, dir.entries[i].id, &bit);
    if (kind == DWG_PACK_NOTHING_TO_PACK) target->packed |= bit;
    // An empty table stays as it is: its block would expand to nothing,
    // which unpacking refuses, and the drawing could not be read back.
    if (kind == DWG_PACK_OK && mode == 1 && size > 0) {
      int32_t block = 0;
      if ((code = out.compress(data, size, &block)) != DWG_PACK_OK) return code;
      out_dir[i] = DwgTableEntry{block, dwg_packed_id(dir.entries[i].id)};
      packed_now |= bit;
      sum += block;
    } else {
      if ((code = out.append(data, size)) != DWG_PACK_OK) return code;
      sum += size;
    }
  }
  int32_t list1 = lay.list1, list2 = lay.list2;
  if (pack1 || pack2) {
    if (mode == 0) return DWG_PACK_BAD_BLOCK;
    int32_t block = 0;
    if (pack1) {
      if ((code = out.compress(src.data + lay.p1, list1_bytes, &block)) != DWG_PACK_OK) return code;
      out_dir[at_5001].size = block;
      list1 = 1;
      packed_now |= DWG_KIND_LIST1;
      sum += block;
    }
    if (pack2) {
      if ((code = out.compress(src.data + lay.p2, list2_bytes, &block)) != DWG_PACK_OK) return code;
      out_dir[at_5002].size = block;
      list2 = 1;
      packed_now |= DWG_KIND_LIST2;
      sum += block;
    }
  }
  if (packed_now == 0) return DWG_PACK_NOTHING_TO_PACK;

  uint8_t pre[DWG_PREAMBLE_SIZE];
  dwg_preamble_build(lay.big, out.length(), lay.head, list1, list2, sum, pre);
  if ((code = out.overwrite(0, pre, sizeof pre)) != DWG_PACK_OK) return code;
  if (out_count > 0) {
    int64_t dir_sum = 0;
    dir_length = dwg_dir_build(lay.big, out_count, out_dir, dir_bytes, &dir_sum);
    if (dir_sum != sum) return DWG_PACK_WRITE_FAILED;
    if ((code = out.overwrite(dir_at, dir_bytes, dir_length)) != DWG_PACK_OK) return code;
  }
  return out.keep(target);
}

int dwg_unpack(int source_kind, const DwgPackSource* source, int32_t mask, int target_kind,
               DwgPackTarget* target) {
  if (mask == 0) mask = DWG_KIND_ALL;
  if (!kinds_in_range(source_kind, target_kind) || !source || !target) return DWG_PACK_OUT_OF_RANGE;
  if (target_kind == DWG_TGT_MEM) target->address = nullptr;
  target->length = source->length;
  target->packed = 0;

  Source src;
  int code = open_source(source_kind, source, src);
  if (code != DWG_PACK_OK) return code;
  target->length = static_cast<int32_t>(src.length);
  Layout lay;
  dwg_preamble_parse_mem(src, lay);
  if (lay.area < 5) return DWG_PACK_NOTHING_TO_UNPACK;
  if ((code = dwg_preamble_check(src, lay)) != DWG_PACK_OK) return code;
  Directory dir;
  if ((code = dwg_dir_parse_mem(src, lay, dir)) != DWG_PACK_OK) return code;

  int at_5001 = -1, at_5002 = -1;
  for (int i = 0; i < dir.count; ++i) {
    if (dir.entries[i].id == 5001 && at_5001 < 0) at_5001 = i, target->packed |= DWG_KIND_LIST1;
    if (dir.entries[i].id == 5002 && at_5002 < 0) at_5002 = i, target->packed |= DWG_KIND_LIST2;
  }

  // The most the result can hold: the source with each block it expands
  // replaced by the length the block claims, each claim only as far as
  // the block's bitmap can cover it; and the largest claim.
  int64_t bound = src.length, largest = 0;
  for (int i = 0; i < dir.count; ++i) {
    int32_t bit = 0;
    auto size = static_cast<uint32_t>(dir.entries[i].size);
    uint32_t claim = cmp_length(src.data + dir.data_offset[i], size);
    if (dwg_unpack_classify(mask, dir.entries[i].id, &bit) == DWG_PACK_OK && size >= CMP_HEADER_LENGTH &&
        cmp_bitmap_bytes(claim) <= size - CMP_HEADER_LENGTH) {
      bound += int64_t{claim} - size;
      if (claim > largest) largest = claim;
    }
  }
  Target out;
  if ((code = out.open(target_kind, target, bound, largest, src)) != DWG_PACK_OK) return code;
  if ((code = out.append(src.data, lay.p1)) != DWG_PACK_OK) return code;

  int32_t expanded = 0;
  int32_t lists[2] = {lay.list1, lay.list2};
  const int64_t list_at[2] = {lay.p1, lay.p2};
  const int at_table[2] = {at_5001, at_5002};
  const int32_t list_kind[2] = {DWG_KIND_LIST1, DWG_KIND_LIST2};
  for (int l = 0; l < 2; ++l) {
    if (at_table[l] < 0) {
      if ((code = out.append(src.data + list_at[l], 4 * (int64_t{lists[l]} - 1))) != DWG_PACK_OK) return code;
      continue;
    }
    if (lists[l] >= 2) return DWG_PACK_READ_FAILED;
    if (!(mask & list_kind[l])) continue;  // stays packed, count 1
    int k = at_table[l];
    int32_t n = 0;
    if ((code = out.expand(src.data + dir.data_offset[k], dir.entries[k].size, &n)) != DWG_PACK_OK) return code;
    // A list is a run of whole words: anything else would shift every
    // byte after it.
    if (n % 4 != 0) return DWG_PACK_WRITE_FAILED;
    lists[l] = (n + 4) / 4;
    expanded |= list_kind[l];
  }

  auto taken_out = [mask](int32_t id) {
    return (id == 5001 && (mask & DWG_KIND_LIST1)) || (id == 5002 && (mask & DWG_KIND_LIST2));
  };
  DwgTableEntry out_dir[DWG_TBL_MAX_ENTRIES];
  int out_count = 0;
  for (int i = 0; i < dir.count; ++i)
    if (!taken_out(dir.entries[i].id)) out_dir[out_count++] = dir.entries[i];
  uint8_t dir_bytes[DWG_TBL_DIR_MAX];
  int64_t sum = 0;
  int64_t dir_at = out.length();
  if (out_count > 0) {
    int dir_length = dwg_dir_build(lay.big, out_count, out_dir, dir_bytes, &sum);
    if ((code = out.append(dir_bytes, dir_length)) != DWG_PACK_OK) return code;
  }

  for (int i = 0, j = 0; i < dir.count; ++i) {
    if (taken_out(dir.entries[i].id)) continue;
    const uint8_t* data = src.data + dir.data_offset[i];
    int32_t bit = 0;
    int kind = dwg_unpack_classify(mask, dir.entries[i].id, &bit);
    if (kind == DWG_PACK_OK || kind == kNotPackable) target->packed |= bit;
    if (kind == DWG_PACK_OK) {
      int32_t n = 0;
      if ((code = out.expand(data, dir.entries[i].size, &n)) != DWG_PACK_OK) return code;
      out_dir[j] = DwgTableEntry{n, dwg_unpacked_id(dir.entries[i].id)};
      expanded |= bit;
    } else if ((code = out.append(data, dir.entries[i].size)) != DWG_PACK_OK) {
      return code;
    }
    ++j;
  }
  if (expanded == 0) return DWG_PACK_NOTHING_TO_UNPACK;

  sum = 0;
  if (out_count > 0) {
    int dir_length = dwg_dir_build(lay.big, out_count, out_dir, dir_bytes, &sum);
    if ((code = out.overwrite(dir_at, dir_bytes, dir_length)) != DWG_PACK_OK) return code;
  }
  uint8_t pre[DWG_PREAMBLE_SIZE];
  dwg_preamble_build(lay.big, out.length(), lay.head, lists[0], lists[1], sum, pre);
  if ((code = out.overwrite(0, pre, sizeof pre)) != DWG_PACK_OK) return code;
  return out.keep(target);
}

int dwg_unpack_mem_size(const void* buffer, int32_t length, int32_t* packed, int32_t mask,
                        int32_t* size) {
  *packed = *size = 0;
  DwgPackSource source{nullptr, buffer, length};
  DwgPackTarget target{};
  int code = dwg_unpack(DWG_SRC_MEM, &source, mask, DWG_TGT_SIZE, &target);
  if (code == DWG_PACK_OK) {
    *size = target.length;
    *packed = target.packed;
  } else if (code == DWG_PACK_NOTHING_TO_UNPACK) {
    *size = length;
  }
  return dwg_pack_code(code);
}

int dwg_unpack_mem(const void* buffer, int32_t length, int32_t mask, void** out,
                   int32_t* out_length) {
  *out = nullptr;
  *out_length = 0;
  DwgPackSource source{nullptr, buffer, length};
  DwgPackTarget target{};
  int code = dwg_unpack(DWG_SRC_MEM, &source, mask, DWG_TGT_MEM, &target);
  if (code == DWG_PACK_OK) {
    *out = target.address;
    *out_length = target.length;
  } else if (code == DWG_PACK_NOTHING_TO_UNPACK) {
    code = copy_to_new_block(buffer, length, out, out_length);
  }
  return dwg_pack_code(code);
}

int dwg_pack_mem(const void* buffer, int32_t length, int mode, int32_t mask, void** out,
                 int32_t* out_length) {
  *out = nullptr;
  *out_length = 0;
  DwgPackSource source{nullptr, buffer, length};
  DwgPackTarget target{};
  int code = dwg_pack(DWG_SRC_MEM, &source, mode, mask, DWG_TGT_MEM, &target);
  if (code == DWG_PACK_OK) {
    *out = target.address;
    *out_length = target.length;
  } else if (code == DWG_PACK_NOTHING_TO_PACK) {
    code = copy_to_new_block(buffer, length, out, out_length);
  }
  return dwg_pack_code(code);
}

int dwg_unpack_file_size(const char* path, int32_t* packed, int32_t mask, int32_t* size) {
  *packed = *size = 0;
  DwgPackSource source{path, nullptr, 0};
  DwgPackTarget target{};
  int code = dwg_unpack(DWG_SRC_FILE, &source, mask, DWG_TGT_SIZE, &target);
  if (code == DWG_PACK_OK) {
    *size = target.length;
    *packed = target.packed;
  } else if (code == DWG_PACK_NOTHING_TO_UNPACK) {
    DwgFileStatus status;
    if (dwg_os_stat(path, &status) != 0) code = last_code_or(DWG_PACK_BAD_SOURCE);
    else *size = status.size;
  }
  return dwg_pack_code(code);
}

int dwg_unpack_file(const char* source_path, const char* target_path, int32_t mask,
                    int32_t* size) {
  *size = 0;
  DwgPackSource source{source_path, nullptr, 0};
  DwgPackTarget target{target_path, nullptr, 0, 0};
  int code = dwg_unpack(DWG_SRC_FILE, &source, mask, DWG_TGT_FILE, &target);
  if (code == DWG_PACK_OK) *size = target.length;
  else if (code == DWG_PACK_NOTHING_TO_UNPACK) code = dwg_file_copy(source_path, target_path, size);
  return dwg_pack_code(code);
}

int dwg_pack_file(const char* source_path, const char* target_path, int mode, int32_t mask,
                  int32_t* size) {
  *size = 0;
  DwgPackSource source{source_path, nullptr, 0};
  DwgPackTarget target{target_path, nullptr, 0, 0};
  int code = dwg_pack(DWG_SRC_FILE, &source, mode, mask, DWG_TGT_FILE, &target);
  if (code == DWG_PACK_OK) *size = target.length;
  else if (code == DWG_PACK_NOTHING_TO_PACK) code = dwg_file_copy(source_path, target_path, size);
  return dwg_pack_code(code);
}

// Both path entries form "directory\name" for source and target; a path
// that does not fit into 256 bytes is refused rather than cut, since a cut
// path would name another file.
static int path_entry(const char* source_dir, const char* source_name, const char* target_dir,
                      const char* target_name, bool pack, int mode, int32_t mask) {
  if (pack && mode != 0 && mode != 1) return DWG_PACK_OUT_OF_RANGE;
  if (mask == 0) mask = DWG_KIND_ALL;
  int code = dwg_access_code(source_dir, 4);
  if (code == DWG_PACK_OK) code = dwg_access_code(target_dir, 2);
  if (code != DWG_PACK_OK) return code;
  char from[256], to[256];
  if (dwg_path_join(from, sizeof from, source_dir, source_name) < 0 ||
      dwg_path_join(to, sizeof to, target_dir, target_name) < 0)
    return DWG_PACK_OUT_OF_RANGE;
  DwgPackSource source{from, nullptr, 0};
  DwgPackTarget target{to, nullptr, 0, 0};
  code = pack ? dwg_pack(DWG_SRC_FILE, &source, mode, mask, DWG_TGT_FILE, &target)
              : dwg_unpack(DWG_SRC_FILE, &source, mask, DWG_TGT_FILE, &target);
  return dwg_pack_code_path(code);
}

int dwg_pack_path(const char* source_dir, const char* source_name, const char* target_dir,
                  const char* target_name, int mode, int32_t mask) {
  return path_entry(source_dir, source_name, target_dir, target_name, true, mode, mask);
}

int dwg_unpack_path(const char* source_dir, const char* source_name, const char* target_dir,
                    const char* target_name, int32_t mask) {
  return path_entry(source_dir, source_name, target_dir, target_name, false, 0, mask);
}

int dwg_file_copy(const char* source_path, const char* target_path, int32_t* count) {
  *count = 0;
  int from = dwg_os_open(source_path, O_RDONLY, 0600);
  if (from < 0) return last_code_or(DWG_PACK_BAD_SOURCE);
  DwgFileId source;
  int code = dwg_os_fd_id(from, &source) == 0 ? DWG_PACK_OK : DWG_PACK_BAD_SOURCE;
  TargetFile to;
  if (code == DWG_PACK_OK) code = to.open(target_path, &source);
  std::vector<uint8_t> piece(kFileCopyPiece);
  int64_t total = 0;
  while (code == DWG_PACK_OK) {
    int n = dwg_os_read(from, piece.data(), kFileCopyPiece);
    if (n == 0) break;
    if (n < 0) {
      code = DWG_PACK_READ_FAILED;
    } else if (dwg_io_write(to.fd(), piece.data(), n) != n || total + n > INT32_MAX) {
      code = DWG_PACK_WRITE_FAILED;
    } else {
      total += n;
    }
  }
  dwg_os_close(from);
  // The target takes the copy only when it is complete.
  if (code == DWG_PACK_OK) code = to.commit();
  if (code == DWG_PACK_OK) *count = static_cast<int32_t>(total);
  return code;
}

}  // extern "C"
