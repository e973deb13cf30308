// The rows of the element data listing by element type: a label and a
// value of text block 12 each, view values through the pick's view axis,
// space values through its plane and space matrix; the line and circle
// listings leave the measured values for their families' next defaults.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "draftfn/analysis/analysis_listing.h"
#include "draftfn/analysis/listing_rows.h"

namespace draftfn_analysis {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegrees = 180.0 / kPi;
// The line angle's normal range and its rounding to hundredths of a degree.
constexpr double kHalfTurn = 180.0, kFullTurn = 360.0, kLowerBound = -180.0;
constexpr double kRoundScale = 100.0, kRoundHalf = 0.5;
constexpr double kAxisFactor = 1.0;   // the ellipse axis query gives the semi-axes
constexpr double kCornerCount = 4.0;  // corners summed for a symbol frame's centre
constexpr double kTextUnit = 1.0;  // text sizes are decoded in model units
constexpr double kDimensionFloor = 0.0;  // a dimension whose first double is below this is named 135
constexpr int32_t kMsgNoData = 47;
constexpr char kNoName = '-';
const char kFlagSet[] = "*";

double round_angle(double a) {
  double scaled = a * kRoundScale;
  scaled += scaled > 0.0 ? kRoundHalf : -kRoundHalf;
  return std::trunc(scaled) / kRoundScale;
}

// A type of 0 accepts the first member that can be read. When nothing matches, the result is false
// and *out is left untouched.
bool first_member_of(const ElemPtr& compound, int32_t type, ElemPtr* out) {
  int32_t is_set = 0, members = 0, parents = 0;
  C_meqry_qryset(&compound, &is_set, &members, &parents);
  for (int32_t i = 0; i < members; ++i) {
    ElemPtr m{};
    if (C_meqry_getmem(&compound, 1, i, &m) == 1 && (type == 0 || C_mgqry_getgt(&m) == type)) {
      *out = m;
      return true;
    }
  }
  return false;
}

bool compound_of(const ElemPtr& e, int32_t subtype) {
  return C_mgqry_getgt(&e) == 3018 && C_mgqry_getsgt(&e) == subtype;
}

int32_t lstpnt(const ElemPtr& e, const ViewTransforms& t) {
  Rows r;
  double p[2] = {};
  C_mgqry_retrve(&e, 2, 0, p);
  point_block(r, t, p);
  return 0;
}

// The five doubles are the unit normal (0, 1), the constant (2) and the start and end parameters
// along the line (3, 4), the same layout that fkan_relate() builds for its connecting line.
int32_t lstlin(const ElemPtr& e, const ViewTransforms& t) {
  double d[5] = {}, start[2] = {}, end[2] = {};
  int32_t st = 0;
  C_mgqry_retrve(&e, 5, 0, d);
  C_mgqry_endpts(&e, start, end, nullptr, nullptr, &st);
  const double scale = t.view[4];
  // The parameters are distances along the line, so their difference is the model length; divided
  // by the view scale, parameters 10 and 60 at scale 2 give 25.
  const double length = (d[4] - d[3]) / scale;
  FKLCMN.length = length;
  // The direction is the normal turned by a quarter: normal (0, 1) gives direction (1, 0) and
  // angle 0. The common block keeps this model angle in radians, before the view's rotation is
  // taken off.
  const double a = C_func1_atanx(-d[0], d[1]);
  FKLCMN.angle = a;
  const double rot = view_rotation(t) * kDegrees;
  double angle = a * kDegrees - rot;
  while (angle > kHalfTurn) angle -= kFullTurn;
  while (angle < kLowerBound) angle += kFullTurn;
  angle = round_angle(angle);
  // The same line read from its other end, kept within a half turn: 30 gives -150, -30 gives 150
  // and 0 gives 180.
  double opposite = angle > 0.0 ? angle - kHalfTurn : angle < 0.0 ? angle + kHalfTurn : kHalfTurn;
  opposite = round_angle(opposite);
  const double sn = t.view[3], cs = t.view[2];
  // Turns the normal into the view's frame, with view[2] as cosine and view[3] as sine of the
  // view's rotation.
  const double nx = sn * d[1] + cs * d[0], ny = d[1] * cs - d[0] * sn;
  const double origin[2] = {t.view[0], t.view[1]};
  // Moves the constant to the view's origin before scaling. The rows show the normal negated and
  // this constant as it is, so the three numbers are the coefficients of an equation Ax + By + C =
  // 0 in view coordinates.
  const double constant = (d[2] - C_geom_v2dot(d, origin)) / scale;
  {
    Rows r;
    r.number(15, 81, length);
    r.number(16, 82, angle);
    r.number(16, 82, opposite);
    r.dms(16, angle);
    r.dms(16, opposite);
    r.heading(22);
    r.number(17, 82, rot);
    r.dms(17, rot);
    r.number(1, 84, -nx);
    r.number(2, 84, -ny);
    r.number(3, 84, constant);
    view_point_rows(r, t, 6, 10, start);
    view_point_rows(r, t, 7, 11, end);
  }
  // Subtypes 9 and 10 also get a text preview, run only after the block above has ended the Rows
  // object.
  const int32_t sub = C_mgqry_getsgt(&e);
  if (sub == 9 || sub == 10) fkan_txtprv(e);
  return 0;
}

// The five doubles are centre (0, 1), radius (2), and start and end angle in radians (3, 4).
int32_t lstcir(const ElemPtr& e, const ViewTransforms& t) {
  double c[5] = {}, start[2] = {}, end[2] = {};
  int32_t st = 0;
  C_mgqry_retrve(&e, 5, 0, c);
  C_mgqry_endpts(&e, start, end, nullptr, nullptr, &st);
  if (st != 0) {
    // A full circle has no end points to the model database; it starts
    // and ends at its start angle.
    start[0] = end[0] = c[0] + c[2] * std::cos(c[3]);
    start[1] = end[1] = c[1] + c[2] * std::sin(c[3]);
  }
  const double radius = c[2] / t.view[4];
  FKCICM.radius = radius;
  const double rot = view_rotation(t);
  Rows r;
  view_point_rows(r, t, 5, 9, c);
  r.number(28, 89, radius);
  r.dms(19, (c[3] - rot) * kDegrees);
  r.dms(20, (c[4] - rot) * kDegrees);
  // Arc length is sweep times view radius: radius 10 from 0 to a quarter turn gives about 15.71.
  // The absolute value keeps it positive when the end angle is below the start angle.
  r.number(15, 81, std::fabs(c[4] - c[3]) * radius);
  view_point_rows(r, t, 6, 10, start);
  view_point_rows(r, t, 7, 11, end);
  return 0;
}

int32_t lstell(const ElemPtr& e, const ViewTransforms& t) {
  EllArcData arc{};
  int32_t st = 1;
  C_fkan1_ellarc(&e, &arc, &st);
  // C_fkan1_ellarc fills the record only on success, so nothing of arc may be used here; returning
  // 0 lets the command wait for the next pick.
  if (st != 0) {
    DLM_msg_pcmsg(kMsgNoData);
    return 0;
  }
  double centre[2], u[2], v[2];
  int32_t axis_status = 1;
  // Both the return value and the separate status must be 0 before centre, u and v, which are not
  // initialised, may be read.
  const bool axes = C_mgqry_ellaxs(&e, centre, u, v, &axis_status) == 0 && axis_status == 0;
  Rows r;
  view_point_rows(r, t, 5, 9, arc.centre);
  if (!axes) {
    // Without the axes there is no angle to measure the ends from: their
    // rows and the axis angle are left out as the semi-axes are.
    DLM_msg_pcmsg(kMsgNoData);
    view_point_rows(r, t, 6, 10, arc.start);
    view_point_rows(r, t, 7, 11, arc.end);
    return 0;
  }
  // u and v are vectors along the two axes, and their lengths are the semi-axes; the larger is
  // listed as major, whichever of the two it is.
  const double a = std::hypot(u[0], u[1]) * kAxisFactor, b = std::hypot(v[0], v[1]) * kAxisFactor;
  const double major = std::fmax(a, b) / t.view[4], minor = std::fmin(a, b) / t.view[4];
  FKCICM.axis1 = major;
  FKCICM.axis2 = minor;
  // The direction of u is the zero from which the start and end angles are measured; the axis row
  // shows that direction relative to the view.
  const double g = C_func1_atanx(u[1], u[0]);
  double first = (arc.start_angle - g) * kDegrees, last = (arc.end_angle - g) * kDegrees;
  C_func1_angrng(&first, &last);
  const double axis = (g - view_rotation(t)) * kDegrees;
  FKCICM.axis_angle = axis;
  r.number(29, 90, major);
  r.number(30, 91, minor);
  view_point_rows(r, t, 6, 10, arc.start);
  view_point_rows(r, t, 7, 11, arc.end);
  r.dms(19, first);
  r.dms(20, last);
  r.dms(21, axis);
  return 0;
}

// A text's record by words: D0 (words 0-1), the origin (3-6), D1 (7-8)
// and E0, E1, E2 (10-15); its attributes through the two decoders.
int32_t lsttxt(const ElemPtr& e, const ViewTransforms& t) {
  {
    Rows r;
    int32_t words[16] = {};
    double d0 = 0.0, origin[2] = {}, d1 = 0.0, e3[3] = {};
    // Read as words, because the origin and D1 start at odd words (3 and 7), where a double is not
    // aligned; memcpy picks them out without an unaligned access.
    C_mgqry_retrve_l(&e, 16, 0, words);
    std::memcpy(&d0, words, sizeof d0);
    std::memcpy(origin, words + 3, sizeof origin);
    std::memcpy(&d1, words + 7, sizeof d1);
    std::memcpy(e3, words + 10, sizeof e3);
    double size = 0.0, width = 0.0;
    int32_t p = 0, q = 0, m = 0, count = 0;
    C_cptxt_txtsize(&e, &size, &p, &q, &m);
    C_cptxt_txtwidth(&e, &width, &count);
    point_block(r, t, origin);
    r.plain(38, p ? 54 : 53);
    r.plain(55, q ? 54 : 53);
    // Only the lowest two bits of m count, giving one of the texts 57 to 60.
    r.plain(56, 57 + (m & 3));
    r.number(61, 108, d0);
    r.number(62, 108, d1);
    r.number(63, 108, e3[2]);
    r.number(18, 108, size / kTextUnit);
    r.number(64, 108, width / kTextUnit);
    r.number(65, 108, count);
    r.number(66, 108, e3[0] + d1);
    r.number(67, 108, e3[1] + d0);
  }
  fkan_txtprv(e);
  return 0;
}

// Needs no element: fkan_viewmtx() has already put the view's own axis, plane and matrix into t,
// and these are what is listed.
int32_t lst2000(const ViewTransforms& t) {
  Rows r;
  r.heading(37);
  r.number(5, 80, t.view[0]);
  r.number(9, 80, t.view[1]);
  r.number(1, 84, t.view[2]);
  r.number(2, 84, t.view[3]);
  r.number(38, 109, t.view[4]);
  double s[3];
  to_space(t, t.view, s);
  space_rows(r, s);
  // The space matrix is twelve doubles: three rows of three, then the translation at index 9.
  const double* tr = t.space + 9;
  for (int i = 0; i < 3; ++i) {
    const double* row = t.space + 3 * i;
    r.heading(40 + i);
    r.number(1, 110, row[0]);
    r.number(2, 110, row[1]);
    r.number(3, 110, row[2]);
    // The constant of the plane that has this row as normal and passes through the translation
    // point: row (0, 0, 1) with translation (5, 6, 7) gives -7.
    r.number(4, 111, -(row[0] * tr[0] + row[1] * tr[1] + row[2] * tr[2]));
  }
  r.heading(43);
  r.number(5, 80, tr[0]);
  r.number(9, 80, tr[1]);
  r.number(13, 80, tr[2]);
  return 0;
}

// Five doubles (origin, direction, scale) and words 10 and 11 of a
// reference element (types 2001 and 2002).
struct Placed {
  double d[5] = {};
  int32_t w10 = 0, w11 = 0;
};
// Five doubles fill words 0 to 9, so words 10 and 11 follow directly after them.
Placed read_placed(const ElemPtr& e) {
  Placed p;
  C_mgqry_retrve(&e, 5, 0, p.d);
  C_mgqry_retrve_l(&e, 1, 10, &p.w10);
  C_mgqry_retrve_l(&e, 1, 11, &p.w11);
  return p;
}

int32_t lst2001(const ElemPtr& e, const ViewTransforms& t) {
  const Placed p = read_placed(e);
  int32_t n = 0;
  // The first call, with length 0, asks only for the table's length; the second fills a buffer of
  // that size.
  C_meqry_mdltbl(3003, 0, nullptr, &n);
  // The string serves as a zeroed word buffer and has room for at least one word even when the
  // table is empty.
  std::string table_words(static_cast<size_t>(n > 0 ? n : 1) * sizeof(int32_t), '\0');
  int32_t* words = reinterpret_cast<int32_t*>(table_words.data());
  int32_t index = 1;
  if (C_meqry_mdltbl(3003, n, words, &n) == 0 && n > 0) {
    const int32_t count = words[0];
    // Word 0 is the entry count and the entries follow, so the index counts from 1, and an
    // unlisted pointer gets the place after the last. With the table {3, 40, 52, 61}, 52 gives 2
    // and 70 gives 4. The test against n keeps the search inside the buffer if the count is larger
    // than the table.
    index = count + 1;
    for (int32_t i = 1; i <= count && i < n; ++i)
      if (words[i] == p.w11) {
        index = i;
        break;
      }
  }
  const ElemPtr referred{MD.current_instance, p.w11};
  char name[24] = "";
  int32_t st = 1;
  C_meqry_getnam(&referred, name, &st);
  // The name is cut at 8 characters, terminated or not; trailing blanks are dropped, and a name
  // that is then empty is shown as a dash.
  std::string shown = st == 0 ? std::string(name, strnlen(name, 8)) : std::string();
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  if (shown.empty()) shown.push_back(kNoName);
  Rows r;
  r.integer(44, 106, index);
  r.literal(45, shown.c_str());
  r.dms(16, fkan_plcangle(p.d, p.w11, t) * kDegrees);
  r.number(39, 109, p.d[4] / t.view[4]);
  if (p.w10 != 0) r.literal(8, kFlagSet);
  point_block(r, t, p.d);
  return 0;
}

int32_t lst2002(const ElemPtr& e, const ViewTransforms& t) {
  const Placed p = read_placed(e);
  int32_t n = 0, i = 0, j = 0;
  C_meqry_mdltbl(3004, 0, nullptr, &n);
  // Entries are four words each and numbered from 1, so the whole entry must lie inside the table:
  // number 3 needs 12 words and reads words 9 and 10. A number outside the table lists 0 and 0.
  if (p.w11 >= 1 && 4 * p.w11 <= n) {
    std::string table_words(static_cast<size_t>(n) * sizeof(int32_t), '\0');
    int32_t* words = reinterpret_cast<int32_t*>(table_words.data());
    C_meqry_mdltbl(3004, n, words, &n);
    i = words[4 * (p.w11 - 1) + 1];
    j = words[4 * (p.w11 - 1) + 2];
  }
  {
    Rows r;
    r.integer(70, 104, i);
    r.integer(71, 105, j);
    r.dms(16, (C_func1_atanx(p.d[3], p.d[2]) - view_rotation(t)) * kDegrees);
    r.number(39, 109, p.d[4] / t.view[4]);
    if (p.w10 == 1) r.literal(8, kFlagSet);
    point_block(r, t, p.d);
  }
  // When the owner is a compound of subtype 5, the group's texts are stepped through. A positive
  // result goes back as this listing's result and is dispatched by Listing::run() without a new
  // wait.
  ElemPtr owner{};
  // A group without a text has shown its message: the listing goes on.
  if (C_mgqry_getpar(&e, 1, 0, &owner) == 1 && compound_of(owner, 5)) return std::max(fkan_txtstep(owner), 0);
  return 0;
}

// A compound of subtype 1 has its reference point queried; other elements give the mean of four
// corners: (0,0), (4,0), (4,2), (0,2) give (2,1).
void fkan_refpnt(const ElemPtr& e, double* point) {
  point[0] = point[1] = 0.0;
  if (compound_of(e, 1)) {
    C_meqry_cmpref(&e, point);
    return;
  }
  double corners[8] = {};
  C_mgqry_retrve(&e, 8, 1, corners);
  for (int k = 0; k < 4; ++k) point[0] += corners[2 * k], point[1] += corners[2 * k + 1];
  point[0] /= kCornerCount;
  point[1] /= kCornerCount;
}

int32_t lstrefp(const ElemPtr& e, const ViewTransforms& t) {
  const int32_t type = C_mgqry_getgt(&e), sub = C_mgqry_getsgt(&e);
  double p[2] = {};
  // Each kind keeps its reference point elsewhere: subtype 7 uses its start point, compounds of
  // subtype 1 and elements of subtype 6 go through fkan_refpnt(), a text has its origin at words 3
  // to 6 as in lsttxt(), and the rest have it in their first two doubles.
  if (type == 2002 && sub == 7) {
    double end[2];
    int32_t st = 0;
    C_mgqry_endpts(&e, p, end, nullptr, nullptr, &st);
  } else if (compound_of(e, 1) || (type == 2002 && sub == 6)) {
    fkan_refpnt(e, p);
  } else if (type == 1000) {
    int32_t words[7] = {};
    C_mgqry_retrve_l(&e, 7, 0, words);
    std::memcpy(p, words + 3, sizeof p);
  } else {
    C_mgqry_retrve(&e, 2, 0, p);
  }
  {
    Rows r;
    point_block(r, t, p);
  }
  fkan_txtprv(e);
  return 0;
}

// The rows come from the first member of type 3, its centre and radius; without such a member only
// the text preview is made.
int32_t lstcmp2(const ElemPtr& e, const ViewTransforms& t) {
  ElemPtr circle{};
  if (first_member_of(e, 3, &circle)) {
    double c[5] = {}, s[3];
    C_mgqry_retrve(&circle, 5, 0, c);
    Rows r;
    view_point_rows(r, t, 5, 9, c);
    r.number(28, 89, c[2] / t.view[4]);
    to_space(t, c, s);
    space_rows(r, s);
  }
  fkan_txtprv(e);
  return 0;
}

int32_t lstdim(const ElemPtr& e) {
  fkan_txtprv(e);
  int32_t kind = C_mgqry_getgt(&e);
  // For these two types a nonzero answer from C_fkut_cmpknd replaces the element's own type when
  // the text is chosen; kinds not named below, 3015 among them, get text 144.
  if (kind == 3015 || kind == 3016) {
    const int32_t compound = C_fkut_cmpknd(&e);
    if (compound != 0) kind = compound;
  }
  const int32_t text = kind == 3016 ? 146 : kind == 3019 ? 145 : kind == 3020 ? 147 : kind == 3021 ? 148 : 144;
  Rows r;
  r.plain(143, text);
  return 0;
}

}  // namespace

