// The nineteen parts global values, the drawing manager's configuration
// items as the parts module reads them, and the parts directories.
#ifndef TARVEX_PARTSFN_MODEL_GLOBAL_VALUES_H
#define TARVEX_PARTSFN_MODEL_GLOBAL_VALUES_H

#include <cstdint>

extern "C" {

// Operations of C_parts_paglval.
enum PartsGlobalOp : int32_t {
  PARTS_GV_SET = 21,
  PARTS_GV_GET = 31,
};
constexpr int32_t kPartsGlobalValues = 19;

// Operation 31 copies the item's bytes into the buffer (unless it is
// null); operation 21 stores them from the buffer, or from a null buffer
// zero, and 1.0 for the scale (item 11).  Any other operation or item does
// nothing (10).  Each item is a fixed number of bytes:
//   1 library volume id (1)        2 library group (4)     3 library user (6)
//   4 library drawing name (20)    5 a text (20)           6 a value (2)
//   7 library name of the current library record (8)       8 separator (1)
//   9 library name of the import library record (8)
//  10 contour number (4)  11 scale (8, double)  12 angle in degrees (8)
//  13 z value (8)         14 library volume id in the low byte (4)
//  15 group (4) and 16 user (6) of the current library record
//  17 workstation drive (1)  18 workstation directory (255)
//  19 workstation file name (24)
int32_t C_parts_paglval(int32_t operation, int32_t item, void* buffer);
// The bytes of an item, 0 for no item.
int32_t parts_global_value_bytes(int32_t item);
// A value item (11 scale, 12 angle, 13 z value) read, and stored.
double parts_global_real(int32_t item);
void parts_set_global_real(int32_t item, double value);
// Item 10, the number of the contour drawn alone (0: every one), read, and
// stored.
int32_t parts_contour_number(void);
void parts_set_contour_number(int32_t number);

// Configuration item 1 to 10 (1 user id, 2 password, 3 drive, 4 group,
// 5 user, 6 the first 40 characters of the current model's drawing
// attributes, 7 workstation drive, 8 workstation directory, 9 the first 24
// characters of the drawing attributes, 10 workstation extension), cut to
// its length and terminated into text (256 bytes); its length.  0 and the
// text untouched for another item or a setting the configuration lacks.
// The password goes to the caller alone: nothing here shows, logs or keeps
// it.
int32_t C_parts_gtdrmcm(int32_t item, char* text);

// Kinds 1, 2 and 3 write the parts list, work and system directory
// ("x:\TARVEX" on the drive of DRVCM or QVFILE) into path (10 bytes).
// Kind 0 turns the volume id in the first byte of a path into its drive
// letter, kind 9 a drive letter into its volume id (in place).  0; 10 for
// another kind; 11 for a path longer than 131 characters.
int32_t C_parts_gtflpath(int32_t kind, char* path);

}  // extern "C"

#endif
