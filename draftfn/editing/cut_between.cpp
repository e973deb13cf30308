// Item 4 of element editing: a line, an arc or a curve cut at two positions (the
// crossings of two picked elements, picked points or indicated positions),
// keeping the middle when picked between them and the two outer parts
// otherwise; the step back switches to the other choice and a key-in shows
// the element uncut until the result is accepted.  The same two cut
// elements can cut the next element at once, and every group member both
// cross keeps its part between them.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "draftfn/editing/editing_routines.h"
#include "draftfn/frame/prompt_step.h"
#include "platform/coredata/coredata.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

// The number under which this item's sub-menu is both set up and has its items enabled or
// disabled.
constexpr int32_t kBrkSubMenu = 5;
// Half a turn. In a group cut, two arc cuts further apart than this keep the part that runs the
// other way round the circle, which is the shorter one.
constexpr double kBrkAngleThreshold = 3.141592653589793;
// Divides the distance tolerance that fked_delshort compares with the length of a line or an arc.
constexpr double kBrkShortDivisor = 1.0;
// A whole ellipse (four segments): its range runs from segment 1 at 0.0 to
// segment 4 at 1.0, its values from 1.0 to 5.0.
constexpr int32_t kBrkEllipse = 1;
constexpr double kBrkEllipseRange[4] = {1.0, 0.0, 4.0, 1.0};
constexpr double kBrkEllipseFirst = 1.0;
constexpr double kBrkEllipseLast = 5.0;

// Messages of block 8 this item shows.
constexpr int32_t kBrkMsgNotYet = 3;
// Shown together with the message above it when item 2 is chosen before an element has been cut.
constexpr int32_t kBrkMsgNotYet2 = 16;
constexpr int32_t kBrkMsgNoGroup = 29;
constexpr int32_t kBrkMsgFirstCut = 37;
constexpr int32_t kBrkMsgSecondCut = 38;
constexpr int32_t kBrkMsgAccept = 39;
// Takes the place of the accept message when a cut lies beyond the shown range, so that there is
// no second choice to step to.
constexpr int32_t kBrkMsgBeyond = 47;
constexpr int32_t kBrkMsgGroupCut = 50;
constexpr int32_t kBrkMaskWaitEnd = 0x200000;


// Replaces two values from index 3 on, the start and end values of a line's or an arc's row; the
// carrier or centre and radius in front of them stay as they are.
void brk_range(const ElemPtr& e, double a, double b) {
  const double r[2] = {a, b};
  C_mgrpl_replce(&e, 2, 3, r);
}

// A curve's shown range from two positions (segment, parameter each).
void brk_curve_range(const ElemPtr& e, const double* from, const double* to) {
  // A curve's row holds its range first, so the four values go in from index 0, not from index 3
  // as for lines and arcs.
  const double r[4] = {from[0], from[1], to[0], to[1]};
  C_mgrpl_replce(&e, 4, 0, r);
}

// The sub-kind of a curve's base: its own, or for a linked curve that of
// the curve it shows a part of; -1 when there is none.
int32_t brk_base_sub(const ElemPtr& curve) {
  ElemPtr base{0, 0};
  if (C_meqry_crvbas(&curve, &base) != 0) return -1;
  return C_mgqry_getsgt(&base) & 0xFFFF;
}

// In this sub-menu item 2 cuts the next element with the same two cut elements and item 3 cuts the
// group; both are switched on and off as they become usable.
void brk_enable(int32_t flag, int32_t item) { DLM_menu_enabled(flag, kBrkSubMenu, 1, item); }

// The point elements stored for indicated positions; taken away when the
// item returns.
struct BrkTemporaries {
  // Owned by this list: fked_brkelm keeps the object on its stack, so each of its returns runs the
  // destructor. Cut elements that refer to these points must not be used after that.
  std::vector<ElemPtr> points;
  ~BrkTemporaries() {
    for (const ElemPtr& p : points) {
      // A point may already be gone by the time the item returns, so its existence is asked before
      // it is touched.
      if (!fked::exists(p)) continue;
      C_mgrpl_sho(2, &p);
      int32_t status = 0;
      C_mgers_erasee(&p, &status);
    }
  }
  bool store(const double* at, ElemPtr* point) {
    const int32_t tmpl[kElemAttrWords] = {ELEM_POINT, 1, 0};
    int32_t status = 1;
    C_mgcrt_stoelt(tmpl, 2, at, nullptr, point, &status);
    // On failure nothing enters the list and the caller ends the item; `point` then holds no
    // element to rely on.
    if (status != 0) return false;
    points.push_back(*point);
    return true;
  }
};

// The command waits for its end only after a point could not be stored.
void brk_wait_end() {
  int32_t attention = 0;
  DLM_attn_attn(kBrkMaskWaitEnd, &attention);
}

