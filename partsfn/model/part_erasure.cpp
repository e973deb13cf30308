// Erasing parts bottom up and releasing their storage by hand.
#include "partsfn/model/part_erasure.h"

#include <vector>

#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_creation.h"
#include "partsfn/model/part_links.h"
#include "partsfn/model/work_lists.h"
#include "platform/coreutil/part_edits.h"

namespace {

using namespace parts_links;

// Erases parts together with the parts nested in them and hands their header slots back to the
// free chain. C_parts_erasepa lists the headers, copies them into a vector and runs
// C_parts_eraseph on them from last to first. That call clears the members through
// erasure_members, releases the data elements and, in mode 1, the header itself. The work goes
// through the shared MODEL, MD4D and MD4H storage, so an element leaves its chains and lists
// before its slot is freed. For a reference part, a closing sweep removes details that no
// placement uses.
constexpr int32_t kEraseEraseList = 3;
constexpr int32_t kEraseHeaderSlotWords = 12;
constexpr int32_t kEraseDataGrowth = 4097;
constexpr int32_t kEraseHeaderGrowth = 4096;
constexpr int32_t kEraseGrowthFailedFlag = 4;
constexpr int32_t kEraseUtilityRemove = 4;
constexpr int32_t kEraseBoundaryType = 2110;
constexpr int32_t kEraseSplitPieceType = 15;
constexpr int32_t kEraseSplitPieceSubtype = 2;
constexpr int32_t kEraseDetailPlacementKind = 1;

bool erasure_set_type(int32_t type) { return type == 3012 || (type >= 3030 && type <= 3032); }
bool erasure_annotation_type(int32_t type) {
  return (type >= 3014 && type <= 3016) || (type >= 3018 && type <= 3021) || (type >= 9000 && type <= 9500);
}

// Walks the members the traversal admits and calls fn on each; fn answers
// true when the walk must start again (it changed the model).
template <class Fn>
void erasure_walk(Fn fn) {
  for (int32_t guard = 0; guard < 1000000; ++guard) {
    ElemPtr at{0, 0}, next{0, 0};
    bool again = false;
    while (C_mgqry_nexte(&at, &next) == 0 && next.elem != 0) {
      // After a change the saved position may name an erased element, so the walk starts again
      // from the front. When fn answers true it must have erased the element or made it stop
      // matching; otherwise the same element comes back until the guard of 1000000 rounds runs
      // out.
      if (fn(next)) {
        again = true;
        break;
      }
      at = next;
    }
    if (!again) return;
  }
}

// Growths of the storage views, each setting message flag 4 on failure.
bool erasure_data_room(int32_t index) {
  if (MODEL.data_capacity >= index + 1) return true;
  // The request goes beyond the index so that later writes find room: index 500 with a capacity of
  // 500 asks for 4597 words.
  if (C_mgrpl_grwarea(1, index + kEraseDataGrowth) == 0) return true;
  C_subcore_msgflg(kEraseGrowthFailedFlag);
  return false;
}
bool erasure_header_room(int32_t position) {
  // The position counts header words and a slot takes 12 of them, so word 365 belongs to slot 30.
  if (C_mgrpl_grwgpl(position / kEraseHeaderSlotWords) != 0) {
    C_subcore_msgflg(kEraseGrowthFailedFlag);
    return false;
  }
  if (MODEL.header_capacity >= position) return true;
  if (C_mgrpl_grwarea(2, position + kEraseHeaderGrowth) == 0) return true;
  C_subcore_msgflg(kEraseGrowthFailedFlag);
  return false;
}

// Steps 2 to 4 of a header's erase: sets, annotations, then every member.
void erasure_members(int32_t mode) {
  C_mgoper_sttrvs(7, 0, 0, 0, 0, 0, 0, 0, 1);
  erasure_walk([](const ElemPtr& e) {
    if (!erasure_set_type(C_mgqry_getgt(&e))) return false;
    C_meers_setdel(&e);
    C_meers_delset(&e);
    return true;
  });
  erasure_walk([](const ElemPtr& e) {
    // An annotation already in state 4 is passed over. Without this test each restart would stop
    // at the same element again, as setting the state does not remove it from the walk.
    if (!erasure_annotation_type(C_mgqry_getgt(&e)) || C_meqry_getutl(&e) == kEraseUtilityRemove) return false;
    C_merpl_setersb(0, &e);
    C_meers_setutl(&e, kEraseUtilityRemove);
    return true;
  });
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 8, 1);
  for (int pass = 0; pass < 2; ++pass) {
    erasure_walk([mode](const ElemPtr& e) {
      int32_t type = C_mgqry_getgt(&e), sub = C_mgqry_getsgt(&e);
      // Answering false leaves the element in place and lets the walk go on past it, which is how
      // mode 2 keeps the origin element.
      if (mode == 2 && type == PARTS_TYPE_ORIGIN && sub == 0) return false;
      if (type == 3011 && (sub == 0 || sub == 1)) return false;
      int32_t status = 0;
      if (type == kEraseSplitPieceType && sub == kEraseSplitPieceSubtype) {
        C_meers_delosp(&e);
      } else {
        if (type == kEraseBoundaryType) C_meoper_dcptbl(&e);
        C_mgers_erasez(&e, &status);
      }
      return true;
    });
  }
}

