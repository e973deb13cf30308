// The smooth point curve through points (type 15 sub-type 0), its tangents
// from the curve family's spline kernel: the layout is coreutil's.
#include <vector>

#include "draftfn/curves/curve_routines.h"
#include "draftfn/draftfn.h"
#include "platform/coreutil/coreutil.h"

namespace {

constexpr int32_t kCurveMaxPoints = 200;

}  // namespace

extern "C" {

int32_t C_fksp1_dspl3d(int32_t mode, int32_t count, int32_t continue_flag, const double* points,
                       const double* start_tangent, double* data, int32_t* ndoubles) {
  if (ndoubles) *ndoubles = 0;
  if (mode != 2 || count < 2 || count > kCurveMaxPoints || !points || !data) return 1;
  const auto n = static_cast<size_t>(count);
  std::vector<double> work(3 * n), tangents(2 * n, 0.0), chords(n);
  // A piece that continues the previous one starts along its end tangent.
  int32_t cond = 0;
  if (continue_flag == 1 && start_tangent && (start_tangent[0] != 0.0 || start_tangent[1] != 0.0)) {
    tangents[0] = start_tangent[0];
    tangents[1] = start_tangent[1];
    cond = 1;
  }
  int32_t status = 1;
  fkcv_spltan(2, count, cond, points, work.data(), work.data() + n, work.data() + 2 * n, tangents.data(),
              chords.data(), &status);
  if (status != 0) return 1;
  const int32_t written = C_mgcrt_crvdat(count, points, tangents.data(), chords.data(), data);
  if (ndoubles) *ndoubles = written;
  return written > 0 ? 0 : 1;
}

}  // extern "C"
