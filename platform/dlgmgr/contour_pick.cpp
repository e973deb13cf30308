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
// A boundary piece: a header word (type in the high half), its body and
// its direction word last.  A line or an arc holds five doubles (12 words
// in all); a polyline (21) its point count as a double and the points
// (4n + 4); a polyline curve (15, sub-type 3 in the low half) a length
// word L and L words, four range doubles and the points first.
constexpr int32_t kPieceWords = 12;

// Distance to a run of points kept as doubles in 32-bit words.
double points_distance(const int32_t* w, int64_t points, double x, double y) {
  double best = std::numeric_limits<double>::infinity(), p[2], q[2];
  for (int64_t k = 0; k < points; ++k) {
    std::memcpy(q, w + 4 * k, sizeof q);
    if (k == 0) {
      best = std::hypot(x - q[0], y - q[1]);
    } else {
      const double dx = q[0] - p[0], dy = q[1] - p[1], l2 = dx * dx + dy * dy;
      const double t = l2 > 0 ? std::clamp(((x - p[0]) * dx + (y - p[1]) * dy) / l2, 0.0, 1.0) : 0.0;
      best = std::min(best, std::hypot(x - (p[0] + t * dx), y - (p[1] + t * dy)));
    }
    p[0] = q[0];
    p[1] = q[1];
  }
  return best;
}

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
    const int32_t end = at + words, pieces = w[static_cast<size_t>(at)] >> 16;
    for (int32_t k = 0, p = at + 1; k < pieces && p < end; ++k) {
      const int32_t header = w[static_cast<size_t>(p)], type = header >> 16;
      const int32_t* body = &w[static_cast<size_t>(p) + 1];
      int64_t size = 0;
      double dist = std::numeric_limits<double>::infinity();
      if ((type == 2 || type == 3) && (header & 0xFFFF) == kPieceWords) {
        size = kPieceWords;
        if (p + size > end) break;
        double d[5];
        std::memcpy(d, body, sizeof d);
        dist = piece_distance(type, d, s.position[0], s.position[1]);
      } else if (type == 21 && p + 3 <= end) {
        double count = 0;
        std::memcpy(&count, body, sizeof count);
        if (!(count >= 0 && count <= end - p)) break;
        size = 4 * static_cast<int64_t>(count) + 4;
        if (p + size > end) break;
        dist = points_distance(body + 2, static_cast<int64_t>(count), s.position[0], s.position[1]);
      } else if (type == 15 && (header & 0xFFFF) == 3 && p + 1 < end) {
        size = int64_t{body[0]} + 2;
        if (body[0] < 9 || p + size > end) break;
        dist = points_distance(body + 9, (body[0] - 9) / 4, s.position[0], s.position[1]);
      } else {
        break;
      }
      if (dist < best) best = dist, found = n;
      p += static_cast<int32_t>(size);
    }
    at += words;
  }
  if (found == 0) return 1;
  *number = found;
  return 0;
}

}  // namespace dlgmgr_state
