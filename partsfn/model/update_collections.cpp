// Collections of the parts an update or a filing may touch.
#include "partsfn/model/update_collections.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_displays.h"
#include "partsfn/model/part_links.h"
#include "partsfn/model/work_lists.h"
#include "platform/coreutil/part_edits.h"

namespace {

using namespace parts_links;

// Filters the part nesting held in work list 0 and leaves in work list 1 the nodes an update may
// touch. Both entry points copy the used nodes first, drop repeated uses of a shared set when
// asked, and test parts through the same helpers, from a part's header down to its single members.
// One entry keeps or drops whole top-level blocks; the other works through the temporary group and
// drops a refused part together with the parts enclosing it. List 0 must already be in tree order,
// because a block's end is read from the levels.
constexpr int32_t kCollectIn = 0;
constexpr int32_t kCollectOut = 1;
constexpr int32_t kCollectLowFlags = 0x3F;


// The reason a member refuses its part under the flags, 0 for none.
int32_t collect_member_reason(const ElemPtr& m, int32_t flags) {
  int32_t type = C_mgqry_getgt(&m), sub = C_mgqry_getsgt(&m);
  if ((flags & PARTS_COLLECT_NO_DETAIL) && type == 2001) return PARTS_REFUSED_DETAIL;
  if ((flags & PARTS_COLLECT_NO_REFERENCE) && type == PARTS_TYPE_ELEMENT && sub == PART_KIND_REFERENCE)
    return PARTS_REFUSED_REFERENCE;
  if ((flags & PARTS_COLLECT_NO_SYMBOL) && type == 2002 && (sub == 0 || sub == 1)) return PARTS_REFUSED_SYMBOL;
  if ((flags & PARTS_COLLECT_NO_LIBRARY) && type == PARTS_TYPE_ELEMENT &&
      (sub == PART_KIND_LIBRARY || sub == PART_KIND_PARAM_LIBRARY))
    return PARTS_REFUSED_LIBRARY;
  return 0;
}

// Stops at the first refused member, so the reason is that of the first one met in traversal
// order. A part without members gives 0.
int32_t collect_part_reason(const ElemPtr& header, int32_t flags) {
  TraversalState traversal;
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 8, 1);
  C_meqry_stnexte(&header);
  ElemPtr at{0, 0}, next{0, 0};
  int32_t reason = 0;
  while (reason == 0 && C_mgqry_nexte(&at, &next) == 0 && next.elem != 0) {
    reason = collect_member_reason(next, flags);
    at = next;
  }
  C_meqry_stnexte(nullptr);
  return reason;
}

// The refusal of one part (its own members, its id with flag 8); the id
// and part element reported.
int32_t collect_one(const ElemPtr& header, int32_t flags, PartId* id, ElemPtr* part) {
  ElemPtr pe = element_of(header);
  PartId pid{};
  // An id that cannot be read counts as blank. This test comes before the member walk, so a part
  // with both a blank id and a refused member reports 53.
  if ((flags & PARTS_COLLECT_NO_BLANK_ID) &&
      (C_parts_gtpartid(3, &pe, &pid) != PARTS_OK || C_parts_spaceid(3, pid) == 1)) {
    std::memset(id, 0, sizeof *id);
    std::memset(id->id, ' ', sizeof id->id);
    std::memset(id->suffix, ' ', sizeof id->suffix);
    id->id_length = kPartIdChars;
    id->suffix_length = kPartSuffixChars;
    *part = pe;
    return PARTS_REFUSED_BLANK_ID;
  }
  int32_t reason = collect_part_reason(header, flags);
  // The id and part are written only on a refusal, so a later part that passes leaves the report
  // of an earlier refused one in place.
  if (reason != 0) {
    C_parts_gtpartid(3, &pe, id);
    *part = pe;
  }
  return reason;
}

void collect_unpick(const ElemPtr& part) {
  ElemPtr header = header_of(part);
  C_parts_paelmbrt(1, 1, &header);
  C_group_sbdeltmp(&part);
}

}  // namespace

