// Sorting, interval and angle routines shared by the hiding geometry.
#include <cmath>
#include <utility>
#include <vector>

#include "partsfn/tables/hidden_info.h"
#include "partsfn/tables/hiding_geometry.h"
#include "platform/coredata/coredata.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

constexpr double kHrTurn = 6.283185307179586;
// Frames a list of intervals so that, read as pairs, it gives their
// complement.
constexpr double kHrFrame = 999999.9;

// Quicksort with the middle element's value as pivot; the smaller side is
// sorted by recursion, so the depth stays logarithmic.  `less` compares
// element i with a pivot value.
template <typename Get, typename Swap>
void hr_quicksort(int32_t lo, int32_t hi, Get get, Swap swap) {
  while (lo < hi) {
    // The pivot is held by value because the swaps below may move the element it was read from.
    const double pivot = get(lo + (hi - lo) / 2);
    int32_t i = lo, j = hi;
    // Both scans stop at values equal to the pivot, which keeps them inside lo..hi and splits long
    // runs of equal values between the two sides.
    while (i <= j) {
      while (get(i) < pivot) ++i;
      while (get(j) > pivot) --j;
      if (i <= j) {
        swap(i, j);
        ++i;
        --j;
      }
    }
    if (j - lo < hi - i) {
      hr_quicksort(lo, j, get, swap);
      lo = i;
    } else {
      hr_quicksort(i, hi, get, swap);
      hi = j;
    }
  }
}

// `a` brought within reach of `ref` by whole turns: a large difference
// first by the remainder, then step by step.
double hr_near(double a, double ref) {
  if (!std::isfinite(a) || !std::isfinite(ref)) return a;
  const double d = a - ref;
  // fmod keeps the sign of d, so the result lies within one turn of ref on either side: d = 100
  // gives ref + 5.75. Smaller differences are left to the callers' loops, which then need only a
  // few steps.
  if (std::fabs(d) > 8 * kHrTurn) a = ref + std::fmod(d, kHrTurn);
  return a;
}

// The working angular tolerance as a magnitude (0 when it is no number).
double hr_tol() {
  const double t = std::fabs(HIDDEN.angular_tol);
  return t == t ? t : 0.0;
}

}  // namespace

extern "C" void C_parts_qsort(double* values, int32_t first, int32_t last) {
  // Both bounds are inclusive, so the last = -1 of an empty array ends here.
  if (!values || first >= last) return;
  hr_quicksort(
      first, last, [values](int32_t i) { return values[i]; },
      [values](int32_t i, int32_t j) { std::swap(values[i], values[j]); });
}

// The bounds are inclusive and count pairs, not doubles. A nonzero key sorts by the second member;
// both members move together, and pairs with equal keys may change order.
void parts_sort_pairs(double* pairs, int32_t first, int32_t last, int32_t key) {
  if (!pairs || first >= last) return;
  const int32_t k = key ? 1 : 0;
  hr_quicksort(
      first, last, [pairs, k](int32_t i) { return pairs[2 * i + k]; },
      [pairs](int32_t i, int32_t j) {
        std::swap(pairs[2 * i], pairs[2 * j]);
        std::swap(pairs[2 * i + 1], pairs[2 * j + 1]);
      });
}

// Works in place as a stack: a value equal to the one on top removes it instead of being added. In
// sorted input a value therefore survives once if it occurs an odd number of times, so 1 2 2 3
// becomes 1 3, joining two intervals that touch at 2. An even n leaves an even count.
int32_t parts_cancel_pairs(double* values, int32_t n) {
  int32_t top = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (top > 0 && values[top - 1] == values[i]) {
      --top;
    } else {
      values[top++] = values[i];
    }
  }
  return top;
}

