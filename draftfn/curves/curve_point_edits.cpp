// Editing operations 3 to 5 of the curve editing command: delete a point,
// move a point, split the curve at a point.  Delete and move rebuild the
// curve through the new points keeping its end tangents; a split copies
// the span records of the two parts word for word.
#include <initializer_list>

#include "draftfn/curves/curve_edit.h"
#include "draftfn/curves/curve_routines.h"
#include "draftfn/curves/curve_steps.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

namespace st = fkcv_steps;
namespace ed = fkcv_edit;

constexpr double kPtMerge = 2.0;  // two spans merged into one: each takes half its parameter
constexpr int32_t kPtOneSpan = 1;  // the span offset of a merged or split-off span

struct PtHeader {
  double start_span = 1, start = 0, end_span = 1, end = 1;
};

PtHeader pt_header(const ElemPtr& curve) {
  double h[4] = {1, 0, 1, 1};
  C_mgqry_retrve(&curve, 4, 0, h);
  return PtHeader{h[0], h[1], h[2], h[3]};
}

void pt_write_header(const ElemPtr& curve, const PtHeader& h) {
  const double d[4] = {h.start_span, h.start, h.end_span, h.end};
  C_mgrpl_replce(&curve, 4, 0, d);
}

void pt_erase(const ElemPtr& e) {
  int32_t status = 0;
  if (st::valid(e)) C_mgers_erasee(&e, &status);
}

void pt_draw(int32_t flag, const ElemPtr& e) {
  int32_t status = 0;
  SSR_ssr_ssr(5, flag, &e, &status);
}

// The header of the curve without point a (of n): spans a - 1 and a of the
// old curve make span a - 1 of the new one.
PtHeader pt_header_without(PtHeader h, int32_t a, int32_t n) {
  const double s = h.start_span, e = h.end_span;
  if (a == n) {
    if (e + 1 == n) h.end_span = n - 2, h.end = 1.0;
    return h;
  }
  if (s + 1 == a) h.start /= kPtMerge;
  else if (s == a && a == 1) h.start_span = 1, h.start = 0.0;
  else if (s == a) h.start_span = s - kPtOneSpan, h.start = (h.start + kPtOneSpan) / kPtMerge;
  else if (s > a) h.start_span = s - kPtOneSpan;
  if (e + 1 == a) h.end /= kPtMerge;
  else if (e == a && a > 1) h.end_span = e - kPtOneSpan, h.end = (h.end + kPtOneSpan) / kPtMerge;
  else if (e > a) h.end_span = e - kPtOneSpan;
  return h;
}

// The new curve on display with its marks, the old one off the display.
int32_t pt_show_new(const ElemPtr& old, const ElemPtr& made) {
  st::show(st::kModeOff, old);
  const int32_t r = fkcv_markers(2, &made);
  if (r == st::kStoreRefused) pt_erase(old);
  return r;
}

// Rebuilds through the points with header h; a curve stored before a
// failure is erased again.
int32_t pt_rebuild(const ElemPtr& curve, const double* points, int32_t n, const PtHeader& h, ElemPtr* made) {
  const int32_t r = fkcv_rebuild(&curve, points, n, made);
  if (r != 0) {
    pt_erase(*made);
    *made = ElemPtr{0, 0};
    return r;
  }
  pt_write_header(*made, h);
  return pt_show_new(curve, *made);
}

int32_t pt_points(const ElemPtr& curve, double* points) {
  const int32_t n = ed::point_count(curve);
  for (int32_t k = 1; k <= n; ++k)
    if (C_mgqry_retrve(&curve, 2, 10 * k - 6, &points[2 * (k - 1)]) != 0) return 0;
  return n;
}

int32_t pt_delete(const ElemPtr& curve, int32_t a, ElemPtr* made) {
  double points[2 * ed::kMaxPoints];
  const int32_t n = pt_points(curve, points);
  if (n <= 2 || a < 1 || a > n) return 1;
  for (int32_t k = a; k < n; ++k) points[2 * (k - 1)] = points[2 * k], points[2 * k - 1] = points[2 * k + 1];
  return pt_rebuild(curve, points, n - 1, pt_header_without(pt_header(curve), a, n), made);
}

int32_t pt_move(const ElemPtr& curve, int32_t a, const double* to, ElemPtr* made) {
  double points[2 * ed::kMaxPoints];
  const int32_t n = pt_points(curve, points);
  if (n < 2 || a < 1 || a > n) return 1;
  points[2 * (a - 1)] = to[0], points[2 * (a - 1) + 1] = to[1];
  return pt_rebuild(curve, points, n, pt_header(curve), made);
}

