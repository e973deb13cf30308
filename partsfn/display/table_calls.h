// Functions of the tables layer above the display that the display's
// windows call.  They are declared here because the display lies below
// that layer; each is defined in partsfn/tables and resolved in the
// shared library partsfn.
#ifndef TARVEX_PARTSFN_DISPLAY_TABLE_CALLS_H
#define TARVEX_PARTSFN_DISPLAY_TABLE_CALLS_H

#include <cstdint>

#include "common/elem.h"
#include "partsfn/display/list_windows.h"
#include "partsfn/model/sysfile.h"

extern "C" {

// Collects (remove 0) or releases (remove nonzero) the bill-of-materials
// rows of a part and, in mode 1, of the parts nested in it; the collected
// parts are those in the temporary group.  1 when a row was added or
// reduced (partsfn/tables/bom_table.h).
int32_t C_parts_dscrecs(int32_t mode, int32_t remove, ElemPtr* part);

// The bill-of-materials table that the BOM windows drive (each described in
// partsfn/tables/bom_table.h): the default list file, the table picture,
// the row and cell commands, the list file, the detail, the list-out
// window's events, and the layout taken from a format.
void C_parts_bomini();
int32_t C_parts_mkbomtbl(int32_t window, int32_t x, int32_t y, int32_t width, int32_t height, const char* title,
                         int32_t flags, ListWinCallback content, ListWinCallback event, void* extra,
                         WinRequest* request);
int32_t C_parts_tbledit(int32_t window, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                        int32_t);
int32_t C_parts_tbladd(int32_t window, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                       int32_t);
int32_t C_parts_tbldelet(int32_t window, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                         int32_t);
int32_t C_parts_tblmove(int32_t window, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                        int32_t);
int32_t C_parts_tbloutpt();
int32_t C_parts_tbldetl(int32_t number);
int32_t C_parts_tbllsout(int32_t* ending, int32_t window, int32_t, int32_t, int32_t, int32_t, const char*, int32_t,
                         ListWinCallback, ListWinCallback, void* context, WinRequest*);
int32_t C_parts_tbitmctl(int32_t mode, int32_t item, char* text);
int32_t C_parts_tblinit();
int32_t C_parts_tblset(int32_t format, PartsBomRecord record);
int32_t parts_hdstyle_event(int32_t* result, int32_t window, int32_t x, int32_t y, int32_t width, int32_t height,
                            const char* title, int32_t flags, ListWinCallback content, ListWinCallback event,
                            void* extra, WinRequest* request);

}  // extern "C"

#endif
