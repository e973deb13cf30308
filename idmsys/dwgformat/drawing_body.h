// The body of a version-3 drawing file and its application-data tables.
//
//   offset 0      preamble, five 32-bit words (DwgPreamble)
//   offset 20     version-3 header (drawing_header.h), then the drawing data
//   head + 24     list 1: (list 1 count - 1) 32-bit words
//   ...           list 2: (list 2 count - 1) 32-bit words
//   D             table area: directory (length word, entries), then the
//                 data of every table in directory order, back to back
//
// The first word of the preamble is always big-endian: the total length in
// bits 0-30 and, in bit 31, the byte order of the other words and of the
// directory (1 little-endian).  A table area below 5 bytes means no tables.
//
// Every operation opens the drawing, works and closes it on every path.  A
// table change (put, remove and add alike) holds the drawing's change lock
// from reading its directory to the end, writes the whole new drawing to a
// temporary file in the drawing's directory and renames it over the
// drawing in one step (file_replace.h), so that a failure or a kill at any
// step leaves the drawing as it was or as it is meant to become, and a
// second changer waits for the first.  Results are DwgServiceCode values.
#ifndef TARVEX_IDMSYS_DWGCLIENT_DRAWING_BODY_H
#define TARVEX_IDMSYS_DWGCLIENT_DRAWING_BODY_H

#include <cstddef>
#include <cstdint>

#include "idmsys/dwgformat/file_replace.h"

extern "C" {

// The preamble as stored: five 32-bit words.
struct DwgPreamble {
  uint8_t total[4];       // big-endian; bit 31 set: the rest is little-endian
  uint8_t head[4];        // the head ends at byte head + 24
  uint8_t list1[4];       // words of list 1 plus one (0 reads as 1)
  uint8_t list2[4];       // words of list 2 plus one (0 reads as 1)
  uint8_t table_area[4];  // bytes of directory and table data
};
static_assert(sizeof(DwgPreamble) == 20, "the preamble is 20 bytes");
static_assert(offsetof(DwgPreamble, head) == 4);
static_assert(offsetof(DwgPreamble, list1) == 8);
static_assert(offsetof(DwgPreamble, list2) == 12);
static_assert(offsetof(DwgPreamble, table_area) == 16);

// One directory entry as read (numbers, not stored bytes).  Id 0 with size
// 0 is a free slot.
struct DwgTableEntry {
  int32_t size;
  int32_t id;
};
static_assert(sizeof(DwgTableEntry) == 8, "a directory entry is two words");

enum : int {
  DWG_TBL_MAX_ENTRIES = 16,
  DWG_TBL_DIR_MAX = 4 + 8 * DWG_TBL_MAX_ENTRIES,  // 132 bytes with the length word
  DWG_PREAMBLE_SIZE = 20,
  DWG_HEAD_EXTRA = 24,  // the head ends at head + 24
};

// The directory: the length word (8 x n + 4) and n entries.
struct DwgTableDirectory {
  int32_t length;
  DwgTableEntry entries[DWG_TBL_MAX_ENTRIES];
};

// The kinds of packable data, as bits of a kind mask.
enum DwgPackKind : int32_t {
  DWG_KIND_LIST1 = 1,     // packed table 5001
  DWG_KIND_LIST2 = 2,     // packed table 5002
  DWG_KIND_T7 = 4,        // table 7, packed 5007
  DWG_KIND_T100 = 8,      // table 100, packed 5100
  DWG_KIND_T10000 = 16,   // table 10000, packed 15000
  DWG_KIND_T20000 = 32,   // table 20000, packed 25000
};

// What dwg_tbl_info reports of one table.
struct DwgTableInfo {
  int32_t unpacked_size;
  int32_t stored_size;
  int32_t state;  // 0 plain, 1 a compression block of version 1
  int32_t zero1;
  int32_t zero2;
};
static_assert(sizeof(DwgTableInfo) == 20);

// 1 when the other preamble words are big-endian, 0 when little-endian;
// `total` receives the first word read big-endian without bit 31.
int dwg_read_word0(const void* bytes, int32_t* total);

// Preamble and directory of an open file (read from its start).
int dwg_dir_read(int fd, int32_t* total, int32_t* head, int32_t* list1, int32_t* list2,
                 int32_t* table_area, int16_t* count, DwgTableEntry entries[DWG_TBL_MAX_ENTRIES]);
// Checks the values against the file's own preamble and against each
// other, then rewrites preamble and directory in place, in the file's
// byte order.
int dwg_dir_write(int fd, int32_t total, int32_t head, int32_t list1, int32_t list2,
                  int32_t table_area, int16_t count, const DwgTableEntry* entries);

int dwg_tbl_size(const char* path, int32_t id, int32_t* size);
int dwg_tbl_read(const char* path, int32_t id, int32_t offset, int32_t length, void* buffer,
                 int32_t* count);
// Changes answer DWG_ERR_BUSY when another changer keeps the drawing
// longer than dwgfmt::kChangeWaitMs.
int dwg_tbl_remove(const char* path, int32_t id, int32_t* dir_bytes, int32_t* table_bytes);
// Mode 0 replaces the table's data, mode 1 appends to it; a missing table
// is added in both modes.
int dwg_tbl_put(const char* path, int32_t id, int32_t size, const void* data, int mode);
// Adds a new table in the first free slot; a drawing without tables gets
// a directory of `free_slots` entries first.  The result is the drawing an
// in-place add would give, written through a temporary file like the
// other changes: appending in place would leave, at a kill, a file longer
// than its preamble says.
int dwg_tbl_add(const char* path, int16_t free_slots, int32_t id, int32_t size, const void* data);
int dwg_tbl_info(const char* path, int32_t id, DwgTableInfo* info);
int dwg_tbl_kinds(const char* path, int32_t* present, int32_t* packed);
int dwg_tbl_kinds_fd(int fd, int32_t* present, int32_t* packed);

}  // extern "C"

#endif