// The crossing of the element with a cut element nearest the position; a
// point element gives its foot on the element.
bool brk_cut_point(const ElemPtr& element, const ElemPtr& cut, const double* near, double* point) {
  // For a point the picked position plays no part: the foot on the carrier is unique for a line,
  // and the position serves just to choose among several crossings.
  if (C_mgqry_getgt(&cut) == ELEM_POINT) {
    double at[2], row[5];
    if (C_mgqry_retrve(&cut, 2, 0, at) != 0 || C_mgqry_retrve(&element, 5, 0, row) != 0) return false;
    const int32_t type = C_mgqry_getgt(&element);
    if (type == ELEM_LINE) C_intsc_ptxln(at, row, point);
    else if (type == ELEM_CIRCLE) C_intsc_ptxcr(at, row, point);
    else if (type == ELEM_CURVE_15) {
      // A linked curve has no definition of its own to measure on, so the foot is taken on the
      // geometry it refers to; a zero element means there is none and the cut is refused.
      const ElemPtr geometry = fked::curve_geometry(element);
      return geometry.elem != 0 && fked::curve_foot(&geometry, at, point);
    }
    else return false;
    return true;
  }
  // A curve is cut where it meets the cut element along its whole
  // definition, as a line is along its carrier.
  if (C_mgqry_getgt(&element) == ELEM_CURVE_15) {
    const ElemPtr geometry = fked::curve_geometry(element);
    return geometry.elem != 0 && fked::curve_crossing(&geometry, &cut, near, point);
  }
  // Starts as a failure, so the point counts as found just when the crossing routine reports 0.
  // The position is given twice, as the guess on both elements.
  int32_t status = 1;
  C_intsc_point(&element, &cut, near, near, point, &status);
  return status == 0;
}

}  // namespace

// Both limits count as inside. With low above high the answer is 0, so callers order the limits
// first.
int32_t fked_inrange(double x, double low, double high) { return low <= x && x <= high ? 1 : 0; }

// Gives the point's value along the line, measured across its normal (row[0], row[1]), and returns
// 0 within the shown range, 1 before it and 2 after it. With normal (0, 1) and range 2 to 8, the
// point (10, 5) has value 10 and returns 2. A point off the line gets the value of its foot.
int32_t fked_lnpar(const double* row, const double* point, double* value) {
  *value = row[1] * point[0] - point[1] * row[0];
  if (*value < row[3]) return 1;
  return *value > row[4] ? 2 : 0;
}

// Brings the point's angle to the turn in which the arc's own range is written, then returns 0 on
// the arc and 1 off it. The order of the two loops matters: going down below the end first and up
// to the start second leaves a value at or above the start. For an arc from 0.5 to 1.0, the angle
// 2.0 drops to -4.28, comes back to 2.0 and returns 1.
int32_t fked_arcang(const double* row, const double* point, double* value) {
  *value = C_func1_atanx(point[1] - row[1], point[0] - row[0]);
  while (*value > row[4]) *value -= fked::kFullTurn;
  while (*value < row[3]) *value += fked::kFullTurn;
  return *value > row[4] ? 1 : 0;
}

// Finds a point's position on the curve's whole definition and tells whether the shown range holds
// it: 0 on it, 1 off it, 2 when no position could be had. The position is set for both 0 and 1, so
// a cut beyond the shown end can still be used.
int32_t fked_cvpos(const ElemPtr* curve, const double* point, int32_t* segment, double* parameter) {
  // A linked curve is measured on its base, whose positions it shares.
  const ElemPtr geometry = fked::curve_geometry(*curve);
  double row[4];
  if (geometry.elem == 0 || C_mgqry_retrve(curve, 4, 0, row) != 0 ||
      !fked::curve_position(&geometry, point, segment, parameter))
    return 2;
  const double s = row[0] + row[1], e = row[2] + row[3], value = *segment + *parameter;
  // An end below the start means the range runs across the seam, and what lies between end and
  // start is the hidden gap. With start 4.5 and end 1.5, the value 3.0 gives 1 and 4.8 gives 0.
  if (e >= s) return value < s || value > e ? 1 : 0;
  return fked_inrange(value, e, s);
}

