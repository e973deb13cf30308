// The pick of a part, the loop check of a move, key-ins of three numbers,
// the sub-temporary group, text slots and the walk over free reference
// parts.
#include "partsfn/model/part_pick.h"

#include <cstring>
#include <vector>

#include "partsfn/model/active_part.h"
#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_ids.h"
#include "partsfn/model/part_links.h"
#include "partsfn/model/part_mode.h"
#include "partsfn/model/part_model.h"
#include "partsfn/model/part_queries.h"
#include "partsfn/model/part_searches.h"
#include "partsfn/model/upper_calls.h"
#include "partsfn/model/work_lists.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace parts_pick {

using namespace parts_links;

// Turns the operator's latest pick or id key-in into a part and gives part commands their helpers.
// An activating pick is first resolved to a part and then made the active one, and a refusal hands
// back the previous active part. The loop check builds its nesting list in a work area that it
// clears before returning. Text slots and the reference walk keep their state in globals, so it
// lasts between calls. A caller goes on with a walk by passing back the part it was last given.
constexpr int32_t kIdKeyinChars = 42;
constexpr int32_t kNumbersKeyinChars = 80;

// A part keyed by id: the first one in the current view or detail that
// the kind takes; 14 when no part carries the id, 15 or 28 when one does
// but is not shown.
int32_t keyed_part(int32_t kind, ElemPtr* found) {
  char text[2 * kIdKeyinChars + 2] = {};
  int32_t length = -1;
  if (DLM_attn_keytext(kIdKeyinChars, &length, text) != 0 || length < 0) return PARTS_BAD_KEYIN;
  C_func1_kjchng(3, text, &length);
  // The conversion gets the length by pointer and may change it, so the terminator is set by the
  // length it leaves, with a negative one taken as an empty text.
  text[length < 0 ? 0 : length] = '\0';
  PartId id;
  if (C_parts_divideid(PARTS_ID_AND_SUFFIX, text, &id) != PARTS_OK) return PARTS_BAD_KEYIN;
  // Stays 14 unless a match in the current view or detail is not shown. A shown part of the wrong
  // class leaves it alone: keying the id of a shown library part for activation gives 14, not 17
  // as a pick in the drawing does.
  int32_t remembered = PARTS_PICK_14;
  // Asks for the first, second and later part with this id and suffix until the search gives a
  // code other than 0; matches outside the current view or detail are passed over.
  for (int32_t n = 1;; ++n) {
    ElemPtr part{0, 0};
    PartsSameIdRecord r{};
    r.flags = PARTS_CMP_ID | PARTS_CMP_SUFFIX;
    r.position = n;
    r.id = id;
    r.found = &part;
    if (C_parts_gtsameid(r) != PARTS_OK) return remembered;
    int32_t in_view = 0;
    if (C_parts_ckpcurvd(&part, &in_view) != PARTS_OK || in_view != 1) continue;
    int32_t part_class = C_parts_ckpaclas(&part);
    if (C_parts_chkshopa(&part) == 1) {
      bool takes = kind == PARTS_PICK_ANY || kind == PARTS_PICK_EVEN_HIDDEN ||
                   (kind == PARTS_PICK_ACTIVATE && part_class == PART_CLASS_OWN) ||
                   (kind == PARTS_PICK_LIBRARY && part_class == PART_CLASS_LIBRARY);
      if (!takes) continue;
      *found = part;
      return PARTS_OK;
    }
    if (kind == PARTS_PICK_EVEN_HIDDEN) {
      *found = part;
      return PARTS_OK;
    }
    // The search goes on, because a later part with the same id may be shown. This refusal is
    // returned only when no later match is taken.
    remembered = kind == PARTS_PICK_ACTIVATE ? PARTS_PICK_15 : PARTS_NO_PART;
  }
}

// A part picked in the drawing.
int32_t picked_part(int32_t kind, ElemPtr* found) {
  ElemPtr element{0, 0};
  int32_t types[2] = {0, 0};
  DLM_attn_select(&element, types, nullptr, nullptr, nullptr);
  // Tested before the enclosing part is looked up, so that a picked part element is refused with
  // 16 instead of being resolved to a part.
  if (kind == PARTS_PICK_ACTIVATE && C_mgqry_getgt(&element) == PARTS_TYPE_ELEMENT) return PARTS_PICK_16;
  ElemPtr header{0, 0};
  if (C_parts_ckinpart(&element, found, &header) != PARTS_OK) return PARTS_NOT_IN_PART;
  DLM_msg_detect();
  // *found is already filled here; C_parts_partact drops it on a refusal.
  if (kind == PARTS_PICK_ACTIVATE && C_parts_ckpaclas(found) != PART_CLASS_OWN) return PARTS_PICK_17;
  return PARTS_OK;
}