// Returns a text number, with 141 as the answer for a pointer that fails its check and for types
// or subtypes without a text of their own.
int32_t fkan_typetxt(const ElemPtr& element) {
  int32_t st = 1;
  if (C_mgqry_ptrchk(&element, &st) != 0 || st != 0) return 141;
  ElemPtr e = element;
  ElemPtr first{};
  // A compound of subtype 5 is named after its first readable member; without one it stays itself
  // and ends at 141.
  if (compound_of(e, 5) && first_member_of(e, 0, &first)) e = first;
  const int32_t type = C_mgqry_getgt(&e), sub = C_mgqry_getsgt(&e);
  switch (type) {
    case 1: return 97;
    case 2: return 98;
    case 3: return 101;
    case 12:
    case 15: {
      static const int32_t kCurves[5] = {102, 103, 115, 116, 132};
      return sub >= 0 && sub <= 4 ? kCurves[sub] : 141;
    }
    case 21: return 107;
    case 25: return 124;
    case 1000: return sub == 4 ? 139 : 120;
    case 2000: return 121;
    case 2001: return 122;
    case 2002: {
      // Indexed by subtype; unlike the curves and compounds, a subtype outside the table falls
      // back to 117, not 141.
      static const int32_t kRefs[9] = {117, 125, 117, 127, 126, 123, 131, 133, 124};
      return sub >= 0 && sub <= 8 ? kRefs[sub] : 117;
    }
    case 2003: return 140;
    case 2005: return 149;
    case 2110: return 136;
    case 3015:
    case 3016:
    case 3019:
    case 3020: {
      // The sign of the first double is tested before the type: any of these four with a negative
      // value is named 135.
      double first_double = 0.0;
      C_mgqry_retrve(&e, 1, 0, &first_double);
      if (first_double < kDimensionFloor) return 135;
      return type == 3015 ? 118 : type == 3016 ? 119 : type == 3019 ? 137 : 138;
    }
    case 3018: {
      // Slot 0 only keeps the subtypes lined up with their index; the range test below starts at
      // 1.
      static const int32_t kCompounds[5] = {141, 128, 129, 130, 134};
      return sub >= 1 && sub <= 4 ? kCompounds[sub] : 141;
    }
    default: return 141;
  }
}

