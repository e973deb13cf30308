// Methods 1 and 2 of the polyline command: polylines drawn point by point
// (positions, point elements, points on picked elements, keyed moves),
// with the snap option 1 snapped to the grid and kept at multiples of an
// angle step; method 2 continues a picked polyline from an end or cuts a
// section out of it and draws it anew up to the mark at its second vertex.
#include <cmath>
#include <numbers>
#include <vector>

#include "draftfn/polylines/polyline_chains.h"
#include "draftfn/polylines/polyline_routines.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

// Draws through a small state machine in PolylineDraw::run: start() stores a polyline of one point
// or has section() prepare a picked one, second() gives it a second point, and next() appends
// points until the user leaves. Each step returns a code that run() turns into the next state or a
// way out, and done() tidies up on nearly all of them. The polyline is a stored element from its
// first point on, so a change takes it off the display, edits its point list and draws it again.
// When a section is cut out, the piece behind it waits as a second element until close() joins it
// on. The handles are copied to FKLCCM for the menu and display routines.
constexpr int32_t kDrMsgFirst = 102, kDrMsgSecond = 103, kDrMsgKeyMore = 104, kDrMsgNext = 105;
constexpr int32_t kDrMsgGoOn = 106, kDrMsgSection = 107, kDrMsgVertex1 = 108, kDrMsgVertex2 = 109;
constexpr int32_t kDrMsgLimit = 155, kDrMsgLeft = 125, kDrMsgSame = 129, kDrMsgPosition = 132;
constexpr int32_t kDrMsgKey = 136, kDrMsgCount = 137, kDrMsgKeyed = 138, kDrMsgEnd = 150;
constexpr int32_t kDrMsgNoVertex = 151, kDrMsgSameVertex = 152, kDrMsgSectionOn = 153;
constexpr int32_t kDrMore = 1, kDrFull = 70;

// The angle rules of the grid mode.  A new segment turns to the nearest
// multiple of a quarter turn (the angle offset 0, a rounding term of one
// half), and its end is moved along it by no part of the pitch: a segment
// from (0, 0) toward (6.2, 0.1) with a pitch of 5 ends at (5, 0), and one
// from there toward (6.4, 9.8) at (5, 10).  Corners at picked elements
// take the same step.
constexpr double kDrAngleOffset = 0.0;
constexpr double kDrAngleStep = std::numbers::pi / 2.0;
constexpr double kDrAngleRound = 0.5;
constexpr double kDrPitchShare = 0.0;
// The crank's bend points lie half way across.
constexpr double kDrCrankShare = 0.5;
// A corner is left out when the new point lies straight across or along.
constexpr double kDrNoCorner = 0.0;
// Distance to the second point that fixes an axis line through the last point. It only sets a
// direction, so any nonzero length would give the same line.
constexpr double kDrAxisReach = 1.0;
// Factor on the squared distance of the crossing with the last segment. At 1 that crossing
// competes on equal terms; a larger value would make it lose more often.
constexpr double kDrLastWeight = 1.0;
// Stands for the squared distance of a crossing that does not exist, so that it loses against any
// real one.
constexpr double kDrNoCrossing = 9e30;
// A take-back that leaves this many points or fewer returns to the second
// point; a finished polyline of this many points is dropped; a section cut
// at this vertex continues from the second point.
constexpr int32_t kDrFewest = 1;
constexpr double kDrNullMove = 0.0;

// With off 1 the element is taken off the display, with 0 it is drawn. It must be taken off before
// its data change, while the old shape can still be found.
void dr_draw(const ElemPtr& e, int32_t off) {
  int32_t status = 0;
  SSR_ssr_ssr(5, off, &e, &status);
}

void dr_ack() {
  int32_t a = 0;
  DLM_attn_attn(draftfn_calls::kMaskAcknowledge, &a);
}

// The handle is cleared at the end, so a second call on it does nothing.
void dr_erase(ElemPtr* e) {
  if (!fklc_pl::exists(*e)) return;
  int32_t status = 0;
  dr_draw(*e, 1);
  C_mgers_erasee(e, &status);
  *e = fklc_pl::none();
}

bool dr_is_mark(const int32_t* type) { return type[0] == fklc_pl::kMarkType && type[1] == fklc_pl::kMarkSubtype; }

void dr_to_view(const double* m, double* v) { C_geom_t2dpt(2, FKLCCM.axis, m, v); }
void dr_to_model(const double* v, double* m) { C_geom_t2dpt(1, FKLCCM.axis, v, m); }

// The data are the count followed by the coordinates: (0, 0) and (3, 4) are stored as 2, 0, 0, 3,
// 4. Point i therefore starts at double 2i - 1, which the replacements further down rely on.
int32_t dr_store(const double* pts, int32_t n, ElemPtr* out) {
  std::vector<double> d{static_cast<double>(n)};
  d.insert(d.end(), pts, pts + 2 * n);
  const int32_t header[kElemAttrWords] = {ELEM_CURVE_21, 0, 1};
  int32_t status = 0;
  C_mgcrt_stoelm(header, static_cast<int32_t>(d.size()), d.data(), nullptr, out, &status);
  return status;
}

