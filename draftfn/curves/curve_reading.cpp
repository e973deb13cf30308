// Reading a smooth point curve's points and tangents, writing its span
// records, its free-end tangents, and new curves rebuilt from new points
// or copied from a run of its spans.
#include <cmath>
#include <vector>

#include "draftfn/curves/curve_edit.h"
#include "draftfn/curves/curve_routines.h"
#include "draftfn/curves/curve_steps.h"
#include "platform/coreutil/style_groups.h"

namespace {

namespace st = fkcv_steps;

// The point count of a sub-type-0 curve of L words: L / 20 + 1, but only
// when the data really holds that many points and the two words after
// them (L mod 20 at least 14); -1 otherwise.
int32_t rd_raw_point_count(const ElemPtr& curve) {
  int32_t type = 0, sub = 0, third = 0, length = 0;
  if (C_mgqry_gethdr(&curve, &type, &sub, &third, &length) != 0 || type != 15 || sub != 0) return -1;
  const int32_t spans = length / 20;
  if (spans < 1 || length % 20 < 14) return -1;
  return spans + 1;
}

int32_t rd_point_count(const ElemPtr& curve) {
  const int32_t n = rd_raw_point_count(curve);
  return n >= 2 && n <= fkcv_edit::kMaxPoints ? n : 0;
}

int32_t rd_store_bracketed(const int32_t* header, int32_t n, const double* points, const double* tangents,
                           const double* chords, ElemPtr* out) {
  int32_t status = st::kStoreRefused;
  C_mgoper_modset(1, st::kCurveStoreMode);
  C_mgcrt_stocrv(header, n, points, tangents, chords, out, &status);
  C_mgoper_modset(2, st::kCurveStoreMode);
  return status;
}

// The old curve's attribute number of 200 or above with its value (style
// group A) and its attribute code 100 with its data (style group B), onto
// a curve made from it.  A failed read is returned; a failed carry of the
// number gives 1, of the code only a refused store (100).
int32_t rd_carry_attributes(const ElemPtr* from, const ElemPtr* to) {
  int32_t number = 0, code = 0, integer = 0;
  double value = 0.0, real = 0.0;
  if (int32_t r = C_styl2_rdstya(from, &number, &value); r != 0) return r;
  if (int32_t r = C_styl2_rdstyb(from, &code, &integer, &real); r != 0) return r;
  if (number >= 200 && C_styl2_wrstya(to, number, value) != 0) return 1;
  if (code == 100 && C_styl2_wrstyb(to, code, integer, real) == st::kStoreRefused) return st::kStoreRefused;
  return 0;
}

}  // namespace

namespace fkcv_edit {

int32_t raw_point_count(const ElemPtr& curve) { return rd_raw_point_count(curve); }
int32_t point_count(const ElemPtr& curve) { return rd_point_count(curve); }

int32_t state_word(const ElemPtr& curve) {
  const int32_t length = C_mgqry_getdleng(&curve);
  int32_t words[2] = {1, 0};
  if (length < 2 || C_mgqry_retrve_l(&curve, 2, length - 2, words) != 0) return 1;
  return words[0];
}

}  // namespace fkcv_edit

