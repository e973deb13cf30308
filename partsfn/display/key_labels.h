// The description key-ins of windows 66, 68 and 70 (one key-in per
// description line of a library's layout, under the line's title), their
// kept texts, and the small label and list operations every list-window
// callback uses.  Functions with a result word return 1 on success, else
// 0 with the code in the word (27 a dialog-manager call failed).
#ifndef TARVEX_PARTSFN_DISPLAY_KEY_LABELS_H
#define TARVEX_PARTSFN_DISPLAY_KEY_LABELS_H

#include <cstdint>

#include "partsfn/display/list_windows.h"
#include "partsfn/display/messages.h"
#include "partsfn/model/descriptions.h"
#include "platform/coredata/coredata.h"

extern "C" {

constexpr int32_t kLabelFieldBytes = 32;
constexpr int32_t kKeySlotBytes = 257;
constexpr int32_t kKeyPartIdChars = 21;

// The label of an object set to a parts text whose runs of "^" are filled,
// one run per field text (32 bytes each, cut or blank-padded to the run);
// after `count` runs the rest of the text stays as it is.
int32_t parts_pop_label(int32_t* result, int32_t window, int32_t object, MsgId text, int32_t count,
                        const char (*fields)[kLabelFieldBytes]);
// Each listed object's label becomes one blank; failures are ignored.
void parts_pop_blanklabels(int32_t window, int32_t count, const int32_t* objects);
// True when the first `length` bytes are blanks; otherwise the trailing
// blanks are cut (a zero byte after the last non-blank, within the
// length + 1 bytes the text must have room for) and false.
bool parts_pop_isblank(char* text, int32_t length);
// Window 66 for the part named by the request's element: each line's
// maximum length, title and text; the layout into the request's choice
// data as a PartDesc.
int32_t parts_pop_desckeys(int32_t* result, int32_t window, int32_t lines, const LibRecord* lib,
                           WinRequest* request);
// Windows 68 and 70 from the kept texts (the part id key-in is object 5 and
// 4); keys is the number of key-ins (the line count + 1).
int32_t parts_pop_srchkeys(int32_t* result, int32_t window, int32_t keys, const LibRecord* lib,
                           WinRequest* request);
int32_t parts_pop_srchimpkeys(int32_t* result, int32_t window, int32_t keys, const LibRecord* lib,
                              WinRequest* request);
// Mode 2 fetches the kept texts into the slots (slot 0 the part id, slot
// i + 1 the key of line i), mode 1 stores them.  0, or the text store's
// code (212 out of memory).
int32_t parts_pop_keytexts(int32_t mode, const LibRecord* lib, char (*slots)[kKeySlotBytes]);
// Reads the search key-ins of window 68 or 70 back into the slots, each cut
// to its length (21 for the part id, the PartDesc line's length for a
// description line).  1 when all were read and fitted, else 0 with 23.
int32_t parts_pop_readkeys(int32_t* result, int32_t window, int32_t flags, const PartDesc* desc,
                           char (*slots)[kKeySlotBytes]);
// The chosen line of the library list: the library's record number (by the
// sort order), its 8-character name into the choice data, element 0.
// 27 when no line can be read, 20 when the record cannot be.
int32_t parts_pop_picklib(int32_t* result, int32_t window, int32_t list, WinRequest* request);
// The width of a tree list, 7 x (indent x depth + 297) pixels: 1, or 0
// when it would not be above 0 or cannot be set.
int32_t parts_pop_treewidth(int32_t window, int32_t list);

}  // extern "C"

#endif
