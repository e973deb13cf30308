// The recognition run (item 9 of the constraint sub-menu): the scope
// question, the snapshot that takes the run back, the point and curve
// passes with the detectors in their order, the solve and the acceptance;
// and the creation steps the detectors share.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "paramdes/binding/constraint_creation.h"
#include "paramdes/binding/constraint_deletion.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/element_updates.h"
#include "paramdes/binding/model_link.h"
#include "paramdes/binding/param_texts.h"
#include "paramdes/binding/set_data.h"
#include "paramdes/binding/solve_views.h"
#include "paramdes/binding/view_param_data.h"
#include "paramdes/commands/recognition.h"
#include "paramdes/commands/recognition_settings.h"
#include "paramdes/commands/vertex_constraints.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

// The review menu, named by number when its items are greyed or enabled
// (menu -1 would reach every menu of the block).
constexpr int32_t kRrReviewMenu = 15;
constexpr int32_t kRrConMenu = 6;
constexpr int32_t kRrMsgScopeGroup = 338, kRrMsgScope = 31;
constexpr int32_t kRrMsgNoBlock = 70, kRrMsgInterrupted = 291, kRrMsgNothing = 339;
constexpr int32_t kRrMsgDone = 32, kRrMsgClean = 152;
constexpr int32_t kRrAbortMessage = 101;
// In step mode the counter is set straight to this value, so the poll then follows each set
// instead of each thirtieth.
constexpr int32_t kRrPollEvery = 30;
constexpr int32_t kRrVertexKind = 3;

// Constraints made since the last interruption poll.
int32_t g_rr_step = 0;

// Mode 1 asks between the mode 0 call that opens a run in fkpd_auto and the mode 2 call that
// closes it; only the answer 2 counts as a request to stop.
bool rr_stop_asked() { return C_subcore_abort(1, 0) == 2; }

// Class 0 marks a type that the recognition leaves alone; rr_elements drops such an element
// whatever classes were asked for.
int32_t rr_class_of(int32_t type) {
  switch (type) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    case 12: case 15: case 21: return 4;
    default: return 0;
  }
}

// The shown, unhidden elements of the scope in the traversal classes
// given, collected before any is worked on (the detectors walk the model
// themselves).
std::vector<ElemPtr> rr_elements(int32_t scope, std::initializer_list<int32_t> classes, bool points_only) {
  std::vector<ElemPtr> out;
  auto wanted = [&](const ElemPtr& e) {
    // The class is worked out from the type again because the temporary group, unlike the
    // traversal, is not restricted to the classes asked for.
    int32_t type = C_mgqry_getgt(&e), cls = rr_class_of(type);
    if (cls == 0 || std::find(classes.begin(), classes.end(), cls) == classes.end()) return false;
    if (points_only && type != ELEM_POINT) return false;
    return C_meqry_cmpchk(&e) == 0 && C_mgrpl_elmsho(&e) == 1 && C_mgqry_gethidb(&e) == 0;
  };
  // The group walk starts from a null handle and moves cur on before the filter is applied, so a
  // rejected element does not end the walk.
  if (scope == 1) {
    ElemPtr cur{0, 0}, next{};
    while (C_group_nxttmp(&cur, &next) == 0 && next.elem != 0) {
      cur = next;
      if (wanted(cur)) out.push_back(cur);
    }
    return out;
  }
  for (const ElemPtr& e : pdu::traversal_elements(classes, 0)) {
    if (wanted(e)) out.push_back(e);
  }
  return out;
}

// The tests run from the widest need to the narrowest, and the first match decides. The classes
// have to cover what rr_curve_pass will dispatch on. For example, kinds 0x2 alone gives class 3,
// 0x10 alone gives class 2, and 0x12 fails the first two tests and gives both.
std::vector<ElemPtr> rr_curve_elements(int32_t scope, int32_t kinds) {
  if (kinds & 0x1) return rr_elements(scope, {2, 3, 4}, false);
  if (kinds & 0xF0C) return rr_elements(scope, {2, 3}, false);
  if (kinds & 0x2) return (kinds & 0xF0) ? rr_elements(scope, {2, 3}, false) : rr_elements(scope, {3}, false);
  if (kinds & 0xF0) return rr_elements(scope, {2}, false);
  return {};
}