// The text slots: nodes sorted by number, the first (number 0) made on
// first use, never freed.
struct TextSlot {
  TextSlot* previous;
  int32_t number;
  char text[256];
  TextSlot* next;
};
TextSlot* g_first_slot = nullptr;

TextSlot* new_slot(int32_t number) {
  auto* slot = static_cast<TextSlot*>(C_subcore_malloc(sizeof(TextSlot)));
  if (!slot) return nullptr;
  std::memset(slot, 0, sizeof *slot);
  slot->number = number;
  return slot;
}

// The walk over free reference parts: its stage, the container walked and
// the first container of the stage, kept between calls; unfinished walks
// wait on a stack while a new one runs.
enum RefStage { kViews, kDetails, kHeaders, kDone };
struct RefWalk {
  RefStage stage = kViews;
  ElemPtr first{0, 0};
  ElemPtr container{0, 0};
};
RefWalk g_walk;
bool g_walking = false;
// Last in, first out: when the running walk ends, the one it interrupted is taken up again from
// its saved stage and container.
std::vector<RefWalk> g_waiting;

// The containers of a stage, in ring order from the first: the views,
// the details, the part headers that are no reference parts.
std::vector<ElemPtr> containers(RefStage stage) {
  std::vector<ElemPtr> out;
  if (stage == kHeaders) {
    for_each_header(MD.current_instance, [&](const ElemPtr& h) {
      if (C_mgqry_getsgt(&h) != PART_KIND_REFERENCE) out.push_back(h);
      return true;
    });
    return out;
  }
  ElemPtr first{0, 0}, at{MD.current_instance, 0}, next{0, 0};
  // The query runs round a ring, so meeting the first element again ends the loop; without that
  // test it would not stop. On the first pass first is 0/0, which no element with a nonzero number
  // equals.
  while ((stage == kViews ? C_meqry_nextv(&at, &next) : C_meqry_nextd(&at, &next)) == 0 && next.elem != 0 &&
         !same(next, first)) {
    if (first.elem == 0) first = next;
    out.push_back(next);
    at = next;
  }
  return out;
}

// The container after `at` in its stage; 0/0 once the ring is round.
ElemPtr next_container(RefStage stage, const ElemPtr& at) {
  // The list is built afresh on each call and `at` is looked up by its pointer. A container that
  // has left the list is not found, which gives 0/0 and ends the stage just as the last container
  // does.
  std::vector<ElemPtr> all = containers(stage);
  if (at.elem == 0) return all.empty() ? ElemPtr{0, 0} : all.front();
  for (size_t i = 0; i + 1 < all.size(); ++i)
    if (same(all[i], at)) return all[i + 1];
  return ElemPtr{0, 0};
}

void activate(RefStage stage, const ElemPtr& container) {
  // Part headers take the same call as details; only views have their own.
  if (stage == kViews)
    C_mgoper_activv(&container);
  else
    C_mgoper_activd(1, &container);
}

}  // namespace parts_pick

