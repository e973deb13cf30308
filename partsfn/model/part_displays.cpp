// How parts are shown: contours, isolation, nested parts, part colours,
// show codes on lists and brightening for picks.
#include "partsfn/model/part_displays.h"

#include <vector>

#include "partsfn/model/global_values.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_links.h"
#include "partsfn/model/part_model.h"
#include "partsfn/model/part_queries.h"
#include "partsfn/model/upper_calls.h"
#include "partsfn/model/work_lists.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/ssrlib/ssrlib.h"

namespace parts_display {

using namespace parts_links;

// Changes what is visible of parts by setting show flags, drawing elements and redrawing windows.
// The nested displays list a part's sub-tree in work list 4, copy it to a vector and clear the
// list before they return. Contour display is a pair of states: a show call raises a switch, and
// the matching end call does nothing unless that switch is up. Walks over members depend on the
// traversal classes in force, which several functions set first under a TraversalState.
constexpr int32_t kNestedList = 4;     // the work list of the nested displays

void draw(const ElemPtr& e, int32_t flag) {
  int32_t status = 0;
  SSR_ssr_ssr(5, flag, &e, &status);
}

ElemPtr contour_of(const ElemPtr& header) {
  ElemPtr contour{0, 0};
  C_meqry_gtcntptr(&header, &contour);
  // The element is given the header's model; callers test elem for 0 to see that the part has no
  // contour.
  return contour.elem != 0 ? ElemPtr{header.model, contour.elem} : ElemPtr{0, 0};
}

// Shows a contour element with code 2 while no contour is named, so that
// all of it goes, then with the given code.
void end_contour_show(const ElemPtr& contour, int32_t code) {
  int32_t saved = parts_contour_number();
  parts_set_contour_number(0);
  C_mgrpl_sho(2, &contour);
  // The contour number is back in place before the second show, so that one again applies to the
  // named contour.
  parts_set_contour_number(saved);
  if (code != 0) C_mgrpl_sho(code, &contour);
}

// Calls fn(member) for the members of a part header in the traversal's
// classes.
template <class Fn>
void each_member(const ElemPtr& header, Fn fn) {
  C_meqry_stnexte(&header);
  ElemPtr prev{0, 0}, next{0, 0};
  // The members are collected and the walk is closed before fn runs, so fn may draw, change flags
  // or start a walk of its own without disturbing this one.
  std::vector<ElemPtr> members;
  while (C_mgqry_nexte(&prev, &next) == 0 && next.elem != 0) {
    members.push_back(next);
    prev = next;
  }
  C_meqry_stnexte(nullptr);
  for (const ElemPtr& m : members) fn(m);
}

bool marked_or_boxed(const ElemPtr& part) { return C_mgqry_gethlw(&part) != 0 || C_meqry_getnbxb(&part) != 0; }

// The headers of a nesting list, with their levels, in list order.
struct Listed {
  ElemPtr header;
  int32_t level;
};
std::vector<Listed> listed(int32_t list, int32_t model) {
  std::vector<Listed> out;
  // The list ends at a null link or at a node with element 0, whichever comes first.
  for (WorkNode* n = static_cast<WorkNode*>(C_parts_gethead(list)); n && n->element != 0; n = n->forward)
    out.push_back(Listed{ElemPtr{model, n->element}, n->level});
  return out;
}

// The parts nested in the part (its header first) into the nested list;
// the list is left clear when that fails.
int32_t list_nested(const ElemPtr* part, ElemPtr* header) {
  int32_t rc = C_parts_ckpaptr(part, header);
  if (rc != PARTS_OK) return rc;
  rc = C_parts_gtnestpa(2, kNestedList, header, 0);
  // On success the list stays filled, and the caller has to clear it.
  if (rc != PARTS_OK) C_parts_clrarea(1 << kNestedList);
  return rc;
}

}  // namespace parts_display