void erasure_unplaced_details(int32_t model);

}  // namespace

extern "C" {

void parts_release_storage(const ElemPtr* element) {
  // Out of its container's member chain first, so that no walk meets the
  // slot once it is free.
  C_mgrpl_unchain(element);
  // The data position is read while the header words still stand, because the loop at the end
  // clears them.
  int32_t data = C_mgqry_getdtptr(element);
  int32_t p = element->elem;
  if (data > 0 && erasure_data_room(data)) MD4D[data + 1] = 0;
  if (erasure_header_room(p)) {
    // The freed slot becomes the new head and its first word links to the old one. With free_head
    // at 240, releasing slot 360 stores 240 in MD4H[360] and sets free_head to 360. The clearing
    // loop therefore starts at word 1, as clearing word 0 would cut the chain.
    MD4H[p] = MODEL.free_head;
    MODEL.free_head = p;
  }
  for (int32_t i = 1; i < kEraseHeaderSlotWords; ++i)
    if (erasure_header_room(p + i)) MD4H[p + i] = 0;
}

void parts_remove_from_header_list(const ElemPtr* header) {
  ElemPtr list{0, 0};
  if (C_meqry_getmdlh(PARTS_TYPE_HEADER_LIST, &list) != 0) return;
  int32_t block = C_mgqry_getdtptr(&list);
  if (block <= 0) return;
  int32_t k = header->model;
  int32_t* table = AVWDTL.slot_table[k - 1];
  int32_t table_size = AVWDTL.table_size[k - 1];
  // The word at block + 2 holds the number of entries, and entry n lies at block + 2 + n, counted
  // from 1.
  int32_t* count = &MD4D[block + 2];
  // The slot does not advance after a removal, since the next entry has just moved into it and
  // must be tested too.
  for (int32_t slot = 1; slot <= *count;) {
    if (MD4D[block + 2 + slot] != header->elem) {
      ++slot;
      continue;
    }
    int32_t old = *count;
    // With four entries and a match in slot 2, entries 3 and 4 move to slots 2 and 3, and the slot
    // recorded for each moved header drops by one. The table is indexed by header number, the word
    // position divided by 12; a missing table, a number beyond its size or an entry of 0 is left
    // alone.
    for (int32_t later = slot; later < old; ++later) {
      int32_t moved = MD4D[block + 3 + later];
      MD4D[block + 2 + later] = moved;
      int32_t number = moved / kEraseHeaderSlotWords;
      if (moved != 0 && table && number < table_size && table[number] > 0) --table[number];
    }
    // The first word stays three above the entry count: going from four entries to three stores 6
    // here.
    MD4D[block] = old + 2;
    *count = old - 1;
    MD4D[block + 2 + old] = 0;
  }
}

int32_t C_parts_eraseph(int32_t mode, const ElemPtr* header) {
  // The caller's model mode is kept and put back at the end. The inner block closes first, so the
  // two state objects are destroyed before the mode is restored.
  int32_t model_mode = C_parts_gtmodelm();
  C_parts_stmodelm(1);
  {
    ModelState state;
    TraversalState traversal;
    int32_t context[4] = {};
    C_meoper_ptrax(11, context);
    C_mltmi_micrnt(header->model);
    C_meqry_stnexte(header);
    C_mecrt_ststoelm(header);
    erasure_members(mode);
    // The walks were tied to this header for erasure_members only; the null calls end that before
    // the header's own words are changed.
    C_meqry_stnexte(nullptr);
    C_mecrt_ststoelm(nullptr);

    int32_t zero = 0;
    C_mgrpl_replce_l(header, 1, kPartHeaderOrigin, &zero);
    for (int32_t word : {kPartHeaderParameter, kPartHeaderContour}) {
      int32_t p = 0;
      C_mgqry_retrve_l(header, 1, word, &p);
      if (p == 0) continue;
      ElemPtr data{header->model, p};
      parts_release_storage(&data);
      // The word is zeroed after the release so that a header kept in mode 2 does not name a freed
      // slot.
      C_mgrpl_replce_l(header, 1, word, &zero);
    }
    if (mode == 1) {
      int32_t block = C_mgqry_getdtptr(header);
      if (block > 0) MD4D[block + 1] = 0;
      // The handover needs the part element, which is found through the header, so it comes before
      // the header is released.
      ElemPtr part = element_of(*header);
      if (part.elem != 0) parts_desc_handover(&part);
      int32_t second = C_mgqry_getd2ptr(header);
      if (second > 0) MD4D[second + 1] = 0;
      ElemPtr set{0, 0};
      // A header that belongs to a set is taken out of it first, or the set would go on naming a
      // freed slot.
      if (C_mgqry_getpar(header, 1, 0, &set) >= 1 && set.elem != 0) C_meers_delmem(&set, header);
      // The slot goes last: the list is found through the header's model.
      ElemPtr released = *header;
      parts_remove_from_header_list(&released);
      parts_release_storage(&released);
    }
    C_meoper_ptrax(13, context);
  }
  C_parts_stmodelm(model_mode);
  return PARTS_OK;
}

int32_t C_parts_erasepa(int32_t mode, const ElemPtr* part) {
  ElemPtr header = header_of(*part);
  // A part without a header has nothing to erase here and counts as success.
  if (header.elem == 0 || !is_header(header)) return PARTS_OK;
  int32_t kind = C_mgqry_getsgt(&header);
  int32_t rc = PARTS_OK;
  if (kind == PART_KIND_REFERENCE) {
    int32_t count = 0, depth = 0;
    if (C_meqry_dtpchk(3, kEraseDetailPlacementKind, &header, &count, DTLCHK.area[header.model - 1], &depth) != 0)
      return PARTS_NO_MEMORY;
    rc = C_parts_gtnestpa(3, kEraseEraseList, &header, 0);
  } else {
    rc = C_parts_gtnestpa(2, kEraseEraseList, &header, 0);
  }
  if (rc != PARTS_OK) {
    // The lists are cleared by bit mask, so list 3 is bit value 8. A listing that failed part way
    // is dropped here as well.
    C_parts_clrarea(1 << kEraseEraseList);
    return rc == PARTS_NO_MEMORY ? PARTS_NO_MEMORY : PARTS_BAD_POINTER;
  }
  // The headers are copied out so that the work list can be cleared before any erasing starts.
  std::vector<int32_t> headers;
  for (auto* n = static_cast<WorkNode*>(C_parts_gethead(kEraseEraseList)); n && n->element != 0; n = n->forward)
    headers.push_back(n->element);
  C_parts_clrarea(1 << kEraseEraseList);

  // The active part of the view or detail above the part is forgotten when
  // it is about to go.
  ElemPtr top{0, 0};
  C_parts_gttoppa(part, &top);
  ElemPtr above = owner_of(top);
  CelInfo info{};
  bool detail = C_mgqry_getgt(&above) != 3005;
  int32_t got = detail ? C_cel_gtdtinf(1, above.elem, &info, nullptr) : C_cel_gtavinf(1, above.elem, &info, nullptr);
  if (got == 0 && info.part != 0) {
    ElemPtr active{above.model, info.part};
    ElemPtr active_header = header_of(active);
    for (int32_t h : headers) {
      // The active part may be any of the nested parts, so its header is compared with the whole
      // list. On a match the part and the lowest flag bit are cleared and the record is written
      // back to the detail or view it came from.
      if (h != active_header.elem) continue;
      info.part = 0;
      info.flags &= ~1;
      if (detail) C_cel_addtinf(1, above.elem, &info);
      else C_cel_adavinf(1, above.elem, &info);
      break;
    }
  }

  C_parts_sttoppar(0);
  for (size_t i = headers.size(); i-- > 0;) {
    ElemPtr h{header.model, headers[i]};
    if (!valid(h)) continue;
    // Entry 0 is treated as the part's own header and comes last. In mode 2 with headers A, B and
    // C, C and B are erased in mode 1 and A in mode 2, which keeps A.
    C_parts_eraseph(i == 0 && mode != 1 ? 2 : 1, &h);
  }
  C_parts_sttoppar(1);
  if (kind == PART_KIND_REFERENCE) erasure_unplaced_details(header.model);
  return PARTS_OK;
}

int32_t parts_erase_whole(const ElemPtr* part) {
  // The part element must outlive this call, as C_parts_erasepa finds the header through it.
  const int32_t rc = C_parts_erasepa(1, part);
  if (rc != PARTS_OK) return rc;
  int32_t status = 0;
  C_mgers_erasez(part, &status);
  return PARTS_OK;
}

}  // extern "C"