int32_t dr_mark(const double* p, ElemPtr* out) {
  const int32_t header[kElemAttrWords] = {fklc_pl::kMarkType, fklc_pl::kMarkSubtype, 1};
  const double data[5] = {p[0], p[1], 0.0, 0.0, 2.0 * std::numbers::pi};
  int32_t status = 0;
  C_mgcrt_stoelt(header, 5, data, nullptr, out, &status);
  return status;
}

// The limit of 400 points: 80 menu pick, 90 end.
int32_t dr_full() {
  DLM_msg_pcmsg(kDrMsgLimit);
  DLM_msg_pcmsg(kDrMsgLeft);
  for (;;) {
    int32_t a = 0;
    DLM_attn_attn(draftfn_calls::kMaskMenuOrEnd, &a);
    if (a == DLM_ATTN_MENU && fklc_plmenu() != 0) return fklc_pl::kGridMenu;
    if (a == DLM_ATTN_END) return fklc_pl::kGridEnd;
  }
}

// The segment from l toward q turned to the angle step (grid mode).
void dr_angle(const double* l, double* q) {
  if (FKLCCM.snap != fklc_pl::kSnapGrid) return;
  double lv[2], qv[2];
  // The turning is done in view coordinates, so that the quarter turns follow the axes of the view
  // and not those of the model.
  dr_to_view(l, lv);
  dr_to_view(q, qv);
  const double theta = C_func1_atanx(qv[1] - lv[1], qv[0] - lv[0]) + kDrAngleOffset;
  // The cast cuts toward zero, so adding one half rounds to the nearest step only for angles that
  // are not negative. From (0, 0) toward (1, 4) the angle is 1.326, which gives 0.844 + 0.5 =
  // 1.344 and so one step, a quarter turn.
  const double turned = static_cast<int32_t>(theta / kDrAngleStep + kDrAngleRound) * kDrAngleStep;
  const double u[2] = {std::cos(turned), std::sin(turned)};
  // The length kept is the projection on the turned direction, not the full distance: in the same
  // example 4, which puts the end at (0, 4) before the snap.
  const double along = (qv[0] - lv[0]) * u[0] + (qv[1] - lv[1]) * u[1];
  const bool lattice = FKLCCM.grid_source == 1 && FKLCCM.grid.elem != 0;
  const double px = lattice ? FKLCCM.table[0][0] : FKLCCM.pitch[0];
  const double py = lattice ? FKLCCM.table[1][0] : FKLCCM.pitch[1];
  qv[0] = lv[0] + along * u[0] + kDrPitchShare * px * u[0];
  qv[1] = lv[1] + along * u[1] + kDrPitchShare * py * u[1];
  dr_to_model(qv, q);
  fklc_plsnap(2, q);
}

// The crossing of two lines through points, each given by a point and a
// second point; false when they are parallel.
bool dr_cross(const double* p1, const double* p2, const double* q1, const double* q2, double* at) {
  double a[5], b[5];
  int32_t s1 = 0, s2 = 0, error = 0;
  C_geom_ptlpt(p1, p2, a, &s1);
  C_geom_ptlpt(q1, q2, b, &s2);
  if (s1 != 0 || s2 != 0) return false;
  C_intsc_lnxln2(a, b, at, &error);
  return error == 0 && std::isfinite(at[0]) && std::isfinite(at[1]);
}

// One run of methods 1 and 2 (see fklc_pldraw).
class PolylineDraw {
 public:
  explicit PolylineDraw(int32_t* attention) : attention_(attention) {}
  int32_t run();

 private:
  // The handles are copied after each wait because a menu pick may lead to fklc_plshow, which
  // brightens whatever FKLCCM holds.
  int32_t wait(int32_t mask) {
    DLM_attn_attn(mask, attention_);
    mirror();
    return *attention_;
  }
  void mirror() {
    FKLCCM.work = a_;
    FKLCCM.second = b_;
    FKLCCM.mark = c_;
  }
  bool sections() const { return FKLCCM.method == 2; }
  // While a section is open the rear piece counts too, since close() will append it: 250 points in
  // front and 150 behind already make the 400 allowed.
  int32_t shown_count() const { return fklc_pl::count(a_) + (sections() && !whole_ ? fklc_pl::count(b_) : 0); }
  void count_message() {
    const int32_t n = shown_count();
    DLM_msg_pcmsgi(kDrMsgCount, 1, &n);
  }
  // The length is given in doubles, two for each point. A nonzero status means the points were not
  // added.
  int32_t grow(const double* pts, int32_t doubles) {
    int32_t status = 0;
    fklc_ptsgrow(1, &a_, pts, doubles, &status);
    return status;
  }
  int32_t start(int32_t t);
  int32_t second();
  int32_t next();
  int32_t pick();
  int32_t crank(const double* p);
  int32_t corner(const double* q);
  int32_t keymove(int32_t mode);
  int32_t section(int32_t mode, int32_t t);
  int32_t close();
  void done();

