// Editing operation 1: the tangent at an end of a smooth point curve, from
// a line, a keyed angle or the free end, shown as an arrow that a pick
// reverses.  Only the span records are rewritten; the operator compares
// the new shape with the old one and keeps the one on display.
#include <cmath>
#include <numbers>
#include <vector>

#include "draftfn/curves/curve_edit.h"
#include "draftfn/curves/curve_routines.h"
#include "draftfn/curves/curve_steps.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

namespace st = fkcv_steps;
namespace ed = fkcv_edit;

constexpr double kEtDegrees = 180.0 / std::numbers::pi;  // radians to degrees
constexpr double kEtRadians = std::numbers::pi / 180.0;   // degrees to radians

// The flags advance in one order: an end is chosen, its tangent set, then applied; fkcv_endtan
// clears them to go back a stage. spans is the point count less 1. In axis, entries 2 and 3 give
// the view's direction and entry 4 a scale.
struct EtState {
  ElemPtr* curve = nullptr;
  bool end_chosen = false, tangent_set = false, applied = false;
  int32_t end = 1;        // 1 the start, 2 the end
  int32_t condition = 0;  // 1, 2 a direction given at the start, end; 3, 4 the free tangent there
  double direction[2] = {1, 0};
  double angle = 0;
  int32_t spans = 0;
  double axis[5] = {0, 0, 1, 0, 1};
};

// The arrow borrows two mark entries, for its model and its element number; FKCVCM.marks is not
// raised for it.
ElemPtr et_arrow() { return ElemPtr{FKCVCM.mark[0], FKCVCM.mark[1]}; }
void et_keep_arrow(const ElemPtr& e) { FKCVCM.mark[0] = e.model, FKCVCM.mark[1] = e.elem; }

void et_draw(int32_t flag, const ElemPtr& e) {
  int32_t status = 0;
  SSR_ssr_ssr(5, flag, &e, &status);
}

void et_erase_arrow() {
  const ElemPtr arrow = et_arrow();
  if (st::valid(arrow)) {
    et_draw(1, arrow);
    int32_t status = 0;
    C_mgers_erasee(&arrow, &status);
  }
  et_keep_arrow(ElemPtr{0, 0});
}

// Unit length times view scale, each taken as 1 when it is not positive. The call also refreshes
// s.axis, from which fkcv_endtan later takes the view angle for a keyed value.
double et_length(EtState& s) {
  int32_t view_word = 0;
  C_meqry_getax(&view_word, s.axis);
  const double unit = UNITS.unit_length > 0 ? UNITS.unit_length : 1.0;
  return unit * (s.axis[4] > 0 ? s.axis[4] : 1.0);
}

// The ends of the whole curve and its unit tangents there, also while it
// is shown trimmed.
bool et_whole_ends(const EtState& s, double* a, double* b, double* t1, double* t2) {
  double saved[4];
  if (C_mgqry_retrve(s.curve, 4, 0, saved) != 0) return false;
  // The header is set for a moment to the full range, from span 1 at 0 to the last span at 1; five
  // points give 1, 0, 4, 1. The trimmed header goes back before the status is tested, so a failed
  // query does not lose it.
  const double whole[4] = {1.0, 0.0, static_cast<double>(s.spans), 1.0};
  C_mgrpl_replce(s.curve, 4, 0, whole);
  int32_t status = 1;
  C_mgqry_endpts(s.curve, a, b, t1, t2, &status);
  C_mgrpl_replce(s.curve, 4, 0, saved);
  return status == 0;
}

// The arrow at the end nearer the position; 100 when its store is refused.
int32_t et_show_arrow(EtState& s, const double* at) {
  const double length = et_length(s);
  double a[2], b[2], t1[2], t2[2];
  if (!et_whole_ends(s, a, b, t1, t2)) return 1;
  s.end = C_geom_nearpt(a, b, at) == 1 ? 1 : 2;
  et_erase_arrow();
  double line[5];
  if (!st::arrow_line(s.end == 1 ? a : b, s.end == 1 ? t1 : t2, length, line)) return 1;
  const int32_t header[kElemAttrWords] = {2, 0, 1, 1, 0, 0, 0, st::kArrowPen};
  ElemPtr arrow{};
  int32_t status = st::kStoreRefused;
  C_mgcrt_stoelt(header, 5, line, nullptr, &arrow, &status);
  if (status != 0) return status;
  et_draw(0, arrow);
  et_keep_arrow(arrow);
  return 0;
}