namespace {

// fked_brkpos on a curve: the values are segment plus parameter, the
// positions (segment, parameter) pairs kept in step with them.
int32_t brk_curve_kind(int32_t way, const ElemPtr* element, const double* row, const double* pick, const double* cut1,
                       const double* cut2, double* q, double* positions) {
  const int32_t base_sub = brk_base_sub(*element);
  const bool ellipse = base_sub == kBrkEllipse;
  const double s = row[0] + row[1], e = row[2] + row[3];
  // An ellipse is also whole when its range starts and ends at the same value, wherever on it that
  // value lies.
  const bool closed = ellipse && (std::equal(row, row + 4, kBrkEllipseRange) || s == e);
  const bool wraps = e < s;
  int32_t segment = 0, m[2] = {0, 0};
  double parameter = 0.0;
  const double* cuts[2] = {cut1, cut2};
  for (int i = 0; i < 2; ++i) {
    m[i] = fked_cvpos(element, cuts[i], &segment, &parameter);
    // Being off the shown range is no refusal here; just a failed measurement is. The flags in m
    // decide further down between kinds 1 or 2 and kind 3.
    if (m[i] == 2) return 9;
    positions[2 * i] = segment;
    positions[2 * i + 1] = parameter;
    q[i] = segment + parameter;
  }
  double pv = 0.0;
  // A group cut has no pick of its own, so pv stays 0.0 and must not be read on that way.
  if (way != 3) {
    if (fked_cvpos(element, pick, &segment, &parameter) == 2) return 9;
    pv = segment + parameter;
  }
  // Values and positions are exchanged together, because the choice is made on q but the range is
  // written from positions.
  auto exchange = [&]() {
    std::swap(q[0], q[1]);
    std::swap(positions[0], positions[2]);
    std::swap(positions[1], positions[3]);
  };
  // Two cuts at one value would leave a part without length.
  if (q[0] == q[1]) return 9;
  if (q[1] < q[0]) exchange();
  if (way == 3) {
    // Keeps the shorter part of an ellipse, the seam included. For cuts at 1.5 and 4.5 the way
    // across the seam is 0.5 + 0.5 = 1 against 3 between them, so the range is written from 4.5 to
    // 1.5.
    if (ellipse && (q[0] - kBrkEllipseFirst) + (kBrkEllipseLast - q[1]) < q[1] - q[0]) exchange();
    return 3;
  }
  if (closed) {
    // On a whole ellipse the part with the pick is kept; when the pick lies outside the two
    // values, that part runs across the seam, from the later cut to the earlier one.
    if (fked_inrange(pv, q[0], q[1]) == 0) exchange();
    return 0;
  }
  bool between = fked_inrange(pv, q[0], q[1]) == 1;
  // Cuts on both sides of the seam of a wrapping range: the part between
  // them runs across the seam, outside their values.
  if (wraps && q[0] <= e && q[1] >= s) {
    // For a range from 4.5 to 1.5 with cuts at 1.2 and 4.8, a pick at 4.9 lies outside the two
    // values but between the cuts along the shown curve. After the exchange the middle runs from
    // 4.8 to 1.2, and the outer parts are 4.5 to 4.8 and 1.2 to 1.5.
    between = !between;
    exchange();
  }
  if (m[0] == 0 && m[1] == 0) return between ? 1 : 2;
  // With a cut beyond the shown range, an ellipse can give the part on the pick's side. Other
  // curves keep the part between the cuts wherever the pick was.
  if (!between && ellipse) exchange();
  return 3;
}

}  // namespace

// Orders the two cuts and returns the kind that steers fked_brkapl: 0 for a closed element, with q
// set to the part that holds the pick; 1 for both cuts on the shown range and the pick between
// them; 2 for the same with the pick outside; 3 for a cut beyond the range or a group cut; 9 when
// no cut can be made. `positions` is filled for curves alone, so for lines and arcs q is what
// counts.
int32_t fked_brkpos(int32_t way, const int32_t* type, const ElemPtr* element, const double* row, const double* pick,
                    const double* cut1, const double* cut2, double* q, double* positions) {
  if (type[0] == ELEM_CURVE_15) return brk_curve_kind(way, element, row, pick, cut1, cut2, q, positions);
  const bool arc = type[0] == ELEM_CIRCLE;
  if (type[0] != ELEM_LINE && !arc) return 9;
  // A full circle has no ends of its own, so two cuts give one part or its complement, not a
  // middle and two outer pieces.
  const bool closed = arc && std::fabs(row[4] - row[3] - fked::kFullTurn) < 1e-12;
  double pv = 0.0;
  int32_t m1 = 0, m2 = 0;
  if (arc) {
    m1 = fked_arcang(row, cut1, &q[0]);
    m2 = fked_arcang(row, cut2, &q[1]);
    if (way != 3) fked_arcang(row, pick, &pv);
    if (std::fabs(q[0] - q[1]) > kBrkAngleThreshold && q[0] * q[1] < 0.0) {
      double& smaller = q[0] < q[1] ? q[0] : q[1];
      smaller += fked::kFullTurn;
    }
  } else {
    m1 = fked_lnpar(row, cut1, &q[0]);
    m2 = fked_lnpar(row, cut2, &q[1]);
    if (way != 3) fked_lnpar(row, pick, &pv);
  }
  if (q[0] == q[1]) return 9;
  if (q[1] < q[0]) std::swap(q[0], q[1]);
  if (way == 3) {
    // A group cut keeps the shorter part of the circle. Cuts at 0.5 and 5.5 are 5 apart, so the
    // range becomes 5.5 - 6.28 = -0.78 to 0.5.
    if (arc && q[1] - q[0] > kBrkAngleThreshold) {
      std::swap(q[0], q[1]);
      q[0] -= fked::kFullTurn;
    }
    return 3;
  }
  if (closed) {
    if (fked_inrange(pv, q[0], q[1]) == 0) {
      // The start is taken back by a turn so that it stays below the end. With cuts at 1 and 2 and
      // a pick at 4 the range becomes -4.28 to 1, which holds the pick as 4 - 6.28 = -2.28.
      std::swap(q[0], q[1]);
      q[0] -= fked::kFullTurn;
    }
    return 0;
  }
  const bool between = fked_inrange(pv, q[0], q[1]) == 1;
  if (m1 == 0 && m2 == 0) return between ? 1 : 2;
  // An arc can be drawn on round its circle, so a pick outside the cuts chooses the complement. A
  // line has no such second part and keeps what lies between the cuts.
  if (!between && arc) {
    std::swap(q[0], q[1]);
    q[0] -= fked::kFullTurn;
  }
  return 3;
}

