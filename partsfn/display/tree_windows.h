// The part tree window 67 (a model's part tree: choose one part, mark
// the parts of a bill of materials, or toggle parts in and out of the
// temporary group), the library part tree
// window 69 and the view list window 72: their content and event
// callbacks, the per-mode actions, the fill of a tree list with its line
// map, and the toggles of parts in the temporary group.  Functions with a
// result word return 1 on success, else 0 with the code in the word.
#ifndef TARVEX_PARTSFN_DISPLAY_TREE_WINDOWS_H
#define TARVEX_PARTSFN_DISPLAY_TREE_WINDOWS_H

#include <cstdint>

#include "common/elem.h"
#include "partsfn/display/list_sources.h"
#include "partsfn/display/list_windows.h"

extern "C" {

enum TreeWindowObject : int32_t {
  WOD_PARTS_TREE_TA_MSG = 1,
  WOD_PARTS_TREE_LST_CHOOSE = 2,
  WOD_PARTS_TREE_PBT_SEARCH = 3,
  WOD_PARTS_TREE_PBT_CANCEL = 5,
};
enum TreeImpWindowObject : int32_t {
  WOD_PARTS_TREEIMP_TA_MSG = 1,
  WOD_PARTS_TREEIMP_TA_DWG = 2,
  WOD_PARTS_TREEIMP_TA_DWGTL = 3,
  WOD_PARTS_TREEIMP_LST_CHOOSE = 4,
  WOD_PARTS_TREEIMP_PBT_SEARCH = 5,
  WOD_PARTS_TREEIMP_PBT_CANCEL = 6,
  WOD_PARTS_TREEIMP_TA_LIBTL = 7,  // the title shown in mode 1
};
enum ViewWindowObject : int32_t {
  WOD_PARTS_VIEW_TA_DWG = 3,
  WOD_PARTS_VIEW_LST_CHOOSE = 5,
};

// The tree marking state (28 bytes): the found flag, the active part's
// header and element, the current view's element.
struct TreeMarkState {
  int32_t found;
  ElemPtr active_header;
  ElemPtr active_part;
  ElemPtr view;
};
static_assert(sizeof(TreeMarkState) == 28, "the tree marking state is seven words");
constexpr int32_t kTreeGroupHolds = 0xfffffff;
void parts_pop_treestate(TreeMarkState* state);
void parts_pop_settreeflag(int32_t flag);

// A line filter: true when the line of the item is to be highlighted.
typedef bool (*TreeLineFilter)(const ListItem* item, const WinRequest* request, TreeMarkState* state);
constexpr int32_t kTreeFilterModes = 16;
void parts_tree_filters(TreeLineFilter* table);

// An action of a tree window's mode: list actions take (result, window,
// list object, request), search actions (result, search-window code bit,
// request).  Both 1 with result 0 when the request holds a choice.
typedef int32_t (*TreeListAction)(int32_t* result, int32_t window, int32_t list, WinRequest* request);
typedef int32_t (*TreeSearchAction)(int32_t* result, int32_t code, WinRequest* request);
struct TreeActions {
  TreeListAction list;
  TreeSearchAction search;
};
void parts_pop_treetable(TreeActions* table);
void parts_pop_treeimptable(TreeActions* table);

// Callbacks.
int32_t parts_tree_content(int32_t* result, int32_t window, int32_t x, int32_t y, int32_t width, int32_t height,
                           const char* title, int32_t flags, ListWinCallback content, ListWinCallback event,
                           void* extra, WinRequest* request);
int32_t parts_tree_event(int32_t* result, int32_t window, int32_t x, int32_t y, int32_t width, int32_t height,
                         const char* title, int32_t flags, ListWinCallback content, ListWinCallback event,
                         void* extra, WinRequest* request);
int32_t parts_treeimp_content(int32_t* result, int32_t window, int32_t x, int32_t y, int32_t width, int32_t height,
                              const char* title, int32_t flags, ListWinCallback content, ListWinCallback event,
                              void* extra, WinRequest* request);
int32_t parts_treeimp_event(int32_t* result, int32_t window, int32_t x, int32_t y, int32_t width, int32_t height,
                            const char* title, int32_t flags, ListWinCallback content, ListWinCallback event,
                            void* extra, WinRequest* request);
int32_t parts_view_content(int32_t* result, int32_t window, int32_t x, int32_t y, int32_t width, int32_t height,
                           const char* title, int32_t flags, ListWinCallback content, ListWinCallback event,
                           void* extra, WinRequest* request);

// The tree of the request's model into a list, pages of 25 lines, the
// lines the filter accepts highlighted; builds the line map.
int32_t parts_pop_filltree(int32_t* result, int32_t window, int32_t list, WinRequest* request, TreeLineFilter filter);
// The tree of a library drawing from the work file of PARTSC3.
int32_t parts_pop_listtree(int32_t* result, int32_t window, int32_t list, WinRequest* request);
// The line map of the last filled tree: 1 when found, 0 when not (or no map).
struct TreeLineEntry {
  int32_t line;
  int32_t element;
};
int32_t parts_pop_lineofelem(int32_t element, int32_t* line);
int32_t parts_pop_elemofline(int32_t line, int32_t* element);
const TreeLineEntry* parts_pop_linemap(void);
void parts_pop_freelinemap(void);
// Highlights (3) or unhighlights (8) the line of a part; a part without a
// line is left alone.
void parts_tree_showline(int32_t window, int32_t list, int32_t mode, const ElemPtr* part);
int32_t parts_pop_showline(int32_t window, int32_t list, int32_t line, int32_t mode);

// Actions of window 67 in modes 0 and 5, and of window 69 in modes 1 and 2.
int32_t parts_tree_pick_line(int32_t* result, int32_t window, int32_t list, WinRequest* request);
int32_t parts_tree_search_part(int32_t* result, int32_t code, WinRequest* request);
int32_t parts_tree_toggle_line(int32_t* result, int32_t window, int32_t list, WinRequest* request);
int32_t parts_tree_search_toggle(int32_t* result, int32_t code, WinRequest* request);
int32_t parts_treeimp_pick_line(int32_t* result, int32_t window, int32_t list, WinRequest* request);
int32_t parts_treeimp_search(int32_t* result, int32_t code, WinRequest* request);
// Window 69 in mode 2: a part of the current library drawing.
int32_t parts_treeimp_pickline(int32_t* result, int32_t window, int32_t list, WinRequest* request);
int32_t parts_treeimp_searchlib(int32_t* result, int32_t code, WinRequest* request);

// Mode 4 of window 67: a selection of parts with their nested parts in
// the temporary group.  The filter's content flags (parts_ckcontents) and
// brightness argument; the toggle of one part (0, 12 refused with the
// window's message, 212); the actions.
void parts_tree_setfilter(int32_t flags, int32_t brightness);
int32_t parts_tree_togglepart(int32_t window, int32_t list, const ElemPtr* part);
int32_t parts_tree_addpart(int32_t window, int32_t list, const ElemPtr* part);
void parts_tree_dropnested(int32_t window, int32_t list, const ElemPtr* part);
int32_t parts_tree_picksel(int32_t* result, int32_t window, int32_t list, WinRequest* request);
int32_t parts_tree_searchsel(int32_t* result, int32_t code, WinRequest* request);

// Mode 3 of window 67: the parts of a bill of materials marked.  The
// rows of a part are collected or, when it is in the temporary group
// already, released (kind 2 the part alone, else with its nested parts);
// then every line of the line map shows whether its part is collected.
// 0, or 27 with the window's message when nothing could be collected.
int32_t parts_tree_markbom(int32_t window, int32_t list, int32_t kind, const ElemPtr* part);
int32_t parts_tree_pickbom(int32_t* result, int32_t window, int32_t list, WinRequest* request);
int32_t parts_tree_searchbom(int32_t* result, int32_t code, WinRequest* request);

// The toggle of a part in the temporary group: 0 done, 12 refused (the
// window says why), 212 a work list could not be filled; *group_state
// kTreeGroupHolds when the group holds anything, else 0.
int32_t parts_tempgroup_toggle(int32_t window, int32_t list, const ElemPtr* view, const ElemPtr* active_header,
                               const ElemPtr* part, int32_t* group_state);
// 1 when the part may be taken into the group (replaced by its outermost
// enclosing part when it is not an own part), else 0.
int32_t parts_tempgroup_check(const ElemPtr* active_header, ElemPtr* part);
int32_t parts_shared_move_check(const ElemPtr* part, const ElemPtr* active_header);
// The outermost part enclosing a part (the part itself at the top).
void parts_top_header(ElemPtr* part);

}  // extern "C"

#endif
