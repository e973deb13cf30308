/*
 * Turns coordinates and sizes into stored drawing elements, with 0/0 as the one sign of failure
 * that passes up through the calls. The plain shapes go straight to a store call. A dimension is
 * first worked out as geometry, refusing what cannot be measured before anything is stored. Its
 * lines and text are then stored one by one and entered in a DraftStores, and last the value, the
 * arrows and the enclosing set are added. Only the final finish() keeps the parts; a return before
 * it erases them again.
 */
#include "hosts/qvw/drafting.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "draftfn/draftfn.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/drawing_range.h"

namespace qvw {
namespace {

constexpr double kDraftTurn = 2.0 * std::numbers::pi;
constexpr double kDraftDegree = std::numbers::pi / 180.0;

// The elements of one drawing operation: erased again unless it completes.
class DraftStores {
 public:
  // Runs on each way out of a dimension function, so an early return needs no clean-up of its own.
  // Parts go newest first, and the erase status is not looked at.
  ~DraftStores() {
    if (keep_) return;
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
      int32_t st = 0;
      C_mgers_erasez(&*it, &st);
    }
  }
  // A null element is not entered, and it clears ok_ for good, so a later finish() cannot keep a
  // dimension that lacks a part.
  bool add(const ElemPtr& e) {
    if (elem_is_null(e)) return ok_ = false;
    made_.push_back(e);
    return true;
  }
  bool ok() const { return ok_; }
  // Must be the last step, given the finished set: a null set or an earlier failed add leaves
  // keep_ false, and the destructor then erases the parts.
  ElemPtr finish(const ElemPtr& result) {
    keep_ = !elem_is_null(result) && ok_;
    return keep_ ? result : ElemPtr{0, 0};
  }

 private:
  std::vector<ElemPtr> made_;
  bool ok_ = true;
  bool keep_ = false;
};

ElemPtr draft_store(int32_t type, int32_t sub, const std::vector<double>& d) {
  int32_t tmpl[kElemAttrWords] = {type, sub, 1};
  ElemPtr e{};
  // Starts as a failure, so a call that returns without setting the status is not taken for a
  // success. The other store functions do the same.
  int32_t st = 1;
  if (C_mgcrt_stoelm(tmpl, static_cast<int32_t>(d.size()), d.data(), nullptr, &e, &st) != 0 || st != 0)
    return ElemPtr{0, 0};
  return e;
}

ElemPtr draft_line_sub(int32_t sub, const double* p, const double* q) {
  double rec[5];
  int32_t st = 1;
  C_geom_ptlpt(p, q, rec, &st);
  if (st != 0) return ElemPtr{0, 0};
  return draft_store(ELEM_LINE, sub, {rec[0], rec[1], rec[2], rec[3], rec[4]});
}

// Leaves u untouched when the length is 1e-12 or less, so callers must test the result before
// using it. For (3, 4) it gives (0.6, 0.8).
bool draft_unit(double x, double y, double u[2]) {
  double l = std::hypot(x, y);
  if (l <= 1e-12) return false;
  u[0] = x / l;
  u[1] = y / l;
  return true;
}

// The value text centred along `dir` at `mid`, on the reading side: a
// text that would read upside down is turned round.  `away` (when given)
// is the side the text keeps to: a text whose reading side faces the other
// way moves across to it.
ElemPtr draft_value_text(const std::string& text, const double mid[2], const double dir[2],
                         const double* away = nullptr) {
  double d[2] = {dir[0], dir[1]};
  int32_t tenths = 0, upside = 0;
  C_fkdm2_txtang(d[0], d[1], &tenths, &upside);
  if (upside) {
    d[0] = -d[0];
    d[1] = -d[1];
    // Asked again because the angle in tenths must belong to the turned direction.
    C_fkdm2_txtang(d[0], d[1], &tenths, &upside);
  }
  // The direction turned a quarter left: the way the letters rise from their baseline.
  double up[2] = {-d[1], d[0]};
  double len = kDraftTextPitch * static_cast<double>(text.size());
  double base[2] = {mid[0] + kDraftTextGap * up[0], mid[1] + kDraftTextGap * up[1]};
  // The letters would rise back towards the line, so the baseline moves out by height plus gap,
  // 3.5 + 1 = 4.5. Their tops then end 1 short of the line, the same gap as on the other side.
  if (away && up[0] * away[0] + up[1] * away[1] < 0.0) {
    base[0] = mid[0] + (kDraftTextHeight + kDraftTextGap) * away[0];
    base[1] = mid[1] + (kDraftTextHeight + kDraftTextGap) * away[1];
  }
  // Steps back half the text's length, as the origin is its start: 4 characters take 4 * 2.5 = 10,
  // so the text begins 5 before the middle.
  double x = base[0] - len / 2.0 * d[0];
  double y = base[1] - len / 2.0 * d[1];
  return draft_text(x, y, text, tenths);
}

// A caller's text wins over the formatted value. The length of the formatted one is taken from n,
// not from a terminator in the buffer.
std::string draft_value_string(int32_t style, double value, const std::string& text) {
  if (!text.empty()) return text;
  char buf[32];
  int32_t n = 0;
  C_fkdm1_digits(style, 0, value, buf, &n);
  return std::string(buf, static_cast<size_t>(n));
}

// Stores the value element, the arrow heads and the set around the
// members made so far.
ElemPtr draft_make_dimension(DraftStores& stores, int32_t style, double value, std::vector<ElemPtr> members,
                             const std::vector<const double*>& tips) {
  ElemPtr number = draft_store(ELEM_SET_DATA, DRAFT_ROLE_VALUE, {value, 0.0});
  if (!stores.add(number)) return ElemPtr{0, 0};
  // The value goes in front of the caller's members and the arrows go behind them. A horizontal
  // dimension thus has seven: value, dimension line, two extension lines, text, two arrows.
  members.insert(members.begin(), number);
  for (const double* t : tips) {
    ElemPtr arrow = draft_store(ELEM_SET_DATA, DRAFT_ROLE_ARROW, {t[0], t[1]});
    if (!stores.add(arrow)) return ElemPtr{0, 0};
    members.push_back(arrow);
  }
  // The set itself is not entered in the stores; if making it fails, the null result makes
  // finish() give up the parts.
  ElemPtr dim{};
  int32_t st = 1;
  if (C_mecrt_makset(ELEM_DIM_3015, style, static_cast<int32_t>(members.size()), members.data(), &dim, &st) != 0 ||
      st != 0)
    return ElemPtr{0, 0};
  // A dimension drawn is on the display like its parts (a set is stored
  // off it).
  C_mgrpl_sho(1, &dim);
  return dim;
}

// Takes arcs as well as whole circles, as both are stored under one type. The record holds centre
// x, y, radius, then start and end angle in radians.
bool draft_circle_of(const ElemPtr& e, double rec[5]) {
  return C_mgqry_getgt(&e) == ELEM_CIRCLE && C_mgqry_retrve(&e, 5, 0, rec) == 0 && rec[2] > 0.0;
}

}  // namespace

