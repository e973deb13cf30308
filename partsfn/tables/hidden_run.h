// The hidden-line run's own pieces: the store of hiding contours, the depth
// of a part below the run's root, and the hiding of one element against
// every stored contour in front of it.
#ifndef TARVEX_PARTSFN_TABLES_HIDDEN_RUN_H
#define TARVEX_PARTSFN_TABLES_HIDDEN_RUN_H

#include <cstdint>
#include <vector>

#include "common/elem.h"
#include "platform/coreutil/coreutil.h"

// One hiding contour: its box (minimum x, maximum x, minimum y, maximum y),
// its depth, the pointer word of its contour element (in the model of the
// elements hidden) and the element's words, read once for the run.
struct HidingContour {
  double box[4] = {};
  double z = 0.0;
  int32_t contour = 0;
  std::vector<int32_t> words;
};

// The store: operation 0 frees it, 1 appends the record (its box computed
// from its words; 1 when no room is left: at most 100 blocks of 500 beyond
// the first 500), 2 reads record n (from 1; 1 for none), 3 answers the
// count.
int32_t parts_contour_store(int32_t op, int32_t n, HidingContour* record);
// Whether a run looks its candidate contours up in an index of their boxes
// (1, the default) or tries every stored contour (0); the results are the
// same.
void parts_hide_indexed(int32_t on);
// Record n while the store holds it, else null.
const HidingContour* parts_contour_record(int32_t n);
// The depth of a part (by its header): its z value and those of the parts
// around it, up to (not with) the root's header.
double parts_part_z(const ElemPtr* header, const ElemPtr* root);
// Hides an element at a depth against the stored contours strictly in front
// of it, in store order; 0, or -9 for a refused write.  *changed is set when
// any contour recorded intervals on it.
int32_t parts_hide_element(const ElemPtr* element, double depth, int32_t style, int32_t* changed);

// The root of a run and the part current before it: in a part model the
// active part's header (and that part), else the current view or detail
// (and the part its record names, with the record).
struct HiddenRunRoot {
  ElemPtr root{0, 0}, saved_part{0, 0};
  bool part_model = false, info_read = false;
  int32_t detail = 0;
  CelInfo saved_info{};
};
void parts_hide_root(HiddenRunRoot* at);
// The part current before is current again (or none, new elements going to
// the view), and part mode is left outside a part model.
void parts_hide_root_restore(const HiddenRunRoot& at);
// Whether the root's own part or any part below it, nested ones included,
// has its contour switch on.
bool parts_any_contour_switch(const ElemPtr& root);

extern "C" {
// Makes a part the current part of its view or detail (model, storing and
// the cell's record).  0.
int32_t C_parts_cgactive(const ElemPtr* part);
// The run: scope 1 all parts and elements, 2 by the work bits; the style
// word of every interval recorded.  0, -8 interrupted, -9 a refused write.
int32_t C_parts_exechide(int32_t scope, int32_t style);
// Removes the hidden information of every shown point, line, arc and curve
// of the current level (the current part's members, else the view's own
// elements); 0.
int32_t C_parts_RecoverNonParts();
// The same for every part below the root with the parts nested in it
// (reference parts passed over), each made current in turn; 0.
int32_t C_parts_RecoverParts(const ElemPtr* root);
}

#endif
