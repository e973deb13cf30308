/*
 * Turns enumeration values into their names by using the value as an index into a table. The order
 * of each table must therefore follow the numbering of its enumeration from zero, without gaps.
 */
#include "paramdes/solver/api/enum_names.h"

#include <iterator>

namespace ksl {

namespace {
template <size_t N>
const char* pick(const char* const (&names)[N], int32_t v) {
  // The bound is the length of the table itself: among the dimension types 12 gives
  // KSL_EQUAL_RADIUS and 13 gives null. The sign is tested first, because the cast would turn -1
  // into a huge index.
  return (v >= 0 && static_cast<size_t>(v) < N) ? names[v] : nullptr;
}
}  // namespace

const char* g_type_name(int32_t v) {
  static const char* const names[] = {"KSL_POINT",      "KSL_LINE", "KSL_CIRCLE",
                                      "KSL_ELLIPSE",    "KSL_PARAMETRIC", "KSL_SET"};
  return pick(names, v);
}

const char* d_type_name(int32_t v) {
  static const char* const names[] = {
      "KSL_DISTANCE",  "KSL_ANGLE",     "KSL_CONCENTRIC",   "KSL_RADIUS",        "KSL_PARALLEL",
      "KSL_PERPENDICULAR", "KSL_COINCIDENT", "KSL_TANGENT", "KSL_IDENTICAL",     "KSL_SYMMETRIC",
      "KSL_MAJOR_RADIUS", "KSL_MINOR_RADIUS", "KSL_EQUAL_RADIUS"};
  return pick(names, v);
}

const char* g_status_name(int32_t v) {
  static const char* const names[] = {"G_UNKNOWN",        "G_FIXED",         "G_OVER_DEFINED",
                                      "G_NON_ALGEBRAIC",  "G_NOT_CONSISTENT", "G_NOT_CHANGED",
                                      "G_WELL_DEFINED",   "G_UNDER_DEFINED"};
  return pick(names, v);
}

const char* d_status_name(int32_t v) {
  static const char* const names[] = {"D_UNKNOWN",        "D_OVER_DEFINED", "D_NON_ALGEBRAIC",
                                      "D_NOT_CONSISTENT", "D_NOT_CHANGED",  "D_SOLVED"};
  return pick(names, v);
}

}  // namespace ksl
