// What the parts module asks of the drafting module: whether a text its
// move of a part's members moved must be laid out again, and the mirror
// of one element about a line, which gives a part made from a mirrored
// symbol or detail the mirrored look of its source.
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <numbers>

#include "common/drafting_services.h"
#include "platform/coreutil/coreutil.h"

extern "C" {

int32_t C_fkgp1_stcabort(const ElemPtr* element, int32_t type) {
  constexpr int32_t kTextType = 1000;
  return type == kTextType && element && C_mgqry_getgt(element) == kTextType ? 0 : 1;
}

}  // extern "C"

namespace part_mirror {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr int32_t kTenthsTurn = 3600;

struct Mirror {
  double fx, fy;  // the foot point of the line
  double ux, uy;  // its unit direction
  double twice;   // twice its angle, radians

  void point(double* p) const {
    const double dx = p[0] - fx, dy = p[1] - fy, t = dx * ux + dy * uy;
    p[0] = fx + 2.0 * t * ux - dx;
    p[1] = fy + 2.0 * t * uy - dy;
  }
  void direction(double* v) const {
    const double t = v[0] * ux + v[1] * uy;
    v[0] = 2.0 * t * ux - v[0];
    v[1] = 2.0 * t * uy - v[1];
  }
};

double mirror_normalised(double a) {
  a = std::fmod(a, kTwoPi);
  return a < 0.0 ? a + kTwoPi : a;
}

// A line record (normal, distance, two stations) rebuilt from its
// mirrored end points, still running from the first to the second.
int32_t mirror_line(const Mirror& m, const ElemPtr* e) {
  double d[5];
  if (C_mgqry_retrve(e, 5, 0, d) != 0) return 1;
  double p1[2] = {d[2] * d[0] + d[3] * d[1], d[2] * d[1] - d[3] * d[0]};
  double p2[2] = {d[2] * d[0] + d[4] * d[1], d[2] * d[1] - d[4] * d[0]};
  m.point(p1);
  m.point(p2);
  int32_t status = 0;
  if (C_geom_ptlpt(p1, p2, d, &status) != 0) return 1;
  return C_mgrpl_replce(e, 5, 0, d);
}

// An arc runs counter-clockwise; its mirror image runs the other way, so
// the mirrored end angle becomes the start.
int32_t mirror_arc(const Mirror& m, const ElemPtr* e) {
  double d[5];
  if (C_mgqry_retrve(e, 5, 0, d) != 0) return 1;
  m.point(d);
  const double sweep = d[4] - d[3];
  const double start = mirror_normalised(m.twice - d[4]);
  d[3] = start;
  d[4] = start + sweep;
  return C_mgrpl_replce(e, 2, 0, d) | C_mgrpl_replce(e, 2, 3, d + 3);
}

// A text's positions and base line are mirrored; the mirror image of its
// characters runs the other way along it, which the text keeps as a
// negative character width and gap.
int32_t mirror_text(const Mirror& m, const ElemPtr* e) {
  double positions[6] = {};
  int32_t params[kTextParamWords] = {}, subtype = 0, length = 0, status = 0;
  if (C_cptxt_brktxt(1, e, &subtype, positions, nullptr, &length, nullptr, &status) != 0 ||
      C_cptxt_brktxt(2, e, &subtype, nullptr, params, &length, nullptr, &status) != 0)
    return 1;
  int32_t count = 1;
  C_mgqry_retrve_l(e, 1, 18, &count);
  for (int32_t i = 0; i < count && i < 3; ++i) m.point(positions + 2 * i);
  const double twice_tenths = m.twice * kTenthsTurn / kTwoPi;
  int32_t angle = static_cast<int32_t>(std::lround(twice_tenths - params[5])) % kTenthsTurn;
  params[5] = angle < 0 ? angle + kTenthsTurn : angle;
  for (int i : {1, 2}) {
    float f;
    std::memcpy(&f, &params[i], sizeof f);
    f = -f;
    std::memcpy(&params[i], &f, sizeof f);
  }
  if (C_cptxt_modtxt(1, e, subtype, positions, nullptr, 0, nullptr, &status) != 0) return 1;
  return C_cptxt_modtxt(2, e, subtype, nullptr, params, 0, nullptr, &status);
}

// A placement (origin, direction, scale): origin and direction mirrored;
// a detail or symbol placement also switches its mirror word (data word
// 10), so that what it places is drawn mirrored.
int32_t mirror_placement(const Mirror& m, const ElemPtr* e, bool mirror_word) {
  double d[4];
  if (C_mgqry_retrve(e, 4, 0, d) != 0) return 1;
  m.point(d);
  m.direction(d + 2);
  if (C_mgrpl_replce(e, 4, 0, d) != 0) return 1;
  if (!mirror_word) return 0;
  int32_t word = 0;
  if (C_mgqry_retrve_l(e, 1, 10, &word) != 0) return 1;
  word = word ? 0 : 1;
  return C_mgrpl_replce_l(e, 1, 10, &word);
}

int32_t mirror_polyline(const Mirror& m, const ElemPtr* e) {
  double n = 0.0;
  if (C_mgqry_retrve(e, 1, 0, &n) != 0) return 1;
  for (int32_t i = 0; i < static_cast<int32_t>(n); ++i) {
    double p[2];
    if (C_mgqry_retrve(e, 2, 1 + 2 * i, p) != 0) return 1;
    m.point(p);
    C_mgrpl_replce(e, 2, 1 + 2 * i, p);
  }
  return 0;
}

}  // namespace part_mirror

extern "C" {

int32_t C_fkgp1_flpelm(int32_t mode, const double* line, const ElemPtr* element, double* work) {
  (void)work;
  if (mode != 0 || !line || !element) return 1;
  const double length = std::hypot(line[2], line[3]);
  if (length == 0.0) return 1;
  const part_mirror::Mirror m{line[0], line[1], line[2] / length, line[3] / length, line[6]};
  switch (C_mgqry_getgt(element)) {
    case 1: {
      double p[2];
      if (C_mgqry_retrve(element, 2, 0, p) != 0) return 1;
      m.point(p);
      return C_mgrpl_replce(element, 2, 0, p);
    }
    case 2: return part_mirror::mirror_line(m, element);
    case 3: return part_mirror::mirror_arc(m, element);
    case 21: return part_mirror::mirror_polyline(m, element);
    case 1000: return part_mirror::mirror_text(m, element);
    case 2000: case 2003: return part_mirror::mirror_placement(m, element, false);
    case 2001: case 2002: return part_mirror::mirror_placement(m, element, true);
    default: return 1;  // sets and data elements follow their members
  }
}

}  // extern "C"