extern "C" {

void C_parts_wdwssr(int32_t flags) {
  // The low 16 bits choose what is redrawn and the high bits whether to clear and redraw. A mode
  // outside 1 to 3 does nothing, not even the clearing.
  int32_t mode = flags & 0xFFFF;
  if (mode < 1 || mode > 3) return;
  if (flags & PARTS_WDW_CLEAR) SSR_ssr_ClearWindow();
  if (!(flags & PARTS_WDW_REDRAW)) return;
  int32_t status = 0;
  switch (mode) {
    case 1: SSR_ssr_ssr(1, 0, nullptr, &status); break;
    case 2: SSR_mlsr_ModelExpose(MD.current_instance, 1); break;
    default: SSR_mlsr_AllExpose(1); break;
  }
}

int32_t parts_show_contour(const ElemPtr* header) {
  using namespace parts_display;
  ElemPtr part{0, 0};
  int32_t rc = C_parts_ckphptr(header, &part);
  if (rc != PARTS_OK) return rc;
  ElemPtr contour = contour_of(*header);
  if (contour.elem == 0) return PARTS_NO_CONTENT;
  // Clears without a redraw, so the contour appears alone in the window. The switch raised next is
  // what parts_end_contour looks for.
  C_parts_wdwssr(PARTS_WDW_CLEAR | 1);
  C_parts_stcontsh(1);
  C_mgrpl_sho(1, &contour);
  return PARTS_OK;
}

int32_t parts_end_contour(const ElemPtr* header) {
  using namespace parts_display;
  if (C_parts_gtcontsh() != 1) return PARTS_OK;
  ElemPtr part{0, 0};
  int32_t rc = C_parts_ckphptr(header, &part);
  if (rc != PARTS_OK) return rc;
  parts_links::TraversalState walk;
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 0, 1);
  ElemPtr contour = contour_of(*header);
  // The contour is taken away while the switch is still 1. Only then is the switch lowered and the
  // window redrawn, and the contour is shown with code 11 on top of that.
  if (contour.elem != 0) end_contour_show(contour, 0);
  C_parts_stcontsh(0);
  C_parts_wdwssr(PARTS_WDW_CLEAR | PARTS_WDW_REDRAW | 1);
  if (contour.elem != 0) C_mgrpl_sho(11, &contour);
  return PARTS_OK;
}

int32_t C_parts_shocntal() {
  using namespace parts_display;
  C_parts_stelctsh(1);
  C_parts_stcontpk(1);
  for_each_header(MD.current_instance, [](const ElemPtr& header) {
    ElemPtr contour = contour_of(header);
    int32_t count = 0;
    if (contour.elem == 0 || C_mgqry_retrve_l(&contour, 1, 0, &count) != 0) return true;
    // Word 0 of the contour element holds the number of contours. Each is drawn by naming it
    // first: a count of 3 gives three draws, with numbers 1, 2 and 3.
    for (int32_t i = 1; i <= count; ++i) {
      parts_set_contour_number(i);
      draw(contour, 0);
    }
    return true;
  });
  C_parts_stcontpk(0);
  parts_set_contour_number(0);
  return PARTS_OK;
}

int32_t C_parts_rstcntal() {
  using namespace parts_display;
  if (C_parts_gtelctsh() == 0) return PARTS_OK;
  // Raised for the loop so that the contours are taken away under the same state as in
  // parts_end_contour, then lowered before the redraw.
  C_parts_stcontsh(1);
  parts_links::TraversalState walk;
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 0, 1);
  for_each_header(MD.current_instance, [](const ElemPtr& header) {
    ElemPtr contour = contour_of(header);
    if (contour.elem != 0) end_contour_show(contour, 11);
    return true;
  });
  C_parts_stcontsh(0);
  C_parts_stelctsh(0);
  C_parts_wdwssr(PARTS_WDW_CLEAR | PARTS_WDW_REDRAW | 1);
  return PARTS_OK;
}

int32_t parts_isolate_display(int32_t mode, const ElemPtr* part) {
  using namespace parts_display;
  if (mode < 1 || mode > 4) return PARTS_BAD_ARG;
  int32_t kind = 0;
  int32_t rc = C_parts_ckpakind(part, &kind);
  if (rc != PARTS_OK) return rc;
  // Modes 2 and 4 put flag 1 on everything but the part, modes 1 and 3 put 0 back. Modes 1 and 2
  // also redraw, 3 and 4 leave that to the caller.
  const int32_t flag = mode == 2 || mode == 4 ? 1 : 0;
  {
    ModelState state;
    int32_t context[4] = {};
    C_meoper_ptrax(11, context);
    C_mltmi_mistrv(1);
    C_mltmi_mitrvs(3, 0, 1);
    C_mgrpl_setpsho2(0, part);
    ElemPtr prev{0, 0}, next{0, 0}, owner{0, 0}, last_owner{0, 0};
    while (C_mgqry_nextall3(4, &prev, &next, &owner) == 0 && next.elem != 0) {
      // Successive elements with one owner flag that owner once. The part's own members are left
      // out below, but the part itself can be flagged here as an owner.
      if (owner.elem != 0 && !same(owner, last_owner)) C_mgrpl_setpsho2(flag, &owner);
      last_owner = owner;
      if (!same(owner, *part)) C_mgrpl_setpsho2(flag, &next);
      prev = next;
    }
    // Repeated because the walk may have flagged the part, as an owner or as a member of its
    // parent.
    C_mgrpl_setpsho2(0, part);
    C_mltmi_mistrv(2);
    // Parts nested in the isolated part have other owners, so the walk flagged their members too;
    // this sets them back to 0 when the menu query answers 1.
    if (flag == 1 && DLM_menu_query(4) == 1) parts_nested_display(1, part);
    C_meoper_ptrax(13, context);
  }
  if (mode <= 2) C_parts_wdwssr(PARTS_WDW_CLEAR | PARTS_WDW_REDRAW | 2);
  return PARTS_OK;
}