int32_t parts_subtract_intervals(const double* a, int32_t na, const double* b, int32_t nb, double* out) {
  na &= ~1;
  nb &= ~1;
  std::vector<double> framed;
  framed.reserve(static_cast<size_t>(na) + 2);
  // With a = 0 10 the framed pairs are (-F, 0) and (10, F), the complement of a. Joining b = 3 4
  // gives -F 0 3 4 10 F; without the outer two values this reads 0..3 and 4..10, which is a
  // without b. Values must lie inside the frame.
  framed.push_back(-kHrFrame);
  framed.insert(framed.end(), a, a + na);
  framed.push_back(kHrFrame);
  std::vector<double> joined(framed.size() + static_cast<size_t>(nb));
  const int32_t n = parts_union_intervals(framed.data(), static_cast<int32_t>(framed.size()), b, nb, joined.data());
  if (n < 2) return 0;
  for (int32_t i = 1; i < n - 1; ++i) out[i - 1] = joined[static_cast<size_t>(i)];
  return n - 2;
}

int32_t parts_finish_cut(std::vector<double>& cross, std::vector<double>& onb, std::vector<double>& result) {
  if (cross.size() % 2) cross.pop_back();
  if (static_cast<int32_t>(cross.size()) > kHideMaxValues) return kHideFailed;
  auto n = static_cast<int32_t>(cross.size());
  C_parts_qsort(cross.data(), 0, n - 1);
  if (onb.size() % 2) onb.pop_back();
  if (onb.empty()) {
    result = cross;
    return n;
  }
  auto nb = static_cast<int32_t>(onb.size());
  C_parts_qsort(onb.data(), 0, nb - 1);
  nb = parts_cancel_pairs(onb.data(), nb);
  result.assign(static_cast<size_t>(n + nb + 2), 0.0);
  n = parts_subtract_intervals(cross.data(), n, onb.data(), nb, result.data());
  result.resize(static_cast<size_t>(n));
  // Subtracting can split intervals, so the result may hold more values than cross did and needs
  // its own limit check.
  return n > kHideMaxValues ? kHideFailed : n;
}

int32_t parts_hide_merge_result(int32_t rc) {
  if (rc == 0) return 0;
  return rc == kHdRefused ? kHideRefused : kHideFailed;
}

void parts_hide_show(const ElemPtr* e, int32_t flag) {
  int32_t status = 0;
  SSR_ssr_ssr(5, flag, e, &status);
}

bool parts_angle_equal(double a, double b) {
  const double tol = hr_tol();
  double d = std::fabs(a - b);
  if (!std::isfinite(d)) return false;
  // The loop below leaves d at most tol and more than one turn below it, so angles on both sides
  // of the zero direction also match: with tol 0.01, a difference of 6.28 becomes about -0.003 and
  // counts as equal.
  if (d > 8 * kHrTurn) d = std::fmod(d, kHrTurn);
  while (d > tol) d -= kHrTurn;
  return d > -tol;
}

bool parts_angle_inside(double a, double start, double end) {
  const double tol = hr_tol();
  if (!std::isfinite(a) || !std::isfinite(start) || !std::isfinite(end)) return false;
  // The end is moved to at most one turn after start, then `a` likewise: start 6, end 1 and a 0.5
  // become 6, 7.28 and 6.78, which is inside. An end a full turn after start stays there.
  end = hr_near(end, start);
  while (end - start > kHrTurn + tol) end -= kHrTurn;
  while (end < start - tol) end += kHrTurn;
  a = hr_near(a, start);
  while (a - start > kHrTurn + tol) a -= kHrTurn;
  while (a < start - tol) a += kHrTurn;
  return a < end - tol && !parts_angle_equal(a, start) && !parts_angle_equal(a, end);
}

// Only one of the loops runs, so the result is sure to reach low..high only if that range spans a
// whole turn. Values that are not finite come back unchanged, as stepping would not bring them
// into range.
double parts_angle_into(double a, double low, double high) {
  if (!std::isfinite(a) || !std::isfinite(low) || !std::isfinite(high)) return a;
  a = hr_near(a, low);
  if (a < low) {
    while (a < low) a += kHrTurn;
  } else {
    while (a > high) a -= kHrTurn;
  }
  return a;
}
