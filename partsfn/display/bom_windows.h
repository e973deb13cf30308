// The bill-of-materials windows: the BOM window (100) with its table
// picture and commands, the list-out window (101), the format list (102)
// and the format information (103); the content of the hidden-line style
// window (127); and the module's copy of the BOM format records.
#ifndef TARVEX_PARTSFN_DISPLAY_BOM_WINDOWS_H
#define TARVEX_PARTSFN_DISPLAY_BOM_WINDOWS_H

#include <cstdint>

#include "partsfn/display/list_windows.h"
#include "partsfn/model/sysfile.h"

extern "C" {

#define PARTS_BOM_CALLBACK(name)                                                                                  \
  int32_t name(int32_t* result, int32_t window, int32_t x, int32_t y, int32_t width, int32_t height,              \
               const char* title, int32_t flags, ListWinCallback content, ListWinCallback event, void* extra,     \
               WinRequest* request)
PARTS_BOM_CALLBACK(parts_bom_content);
PARTS_BOM_CALLBACK(parts_bom_event);
PARTS_BOM_CALLBACK(parts_bomfmt_content);
PARTS_BOM_CALLBACK(parts_bomfmt_event);
PARTS_BOM_CALLBACK(parts_bominfo_content);
PARTS_BOM_CALLBACK(parts_bominfo_event);
PARTS_BOM_CALLBACK(parts_listout_content);
PARTS_BOM_CALLBACK(parts_listout_event);
PARTS_BOM_CALLBACK(parts_hdstyle_content);
#undef PARTS_BOM_CALLBACK

// Makes the highlighted line of the format list the table's format: 1 with
// *result 0; 0 with 27 when the line cannot be read, 34 without a record.
int32_t parts_bomfmt_apply(int32_t* result, int32_t window, int32_t list);

// The format list filled with the format names, the request's line
// highlighted and replaced by the number of names: 1 with 0 or 23 (not
// all listed); 0 with 34 (no line asked) or 27.
int32_t parts_pop_bomrecs(int32_t* result, int32_t window, int32_t list, WinRequest* request);
// Format record n (from 1), or null with *result 5.
const PartsBomRecord* parts_pop_bomrec(int32_t* result, int32_t n);
// The format of the request's line in window 103: name, rule kinds, text
// height, direction and row height in labels 2, 6, 4 and 8, and the
// lines of titles, names, widths and alignments.  0 with 34 without a
// record; else 1 with 0, or 27 when a call failed.
int32_t parts_pop_fmtinfo(int32_t* result, int32_t window, WinRequest* request);
// The column width of the information lines: the longest column title + 2,
// at least 11.
int32_t parts_pop_fmtcolwidth(const PartsBomRecord* record);

}  // extern "C"

#endif
