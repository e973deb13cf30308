// The part tree walk, association of elements with parts, and element
// services of the parts module.
#include "partsfn/model/part_tree.h"

#include <algorithm>
#include <vector>

#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_links.h"
#include "partsfn/model/part_model.h"
#include "partsfn/model/part_pick.h"
#include "partsfn/model/part_queries.h"
#include "partsfn/model/upper_calls.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace parts_tree {

using namespace parts_links;

constexpr int32_t kFirstWord = 17;  // a container's first member; 18 and 19 its last

// Option 2 of the part walk accepts these two kinds alone, both for the starting header and for
// each part it may return.
bool own_kind(int32_t kind) { return kind == PART_KIND_OWN || kind == PART_KIND_PARAMETRIC; }

bool shown_unmarked(const ElemPtr& part) { return C_parts_chkshopa(&part) == 1 && C_mgqry_gethlw(&part) == 0; }

// The container's members in chain order (forward or backward), part
// elements only.
std::vector<ElemPtr> part_members(const ElemPtr& container, bool forward) {
  std::vector<ElemPtr> out;
  TraversalState walk;
  // The traversal is set up and started on the container before the first step, since the loop
  // hands over only the previous and next element. TraversalState is declared ahead of these calls
  // so that it spans the whole walk.
  C_mgoper_sttrvs(6, 0, 0, 0, 0, 0, 0, 0, 1);
  C_meqry_stnexte(&container);
  ElemPtr prev{0, 0}, next{0, 0};
  while ((forward ? C_mgqry_nexte(&prev, &next) : C_mgqry_bnexte(&prev, &next)) == 0 && next.elem != 0) {
    if (C_mgqry_getgt(&next) == PARTS_TYPE_ELEMENT) out.push_back(next);
    // Advances over members of other types too; they are left out of the list but still lead to
    // the next one.
    prev = next;
  }
  return out;
}

// A candidate of states 3 to 7: a part element of an own kind (option 2)
// whose header checks out.
bool candidate(const ElemPtr& part, int32_t option) {
  // Option 1 drops the test for an own kind only. The part's header pointer, its kind and the
  // header's kind must check out under either option.
  ElemPtr header{0, 0};
  int32_t kind = 0;
  if (C_parts_ckpaptr(&part, &header) != PARTS_OK || C_parts_ckpakind(&part, &kind) != PARTS_OK) return false;
  int32_t hkind = 0;
  if (C_parts_ckphkind(&header, &hkind) != PARTS_OK) return false;
  return option == 1 || own_kind(kind);
}

// Either output may be null, and the header is looked up only when it is wanted.
int32_t give(const ElemPtr& part, ElemPtr* out_part, ElemPtr* out_header) {
  if (out_part) *out_part = part;
  if (out_header) *out_header = header_of(part);
  return PARTS_OK;
}

// States 3 to 7 over the members of the container.
int32_t step_beside(int32_t state, int32_t option, const ElemPtr& container, const ElemPtr& self, ElemPtr* out_part,
                    ElemPtr* out_header) {
  // States 3, 4 and 6 walk forward, 5 and 7 backward; 4 and 5 also go round the end of the chain.
  // Because the list is already built in walking direction, the code below needs no separate
  // backward case.
  bool forward = state == 3 || state == 4 || state == 6;
  bool wrap = state == 4 || state == 5;
  std::vector<ElemPtr> members = part_members(container, forward);
  // Stays a bad argument, with the outputs untouched, when a walk without wrapping meets no
  // candidate at all.
  int32_t result = PARTS_BAD_ARG;
  ElemPtr last{0, 0};
  // The candidates in walking order: from the start for state 3, after
  // `self` for the others, then once more from the start up to `self`
  // when wrapping.
  std::vector<ElemPtr> order;
  if (state == 3) {
    order = members;
  } else {
    size_t at = members.size();
    for (size_t i = 0; i < members.size(); ++i)
      if (same(members[i], self)) at = i;
    // A part missing from its container's chain gives no position to continue from.
    if (at == members.size()) return PARTS_BAD_ARG;
    // With members A, B, C, D and B as `self`, state 6 tries C, D and state 4 tries C, D, A, B.
    // Backward the list is D, C, B, A, so state 7 tries A and state 5 tries A, D, C, B. `self`
    // comes last when wrapping, so a lone part can find itself again.
    order.assign(members.begin() + static_cast<std::ptrdiff_t>(at) + 1, members.end());
    if (wrap) order.insert(order.end(), members.begin(), members.begin() + static_cast<std::ptrdiff_t>(at) + 1);
  }
  for (const ElemPtr& m : order) {
    last = m;
    if (!candidate(m, option)) continue;
    if (option == 1 || shown_unmarked(m)) {
      give(m, out_part, out_header);
      // The part is handed out in both cases; PARTS_NO_PART here tells the caller that at least
      // one hidden or marked candidate was skipped on the way.
      return result == PARTS_NO_PART ? PARTS_NO_PART : PARTS_OK;
    }
    result = PARTS_NO_PART;  // a hidden or marked part passed over
  }
  // Wrapping round to `self` without a result ends with 28 as well.
  if (wrap) result = PARTS_NO_PART;
  // `last` is the last member walked, whether or not it was a candidate, so outputs filled along
  // with PARTS_NO_PART need not meet the option.
  if (result == PARTS_NO_PART && last.elem != 0) give(last, out_part, out_header);
  return result;
}