ElemPtr draft_point(double x, double y) { return draft_store(ELEM_POINT, 0, {x, y}); }

ElemPtr draft_line(double x1, double y1, double x2, double y2) {
  const double p[2] = {x1, y1}, q[2] = {x2, y2};
  return draft_line_sub(0, p, q);
}

ElemPtr draft_circle(double x, double y, double r) {
  // Written as a negation so that a radius that is not a number is refused along with zero and
  // negative ones.
  if (!(r > 0.0)) return ElemPtr{0, 0};
  return draft_store(ELEM_CIRCLE, 0, {x, y, r, 0.0, kDraftTurn});
}

ElemPtr draft_arc(double x, double y, double r, double a1, double a2) {
  if (!(r > 0.0)) return ElemPtr{0, 0};
  double s = 0.0, e = 0.0;
  coreutil_range::arc_of_degrees(a1, a2, &s, &e);
  return draft_store(ELEM_CIRCLE, 0, {x, y, r, s, e});
}

ElemPtr draft_text(double x, double y, const std::string& text, int32_t tenths, int32_t subtype) {
  if (text.empty()) return ElemPtr{0, 0};
  double pos[2] = {x, y};
  int32_t params[kTextParamWords] = {};
  float height = static_cast<float>(kDraftTextHeight), pitch = static_cast<float>(kDraftTextPitch);
  // The parameter words are integers, but the first two carry the bits of a float; a plain
  // assignment would convert 3.5 to 3.
  std::memcpy(&params[0], &height, sizeof height);
  std::memcpy(&params[1], &pitch, sizeof pitch);
  params[5] = tenths;
  ElemPtr e{};
  int32_t st = 1;
  if (C_cptxt_maktxt(0, subtype, pos, params, static_cast<int32_t>(text.size()), text.data(), &e, &st) != 0 || st != 0)
    return ElemPtr{0, 0};
  return e;
}