// One curve pass over the elements: 0 or the first negative result.
int32_t rr_curve_pass(int32_t scope, int32_t kinds, int32_t pass, const std::vector<ElemPtr>& elements) {
  for (const ElemPtr& e : elements) {
    int32_t type = C_mgqry_getgt(&e), rc = 0;
    // Pass 0 makes the candidate calls and pass 1 the detector calls. A curve that is neither line
    // nor circle only has its ends offered, under bit 0x1, and gets nothing in pass 1. The masks
    // differ because bit 0x2 concerns no line and the bits 0xF0 no circle.
    if (pass == 0) {
      if ((kinds & 0x1) && type != ELEM_LINE && type != ELEM_CIRCLE) {
        rc = fkpd::offer_ends(e);
      } else if (type == ELEM_LINE && (kinds & 0xFFD)) {
        rc = fkpd_cand_line(scope, kinds, &e);
      } else if (type == ELEM_CIRCLE && (kinds & 0xF0F)) {
        rc = fkpd_cand_circle(scope, kinds, &e);
      }
    } else if (type == ELEM_LINE && (kinds & 0xFFD)) {
      rc = fkpd_auto_line(scope, kinds, &e);
    } else if (type == ELEM_CIRCLE && (kinds & 0xF0F)) {
      rc = fkpd_auto_circle(scope, kinds, &e);
    }
    if (rc < 0) return rc;
  }
  return 0;
}

// Empties the slot without touching the display. The next step in step mode passes each filled
// slot to the solver and the highlighting, so an element that is dropped must not stay there.
void rr_clear_mark_of(const ElemPtr& e) {
  for (ElemPtr& mark : PDAUTO.step_marks) {
    if (!elem_is_null(mark) && mark == e) {
      mark = ElemPtr{0, 0};
      return;
    }
  }
}

// Waits for one attention with the mask: its code.
int32_t rr_wait(int32_t mask) {
  int32_t attn = 0;
  DLM_attn_attn(mask, &attn);
  return attn;
}

// The end of a run that leaves nothing: the main prompt on menu 6.
int32_t rr_back_to_menu() {
  DLM_menu_setid(kRrConMenu);
  DLM_menu_change(-1, 1, 0);
  return rr_wait(0);
}

// After the data layer answered a geometric set of two elements: a store
// failure -2, another refusal -1; a set made goes through the step and,
// as the run's first, into first_set.
int32_t rr_made(int32_t rc, const ElemPtr& a, const ElemPtr& b, int32_t kind, const ElemPtr& set) {
  if (rc == 7) return kFkpdRunStoreFailed;
  // Both 0 and 1 mean that a set exists and has to go through the step.
  if (rc != 0 && rc != 1) return -1;
  const ElemPtr members[2] = {a, b};
  int32_t step = fkpd_auto_step(2, members, ELEM_CONSTR_SET_3030, kind, &set);
  // The set is recorded only after the step returned 0, because on its other results the step has
  // already deleted it. first_set therefore never receives a set that did not survive its step.
  if (step == 0 && elem_is_null(PDAUTO.first_set)) PDAUTO.first_set = set;
  return step;
}

template <typename Block>
void rr_free_list(void** head) {
  for (auto* b = static_cast<Block*>(*head); b != nullptr;) {
    auto* next = b->next;
    free(b);
    b = next;
  }
  *head = nullptr;
}

}  // namespace