// The pick of a curve inside an operation: it becomes the curve with its
// marks, or its check's message is shown.
void pt_take_curve(int32_t operation, const ElemPtr& picked, ElemPtr* curve) {
  const int32_t message = ed::check_message(operation, ed::check(operation, picked));
  if (message != 0) {
    DLM_msg_pcmsg(message);
    return;
  }
  fkcv_markers(1, curve);
  *curve = picked;
  fkcv_markers(2, curve);
}

// After a failed build the old curve is shown with its marks again, so
// that the prompt can be answered.
void pt_restore(const ElemPtr& curve) {
  st::show(st::kModeAgain, curve);
  fkcv_markers(2, &curve);
  DLM_msg_pcmsg(11);
}

struct PtPair {
  ElemPtr first{}, second{};
};

// Splits at point k: the pieces shown highlighted; 1 for no inner point.
int32_t pt_split_at(const ElemPtr& curve, int32_t k, PtPair* pair) {
  const int32_t n = ed::point_count(curve);
  if (k < 2 || k >= n) return 1;
  fkcv_markers(1, &curve);
  pt_draw(1, curve);
  const PtHeader h = pt_header(curve);
  auto fail = [&](int32_t r) {
    pt_erase(pair->first);
    pt_erase(pair->second);
    *pair = PtPair{};
    if (r == st::kStoreRefused) C_disp_bright(1, &curve);
    return r;
  };
  int32_t r = fkcv_subcrv(&curve, 1, k, &pair->first);
  if (r != 0) return fail(r);
  PtHeader first{1, 0, static_cast<double>(k - 1), 1}, second{1, 0, static_cast<double>(n - k), 1};
  bool first_gone = false;
  if (h.start_span < k) {
    first.start_span = h.start_span, first.start = h.start;
  } else {
    pt_erase(pair->first);
    pair->first = ElemPtr{0, 0};
    first_gone = true;
  }
  r = fkcv_subcrv(&curve, k, n, &pair->second);
  if (r != 0) return fail(r);
  if (h.end_span >= k) {
    second.end_span = h.end_span - k + kPtOneSpan, second.end = h.end;
    if (first_gone) second.start_span = h.start_span - k + kPtOneSpan, second.start = h.start;
  } else {
    pt_erase(pair->second);
    pair->second = ElemPtr{0, 0};
    first.end_span = h.end_span, first.end = h.end;
  }
  if (st::valid(pair->first)) pt_write_header(pair->first, first), C_disp_bright(2, &pair->first);
  if (st::valid(pair->second)) pt_write_header(pair->second, second), C_disp_bright(2, &pair->second);
  if (!st::valid(pair->first)) pair->first = pair->second;
  if (!st::valid(pair->second)) pair->second = pair->first;
  return 0;
}

void pt_pieces(const PtPair& pair, int32_t mode, int32_t bright) {
  for (const ElemPtr& e : {pair.first, pair.second}) {
    if (!st::valid(e)) continue;
    if (bright != 0) C_disp_bright(bright, &e);
    if (mode != 0) st::show(mode, e);
    if (pair.first == pair.second) break;
  }
}

// Keep the pieces or the old curve; the attention that ended it.
int32_t pt_keep_or_split(PtPair pair, ElemPtr* curve) {
  DLM_msg_clrlin(ed::kMessageLine);
  DLM_msg_pcmsg(69);
  DLM_msg_pcmsg(74);
  pt_pieces(pair, st::kModeShow, 0);
  bool old_shown = false;
  const int32_t a = st::keep_or_undo_wait(9, ed::kMessageLine, &old_shown, [&](bool old) {
    if (!old) {
      pt_pieces(pair, st::kModeOff, 1);
      st::show(st::kModeAgain, *curve);
      C_disp_bright(2, curve);
      DLM_msg_pcmsg(77);
    } else {
      st::show(st::kModeOff, *curve);
      pt_pieces(pair, st::kModeAgain, 2);
      DLM_msg_pcmsg(69);
    }
    return true;
  });
  DLM_msg_clrlin(ed::kMessageLine);
  if (!old_shown) {
    C_mgers_releas(0, curve);
    pt_erase(*curve);
    *curve = pair.first;
    pt_pieces(pair, 0, 1);
  }
  ed::settle(!old_shown, *curve, a);
  return a;
}

}  // namespace

