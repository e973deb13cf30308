// The recognition tolerances: their defaults, written once a program run.
#include <initializer_list>

#include "paramdes/commands/main_command.h"
#include "platform/coredata/coredata.h"

namespace {

constexpr double kRsDefaultTolerance = 0.001;
constexpr int32_t kRsAllKinds = 0xFFF;
constexpr int32_t kRsDefaultOptions = 0x117;

}  // namespace

extern "C" {

int32_t fkpd_tol_init(void) {
  if (PDTOLER.initialised != 0) return 0;
  for (double* t : {&PDTOLER.tol_vertex, &PDTOLER.tol_point, &PDTOLER.tol_line_offset, &PDTOLER.tol_line_angle,
                    &PDTOLER.tol_tangent, &PDTOLER.tol_parallel, &PDTOLER.tol_perpendicular, &PDTOLER.tol_base,
                    &PDTOLER.tol_dim_position, &PDTOLER.tol_dim_direction, &PDTOLER.tol_dim_length,
                    &PDTOLER.tol_dim_angle})
    *t = kRsDefaultTolerance;
  PDTOLER.kinds = kRsAllKinds;
  PDTOLER.options = kRsDefaultOptions;
  PDTOLER.initialised = 1;
  return 0;
}

}  // extern "C"