// Reads a container's chain word (0 when it keeps none).
int32_t chain_word(const ElemPtr& container, int32_t word) {
  // A failed read looks the same as an empty chain, and link_last then starts the chain afresh
  // with the new element.
  int32_t value = 0;
  return C_mgqry_retrve_l(&container, 1, word, &value) == 0 ? value : 0;
}

// Writes a container's chain word; one that cannot be stored keeps its
// old value.
void set_chain_word(const ElemPtr& container, int32_t word, int32_t value) {
  C_mgrpl_replce_l(&container, 1, word, &value);
}

// Closes the gap that the element leaves in its container's chain. The ends of a chain point to
// the container itself, so removing a sole member writes the container's own number into words 17,
// 18 and 19, which link_last reads as empty. The element's own links stay stale until link_last
// sets them, so the two belong together.
void unlink(const ElemPtr& e) {
  ElemPtr old = owner_of(e);
  int32_t up = C_mgqry_getupptr(&e), down = C_mgqry_getdwptr(&e);
  if (chain_word(old, kFirstWord) == e.elem) set_chain_word(old, kFirstWord, down);
  if (chain_word(old, kFirstWord + 1) == e.elem) {
    set_chain_word(old, kFirstWord + 1, up);
    set_chain_word(old, kFirstWord + 2, up);
  }
  ElemPtr before{e.model, up}, after{e.model, down};
  // A neighbour equal to the container is the end of the chain and not a member; its links must
  // not be overwritten.
  if (up != 0 && up != old.elem) C_mgrpl_chgdwptr(&before, down);
  if (down != 0 && down != old.elem) C_mgrpl_chgupptr(&after, up);
}

// Appends the element and makes the container its owner. With members A, B and new element E, B's
// down link becomes E, E's up link B and E's down link the container. Both words for the last
// member are written together and must stay equal.
void link_last(const ElemPtr& container, const ElemPtr& e) {
  C_mgrpl_chgvwptr(&e, container.elem);
  int32_t first = chain_word(container, kFirstWord);
  int32_t last = chain_word(container, kFirstWord + 1);
  if (first == 0 || first == container.elem) {
    set_chain_word(container, kFirstWord, e.elem);
    C_mgrpl_chgupptr(&e, container.elem);
  } else {
    ElemPtr old_last{e.model, last};
    C_mgrpl_chgdwptr(&old_last, e.elem);
    C_mgrpl_chgupptr(&e, last);
  }
  C_mgrpl_chgdwptr(&e, container.elem);
  set_chain_word(container, kFirstWord + 1, e.elem);
  set_chain_word(container, kFirstWord + 2, e.elem);
}

// Draws (11) or erases (12) through the model database's show codes.
void show(int32_t code, const ElemPtr& e) { C_mgrpl_sho(code, &e); }

}  // namespace parts_tree