  int32_t* attention_;
  // a_ is the polyline being drawn, always extended at its last point. b_ is the piece behind a
  // section that was cut out, and c_ the mark at its first point; picking that mark closes the
  // gap. Both are empty when no section is open.
  ElemPtr a_{}, b_{}, c_{};
  // open_ is set once a pick with the grid snap has completed a stretch, and lets start() offer to
  // go on with the same polyline. whole_ says that method 2 continues an uncut polyline from one
  // end, so there is no rear piece to count.
  bool open_ = false, whole_ = false;
};

// Returns kDrMore when a_ is ready for next(), 0 when it holds a single point and needs second(),
// kDrFull when the point could not be stored, or the menu and end codes. The argument t is the
// answer of fklc_plgrid: a pick or position made there is read at once instead of being asked for
// again.
int32_t PolylineDraw::start(int32_t t) {
  if (sections()) {
    const int32_t mode = open_ ? 2 : 1;
    open_ = false;
    const int32_t r = section(mode, t);
    if (r == 0) return kDrMore;
    if (r == 1) return 0;
    if (r == fklc_pl::kGridMenu || r == fklc_pl::kGridEnd) return r;
  }
  C_mgqry_update(1);
  DLM_msg_clrlin(2);
  if (!open_) {
    DLM_msg_pcmsg(kDrMsgFirst);
    if (FKLCCM.snap == fklc_pl::kSnapFree) DLM_msg_clrlin(3);
  } else {
    DLM_msg_pcmsg(kDrMsgGoOn);
  }
  double p[2] = {0.0, 0.0};
  for (bool have = false; !have;) {
    if (t == fklc_pl::kGridPoint) {
      ElemPtr e{}, member{};
      int32_t type[2] = {}, member_type[2] = {};
      double at[2];
      DLM_attn_select(&e, type, &member, member_type, at);
      C_mgqry_retrve(&e, 2, 0, p);
      break;
    }
    if (t == fklc_pl::kGridPosition) {
      DLM_msg_pcmsg(kDrMsgPosition);
      DLM_attn_ind(p);
      fklc_plsnap(2, p);
      break;
    }
    C_mgoper_sttrvs(1, 0, 0, 0, 0, 0, 0, 0, 0);
    // A reply is let through only while open_ is set. It means going on with the present polyline;
    // a new point finishes that one and starts another.
    const int32_t a = wait(open_ ? 11 : 3);
    if (a == DLM_ATTN_PICK) {
      ElemPtr e{}, member{};
      int32_t type[2] = {}, member_type[2] = {};
      double at[2];
      DLM_attn_select(&e, type, &member, member_type, at);
      if (type[0] != ELEM_POINT) continue;
      C_mgqry_retrve(&e, 2, 0, p);
      have = true;
    } else if (a == DLM_ATTN_POSITION) {
      DLM_msg_pcmsg(kDrMsgPosition);
      DLM_attn_ind(p);
      fklc_plsnap(2, p);
      have = true;
    } else if (a == DLM_ATTN_REPLY && open_) {
      open_ = false;
      DLM_msg_clrlin(10);
      return kDrMore;
    } else if (a == DLM_ATTN_MENU) {
      if (fklc_plmenu() != 0) return DLM_msg_clrlin(10), fklc_pl::kGridMenu;
    } else if (a == DLM_ATTN_END) {
      DLM_msg_clrlin(10);
      return fklc_pl::kGridEnd;
    }
  }
  DLM_msg_clrlin(10);
  // Without this the previous polyline would stay bright, as its handle is overwritten next.
  if (fklc_pl::exists(a_)) fklc_plnorm(&a_);
  a_ = fklc_pl::none();
  if (dr_store(p, 1, &a_) != 0) return kDrFull;
  C_disp_bright(2, &a_);
  open_ = false;
  DLM_msg_clrlin(3);
  mirror();
  return 0;
}