int32_t parts_nested_members_display(int32_t mode, const ElemPtr* part) {
  using namespace parts_display;
  if (mode < 1 || mode > 4) return PARTS_BAD_ARG;
  ElemPtr header{0, 0};
  int32_t rc = list_nested(part, &header);
  if (rc != PARTS_OK) return rc;
  const int32_t flag = mode == 2 || mode == 4 ? 1 : 0;
  const bool redraw = mode <= 2;
  std::vector<Listed> parts = listed(kNestedList, header.model);
  parts_links::TraversalState walk;
  // Entry 0 is the part itself, so the loop starts with the first nested one.
  for (size_t i = 1; i < parts.size(); ++i) {
    ElemPtr nested = element_of(parts[i].header);
    if (nested.elem == 0) continue;
    C_mgrpl_setpsho2(flag, &nested);
    // A marked or boxed part gets the flag itself but its members do not. Parts nested deeper are
    // still handled, unlike in parts_nested_display, which skips the whole sub-tree.
    if (marked_or_boxed(nested)) continue;
    each_member(parts[i].header, [&](const ElemPtr& m) {
      bool drawn = redraw && C_mgqry_getgt(&m) != PARTS_TYPE_ELEMENT;
      // Flag 0 is set before the draw and flag 1 only after it, so the draw does not run on a flag
      // this call has just raised.
      if (flag == 0) C_mgrpl_setpsho2(0, &m);
      if (drawn) draw(m, 0);
      if (flag == 1) C_mgrpl_setpsho2(1, &m);
    });
  }
  C_parts_clrarea(1 << kNestedList);
  return PARTS_OK;
}

int32_t parts_nested_display(int32_t mode, const ElemPtr* part) {
  using namespace parts_display;
  if (mode != 1 && mode != 2) return PARTS_BAD_ARG;
  ElemPtr header{0, 0};
  int32_t rc = list_nested(part, &header);
  if (rc != PARTS_OK) return rc;
  C_parts_chgorder(kNestedList);
  // Mode 2 draws the part with flag 1 before the nested flags change; the draw with flag 0 at the
  // end then shows it in its new state.
  if (mode == 2) draw(*part, 1);
  const int32_t flag = mode == 2 ? 1 : 0;
  std::vector<Listed> parts = listed(kNestedList, header.model);
  parts_links::TraversalState walk;
  int32_t skip_below = -1;  // the level of a marked or boxed part whose sub-tree is skipped
  for (size_t i = 1; i < parts.size(); ++i) {
    // If a boxed part stands at level 2, the entries after it at level 3 and deeper are skipped
    // until one at level 2 or less comes. This needs the list in nesting order.
    if (skip_below >= 0 && parts[i].level > skip_below) continue;
    skip_below = -1;
    ElemPtr nested = element_of(parts[i].header);
    if (nested.elem == 0) continue;
    C_mgrpl_setpsho2(flag, &nested);
    if (marked_or_boxed(nested)) {
      skip_below = parts[i].level;
      continue;
    }
    each_member(parts[i].header, [&](const ElemPtr& m) { C_mgrpl_setpsho2(flag, &m); });
  }
  draw(*part, 0);
  C_parts_clrarea(1 << kNestedList);
  return PARTS_OK;
}

int32_t parts_set_partcolor(int32_t mode) {
  {
    parts_links::TraversalState walk;
    C_mltmi_mitrvs(3, 0, 1);
    C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 8, 1);
    int32_t counter = C_parts_gtpartcl();
    if (mode == 1 && counter == 0) {
      C_parts_stpartcl(1);
      PARTSC2.part_colour = 1;
    } else if (mode == 2 && counter != 0) {
      C_parts_stpartcl(0);
      PARTSC2.part_colour = 0;
    } else {
      // No switch is due here, so the counter keeps its value and only the shared flag is brought
      // into line: mode 1 with a counter of 3 leaves 3 and sets the flag to 1.
      PARTSC2.part_colour = counter != 0 ? 1 : 0;
    }
  }
  C_parts_chngmenu(1);
  C_parts_wdwssr(PARTS_WDW_REDRAW | 2);
  return PARTS_OK;
}