// Adds up directions in radians: the element's own, plus that of the element named by word 25 of
// the referred one if there is one, less the view's rotation. Own 30 degrees, pointed 15 and view
// 10 give 35. The sum is not brought back into a fixed range.
double fkan_plcangle(const double* placed, int32_t referred_word, const ViewTransforms& t) {
  double angle = C_func1_atanx(placed[3], placed[2]);
  const ElemPtr referred{MD.current_instance, referred_word};
  int32_t w25 = 0;
  if (referred_word != 0 && C_mgqry_retrve_l(&referred, 1, 25, &w25) == 0 && w25 != 0) {
    const ElemPtr pointed{MD.current_instance, w25};
    double q[2] = {};
    if (C_mgqry_retrve(&pointed, 2, 0, q) == 0) angle += C_func1_atanx(q[1], q[0]);
  }
  return angle - view_rotation(t);
}

// The result becomes Listing's next state: 0 waits for a new pick, and anything else is acted on
// as an attention code, except 20, which list_current() translates. Types without a listing return
// 0 after fkan_settype().
int32_t fkan_lstelm(const ElemPtr& pick, const ElemPtr& component, ElemPtr* previous, const ElemPtr& element,
                    const ViewTransforms& t, const double* pick_position, double* previous_position) {
  (void)pick;
  fkan_settype(element);
  const int32_t type = C_mgqry_getgt(&element), sub = C_mgqry_getsgt(&element);
  switch (type) {
    case 1: return lstpnt(element, t);
    case 2: return lstlin(element, t);
    case 3: return lstcir(element, t);
    // Curves other than subtype 1 also receive the previous pick and its position, both writable,
    // so that listing may change what a later relation uses.
    case 15: return sub == 1 ? lstell(element, t) : fkan_lstcrv(element, pick_position, previous, previous_position, t);
    case 21: return fkan_lstp21(element, t);
    case 25: return fkan_lstp25(element, t);
    case 1000: return lsttxt(element, t);
    case 2000: return lst2000(t);
    case 2001: return lst2001(element, t);
    case 2002: return sub == 0 || sub == 1 ? lst2002(element, t) : lstrefp(element, t);
    case 2003: return fkan_lst2003(element, t);
    case 3015:
    case 3016:
    case 3019:
    case 3020:
    case 3021: return lstdim(element);
    case 3018: break;
    default: return 0;
  }
  ElemPtr m{};
  switch (sub) {
    case 1: return lstrefp(element, t);
    case 2: return lstcmp2(element, t);
    case 3: {
      // In this compound the member actually picked decides: a 2002 or 1000 component is listed
      // itself; otherwise the first 2002 member stands in, and the component again if there is
      // none.
      const int32_t ct = C_mgqry_getgt(&component);
      if (ct == 2002 || ct == 1000) return lstrefp(component, t);
      return lstrefp(first_member_of(element, 2002, &m) ? m : component, t);
    }
    case 4: {
      const int32_t ct = C_mgqry_getgt(&component);
      if (ct == 2) return lstlin(component, t);
      if (ct == 1000) return lstrefp(component, t);
      return 0;
    }
    case 5: return first_member_of(element, 0, &m) ? lst2002(m, t) : 0;
    default: return 0;
  }
}