int32_t PolylineDraw::second() {
  for (;;) {
    DLM_msg_pcmsg(kDrMsgSecond);
    C_mgoper_sttrvs(1, 6, 8, 0, 0, 0, 0, 0, 0);
    const int32_t a = wait(7);
    DLM_msg_clrlin(2);
    if (a == DLM_ATTN_PICK) {
      ElemPtr e{}, member{};
      int32_t type[2] = {}, member_type[2] = {};
      double at[2];
      DLM_attn_select(&e, type, &member, member_type, at);
      if (sections() && dr_is_mark(type)) {
        // Picking the section's own mark joins the two pieces and goes back to start().
        if (e == c_) return close() != 0 ? fklc_pl::kGridEnd : kDrMore;
        continue;
      }
      if (type[0] != ELEM_POINT) continue;
      double p[2];
      C_mgqry_retrve(&e, 2, 0, p);
      const int32_t r = crank(p);
      if (r == 1) {
        DLM_msg_pcmsg(kDrMsgSame);
        continue;
      }
      if (r == 2) {
        dr_erase(&a_);
        dr_ack();
        return fklc_pl::kGridEnd;
      }
      // The crank already leads to the picked point, so the stretch counts as complete and start()
      // asks whether to go on from it.
      if (FKLCCM.snap == fklc_pl::kSnapGrid) open_ = true;
    } else if (a == DLM_ATTN_POSITION) {
      double q[2], l[2];
      DLM_attn_ind(q);
      fklc_pl::point(a_, fklc_pl::count(a_), l);
      dr_angle(l, q);
      // Compared after the turning and the snap, because a position away from the last point can
      // still be pulled back onto it.
      if (fklc_ptdiff(q, l) == 0) {
        DLM_msg_pcmsg(kDrMsgSame);
        continue;
      }
      dr_draw(a_, 1);
      const int32_t status = grow(q, 2);
      if (status == 1) return dr_full();
      if (status != 0) return dr_ack(), fklc_pl::kGridEnd;
      dr_draw(a_, 0);
    } else if (a == DLM_ATTN_KEYIN) {
      // A keyed move here shifts the only point there is, so the second point is still wanted
      // afterwards.
      const int32_t r = keymove(1);
      if (r != 0) return r;
      continue;
    } else if (a == DLM_ATTN_MENU) {
      if (fklc_plmenu() != 0) return fklc_pl::kGridMenu;
      continue;
    } else if (a == DLM_ATTN_END) {
      return fklc_pl::kGridEnd;
    } else if (a != DLM_ATTN_REPLY) {
      continue;
    }
    count_message();
    if (shown_count() >= fklc_pl::kMaxPoints) return dr_full();
    return open_ ? kDrMore : 0;
  }
}

// Returns 2 when a_ is down to one point and second() must take over, kDrMore for start(), or the
// menu and end codes. Otherwise it keeps appending.
int32_t PolylineDraw::next() {
  for (;;) {
    C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 8, 0);
    DLM_msg_pcmsg(kDrMsgNext);
    const int32_t a = wait(15);
    DLM_msg_clrlin(2);
    if (a == DLM_ATTN_PICK) {
      const int32_t r = pick();
      if (r == 1) {
        DLM_msg_pcmsg(kDrMsgSame);
      } else if (r == 2) {
        return 2;
      } else if (r == 3) {
        return kDrMore;
      } else if (r == kDrFull) {
        dr_ack();
        return fklc_pl::kGridEnd;
      } else if (r == fklc_pl::kGridMenu || r == fklc_pl::kGridEnd) {
        return r;
      }
    } else if (a == DLM_ATTN_POSITION) {
      double q[2], l[2];
      DLM_attn_ind(q);
      fklc_pl::point(a_, fklc_pl::count(a_), l);
      dr_angle(l, q);
      dr_draw(a_, 1);
      const int32_t status = grow(q, 2);
      if (status == 1) {
        dr_draw(a_, 0);
        return dr_full();
      }
      if (status != 0) return dr_ack(), fklc_pl::kGridEnd;
      int32_t s = 0;
      C_mgrpl_elmupd(&a_, &s);
      count_message();
      dr_draw(a_, 0);
      if (shown_count() >= fklc_pl::kMaxPoints) return dr_full();
    } else if (a == DLM_ATTN_KEYIN) {
      const int32_t r = keymove(2);
      // The answer 1 says that a_ holds no more than one point.
      if (r == 1) return 2;
      if (r != 0) return r;
    } else if (a == DLM_ATTN_REPLY) {
      // The last point taken back.
      DLM_msg_clrlin(3);
      dr_draw(a_, 1);
      int32_t status = 0;
      C_mgers_pllast(&a_, &status);
      count_message();
      dr_draw(a_, 0);
      if (fklc_pl::count(a_) <= kDrFewest) return 2;
    } else if (a == DLM_ATTN_MENU) {
      if (fklc_plmenu() != 0) return fklc_pl::kGridMenu;
    } else if (a == DLM_ATTN_END) {
      return fklc_pl::kGridEnd;
    }
    if (open_) return kDrMore;
  }
}

// Returns 0 when a point was added or the pick was ignored, 1 when it gave no new point, 2 when a
// newly cut section left a single point, 3 when the mark closed the section, and kDrFull when a
// point could not be stored. Menu and end codes are passed on.
int32_t PolylineDraw::pick() {
  ElemPtr e{}, member{};
  int32_t type[2] = {}, member_type[2] = {};
  double at[2], p[2];
  DLM_attn_select(&e, type, &member, member_type, at);
  DLM_msg_clrlin(3);
  if (e == a_ || e == b_) return 0;
  if (type[0] == ELEM_POINT) {
    C_mgqry_retrve(&e, 2, 0, p);
  } else if (sections() && dr_is_mark(type)) {
    if (!(e == c_)) return 0;
    return close() != 0 ? fklc_pl::kGridEnd : 3;
  } else {
    // The point of the element nearest A's last point.
    double l[2];
    fklc_pl::point(a_, fklc_pl::count(a_), l);
    const int32_t header[kElemAttrWords] = {ELEM_POINT, 0, 0};
    ElemPtr temp{};
    int32_t status = 0;
    // The intersection routine works on elements, so the last point is stored as a point element
    // for the one call. It is erased before the result is looked at, so that a failure leaves
    // nothing behind.
    C_mgcrt_stoelt(header, 2, l, nullptr, &temp, &status);
    if (status != 0) return kDrFull;
    int32_t failed = 1;
    C_intsc_point(&temp, &e, l, at, p, &failed);
    C_mgers_erasee(&temp, &status);
    if (failed != 0 || !std::isfinite(p[0]) || !std::isfinite(p[1])) return 1;
  }
  const int32_t r = corner(p);
  if (r == 1) return 1;
  if (r == 2) return kDrFull;
  count_message();
  if (shown_count() >= fklc_pl::kMaxPoints) return dr_full();
  open_ = FKLCCM.snap == fklc_pl::kSnapGrid;
  if (!sections()) return 0;
  // In method 2 a completed stretch may be followed by a section of another polyline. A reply
  // declines and gives 0, and drawing goes on with a_ as it is.
  const int32_t s = section(2, 0);
  if (s == 0) {
    open_ = false;
    return 0;
  }
  return s == 1 ? 2 : s;
}