extern "C" {

int32_t fkcv_delmov(int32_t operation, ElemPtr* curve, int32_t* chosen, int32_t* attention) {
  const bool move = operation == 4;
  DLM_msg_clrlin(ed::kMessageLine);
  C_mgoper_rsttrv(1);
  C_mgoper_sttrvs(8, 6, 4, 1, 0, 0, 0, 0, 0);
  int32_t result = 0;
  ElemPtr previous{0, 0};
  bool pending = false;  // the attention that ended the dialogue is handled at once
  for (;;) {
    if (!pending) {
      DLM_msg_clrlin(ed::kMessageLine);
      DLM_msg_pcmsg(move && *chosen != 0 ? 79 : 64);
      *attention = st::wait(move ? 3 : 1);
      DLM_msg_clrlin(ed::kMessageLine);
    }
    pending = false;
    ElemPtr target{0, 0};  // the point element a moved point goes to
    if (*attention == DLM_ATTN_PICK) {
      const st::Pick pk = st::read_pick();
      if (ed::is_type(pk.sel, 15, 0)) {
        if (st::valid(pk.sel)) pt_take_curve(operation, pk.sel, curve);
        continue;
      }
      if (move && *chosen != 0 && ed::is_type(pk.sel, 1, 0)) {
        target = pk.sel;
      } else if (ed::is_type(pk.sel, ed::kMarkType, ed::kMarkSub)) {
        const int32_t k = ed::mark_number(pk.sel);
        if (k == 0) continue;
        *chosen = k;
        if (move) {
          if (st::valid(previous)) C_disp_bright(1, &previous);
          C_disp_bright(2, &pk.sel);
          previous = pk.sel;
          continue;
        }
        fkcv_markers(1, curve);
        ElemPtr made{0, 0};
        const int32_t r = pt_delete(*curve, k, &made);
        if (r == st::kStoreRefused) {
          result = r;
          break;
        }
        if (r != 0) {
          pt_restore(*curve);
          continue;
        }
        fkcv_confirm(&made, curve, attention);
        if (*attention != DLM_ATTN_PICK) break;
        *chosen = 0;
        pending = true;
        continue;
      } else {
        break;
      }
    } else if (*attention == DLM_ATTN_POSITION && move) {
      if (*chosen == 0) continue;
      fkcv_markers(1, curve);
      double at[2] = {};
      DLM_attn_ind(at);
      int32_t header[kElemAttrWords] = {1};
      int32_t status = st::kStoreRefused;
      C_mgcrt_stoelt(header, 2, at, nullptr, &target, &status);
      if (status != 0) {
        result = st::kStoreRefused;
        break;
      }
      st::show(st::kModeShow, target);
    } else {
      break;
    }
    // Move the chosen point to the point element.
    fkcv_markers(1, curve);
    double to[2] = {};
    C_mgqry_retrve(&target, 2, 0, to);
    ElemPtr made{0, 0};
    const int32_t r = pt_move(*curve, *chosen, to, &made);
    if (r == st::kStoreRefused) {
      result = r;
      break;
    }
    if (r != 0) {
      pt_restore(*curve);
      continue;
    }
    previous = ElemPtr{0, 0};
    fkcv_confirm(&made, curve, attention);
    if (*attention != DLM_ATTN_PICK) break;
    *chosen = 0;
    pending = true;
  }
  C_mgoper_rsttrv(2);
  return result;
}

int32_t fkcv_split(ElemPtr* curve, int32_t* picked, int32_t* attention) {
  DLM_msg_clrlin(ed::kMessageLine);
  C_mgoper_rsttrv(1);
  C_mgoper_sttrvs(8, 6, 4, 1, 0, 0, 0, 0, 0);
  int32_t result = 0;
  bool pending = false;
  for (;;) {
    if (!pending) {
      DLM_msg_pcmsg(64);
      *attention = st::wait(1);
      DLM_msg_clrlin(ed::kMessageLine);
    }
    pending = false;
    if (*attention != DLM_ATTN_PICK) break;
    const st::Pick pk = st::read_pick();
    if (!st::valid(pk.sel)) continue;
    if (ed::is_type(pk.sel, 15, 0)) {
      pt_take_curve(5, pk.sel, curve);
      continue;
    }
    if (!ed::is_type(pk.sel, ed::kMarkType, ed::kMarkSub)) break;
    if (*picked != 0) {
      const ElemPtr before = ed::mark_element(*picked);
      if (st::valid(before)) C_disp_bright(1, &before);
    }
    const int32_t k = ed::mark_number(pk.sel);
    if (k == 0) continue;
    *picked = k;
    PtPair pair;
    const int32_t r = pt_split_at(*curve, k, &pair);
    if (r == st::kStoreRefused) {
      result = r;
      break;
    }
    if (r != 0) {
      if (FKCVCM.marks == 0) pt_draw(0, *curve), fkcv_markers(2, curve);
      DLM_msg_pcmsg(11);
      continue;
    }
    *attention = pt_keep_or_split(pair, curve);
    if (*attention != DLM_ATTN_PICK) break;
    *picked = 0;
    pending = true;
  }
  C_mgoper_rsttrv(2);
  return result;
}

}  // extern "C"