extern "C" {

// State 1 gives the outermost enclosing part, 2 the directly enclosing one, 3 the first member,
// and 4 to 7 a neighbour in the same container. `from` is a part header; state 3 also takes a
// view-level element.
int32_t C_parts_gtnxpart(int32_t state, int32_t option, const ElemPtr* from, ElemPtr* part, ElemPtr* header) {
  using namespace parts_tree;
  if (state < 1 || state > 7 || (option != 1 && option != 2) || !from) return PARTS_BAD_ARG;
  int32_t from_type = C_mgqry_getgt(from);
  if (state == 3 && is_view_level(from_type)) {
    ModelState view;
    return step_beside(state, option, *from, ElemPtr{0, 0}, part, header);
  }
  int32_t kind = 0;
  int32_t rc = C_parts_ckphkind(from, &kind);
  if (rc != PARTS_OK) return state == 3 && rc == PARTS_NOT_PART_HEADER ? PARTS_BAD_ARG : rc;
  if (option == 2 && !own_kind(kind)) return PARTS_BAD_POINTER;
  ModelState view;
  if (state == 3) return step_beside(state, option, *from, ElemPtr{0, 0}, part, header);
  ElemPtr self = element_of(*from);
  ElemPtr container = owner_of(self);
  if (state >= 4) return step_beside(state, option, container, self, part, header);
  // A part placed directly in a view has no enclosing part, so states 1 and 2 end here.
  if (!is_header(container)) return PARTS_BAD_ARG;
  if (state == 2) {
    ElemPtr enclosing = element_of(container);
    if (part) *part = enclosing;
    if (header) *header = container;
    // Outputs are already filled when option 2 reports a part that is not shown.
    return option == 2 && C_parts_chkshopa(&enclosing) != 1 ? PARTS_NO_PART : PARTS_OK;
  }
  ElemPtr top = container;
  // Climbs from header to owning header until the owner is at view level. For a part in H2, with
  // H2's part in H1 and H1's part in a view, the first turn moves `top` to H1 and the second
  // returns H1. The guard bounds the climb should the owners form a ring.
  for (int32_t guard = 0; guard < kClimbGuard; ++guard) {
    ElemPtr up = owner_of(element_of(top));
    int32_t type = C_mgqry_getgt(&up);
    if (is_view_level(type)) {
      ElemPtr top_part = element_of(top);
      if (part) *part = top_part;
      if (header) *header = top;
      return option == 2 && C_parts_chkshopa(&top_part) != 1 ? PARTS_NO_PART : PARTS_OK;
    }
    if (type != PARTS_TYPE_HEADER) return PARTS_BAD_ARG;
    top = up;
  }
  return PARTS_BAD_ARG;
}

// Moves an element to the end of another container's chain. Every check comes before unlink, so a
// refused move leaves both chains as they were.
int32_t C_parts_associmv(const ElemPtr* container, const ElemPtr* element) {
  using namespace parts_tree;
  ModelState state;
  // How deep the moved element nests: a part counts its own nesting.
  int32_t depth = 1;
  ElemPtr moved_header{0, 0};
  if (C_parts_ckpaptr(element, &moved_header) == PARTS_OK) {
    int32_t count = 0, area[5] = {};
    int32_t rc = C_meqry_dtpchk(3, 1, &moved_header, &count, area, &depth);
    if (rc != 0) return C_parts_dsperror(2);
  }
  int32_t rc = C_parts_cknestpa(container, depth);
  if (rc != PARTS_OK) return rc;
  // Only a part put into a part header can close a loop; a plain element has no nesting, and its
  // `moved_header` stays empty.
  if (is_header(*container) && moved_header.elem != 0) {
    int32_t loop = 0;
    ElemPtr target = element_of(*container);
    // A loop: the new container lies in the moved part's nesting.
    rc = C_parts_ilogmove(&target, element, &loop);
    if (rc != PARTS_OK) return rc;
    if (loop != 0) return 12;
  }
  unlink(*element);
  link_last(*container, *element);
  return PARTS_OK;
}

int32_t parts_show_active_only(int32_t mode) {
  using namespace parts_tree;
  if (mode != 0 && mode != 1) return PARTS_BAD_ARG;
  ModelState state;
  int32_t model = MD.current_instance;
  // Goes through the views, or the details, until the walk ends or comes back to the first one.
  // Entries whose flag bit 0 is clear or which have no active part are passed over.
  auto each = [&](bool detail) {
    ElemPtr first{0, 0}, at{model, 0}, next{0, 0};
    while ((detail ? C_meqry_nextd(&at, &next) : C_meqry_nextv(&at, &next)) == 0 && next.elem != 0 &&
           !same(next, first)) {
      if (first.elem == 0) first = next;
      at = next;
      CelInfo info{};
      int32_t rc = detail ? C_cel_gtdtinf(1, next.elem, &info, nullptr) : C_cel_gtavinf(1, next.elem, &info, nullptr);
      if (rc != 0 || !(info.flags & 1) || info.part == 0) continue;
      ElemPtr active_header = header_of(ElemPtr{model, info.part});
      if (active_header.elem == 0) continue;
      if (detail) {
        // For a detail only the active part's header is drawn or erased; for a view the view
        // itself is switched the opposite way.
        show(mode == 1 ? 11 : 12, active_header);
        continue;
      }
      C_mgoper_activv(&next);
      if (mode == 1) {
        show(12, next);
        show(11, active_header);
      } else {
        show(12, active_header);
        show(11, next);
      }
    }
  };
  each(false);
  each(true);
  return PARTS_OK;
}

int32_t parts_get_hend(const ElemPtr* element) {
  // Packs the two values into one number, the first in the high byte: 18 and 52 give 18 * 256 + 52
  // = 4660.
  return (C_mgqry_gethend1(element) & 0xFF) << 8 | (C_mgqry_gethend2(element) & 0xFF);
}

int32_t parts_set_hend(const ElemPtr* element, int32_t value) {
  // Splits what parts_get_hend packed: 4660 gives 18 and 52. The round trip holds for 0 to 65535.
  if (C_mgrpl_chghend1(element, value / 256) != 0) return PARTS_BAD_POINTER;
  C_mgrpl_chghend2(element, value % 256);
  return PARTS_OK;
}

int32_t C_parts_delspl(const ElemPtr* element, int32_t* error) {
  int32_t status = 0;
  *error = 0;
  if (C_mgqry_getsgt(element) != 3) {
    ElemPtr piece{0, 0};
    while (C_meqry_splchk(element, 1, &piece) == 0 && piece.elem != 0) {
      int32_t rc = C_meers_delosp(&piece);
      if (rc != 0) {
        *error = rc;
        return rc;
      }
      // The element is itself one of the pieces; once it has been deleted the work is done, and
      // the plain erase below must not run on it again.
      if (parts_links::same(piece, *element)) return PARTS_OK;
    }
  }
  C_mgers_erasee(element, &status);
  *error = status;
  return status;
}

int32_t C_parts_rmsetatr(const ElemPtr* set) {
  parts_links::ModelState state;
  if (C_mltmi_micrnt(set->model) != 0) return 3;
  // The attribute list: its slot count, the state word, the slots.
  int32_t index = C_mgqry_getdtptr(set);
  int32_t length = C_mgqry_getdleng(set);
  std::vector<int32_t> words(static_cast<size_t>(length > 0 ? length : 0));
  // Copied before the erase, because the slots are still consulted afterwards.
  if (length > 0) C_mgqry_retrve_l(set, length, 0, words.data());
  int32_t status = 0;
  if (C_mgers_erasxx(set, &status) != 0) return 3;
  if (length >= 2) {
    int32_t slots = words[0];
    // Slot n sits in word n + 1, so the stored count is capped at length - 2. With 6 words and a
    // count of 10, slots 4 down to 1 are looked at, in words 5 to 2; empty slots are skipped.
    for (int32_t slot = std::min(slots, length - 2); slot >= 1; --slot)
      if (words[static_cast<size_t>(slot) + 1] != 0) C_mgers_delatt(set, slot);
    MD4D[index + 2 + 1] = 0;
  }
  return PARTS_OK;
}

int32_t parts_delhide_all() {
  // The mode is set to 1 for the walk and put back at the end; an early return added in between
  // would have to restore it too.
  int32_t saved = C_parts_gtmodelm();
  C_parts_stmodelm(1);
  ElemPtr prev{0, 0}, next{0, 0};
  while (C_mgqry_nextall2(5, &prev, &next) == 0 && next.elem != 0) {
    C_mgers_delhide(&next);
    prev = next;
  }
  C_parts_stmodelm(saved);
  return PARTS_OK;
}

}  // extern "C"
