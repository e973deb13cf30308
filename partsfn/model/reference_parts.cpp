// Reference parts: creation, emptying, rebuild and display.
#include "partsfn/model/reference_parts.h"

#include <cstring>
#include <vector>

#include "partsfn/model/drawing_calls.h"
#include "partsfn/model/global_values.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_creation.h"
#include "partsfn/model/part_erasure.h"
#include "partsfn/model/part_links.h"
#include "partsfn/model/part_pick.h"
#include "partsfn/model/part_queries.h"
#include "partsfn/model/part_transfer.h"
#include "partsfn/model/upper_calls.h"
#include "partsfn/model/work_lists.h"
#include "platform/coreutil/part_edits.h"
#include "platform/fnlib2/fnlib2.h"

namespace {

using namespace parts_links;

// Fills reference parts with the views of other drawings and keeps them up to date. A rebuild
// empties the model's reference parts, then in passes lists the unhandled ones, gets each called
// drawing's model from the cache, builds a new part from its views and swaps the new header under
// the old part element, so that element outlives its content. The cache, the first-part flag and
// work buffer 4 are state shared between these steps. Reads and writes depend on the current
// model, so the order of the switches between source and target matters.
constexpr int32_t kRefBackup = 7001;
constexpr int32_t kRefList = 1;
constexpr int32_t kRefNestList = 2;
constexpr int32_t kRefHandled = 4;  // work buffer of the parts handled in a rebuild
constexpr int32_t kRefViewAxisWord = 24;
constexpr int32_t kRefNameChars = 20;
constexpr int32_t kRefBusy = 70;
constexpr PlacementAxis kRefIdentity{0.0, 0.0, 1.0, 0.0, 1.0};

// Model 0 marks a free slot. The three texts are the key; they have fixed lengths and no
// terminator, so they are compared and copied by length.
struct RefSlot {
  int32_t model = 0;
  char group[kRefIndexGroupChars] = {};
  char user[kRefIndexUserChars] = {};
  char name[kRefNameChars] = {};
};
RefSlot g_ref_cache[kRefCacheSlots];
// True until a rebuild meets its first part with a readable index. That part goes to
// parts_ref_recursive with operation 1, which checks nothing; the end of the rebuild sets the flag
// again.
bool g_ref_first_part = true;

// Whole fixed-length fields are compared, so the bytes after a shorter name count too and must be
// padded alike in both indexes.
bool ref_same_drawing(const RefIndex& a, const RefIndex& b) {
  return std::memcmp(a.group, b.group, kRefIndexGroupChars) == 0 &&
         std::memcmp(a.user, b.user, kRefIndexUserChars) == 0 &&
         std::memcmp(a.drawing, b.drawing, kRefNameChars) == 0;
}
bool ref_slot_is(const RefSlot& s, const RefIndex& r) {
  return s.model != 0 && std::memcmp(s.group, r.group, kRefIndexGroupChars) == 0 &&
         std::memcmp(s.user, r.user, kRefIndexUserChars) == 0 && std::memcmp(s.name, r.drawing, kRefNameChars) == 0;
}

// The close comes before the reset, which wipes the model number it needs.
void ref_close_slot(RefSlot& s) {
  if (s.model != 0) C_parts_dwgclose(s.model);
  s = RefSlot{};
}

void ref_double(const PlacementAxis& a, double* out) {
  out[0] = a.origin_x;
  out[1] = a.origin_y;
  out[2] = a.dir_cos;
  out[3] = a.dir_sin;
  out[4] = a.scale;
}

PlacementAxis ref_axis_of(const ElemPtr& e) {
  PlacementAxis a = kRefIdentity;
  // Five doubles are read straight into the structure from origin_x on, so its members must stay
  // contiguous and in the order ref_double writes them.
  C_mgqry_retrve(&e, 5, 0, &a.origin_x);
  return a;
}

// The free reference parts of the current model, in the walk's order.
std::vector<ElemPtr> ref_free_parts() {
  // The parts are gathered before any is handed out, so callers can empty or mark them without
  // disturbing the walk; `previous` carries the position from call to call.
  std::vector<ElemPtr> out;
  int32_t views = 1, headers = 1;
  PartsRefWalkState state{1};
  ElemPtr previous{0, 0}, next{0, 0}, view{0, 0};
  while (C_parts_nextrp(&views, &state, &headers, &previous, &next, &view) == PARTS_OK && next.elem != 0) {
    out.push_back(next);
    previous = next;
  }
  return out;
}

}  // namespace