extern "C" {

// Reduces the group check to yes or no: 1 stays 1 and 0 stays 0, while a different answer first
// resets the temporary group and then counts as no.
int32_t fkpd_auto_tmpgroup(void) {
  int32_t answer = C_group_chktmp();
  if (answer == 1) return 1;
  if (answer != 0) C_group_inttmp();
  return 0;
}

// Forgets the list heads without freeing the blocks, so it belongs before a run, when no list is
// held. Lists that are in use must go through fkpd_auto_free, or their blocks are lost.
void fkpd_auto_clear(void) {
  PDAUTO.point_list = PDAUTO.end_list = PDAUTO.line_list = PDAUTO.circle_list = nullptr;
  PDAUTO.radius_list = nullptr;
  fkpd::cand_index_reset();
}

// Reads each next pointer before its block is freed and leaves the heads null, so a second call
// finds nothing to do.
void fkpd_auto_free(void) {
  rr_free_list<FkpdPointBlock>(&PDAUTO.point_list);
  rr_free_list<FkpdPointBlock>(&PDAUTO.end_list);
  rr_free_list<FkpdCurveBlock>(&PDAUTO.line_list);
  rr_free_list<FkpdCurveBlock>(&PDAUTO.circle_list);
  for (auto* b = static_cast<FkpdRadiusBlock*>(PDAUTO.radius_list); b != nullptr;) {
    auto* next = b->next;
    free(b);
    b = next;
  }
  PDAUTO.radius_list = nullptr;
  fkpd::cand_index_reset();
}

// Relies on the traversal giving the sets in a fixed order: everything from the first set onward
// is taken as made by the run, limited to class 2. If the first set is no longer in the model,
// nothing is shown. The sets are collected before the display calls start.
void fkpd_auto_showsets(int32_t mode, const ElemPtr* first) {
  if (first == nullptr || elem_is_null(*first)) return;
  std::vector<ElemPtr> sets;
  bool reached = false;
  for (const ElemPtr& e : pdu::traversal_elements({7}, 0)) {
    if (e == *first) reached = true;
    if (reached && pdu_cset_class(&e) == 2) sets.push_back(e);
  }
  for (const ElemPtr& set : sets) C_pdu_brtset(mode, &set);
}

// Passes a newly made set through the run's checks. 0 keeps the set; -1 means that the trial solve
// of step mode failed and the set was deleted; kFkpdRunInterrupted means a stop was asked for, and
// the set is deleted then too. Outside step mode nothing is solved here, the sets are only counted
// towards the next poll.
int32_t fkpd_auto_step(int32_t count, const ElemPtr* members, int32_t type, int32_t kind, const ElemPtr* set) {
  // Until a first set is recorded the count restarts at each step. If every step returns 0, the
  // polls fall on the 30th set, the 60th and so on.
  if (elem_is_null(PDAUTO.first_set)) g_rr_step = 0;
  int32_t result = 0;
  bool deleted = false;
  if (PDAUTO.step_mode == 1) {
    int32_t status = 0;
    for (const ElemPtr& mark : PDAUTO.step_marks) {
      if (!elem_is_null(mark)) SSR_ssr_ssr(5, 1, &mark, &status);
    }
    // Only the curve of a vertex set has geometry the trial can move.
    const bool vertex = type == ELEM_CONSTR_SET_3030 && kind == kRrVertexKind && count >= 2;
    // fkpd_auto_addvtx passes the point first and the curve second, so members[1] is the curve.
    // Its geometry is put back after the trial only if this call managed to keep it.
    const bool kept = vertex && fkpd_geom_keep(0, 1, &members[1], nullptr) == 0;
    int32_t counts[6] = {};
    const ElemPtr none{0, 0};
    // The solve is only a trial: C_pdu_oldform follows on both branches, and on failure it runs
    // before the set is deleted.
    if (C_pdu_newform(1, &none, counts) != 0) {
      result = -1;
      C_pdu_oldform();
      pdu_cset_delete_linked(set);
      deleted = true;
    } else {
      C_pdu_oldform();
    }
    if (kept) fkpd_geom_keep(1, 1, &members[1], nullptr);
    // The marks of the previous step go back to display mode 1 before the new members get mode 2,
    // so an element in both steps ends up highlighted.
    for (ElemPtr& mark : PDAUTO.step_marks) {
      if (!elem_is_null(mark)) C_disp_bright(1, &mark);
      mark = ElemPtr{0, 0};
    }
    for (int32_t i = 0; i < std::min(count, 3); ++i) {
      // Starts as 1 and has to come back as 0, so a member whose check leaves it untouched is
      // skipped rather than marked.
      int32_t exists = 1;
      C_mgqry_ptrchk(&members[i], &exists);
      if (elem_is_null(members[i]) || exists != 0 || C_mgqry_gethidb(&members[i]) != 0) continue;
      C_disp_bright(2, &members[i]);
      PDAUTO.step_marks[i] = members[i];
    }
    g_rr_step = kRrPollEvery;
  } else {
    ++g_rr_step;
  }
  if (g_rr_step >= kRrPollEvery) {
    g_rr_step = 0;
    if (rr_stop_asked()) {
      // A set that failed its trial is already gone and must not be deleted a second time.
      if (!deleted) pdu_cset_delete_linked(set);
      return kFkpdRunInterrupted;
    }
  }
  return result;
}

int32_t fkpd_auto_addvtx(const ElemPtr* point, const double* position, const ElemPtr* curve, int32_t end) {
  ElemPtr start{0, 0}, last{0, 0};
  pdu_line_endelms(curve, &start, &last);
  // True when exactly one end of the curve already has an element. If that element lies within the
  // distance tolerance of the given position, the new set is refused with -1. With (10, 0) for
  // both, the distance is 0 and nothing is created. With both ends or neither joined the test is
  // skipped.
  if ((start.elem != 0) != (last.elem != 0)) {
    const ElemPtr& joined = start.elem != 0 ? start : last;
    double at[2];
    if (C_mgqry_retrve(&joined, 2, 0, at) == 0 &&
        std::hypot(at[0] - position[0], at[1] - position[1]) <= UNITS.distance_tol)
      return -1;
  }
  ElemPtr set{0, 0};
  int32_t rc = pdu_add_vtx(point, curve, end, &set);
  return rr_made(rc, *point, *curve, kRrVertexKind, set);
}

// Kind 4 has its own creation call and kinds 6 to 11 share one. For other kinds the answer is -1
// with nothing created, the same value a refusal by the data layer gives.
int32_t fkpd_auto_addgcon(int32_t kind, const ElemPtr* a, const ElemPtr* b) {
  ElemPtr set{0, 0};
  int32_t rc = 0;
  if (kind == 4) rc = pdu_add_conc(a, b, &set);
  else if (kind >= 6 && kind <= 11) rc = pdu_add_gcon(kind, a, b, &set);
  else return -1;
  return rr_made(rc, *a, *b, kind, set);
}

// Removes the point from the candidates only; its sets stay in the model, unlike in
// fkpd_auto_dropset. Marks are written in step mode alone, so only there is one cleared.
void fkpd_auto_droppoint(const ElemPtr* point) {
  fkpd::erase_point(*point);
  if (PDAUTO.step_mode == 1) rr_clear_mark_of(*point);
}

// Deletes the vertex set of the point, and does nothing if it has none. The recorded first set and
// first point are cleared when they name what was dropped, so the next set made becomes the first.
void fkpd_auto_dropset(const ElemPtr* point) {
  ElemPtr set{0, 0};
  if (C_pdu_tstpcs(point, ELEM_CONSTR_SET_3030, kRrVertexKind, &set) == 0) return;
  pdu_cset_delete_linked(&set);
  fkpd::erase_point(*point);
  if (PDAUTO.first_set == set) PDAUTO.first_set = ElemPtr{0, 0};
  if (PDAUTO.first_point == *point) PDAUTO.first_point = ElemPtr{0, 0};
  if (PDAUTO.step_mode == 1) rr_clear_mark_of(*point);
}

// Redirects end candidates to points that now sit on those ends. The curve and side come from the
// point's vertex set, and the entry with that pair is rewritten. If point 50 is tied to curve 20
// at side 1, the entry (20, 1) becomes (50, kFkpdEndPointCode). An entry serves only one of the
// two points.
void fkpd_auto_takeover(const ElemPtr* a, const ElemPtr* b) {
  struct Wanted {
    ElemPtr point;
    int32_t curve = 0, side = -1;
    // Starts as true so that a null point, or one without a usable vertex set, neither matches an
    // entry nor keeps the walk going.
    bool done = true;
  } wanted[2];
  const ElemPtr* given[2] = {a, b};
  for (int32_t i = 0; i < 2; ++i) {
    if (given[i] == nullptr || elem_is_null(*given[i])) continue;
    Wanted& w = wanted[i];
    w.point = *given[i];
    if (elem_is_null(PDAUTO.first_point)) PDAUTO.first_point = w.point;
    ElemPtr set{}, curve{};
    pdu::SetData data;
    if (C_pdu_tstpcs(&w.point, ELEM_CONSTR_SET_3030, kRrVertexKind, &set) == 0 || !pdu::set_member(set, 2, &curve) ||
        !pdu::sdata_load(set, &data))
      continue;
    bool first = true;
    pdu::sdata_walk(data.words, true, [&](const pdu::SetRecord& r) {
      // Only the first record names the side; the later ones are passed over.
      if (first) w.side = r.values[2];
      first = false;
    });
    w.curve = curve.elem;
    w.done = false;
  }
  fkpd::cand_walk(fkpd::point_head(true), [&](FkpdPointCand& e) {
    for (Wanted& w : wanted) {
      if (w.done || e.handle != w.curve || e.word != w.side) continue;
      e.handle = w.point.elem, e.word = kFkpdEndPointCode;
      w.done = true;
      break;
    }
    return !(wanted[0].done && wanted[1].done);
  });
}

// Finishes the candidate pass over all points before the coincidence pass starts, so a point is
// compared with complete candidates and not just with those gathered before it.
int32_t fkpd_auto_points(int32_t scope, int32_t kinds) {
  if (!(kinds & 0xF07)) return 0;
  for (int32_t pass = 0; pass < 2; ++pass) {
    for (const ElemPtr& point : rr_elements(scope, {1}, true)) {
      int32_t rc = pass == 0 ? fkpd_cand_point(kinds, &point) : fkpd_auto_pointcoin(kinds, &point);
      if (rc < 0) return rc;
    }
    if (rr_stop_asked()) return kFkpdRunInterrupted;
  }
  return 0;
}

int32_t fkpd_auto_curves(int32_t scope, int32_t kinds) {
  std::vector<ElemPtr> elements = rr_curve_elements(scope, kinds);
  // An empty element list ends the work only when no kind is chosen. Otherwise the detectors that
  // take just the scope and the kinds still run.
  if (elements.empty() && !(kinds & 0xFFF)) return 0;
  int32_t rc = rr_curve_pass(scope, kinds, 0, elements);
  if (rc < 0) return rc;
  if (rr_stop_asked()) return kFkpdRunInterrupted;
  rc = fkpd_auto_concentric(scope, kinds);
  if (rc == 0) rc = fkpd_auto_axisdir(scope, kinds);
  if (rc < 0) return rc;
  rc = rr_curve_pass(scope, kinds, 1, elements);
  if (rc < 0) return rc;
  if (rr_stop_asked()) return kFkpdRunInterrupted;
  // From here each detector runs only if the one before returned 0. A stop request is turned into
  // a result, so it skips the rest in the same way.
  rc = fkpd_autodim(scope, kinds);
  if (rc == 0) rc = fkpd_auto_online(scope, kinds);
  if (rc == 0) rc = fkpd_auto_oncircle(scope, kinds);
  if (rc == 0) rc = fkpd_auto_tancircles(scope, kinds);
  if (rc == 0 && rr_stop_asked()) rc = kFkpdRunInterrupted;
  if (rc == 0) rc = fkpd_auto_tanlines(scope, kinds);
  if (rc == 0) rc = fkpd_auto_directions(scope, kinds);
  if (rc < 0) return rc;
  return rr_stop_asked() ? kFkpdRunInterrupted : 0;
}

// Runs the whole command and returns the attention the caller goes on with. The snapshot is taken
// with mode 0, brought back with mode 1 and closed with mode 2. Leaving at the scope question
// happens before it is taken; each later exit closes it.
int32_t fkpd_auto(void) {
  DLM_menu_setid(kRrReviewMenu);
  if (DLM_menu_query(1) > 0) DLM_menu_change(-1, 1, 0);
  DLM_menu_enabled(0, kRrReviewMenu, 1, -2);
  DLM_msg_clrlin(3);
  DLM_msg_clrlin(2);
  int32_t attn = 0;
  if (fkpd_auto_tmpgroup() == 1) {
    DLM_msg_pcmsg(kRrMsgScopeGroup);
    attn = rr_wait(12);
  } else {
    DLM_msg_pcmsg(kRrMsgScope);
    attn = rr_wait(8);
  }
  if (attn == kFkpdAttnMenu || attn == kFkpdAttnEnd) return attn;
  // Answer 3 limits the run to the temporary group; other answers that get this far use the whole
  // traversal.
  const int32_t scope = attn == 3 ? 1 : 0;

  int32_t run = 0;
  bool snapshot = pdu_snapshot(0) == 0;
  // Without a snapshot the run could not be taken back, so the detectors are not started at all.
  if (!snapshot) run = kFkpdRunNoBlock;
  ElemPtr first_set{0, 0}, first_point{0, 0};
  const int32_t kinds = PDTOLER.kinds;
  if (snapshot) {
    PDAUTO.step_mode = 0;
    PDAUTO.first_set = PDAUTO.first_point = ElemPtr{0, 0};
    fkpd_auto_clear();
    DLM_msg_clrlin(2);
    DLM_msg_mmdisp();
    // Has to be paired with the mode 1 call below. A second scaling without it would save the
    // scaled values as the originals.
    fkpd_auto_tolscale(0);
    C_subcore_abort(0, kRrAbortMessage);
    run = fkpd_auto_points(scope, kinds);
    if (run == 0) run = fkpd_auto_curves(scope, kinds);
    C_subcore_abort(2, 0);
    fkpd_auto_tolscale(1);
    fkpd_auto_free();
    first_set = PDAUTO.first_set;
    first_point = PDAUTO.first_point;
  }
  if (run == kFkpdRunStoreFailed) DLM_msg_pcmsg(kFkpdMsgStoreFailed);
  if (run == kFkpdRunNoBlock) DLM_msg_pcmsg(kRrMsgNoBlock);
  // Taking the run back removes its sets, so the handles to them are cleared as well. Clearing
  // snapshot also suppresses the message that nothing was found further down.
  if ((run == kFkpdRunNoBlock || run == kFkpdRunStoreFailed) && snapshot) {
    pdu_snapshot(1);
    PDAUTO.first_set = PDAUTO.first_point = first_set = first_point = ElemPtr{0, 0};
    snapshot = false;
  }

  attn = 0;
  if (run != kFkpdRunInterrupted && !elem_is_null(first_set)) {
    int32_t counts[6] = {};
    const ElemPtr none{0, 0};
    C_pdu_dspctl(0, 0);
    int32_t solved = C_pdu_newform(1, &none, counts);
    C_pdu_dspctl(1, 0);
    // From here run carries the outcome of the solve and the review, no longer that of the
    // detectors.
    run = 0;
    bool clean = true;
    if (solved != 0) {
      clean = false;
      // The tolerances were restored after the detectors, so the review needs them scaled again,
      // with its own restoring call.
      fkpd_auto_tolscale(0);
      DLM_menu_enabled(1, kRrReviewMenu, 1, -2);
      int32_t item = 0;
      int32_t review = fkpd_auto_review(scope, kinds, &first_point, &first_set, &item);
      fkpd_auto_tolscale(1);
      if (review == kFkpdAttnMenu || review == kFkpdAttnEnd) {
        if (scope == 1) C_group_inttmp();
        pdu_snapshot(2);
        return review;
      }
      if (review == 0) review = item;
      // With the first set cleared, control passes over the acceptance and reaches the return to
      // the menu below, without the message that nothing was found.
      if (review == -1) {
        first_set = ElemPtr{0, 0};
        snapshot = false;
      }
      run = review;
    }
    if (run == 0 || run == 2 || run == 3 || run == 4) {
      DLM_msg_pcmsg(kRrMsgDone);
      if (clean) {
        DLM_msg_pcmsg(kRrMsgClean);
        fkpd_auto_showsets(2, &first_set);
      }
      DLM_menu_change(-1, 1, 0);
      DLM_menu_enabled(0, kRrReviewMenu, 1, -2);
      attn = rr_wait(8);
      // The display is reset before a possible rollback, because fkpd_auto_showsets has to find
      // the first set in the model.
      if (clean) fkpd_auto_showsets(1, &first_set);
      // Attention 4 rejects the result: the whole run is taken back and the caller gets 0.
      if (attn == 4) {
        pdu_snapshot(1);
        attn = 0;
      }
    }
  }
  if (run != kFkpdRunInterrupted && elem_is_null(first_set)) {
    DLM_msg_clrlin(2);
    DLM_msg_pcmsg(kFkpdMsgChoose);
    if (snapshot) DLM_msg_pcmsg(kRrMsgNothing);
    attn = rr_back_to_menu();
  }
  if (run == kFkpdRunInterrupted) {
    // Takes back everything the run made, not just the set at which it was stopped.
    pdu_snapshot(1);
    DLM_msg_pcmsg(kRrMsgInterrupted);
    DLM_msg_pcmsg(kFkpdMsgChoose);
    attn = rr_back_to_menu();
  }
  if (scope == 1) C_group_inttmp();
  pdu_snapshot(2);
  return attn;
}

}  // extern "C"