extern "C" {

int32_t fkcv_getpts(const ElemPtr* curve, double* points, double* tangents, double* chords, int32_t* n) {
  const int32_t count = rd_point_count(*curve);
  if (count == 0) return 1;
  for (int32_t k = 0; k < count; ++k) {
    const int32_t at = 10 * (k + 1) - 6;
    if (C_mgqry_retrve(curve, 2, at, &points[2 * k]) != 0) return 1;
    if (C_mgqry_retrve(curve, 2, k + 1 < count ? at + 2 : at - 2, &tangents[2 * k]) != 0) return 1;
  }
  for (int32_t k = 0; k + 1 < count; ++k) {
    chords[k] = std::hypot(points[2 * k + 2] - points[2 * k], points[2 * k + 3] - points[2 * k + 1]);
    if (!(chords[k] > 0)) return 1;  // two equal points: no tangent to recover
  }
  for (int32_t k = 0; k < count; ++k) {
    const double c = chords[k + 1 < count ? k : k - 1];
    tangents[2 * k] /= c;
    tangents[2 * k + 1] /= c;
  }
  *n = count;
  return 0;
}

int32_t fkcv_putspans(const double* points, const double* tangents, const double* chords, const ElemPtr* curve,
                      int32_t n) {
  for (int32_t i = 1; i < n; ++i) {
    const double* p = &points[2 * (i - 1)];
    const double* t = &tangents[2 * (i - 1)];
    const double c = chords[i - 1];
    const double span[12] = {p[0],        p[1],        c * t[0], c * t[1], 1.0,  0.0,
                             1.0,         0.0,         c * t[2], c * t[3], p[2], p[3]};
    C_mgrpl_replce(curve, 12, 4 + 10 * (i - 1), span);
  }
  return 0;
}

int32_t fkcv_freetan(const ElemPtr* curve, double* tangents, int32_t* n) {
  double points[2 * fkcv_edit::kMaxPoints], stored[2 * fkcv_edit::kMaxPoints], chords[fkcv_edit::kMaxPoints];
  int32_t count = 0;
  if (fkcv_getpts(curve, points, stored, chords, &count) != 0) return 1;
  double d[fkcv_edit::kMaxPoints], e[fkcv_edit::kMaxPoints], r[fkcv_edit::kMaxPoints];
  int32_t status = 1;
  fkcv_spltan(2, count, 0, points, d, e, r, tangents, chords, &status);
  *n = count;
  return status;
}

int32_t fkcv_rebuild(const ElemPtr* old, const double* points, int32_t n, ElemPtr* out) {
  *out = ElemPtr{0, 0};
  if (n < 2 || n > fkcv_edit::kMaxPoints) return 1;
  // The old curve's end tangents at its first and last point, also where
  // it is shown trimmed.
  double old_points[2 * fkcv_edit::kMaxPoints], old_tangents[2 * fkcv_edit::kMaxPoints];
  double old_chords[fkcv_edit::kMaxPoints];
  int32_t old_n = 0, status = 1;
  if (fkcv_getpts(old, old_points, old_tangents, old_chords, &old_n) != 0) return 1;
  double tangents[2 * fkcv_edit::kMaxPoints] = {}, chords[fkcv_edit::kMaxPoints] = {};
  tangents[0] = old_tangents[0], tangents[1] = old_tangents[1];
  tangents[2 * n - 2] = old_tangents[2 * old_n - 2], tangents[2 * n - 1] = old_tangents[2 * old_n - 1];
  double d[fkcv_edit::kMaxPoints], e[fkcv_edit::kMaxPoints], r[fkcv_edit::kMaxPoints];
  fkcv_spltan(2, n, 3, points, d, e, r, tangents, chords, &status);
  if (status != 0) return 1;
  const int32_t header[kElemAttrWords] = {15, 0, 1};
  if (rd_store_bracketed(header, n, points, tangents, chords, out) != 0) return st::kStoreRefused;
  if (int32_t r = C_mgrpl_carryov(2, old, out); r != 0) return r;
  return rd_carry_attributes(old, out);
}

int32_t fkcv_subcrv(const ElemPtr* curve, int32_t first, int32_t last, ElemPtr* out) {
  *out = ElemPtr{0, 0};
  const int32_t spans = last - first;
  if (spans < 1) return 1;
  const int32_t length = 20 * spans + 14;
  int32_t record[kElemAttrWords] = {};
  if (C_mgqry_retrvh(curve, record) != 0) return 1;
  int32_t status = st::kStoreRefused;
  {
    const std::vector<int32_t> zero(static_cast<size_t>(length), 0);
    C_mgoper_modset(1, st::kCurveStoreMode);
    C_mgcrt_stoelm_l(record, length, zero.data(), out, &status);
    C_mgoper_modset(2, st::kCurveStoreMode);
  }
  if (status != 0) return status;
  if (int32_t r = C_mgrpl_carryov(1, curve, out); r != 0) return r;
  if (int32_t r = rd_carry_attributes(curve, out); r != 0) return r;
  const double header[4] = {1.0, 0.0, static_cast<double>(spans), 1.0};
  C_mgrpl_replce(out, 4, 0, header);
  for (int32_t i = 0; i < spans; ++i) {
    double span[12];
    if (C_mgqry_retrve(curve, 12, 10 * (first + i) - 6, span) != 0) return 1;
    C_mgrpl_replce(out, 12, 4 + 10 * i, span);
  }
  const int32_t state[1] = {0};
  C_mgrpl_replce_l(out, 1, length - 2, state);
  return 0;
}

}  // extern "C"