// Joins the only point of a_ to p. With the grid snap the way runs across, up and across again in
// the view: from (0, 0) to (10, 6) the bends are (5, 0) and (5, 6), when 5 lies on the grid.
// Returns 1 when p is the same point and 2 when the list is full.
int32_t PolylineDraw::crank(const double* p) {
  double l[2], lv[2], pv[2];
  fklc_pl::point(a_, 1, l);
  if (fklc_ptdiff(p, l) == 0) return 1;
  dr_draw(a_, 1);
  if (FKLCCM.snap == fklc_pl::kSnapGrid) {
    dr_to_view(l, lv);
    dr_to_view(p, pv);
    double m1v[2] = {(pv[0] + lv[0]) * kDrCrankShare, lv[1]}, m2v[2] = {m1v[0], pv[1]};
    double bends[4];
    for (double* mv : {m1v, m2v}) {
      double m[2];
      dr_to_model(mv, m);
      fklc_plsnap(1, m);
      double back[2];
      dr_to_view(m, back);
      mv[0] = back[0];
    }
    // Only the snapped x of the bends is kept. Their y goes back to that of the two ends, as
    // otherwise the outer segments would run askew whenever an end lies off the grid.
    m1v[1] = lv[1], m2v[1] = pv[1];
    dr_to_model(m1v, bends);
    dr_to_model(m2v, bends + 2);
    if (grow(bends, 4) == fklc_pl::kFull) return 2;
  }
  if (grow(p, 2) == fklc_pl::kFull) return 2;
  int32_t status = 0;
  C_mgrpl_elmupd(&a_, &status);
  dr_draw(a_, 0);
  return 0;
}

// Appends q and, with the grid snap, a corner before it, so that the last leg runs along an axis
// of the view. Returns 1 when q is already the last point and 2 when the list is full.
int32_t PolylineDraw::corner(const double* q) {
  const int32_t n = fklc_pl::count(a_);
  double l[2], v[2], lv[2], vv[2], qv[2];
  fklc_pl::point(a_, n, l);
  // With a single point v equals l. No line can be laid through the two, so the crossing with the
  // last segment drops out.
  fklc_pl::point(a_, n > 1 ? n - 1 : n, v);
  if (fklc_ptdiff(q, l) == 0) return 1;
  dr_draw(a_, 1);
  dr_to_view(l, lv);
  dr_to_view(v, vv);
  dr_to_view(q, qv);
  const double d[2] = {lv[0] - qv[0], lv[1] - qv[1]};
  bool cornered = false;
  double x[2] = {0.0, 0.0};
  int32_t status = 0;
  if (FKLCCM.snap == fklc_pl::kSnapGrid && d[0] != kDrNoCorner && d[1] != kDrNoCorner) {
    const double theta = C_func1_atanx(d[1], d[0]) + kDrAngleOffset;
    const double turned = static_cast<int32_t>(theta / kDrAngleStep + kDrAngleRound) * kDrAngleStep;
    const double s2[2] = {qv[0] + std::cos(turned), qv[1] + std::sin(turned)};
    const double up[2] = {lv[0], lv[1] + kDrAxisReach}, across[2] = {lv[0] + kDrAxisReach, lv[1]};
    double x1[2], x2[2], x3[2];
    const auto sq = [&](const double* p) { return fklc_sqdist(p, lv); };
    // A line through q along the nearest quarter turn is crossed with the upright and the level
    // through the last point and with the last segment. After (10, 8) and (10, 0), q = (6, -5)
    // gives the line x = 6; it is parallel to the upright and to the last segment, so the corner
    // is its crossing with the level, (6, 0).
    const double d1 = dr_cross(qv, s2, lv, up, x1) ? sq(x1) : kDrNoCrossing;
    const double d2 = dr_cross(qv, s2, lv, across, x2) ? sq(x2) : kDrNoCrossing;
    const double d3 = dr_cross(qv, s2, lv, vv, x3) ? sq(x3) * kDrLastWeight : kDrNoCrossing;
    // The crossing nearest the last point wins. On a tie the last segment goes before both axes,
    // and the upright before the level.
    const bool second_axis = d3 > d1 ? d2 < d1 : d3 > d2;
    const double* pick = second_axis ? x2 : (d3 > d1 ? x1 : x3);
    const double chosen = second_axis ? d2 : (d3 > d1 ? d1 : d3);
    if (chosen < kDrNoCrossing) {
      dr_to_model(pick, x);
      if (grow(x, 2) == fklc_pl::kFull) return 2;
      C_mgrpl_elmupd(&a_, &status);
      cornered = true;
    }
  }
  if (grow(q, 2) == fklc_pl::kFull) return 2;
  C_mgrpl_elmupd(&a_, &status);
  if (cornered && fklc_ptdiff(q, x) == 0) {
    // The point fell on the corner: the corner, snapped, stays alone.
    fklc_plsnap(1, x);
    C_mgrpl_replce(&a_, 2, 2 * fklc_pl::count(a_) - 1, x);
    fklc_pl::rmvhdinf(&a_);
    C_mgrpl_elmupd(&a_, &status);
  }
  dr_draw(a_, 0);
  return 0;
}

