// What the parts list windows keep between openings: the definition each
// window was last opened with (the window records), the placement and size
// the current caller asked for, the extended pop-up mode switched by the
// environment, the state of a change of window mode, and the log of the
// parts the search window found.  All of it lives for the module's life.
#ifndef TARVEX_PARTSFN_DISPLAY_WINDOW_RECORDS_H
#define TARVEX_PARTSFN_DISPLAY_WINDOW_RECORDS_H

#include <cstdint>

#include "common/elem.h"
#include "partsfn/display/list_windows.h"
#include "partsfn/model/part_ids.h"

extern "C" {

// Window records: at most one kept definition per window.  Results 0,
// POP_NOT_FOUND, and for findrec POP_NOTHING when the record found was
// never shown (its window failed to open): it is dropped, so that the next
// opening starts from the defaults.
int32_t parts_pop_findrec(int32_t window, ListWinDef* def);  // a copy of a shown record
int32_t parts_pop_addrec(const ListWinDef* def);             // 0, or POP_NO_MEMORY (records unchanged)
int32_t parts_pop_putrec(const ListWinDef* def);             // overwrites the record of def's window
int32_t parts_pop_getrec(int32_t window, ListWinDef* def);   // whatever its shown bit; ten zero words when none
int32_t parts_pop_markrec(int32_t window);                   // sets the shown bit
// Frees every window record (exported: the parts start-up calls it).
void PARTS_POP_clear_wininfo(void);

// The request of the current caller: a placement code outside 0 to 19 is
// kept as 0, a width or height not above 0 as 0.
void parts_pop_setreq(int32_t placement, int32_t width, int32_t height);
void parts_pop_getreq(int32_t* placement, int32_t* width, int32_t* height);

// The extended pop-up mode: 0 off, 1 "PARTS_POP_EXTDEBUG", 2
// "PARTS_POP_EXTSPEC", 3 "PARTS_POP_EXTDEMO".  parts_pop_extread takes the
// environment variable PARTS_POP_EXTEND when it holds one of these texts
// and leaves the mode as it was otherwise.
int32_t parts_pop_extmode(void);
void parts_pop_extread(void);
// The mode as at load (off), for a fresh start of the display layer.
void parts_pop_extreset(void);

// A change of dialog-manager window mode: phase 1 before, 0 after.
// Window 67 keeps the rectangles of its objects 2, 3, 4, 6, 5 and 7 across
// the change; window 68 is laid out anew after it.  parts_pop_modekeep
// runs instead when the mode stays.  The definition may be changed.
void parts_pop_modeswitch(int32_t phase, ListWinDef* def);
void parts_pop_treeobjs(int32_t phase);
void parts_pop_srchswitch(int32_t phase, ListWinDef* def);
void parts_pop_modekeep(ListWinDef* def);

// The search log: the part elements the search window found, each once,
// in the order found.  parts_srch_log_add gives the part's 1-based line
// (0 when memory ran out).
int32_t parts_srch_log_add(ElemPtr part);
// Adds one line per logged part, in log order, to a list object of a
// window: the part's id and suffix joined by the separator, blanks for a
// part whose id cannot be read.  Errors of the list calls are ignored.
void parts_pop_listlog(int32_t window, int32_t list);
// The number of logged parts, and the part of a 1-based line (1, or 0
// when the log has no such line).
int32_t parts_srch_log_count(void);
int32_t parts_srch_log_at(int32_t line, ElemPtr* part);
// A part's typed id (blanks when it cannot be read) and its text as the
// log shows it (kPartFlatIdBytes bytes).
void parts_srch_idtext(const ElemPtr* part, PartId* id, char* text);
// Empties the log (exported: the menu bar's model change calls it).
void PARTS_POP_clear_log(void);

}  // extern "C"

#endif
