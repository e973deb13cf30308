// Item 6, choice 3, of the line family: the line through two picked
// points (point elements, the nearer ends of lines or polylines, the
// reference points of compound texts), stored in line style 1 and carried
// past each point by a margin that grows with their distance up to a
// fixed size.  After a line the operator picks the next first point, or
// shows a position near one of the two points to go on from it.
#include <cmath>

#include "draftfn/lines/line_routines.h"
#include "platform/fnlib2/fnlib2.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

// The prompts of the pick indices: the first point, the second point, the
// second after a compound text, the second after a line.
constexpr int32_t kMarginPrompts[4] = {31, 32, 33, 34};
constexpr int32_t kMarginMaskPick = 1, kMarginMaskClosing = 11;
constexpr int32_t kMarginMsgClosing = 36, kMarginMsgTakenBack = 37;
constexpr int32_t kMarginShowOn = 1, kMarginShowOff = 2, kMarginShowEnd = 3;
constexpr int32_t kMarginStyle = 1;
constexpr int32_t kMarginCompoundKind = 1;
// The margin: a tenth of the distance below twenty coordinate units, two
// units beyond.
constexpr double kMarginShare = 0.1;
constexpr double kMarginThreshold = 20.0;
constexpr double kMarginFixed = 2.0;

const ElemPtr kMarginStep{0, 0};

bool margin_compound(const int32_t* type) { return type[0] == ELEM_COMPOUND_TEXT && type[1] == kMarginCompoundKind; }

bool margin_accepts(int32_t index, const int32_t* type) {
  const bool point = type[0] == ELEM_POINT;
  const bool line = type[0] == ELEM_LINE || type[0] == ELEM_CURVE_21;
  if (index <= 1) return point || line || margin_compound(type);
  if (index == 2) return point || line;
  return point || margin_compound(type);
}

}  // namespace

int32_t fklc_extpick(int32_t index, ElemPtr* elem, int32_t* type, double* position) {
  for (;;) {
    DLM_msg_pcmsg(kMarginPrompts[index]);
    int32_t code = 0, member_type[2] = {0, 0};
    ElemPtr member{};
    const int32_t left = fklc_attnpick(kMarginMaskPick, &code, elem, type, &member, member_type, position);
    DLM_msg_clrlin(3);
    if (left != 0) return left;
    if (code != DLM_ATTN_PICK || !margin_accepts(index, type)) continue;
    if (type[0] == ELEM_CURVE_21 && index <= 1) {
      double piece[5];
      if (fklc_lineof(elem, type[0], position, piece) != 0) continue;
    }
    return 0;
  }
}

namespace {

class MarginLines {
 public:
  int32_t run() {
    C_mgqry_update(1);
    fresh();
    bool have_pick = false;
    for (;;) {
      if (!have_pick) {
        const int32_t left = fklc_extpick(index_, &elem_, type_, pos_);
        if (left != 0) return left - 1;
      }
      have_pick = false;
      const int32_t got = take_pick();
      if (got == kMarginAgain) continue;
      if (got == kMarginRestart) {
        fresh();
        continue;
      }
      if (got != kMarginBuilt) return got;
      const int32_t closing = close(&have_pick);
      if (closing >= 0) return closing;
    }
  }

 private:
  static constexpr int32_t kMarginAgain = -1;    // the next pick
  static constexpr int32_t kMarginRestart = -2;  // a new line from its first point
  static constexpr int32_t kMarginBuilt = -3;    // a line was stored (or refreshed)

  void fresh() {
    q_ = r_ = 0;
    index_ = 0;
    count_ = 0;
  }

  // The pick in elem_/type_/pos_ as point count_: kMarginAgain,
  // kMarginRestart, kMarginBuilt or a result.
  int32_t take_pick() {
    const int32_t i = count_;
    if (!margin_accepts(index_, type_)) return kMarginAgain;
    if (i == 1 && elem_ == elems_[0]) {
      index_ = 1;
      return kMarginAgain;
    }
    double* p = pts_[i];
    int32_t next = 1;
    if (type_[0] == ELEM_POINT) {
      if (C_mgqry_retrve(&elem_, 2, 0, p) != 0) return kMarginAgain;
    } else if (type_[0] == ELEM_LINE || type_[0] == ELEM_CURVE_21) {
      q_ = i + 1;
      if (fklc_keypoint(&elem_, type_[0], pos_, p) != 0) {
        fklc_rejmsg(&kMarginStep);
        return kMarginRestart;
      }
      next = 3;
    } else {
      r_ = i + 1;
      if (C_meqry_cmpref(&elem_, p) != 0) {
        r_ = 0;
        if (i == 0 || q_ == 0) {
          index_ = 1;
        } else {
          index_ = 3;
          q_ = 0;
        }
        return kMarginAgain;
      }
      next = 2;
    }
    elems_[i] = elem_;
    if (i == 0) {
      count_ = 1;
      index_ = next;
      return kMarginAgain;
    }
    return build();
  }

