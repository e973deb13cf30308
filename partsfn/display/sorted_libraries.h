// The library list of window 65 as the sort window 75 orders it: the lines
// of the last fill kept in file order and in shown order, and the sort
// order kept in window 75's record (bits 2-3 of its flags word; bit 1 set
// when the operator confirmed a sort).
#ifndef TARVEX_PARTSFN_DISPLAY_SORTED_LIBRARIES_H
#define TARVEX_PARTSFN_DISPLAY_SORTED_LIBRARIES_H

#include <cstdint>

#include "partsfn/display/list_windows.h"

extern "C" {

constexpr int32_t kSortAscending = 1;
constexpr int32_t kSortDescending = 2;
constexpr int32_t kSortConfirmed = 0x2;
constexpr int kSortOrderShift = 2;
constexpr int32_t parts_sort_order(int32_t flags) { return (flags >> kSortOrderShift) & 3; }

// Fills the list object of window 65 with the libraries of the parts
// system file, keeps the sorted copy and shows it in the kept order; the
// request's line gets the number of lines.  1, or 0 with *result 20 (no
// library), 27 (a dialog-manager call failed) or the copy's code.
int32_t parts_pop_sortlist(int32_t* result, int32_t window, int32_t list, WinRequest* request);
// Orders the kept lines (1 ascending, 2 descending by their bytes, any
// other order the system file's) and shows them.  1, or 0 with 27.
int32_t parts_pop_sortshow(int32_t* result, int32_t window, int32_t list, int32_t order);
// 1 while a sorted list is kept.
int32_t parts_pop_sortactive(void);
// The system file's number of a shown line: the line itself without a
// sorted list, the number of lines + 1 for a line that is not kept.
int32_t parts_pop_sortorig(int32_t line);
// Drops the kept lines.
void parts_pop_sortfree(void);

}  // extern "C"

#endif
