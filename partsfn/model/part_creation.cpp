// Part headers, part elements and reference-part views as they are made.
#include "partsfn/model/part_creation.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_erasure.h"
#include "partsfn/model/part_links.h"
#include "platform/coreutil/part_edits.h"

namespace {

using namespace parts_links;

// Builds the elements that make up a part and links them to each other. A header comes first,
// since a part element stores its header's number; the header then records its last part element
// and a count of them. New elements go under whichever element is set as storer, so the code sets
// the storer for a store and resets it afterwards, also when the store fails. During a group edit
// (GPCOM.store_switch not 0) the part-header list is left alone and part elements go through a
// different store call.
constexpr int32_t kCreateHeaderRoomWords = 45;
constexpr int32_t kCreateListGrowRoom = 48;
// 128 and 129 equal 0x80 and 0x81, the colours C_parts_setphcol paints, so a new part matches its
// neighbours without a repaint.
constexpr int32_t kCreateColourUnderCurrent = 128;
constexpr int32_t kCreateColourElsewhere = 129;
constexpr int32_t kCreateDimensionTypes[] = {3015, 3016};
constexpr int32_t kCreateMarkedState = 17;

int32_t creation_room(int32_t words) {
  int32_t status = 0;
  C_mgqry_mfulck(2, words, &status);
  // Only the model-full status stops the caller; any other status counts as enough room.
  return status == PARTS_MODEL_FULL ? PARTS_MODEL_FULL : PARTS_OK;
}

// The first free slot of the part-header list, or one more at the end
// (the list grown by it when `grow`).  0 or 100.
int32_t creation_take_slot(const ElemPtr& list, bool grow, int32_t* slot) {
  int32_t count = 0;
  C_mgqry_retrve_l(&list, 1, kPartListCountWord, &count);
  std::vector<int32_t> slots(static_cast<size_t>(std::max(count, 0)));
  // The slots are read from word 1, so slot n, counted from 1, is also word n of the list. The
  // callers store the header's number at word slot on that basis.
  if (count > 0) C_mgqry_retrve_l(&list, count, 1, slots.data());
  *slot = 0;
  for (int32_t i = 0; i < count && *slot == 0; ++i)
    if (slots[static_cast<size_t>(i)] == 0) *slot = i + 1;
  if (*slot != 0) return PARTS_OK;
  *slot = count + 1;
  // Without grow the number past the end is only reported; the list keeps its length, so nothing
  // may be stored at that slot.
  if (!grow) return PARTS_OK;
  // The list grows by half its slots at once, the new ones free: grown by
  // one, it would be copied whole for every new part, and a drawing of
  // thousands of parts would fill its data area with the old copies.
  const int32_t more = std::max<int32_t>(1, count / 2);
  // Room is asked for the whole list plus its growth, since expanding copies it. With 10 full
  // slots, more is 5, the count becomes 15 and the new header takes slot 11.
  if (creation_room(C_mgqry_getdleng(&list) + more + kCreateListGrowRoom) != PARTS_OK) return PARTS_MODEL_FULL;
  if (C_mgcrt_expdata(&list, more) != 0) return PARTS_MODEL_FULL;
  const int32_t grown = count + more;
  // The count is raised only after the expansion succeeded, so it does not cover slots that do not
  // exist.
  C_mgrpl_replce_l(&list, 1, kPartListCountWord, &grown);
  return PARTS_OK;
}

}  // namespace