// The arrow turned to the condition's direction (reverse: to the angle
// as it is); the unit direction kept.
void et_update_arrow(EtState& s, bool reverse) {
  const ElemPtr arrow = et_arrow();
  if (!st::valid(arrow)) return;
  st::show(st::kModeOff, arrow);
  double a[2], b[2], t1[2], t2[2];
  if (!et_whole_ends(s, a, b, t1, t2)) return;
  double dir[2] = {std::cos(s.angle), std::sin(s.angle)};
  // A reversal has to skip this: conditions 3 and 4 would fetch the free tangent again and undo
  // it. When the free tangent cannot be had, the direction of s.angle stands.
  if (!reverse && (s.condition == 3 || s.condition == 4)) {
    double free[2 * ed::kMaxPoints];
    int32_t n = 0;
    if (fkcv_freetan(s.curve, free, &n) == 0) {
      const int32_t k = s.condition == 3 ? 0 : n - 1;
      dir[0] = free[2 * k], dir[1] = free[2 * k + 1];
    }
  }
  if (!st::unit(dir)) return;
  // et_apply writes this as the tangent, so it has to be of unit length; a picked line running by
  // 3, 4 arrives through its angle as 0.6, 0.8.
  s.direction[0] = dir[0], s.direction[1] = dir[1];
  double line[5];
  if (!st::arrow_line(s.end == 1 ? a : b, dir, et_length(s), line)) return;
  C_mgrpl_replce(&arrow, 5, 0, line);
  et_draw(0, arrow);
}

// The new end tangent written into the span records; the old data in
// *old.  1 when the curve cannot be read.
int32_t et_apply(EtState& s, std::vector<int32_t>* old) {
  double points[2 * ed::kMaxPoints], tangents[2 * ed::kMaxPoints], chords[ed::kMaxPoints];
  int32_t n = 0;
  if (fkcv_getpts(s.curve, points, tangents, chords, &n) != 0) return 1;
  // Conditions 1 and 3 mean the first point, 2 and 4 the last: with n = 5 the last has k = 4, and
  // entries 8 and 9 change. The other tangents are passed on as read.
  const int32_t k = s.condition == 1 || s.condition == 3 ? 0 : n - 1;
  tangents[2 * k] = s.direction[0], tangents[2 * k + 1] = s.direction[1];
  st::show(st::kModeOff, *s.curve);
  old->assign(static_cast<size_t>(C_mgqry_getdleng(s.curve)), 0);
  C_mgqry_retrve_l(s.curve, static_cast<int32_t>(old->size()), 0, old->data());
  fkcv_putspans(points, tangents, chords, s.curve, n);
  st::show(st::kModeOff, et_arrow());
  st::show(st::kModeAgain, *s.curve);
  return 0;
}

// The new shape and the old one swapped on the reply; the attention that
// ended it.  The shape on display stays.
int32_t et_keep_or_undo(EtState& s, std::vector<int32_t> other) {
  // The curve is edited in place, so both shapes are data of one length for the same element.
  // After each swap other holds the shape not on display. Ending the dialogue needs no further
  // store, because the model already holds what is shown.
  std::vector<int32_t> shown(other.size());
  C_mgqry_retrve_l(s.curve, static_cast<int32_t>(shown.size()), 0, shown.data());
  C_disp_bright(2, s.curve);
  DLM_msg_pcmsg(73);
  bool old_shown = false;
  const int32_t a = st::keep_or_undo_wait(15, 0, &old_shown, [&](bool old) {
    st::show(st::kModeOff, *s.curve);
    C_mgrpl_replce_l(s.curve, static_cast<int32_t>(other.size()), 0, other.data());
    st::show(st::kModeAgain, *s.curve);
    shown.swap(other);
    DLM_msg_pcmsg(old ? 73 : 76);
    return true;
  });
  DLM_msg_clrlin(ed::kMessageLine);
  if (a > DLM_ATTN_REPLY) C_disp_bright(1, s.curve);
  return a;
}

int32_t et_prompt(const EtState& s) {
  DLM_msg_clrlin(ed::kMessageLine);
  int32_t mask = 11;
  if (!s.end_chosen) DLM_msg_pcmsg(61);
  else if (!s.tangent_set) DLM_msg_pcmsg(62), mask = 15;
  else if (s.applied) DLM_msg_pcmsg(73), mask = 15;
  else DLM_msg_pcmsg(63), mask = 9;
  const int32_t a = st::wait(mask);
  DLM_msg_clrlin(ed::kMessageLine);
  return a;
}

void et_direction_angle(EtState& s) { s.angle = C_func1_atanx(s.direction[1], s.direction[0]); }

}  // namespace