// Waits for the operator's acknowledgement before clearing up. The attention is returned through
// fkan_relate() into Listing's result, so what ended the wait is still acted on.
int32_t fkan_relfail(const ElemPtr& first, const ElemPtr& second) {
  int32_t r = 0;
  DLM_attn_attn(DLM_MASK_ACK, &r);
  for (const ElemPtr* e : {&first, &second}) {
    ElemPtr shown = *e, owner{};
    // relation() may have replaced a compound of subtype 5 by its first member, so the highlight
    // is taken off the owning compound.
    if (C_mgqry_getpar(e, 1, 0, &owner) == 1 && compound_of(owner, 5)) shown = owner;
    C_disp_bright(1, &shown);
  }
  DLM_msg_clrlin(10);
  C_mgqry_update(0);
  return r;
}

// Status 0 gives the distance between the closest points P and Q; 2 and 3 only show a message; any
// other status is handled as an angle at the point P.
int32_t fkan_relate(const ElemPtr& first, const ElemPtr& second, const double* first_position,
                    const double* second_position, const double* view) {
  constexpr int32_t kMsgUnknown = 48, kMsgMissing = 47;
  constexpr double kMarkDivisor = 100.0;  // the angle mark's radius: the unit length times the display factor over this
  constexpr double kSideTolerance = 1e-12;
  double distance = 0.0, p[2] = {}, q[2] = {};
  int32_t status = 3;
  C_meqry_elrel(&first, &second, first_position, second_position, &distance, p, q, &status);
  if (status == 2 || status == 3) {
    DLM_msg_pcmsg(status == 2 ? kMsgUnknown : kMsgMissing);
    return 0;
  }
  ViewTransforms t{};
  // Only the view part is filled; the plane and space parts stay zero, so t serves for view
  // coordinates alone.
  std::memcpy(t.view, view, sizeof t.view);
  if (status == 0) {
    const double dx = q[0] - p[0], dy = q[1] - p[1], len = std::hypot(dx, dy);
    // When P and Q coincide there is no direction for a line: none is drawn, but the rows still
    // list the distance.
    if (len > 0.0) {
      // The line from P to Q: its normal, constant and parameters.
      const double nx = -dy / len, ny = dx / len;
      // For P (0,0) and Q (3,4) the length is 5, the normal (-0.8, 0.6), the constant 0 and the
      // parameters 0 and 5, so their difference is again the length.
      const double line[5] = {nx, ny, nx * p[0] + ny * p[1], p[0] * ny - p[1] * nx, q[0] * ny - q[1] * nx};
      int32_t tmpl[kElemAttrWords] = {2, 0, 3}, st = 0;
      ElemPtr marker{};
      C_mgcrt_stoelt(tmpl, 5, line, nullptr, &marker, &st);
      if (st != 0) return fkan_relfail(first, second);
      C_disp_bright(2, &marker);
    }
    double vp[2], vq[2];
    to_view(t, p, vp);
    to_view(t, q, vq);
    Rows r;
    r.number(76, 112, distance / t.view[4]);
    r.number(77, 80, vp[0] - vq[0]);
    r.number(78, 80, vp[1] - vq[1]);
    return 0;
  }
  int32_t tmpl[kElemAttrWords] = {1, 0, 0}, st = 0;
  ElemPtr point{}, mark{};
  C_mgcrt_stoelt(tmpl, 2, p, nullptr, &point, &st);
  if (st != 0) return fkan_relfail(first, second);
  C_disp_bright(2, &point);
  const double circle[5] = {p[0], p[1], UNITS.unit_length * FKDIRV.factor / kMarkDivisor, 0.0, 6.283185307179586};
  int32_t mark_tmpl[kElemAttrWords] = {2002, 5, 0};
  C_mgcrt_stoelt(mark_tmpl, 5, circle, nullptr, &mark, &st);
  if (st != 0) return fkan_relfail(first, second);
  C_disp_bright(2, &mark);
  double angles[2] = {};
  const ElemPtr* elements[2] = {&first, &second};
  const double* positions[2] = {first_position, second_position};
  for (int k = 0; k < 2; ++k) {
    double l[5] = {};
    // A type 21 element has no single line, so the pick position selects the segment whose line
    // data is used; other elements supply normal and constant from their first three doubles.
    if (C_mgqry_getgt(elements[k]) == 21) {
      int32_t segment = 0, seg_status = 0;
      C_mgqry_plseg(1, elements[k], positions[k], &segment, l, &seg_status);
    } else {
      C_mgqry_retrve(elements[k], 3, 0, l);
    }
    double foot[2], side[2];
    // The vector from P to the pick's foot on the line tells which half of the line was picked.
    C_intsc_ptxln(positions[k], l, foot);
    side[0] = foot[0] - p[0], side[1] = foot[1] - p[1];
    // The normal is kept or reversed according to that half, so the difference between the two
    // normals is the angle between the picked halves and not that of their extensions.
    angles[k] = C_geom_v2cros(l, side) >= kSideTolerance ? C_func1_atanx(l[1], l[0]) : C_func1_atanx(-l[1], -l[0]);
  }
  double radians = std::fabs(angles[0] - angles[1]), degrees = 0.0;
  C_func1_angcnv(1, &radians, &degrees, nullptr);
  // The difference of two directions can exceed a half turn: 270 becomes 90. The rows then give
  // this angle and its supplement, such as 60 and 120.
  if (degrees > kHalfTurn) degrees = kFullTurn - degrees;
  double vp[2];
  to_view(t, p, vp);
  Rows r;
  r.number(5, 80, vp[0]);
  r.number(9, 80, vp[1]);
  r.number(113, 82, degrees);
  r.dms(113, degrees);
  r.number(114, 82, kHalfTurn - degrees);
  r.dms(114, kHalfTurn - degrees);
  return 0;
}

}  // namespace draftfn_analysis
