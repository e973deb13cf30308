// The openers of the parts list windows: each prepares the window request,
// the list the window shows (work list 0, a tree work file, the counts of
// PARTSC3) and the window's geometry, runs the window through
// C_parts_winadmin and turns the choice into the caller's result.  Also
// the file-name and library-drawing choices of the drawing manager, the
// openers other modules call, and the part information of a drawing or a
// library, a page at a time.
#ifndef TARVEX_PARTSFN_DISPLAY_WINDOW_OPENERS_H
#define TARVEX_PARTSFN_DISPLAY_WINDOW_OPENERS_H

#include <cstdint>

#include "common/elem.h"
#include "partsfn/model/part_ids.h"
#include "platform/coredata/coredata.h"

extern "C" {

// Tree types of C_parts_dsptree.
enum PartsTreeType : int32_t {
  PARTS_TREE_MODEL = 1,    // also 8, 16 and 32: the tree of the root
  PARTS_TREE_DRAWING = 2,  // the parts kept in the library drawing of the location
  PARTS_TREE_LIBRARY = 4,  // the parts registered for the current library
};

// Shows a tree and gives the chosen part and its id: 0 (outputs cleared
// when nothing was chosen), 2022 nothing to show, or the window's result.
int32_t C_parts_dsptree(int32_t type, int32_t option, int32_t window_mode, const ElemPtr* root, ElemPtr* part,
                        PartId* id);
// The library list: mode 1 chooses the current library, 4 the import one.
int32_t parts_pick_library(int32_t mode, int32_t window_mode);
// The description window of a part (the second with the pop-up window
// record word set for the window's time).
int32_t parts_part_window(int32_t window_mode, const ElemPtr* part);
int32_t parts_desc_window(int32_t window_mode, const ElemPtr* part);
// The search window in mode 1, 2, 4, 8, 16 or 32.
int32_t parts_search_window(int32_t mode, int32_t window_mode, ElemPtr* part, PartId* id);
// The drawing or parametric preview of a part of a called drawing (code
// bits 0: no window).
int32_t parts_preview_window(int32_t bits, int32_t window_mode, int32_t volume, const char* group,
                             const char* user, const char* drawing, PartId id, int32_t model, ElemPtr* part,
                             int32_t* result_word);
// The view list; 2022 when the model has no view.
int32_t parts_pick_view(int32_t window_mode, ElemPtr* view);
int32_t C_parts_dspbom(int32_t window_mode, int32_t* row);
int32_t C_parts_dspform(int32_t window_mode, int32_t flag, int32_t format);
int32_t C_parts_dsphdsty(int32_t window_mode);
// The file-name choice: name holds at most 259 characters and a NUL (room
// for 260 bytes).  0, 3001 cancelled, 2017 refused, 3003 failure.
int32_t C_parts_dspfile(char* name);
// The library drawing choice of the drawing manager for the library
// location: 0 chosen, 3001 cancelled, 212, 3003.
int32_t parts_check_libloc(void);

// For other modules: the description window of a part and the tree of the
// current view or detail, under the caller's title (24 characters at most;
// null keeps the module's) and attention filter (mode 0x240000: none).
typedef int32_t (*PartsAttnFilter)(int32_t attention);
int32_t C_parts_unidescd(const char* title, const ElemPtr* part, int32_t attention_mode, PartsAttnFilter filter);
int32_t C_parts_unitree(const char* title, int32_t attention_mode, PartsAttnFilter filter, ElemPtr* part);

// The argument record of C_parts_getinfpa.
struct InfoRequest {
  int32_t operation;   // 1 open, 2 read a page, 9 close
  int32_t source;      // 2 a drawing's kept parts list, 3 a library's registered parts
  int32_t volume;
  LibRecord library;   // source 3: the library; both: group and user of the location
  const char* drawing; // source 2: 20 characters
  int32_t first, last;
  int32_t* count;
  int32_t* elements;   // source 2: one element word per item
  void* records;       // 340-byte records, one per item
};
constexpr int32_t kInfoRecordBytes = 340;
// 0, 2001, 2004, 4002 (source 2 without data), 5002 (source 3 not open),
// 205, 300.
int32_t C_parts_getinfpa(InfoRequest request);

}  // extern "C"

#endif