extern "C" {

int32_t parts_header_list_add(const ElemPtr* header) {
  ElemPtr list{0, 0};
  int32_t slot = 0;
  if (parts_header_list(&list) != PARTS_OK || creation_take_slot(list, true, &slot) != PARTS_OK)
    return PARTS_MODEL_FULL;
  // The index is registered before the list entry is written, so a failure here leaves the slot
  // free for the next header.
  if (C_cel_adpaidx(header, slot) != 0) return PARTS_NO_MEMORY;
  C_mgrpl_replce_l(&list, 1, slot, &header->elem);
  return PARTS_OK;
}

int32_t parts_header_list(ElemPtr* list) {
  if (C_meqry_getmdlh(PARTS_TYPE_HEADER_LIST, list) == 0) return PARTS_OK;
  int32_t tmpl[kElemAttrWords] = {PARTS_TYPE_HEADER_LIST, 0, 1};
  int32_t count = 0, status = 0;
  if (C_mgcrt_stodata(tmpl, 1, &count, list, &status) != 0 || status != 0) return PARTS_MODEL_FULL;
  return PARTS_OK;
}

int32_t C_parts_createph(int32_t mode, int32_t kind, const PlacementAxis* axis, ElemPtr* header) {
  *header = ElemPtr{0, 0};
  if (C_mltmi_micrnt(MD.active_instance) != 0) return PARTS_NOT_CURRENT;
  if (creation_room(kCreateHeaderRoomWords) != PARTS_OK) return PARTS_MODEL_FULL;
  ElemPtr list{0, 0};
  if (parts_header_list(&list) != PARTS_OK) return PARTS_MODEL_FULL;
  bool group_edit = GPCOM.store_switch != 0;
  int32_t slot = 0;
  // In a group edit the slot number still goes into the part index, but the list is neither grown
  // here nor given the header at the end.
  if (creation_take_slot(list, !group_edit, &slot) != PARTS_OK) return PARTS_MODEL_FULL;

  int32_t tmpl[kElemAttrWords] = {PARTS_TYPE_HEADER, kind, 1};
  std::vector<int32_t> words(kPartHeaderWords, 0);
  int32_t status = 0;
  if (C_mgcrt_stodata(tmpl, kPartHeaderWords, words.data(), header, &status) != 0 || status != 0) {
    *header = ElemPtr{0, 0};
    return PARTS_MODEL_FULL;
  }
  if (C_cel_adpaidx(header, slot) != 0) {
    // The header already exists at this point, so it is erased again rather than left without an
    // index.
    C_parts_eraseph(1, header);
    *header = ElemPtr{0, 0};
    return PARTS_NO_MEMORY;
  }
  // Each chain word starts with the header's own number, not 0. This has to be in place before the
  // origin element is stored under the header.
  std::vector<int32_t> chains(kPartHeaderChains, header->elem);
  C_mgrpl_replce_l(header, kPartHeaderChains, 0, chains.data());

  if (mode == 1) {
    int32_t view[4] = {};
    C_meqry_getvdp(view);
    // Makes the header the storer, so that the origin becomes its member and not one of the
    // current view.
    C_mecrt_ststoelm(header);
    int32_t saved_ctrfpa = C_parts_gtctrfpa();
    if (kind == PART_KIND_REFERENCE) C_parts_stctrfpa(1);
    int32_t origin_tmpl[kElemAttrWords] = {PARTS_TYPE_ORIGIN, 0, 0};
    ElemPtr origin{0, 0};
    double values[5] = {axis->origin_x, axis->origin_y, axis->dir_cos, axis->dir_sin, axis->scale};
    int32_t rc = C_mgcrt_stoelm(origin_tmpl, 5, values, nullptr, &origin, &status);
    // The switch, view and storer are put back before the result is tested, so the failure return
    // leaves them restored too.
    C_parts_stctrfpa(saved_ctrfpa);
    C_mgqry_update(1);
    C_meoper_setvdp(view);
    C_mecrt_ststoelm(nullptr);
    if (rc != 0 || status != 0) return PARTS_MODEL_FULL;
    C_mgrpl_replce_l(header, 1, kPartHeaderOrigin2, &origin.elem);
    C_mgrpl_replce_l(header, 1, kPartHeaderOrigin, &origin.elem);
  }
  // Written last, so a failure in the steps above leaves no entry for an unfinished header in the
  // list.
  if (!group_edit) C_mgrpl_replce_l(&list, 1, slot, &header->elem);
  return PARTS_OK;
}

int32_t parts_store_part_element(int32_t kind, const ElemPtr* header, const ElemPtr* parent,
                                 const PlacementAxis* axis, ElemPtr* part) {
  *part = ElemPtr{0, 0};
  if (header->model != MD.active_instance || parent->model != MD.active_instance) return PARTS_BAD_POINTER;
  if (!is_header(*parent) && !is_view_level(C_mgqry_getgt(parent))) return PARTS_BAD_POINTER;
  ElemPtr storer_before{0, 0};
  C_meqry_gtstoelm(&storer_before);
  C_mecrt_ststoelm(parent);
  int32_t tmpl[kElemAttrWords] = {PARTS_TYPE_ELEMENT, kind, 1};
  int32_t words[kPartElementWords] = {};
  double values[5] = {axis->origin_x, axis->origin_y, axis->dir_cos, axis->dir_sin, axis->scale};
  // Five doubles fill the first ten 32-bit words of the element.
  C_tool1_dpsto(values, reinterpret_cast<double*>(words), 5);
  words[kPartElementHeaderWord] = header->elem;
  int32_t status = 0;
  int32_t rc = GPCOM.store_switch != 0 ? C_mgcrt_stoelt_l(tmpl, kPartElementWords, words, part, &status)
                                       : C_mgcrt_stoelm_l(tmpl, kPartElementWords, words, part, &status);
  C_mecrt_ststoelm(storer_before.elem != 0 ? &storer_before : nullptr);
  if (rc != 0 || status != 0) {
    *part = ElemPtr{0, 0};
    return PARTS_MODEL_FULL;
  }
  // Link and count change only after a successful store, so the count does not include a part
  // element that was refused.
  C_mgrpl_replce_l(header, 1, kPartHeaderLastPart, &part->elem);
  C_merpl_chgpacnt(header, C_meqry_getpacnt(header) + 1);
  if (C_parts_ckpartmd(1, MD.active_instance) != 0) {
    int32_t current = C_mgqry_getmcurp(MD.active_instance);
    bool under_current = false;
    // Climbs the enclosing elements and stops at the first one that is the current part; reaching
    // the top without it gives the other colour.
    each_enclosing(*part, [&](const ElemPtr&, const ElemPtr& up) {
      under_current = up.elem == current;
      return !under_current;
    });
    C_mgrpl_chghcolr(part, under_current ? kCreateColourUnderCurrent : kCreateColourElsewhere);
  }
  return PARTS_OK;
}

int32_t C_parts_createrd(ElemPtr* element) {
  *element = ElemPtr{0, 0};
  int32_t tmpl[kElemAttrWords] = {kRefViewType, kRefViewSubtype, 1};
  std::vector<int32_t> words(kRefViewWords, 0);
  int32_t status = 0;
  if (C_mgcrt_stoelm_l(tmpl, kRefViewWords, words.data(), element, &status) != 0 || status != 0) {
    *element = ElemPtr{0, 0};
    return PARTS_MODEL_FULL;
  }
  std::vector<int32_t> chains(kPartHeaderChains, element->elem);
  C_mgrpl_replce_l(element, kPartHeaderChains, 0, chains.data());
  return PARTS_OK;
}

int32_t parts_swap_headers(const ElemPtr* first, const ElemPtr* second) {
  // Both headers are read before anything is relinked, because header_of follows the links being
  // changed. With P1-H1 and P2-H2 at the start, the result is P1-H2 and P2-H1, in both directions.
  ElemPtr h1 = header_of(*first), h2 = header_of(*second);
  C_merpl_chgpahdr(first, &h2);
  C_merpl_chgpahdr(second, &h1);
  C_merpl_chgpaptr(&h1, second);
  C_merpl_chgpaptr(&h2, first);
  return PARTS_OK;
}

int32_t parts_mark_compounds(const ElemPtr* part) {
  ElemPtr header{0, 0};
  int32_t rc = C_parts_ckpaptr(part, &header);
  if (rc != PARTS_OK) return rc;
  TraversalState traversal;
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 8, 1);
  C_meqry_stnexte(&header);
  ElemPtr at{0, 0}, next{0, 0};
  while (C_mgqry_nexte(&at, &next) == 0 && next.elem != 0) {
    int32_t type = C_mgqry_getgt(&next);
    if (type == kCreateDimensionTypes[0] || type == kCreateDimensionTypes[1]) C_meers_setutl(&next, kCreateMarkedState);
    at = next;
  }
  // Takes the start element off again, so that later walks do not begin at this header.
  C_meqry_stnexte(nullptr);
  return PARTS_OK;
}

}  // extern "C"