// Erases what a cut left without usable length. A missing element is passed over, which lets
// fked_brkapl call it for a copy that was already erased.
void fked_delshort(const ElemPtr* element) {
  if (!fked::exists(*element)) return;
  const int32_t type = C_mgqry_getgt(element);
  if (type != ELEM_LINE && type != ELEM_CIRCLE && type != ELEM_CURVE_15) return;
  double row[5];
  if (C_mgqry_retrve(element, type == ELEM_CURVE_15 ? 4 : 5, 0, row) != 0) return;
  if (type == ELEM_CURVE_15) {
    // A curve goes just when both ends are the same position; no length is measured for it, so a
    // very short one stays.
    if (row[0] != row[2] || row[1] != row[3]) return;
  } else {
    // For an arc the two values are angles, so their difference times the radius gives the length.
    const double length = type == ELEM_LINE ? std::fabs(row[4] - row[3]) : std::fabs(row[4] - row[3]) * row[2];
    if (length > UNITS.distance_tol * UNITS.unit_length / kBrkShortDivisor) return;
  }
  C_mgrpl_sho(2, element);
  C_disp_bright(1, element);
  int32_t status = 0;
  C_mgers_erasee(element, &status);
}

void fked_mrkoff(const ElemPtr* element) {
  if (!fked::exists(*element)) return;
  int32_t type = 0, sub = 0, ordinary = 1, length = 0;
  C_mgqry_gethdr(element, &type, &sub, &ordinary, &length);
  // An element whose header gives 0 here is taken off through its show state; for others ending
  // the highlight is enough.
  if (ordinary == 0) C_mgrpl_sho(2, element);
  else C_disp_bright(1, element);
}

void fked_mrkgoff(const ElemPtr* element) {
  const int32_t type = C_mgqry_getgt(element);
  // Elements reported by C_group_inqtmp keep their highlight, as a cut element may itself belong
  // to the group being worked on.
  if ((type == ELEM_LINE || type == ELEM_CIRCLE || type == ELEM_CURVE_15) && C_group_inqtmp(element) != 0) return;
  fked_mrkoff(element);
}