// Mode 1 moves the first point and mode 2 the last. If only one value was keyed, the second is
// asked for, and a reply repeats the first. Returns 1 when mode 2 finds no more than one point,
// else 0 or the menu and end codes.
int32_t PolylineDraw::keymove(int32_t mode) {
  DLM_msg_pcmsg(kDrMsgKey);
  double v[2] = {0.0, 0.0};
  int32_t keyed = 0;
  DLM_attn_keydbl(2, &keyed, v);
  const bool grid = FKLCCM.snap == fklc_pl::kSnapGrid;
  while (keyed == 1) {
    v[1] = 0.0;
    // With the grid snap the keyed values lose their fractions toward zero: 2.7 becomes 2 and -2.7
    // becomes -2.
    if (grid) v[0] = std::trunc(v[0]);
    DLM_msg_pcmsgd(kDrMsgKeyed, 2, v);
    DLM_msg_pcmsg(kDrMsgKeyMore);
    const int32_t a = wait(12);
    if (a == DLM_ATTN_KEYIN) {
      int32_t one = 0;
      DLM_attn_keydbl(1, &one, v + 1);
      keyed = 2;
    } else if (a == DLM_ATTN_REPLY) {
      v[1] = v[0];
      keyed = 2;
    } else if (a == DLM_ATTN_MENU && fklc_plmenu() != 0) {
      return fklc_pl::kGridMenu;
    } else if (a == DLM_ATTN_END) {
      return fklc_pl::kGridEnd;
    }
  }
  if (grid) v[0] = std::trunc(v[0]), v[1] = std::trunc(v[1]);
  DLM_msg_pcmsgd(kDrMsgKeyed, 2, v);
  const int32_t n = fklc_pl::count(a_);
  if (mode == 2 && v[0] == kDrNullMove && v[1] == kDrNullMove) return 0;
  const int32_t i = mode == 1 ? 1 : n;
  double p[2];
  fklc_pl::point(a_, i, p);
  if (mode == 1) dr_draw(a_, 1);
  fklc_plmove(1, p, v);
  // The count fills double 0, so the third point, for example, is replaced at double 5.
  C_mgrpl_replce(&a_, 2, 2 * i - 1, p);
  fklc_pl::rmvhdinf(&a_);
  if (mode == 1) {
    C_disp_bright(2, &a_);
    return 0;
  }
  int32_t status = 0;
  C_mgrpl_elmupd(&a_, &status);
  dr_draw(a_, 0);
  return n <= 1 ? 1 : 0;
}

