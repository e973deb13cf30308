// Reading the parts system file: the start-up read into the parts blocks
// and the on-demand readers of library and bill-of-materials records.
//
// The file comes from outside.  Every length and count it gives is
// checked against the block it stands in before anything is read, copied
// or stored by it: a block longer than 4096 bytes, an item list or item
// that runs past its block, a record that runs past the record part, or a
// record count the record part cannot hold makes the file bad.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "idmsys/sys/bit_ops.h"
#include "idmsys/sys/line_file.h"
#include "partsfn/model/global_values.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_model.h"
#include "partsfn/model/sysfile.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace parts_sysf {

constexpr char kMagic[] = "QV V4 PARTS SYS-FILE";
constexpr int32_t kMagicBytes = 20;
constexpr int32_t kHeaderBytes = 256;
constexpr int32_t kMaxSections = 32;
constexpr int32_t kEntryBytes = 12;
constexpr int32_t kNameBytes = 8;
constexpr int32_t kBlockMax = 4096;
constexpr char kFileName[] = "QVPARTS4.BIN";
constexpr int32_t kDrmMode = 2;  // the mode C_tool2_drmmgc is given

constexpr char kCommon[] = "COMMON  ";
constexpr char kHidden[] = "HIDDEN  ";
constexpr char kPmn[] = "PMN     ";
constexpr char kBom[] = "BOM     ";
constexpr char kLibrary[] = "LIBRARY ";

// Outcomes of a read step.
enum Outcome { kRead, kBadFile, kNoSection };

struct Block {
  int32_t size = 0;  // bytes after the length word
  uint8_t bytes[kBlockMax];
};

int32_t be32(const uint8_t* p) {
  int32_t v = 0;
  SYS_mem_bsw4(&v, p);
  return v;
}

// The file, closed when it goes.
class File {
 public:
  bool open(const char* path) {
    handle_ = SYS_file_open(path, "rb", 0);
    return handle_ != 0;
  }
  ~File() {
    if (handle_ != 0) SYS_file_close(handle_);
  }
  bool read(void* buffer, int32_t n) { return n >= 0 && SYS_file_read(handle_, buffer, n) == n; }
  bool skip(int32_t n) { return n >= 0 && SYS_file_seek(handle_, 1, n) == 0; }
  bool seek_to(int32_t position) { return position >= 1 && SYS_file_seek(handle_, 0, position - 1) == 0; }
  bool read_int(int32_t* value) {
    uint8_t raw[4];
    if (!read(raw, 4)) return false;
    *value = be32(raw);
    return true;
  }
  // The bytes of a block whose length word was read; handed to the
  // model database's conversion before anything looks at them.
  bool read_body(int32_t length, Block* b) {
    if (length < 4 || length - 4 > kBlockMax) return false;
    b->size = length - 4;
    if (!read(b->bytes, b->size)) return false;
    int32_t mode = kDrmMode;
    C_tool2_drmmgc(b->bytes, &b->size, &mode);
    return true;
  }
  bool read_block(Block* b) {
    int32_t length = 0;
    return read_int(&length) && read_body(length, b);
  }
  bool skip_body(int32_t length) { return length >= 4 && length - 4 <= kBlockMax && skip(length - 4); }

 private:
  int handle_ = 0;
};

struct Directory {
  int32_t count = 0;
  char names[kMaxSections][kNameBytes];
  int32_t positions[kMaxSections];
};

// Opens the file and reads its header and directory (PARTSSYS flags 1
// and 2 as far as it gets).  false for a file that cannot be opened
// (*bad false) or is bad (*bad true).
bool open_file(File* file, Directory* dir, bool* bad, bool set_flags) {
  *bad = false;
  if (!file->open(PARTSSYS.path)) return false;
  if (set_flags) PARTSSYS.flags |= PARTS_SYSF_OPENED;
  *bad = true;
  uint8_t header[kHeaderBytes];
  if (!file->read(header, kHeaderBytes)) return false;
  int32_t length = kHeaderBytes, mode = kDrmMode;
  C_tool2_drmmgc(header, &length, &mode);
  if (std::memcmp(header, kMagic, kMagicBytes) != 0) return false;
  if (set_flags) PARTSSYS.flags |= PARTS_SYSF_MAGIC;
  if (!file->read_int(&dir->count) || dir->count < 0 || dir->count > kMaxSections) return false;
  uint8_t entries[kMaxSections * kEntryBytes];
  length = dir->count * kEntryBytes;
  if (!file->read(entries, length)) return false;
  C_tool2_drmmgc(entries, &length, &mode);
  for (int32_t i = 0; i < dir->count; ++i) {
    std::memcpy(dir->names[i], entries + i * kEntryBytes, kNameBytes);
    dir->positions[i] = be32(entries + i * kEntryBytes + kNameBytes);
  }
  *bad = false;
  return true;
}