// Cuts the element and stays in a loop of writing, showing and asking until the operator accepts.
// Returns 9 when no cut is possible, 100 when the second piece could not be made, 0 after a group
// cut, and otherwise 1, 5 or 6 for the pick, menu choice or end that accepted. fked_brkelm goes on
// with that value as its next attention.
int32_t fked_brkapl(int32_t way, const int32_t* type, const ElemPtr* element, const double* pick,
                    const double* cut1, const double* cut2) {
  double row[5], q[2], at[4] = {};
  if (C_mgqry_retrve(element, 5, 0, row) != 0) return 9;
  const int32_t kind = fked_brkpos(way, type, element, row, pick, cut1, cut2, q, at);
  if (kind == 9) return 9;
  // Ranges as values along a line or an arc, or as curve positions: the
  // row's start and end (S, E) and the two cuts (P1, P2).
  const bool curve = type[0] == ELEM_CURVE_15;
  // Takes indexes into S, E, P1, P2, so the same choice serves both kinds of range. For a curve
  // the first four row values are its start and end positions, which is why row + 2 is the end.
  auto write = [&](const ElemPtr& e, int from, int to) {
    if (curve) {
      const double* pos[4] = {row, row + 2, at, at + 2};
      brk_curve_range(e, pos[from], pos[to]);
    } else {
      const double val[4] = {row[3], row[4], q[0], q[1]};
      brk_range(e, val[from], val[to]);
    }
  };
  enum { kS, kE, kP1, kP2 };
  // Called with 1 before the range changes and with 0 after it, so the display is dealt with while
  // the element still has its old extent. Later rounds use the show state for this, set in the
  // switch below.
  fked::screen(*element, 1);
  ElemPtr copy{0, 0};
  bool doomed = false;  // a copy that holds no piece: deleted on acceptance
  // The outer parts need a second element. It is made for kind 1 as well, since the step back can
  // turn the middle into the two outer parts.
  if (kind == 1 || kind == 2) {
    int32_t status = 0;
    C_mgcrt_cpyelt(element, &copy, &status);
    if (status != 0) return 100;
    fked_cpyhdr(element, &copy);
    if (fked_derive(element, &copy) != 0) return 100;
    if (curve && (type[1] & 0xFFFF) == 2) {
      C_mecrt_drvfin(&copy, &status);
      // Without the copy, kind 2 has nothing to hold its second part and gives up. Kind 1 goes on
      // with the middle alone, and the zeroed copy keeps `split` false, so the step back cannot
      // ask for the outer parts.
      if (status == kCoreStoreRefused) {
        C_disp_bright(1, &copy);
        C_meers_drvrmv(&copy);
        copy = ElemPtr{0, 0};
        if (kind == 2) return 100;
      }
    }
    if (kind == 1 && copy.elem != 0) {
      C_mgrpl_sho(2, &copy);
      doomed = true;
    }
  }
  const double turn = fked::kFullTurn;
  int32_t uncut = 0, opposite = 0;
  for (;;) {
    // The sum is 2 for kind 2 as first shown and for kind 1 after a step back, which are the cases
    // with two outer parts. Kind 1 unswitched gives 1 and kind 2 switched gives 3, and both show
    // the middle.
    const bool split = kind + opposite == 2 && copy.elem != 0;
    if (uncut == 1 && split) {
      C_mgrpl_sho(2, &copy);
      doomed = true;
    }
    if (uncut == 1) {
      write(*element, kS, kE);
    } else if (kind == 0 && opposite == 1) {
      // The complement of a closed element: cuts at 1 and 2 on a circle give 2 to 7.28, the end
      // moved on by a turn to stay above the start.
      if (curve) write(*element, kP2, kP1);
      else brk_range(*element, q[1], q[0] + turn);
    } else if (split) {
      // On a line from 0 to 10 cut at 3 and 6, the element keeps 0 to 3 and the copy takes 6 to
      // 10. The values come from `row`, read before the first change, so rounds can be repeated
      // without drift.
      write(*element, kS, kP1);
      write(copy, kP2, kE);
      int32_t fixed = 0;
      C_mgrpl_elmupd(&copy, &fixed);
      C_mgrpl_sho(1, &copy);
      fked::screen(copy, 0);
      C_disp_bright(2, &copy);
      // The copy holds a piece again and must outlive the acceptance, even if an earlier round had
      // given it up.
      doomed = false;
    } else {
      write(*element, kP1, kP2);
    }
    fked::rmvhdinf(element);
    int32_t fixed = 0;
    if (way != 3) C_mgrpl_elmupd(element, &fixed);
    C_mgrpl_sho(1, element);
    fked::screen(*element, 0);
    // A group cut is final at once. Its kind is 3 here, so no copy was made and there is no choice
    // to offer.
    if (way == 3) {
      fked_delshort(element);
      fked_delshort(&copy);
      return 0;
    }
    brk_enable(1, 2);
    int32_t attention = 0;
    DLM_msg_pcmsg(kind == 3 ? kBrkMsgBeyond : kBrkMsgAccept);
    DLM_attn_attn(kind == 3 ? 5 : 13, &attention);
    switch (attention) {
      case DLM_ATTN_PICK:
      case DLM_ATTN_MENU:
      case DLM_ATTN_END: {
        // Acceptance takes the state as shown: if the element is shown uncut or as its middle, the
        // copy holds no piece and is erased.
        if (copy.elem != 0 && doomed) {
          C_disp_bright(1, &copy);
          int32_t status = 0;
          C_mgers_erasee(&copy, &status);
        } else if (copy.elem != 0) {
          C_disp_bright(1, &copy);
        }
        fked_delshort(element);
        fked_delshort(&copy);
        if (attention == DLM_ATTN_END) return 6;
        C_mgqry_update(1);
        return attention == DLM_ATTN_PICK ? 1 : 5;
      }
      case DLM_ATTN_KEYIN:
        // Toggles between the uncut and the cut element; `opposite` is kept, so the same choice
        // comes back.
        uncut ^= 1;
        C_mgrpl_sho(2, element);
        break;
      case DLM_ATTN_REPLY:
        C_mgrpl_sho(2, element);
        if (split) {
          C_mgrpl_sho(2, &copy);
          doomed = true;
        }
        // Recorded even while the element is shown uncut; it then takes effect when the next
        // key-in shows the cut.
        opposite ^= 1;
        break;
      default:
        break;
    }
  }
}