// Makes a picked polyline the working one, either whole, to be continued from an end, or cut open
// between two vertices. Mode 1 asks for it at the start, mode 2 in the middle of drawing, where a
// reply declines. Returns 0 to go on with next(), 1 when the front piece is a single point, or the
// menu and end codes.
int32_t PolylineDraw::section(int32_t mode, int32_t t) {
  C_mgqry_update(1);
  ElemPtr e{};
  for (;;) {
    int32_t a = DLM_ATTN_PICK;
    if (t != fklc_pl::kGridPolyline) {
      DLM_msg_pcmsg(mode == 1 ? kDrMsgSection : kDrMsgSectionOn);
      C_mgoper_sttrvs(4, 0, 0, 0, 0, 0, 0, 0, 0);
      a = wait(mode == 1 ? 1 : 9);
      DLM_msg_clrlin(3);
    }
    // The pick left over from fklc_plgrid is used once; if it is refused, the next round waits for
    // a new one.
    t = 0;
    if (a == DLM_ATTN_PICK) {
      int32_t type[2] = {}, member_type[2] = {};
      ElemPtr member{};
      double at[2];
      DLM_attn_select(&e, type, &member, member_type, at);
      if (C_mgqry_elmchk(&e) == 0 || type[0] != ELEM_CURVE_21) continue;
      if (mode == 2 && (e == a_ || e == b_)) continue;
      // A section still open is joined up before a_ is replaced, or its two pieces would stay
      // apart.
      if (fklc_pl::exists(c_)) close();
      break;
    }
    if (a == DLM_ATTN_REPLY) return 0;
    if (a == DLM_ATTN_MENU && fklc_plmenu() == 0) continue;
    if (a == DLM_ATTN_MENU || a == DLM_ATTN_END) {
      if (fklc_pl::exists(c_) && mode == 2) close();
      return a == DLM_ATTN_MENU ? fklc_pl::kGridMenu : fklc_pl::kGridEnd;
    }
  }
  if (fklc_pl::exists(a_)) fklc_pl::normal(&a_);
  a_ = e;
  b_ = c_ = fklc_pl::none();
  const int32_t n = fklc_pl::count(a_);
  DLM_msg_pcmsgi(kDrMsgCount, 1, &n);
  C_disp_bright(2, &a_);
  mirror();
  // A mark at every vertex.
  std::vector<ElemPtr> marks;
  // The marks are only an aid for picking, so the ways out of the vertex loops remove them first.
  const auto drop = [&]() {
    fklc_mkdel(marks.data(), static_cast<int32_t>(marks.size()));
    marks.clear();
  };
  for (int32_t i = 1; i <= n; ++i) {
    double p[2];
    fklc_pl::point(a_, i, p);
    ElemPtr m{};
    if (dr_mark(p, &m) != 0) {
      drop();
      dr_ack();
      fklc_pl::normal(&a_);
      return fklc_pl::kGridEnd;
    }
    C_disp_bright(2, &m);
    marks.push_back(m);
  }
  // The first and the second vertex; marks are picked in class 6 (2002).
  int32_t i1 = 0, i2 = 0;
  for (int32_t step = 1; step <= 2;) {
    C_mgoper_sttrvs(6, 8, 0, 0, 0, 0, 0, 0, 0);
    DLM_msg_pcmsg(step == 1 ? kDrMsgVertex1 : kDrMsgVertex2);
    const int32_t a = wait(step == 1 ? 3 : 1);
    if (a == DLM_ATTN_PICK) {
      ElemPtr m{}, member{};
      int32_t type[2] = {}, member_type[2] = {};
      double at[2];
      DLM_attn_select(&m, type, &member, member_type, at);
      if (type[0] != fklc_pl::kMarkType && type[1] != fklc_pl::kMarkSubtype) continue;
      int32_t i = 0;
      if (fklc_vtxfind(&m, &a_, &i) != 0) {
        DLM_msg_pcmsg(kDrMsgNoVertex);
        continue;
      }
      if (step == 1) {
        i1 = i;
        whole_ = false;
        step = 2;
        continue;
      }
      if (i == i1) {
        DLM_msg_pcmsg(kDrMsgSameVertex);
        continue;
      }
      i2 = i;
      // The front piece must come first, so a pick against the direction turns the polyline round
      // and renumbers the vertices: with 6 points, 5 and 2 become 2 and 5.
      if (i2 < i1) {
        fklc_plrev(&a_);
        i1 = n - i1 + 1;
        i2 = n - i2 + 1;
      }
      drop();
      break;
    }
    if (a == DLM_ATTN_POSITION && step == 1) {
      drop();
      DLM_msg_pcmsg(kDrMsgEnd);
      double p[2], e1[2], e2[2];
      DLM_attn_ind(p);
      fklc_pl::chain_ends(a_, e1, e2);
      // Points are only ever appended, so the end nearest the position has to be the last point.
      if (C_geom_nearpt(e1, e2, p) == 1) fklc_plrev(&a_);
      c_ = fklc_pl::none();
      whole_ = true;
      mirror();
      return 0;
    }
    if (a == DLM_ATTN_MENU) {
      if (fklc_plmenu() == 0) {
        // With this highlight setting a display change may have redrawn everything, so the marks
        // are brightened again.
        if (FKDISP.highlight == 2)
          for (const ElemPtr& m : marks) C_disp_bright(2, &m);
        continue;
      }
      drop();
      fklc_plnorm(&a_);
      FKLCCM.work = FKLCCM.second = FKLCCM.mark = fklc_pl::none();
      return fklc_pl::kGridMenu;
    }
    if (a == DLM_ATTN_END) {
      drop();
      fklc_pl::normal(&a_);
      return fklc_pl::kGridEnd;
    }
  }
  // The mark at the second vertex, and the split around the section.
  double at2[2];
  fklc_pl::point(a_, i2, at2);
  if (dr_mark(at2, &c_) != 0) {
    dr_ack();
    fklc_pl::normal(&a_);
    return fklc_pl::kGridEnd;
  }
  C_disp_bright(2, &c_);
  dr_draw(a_, 1);
  const ElemPtr old = a_;
  std::vector<double> pts(2 * static_cast<size_t>(n));
  C_mgqry_retrve(&old, 2 * n, 1, pts.data());
  // The rear piece takes the points from i2 to the last, the front piece those from the first to
  // i1; what lies between is dropped. With 6 points and the vertices 2 and 5, the front holds 1
  // and 2 and the rear 5 and 6. The old polyline is erased only when both are stored, so a failure
  // leaves it whole.
  if (dr_store(pts.data() + 2 * (i2 - 1), n - i2 + 1, &b_) != 0) {
    dr_ack();
    dr_erase(&c_);
    fklc_pl::normal(&a_);
    return fklc_pl::kGridEnd;
  }
  fklc_cpyattr(&old, &b_);
  C_disp_bright(2, &b_);
  ElemPtr first{};
  if (dr_store(pts.data(), i1, &first) != 0) {
    dr_ack();
    dr_erase(&b_);
    dr_erase(&c_);
    fklc_pl::normal(&a_);
    return fklc_pl::kGridEnd;
  }
  fklc_cpyattr(&old, &first);
  fklc_detach(&old);
  int32_t status = 0;
  C_mgers_erasee(&old, &status);
  a_ = first;
  C_disp_bright(2, &a_);
  mirror();
  count_message();
  return i1 == kDrFewest ? 1 : 0;
}