ElemPtr draft_dim_linear(int32_t style, double x1, double y1, double x2, double y2, double at,
                         const std::string& text) {
  const double p1[2] = {x1, y1}, p2[2] = {x2, y2};
  double a[2], b[2];  // the dimension line's ends
  double value = 0.0;
  double out[2] = {0.0, 0.0};  // from a measured point towards its end on the dimension line
  switch (style) {
    case DRAFT_DIM_HORIZONTAL:
      // Points (0, 0) and (30, 10) with `at` 20 give a line from (0, 20) to (30, 20) and the value
      // 30; the difference in height does not count.
      a[0] = x1, a[1] = at, b[0] = x2, b[1] = at;
      value = std::fabs(x2 - x1);
      break;
    case DRAFT_DIM_VERTICAL:
      a[0] = at, a[1] = y1, b[0] = at, b[1] = y2;
      value = std::fabs(y2 - y1);
      break;
    case DRAFT_DIM_ALIGNED: {
      double d[2];
      if (!draft_unit(x2 - x1, y2 - y1, d)) return ElemPtr{0, 0};
      // The left normal, so a negative `at` puts the line on the right. Points (0, 0) and (3, 4)
      // with `at` 5 give the normal (-0.8, 0.6), the ends (-4, 3) and (-1, 7), and the value 5.
      double n[2] = {-d[1], d[0]};
      a[0] = x1 + at * n[0], a[1] = y1 + at * n[1];
      b[0] = x2 + at * n[0], b[1] = y2 + at * n[1];
      value = std::hypot(x2 - x1, y2 - y1);
      break;
    }
    case DRAFT_DIM_POINTS:
      a[0] = x1, a[1] = y1, b[0] = x2, b[1] = y2;
      value = std::hypot(x2 - x1, y2 - y1);
      break;
    default:
      return ElemPtr{0, 0};
  }
  double dir[2];
  // Refuses a dimension line without length, such as a horizontal one between points with equal x,
  // while nothing is stored yet.
  if (!draft_unit(b[0] - a[0], b[1] - a[1], dir)) return ElemPtr{0, 0};
  DraftStores stores;
  std::vector<ElemPtr> members;
  ElemPtr dim_line = draft_line_sub(DRAFT_ROLE_DIM_LINE, a, b);
  if (!stores.add(dim_line)) return ElemPtr{0, 0};
  members.push_back(dim_line);
  // In the points style the line joins the measured points themselves, so there is nothing to
  // extend.
  if (style != DRAFT_DIM_POINTS) {
    const double* from[2] = {p1, p2};
    const double* to[2] = {a, b};
    for (int i = 0; i < 2; ++i) {
      double e[2];
      if (!draft_unit(to[i][0] - from[i][0], to[i][1] - from[i][1], out)) {
        // The point lies on the dimension line: the extension line runs
        // square to it.
        out[0] = -dir[1], out[1] = dir[0];
      }
      // Runs on past the dimension line, away from the measured point: from (0, 0) to a line at
      // height 20, the extension ends at 22.
      e[0] = to[i][0] + kDraftExtensionOvershoot * out[0];
      e[1] = to[i][1] + kDraftExtensionOvershoot * out[1];
      ElemPtr ext = draft_line_sub(i == 0 ? DRAFT_ROLE_EXT_LINE1 : DRAFT_ROLE_EXT_LINE2, from[i], e);
      if (!stores.add(ext)) return ElemPtr{0, 0};
      members.push_back(ext);
    }
  }
  double mid[2] = {(a[0] + b[0]) / 2.0, (a[1] + b[1]) / 2.0};
  ElemPtr t = draft_value_text(draft_value_string(style, value, text), mid, dir);
  if (!stores.add(t)) return ElemPtr{0, 0};
  members.push_back(t);
  return stores.finish(draft_make_dimension(stores, style, value, members, {a, b}));
}

ElemPtr draft_dim_radial(int32_t style, const ElemPtr& circle, double angle, const std::string& text) {
  double rec[5];
  if ((style != DRAFT_DIM_RADIUS && style != DRAFT_DIM_DIAMETER) || !draft_circle_of(circle, rec))
    return ElemPtr{0, 0};
  double u[2] = {std::cos(angle * kDraftDegree), std::sin(angle * kDraftDegree)};
  double b[2] = {rec[0] + rec[2] * u[0], rec[1] + rec[2] * u[1]};
  double a[2] = {rec[0], rec[1]};
  // A radius runs from the centre to the rim; a diameter starts at the opposite rim and passes
  // through the centre.
  if (style == DRAFT_DIM_DIAMETER) a[0] = rec[0] - rec[2] * u[0], a[1] = rec[1] - rec[2] * u[1];
  double value = style == DRAFT_DIM_DIAMETER ? 2.0 * rec[2] : rec[2];
  DraftStores stores;
  std::vector<ElemPtr> members;
  ElemPtr dim_line = draft_line_sub(DRAFT_ROLE_DIM_LINE, a, b);
  if (!stores.add(dim_line)) return ElemPtr{0, 0};
  members.push_back(dim_line);
  // The text sits three quarters of the way from a to b, clear of the centre. With radius 8 that
  // is 6 from the centre for a radius, and 4 for a diameter.
  double mid[2] = {(a[0] + 3.0 * b[0]) / 4.0, (a[1] + 3.0 * b[1]) / 4.0};
  if (style == DRAFT_DIM_DIAMETER) mid[0] = (a[0] + b[0]) / 2.0 + rec[2] / 2.0 * u[0], mid[1] = (a[1] + b[1]) / 2.0 + rec[2] / 2.0 * u[1];
  ElemPtr t = draft_value_text(draft_value_string(style, value, text), mid, u);
  if (!stores.add(t)) return ElemPtr{0, 0};
  members.push_back(t);
  // A radius has an arrow at the rim only, none at the centre.
  std::vector<const double*> tips = {b};
  if (style == DRAFT_DIM_DIAMETER) tips = {a, b};
  return stores.finish(draft_make_dimension(stores, style, value, members, tips));
}

