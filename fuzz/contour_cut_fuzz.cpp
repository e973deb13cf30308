// Contour elements read from a drawing: each input is a contour's words.
// Counts, lengths and piece lengths may lie; the reader and the cuts must
// answer a count within their buffers or -6, and never read past the
// words.
#include <cstdint>
#include <cstring>
#include <vector>

#include "partsfn/tables/hiding_geometry.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    coreutil_host::reset();
    coreutil_host::new_model();
    UNITS.distance_tol = 0.001;
    return true;
  }();
  (void)ready;
  // A copy of exactly the input's words, so that the sanitizer sees any
  // read beyond them.
  const size_t n = size / 4;
  std::vector<int32_t> words(n);
  if (n) std::memcpy(words.data(), data, n * 4);
  const auto count = static_cast<int32_t>(n);

  ContourCursor cursor{words.data(), count, 0};
  ContourPiece piece;
  for (int i = 0; i < 64 && cursor.pos < count; ++i)
    if (parts_read_piece(cursor, piece) != 0) break;

  double box[4];
  parts_contour_box(words.data(), count, box);
  std::vector<double> out(kHideMaxValues);
  static const double kLines[3][5] = {{0, 1, 5, -20, 20}, {1, 0, 5, -20, 20}, {0.6, 0.8, 2, -50, 50}};
  for (const auto& line : kLines) {
    const int32_t got = parts_cut_line(line, words.data(), count, out.data());
    if (got > kHideMaxValues || (got > 0 && got % 2)) __builtin_trap();
  }
  static const double kArc[5] = {5, 5, 4, 0.5, 5.5};
  const int32_t got = parts_cut_arc(kArc, words.data(), count, out.data());
  if (got > kHideMaxValues || (got > 0 && got % 2)) __builtin_trap();
  const double pt[2] = {5, 1};
  parts_on_boundary(pt, words.data(), count);
  std::vector<CurvePair> pairs(kHideMaxPairs);
  static const double kList[7] = {3, -10, 3, 5, 5, 20, 7};
  const int32_t np = parts_cut_polyline(kList, 7, words.data(), count, pairs.data());
  if (np > kHideMaxPairs) __builtin_trap();
  return 0;
}
