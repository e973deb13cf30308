// A stored polyline's point list grown in place: points appended or the
// last points replaced, and the points of a second polyline appended.
#include <cstring>
#include <vector>

#include "draftfn/polylines/polyline_routines.h"

namespace {

// A point count n as the number of doubles of its data: the integer part
// of n * kPtsPerPoint + kPtsMargin (2n + 1, safe for a count read a hair
// under a whole number).
constexpr double kPtsPerPoint = 2.0;
constexpr double kPtsMargin = 1.5;
// The join reads the second polyline through a buffer of the count and
// 400 points.
constexpr int32_t kPtsBuffer = 1 + 2 * fklc_pl::kMaxPoints;

int32_t pts_doubles(double n) { return static_cast<int32_t>(n * kPtsPerPoint + kPtsMargin); }

// Inserts count doubles at double index at: the insertion's status.
int32_t pts_insert(const ElemPtr* p, const double* data, int32_t count, int32_t at) {
  std::vector<int32_t> words(2 * static_cast<size_t>(count));
  std::memcpy(words.data(), data, sizeof(double) * static_cast<size_t>(count));
  int32_t status = 1;
  C_mgcrt_inswrd(p, 2 * count, 2 * at, words.data(), &status);
  return status;
}

}  // namespace

void fklc_ptsgrow(int32_t mode, const ElemPtr* p, const double* points, int32_t count, int32_t* status) {
  *status = 0;
  double n = 0.0;
  if (C_mgqry_retrve(p, 1, 0, &n) != 0) {
    *status = 1;
    return;
  }
  const int32_t d = pts_doubles(n);
  if (mode == 1) {
    const double grown = static_cast<int32_t>(n) + count / 2;
    if (grown > fklc_pl::kMaxPoints) {
      *status = 1;
      return;
    }
    *status = pts_insert(p, points, count, d);
    if (*status == 0) {
      C_mgrpl_replce(p, 1, 0, &grown);
      fklc_pl::rmvhdinf(p);
    }
  } else if (mode == 2) {
    fklc_pl::rmvhdinf(p);
    C_mgrpl_replce(p, count, d - count, points);
  }
}

void fklc_ptsjoin(const ElemPtr* p, const ElemPtr* q, int32_t* status) {
  double np = 0.0, nq = 0.0;
  C_mgqry_retrve(p, 1, 0, &np);
  C_mgqry_retrve(q, 1, 0, &nq);
  const int32_t dp = pts_doubles(np), dq = pts_doubles(nq);
  ElemPtr a = *p, b = *q;
  if (fklc_plmerge(10, &a, &b) != 0 || dq > kPtsBuffer) {
    *status = 1;
    return;
  }
  std::vector<double> buffer(kPtsBuffer);
  C_mgqry_retrve(q, dq - 1, 1, buffer.data());
  *status = pts_insert(p, buffer.data(), dq - 1, dp);
  if (*status == 0) {
    fklc_pl::rmvhdinf(p);
    const double joined = static_cast<int32_t>(np) + static_cast<int32_t>(nq);
    C_mgrpl_replce(p, 1, 0, &joined);
  }
}
