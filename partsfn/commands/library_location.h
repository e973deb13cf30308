// The library location command of the place menus: a location keyed in
// (data-manager form volume:group,user/drawing, or workstation form path
// and file name) or chosen in the drawing manager's selection, checked and
// kept in the parts global values; and the four choices the place commands
// offer beside it (the library record's part tree, the library drawing's
// part tree, the library list and the library drawing's views).
#ifndef TARVEX_PARTSFN_COMMANDS_LIBRARY_LOCATION_H
#define TARVEX_PARTSFN_COMMANDS_LIBRARY_LOCATION_H

#include <cstdint>

#include "common/elem.h"
#include "partsfn/display/window_openers.h"

extern "C" {

// The fields a key-in gave: bits of PartsLibKeyin::mask.
enum PartsLibField : int32_t {
  PARTS_LIB_VOLUME = 1,  // volume, or the workstation drive
  PARTS_LIB_GROUP = 2,   // group, or the workstation directory
  PARTS_LIB_USER = 4,    // user, or the workstation directory
  PARTS_LIB_NAME = 8,    // drawing name, or the workstation file name
};

// A key-in split into its fields, each cut after its last non-blank
// character and terminated.
struct PartsLibKeyin {
  int32_t mask;
  char volume[5];
  char group[5];
  char user[7];
  char drawing[28];
};

// Splits a data-manager key-in volume:group,user/drawing.  0, or 2002 (a
// group too long), 2003 (a user too long), 2005 (a drawing name empty
// after "/" or longer than 27), 2011 (an empty text) or 2012 (only
// blanks).
int32_t parts_libloc_split(const char* text, int32_t length, PartsLibKeyin* out);

// A workstation key-in split at its first blank outside double quotes into
// a path and a file name (quotes taken off): *mask has bit 1 for a path
// and 8 for a file name.  0, or 2012 for an unclosed double quote.
int32_t parts_libloc_split_ws(const char* text, int32_t length, char* path, char* file, int32_t* mask);

// The library location command: 0 when a location with a drawing was
// set, 5 or 6, or the attention other than key-in and selection that
// ended it.
int32_t parts_libloc_command(int32_t* refusal);
// A drawing keyed through the library location command, remembered by the
// menu that asked for it: given is 1 once a key-in succeeded; the copies
// of parts global values 4 and 19.
struct PartsKeyedDrawing {
  int32_t given;
  char drawing[20];
  char file[24];
};
// Runs the library location command and remembers the drawing keyed (in
// the form's item, 19 for the workstation form, else 4): 0, or the
// command's result.
int32_t parts_libloc_keyed(int32_t form, PartsKeyedDrawing* kept, int32_t* refusal);
// One step with attention 3 (key-in) or 4 (selection): 0 a location with a
// drawing, 2061 a location without one yet, 5 or 6, 3001, a refusal code,
// or 212 for another attention.
int32_t parts_library_location(int32_t attention, int32_t* refusal);

// The choices of the place commands (0 chosen, 5 or 6, 3001, or a refusal
// with its message kept in the refusal word).  The tree choices give the
// chosen part's id (and the library drawing's part).
int32_t parts_libpart_tree(int32_t* refusal, PartId* id);
int32_t parts_libdwg_tree(int32_t* refusal, ElemPtr* part, PartId* id);
int32_t parts_choose_library(int32_t row, int32_t item, int32_t* refusal);
int32_t parts_libdwg_view(int32_t* refusal, ElemPtr* view);

}  // extern "C"

#endif