// The loop takes a position for the end, then a line, a keyed angle or a reply for the tangent,
// then a reply to apply it. The result is 0 or the refused store; the attention that ended the
// loop stays in *attention for fkcv_editop to act on.
extern "C" int32_t fkcv_endtan(ElemPtr* curve, int32_t* attention) {
  EtState s;
  s.curve = curve;
  DLM_msg_clrlin(ed::kMessageLine);
  C_mgoper_rsttrv(1);
  C_mgoper_sttrvs(1, 2, 6, 4, 8, 0, 0, 0, 0);
  et_keep_arrow(ElemPtr{0, 0});
  s.spans = ed::point_count(*curve) - 1;
  int32_t result = 0;
  // Set when the attention that ended the dialogue is still to be handled, so that the loop does
  // not prompt for another.
  bool pending = false;
  for (;;) {
    if (!pending) *attention = et_prompt(s);
    pending = false;
    const int32_t a = *attention;
    if (a == DLM_ATTN_PICK) {
      const st::Pick pk = st::read_pick();
      if (s.end_chosen) {
        if (!s.tangent_set && pk.hit_type == 2) {
          double p1[2], p2[2], t1[2], t2[2];
          int32_t status = 1;
          if (C_mgqry_endpts(&pk.hit, p1, p2, t1, t2, &status) == 0 && status == 0) {
            s.direction[0] = p2[0] - p1[0], s.direction[1] = p2[1] - p1[1];
            et_direction_angle(s);
            s.condition = s.end;
            et_update_arrow(s, false);
            s.tangent_set = true;
          }
        }
        // A separate test, not an else: picking the arrow before a tangent is set first takes its
        // own direction and then reverses it here.
        if (s.tangent_set && pk.hit_type == 2 && pk.hit == et_arrow()) {
          s.direction[0] = -s.direction[0], s.direction[1] = -s.direction[1];
          et_direction_angle(s);
          et_update_arrow(s, true);
        }
        continue;
      }
      if (!st::valid(pk.sel)) continue;
      if (!ed::is_type(pk.sel, 15, 0)) break;
      const int32_t r = ed::check(1, pk.sel);
      if (r != 0) {
        DLM_msg_pcmsg(r == ed::kCheckLimit ? 70 : ed::check_message(1, r));
        continue;
      }
      C_disp_bright(1, curve);
      et_erase_arrow();
      *curve = pk.sel;
      s.spans = ed::point_count(*curve) - 1;
      C_disp_bright(2, curve);
      continue;
    }
    if (a == DLM_ATTN_POSITION) {
      s.end_chosen = true;
      double at[2] = {};
      DLM_attn_ind(at);
      const int32_t r = et_show_arrow(s, at);
      if (r == st::kStoreRefused) {
        result = r;
        break;
      }
      // et_show_arrow settles s.end from the end nearer the position, so the condition is taken
      // after it.
      s.condition = s.end;
      continue;
    }
    if (a == DLM_ATTN_KEYIN && s.end_chosen && !s.tangent_set) {
      s.condition = s.end;
      int32_t keyed = 0;
      double value = 0;
      DLM_attn_keydbl(1, &keyed, &value);
      const double view = C_func1_atanx(s.axis[3], s.axis[2]) * kEtDegrees;
      // The keyed degrees are relative to the view: 350 with the view at 30 gives 380, brought to
      // 20 and kept in radians.
      s.angle = std::fmod(value + view, 360.0) * kEtRadians;
      et_update_arrow(s, false);
      s.tangent_set = true;
      continue;
    }
    if (a == DLM_ATTN_REPLY && s.end_chosen && !s.tangent_set) {
      // A reply without a direction asks for the free tangent: end 1 gives 3, end 2 gives 4.
      s.condition = s.end + 2;
      s.angle = 0.0;
      et_update_arrow(s, false);
      s.tangent_set = true;
      continue;
    }
    if (a == DLM_ATTN_REPLY && s.tangent_set && !s.applied) {
      s.applied = true;
      C_disp_bright(1, curve);
      std::vector<int32_t> old;
      if (et_apply(s, &old) != 0) {
        DLM_msg_pcmsg(11);
        s.end_chosen = s.tangent_set = s.applied = false;
        continue;
      }
      *attention = et_keep_or_undo(s, std::move(old));
      // A pick or a keyed value can set another tangent at the same end, on the shape just kept; a
      // position, below, chooses the end anew.
      if (*attention == DLM_ATTN_PICK || *attention == DLM_ATTN_KEYIN) {
        s.tangent_set = s.applied = false;
        pending = true;
        continue;
      }
      if (*attention == DLM_ATTN_POSITION) {
        s.end_chosen = s.tangent_set = s.applied = false;
        pending = true;
        continue;
      }
      break;
    }
    break;
  }
  C_mgoper_rsttrv(2);
  // Every way out of the loop passes here, so the arrow does not outlast the operation and its
  // entries are clear for the marks.
  et_erase_arrow();
  return result;
}