  // The line through both points with its margins: kMarginBuilt,
  // kMarginRestart or a result.
  int32_t build() {
    const double d = std::sqrt((pts_[1][0] - pts_[0][0]) * (pts_[1][0] - pts_[0][0]) +
                               (pts_[1][1] - pts_[0][1]) * (pts_[1][1] - pts_[0][1]));
    if (d <= UNITS.distance_tol) {
      fklc_rejmsg(&kMarginStep);
      return kMarginRestart;
    }
    const double e = UNITS.unit_length * kMarginThreshold > d ? d * kMarginShare : UNITS.unit_length * kMarginFixed;
    double l[5];
    int32_t status = 1;
    C_geom_ptlpt(pts_[0], pts_[1], l, &status);
    if (status != 0) {
      fklc_rejmsg(&kMarginStep);
      return kMarginRestart;
    }
    // The record is stored from the second point's end (t0) to the
    // first's (t1), so that moving t0 up and t1 down carries each end past
    // its point.
    const double t0 = l[3];
    l[3] = l[4];
    l[4] = t0;
    int32_t header[kElemAttrWords] = {ELEM_LINE, 0, 1, kMarginStyle};
    C_mgrpl_stysw(1, 2);
    const int32_t stored = fklc_putelem(0, header, 5, l, &line_);
    C_mgrpl_stysw(2, 2);
    if (stored == kCoreStoreRefused) {
      fklc_waitend();
      return 1;
    }
    if (r_ == 0) {
      l[3] += e;
      l[4] -= e;
    } else {
      double a[2], b[2], ta[2], tb[2];
      int32_t none = 1;
      C_mgqry_endpts(&line_, a, b, ta, tb, &none);
      if (C_geom_nearpt(a, b, pts_[0]) == 1) l[3] += e;
      else l[4] -= e;
    }
    if (!(l[3] < l[4])) {
      const double t = l[3];
      l[3] = l[4];
      l[4] = t;
    }
    C_mgrpl_replce(&line_, 2, 3, l + 3);
    const ElemPtr none{0, 0};
    int32_t drawn = 0;
    SSR_ssr_ssr(3, 0, &none, &drawn);
    h_ = 0;
    if (drawn != 1) {
      C_ovut2_redraw();
      return kMarginRestart;
    }
    return kMarginBuilt;
  }

  // The closing prompt.  The result of the command, or -1 with the next
  // line under way (*have_pick: its first pick is in elem_).
  int32_t close(bool* have_pick) {
    for (;;) {
      DLM_msg_pcmsg(h_ ? kMarginMsgTakenBack : kMarginMsgClosing);
      int32_t code = 0, member_type[2] = {0, 0};
      ElemPtr member{};
      const int32_t left = fklc_attnpick(kMarginMaskClosing, &code, &elem_, type_, &member, member_type, pos_);
      DLM_msg_clrlin(3);
      if (left != 0) {
        if (h_) C_mgrpl_sho(kMarginShowEnd, &kMarginStep);
        return left - 1;
      }
      if (code == DLM_ATTN_REPLY) {
        C_mgrpl_sho(h_ ? kMarginShowOn : kMarginShowOff, &kMarginStep);
        h_ = 1 - h_;
        continue;
      }
      if (code == DLM_ATTN_PICK) {
        if (h_) C_mgrpl_sho(kMarginShowEnd, &kMarginStep);
        C_mgqry_update(1);
        fresh();
        if (type_[0] == ELEM_CURVE_21) {
          double piece[5];
          if (fklc_lineof(&elem_, type_[0], pos_, piece) != 0) return -1;
        }
        *have_pick = true;
        return -1;
      }
      if (code != DLM_ATTN_POSITION || h_) continue;
      // Go on from the point nearer the position.
      C_mgrpl_sho(kMarginShowEnd, &kMarginStep);
      const int32_t nearer = C_geom_nearpt(pts_[0], pts_[1], pos_);
      if (nearer == 2) {
        C_geom_v2sto(pts_[1], pts_[0]);
        elems_[0] = elems_[1];
      }
      if (r_ == nearer) {
        r_ = 1, q_ = 0, index_ = 2;
      } else if (q_ != nearer) {
        q_ = r_ = 0, index_ = 1;
      } else {
        r_ = 0, q_ = 1, index_ = 3;
      }
      count_ = 1;
      return -1;
    }
  }

  int32_t index_ = 0, count_ = 0, q_ = 0, r_ = 0, h_ = 0;
  int32_t type_[2] = {0, 0};
  ElemPtr elem_{}, line_{};
  ElemPtr elems_[2] = {};
  double pos_[2] = {};
  double pts_[2][2] = {};
};

}  // namespace

extern "C" int32_t C_fklc_extline(void) { return MarginLines().run(); }