bool named(const char* name, const char* want) { return std::memcmp(name, want, kNameBytes) == 0; }

// Calls fn(key, length, value) for each item of the list at `at` in the
// block; fn's non-zero answer ends the walk with it.  -1 when the list or
// an item runs past the block.
template <class Fn>
int32_t each_item(const Block& b, int32_t at, Fn fn) {
  if (at < 0 || at > b.size - 4) return -1;
  int32_t count = be32(b.bytes + at);
  at += 4;
  // Each item takes at least its key and length words.
  if (count < 0 || count > (b.size - at) / 8) return -1;
  for (int32_t i = 0; i < count; ++i) {
    if (b.size - at < 8) return -1;
    int32_t key = be32(b.bytes + at);
    int32_t length = be32(b.bytes + at + 4);
    at += 8;
    if (length < 0 || length > b.size - at) return -1;
    if (int32_t rc = fn(key, length, b.bytes + at)) return rc;
    at += length;
  }
  return 0;
}

// Positions the file at the start of the named section; kNoSection when
// the directory does not list it.
Outcome find_section(File* file, const Directory& dir, const char* name) {
  for (int32_t i = 0; i < dir.count; ++i)
    if (named(dir.names[i], name)) return file->seek_to(dir.positions[i]) ? kRead : kBadFile;
  return kNoSection;
}

// The record part's length and record count, checked against each other:
// every record is a block of at least its length word.
bool read_record_part(File* file, int32_t* length, int32_t* count) {
  if (!file->read_int(length) || !file->read_int(count)) return false;
  return *length >= 8 && *count >= 0 && *count <= (*length - 8) / 4;
}

// A record of the record part: its block, within what is left of the part.
bool read_record(File* file, int32_t* left, Block* b) {
  int32_t length = 0;
  if (!file->read_int(&length) || length < 4 || length > *left) return false;
  *left -= length;
  return file->read_body(length, b);
}

// The number of records of a section: kNoSection without it.
Outcome record_count(const char* name, int32_t* count, bool* no_file) {
  *count = 0;
  *no_file = false;
  File file;
  Directory dir;
  bool bad = false;
  if (!open_file(&file, &dir, &bad, false)) {
    *no_file = !bad;
    return kBadFile;
  }
  Outcome found = find_section(&file, dir, name);
  if (found != kRead) return found;
  int32_t length = 0, records = 0;
  if (!file.read_int(&length) || !file.skip_body(length) || !read_record_part(&file, &length, &records))
    return kBadFile;
  *count = records;
  return kRead;
}

// What one record reader needs of its section: the name, the bytes of
// the record head before its items, and how its defaults and items go.
struct Section {
  const char* name;
  int32_t name_bytes;  // the record's name in its head
  int32_t (*count)(int32_t*);
};

// Reads record n (n 0: the defaults alone) of the section into the
// records through C_parts_stkeyinf.
int32_t read_record_n(const Section& s, int32_t n, PartsBomRecord* bom, LibRecord* lib) {
  int32_t count = 0;
  int32_t rc = s.count(&count);
  if (rc == PARTS_SYSF_NO_FILE) return PARTS_SYSF_NOT_OPENED;
  if (rc != PARTS_OK) return rc;
  if (count == 0) return PARTS_NO_PART;
  if (n > count) return PARTS_LIMIT;
  File file;
  Directory dir;
  bool bad = false;
  if (!open_file(&file, &dir, &bad, false)) return bad ? PARTS_SYSF_BAD : PARTS_SYSF_NOT_OPENED;
  Outcome found = find_section(&file, dir, s.name);
  if (found == kNoSection) return PARTS_NO_PART;
  if (found != kRead) return PARTS_SYSF_BAD;
  auto store = [&](int32_t key, int32_t length, const void* value) {
    return C_parts_stkeyinf(0, key, length, value, bom, lib) == 0 ? 0 : PARTS_SYSF_BAD;
  };
  Block b;
  if (!file.read_block(&b)) return PARTS_SYSF_BAD;
  rc = each_item(b, 0, store);
  if (rc != 0) return PARTS_SYSF_BAD;
  if (n == 0) return PARTS_OK;
  int32_t part_length = 0, records = 0;
  if (!read_record_part(&file, &part_length, &records) || records < n) return PARTS_SYSF_BAD;
  int32_t left = part_length - 8;
  for (int32_t i = 1; i < n; ++i) {
    int32_t length = 0;
    if (lib) {
      if (!read_record(&file, &left, &b)) return PARTS_SYSF_BAD;
    } else if (!file.read_int(&length) || length < 4 || length > left || !file.skip_body(length)) {
      return PARTS_SYSF_BAD;
    } else {
      left -= length;
    }
  }
  if (!read_record(&file, &left, &b)) return PARTS_SYSF_BAD;
  const int32_t head = 8 + s.name_bytes + 4;
  if (b.size < head + 4) return PARTS_SYSF_BAD;
  if (lib) {
    C_parts_stkeyinf(3, 0, 0, nullptr, nullptr, lib);
    std::memcpy(lib->name, b.bytes + 8, sizeof lib->name);
  } else {
    bom->column_count = 0;
    std::memcpy(bom->format_name, b.bytes + 8, sizeof bom->format_name);
  }
  return each_item(b, head, store) == 0 ? PARTS_OK : PARTS_SYSF_BAD;
}