ElemPtr draft_dim_angle(const ElemPtr& line1, const ElemPtr& line2, double radius, const std::string& text) {
  double r1[5], r2[5], x[2];
  int32_t err = 1;
  if (C_mgqry_getgt(&line1) != ELEM_LINE || C_mgqry_getgt(&line2) != ELEM_LINE || !(radius > 0.0) ||
      C_mgqry_retrve(&line1, 5, 0, r1) != 0 || C_mgqry_retrve(&line2, 5, 0, r2) != 0)
    return ElemPtr{0, 0};
  C_intsc_lnxln(r1, r2, x, &err);
  if (err != 0) return ElemPtr{0, 0};
  // Each line's direction from the crossing to its far end, and that end.
  const ElemPtr lines[2] = {line1, line2};
  double far[2][2], dir[2][2];
  for (int i = 0; i < 2; ++i) {
    double s[2], e[2];
    int32_t st = 1;
    if (C_mgqry_endpts(&lines[i], s, e, nullptr, nullptr, &st) != 0) return ElemPtr{0, 0};
    // The end farther from the crossing tells which of the four angles is meant: the one between
    // the sides on which the lines mostly lie.
    const double* f = std::hypot(s[0] - x[0], s[1] - x[1]) > std::hypot(e[0] - x[0], e[1] - x[1]) ? s : e;
    far[i][0] = f[0], far[i][1] = f[1];
    if (!draft_unit(f[0] - x[0], f[1] - x[1], dir[i])) return ElemPtr{0, 0};
  }
  double a1 = C_func1_atanx(dir[0][1], dir[0][0]), a2 = C_func1_atanx(dir[1][1], dir[1][0]);
  // Measured counter-clockwise from the first line and brought above zero: directions of 350 and
  // 20 degrees give -330, then 30. Swapping the lines gives 330, and equal directions give a full
  // turn.
  double sweep = a2 - a1;
  while (sweep <= 0.0) sweep += kDraftTurn;
  double value = sweep / kDraftDegree;
  DraftStores stores;
  std::vector<ElemPtr> members;
  // The end is a1 + sweep rather than a2, so it stays above the start even where the arc crosses
  // the zero direction.
  ElemPtr arc = draft_store(ELEM_CIRCLE, DRAFT_ROLE_DIM_LINE, {x[0], x[1], radius, a1, a1 + sweep});
  if (!stores.add(arc)) return ElemPtr{0, 0};
  members.push_back(arc);
  double ends[2][2];
  for (int i = 0; i < 2; ++i) {
    ends[i][0] = x[0] + radius * dir[i][0];
    ends[i][1] = x[1] + radius * dir[i][1];
    // With radius 50, a line ending 30 from the crossing is extended out to 52, past the arc. One
    // ending at 80 already crosses the arc, so its extension runs back from 80 to 50 with no
    // overshoot.
    double reach = std::hypot(far[i][0] - x[0], far[i][1] - x[1]) < radius ? kDraftExtensionOvershoot : 0.0;
    double e[2] = {ends[i][0] + reach * dir[i][0], ends[i][1] + reach * dir[i][1]};
    ElemPtr ext = draft_line_sub(i == 0 ? DRAFT_ROLE_EXT_LINE1 : DRAFT_ROLE_EXT_LINE2, far[i], e);
    if (!stores.add(ext)) return ElemPtr{0, 0};
    members.push_back(ext);
  }
  double m = a1 + sweep / 2.0;
  double mid[2] = {x[0] + radius * std::cos(m), x[1] + radius * std::sin(m)};
  double tangent[2] = {-std::sin(m), std::cos(m)};
  // Keeps the text outside the arc. At the bottom of a circle the letters rise towards the centre,
  // so the baseline is moved 4.5 outwards.
  double outward[2] = {std::cos(m), std::sin(m)};
  ElemPtr t = draft_value_text(draft_value_string(DRAFT_DIM_ANGLE, value, text), mid, tangent, outward);
  if (!stores.add(t)) return ElemPtr{0, 0};
  members.push_back(t);
  return stores.finish(draft_make_dimension(stores, DRAFT_DIM_ANGLE, value, members, {ends[0], ends[1]}));
}

}  // namespace qvw
