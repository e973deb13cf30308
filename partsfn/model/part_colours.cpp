// Part colours in part mode and the target mark.
#include "partsfn/model/part_colours.h"

#include "partsfn/model/part_links.h"
#include "partsfn/model/work_lists.h"

namespace {

using namespace parts_links;

// Repaints part headers to show which parts lie inside the current one, and passes a target part
// between callers through a mark in a work buffer. The repaint lists the nesting of the view in
// work list 0 and clears that list on the way out, also after a failure. The mark is set by one
// call and consumed by the next search.
constexpr int32_t kColourList = 0;
constexpr int32_t kTargetBuffer = 2;

}  // namespace

extern "C" {

int32_t C_parts_setphcol() {
  if (C_parts_ckpartmd(1, MD.active_instance) == 0) return PARTS_OK;
  ElemPtr view = current_view_or_detail();
  if (view.elem == 0 || view.model != MD.active_instance) return PARTS_OK;
  if (C_parts_gtnestpa(2, kColourList, &view, 0) != PARTS_OK) {
    C_parts_clrarea(1 << kColourList);
    return PARTS_NO_MEMORY;
  }
  C_parts_chgorder(kColourList);
  int32_t current = C_mgqry_getmcurp(MD.active_instance);
  int32_t top_colour = 0, current_level = -1;
  // The walk relies on each part standing before the parts nested in it, with levels telling where
  // a sub-tree ends.
  for (auto* n = static_cast<WorkNode*>(C_parts_gethead(kColourList)); n && n->element != 0; n = n->forward) {
    if (n->level == 0) continue;  // the view itself
    ElemPtr header{view.model, n->element};
    ElemPtr part = element_of(header);
    if (part.elem == 0) continue;
    // The colour of the nearest top-level part, read before it is painted.
    if (n->level == 1) top_colour = C_mgqry_gethcolr(&part);
    // With the current part at level 2, following parts at level 3 or deeper are inside it; the
    // next part at level 2 or 1 ends that.
    if (current_level >= 0 && n->level <= current_level) current_level = -1;
    if (n->element == current) {
      C_mgrpl_chghcolr(&part, top_colour);
      current_level = n->level;
    } else {
      C_mgrpl_chghcolr(&part, current_level >= 0 ? kPartsColourInCurrent : kPartsColourOther);
    }
  }
  C_parts_clrarea(1 << kColourList);
  return PARTS_OK;
}

int32_t C_parts_settarpa(const ElemPtr* part) {
  if (!valid(*part)) return PARTS_BAD_POINTER;
  ModelState state;
  C_mltmi_micrnt(part->model);
  C_mgrpl_clrworkb(kTargetBuffer);
  C_mgrpl_setworkb(kTargetBuffer, 1, part);
  return PARTS_OK;
}

int32_t C_parts_gettarpa(int32_t model, ElemPtr* out) {
  ModelState state;
  int32_t k = out->model != 0 ? out->model : model;
  *out = ElemPtr{k, 0};
  if (C_mltmi_micrnt(k) != 0) return PARTS_NOT_CURRENT;
  // Elements are 12 words apart: with header_end 36 the loop tries 1, 13 and 25.
  for (int32_t p = 1; p + 11 <= MODEL.header_end; p += 12) {
    ElemPtr e{k, p};
    if (!valid(e) || C_mgqry_getworkb(kTargetBuffer, &e) != 1) continue;
    // The mark is taken off, so that the next search finds the next one.
    C_mgrpl_setworkb(kTargetBuffer, 0, &e);
    *out = e;
    return PARTS_OK;
  }
  return PARTS_NO_PART;
}

}  // extern "C"