int32_t count_of(const char* name, int32_t* count) {
  bool no_file = false;
  Outcome o = record_count(name, count, &no_file);
  if (o == kBadFile) return no_file ? PARTS_SYSF_NO_FILE : PARTS_SYSF_BAD;
  return PARTS_OK;
}

int32_t library_count(int32_t* count) { return C_parts_gtlibcnt(count); }
int32_t bom_count(int32_t* count) { return C_parts_gtbomcnt(count); }

const Section kLibrarySection{kLibrary, 8, library_count};
const Section kBomSection{kBom, 20, bom_count};

// Records first to last of a range reader, one pass each.
template <class Record, class ReadOne>
int32_t read_range(int32_t first, int32_t last, int32_t lowest, int32_t* count, Record* buffer, ReadOne read_one) {
  *count = 0;
  if (first < lowest || last < first) return PARTS_BAD_ARG;
  for (int32_t n = first; n <= last; ++n) {
    int32_t rc = read_one(n, &buffer[n - first]);
    if (rc == PARTS_OK) {
      ++*count;
      continue;
    }
    return *count == 0 || rc != PARTS_LIMIT ? rc : PARTS_OK;
  }
  return PARTS_OK;
}

// Start-up: the sections one after another from the first entry's
// position.
int32_t read_sections(File* file, const Directory& dir) {
  Block b;
  if (dir.count > 0 && !file->seek_to(dir.positions[0])) return PARTS_SYSF_UNUSABLE;
  auto store = [](int32_t key, int32_t length, const void* value) {
    C_parts_stkeyinf(0, key, length, value, nullptr, nullptr);  // a refused item is passed over
    return 0;
  };
  for (int32_t i = 0; i < dir.count; ++i) {
    const char* name = dir.names[i];
    int32_t length = 0;
    if (!file->read_int(&length)) return PARTS_SYSF_UNUSABLE;
    if (named(name, kBom) || named(name, kLibrary)) {
      const bool library = named(name, kLibrary);
      PARTSSYS.flags |= library ? PARTS_SYSF_LIBRARY : PARTS_SYSF_BOM;
      if (!library) {
        // The bill-of-materials formats are read when they are asked for.
        int32_t part_length = 0, records = 0;
        if (!file->skip_body(length) || !read_record_part(file, &part_length, &records) ||
            !file->skip(part_length - 8))
          return PARTS_SYSF_UNUSABLE;
        continue;
      }
      if (!file->read_body(length, &b)) return PARTS_SYSF_UNUSABLE;
      {
        LibRecord lib;
        C_parts_stkeyinf(2, 0, 0, nullptr, nullptr, &lib);
        int32_t rc = each_item(b, 0, [&](int32_t key, int32_t n, const void* value) {
          C_parts_stkeyinf(0, key, n, value, nullptr, &lib);
          return 0;
        });
        if (rc != 0) return PARTS_SYSF_UNUSABLE;
        PARTSLIB.current = lib;
        PARTSLIB.import = lib;
      }
      int32_t part_length = 0, records = 0;
      if (!read_record_part(file, &part_length, &records) || !file->skip(part_length - 8))
        return PARTS_SYSF_UNUSABLE;
      continue;
    }
    if (!file->read_body(length, &b)) return PARTS_SYSF_UNUSABLE;
    if (named(name, kCommon) || named(name, kHidden) || named(name, kPmn)) {
      if (each_item(b, 0, store) != 0) return PARTS_SYSF_UNUSABLE;
    }
  }
  return PARTS_OK;
}

}  // namespace parts_sysf