// Reads the last pick into element, type and pick and returns 0 when it can be cut. The outputs
// are filled before the tests, so on a refusal they already describe the refused element.
int32_t fked_brkchk(ElemPtr* element, int32_t* type, double* pick) {
  ElemPtr picked{0, 0};
  int32_t picked_type[2] = {};
  DLM_attn_select(&picked, picked_type, element, type, pick);
  if (fked::pdelm(&picked) != 0) return 4;
  const int32_t t = picked_type[0], sub = picked_type[1], member_sub = type[1];
  if (t == 3015 || t == 3016 || t == 3019 || t == 3020) {
    if (sub == 12 || member_sub == 4 || member_sub == 5) return 1;
    if ((t == 3016 || t == 3020) && member_sub != 2 && member_sub != 3) return 1;
    return 0;
  }
  if (t == ELEM_COMPOUND_TEXT || t == 2002) return 1;
  if (type[0] == ELEM_CURVE_21) return 2;
  return type[0] == ELEM_LINE || type[0] == ELEM_CIRCLE || type[0] == ELEM_CURVE_15 ? 0 : 3;
}

namespace {

// The cut elements and their positions, held across the item's elements.
struct BrkCuts {
  ElemPtr element[2] = {{0, 0}, {0, 0}};
  double at[2][2] = {};
  // Ends the highlight but keeps the element and its position, so the entry can still be used for
  // cutting.
  void off(int32_t index) { fked_mrkoff(&element[index]); }
  void both_off() {
    off(0);
    off(1);
  }
};

// Every group member both cut elements cross keeps its part between the
// crossings: 0 done (new positions are asked for), 1 a point not stored,
// 5 a menu pick, 6 the end.
int32_t fked_brkgrp(BrkCuts& cuts, BrkTemporaries& temporaries) {
  brk_enable(0, 2);
  for (;;) {
    int32_t index = 0;
    while (index < 2) {
      DLM_msg_pcmsg(index == 0 ? kBrkMsgGroupCut : kBrkMsgSecondCut);
      C_mltmi_mitrvs(2, 0, 1);
      C_mgoper_sttrvs(1, 2, 3, 4, 0, 0, 0, 0, 0);
      int32_t attention = 0;
      DLM_attn_attn(index == 0 ? 3 : 11, &attention);
      DLM_msg_clrlin(draftfn_calls::kCycleLine);
      if (attention == DLM_ATTN_PICK) {
        ElemPtr member{0, 0};
        int32_t t[2] = {}, mt[2] = {};
        DLM_attn_select(&cuts.element[index], t, &member, mt, cuts.at[index]);
        // The same cut is asked for again, as index has not moved on.
        if (mt[0] == 25) continue;
        cuts.element[index] = member;
        C_disp_bright(2, &member);
        ++index;
      } else if (attention == DLM_ATTN_POSITION) {
        DLM_attn_ind(cuts.at[index]);
        if (!temporaries.store(cuts.at[index], &cuts.element[index])) {
          brk_wait_end();
          if (index == 1) cuts.off(0);
          return 1;
        }
        C_disp_bright(2, &cuts.element[index]);
        ++index;
      } else if (attention == DLM_ATTN_REPLY && index == 1) {
        // Stepping back from the second cut releases the first and asks for it anew.
        cuts.off(0);
        index = 0;
      } else if (attention == DLM_ATTN_MENU) {
        if (index == 1) cuts.off(0);
        int32_t group = 0, item = 0;
        DLM_attn_mnuslt(&group, &item);
        // Choosing the group item again just restarts with the first cut; other choices leave the
        // group cut.
        if (group == 1 && item == 3) {
          index = 0;
          continue;
        }
        return 5;
      } else if (attention == DLM_ATTN_END) {
        if (index == 1) cuts.off(0);
        return 6;
      }
    }
    ElemPtr at{0, 0}, next{0, 0};
    while (C_group_nxttmp(&at, &next) == 0 && next.elem != 0) {
      // Moved on before the tests, so that a skipped member still advances the walk through the
      // group.
      at = next;
      if (fked::pdelm(&next) != 0) continue;
      double points[2][2];
      bool crossed = true;
      for (int32_t i = 0; i < 2 && crossed; ++i) {
        // A cut element that is itself in the group is left whole, and the second crossing is not
        // sought once the first has failed.
        crossed = !(cuts.element[i].model == next.model && cuts.element[i].elem == next.elem) &&
                  brk_cut_point(next, cuts.element[i], cuts.at[i], points[i]);
      }
      if (!crossed) continue;
      double pick[2];
      // fked_brkpos does not read the pick for way 3; the first crossing just fills the argument.
      C_tool1_dpsto(points[0], pick, 2);
      int32_t header[kElemAttrWords] = {};
      C_mgqry_retrvh(&next, header);
      const int32_t type[2] = {header[0], header[1] & 0xFFFF};
      fked_brkapl(3, type, &next, pick, points[0], points[1]);
    }
    C_mgqry_update(1);
    fked_mrkgoff(&cuts.element[0]);
    fked_mrkgoff(&cuts.element[1]);
    FKEDCM.group_used = 1;
  }
}

// Waits on the sub-menu for an item that `wanted` takes, passing over the
// others: 0 with the group and item read, 5 for a pick outside the
// sub-menu, 6 for the end.
template <class Wanted>
int32_t brk_wait_item(int32_t* group, int32_t* item, Wanted wanted) {
  using draftfn_frame::StepAnswer;
  // A group of -1 means a pick outside this sub-menu; it leaves the wait with an answer that is
  // neither 0 nor the end and so comes out as 5.
  const int32_t r = draftfn_frame::prompt_step({.mask = draftfn_calls::kMaskMenuOrEnd}, [&](int32_t a) {
    if (a == DLM_ATTN_END) return StepAnswer::kPass;
    DLM_attn_mnuslt(group, item);
    if (*group == -1) return StepAnswer::kLeave;
    return wanted(*item) ? StepAnswer::kTaken : StepAnswer::kAgain;
  });
  return r == 0 ? 0 : r == DLM_ATTN_END ? 6 : 5;
}

// The sub-menu: 5 a pick outside it, 6 the end, else 0 (with the phase and
// the current item set).
int32_t fked_brkmenu(int32_t group, int32_t item, int32_t* phase, int32_t* current, BrkCuts& cuts,
                     BrkTemporaries& temporaries) {
  // Goes round again whenever a wait has read a new item, so the replacement passes through the
  // same checks as the first choice.
  for (;;) {
    if (group == -1) return 5;
    if (item != 2) brk_enable(0, 2);
    const bool has_group = C_group_chktmp() == 1;
    if (item == 3 && !has_group) {
      DLM_msg_clrlin(draftfn_calls::kCycleLine);
      DLM_msg_pcmsg(kBrkMsgNoGroup);
      const int32_t waited = brk_wait_item(&group, &item, [](int32_t i) { return i == 1; });
      if (waited != 0) return waited;
      DLM_msg_clrlin(3);
      continue;
    }
    if (item != 3) brk_enable(has_group ? 1 : 0, 3);
    // Phase 4 means an element has just been cut with two known cuts, which item 2 needs for the
    // next one.
    if (item == 2 && *phase != 4) {
      DLM_msg_pcmsg(kBrkMsgNotYet);
      DLM_msg_pcmsg(kBrkMsgNotYet2);
      const int32_t waited = brk_wait_item(&group, &item, [](int32_t i) { return i != 2; });
      if (waited != 0) return waited;
      DLM_msg_clrlin(3);
      brk_enable(0, 2);
      continue;
    }
    *current = item;
    if (item != 3) {
      *phase = 1;
      return 0;
    }
    // The group's highlight is switched on for as long as positions are asked for and must be
    // switched off again on each way out of the loop.
    fked_grphil(1);
    int32_t result = 0;
    do {
      result = fked_brkgrp(cuts, temporaries);
    } while (result != 5 && result != 6 && result != 1);
    fked_grphil(0);
    // A point that could not be stored ends the item just as the end does.
    return result == 1 ? 6 : result;
  }
}

}  // namespace

