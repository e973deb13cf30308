// The placement family's point storage: the header template in FKAPCM that
// every store of the family uses, and the reference point of a picked
// element that items 1 and 3 share.
#ifndef TARVEX_DRAFTFN_PLACEMENT_PLACEMENT_POINTS_H
#define TARVEX_DRAFTFN_PLACEMENT_PLACEMENT_POINTS_H

#include <cstdint>

#include "common/elem.h"
#include "draftfn/frame/drafting_calls.h"

namespace fkap __attribute__((visibility("hidden"))) {

// The status in of fkap_elmpnt asking for an ordinary store; any other
// value stores the point temporarily and marks the step.
constexpr int32_t kStoreOrdinary = 999;
// A store's status when the model is full.
constexpr int32_t kStoreFull = 100;

// Puts the header template back to a point (word 0 type 1, word 2 1, the
// rest 0).
void reset_template();

// Stores a point (model x, y) from the header template with C_mgcrt_stoelm;
// answers the store's status (0, or 100 when refused).
int32_t store_point(const double* xy, ElemPtr* out);

// The doubles of a placed numbered item: position, the cosine and sine of
// its rotation, its scale, then the word pair whose second word names the
// item's element; the rest 0.
constexpr int32_t kItemDoubles = 12;
constexpr int32_t kItemElementWord = 11;

// Stores a placed numbered item (kItemDoubles doubles) from the header
// template, whose type is 2001 for the store; the store's status.
int32_t store_item(const double* data, ElemPtr* out);

// The reference point of a picked element, stored as a point: `point`
// receives it, `second` the other end point when the reference point is an
// end point of the element.  Status in: kStoreOrdinary for an ordinary
// store, anything else for a temporary one followed by the step mark 1;
// status out 0 stored, 1 refused (no reference point, or the store failed).
void fkap_elmpnt(const ElemPtr* element, ElemPtr* created, double* point, double* second, int32_t* status);

// 0 stored, 1 menu pick, 2 end, 3 store refused, 4 pick refused: a point
// at an offset from the reference point (model x, y) of a picked element.
int32_t fkap_offpnt(const double* reference);

// View-axis and model coordinates through the axis of FKAPCM.
void to_model(const double* view, double* model);
void to_view(const double* model, double* view);

// A compound text of sub-kind 5 stands for its first member.
ElemPtr first_member(ElemPtr element);

// After a step stored its elements: true when the display drew them;
// else the view is drawn again, the step kept, and false.
bool step_drawn();

// The wait after new elements of the running step: attention 4 takes them
// back and shows them again, alternately; when another attention ends the
// wait, elements taken back at that moment go for good and the step is
// kept.  Answers that attention.
int32_t take_back_wait(int32_t mask);

}  // namespace fkap

#endif
