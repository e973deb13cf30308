// The parts system file "QVPARTS4.BIN": read once at start-up into the
// shared parts blocks; its library and bill-of-materials records stay in
// the file and are read on demand, each with a pass of its own.
//
// Layout (integers and doubles big-endian): a 256-byte header beginning
// "QV V4 PARTS SYS-FILE"; a 32-bit section count (at most 32); one 12-byte
// directory entry a section (8-character name, 32-bit position counted
// from 1); the sections, one after another from the first entry's
// position.  A section is blocks: a 32-bit length (itself included) and at
// most 4096 bytes.  COMMON, HIDDEN and PMN: one block of items.  BOM and
// LIBRARY: a block of default items, then the record part (32-bit length,
// 32-bit record count, the records, each a block: 8 bytes, the 20-byte
// format name or 8-byte library name, 4 bytes, items).  An item list is a
// 32-bit count and the items: 32-bit key (section code x 65536 + item
// number), 32-bit value length, the value.  Every count and length read
// from the file is checked against the block it stands in before anything
// is read or stored by it.
#ifndef TARVEX_PARTSFN_MODEL_SYSFILE_H
#define TARVEX_PARTSFN_MODEL_SYSFILE_H

#include <cstdint>

#include "platform/coredata/coredata.h"

extern "C" {

// Flags of PARTSSYS.
enum PartsSysFlag : int32_t {
  PARTS_SYSF_OPENED = 0x1,
  PARTS_SYSF_MAGIC = 0x2,
  PARTS_SYSF_LIBRARY = 0x10,
  PARTS_SYSF_LIBRARY_LINE = 0x20,   // a description line of a library record was read
  PARTS_SYSF_LIBRARY_USER = 0xC0,   // a user (item 702) was read into a record with a library name
  PARTS_SYSF_BOM = 0x3000,
};

// One bill-of-materials format (a record of section BOM).
constexpr int32_t kBomTitleChars = 50;
constexpr int32_t kBomTitles = 20;
constexpr int32_t kBomColumns = 50;
struct PartsBomColumn {
  int32_t code;       // item 700
  double width;       // item 800, model length
  int32_t alignment;  // item 900: 1 left, 2 centred, 3 right
};
struct PartsBomRecord {
  char seq_title[kBomTitleChars];  // item 101
  char id_title[kBomTitleChars];   // item 201
  char qty_title[kBomTitleChars];  // item 501
  char format_name[20];            // item 601, and the record's name
  int32_t rule_kinds[2];           // items 1001, 1002
  double text_height;              // item 1101, model length
  int32_t direction;               // item 1201
  double row_height;               // item 1202, model length
  int32_t field_count;
  char field_titles[kBomTitles][kBomTitleChars];  // item 300, in order
  int32_t list_count;
  char list_titles[kBomTitles][kBomTitleChars];   // item 400, in order
  int32_t column_count;
  PartsBomColumn columns[kBomColumns];
  int32_t row_attribute_kind;  // item 1301
};

// The four bytes of a value reversed.
int32_t C_parts_swapbyte(int32_t value);

// Reads the file at start-up: 0; -999 when it cannot be opened; -111 when
// it is bad.  PARTSSYS tells how far reading got.
int32_t C_parts_readsysf();
// Mode 1 clears the BOM record; mode 2 the library record and the count of
// display-order values; mode 3 the display order; mode 0 stores one item
// (the value as in the file) by its key: 0, -1 for an item number its
// section does not list or a length other than the item's, 0 and nothing
// stored for another section code.
int32_t C_parts_stkeyinf(int32_t mode, int32_t key, int32_t length, const void* value, PartsBomRecord* bom,
                         LibRecord* lib);

// Library record n (from 1) after the library defaults (also applied to
// PARTSLIB); n 0 applies the defaults alone.  0; 10 for n below 0; 202 when
// the file cannot be opened; 205 when it is bad or an item is refused; 28
// without library records; 11 beyond the last.
int32_t C_parts_getlibdt(int32_t n, LibRecord* out);
// Records first to last one after another into the buffer; *count those
// copied.  10 for a bad range; a failure with nothing copied (or other
// than 11, past the last record) is the result, else 0.
int32_t C_parts_gtlibdt(int32_t first, int32_t last, int32_t* count, LibRecord* buffer);
int32_t C_parts_gtbomdt(int32_t first, int32_t last, int32_t* count, PartsBomRecord* buffer);
// BOM record n (from 1) after the BOM defaults (also applied to TABLE);
// results as C_parts_getlibdt, and 205 also when the file holds fewer
// records than n.
int32_t parts_sysf_bomrec(int32_t n, PartsBomRecord* out);
// The number of library or BOM records: 0 also without the section; -999
// when the file cannot be opened; 205 when it is bad.
int32_t C_parts_gtlibcnt(int32_t* count);
int32_t C_parts_gtbomcnt(int32_t* count);
// Group (4 characters) and user (6) of the library whose name matches the
// given one in its first 8 characters, in upper case; 46 when none does.
int32_t C_parts_gtlibgu(const char* library, char* group, char* user);
// The record of a library part's library (its name equal, byte for byte);
// 1 for a part that is no library part; 11 when no record has it.
int32_t C_parts_srlibdt(const ElemPtr* part, LibRecord* out);

}  // extern "C"

#endif
