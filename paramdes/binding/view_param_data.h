// The parametric data of a whole view or part: freed after elements left
// parametric use, erased, cleaned up when nothing parametric is left, and
// the command's snapshot of the whole model in scratch model 5060.
#ifndef TARVEX_PARAMDES_BINDING_VIEW_PARAM_DATA_H
#define TARVEX_PARAMDES_BINDING_VIEW_PARAM_DATA_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

enum { kPduScratchModel = 5060 };

// Copies the temporary group's elements with their constraint, dimension
// and parameter sets into a view, detail or part (3005, 3007, 3410) of the
// current model: 0; -4 another target; -1 a snapshot is held, the group is
// empty, the model cannot be saved or the list of sets cannot grow; 1 a
// set has a member outside the group; -2 a store failed; -3 the target's
// drawing already has parameters.  A failure leaves the model as it was.
int32_t C_pdu_pdcopy(const ElemPtr* target);
// Deletes the constraint sets of the temporary group's elements (without
// telling the solver) and the parameter sets of its parametric texts, then
// cleans the view of its first element: 0, or -1 for an empty group.
int32_t C_pdu_pdfree(void);
// Erases every constraint set, tag and parameter set of a view, detail or
// part (3005, 3007, 3410) and the view's table: 0, or -1 for another type
// or an element outside the current model.
int32_t C_pdu_pders(const ElemPtr* element);
// When the current view holds no constraint set but its axis set: frees
// its parametric data and erases its table, and in a drawing of several
// views the drawing's table, when they hold no entry.
void pdu_pdclean(void);
// Mode 0 saves the model (-1 when it cannot, and no snapshot is held),
// 1 restores the snapshot when one is held (as often as asked), 2 closes
// it; 0 otherwise.
int32_t pdu_snapshot(int32_t mode);
// 1 while a snapshot is held.
int32_t pdu_snapshot_held(void);

}  // extern "C"

namespace pdu {

// Saves the current view, storing element, axis and current part, and
// puts them back when it goes.
class ViewContext {
 public:
  ViewContext();
  ~ViewContext();
  ViewContext(const ViewContext&) = delete;
  ViewContext& operator=(const ViewContext&) = delete;
  // Makes a view, detail or part header current and the owner of new
  // elements (a part header also the current part).
  void enter(const ElemPtr& owner);

 private:
  int32_t view_[4] = {};
  int32_t axis_[4] = {};
  int32_t part_ = 0;
};

// The view, detail or part header that holds an element (0/0 none).
ElemPtr owner_view(const ElemPtr& element);

}  // namespace pdu

#endif
