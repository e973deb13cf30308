// Moving elements into and out of parts, and sharing nested parts.
#include "partsfn/model/part_membership.h"

#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_links.h"
#include "partsfn/model/work_lists.h"
#include "platform/coreutil/part_edits.h"

namespace {

using namespace parts_links;

constexpr int32_t kMemberMoveUnderStorer = 131;
constexpr int32_t kMemberSplitPieceType = 15;
constexpr int32_t kMemberSplitPieceSubtype = 2;
constexpr int32_t kMemberPolylinePieceSubtype = 3;
constexpr int32_t kMemberDataTypeFloor = 3010;  // types above are data elements
constexpr int32_t kMemberUtilityShown = 6;
constexpr int32_t kMemberUtilityHidden = 7;
constexpr int32_t kMemberParentSetType = 3011;
constexpr int32_t kMemberParentSetKind = 2;

// Saves the view data and the element pointer context, and puts them back.
class MoveContext {
 public:
  MoveContext() {
    C_meqry_getvdp(view_);
    C_meoper_ptrax(11, context_);
  }
  ~MoveContext() {
    // Restores in the reverse order of saving: first the pointer context, then the view data.
    C_meoper_ptrax(13, context_);
    C_meoper_setvdp(view_);
  }
  MoveContext(const MoveContext&) = delete;
  MoveContext& operator=(const MoveContext&) = delete;

 private:
  int32_t view_[4] = {};
  int32_t context_[4] = {};
};

// The moved element is shown as the old one was.
void membership_show_like(const ElemPtr& old, const ElemPtr& moved, bool was_shown) {
  int32_t type = C_mgqry_getgt(&moved);
  if (type > kMemberDataTypeFloor) {
    C_meers_setutl(&old, kMemberUtilityHidden);
    C_meers_setutl(&moved, was_shown ? kMemberUtilityShown : kMemberUtilityHidden);
    return;
  }
  // Hides `from` before setting `to`. The order matters because the split branch passes the same
  // piece twice, and the second call must decide its final state.
  auto show_one = [](const ElemPtr& from, const ElemPtr& to, bool shown) {
    C_mgrpl_sho(2, &from);
    C_mgrpl_sho(shown ? 1 : 2, &to);
  };
  if (type == kMemberSplitPieceType && C_mgqry_getsgt(&moved) != kMemberPolylinePieceSubtype) {
    ElemPtr piece{0, 0};
    // Pieces are numbered from 1 and the walk ends at the first number that yields none. Each
    // piece keeps its own state, read before show_one hides it, so was_shown plays no part here.
    for (int32_t i = 1; C_meqry_splchk(&moved, i, &piece) == 0 && piece.elem != 0; ++i) {
      if (C_mgqry_getgt(&piece) <= kMemberDataTypeFloor) show_one(piece, piece, C_mgrpl_elmsho(&piece) == 1);
    }
    return;
  }
  show_one(old, moved, was_shown);
}

// The checks and the move shared by adding and removing; the storer is the
// element the member goes under.
int32_t membership_move(int32_t mode, const ElemPtr* part, ElemPtr* element, bool removing) {
  ElemPtr header{0, 0};
  int32_t rc = C_parts_ckpaptr(part, &header);
  if (rc != PARTS_OK) return rc;
  // Tested before the model checks, so such a piece answers 0 even when it belongs to another
  // model.
  if (C_mgqry_getgt(element) == kMemberSplitPieceType && C_mgqry_getsgt(element) == kMemberSplitPieceSubtype) return PARTS_OK;
  if (part->model != element->model) return PARTS_BAD_ARG;
  if (part->model != MD.active_instance) return PARTS_BAD_POINTER;
  if (!valid(*element)) return PARTS_BAD_POINTER;
  // Only a direct member passes: an element inside a nested part has that part's header as its
  // owner and gives 25.
  if (removing && !same(owner_of(*element), header)) return PARTS_NOT_IN_PART;
  // Created after the checks, so a refused call leaves the view and pointer context alone. From
  // here on its destructor restores them on each return.
  MoveContext context;
  ElemPtr storer = removing ? current_view_or_detail() : header;
  C_mecrt_ststoelm(&storer);
  // Read before the move, because the old element's state is what the moved one must take over.
  bool was_shown = C_mgrpl_elmsho(element) == 1;
  ElemPtr moved{0, 0};
  rc = parts_move_element(element, &moved);
  // Cleared before the result is tested, so that a failed move does not leave the header or view
  // as the storing element.
  C_mecrt_ststoelm(nullptr);
  if (rc != PARTS_OK) return rc;
  if (mode != 2) membership_show_like(*element, moved, was_shown);
  *element = moved;
  return PARTS_OK;
}

}  // namespace

