// The contour picked on a shown contour data element: the display draws a
// part's contours through that one element, so a pick on it names the
// element and the position, and the dialog manager tells which contour of
// it lies under the cursor.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr_state.h"

namespace dlgmgr_state {

namespace {

constexpr int32_t kContourDataType = 3130;
// A boundary piece: a header word (type in the high half, 12 in the low),
// the five doubles of a line or an arc, and its direction word.
constexpr int32_t kPieceWords = 12;

double piece_distance(int32_t type, const double* d, double x, double y) {
  if (type == 2) {
    // Normal (d0, d1) at distance d2; the point at t is d2*n + t*(d1, -d0).
    const double t = std::clamp(d[1] * x - d[0] * y, std::min(d[3], d[4]), std::max(d[3], d[4]));
    return std::hypot(x - (d[2] * d[0] + t * d[1]), y - (d[2] * d[1] - t * d[0]));
  }
  // An arc: to the circle when the direction lies in its range, else to
  // the nearer end.
  const double a = std::atan2(y - d[1], x - d[0]);
  double from = a - d[3];
  from -= 2 * std::numbers::pi * std::floor(from / (2 * std::numbers::pi));
  if (from <= d[4] - d[3] + 1e-12) return std::fabs(std::hypot(x - d[0], y - d[1]) - d[2]);
  double best = std::numeric_limits<double>::infinity();
  for (double e : {d[3], d[4]})
    best = std::min(best, std::hypot(x - (d[0] + d[2] * std::cos(e)), y - (d[1] + d[2] * std::sin(e))));
  return best;
}

}  // namespace

int32_t picked_contour(int32_t* number) {
  State& s = state();
  if (!s.has_current || s.current.kind != dlgmgr_host::Action::kPick || !s.has_position) return 1;
  const ElemPtr e = s.picked;
  const int32_t length = C_mgqry_getdleng(&e);
  if (C_mgqry_getgt(&e) != kContourDataType || length < 1) return 1;
  std::vector<int32_t> w(static_cast<size_t>(length));
  if (C_mgqry_retrve_l(&e, length, 0, w.data()) != 0) return 1;
  double best = std::numeric_limits<double>::infinity();
  int32_t found = 0;
  int32_t at = 1;
  for (int32_t n = 1; n <= w[0] && at < length; ++n) {
    const int32_t words = w[static_cast<size_t>(at)] & 0xFFFF;
    if (words < 1 || at + words > length) break;
    for (int32_t p = at + 1; p + kPieceWords <= at + words; p += kPieceWords) {
      const int32_t header = w[static_cast<size_t>(p)], type = header >> 16;
      if ((header & 0xFFFF) != kPieceWords || (type != 2 && type != 3)) break;
      double d[5];
      std::memcpy(d, &w[static_cast<size_t>(p) + 1], sizeof d);
      const double dist = piece_distance(type, d, s.position[0], s.position[1]);
      if (dist < best) best = dist, found = n;
    }
    at += words;
  }
  if (found == 0) return 1;
  *number = found;
  return 0;
}

}  // namespace dlgmgr_state