extern "C" {

int32_t C_parts_readsysf() {
  using namespace parts_sysf;
  PARTSSYS.flags = 0;
  char path[sizeof PARTSSYS.path + 16] = {};
  C_parts_gtflpath(3, path);
  std::strcat(path, "\\");
  std::strcat(path, kFileName);
  C_parts_gtflpath(0, path);
  std::memset(PARTSSYS.path, 0, sizeof PARTSSYS.path);
  std::memcpy(PARTSSYS.path, path, strnlen(path, sizeof PARTSSYS.path - 1));
  int32_t rc;
  {
    File file;
    Directory dir;
    bool bad = false;
    if (!open_file(&file, &dir, &bad, true)) return bad ? PARTS_SYSF_UNUSABLE : PARTS_SYSF_NO_FILE;
    rc = read_sections(&file, dir);
  }
  if (rc != PARTS_OK) return rc;
  if (PARTSSYS.flags & PARTS_SYSF_LIBRARY) {
    LibRecord first;
    if (C_parts_getlibdt(1, &first) == PARTS_OK) {
      PARTSLIB.current = first;
      PARTSLIB.import = first;
    }
  }
  return PARTS_OK;
}

int32_t C_parts_gtlibcnt(int32_t* count) { return parts_sysf::count_of(parts_sysf::kLibrary, count); }
int32_t C_parts_gtbomcnt(int32_t* count) { return parts_sysf::count_of(parts_sysf::kBom, count); }

int32_t C_parts_getlibdt(int32_t n, LibRecord* out) {
  if (n < 0) return PARTS_BAD_ARG;
  C_parts_stkeyinf(2, 0, 0, nullptr, nullptr, out);
  return parts_sysf::read_record_n(parts_sysf::kLibrarySection, n, nullptr, out);
}

int32_t parts_sysf_bomrec(int32_t n, PartsBomRecord* out) {
  if (n < 1) return PARTS_BAD_ARG;
  C_parts_stkeyinf(1, 0, 0, nullptr, out, nullptr);
  return parts_sysf::read_record_n(parts_sysf::kBomSection, n, out, nullptr);
}

int32_t C_parts_gtlibdt(int32_t first, int32_t last, int32_t* count, LibRecord* buffer) {
  return parts_sysf::read_range(first, last, 0, count, buffer, C_parts_getlibdt);
}

int32_t C_parts_gtbomdt(int32_t first, int32_t last, int32_t* count, PartsBomRecord* buffer) {
  return parts_sysf::read_range(first, last, 1, count, buffer, parts_sysf_bomrec);
}

int32_t C_parts_gtlibgu(const char* library, char* group, char* user) {
  int32_t count = 0;
  int32_t rc = C_parts_gtlibcnt(&count);
  if (rc != PARTS_OK) return rc;
  auto upper = [](const char* text, char* out) {
    for (int32_t i = 0; i < 8; ++i) out[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
  };
  char want[8];
  upper(library, want);
  for (int32_t n = 1; n <= count; ++n) {
    LibRecord lib;
    rc = C_parts_getlibdt(n, &lib);
    if (rc != PARTS_OK) return rc;
    char name[8];
    upper(lib.name, name);
    if (std::memcmp(name, want, sizeof name) != 0) continue;
    std::memcpy(group, lib.group, 4);
    std::memcpy(user, lib.user, 6);
    return PARTS_OK;
  }
  return PARTS_NO_LIBRARY_NAME;
}

int32_t C_parts_srlibdt(const ElemPtr* part, LibRecord* out) {
  int32_t kind = 0;
  if (C_parts_ckpakind(part, &kind) != PARTS_OK ||
      (kind != PART_KIND_LIBRARY && kind != PART_KIND_PARAM_LIBRARY))
    return PARTS_BAD_POINTER;
  char name[8];
  int32_t rc = C_parts_gtlibnam(part, name);
  if (rc != PARTS_OK) return rc;
  for (int32_t n = 1;; ++n) {
    rc = C_parts_getlibdt(n, out);
    if (rc != PARTS_OK) return rc;
    if (std::memcmp(out->name, name, sizeof name) == 0) return PARTS_OK;
  }
}

}  // extern "C"
