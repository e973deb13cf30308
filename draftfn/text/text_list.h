// The text list that the flowed-text command and the table command share:
// the elements listed inside a region (FKTXLS) with their marks in the
// elements' work words, the pick-by-pick selection, the rectangle and
// polygon input of a frame, and the highlight list of temporary frames.
#ifndef TARVEX_DRAFTFN_TEXT_TEXT_LIST_H
#define TARVEX_DRAFTFN_TEXT_TEXT_LIST_H

#include <cstdint>

#include "common/elem.h"
#include "platform/coredata/flow_text_blocks.h"

extern "C" {

#define FKLS_INTERNAL __attribute__((visibility("hidden")))

// The settings a flowed text's lines are laid out with, taken from the
// flowed text's TextParams.
struct FlowSettings {
  double height;
  double width;    // made positive when below the sign threshold
  double spacing;
  double line_gap;
  double stepped;
  int32_t angle;
  int32_t last;    // the last word of the TextParams
};

// A frame: its temporary element (0/0 none), the vertex count with the
// closing vertex (5 for a rectangle) and the vertices, the last equal to
// the first.
constexpr int32_t kFrameMaxVertices = 21;
struct FrameRec {
  ElemPtr element;
  int32_t count;
  double xy[kFrameMaxVertices][2];
};

// Marks in an element's work word, counted from the most significant bit.
enum : int32_t {
  kMarkListed = 0,    // listed in FKTXLS
  kMarkSelected = 1,  // selected
  kMarkVertical = 2,  // a vertical line
  kMarkInFrame = 3,   // listed by a collection
  kMarkInitial = 4,   // selected when collected
};

// Kinds of the list's users.
enum : int32_t { kListFlow = 1, kListTable = 2 };

// Results beyond 0.
constexpr int32_t kListLeft = 1000;      // left by the operator
constexpr int32_t kListBadKind = 201;
constexpr int32_t kListNone = 202;       // nothing selected
constexpr int32_t kListFull = 203;       // more than 2000 elements
constexpr int32_t kListOtherFlow = 2;    // a text of another flowed text met

// Clears FKTXLS (keeping the table's options, set to their defaults the
// first time), every mark, and for the flowed text its settings and the
// highlight list.
FKLS_INTERNAL int32_t fktx_lsinit(int32_t kind);
// op 0 clears, 1 sets, 2 tests (answers the bit), 3 clears every mark and
// the list; 201 another op.
FKLS_INTERNAL int32_t fktx_lsmark(int32_t op, int32_t bit, const ElemPtr* element);
// Lists the texts (and for the table the lines) inside the region of
// `count` vertices (x, y pairs, the last equal to the first).
FKLS_INTERNAL int32_t fktx_lscollect(int32_t kind, int32_t count, const double* vertices);
// probe 0 sets the reference directions (0); probe 1 answers 2 for a
// vertical line, 1 horizontal, 0 oblique.
FKLS_INTERNAL int32_t fktx_lnorient(int32_t probe, const ElemPtr* line);
// The operator adds elements to the selection and takes them out: 0 go
// on, 1000 left, 201 bad kind.
FKLS_INTERNAL int32_t fktx_lsselect(int32_t kind);
// Status 0 toggled, -1 refused, 203 list full, or the pointer check's.
FKLS_INTERNAL int32_t fktx_lstoggle(int32_t kind, const ElemPtr* element, int32_t* status);
// 0 drops the selection, 1 brings the selection of the collection back.
FKLS_INTERNAL int32_t fktx_lsrestore(int32_t which);
// -1 takes every selected element off the display, else C_disp_bright.
FKLS_INTERNAL int32_t fktx_lsbright(int32_t mode);
// 0 takes every selected element off the display, 1 draws every
// initially selected one.
FKLS_INTERNAL int32_t fktx_lsdraw(int32_t which);
// The rectangle: mode 1 (flowed text) or 2 (table) a new one, 3 the
// given one adjusted.  0 taken (five vertices copied out), 1000 left, -1
// not stored.
FKLS_INTERNAL int32_t fktx_rectin(int32_t mode, ElemPtr* frame, double* vertices);
FKLS_INTERNAL int32_t fktx_rectgrow(double* first, double* opposite);
// The polygon under menu 9 or 11: 0 taken (the frame holds it and its
// lines are laid out), 1000 left.
FKLS_INTERNAL int32_t fktx_polyin(int32_t menu, FrameRec* frame);
// Stores the polygon of `count` input points: -1 refused, else 0 and the
// frame gets count + 1 vertices.
FKLS_INTERNAL int32_t fktx_polysto(int32_t count, const double* points, const int32_t* ids, FrameRec* frame);
// The highlight list of temporary frames: 1 add, 0 remove, 10 or 11
// redraw all.
FKLS_INTERNAL int32_t fktx_hlist(int32_t op, const ElemPtr* element);
FKLS_INTERNAL int32_t fktx_hlreset(void);
FKLS_INTERNAL int32_t fktx_hlredraw(const ElemPtr* element);
// The attention wait of the flowed text: the pick of a menu goes into
// FKTXLS's picked row and choice.
FKLS_INTERNAL int32_t fktx_lswait(int32_t mask, int32_t* result);
// Hands FKTXLS's attention back to the family entry (FKTXCM).
FKLS_INTERNAL int32_t fktx_lsstat(void);

// Defined with the flowed-text command and its storage.
FKLS_INTERNAL int32_t fktx_prmset(int32_t kind, ElemPtr* text);
FKLS_INTERNAL int32_t fktx_prmcopy(FlowSettings* out);
FKLS_INTERNAL int32_t fktx_prmecho(void);
FKLS_INTERNAL int32_t fktx_inflw(const ElemPtr* text);

// The table command.
FKLS_INTERNAL int32_t fktx_tblmain(void);

}  // extern "C"

#endif  // TARVEX_DRAFTFN_TEXT_TEXT_LIST_H