namespace {

// The view elements of reference parts (details of sub-type 100) that no
// placement uses any more, from the last to the first, erased with their
// contents and their storage released. The drafter's own details stay,
// placed or not.
void erasure_unplaced_details(int32_t model) {
  ModelState state;
  TraversalState traversal;
  C_mltmi_micrnt(model);
  std::vector<ElemPtr> details;
  ElemPtr at{0, 0}, next{0, 0};
  while (C_meqry_nextd(&at, &next) == 0 && next.elem != 0) {
    // The walk can come round to the first detail again, and this test ends it there.
    if (!details.empty() && same(next, details.front())) break;
    details.push_back(next);
    at = next;
  }
  for (size_t i = details.size(); i-- > 0;) {
    ElemPtr d = details[i];
    // The placement count is read when a detail's turn comes, not while collecting, so placements
    // that went with the contents of a detail erased earlier in this loop no longer count.
    if (!valid(d) || C_mgqry_getgt(&d) != 3007 || C_mgqry_getsgt(&d) != kRefViewSubtype ||
        C_meqry_getdtcnt(&d) >= 1)
      continue;
    C_meqry_stnexte(&d);
    erasure_members(1);
    C_meqry_stnexte(nullptr);
    int32_t second = C_mgqry_getd2ptr(&d);
    if (second > 0) MD4D[second + 1] = 0;
    parts_release_storage(&d);
  }
}

}  // namespace