// Finishes the working polyline, after appending the rear piece if a section is open. A straight
// segment then links the last drawn point to the first point of that piece. Returns kGridEnd when
// the two together are too long, otherwise 0.
int32_t PolylineDraw::close() {
  int32_t status = 0;
  if (fklc_pl::exists(c_)) {
    dr_draw(a_, 1);
    dr_draw(b_, 1);
    dr_draw(c_, 1);
    fklc_ptsjoin(&a_, &b_, &status);
    if (status == fklc_pl::kFull) {
      dr_draw(a_, 0);
      dr_draw(b_, 0);
      dr_ack();
      fklc_pl::normal(&a_);
      fklc_pl::normal(&b_);
      // Both pieces stay as separate polylines. With the mark gone, a later close() from done()
      // does not try the join again.
      dr_erase(&c_);
      mirror();
      return fklc_pl::kGridEnd;
    }
    fklc_detach(&b_);
    C_mgers_erasee(&b_, &status);
    b_ = fklc_pl::none();
    dr_erase(&c_);
  }
  C_mgrpl_elmupd(&a_, &status);
  fklc_plnorm(&a_);
  a_ = fklc_pl::none();
  mirror();
  return 0;
}

// Closes an open section first, as that may add points to a_; only then can a polyline of a single
// point be told apart and dropped.
void PolylineDraw::done() {
  if (fklc_pl::exists(c_) || fklc_pl::exists(b_)) close();
  if (fklc_pl::exists(a_)) {
    if (fklc_pl::count(a_) == kDrFewest) {
      fklc_detach(&a_);
      dr_erase(&a_);
    } else {
      fklc_plnorm(&a_);
    }
    FKLCCM.work = FKLCCM.second = FKLCCM.mark = fklc_pl::none();
  }
  C_mgqry_update(1);
}

int32_t PolylineDraw::run() {
  FKLCCM.second = fklc_pl::none();
  int32_t t = 0;
  if (FKLCCM.snap != fklc_pl::kSnapFree) {
    for (;;) {
      t = fklc_plgrid();
      if (t == fklc_pl::kGridMenu) {
        // Only 2 leaves the method here. After a snap or display change the grid question is
        // simply put again, under the new settings.
        if (fklc_plmenu() == 2) return done(), 0;
        continue;
      }
      if (t == fklc_pl::kGridEnd) return done(), 1;
      if (FKLCCM.grid_ready == 0 && FKLCCM.snap == fklc_pl::kSnapGrid) continue;
      break;
    }
    if (FKLCCM.snap == fklc_pl::kSnapFree) DLM_msg_clrlin(3);
  }
  enum { kFirst, kSecond, kNext } state = kFirst;
  for (;;) {
    int32_t r = 0;
    switch (state) {
      case kFirst:
        r = start(t);
        // The answer of fklc_plgrid belongs to the first start() alone; later rounds must wait for
        // their own input.
        t = 0;
        if (r == kDrMore) state = kNext;
        else if (r == kDrFull) return dr_ack(), 1;
        else if (r == fklc_pl::kGridMenu) return done(), 0;
        else if (r == fklc_pl::kGridEnd) return done(), 1;
        else state = kSecond;
        break;
      case kSecond:
        r = second();
        if (r == kDrMore) state = kFirst;
        else if (r == fklc_pl::kGridMenu) return done(), 0;
        else if (r == fklc_pl::kGridEnd) return done(), 1;
        else state = kNext;
        break;
      case kNext:
        r = next();
        if (r == kDrMore) {
          state = kFirst;
        } else if (r == 2) {
          // next() or pick() left a_ with one point; it is drawn again before second() asks for
          // another.
          dr_draw(a_, 0);
          state = kSecond;
        } else if (r == fklc_pl::kGridEnd) {
          return done(), 1;
        } else {
          return done(), 0;
        }
        break;
    }
  }
}

}  // namespace

// Each call works on a fresh object, so handles and flags do not outlive a run; what carries over
// is in FKLCCM. Returns 1 to end the command and 0 when a menu pick is left for its loop.
int32_t fklc_pldraw(int32_t* attention) { return PolylineDraw(attention).run(); }
