/*
 * Turns enumeration values into the texts the kit prints. Each lookup holds a static table and
 * gives it to pick(), which checks the range and answers null where there is no entry. A name's
 * position in its table is its value, so the tables must keep the order of the enumerations. The
 * texts are string literals, valid for the whole run and not to be freed.
 */
#include "paramdes/solver/kit/enum_names.h"

#include <iterator>

namespace ksl {

namespace {
// N is deduced from the table, so the bound follows when a name is added. With two names, 1
// answers the second, while 2 and -1 answer null.
template <size_t N>
const char* pick(const char* const (&names)[N], int32_t v) {
  return (v >= 0 && static_cast<size_t>(v) < N) ? names[v] : nullptr;
}
}  // namespace

const char* g_type_name(int32_t v) {
  static const char* const names[] = {"KSL_POINT",      "KSL_LINE", "KSL_CIRCLE",
                                      "KSL_ELLIPSE",    "KSL_PARAMETRIC", "KSL_SET"};
  return pick(names, v);
}

const char* d_type_name(int32_t v) {
  // Thirteen names cover 0 to 12, so the internal types 13 and 14 fall outside and give null.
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
  // Not numbered like g_status: D_NOT_CHANGED is 4, G_NOT_CHANGED is 5.
  static const char* const names[] = {"D_UNKNOWN",        "D_OVER_DEFINED", "D_NON_ALGEBRAIC",
                                      "D_NOT_CONSISTENT", "D_NOT_CHANGED",  "D_SOLVED"};
  return pick(names, v);
}

const char* e_type_name(int32_t v) {
  static const char* const names[] = {"KSL_LINEAR_EQUATION", "KSL_NON_LINEAR_EQUATION",
                                      "KSL_INEQUALITY"};
  return pick(names, v);
}

const char* logical_name(int32_t v) {
  static const char* const names[] = {"FALSE", "TRUE"};
  return pick(names, v);
}

const char* solve_mode_name(int32_t v) {
  static const char* const names[] = {"KSL_MINIMUM_MOVE_SOLVE", "KSL_STANDARD_SOLVE",
                                      "KSL_RELAXATION_SOLVE"};
  return pick(names, v);
}

const char* update_result_name(int32_t v) {
  // KSL_DONE is 0, so testing an update_result for truth reads backwards.
  static const char* const names[] = {"KSL_DONE", "KSL_NOT_DONE"};
  return pick(names, v);
}

const char* dir_type_name(int32_t v) {
  static const char* const names[] = {"KSL_NOT_DIRECTED", "KSL_FIXED_DIRECTION",
                                      "KSL_PERPENDICULAR_TO_LINE", "KSL_PARALLEL_TO_LINE"};
  return pick(names, v);
}

const char* longevity_name(int32_t v) {
  static const char* const names[] = {"CHANGED_UNTIL_RE_EVALUATE", "CHANGED_UNTIL_EVALUATE"};
  return pick(names, v);
}

const char* drag_opt_name(int32_t v) {
  static const char* const names[] = {"KSL_DRAG_POSSIBLE", "KSL_DRAG_SPECIFIC",
                                      "KSL_DRAG_GENERAL"};
  return pick(names, v);
}

const char* ad_g_type_name(int32_t v) {
  static const char* const names[] = {"KSL_ADG_POINT",   "KSL_ADG_LINE",       "KSL_ADG_CIRCLE",
                                      "KSL_ADG_ELLIPSE", "KSL_ADG_PARAMETRIC", "KSL_ADG_ALL"};
  return pick(names, v);
}

const char* ad_d_type_name(int32_t v) {
  // Numbered apart from d_type: KSL_ADD_RADIUS is 2, KSL_RADIUS is 3.
  static const char* const names[] = {
      "KSL_ADD_DISTANCE",     "KSL_ADD_ANGLE",  "KSL_ADD_RADIUS",
      "KSL_ADD_MAJOR_RADIUS", "KSL_ADD_MINOR_RADIUS", "KSL_ADD_RADII",
      "KSL_ADD_DIRECTED_PARALLEL", "KSL_ADD_DIRECTED_PERPENDICULAR", "KSL_ADD_ALL"};
  return pick(names, v);
}

const char* ad_mask_name(int32_t v) {
  // KSL_ADM_ALL is 0 here, whereas KSL_ADG_ALL and KSL_ADD_ALL close their tables.
  static const char* const names[] = {"KSL_ADM_ALL",       "KSL_ADM_SYMMETRIC_PAIRS",
                                      "KSL_ADM_FROM_G",    "KSL_ADM_INTER_G",
                                      "KSL_ADM_FROM_SYMMETRY_AXES", "KSL_ADM_BETWEEN_PAIRS"};
  return pick(names, v);
}

}  // namespace ksl
