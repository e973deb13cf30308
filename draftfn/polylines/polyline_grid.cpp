// Points snapped to the polyline command's grid (the view's lattice or
// the keyed pitch) and moved by keyed displacements in whole grid steps.
#include <cmath>

#include "draftfn/polylines/polyline_routines.h"

namespace {

// A view coordinate equal to kSnapKeep is left as it is.  Below
// kSnapQuotient pitches from the origin a coordinate goes to the nearest
// multiple of the pitch, halves away from zero; beyond, where an integer
// could not hold the quotient, kSnapFloorShare of a pitch is added before
// the floor, which again gives the nearest multiple.
constexpr double kSnapKeep = 0.0;
constexpr double kSnapQuotient = 1.0e9;
constexpr double kSnapFloorShare = 0.5;
constexpr double kSnapHalf = 0.5;
// A keyed step count is rounded to the nearest whole step.
constexpr double kSnapStepRound = 0.5;

bool snap_on_lattice() { return FKLCCM.grid_source == 1 && FKLCCM.grid.elem != 0; }

int32_t snap_map(int32_t mode, double* p, int32_t* i, int32_t* j) {
  return C_geom_gridmap(mode, p, i, j, FKLCCM.definition, FKLCCM.table[0], FKLCCM.table[1], FKLCCM.count[0],
                        FKLCCM.count[1]);
}

double snap_coordinate(double c, double pitch) {
  // No pitch was given yet (the placement defaults are 0): nothing to snap to.
  if (c == kSnapKeep || !(pitch > fklc_pl::kPitchMin)) return c;
  const double q = c / pitch;
  if (std::fabs(q) < kSnapQuotient) return pitch * static_cast<double>(static_cast<int64_t>(q + C_func1_sign(kSnapHalf, c)));
  return pitch * std::floor((pitch * kSnapFloorShare + c) / pitch);
}

// A displacement of view units as a model displacement.
void snap_to_model(const double* axis, const double* d, double* out) {
  const double zero[2] = {0.0, 0.0};
  double a[2], b[2];
  C_geom_t2dpt(1, axis, d, a);
  C_geom_t2dpt(1, axis, zero, b);
  out[0] = a[0] - b[0];
  out[1] = a[1] - b[1];
}

}  // namespace

void fklc_plsnap(int32_t mode, double* p) {
  if (FKLCCM.snap != fklc_pl::kSnapGrid) return;
  if (snap_on_lattice()) {
    int32_t i = 0, j = 0;
    const bool sub = mode == 1;
    if (snap_map(sub ? 3 : 1, p, &i, &j) == 0) snap_map(sub ? 4 : 2, p, &i, &j);
    return;
  }
  double v[2];
  C_geom_t2dpt(2, FKLCCM.axis, p, v);
  for (int k = 0; k < 2; ++k) v[k] = snap_coordinate(v[k], FKLCCM.pitch[k]);
  C_geom_t2dpt(1, FKLCCM.axis, v, p);
}

void fklc_plmove(int32_t mode, double* p, const double* d) {
  if (FKLCCM.snap != fklc_pl::kSnapGrid) {
    int32_t view = 0;
    double axis[5], m[2];
    C_meqry_getax(&view, axis);
    snap_to_model(axis, d, m);
    p[0] += m[0];
    p[1] += m[1];
    return;
  }
  double steps[2];
  for (int k = 0; k < 2; ++k)
    steps[k] = C_func1_sign(static_cast<double>(static_cast<int64_t>(std::fabs(d[k]) + kSnapStepRound)), d[k]);
  if (snap_on_lattice()) {
    int32_t i = 0, j = 0;
    const bool sub = mode == 1;
    if (snap_map(sub ? 3 : 1, p, &i, &j) == 0) {
      i += static_cast<int32_t>(steps[0]);
      j += static_cast<int32_t>(steps[1]);
      snap_map(sub ? 4 : 2, p, &i, &j);
    }
  } else {
    const double view_move[2] = {FKLCCM.pitch[0] * steps[0], FKLCCM.pitch[1] * steps[1]};
    double m[2];
    snap_to_model(FKLCCM.axis, view_move, m);
    p[0] += m[0];
    p[1] += m[1];
  }
  fklc_plsnap(mode, p);
}
