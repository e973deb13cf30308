// The items of the parts system file that go to fields of the shared parts
// blocks (PARTSCOM, HIDDEN, PMNC, TABLE and PARTSLIB): for each item key
// (section code x 65536 + item number) the field it fills and how.  The
// items that go to a library or bill-of-materials record are the record
// readers' own.
#ifndef TARVEX_PARTSFN_MODEL_SYSFILE_ITEMS_H
#define TARVEX_PARTSFN_MODEL_SYSFILE_ITEMS_H

#include <cstdint>

extern "C" {

// Section codes, the high 16 bits of an item key.
enum PartsSysSection : int32_t {
  PARTS_SYS_COMMON = 1,
  PARTS_SYS_BOM = 2,
  PARTS_SYS_LIBRARY = 4,
  PARTS_SYS_PMN = 16,
  PARTS_SYS_HIDDEN = 32,
};

constexpr int32_t parts_sys_key(int32_t section, int32_t item) { return section * 65536 + item; }

// How an item's value goes into its field.
enum PartsSysValue : int32_t {
  PARTS_SYSV_INT = 1,         // a big-endian 32-bit integer into a 32-bit word
  PARTS_SYSV_BYTES = 2,       // the bytes as stored
  PARTS_SYSV_FIRST_BYTE = 3,  // the first byte of a 4-byte item
  PARTS_SYSV_VOLUME = 4,      // 4 volume characters; their volume id goes beside them
};

struct PartsSysItem {
  int32_t key;
  int32_t length;   // the item's fixed length in the file
  int32_t value;    // PartsSysValue
  void* field;      // where it goes
  int32_t* present; // a flag set to 1 when the item is stored, or null
};

// The item of a key, null for a key that fills no block field.
const PartsSysItem* parts_sysf_block_item(int32_t key);
// The whole table and its size, in the order of the file's sections.
const PartsSysItem* parts_sysf_block_items(int32_t* count);

}  // extern "C"

#endif