int32_t fked_brkelm() {
  DLM_menu_setid(kBrkSubMenu);
  // Item 0 means nothing is chosen in the sub-menu yet, so the operator is asked for it.
  int32_t group = 1, item = DLM_menu_query(1);
  if (item == 0) {
    if (draftfn_frame::ask(fked::kMsgItem, draftfn_calls::kMaskMenuOrEnd) == DLM_ATTN_END) return 1;
    DLM_attn_mnuslt(&group, &item);
    if (group == -1) return 5;
    DLM_msg_clrmsg(fked::kMsgItem);
  }
  BrkTemporaries temporaries;
  BrkCuts cuts;
  int32_t phase = 1, current = 1;
  int32_t menu = fked_brkmenu(group, item, &phase, &current, cuts, temporaries);
  if (menu == 5) return 5;
  if (menu == 6) return 1;
  ElemPtr element{0, 0};
  int32_t type[2] = {};
  double pick[2] = {}, points[2][2] = {};
  auto unmark = [&]() { C_disp_bright(1, &element); };
  // Phase 1 picks the element, phases 2 and 3 its two cuts, and phase 4 applies them. Phase 4
  // shares the branch of phase 1 because the answer that accepts a result is also the first answer
  // for the next element.
  for (;;) {
    int32_t attention = 0;
    if (phase == 1 || phase == 4) {
      if (phase == 1) {
        C_mltmi_mitrvs(1, 0, 1);
        C_mgoper_sttrvs(2, 3, 4, 0, 0, 0, 0, 0, 0);
        DLM_msg_pcmsg(current == 3 ? kBrkMsgFirstCut : fked::kMsgSelect);
        DLM_attn_attn(1, &attention);
      } else {
        attention = fked_brkapl(current, type, &element, pick, points[0], points[1]);
        unmark();
        // After a menu choice the cuts stay lit until it is known whether item 2 wants them again;
        // with item 2 already running they serve the next element too.
        if (attention != 5 && current != 2) cuts.both_off();
        if (attention == 9 || attention == 100) {
          phase = 1;
          continue;
        }
      }
      DLM_msg_clrlin(draftfn_calls::kCycleLine);
      if (attention == DLM_ATTN_PICK) {
        // After phase 4 this is the very pick that accepted the result, so the next element needs
        // no second pick.
        const int32_t refused = fked_brkchk(&element, type, pick);
        if (refused != 0) {
          DLM_msg_pcmsg(fked::kMsgRefusedPick);
          phase = 1;
          continue;
        }
        C_disp_bright(2, &element);
        phase = 2;
        if (current == 2) {
          // The crossings are found anew on this element, nearest to where the cuts were picked at
          // first. If either fails, the element is released and another is asked for while the
          // cuts stay.
          if (brk_cut_point(element, cuts.element[0], cuts.at[0], points[0]) &&
              brk_cut_point(element, cuts.element[1], cuts.at[1], points[1])) {
            phase = 4;
          } else {
            DLM_msg_pcmsg(fked::kMsgRefusedJoin);
            unmark();
            phase = 1;
          }
        }
      } else if (attention == DLM_ATTN_MENU) {
        DLM_attn_mnuslt(&group, &item);
        if (group == -1) {
          cuts.both_off();
          return 5;
        }
        if (item != 2) cuts.both_off();
        menu = fked_brkmenu(group, item, &phase, &current, cuts, temporaries);
        if (menu == 5) return 5;
        if (menu == 6) return 1;
      } else if (attention == DLM_ATTN_END) {
        if (current == 2) cuts.both_off();
        return 1;
      }
      continue;
    }
    // Phases 2 and 3: the two cut positions.
    const int32_t index = phase - 2;
    DLM_msg_pcmsg(phase == 2 ? kBrkMsgFirstCut : kBrkMsgSecondCut);
    C_mltmi_mitrvs(2, 0, 1);
    C_mgoper_sttrvs(1, 2, 3, 4, 0, 0, 0, 0, 0);
    DLM_attn_attn(11, &attention);
    DLM_msg_clrlin(draftfn_calls::kCycleLine);
    if (attention == DLM_ATTN_PICK || attention == DLM_ATTN_POSITION) {
      ElemPtr& cut = cuts.element[index];
      if (attention == DLM_ATTN_PICK) {
        ElemPtr picked{0, 0};
        int32_t t[2] = {}, mt[2] = {};
        DLM_attn_select(&picked, t, &cut, mt, cuts.at[index]);
      } else {
        DLM_attn_ind(cuts.at[index]);
        if (!temporaries.store(cuts.at[index], &cut)) {
          brk_wait_end();
          if (phase == 3) cuts.off(0);
          unmark();
          return 1;
        }
      }
      if (!brk_cut_point(element, cut, cuts.at[index], points[index])) {
        DLM_msg_pcmsg(fked::kMsgRefusedJoin);
        // The phase is unchanged, so the same cut is asked for again.
        continue;
      }
      C_disp_bright(2, &cut);
      ++phase;
    } else if (attention == DLM_ATTN_REPLY) {
      if (phase == 2) unmark();
      else cuts.off(0);
      // From the second cut back to the first, or from the first back to picking an element; what
      // the step gives up has just lost its highlight.
      --phase;
    } else if (attention == DLM_ATTN_MENU) {
      if (phase == 3) cuts.off(0);
      unmark();
      DLM_attn_mnuslt(&group, &item);
      // Phase is 2 or 3 here, so item 2 is held back with a message in fked_brkmenu; another item
      // starts over at phase 1.
      menu = fked_brkmenu(group, item, &phase, &current, cuts, temporaries);
      if (menu == 5) return 5;
      if (menu == 6) return 1;
      if (item == 1) phase = 1;
    } else if (attention == DLM_ATTN_END) {
      if (phase == 3) cuts.off(0);
      unmark();
      return 1;
    }
  }
}