extern "C" {

int32_t parts_ref_recursive(int32_t operation, const ElemPtr* part, const RefIndex* ref) {
  if (operation != 2) return 0;
  int32_t found = 0;
  // Climbs outwards and stops at the first match, as the callback returns true only while nothing
  // is found. Example: when drawing B holds a reference to B, the inner part has a reference part
  // to B above it and gives 1.
  each_enclosing(*part, [&](const ElemPtr& up, const ElemPtr&) {
    RefIndex other{};
    if (C_mgqry_getsgt(&up) == PART_KIND_REFERENCE && C_parts_gtrefidx(&up, &other) == PARTS_OK &&
        ref_same_drawing(other, *ref))
      found = 1;
    return found == 0;
  });
  return found;
}

int32_t parts_list_refparts(int32_t model) {
  std::vector<int32_t> headers;
  ModelState state;
  C_mltmi_micrnt(model);
  for_each_header(model, [&](const ElemPtr& h) {
    // Only parts with 0 in work buffer 4 are listed, so those already built, refused or without a
    // readable index are not tried again in a later pass.
    ElemPtr part = element_of(h);
    if (C_mgqry_getsgt(&h) == PART_KIND_REFERENCE && part.elem != 0 && C_mgqry_getworkb(kRefHandled, &part) == 0)
      headers.push_back(h.elem);
    return true;
  });
  std::vector<WorkNode> nodes(headers.size(), WorkNode{});
  for (size_t i = 0; i < headers.size(); ++i) nodes[i].element = headers[i];
  return parts_wlist_write(kRefList, static_cast<int32_t>(nodes.size()), nodes.data());
}

int32_t parts_refcache(int32_t operation, int32_t volume, const RefIndex* ref, int32_t* model) {
  if (operation == 1) {
    // Forgets the slots without closing their models; operation 3 is the one that closes them.
    for (RefSlot& s : g_ref_cache) s = RefSlot{};
    return PARTS_OK;
  }
  if (operation == 3) {
    for (RefSlot& s : g_ref_cache) ref_close_slot(s);
    return PARTS_OK;
  }
  if (operation != 2) return PARTS_BAD_POINTER;
  *model = 0;
  // The volume is not part of the key, so one run of the cache has to keep to one volume, as the
  // rebuild does.
  for (const RefSlot& s : g_ref_cache) {
    if (ref_slot_is(s, *ref)) {
      *model = s.model;
      return PARTS_OK;
    }
  }
  char group[kRefIndexGroupChars + 1] = {}, user[kRefIndexUserChars + 1] = {};
  std::memcpy(group, ref->group, kRefIndexGroupChars);
  std::memcpy(user, ref->user, kRefIndexUserChars);
  if (C_parts_ckdwgprv(1, volume, group, user) != PARTS_OK || C_parts_ckdwgprv(0, volume, group, user) != PARTS_OK)
    return PARTS_BAD_POINTER;
  RefSlot* slot = nullptr;
  for (RefSlot& s : g_ref_cache)
    if (!slot && s.model == 0) slot = &s;
  // With every slot taken, slot 0 is closed and reused. A later request may thus close a model
  // given out earlier, so callers finish with one before asking for the next.
  if (!slot) {
    ref_close_slot(g_ref_cache[0]);
    slot = &g_ref_cache[0];
  }
  ModelState state;
  // Each turn that runs out of memory closes one cached drawing and tries again, so the loop ends
  // at the latest when no slot is occupied. Another failure ends it at once.
  for (;;) {
    DwgCallRecord call{};
    call.kind = 1;
    call.volume = volume;
    std::memcpy(call.group, ref->group, sizeof call.group);
    std::memcpy(call.user, ref->user, sizeof call.user);
    std::memcpy(call.name, ref->drawing, sizeof call.name);
    call.group_length = ref->group_length;
    call.user_length = ref->user_length;
    int32_t called = 0;
    call.instance = &called;
    C_mgqry_mdlchkgd(0);
    int32_t rc = C_parts_dwgcall(call);
    C_mgqry_mdlchkgd(1);
    if (rc == PARTS_OK && called != 0) {
      // The called drawing's own reference parts are emptied before its views are copied; they
      // arrive without content and a later rebuild pass fills them.
      C_parts_destryrp(called);
      slot->model = called;
      std::memcpy(slot->group, ref->group, kRefIndexGroupChars);
      std::memcpy(slot->user, ref->user, kRefIndexUserChars);
      std::memcpy(slot->name, ref->drawing, kRefNameChars);
      *model = called;
      return PARTS_OK;
    }
    if (rc != PARTS_NO_MEMORY) return PARTS_BAD_POINTER;
    RefSlot* occupied = nullptr;
    for (RefSlot& s : g_ref_cache)
      if (!occupied && s.model != 0) occupied = &s;
    if (!occupied) return PARTS_BAD_POINTER;
    ref_close_slot(*occupied);
  }
}

int32_t C_parts_ctrfpart(int32_t mode, int32_t source, const PlacementAxis* axis, const ElemPtr* parent,
                         ElemPtr* part, RefIndex ref) {
  *part = ElemPtr{0, 0};
  if (parent->model == source || parent->model != MD.active_instance) return PARTS_BAD_ARG;
  // The old value goes back at the end instead of 0, so a caller that had set the flag keeps it.
  int32_t building = V2V3MD.reference_build;
  V2V3MD.reference_build = 1;
  int32_t view[4] = {};
  C_meqry_getvdp(view);
  int32_t target = parent->model;
  int32_t rc = PARTS_OK;
  // Mode 2 takes no backup here: the rebuild calls with it while holding its own under the same
  // number.
  if (mode == 1 && C_mdlut_mdlsave(target, kRefBackup) != 0) rc = PARTS_NO_MEMORY;
  ElemPtr header{0, 0};
  // The part is created at the identity, filled, and only then moved to its placement, so one
  // transformation carries the part and its content together.
  if (rc == PARTS_OK) rc = C_parts_ctsbpart(PART_KIND_REFERENCE, parent, &kRefIdentity, part);
  if (rc == PARTS_OK) {
    header = header_of(*part);
    if (parts_set_refidx(part, ref) != PARTS_OK) rc = PARTS_MODEL_FULL;
  }
  if (rc == PARTS_OK && C_mltmi_micrnt(source) != 0) rc = PARTS_NOT_CURRENT;
  if (rc == PARTS_OK) {
    C_parts_stctrfpa(1);
    std::vector<ElemPtr> views;
    ElemPtr first{0, 0}, at{source, 0}, next{0, 0};
    // The walk comes round to its first view again, and meeting that one ends it. The views are
    // collected first because the copying below keeps switching the current model.
    while (C_meqry_nextv(&at, &next) == 0 && next.elem != 0 && !same(next, first)) {
      if (first.elem == 0) first = next;
      views.push_back(next);
      at = next;
    }
    for (const ElemPtr& v : views) {
      ElemPtr made{0, 0};
      rc = C_parts_transfer(2, 2, &v, &header, &made);
      if (rc != PARTS_OK) break;
      int32_t axis_element = 0;
      // The axis word belongs to the source and the copy to the target, so the source is made
      // current for the read and the target again before the move. Axis number 0 gives the
      // identity.
      C_mltmi_micrnt(source);
      C_mgqry_retrve_l(&v, 1, kRefViewAxisWord, &axis_element);
      ElemPtr ae{source, axis_element};
      PlacementAxis view_axis = axis_element != 0 ? ref_axis_of(ae) : kRefIdentity;
      C_mltmi_micrnt(target);
      double f0[5], f1[5];
      ref_double(kRefIdentity, f0);
      ref_double(view_axis, f1);
      ElemPtr moved{0, 0};
      int32_t status = 0;
      C_mgrpl_trelem(1010, f0, f1, &made, &moved, &status);
    }
    // Reached after a broken-off copy loop too, so the switch and the current model are put back
    // on both paths.
    C_parts_stctrfpa(0);
    C_mltmi_micrnt(target);
  }
  if (rc == PARTS_OK) {
    double f0[5], f1[5];
    ref_double(kRefIdentity, f0);
    ref_double(*axis, f1);
    ElemPtr moved{0, 0};
    int32_t status = 0;
    if (C_mgrpl_trelem(1010, f0, f1, part, &moved, &status) != 0) rc = PARTS_MODEL_FULL;
  }
  if (rc == PARTS_OK) {
    if (C_parts_gtnestpa(3, kRefNestList, &header, 0) != PARTS_OK) rc = PARTS_NO_MEMORY;
    std::vector<int32_t> headers;
    for (auto* n = static_cast<WorkNode*>(C_parts_gethead(kRefNestList)); rc == PARTS_OK && n && n->element != 0;
         n = n->forward)
      headers.push_back(n->element);
    // Each nested header and its part element change to the reference kind together, so the two
    // agree and the headers can be listed by a later pass.
    for (int32_t h : headers) {
      ElemPtr e{target, h};
      if (C_mgqry_getgt(&e) != PARTS_TYPE_HEADER) continue;
      C_mgrpl_chgsgt(&e, PART_KIND_REFERENCE);
      ElemPtr pe = element_of(e);
      if (pe.elem != 0) C_mgrpl_chgsgt(&pe, PART_KIND_REFERENCE);
    }
  }
  C_mgqry_update(1);
  if (rc != PARTS_OK) {
    if (mode == 1) {
      C_mdlut_mdlrstr(target, kRefBackup);
      C_mltmi_miattr(target, 3, 1);
      C_mltmi_miactv(target);
      C_init1_intsym(1);
    }
    int32_t status = 0;
    // After a restore the new part may no longer exist, hence the check. In mode 2 nothing was
    // restored here, and this erase removes the half-built part.
    if (part->elem != 0 && valid(*part)) {
      C_parts_erasepa(1, part);
      C_mgers_erasez(part, &status);
      C_mgqry_update(1);
    }
    *part = ElemPtr{0, 0};
  }
  if (mode == 1) C_parts_dwgclose(C_mltmi_mifind(kRefBackup));
  C_parts_clrarea(1 << kRefNestList);
  C_meoper_setvdp(view);
  V2V3MD.reference_build = building;
  return rc;
}

int32_t C_parts_destryrp(int32_t model) {
  ModelState state;
  if (C_mltmi_micrnt(model) != 0) return PARTS_NOT_CURRENT;
  for (const ElemPtr& part : ref_free_parts()) {
    // Mode 2 empties the part but leaves its element, from which the rebuild later reads index and
    // placement. A failure stops here with the earlier parts already emptied and marked.
    int32_t rc = C_parts_erasepa(2, &part);
    if (rc != PARTS_OK) return rc;
    C_mgrpl_chghlw(&part, 1);
  }
  C_mgqry_update(1);
  return PARTS_OK;
}

int32_t C_parts_chgsmsho(int32_t display_mode, int32_t kind, const ElemPtr* part) {
  int32_t part_kind = 0;
  if (C_parts_ckpakind(part, &part_kind) != PARTS_OK || part_kind != PART_KIND_REFERENCE) return PARTS_BAD_POINTER;
  if (C_mgqry_gethlw(part) != 0) return PARTS_NO_CONTENT;
  int32_t full = 0;
  {
    ModelState state;
    C_mltmi_micrnt(part->model);
    for (const ElemPtr& other : ref_free_parts())
      if (!same(other, *part) && C_meqry_getnbxb(&other) == 0) ++full;
  }
  // The part itself is not counted. With a limit of 5, four other full parts still let this one
  // become full; with five, kinds 1 and 3 are refused and kind 4 falls back to simplified.
  bool at_limit = full >= PARTSCOM.full_display_limit;
  int32_t box = C_meqry_getnbxb(part);
  bool wants_full = kind == 1 || (kind == 3 && box == 1);
  if (wants_full && at_limit) return PARTS_LIMIT;
  int32_t now = box;
  switch (kind) {
    case 1: now = 0; break;
    case 2: now = 1; break;
    case 3: now = box == 0 ? 1 : (at_limit ? 1 : 0); break;
    case 4: now = at_limit ? 1 : 0; break;
    default: return PARTS_BAD_ARG;
  }
  // Mode 2 skips both display calls and mode 3 only this one; other modes make both, one on each
  // side of the flag change.
  if (display_mode != 2 && display_mode != 3) C_mgrpl_sho(2, part);
  C_mgrpl_setnbxb(now, part);
  if (display_mode != 2) C_mgrpl_sho(11, part);
  return PARTS_OK;
}

int32_t C_parts_rebuldrp(int32_t mode, int32_t model, int32_t volume) {
  if (C_parts_gtinitrp() == 0) return PARTS_OK;
  {
    ModelState state;
    C_mltmi_micrnt(model);
    if (C_parts_ckexstrp() != 1) return PARTS_OK;
  }
  if (volume == 0) {
    char drive[2] = {};
    C_parts_gtdrmcm(3, drive);
    // The drive's character code becomes the volume, 'D' giving 68; the unsigned cast keeps codes
    // above 127 from turning negative.
    volume = static_cast<uint8_t>(drive[0]);
  }
  C_parts_busycurs(kRefBusy, mode, 21);
  bool loud = mode == 1;
  if (C_parts_ckdwgvol(PARTS_VOL_KIND | PARTS_VOL_STATE | PARTS_VOL_LOCAL_KINDS, volume) != PARTS_OK) {
    if (loud) C_parts_dspmsg(parts_message_id_of(25, 421));
    C_parts_busycurs(kRefBusy, mode, 11);
    return PARTS_VOLUME_REFUSED;
  }
  ModelState state;
  TraversalState traversal;
  C_mltmi_micrnt(model);
  C_parts_destryrp(model);
  C_mltmi_micrnt(model);
  C_mgrpl_clrworkb(kRefHandled);
  // Taken after the emptying, so a failed rebuild goes back to reference parts that are empty and
  // marked, not to their former content.
  if (C_mdlut_mdlsave(model, kRefBackup) != 0) {
    C_parts_busycurs(kRefBusy, mode, 11);
    return PARTS_NO_MEMORY;
  }
  int32_t rebuild = C_parts_gtinitrp(), colour = C_parts_gtinitcl(), model_mode = C_parts_gtmodelm();
  // While this switch is 0 a further call of this function returns at once, so calling a drawing
  // cannot start a rebuild inside this one.
  C_parts_stinitrp(0);
  C_parts_stinitcl(1);
  parts_refcache(1, 0, nullptr, nullptr);
  C_parts_stmodelm(1);
  C_mltmi_miactv(model);
  if (loud) C_parts_dspmsg(parts_message_id_of(7, 336));

  int32_t rc = PARTS_OK;
  bool built = true;
  // Each pass fills one more level. If the model refers to B and B to C, pass 0 fills B, pass 1
  // fills C, and pass 2 builds nothing and ends the loop. Levels beyond the sixth stay empty.
  for (int32_t pass = 0; pass < kRefRebuildPasses && built && rc == PARTS_OK; ++pass) {
    built = false;
    C_mltmi_micrnt(model);
    if (parts_list_refparts(model) != PARTS_OK) {
      rc = PARTS_NO_MEMORY;
      break;
    }
    std::vector<int32_t> headers;
    for (auto* n = static_cast<WorkNode*>(C_parts_gethead(kRefList)); n && n->element != 0; n = n->forward)
      headers.push_back(n->element);
    for (int32_t h : headers) {
      C_mltmi_micrnt(model);
      ElemPtr part = element_of(ElemPtr{model, h});
      // The list is older than the changes made during this pass, so the part is checked again
      // before use.
      if (part.elem == 0 || !valid(part) || C_mgqry_getworkb(kRefHandled, &part) == 1) continue;
      RefIndex ref{};
      if (C_parts_gtrefidx(&part, &ref) != PARTS_OK) {
        C_mgrpl_setworkb(kRefHandled, 1, &part);
        continue;
      }
      bool first = g_ref_first_part;
      g_ref_first_part = false;
      if (parts_ref_recursive(first ? 1 : 2, &part, &ref) == 1) {
        C_mgrpl_setworkb(kRefHandled, 1, &part);
        C_mgrpl_chghlw(&part, 1);
        continue;
      }
      ElemPtr container = owner_of(part);
      PlacementAxis placement = ref_axis_of(part);
      int32_t called = 0;
      // A drawing that cannot be called only marks its part and the rebuild goes on, whereas a
      // failed creation below ends it and restores the model.
      if (parts_refcache(2, volume, &ref, &called) != PARTS_OK) {
        C_mltmi_micrnt(model);
        C_mgrpl_setworkb(kRefHandled, 1, &part);
        C_mgrpl_chghlw(&part, 1);
        continue;
      }
      // C_parts_ctrfpart refuses a parent outside the active model, and calling a drawing may have
      // changed which one is active.
      C_mltmi_miactv(model);
      C_mltmi_micrnt(called);
      C_mgrpl_clrworkb(kRefHandled);
      C_mltmi_micrnt(model);
      ElemPtr made{0, 0};
      rc = C_parts_ctrfpart(2, called, &placement, &container, &made, ref);
      C_mltmi_micrnt(model);
      if (rc != PARTS_OK) {
        C_mgrpl_chghlw(&part, 1);
        break;
      }
      int32_t old_colour = C_mgqry_gethcolr(&part);
      // The old element takes the new header and content, while `made` is left with the old header
      // and is erased with it. The colour is read before the swap and set again after it.
      parts_swap_headers(&part, &made);
      if (old_colour != 0) C_col_chgpartc(0, &part, old_colour);
      int32_t status = 0;
      C_parts_erasepa(1, &made);
      C_mgers_erasez(&made, &status);
      C_mgrpl_chghlw(&part, 0);
      // Runs after the marker word is cleared, since C_parts_chgsmsho turns marked parts away. A
      // part refused at the limit becomes simplified.
      if (pass == 0 && C_meqry_getnbxb(&part) == 0 && C_parts_chgsmsho(2, 1, &part) != PARTS_OK)
        C_mgrpl_setnbxb(1, &part);
      C_mgrpl_setworkb(kRefHandled, 1, &part);
      C_mgqry_update(1);
      built = true;
    }
  }
  C_parts_clrarea(1 << kRefList);
  if (rc != PARTS_OK) {
    C_mdlut_mdlrstr(model, kRefBackup);
    C_mltmi_miattr(model, 3, 1);
    C_init1_intsym(1);
  }
  C_parts_dwgclose(C_mltmi_mifind(kRefBackup));
  C_parts_stinitrp(rebuild);
  C_parts_stinitcl(colour);
  C_parts_stmodelm(model_mode);
  parts_refcache(3, 0, nullptr, nullptr);
  if (loud) {
    C_parts_clrmsg(parts_message_id_of(25, 469));
    C_parts_clrmsg(parts_message_id_of(25, 425));
    C_parts_clrmsg(parts_message_id_of(7, 336));
  }
  g_ref_first_part = true;
  C_parts_busycurs(kRefBusy, mode, 11);
  return rc;
}

}  // extern "C"