extern "C" {

int32_t C_parts_partact(int32_t key, int32_t kind, ElemPtr* part) {
  using namespace parts_pick;
  // A bad kind returns before *part is written, while a bad key still puts the previous active
  // part there.
  if (kind < PARTS_PICK_ACTIVATE || kind > PARTS_PICK_EVEN_HIDDEN) return PARTS_BAD_ARG;
  ElemPtr previous{0, 0};
  // Read before the activation below, which can change the active part.
  C_parts_gtactpa(&previous);
  ElemPtr found{0, 0};
  int32_t rc = key == PARTS_PICK_IN_DRAWING ? picked_part(kind, &found)
               : key == PARTS_PICK_BY_ID    ? keyed_part(kind, &found)
                                            : PARTS_BAD_ARG;
  if (rc == PARTS_OK && kind == PARTS_PICK_ACTIVATE) {
    rc = C_parts_stactive(1, &found);
    if (rc == PARTS_OK) C_parts_dsblmenu(0);
  }
  *part = rc == PARTS_OK ? found : previous;
  return rc;
}

int32_t C_parts_ilogmove(const ElemPtr* part, const ElemPtr* target, int32_t* flag) {
  using namespace parts_links;
  *flag = 0;
  ElemPtr header{0, 0}, target_header{0, 0};
  int32_t rc = C_parts_ckpaptr(part, &header);
  if (rc != PARTS_OK) return rc;
  rc = C_parts_ckpaptr(target, &target_header);
  if (rc != PARTS_OK) return rc;
  // Settled before the nesting list is built, because the list's nodes hold only an element number
  // and are completed with the target's model below.
  if (part->model != target->model) {
    *flag = 1;
    return PARTS_OK;
  }
  rc = C_parts_gtnestpa(2, 0, &target_header, 0);
  if (rc != PARTS_OK) {
    C_parts_clrarea(1);
    return rc == PARTS_NO_MEMORY ? PARTS_NO_MEMORY : rc;
  }
  // The headers from the part to move up through the parts holding it.
  std::vector<ElemPtr> above{header};
  each_enclosing(*part, [&](const ElemPtr&, const ElemPtr& h) {
    above.push_back(h);
    return true;
  });
  for (auto* n = static_cast<WorkNode*>(C_parts_gethead(0)); n && n->element != 0 && *flag == 0; n = n->forward) {
    ElemPtr listed{target->model, n->element};
    if (same(listed, header)) *flag = 1;
    ElemPtr set{0, 0};
    // Looks at the set the listed header belongs to, which catches shared uses. If the part lies
    // inside Q, `above` holds both headers, and a set containing Q's header raises the flag
    // although neither header is itself listed.
    if (C_mgqry_getpar(&listed, 1, 0, &set) < 1 || set.elem == 0) continue;
    int32_t members = 0;
    C_meqry_qryset(&set, nullptr, &members, nullptr);
    for (int32_t i = 0; i < members && *flag == 0; ++i) {
      ElemPtr member{0, 0};
      C_meqry_getmem(&set, 1, i, &member);
      for (const ElemPtr& h : above)
        if (same(h, member)) *flag = 1;
    }
  }
  C_parts_clrarea(1);
  return PARTS_OK;
}

int32_t parts_keyin_3values(int32_t* given, double* values) {
  using namespace parts_pick;
  for (int32_t i = 0; i < 3; ++i) given[i] = 0;
  char text[kNumbersKeyinChars + 1] = {};
  int32_t length = -1;
  if (DLM_attn_keytext(kNumbersKeyinChars, &length, text) != 0 || length <= 0) return PARTS_OK;
  double parsed[3] = {0.0, 1.0, 0.0};
  int32_t keyed = 0;
  DLM_attn_keydbl(3, &keyed, parsed);
  // Which values were given follows from the commas of the text.
  std::vector<int32_t> commas;
  for (int32_t i = 0; i < length; ++i)
    if (text[i] == ',') commas.push_back(i);
  bool leading = !commas.empty() && commas[0] == 0;
  // Two examples: ",5" has its comma at 0, so only given[1] is set; "4,,6" has commas at 1 and 2,
  // next to each other, so given[0] and given[2] are set. Three or more commas set none.
  switch (commas.size()) {
    case 0: given[0] = 1; break;
    case 1:
      given[0] = leading ? 0 : 1;
      given[1] = 1;
      break;
    case 2:
      given[0] = leading ? 0 : 1;
      given[1] = commas[1] == commas[0] + 1 ? 0 : 1;
      given[2] = 1;
      break;
    default: break;
  }
  // Only the given entries are written; the others keep what the caller had in values.
  for (int32_t i = 0; i < 3; ++i)
    if (given[i]) values[i] = parsed[i];
  return PARTS_OK;
}

int32_t parts_tmpgrp_expand() {
  for (const ElemPtr& e : parts_links::temp_group()) parts_tmpgrp_addsplit(&e);
  return PARTS_OK;
}

int32_t parts_tmpgrp_addsplit(const ElemPtr* element) {
  ElemPtr piece{0, 0};
  // Piece 1 serves as the probe: if it cannot be had, the element is not split and goes in whole.
  // Otherwise pieces are added from 1 up until the query fails.
  if (C_meqry_splchk(element, 1, &piece) != 0) return C_group_sbaddtmp(element);
  for (int32_t i = 1; C_meqry_splchk(element, i, &piece) == 0; ++i) C_group_sbaddtmp(&piece);
  return PARTS_OK;
}

int32_t parts_textslot(int32_t operation, int32_t number, char* text) {
  using namespace parts_pick;
  if (operation != 1 && operation != 2) return PARTS_BAD_ARG;
  if (!g_first_slot && !(g_first_slot = new_slot(0))) return PARTS_NO_MEMORY;
  // Stops at the last node whose number is not above the one wanted. With slots 0, 3 and 7, number
  // 5 stops at 3, and a new node goes between 3 and 7, which keeps the list sorted.
  TextSlot* at = g_first_slot;
  while (at->next && at->next->number <= number) at = at->next;
  bool found = at->number == number;
  if (operation == 2) {
    if (found)
      std::memcpy(text, at->text, sizeof at->text);
    else
      std::memset(text, 0, sizeof at->text);
    return PARTS_OK;
  }
  if (!found) {
    TextSlot* slot = new_slot(number);
    if (!slot) return PARTS_NO_MEMORY;
    if (number < at->number) {  // before the first node (a negative number)
      slot->next = at;
      at->previous = slot;
      g_first_slot = slot;
    } else {
      slot->previous = at;
      slot->next = at->next;
      if (at->next) at->next->previous = slot;
      at->next = slot;
    }
    at = slot;
  }
  // Copies the full 256 bytes whatever the text's length, so the caller's buffer must be that
  // large for storing as well as for reading.
  std::memcpy(at->text, text, sizeof at->text);
  return PARTS_OK;
}

int32_t C_parts_nextrp(int32_t* views_pending, PartsRefWalkState* state, int32_t* headers_pending,
                       ElemPtr* previous, ElemPtr* next, ElemPtr* view) {
  using namespace parts_pick;
  *next = ElemPtr{0, 0};
  *view = ElemPtr{0, 0};
  ElemPtr from = *previous;
  if (previous->elem == 0) {
    // Without this a nested walk would overwrite the position of the outer one.
    if (g_walking) g_waiting.push_back(g_walk);
    g_walk = RefWalk{};
    g_walking = true;
  } else if (!g_walking) {
    return PARTS_LIMIT;
  }
  auto pending = [&](RefStage stage) -> int32_t* {
    return stage == kViews ? views_pending : stage == kDetails ? &state->details_pending : headers_pending;
  };
  auto next_stage = [&] {
    g_walk = RefWalk{static_cast<RefStage>(g_walk.stage + 1), {0, 0}, {0, 0}};
    from = ElemPtr{0, 0};
  };
  parts_links::TraversalState walk;
  C_mgoper_sttrvs(6, 0, 0, 0, 0, 0, 0, 0, 1);
  while (g_walk.stage != kDone) {
    // The flag is read on every pass, also when a walk is resumed, so a caller that clears it
    // midway moves the walk to the next stage. With only details pending, the views are skipped
    // and the walk starts at the first detail.
    if (*pending(g_walk.stage) == 0) {
      next_stage();
      continue;
    }
    if (g_walk.container.elem == 0) {
      g_walk.container = g_walk.first = next_container(g_walk.stage, ElemPtr{0, 0});
      from = ElemPtr{0, 0};
      if (g_walk.container.elem == 0) {
        *pending(g_walk.stage) = 0;
        next_stage();
        continue;
      }
      activate(g_walk.stage, g_walk.container);
    }
    // Each call sets the traversal on the container again and goes on after `from`, the part given
    // last, or from the container's start when that is 0/0.
    C_meqry_stnexte(&g_walk.container);
    ElemPtr step{0, 0};
    while (C_mgqry_nexte(&from, &step) == 0 && step.elem != 0) {
      from = step;
      if (parts_is_free_ref(&step) == 1) {
        *next = step;
        *view = g_walk.container;
        *previous = step;
        return PARTS_OK;
      }
    }
    g_walk.container = next_container(g_walk.stage, g_walk.container);
    // The last element belonged to the container just finished and cannot serve as a position in
    // the next one.
    from = ElemPtr{0, 0};
    if (g_walk.container.elem == 0) {
      *pending(g_walk.stage) = 0;
      next_stage();
      continue;
    }
    activate(g_walk.stage, g_walk.container);
  }
  // The walk has ended: one that waited goes on.
  if (!g_waiting.empty()) {
    g_walk = g_waiting.back();
    g_waiting.pop_back();
  } else {
    // From here a call with a nonzero *previous gets 11 at once, until a call with 0/0 starts a
    // new walk.
    g_walking = false;
  }
  return PARTS_LIMIT;
}

}  // extern "C"