extern "C" {

// The caller clears `moved` first, as membership_move does: an element still 0 after the call
// counts as a failure, and a leftover value would hide it.
int32_t parts_move_element(const ElemPtr* element, ElemPtr* moved) {
  int32_t saved_switch = SETAT.move_switch;
  SETAT.move_switch = 1;
  int32_t saved[kInheritSwitches];
  C_styl2_gtinhert(saved);
  const int32_t during[kInheritSwitches] = {1, 1, 1, 1, 0};
  C_styl2_stinhert(during);
  int32_t status = 0;
  int32_t rc = C_mgrpl_trelem(kMemberMoveUnderStorer, nullptr, nullptr, element, moved, &status);
  // The inheritance switches and the move switch go back before the result is judged, so a failed
  // move restores them too.
  C_styl2_stinhert(saved);
  SETAT.move_switch = saved_switch;
  return rc != 0 || status != 0 || moved->elem == 0 ? PARTS_MODEL_FULL : PARTS_OK;
}

int32_t C_parts_addelem(int32_t mode, const ElemPtr* part, ElemPtr* element) {
  return membership_move(mode, part, element, false);
}

int32_t C_parts_rmelem(int32_t mode, const ElemPtr* part, ElemPtr* element) {
  return membership_move(mode, part, element, true);
}

int32_t C_parts_rmshared(const ElemPtr* part) {
  ElemPtr header{0, 0};
  int32_t rc = C_parts_ckpaptr(part, &header);
  if (rc != PARTS_OK) return rc;
  ElemPtr set{0, 0};
  // A header in no parent set is left alone and the answer is still 0.
  if (C_mgqry_getpar(&header, 1, 0, &set) >= 1 && set.elem != 0) C_meers_delmem(&set, &header);
  return PARTS_OK;
}

int32_t C_parts_adshared(const ElemPtr* first, const ElemPtr* second) {
  ElemPtr first_header{0, 0}, second_header{0, 0};
  int32_t rc = C_parts_ckpaptr(first, &first_header);
  if (rc == PARTS_OK) rc = C_parts_ckpaptr(second, &second_header);
  if (rc != PARTS_OK) return rc;
  ElemPtr top1{0, 0}, top2{0, 0};
  C_parts_gttoppa(first, &top1);
  C_parts_gttoppa(second, &top2);
  if (!same(owner_of(top1), owner_of(top2))) return PARTS_OK;

  int32_t view[4] = {};
  C_meqry_getvdp(view);
  // Clears work lists 0 and 1 (mask 0x3) and restores the view. Every return after the view is
  // saved has to go through it.
  auto finish = [&](int32_t result) {
    C_parts_clrarea(0x3);
    C_meoper_setvdp(view);
    return result;
  };
  rc = C_parts_gtnestpa(2, 0, &first_header, 0);
  if (rc != PARTS_OK) return finish(rc == PARTS_NO_MEMORY ? PARTS_NO_MEMORY : rc);
  // The copy below fills existing nodes and makes none, so list 1 first needs the length of list
  // 0. The copy frees list 0 for the second tree's nesting.
  if (parts_wlist_match_length(0, 1) != PARTS_OK) return finish(PARTS_NO_MEMORY);
  auto* from = static_cast<WorkNode*>(C_parts_gethead(0));
  auto* to = static_cast<WorkNode*>(C_parts_gethead(1));
  for (; from && from->element != 0 && to; from = from->forward, to = to->forward) to->element = from->element;
  // Mask 0x1 clears list 0 alone; the first tree's headers stay in list 1.
  C_parts_clrarea(0x1);
  rc = C_parts_gtnestpa(2, 0, &second_header, 0);
  if (rc != PARTS_OK) return finish(rc);

  auto* node2 = static_cast<WorkNode*>(C_parts_gethead(0));
  auto* node1 = static_cast<WorkNode*>(C_parts_gethead(1));
  int32_t model = first->model;
  // Headers are paired by position alone, and the shorter list ends the walk: five nodes against
  // three give three pairs.
  for (; node2 && node2->element != 0 && node1 && node1->element != 0;
       node2 = node2->forward, node1 = node1->forward) {
    ElemPtr h2{model, node2->element}, h1{model, node1->element}, in_set{0, 0};
    // This comes before the kind test, so a library header that lies in a set also ends the call
    // with 1. Pairs joined in earlier turns stay joined.
    if (C_mgqry_getstptr(&h2, &in_set) == 0) return finish(PARTS_BAD_POINTER);
    auto own = [](const ElemPtr& h) {
      int32_t k = C_mgqry_getsgt(&h);
      return k == PART_KIND_OWN || k == PART_KIND_PARAMETRIC;
    };
    // Both headers must be of an own or own parametric kind; a pair with a library part is passed
    // over and the walk goes on.
    if (!own(h1) || !own(h2)) continue;
    ElemPtr set{0, 0};
    bool made = false;
    // A set that the first header already has is reused, so a further use joins the earlier ones.
    // Otherwise a new set is made with that header as its first member.
    if (C_mgqry_getpar(&h1, 1, 0, &set) < 1 || set.elem == 0) {
      int32_t status = 0;
      C_mecrt_ststoelm(nullptr);
      if (C_mecrt_makset(kMemberParentSetType, kMemberParentSetKind, 1, &h1, &set, &status) != 0 || status != 0)
        return finish(PARTS_MODEL_FULL);
      made = true;
    }
    if (C_merpl_addmem(&set, 1, &h2) != 0) {
      // Only a set made in this turn is deleted; one that existed before still holds its other
      // members.
      if (made) C_meers_delset(&set);
      return finish(PARTS_MODEL_FULL);
    }
  }
  return finish(PARTS_OK);
}

}  // extern "C"