extern "C" {

int32_t parts_collect_update(int32_t flags, PartId* id, ElemPtr* part) {
  // 0x3F is the six flags together, so PARTS_COLLECT_SHARED_ONCE alone is accepted: nothing is
  // refused then, only repeats go.
  if ((flags & kCollectLowFlags) == 0) return PARTS_BAD_ARG;
  int32_t model = MD.current_instance;
  std::vector<WorkNode> nodes;
  for (auto* n = static_cast<WorkNode*>(C_parts_gethead(kCollectIn)); n && n->element != 0; n = n->forward)
    nodes.push_back(*n);

  // Each shared part once: the later uses of a set met earlier go, with
  // what is nested in them.
  if (flags & PARTS_COLLECT_SHARED_ONCE) {
    std::vector<int32_t> sets_met;
    std::vector<WorkNode> kept;
    for (size_t i = 0; i < nodes.size(); ++i) {
      ElemPtr h{model, nodes[i].element}, set{0, 0};
      if (is_header(h) && C_mgqry_getpar(&h, 1, 0, &set) >= 1 && set.elem != 0) {
        if (std::find(sets_met.begin(), sets_met.end(), set.elem) != sets_met.end()) {
          // With levels 1, 2, 3, 1 and a repeat at the first, the nodes of level 2 and 3 are
          // skipped with it. If they stayed, the block loop below would join them to the top-level
          // part before.
          int32_t level = nodes[i].level;
          while (i + 1 < nodes.size() && nodes[i + 1].level > level) ++i;
          continue;
        }
        sets_met.push_back(set.elem);
      }
      kept.push_back(nodes[i]);
    }
    nodes.swap(kept);
  }

  int32_t result = PARTS_OK;
  std::vector<WorkNode> taken;
  ElemPtr container{0, 0};
  for (size_t i = 0; i < nodes.size();) {
    if (nodes[i].level != 1) {
      ++i;
      continue;
    }
    size_t end = i + 1;
    while (end < nodes.size() && nodes[end].level > 1) ++end;
    ElemPtr top_header{model, nodes[i].element};
    ElemPtr top = element_of(top_header);
    ElemPtr up = owner_of(top);
    if (!same(up, container)) {
      container = up;
      if (C_mgqry_getgt(&up) == 3005) C_mgoper_activv(&up);
      else C_mgoper_activd(1, &up);
    }
    bool top_reference = C_mgqry_getsgt(&top_header) == PART_KIND_REFERENCE;
    int32_t reason = 0;
    for (size_t k = i; k < end && reason == 0; ++k) {
      ElemPtr h{model, nodes[k].element};
      if (!is_header(h)) continue;
      // A top-level reference part is judged by blank ids alone, its own and those nested in it.
      // With that flag off the masked flags are 0 and nothing refuses it.
      if (top_reference) {
        reason = collect_one(h, flags & PARTS_COLLECT_NO_BLANK_ID, id, part);
        continue;
      }
      reason = collect_one(h, flags, id, part);
    }
    // One refusal drops the whole block. A later refusal overwrites the result, which keeps it in
    // step with the id and part: 51 in one block and 56 in a later one return 56.
    if (reason != 0) result = reason;
    else taken.insert(taken.end(), nodes.begin() + static_cast<std::ptrdiff_t>(i),
                      nodes.begin() + static_cast<std::ptrdiff_t>(end));
    i = end;
  }
  if (parts_wlist_write(kCollectOut, static_cast<int32_t>(taken.size()), taken.data()) != PARTS_OK)
    return PARTS_NO_MEMORY;
  return result;
}

int32_t parts_collect_update_tmpgrp(int32_t flags, PartId* id, ElemPtr* part) {
  if ((flags & kCollectLowFlags) == 0) return PARTS_BAD_ARG;
  int32_t state = C_group_sbchktmp();
  if (state != 1 && state != 2 && state != 4) return PARTS_OK;
  int32_t model = MD.current_instance;
  std::vector<WorkNode> nodes;
  for (auto* n = static_cast<WorkNode*>(C_parts_gethead(kCollectIn)); n && n->element != 0; n = n->forward)
    nodes.push_back(*n);
  // Reads the group anew at each call and returns a copy, so parts can be unpicked while a result
  // is being looped over.
  auto picked = [] {
    std::vector<ElemPtr> out;
    for (const ElemPtr& e : sub_group())
      if (C_mgqry_getgt(&e) == PARTS_TYPE_ELEMENT) out.push_back(e);
    return out;
  };
  // Each shared part once: the other uses of a picked part's set go.
  if (flags & PARTS_COLLECT_SHARED_ONCE) {
    std::vector<int32_t> sets_met;
    for (const ElemPtr& p : picked()) {
      ElemPtr h = header_of(p), set{0, 0};
      if (C_mgqry_getpar(&h, 1, 0, &set) < 1 || set.elem == 0) continue;
      if (std::find(sets_met.begin(), sets_met.end(), set.elem) != sets_met.end()) collect_unpick(p);
      else sets_met.push_back(set.elem);
    }
  }
  // The deepest picked part first, until none is left.
  int32_t result = PARTS_OK;
  std::vector<int32_t> noted;
  // Each turn unpicks the part it handled, which shrinks the group and ends the loop. Going
  // deepest first means the enclosing parts are still untested when a nested one is refused: with
  // picks at levels 1 and 3 of one nesting, a refusal at level 3 removes the level 1 part before
  // it can be noted.
  for (std::vector<ElemPtr> left = picked(); !left.empty(); left = picked()) {
    const ElemPtr* deepest = nullptr;
    int32_t deepest_level = -1;
    for (const ElemPtr& p : left) {
      int32_t h = header_of(p).elem, level = -1;
      for (const WorkNode& n : nodes)
        if (n.element == h) level = n.level;
      if (level > deepest_level) {
        deepest_level = level;
        deepest = &p;
      }
    }
    ElemPtr p = *deepest;
    int32_t reason = collect_one(header_of(p), flags, id, part);
    if (reason != 0) {
      result = reason;
      collect_unpick(p);
      each_enclosing(p, [](const ElemPtr& up, const ElemPtr&) {
        collect_unpick(up);
        return true;
      });
    } else {
      noted.push_back(header_of(p).elem);
      collect_unpick(p);
    }
  }
  C_group_sbclrtmp();
  std::vector<WorkNode> taken;
  // The loop above has emptied the group; the parts that passed go back in list 0's order,
  // whatever order they were picked in.
  for (const WorkNode& n : nodes) {
    if (std::find(noted.begin(), noted.end(), n.element) == noted.end()) continue;
    taken.push_back(n);
    ElemPtr again = element_of(ElemPtr{model, n.element});
    C_group_sbaddtmp(&again);
  }
  if (parts_wlist_write(kCollectOut, static_cast<int32_t>(taken.size()), taken.data()) != PARTS_OK)
    return PARTS_NO_MEMORY;
  return result;
}

}  // extern "C"
