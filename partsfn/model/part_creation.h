// Creation of parts: the part header with its origin element and its slot
// in the model's part-header list, a part element for each use, the view
// element of a reference part, and the small relinks and marks that the
// transfer and update of parts make.
#ifndef TARVEX_PARTSFN_MODEL_PART_CREATION_H
#define TARVEX_PARTSFN_MODEL_PART_CREATION_H

#include <cstdint>

#include "common/elem.h"
#include "partsfn/model/part_model.h"

extern "C" {

// The view element of a reference part: type 3007, sub-type 100.
constexpr int32_t kRefViewType = 3007;
constexpr int32_t kRefViewSubtype = 100;
constexpr int32_t kRefViewWords = 30;

// Creates a part header of the kind in the active model (mode 1 also its
// origin element at the placement); 0, 100 when the model is full, 212
// when its part index cannot be registered.
int32_t C_parts_createph(int32_t mode, int32_t kind, const PlacementAxis* axis, ElemPtr* header);
// Stores a part element for the header under the parent (a part header or
// a view-level element of the active model); 0, 1 for a header or parent
// outside the active model or a parent of another type, 100 when the store
// fails.
int32_t parts_store_part_element(int32_t kind, const ElemPtr* header, const ElemPtr* parent,
                                 const PlacementAxis* axis, ElemPtr* part);
// Creates the view element of a reference part; 0 or 100.
int32_t C_parts_createrd(ElemPtr* element);
// Exchanges the part headers of two part elements and the part elements of
// the two headers.
int32_t parts_swap_headers(const ElemPtr* first, const ElemPtr* second);
// Utility state 17 on every dimension (3015, 3016) of the part.
int32_t parts_mark_compounds(const ElemPtr* part);

// The part-header list of the active model (its model header 3400), made
// empty when the model has none yet; 0 or 100.
int32_t parts_header_list(ElemPtr* list);
// Enters a header made by a copy into the part-header list of its model
// (the first free slot, or one more) and records its slot; 0, 100 or 212.
int32_t parts_header_list_add(const ElemPtr* header);

}  // extern "C"

#endif