int32_t parts_redisplay_all() {
  parts_links::TraversalState walk;
  C_mgoper_sttrvs(2, 3, 4, 0, 0, 0, 0, 0, 1);
  ElemPtr prev{0, 0}, next{0, 0};
  while (C_mgqry_nexte(&prev, &next) == 0 && next.elem != 0) {
    parts_display::draw(next, 0);
    prev = next;
  }
  return PARTS_OK;
}

int32_t parts_list_show(int32_t code) {
  ElemPtr prev{0, 0}, next{0, 0};
  while (C_mgqry_lst2nx(&prev, &next) == 0 && next.elem != 0) {
    int32_t type = C_mgqry_getgt(&next);
    if (type <= 3010)
      C_mgrpl_sho(code, &next);
    else if (type <= 3018)
      C_meers_setutl(&next, code + 5);
    prev = next;
  }
  return PARTS_OK;
}

int32_t parts_tmpgrp_show(int32_t code) {
  parts_links::ModelState state;
  int32_t context[4] = {};
  C_meoper_ptrax(11, context);
  for (const ElemPtr& e : parts_links::sub_group()) {
    // Unlike parts_list_show this has no upper limit: every type above 3010 gets the utility
    // state.
    if (C_mgqry_getgt(&e) <= 3010)
      C_mgrpl_sho(code, &e);
    else
      C_meers_setutl(&e, code + 5);
  }
  C_meoper_ptrax(13, context);
  return PARTS_OK;
}

int32_t C_parts_brtparts(int32_t mode, const ElemPtr* part) {
  int32_t flag = 0;
  int32_t rc = C_parts_ckpcurvd(part, &flag);
  if (rc != PARTS_OK) return rc;
  if (mode != 1 && mode != 2) return PARTS_BAD_ARG;
  if (flag != 1) return PARTS_NOT_PART_ELEMENT;
  C_disp_bright(mode, part);
  return PARTS_OK;
}

int32_t C_parts_paelmbrt(int32_t mode, int32_t class_filter, const ElemPtr* header) {
  using namespace parts_display;
  if (mode != 1 && mode != 2) return PARTS_BAD_ARG;
  ElemPtr part{0, 0};
  int32_t rc = C_parts_ckphptr(header, &part);
  if (rc != PARTS_OK) return rc;
  if (C_mgqry_getgt(&part) != PARTS_TYPE_ELEMENT) return PARTS_OK;
  int32_t part_class = C_parts_ckpaclas(&part);
  // A filter of 0 accepts every class. A part that is filtered out or not shown gives 0, so
  // callers can run through a group without sorting it first.
  if (class_filter != 0 && part_class != class_filter) return PARTS_OK;
  if (C_parts_chkshopa(&part) != 1) return PARTS_OK;
  // A marked part is brightened as one element, and its members are not visited.
  if (C_parts_ckmarkpa(&part) == 1) {
    C_disp_bright(mode, &part);
    return PARTS_OK;
  }
  parts_links::TraversalState walk;
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 0, 0);
  each_member(*header, [&](const ElemPtr& m) {
    if (C_mgqry_getshob(&m) == 0) return;
    // C_parts_ckelmptr gives 0 for nested parts, so they are not brightened with their parent. The
    // exception is a reference part directly inside a reference part.
    bool reference = part_class == PART_CLASS_REFERENCE && C_parts_ckpaclas(&m) == PART_CLASS_REFERENCE;
    if (C_parts_ckelmptr(&m) == 1 || reference) C_disp_bright(mode, &m);
  });
  return PARTS_OK;
}

int32_t parts_tmpgrp_bright(int32_t mode) {
  for (const ElemPtr& p : parts_links::sub_group()) {
    ElemPtr header = parts_links::header_of(p);
    // The result is not looked at, so one part that fails its check does not keep the rest from
    // being brightened.
    if (header.elem != 0) C_parts_paelmbrt(mode, 0, &header);
  }
  return PARTS_OK;
}

int32_t parts_tmpgrp_release() {
  for (const ElemPtr& p : parts_links::sub_group()) {
    ElemPtr header = parts_links::header_of(p);
    if (header.elem != 0) C_parts_paelmbrt(1, PART_CLASS_OWN, &header);
  }
  // The group is emptied last, because the loop above still reads its parts from it.
  C_group_sbclrtmp();
  return PARTS_OK;
}

}  // extern "C"
