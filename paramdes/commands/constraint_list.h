// Menu 4 of the parametric command: the constraint sets of a picked
// element, the sets counted by kind over the drawing or the temporary
// group, both listed in window 47 and deleted on request, and the status
// of the drawing solved once and taken back.
#ifndef TARVEX_PARAMDES_COMMANDS_CONSTRAINT_LIST_H
#define TARVEX_PARAMDES_COMMANDS_CONSTRAINT_LIST_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

enum {
  kFkpdListMenu = 4,
  kFkpdListWindow = 47,
  kFkpdKindRows = 29,
};

// One row of the kind list: the set type and kind, the sets counted, the
// kind's text (text block 4) and its name message.
struct FkpdKindRow {
  int32_t type, kind, count, text, message;
};

// The state of window 47 between runs: 0 none, 1 open, 2 to be opened
// again when a list item starts; and its window id.
extern int32_t fkpd_conwin_state;
extern int32_t fkpd_conwin_id;

int32_t fkpd_conlist_elm(int32_t* window_state, int32_t* window_id);
int32_t fkpd_conlist_kinds(int32_t* window_state, int32_t* window_id);
int32_t fkpd_constatus(void);

// 1 when a set stayed because it is in use, else 0; type 0 is every
// constraint set.
int32_t fkpd_cset_delete_kind(int32_t scope, int32_t type, int32_t kind);
// The matching sets in scope; mode 0 draws their members normally, 1
// highlighted, any other mode only counts.
int32_t fkpd_cset_mark_kind(int32_t scope, int32_t mode, int32_t type, int32_t kind);
void fkpd_cset_count_kinds(int32_t scope, int32_t rows, FkpdKindRow* kinds);
// 0 when the scope is not 1 or a member of the set is in the temporary
// group, else -1.
int32_t fkpd_cset_in_group(int32_t scope, const ElemPtr* set);
void fkpd_cset_parents_mark(int32_t highlight, const ElemPtr* element);
void fkpd_cset_kindmsg(int32_t type, int32_t kind);
void fkpd_cset_kindtext(int32_t type, int32_t kind, int32_t length, char* buffer);

// Window 47: -1 when it cannot be made, else its rows.
int32_t fkpd_conwin_open_elm(int32_t rows, const ElemPtr* element, int32_t row, int32_t* window_id);
int32_t fkpd_conwin_open_kinds(int32_t mode, int32_t rows, const FkpdKindRow* kinds, int32_t row,
                               int32_t* window_id);
int32_t fkpd_conwin_fill_elm(int32_t limit, const ElemPtr* element);
// Mode 0 writes every row, 1 only row `row`.
void fkpd_conwin_fill_kinds(int32_t mode, int32_t row, const FkpdKindRow* kinds);
// Flag 1 selects the row, 0 takes every selection off.
void fkpd_conwin_select(int32_t flag, int32_t row);
void fkpd_conwin_delrow(int32_t row);
void fkpd_conwin_clear(void);

}  // extern "C"

#endif
