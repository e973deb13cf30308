/*
 * Keeps two groups of style values per element in one process-wide map, keyed by the element's
 * model and elem fields. Each read or write first asks C_mgqry_ptrchk whether the element exists;
 * a read then copies the entry or zeros, and a write creates the entry when there is none. Both
 * groups share an entry, so writing one leaves the other as it was.
 */
#include "platform/coreutil/style_groups.h"

#include <map>
#include <utility>

#include "platform/coreutil/coreutil.h"

namespace {

struct StyleGroups {
  int32_t a_code = 0;
  double a_real = 0.0;
  int32_t b_code = 0;
  int32_t b_int = 0;
  double b_real = 0.0;
};

std::map<std::pair<int32_t, int32_t>, StyleGroups>& style_group_table() {
  static std::map<std::pair<int32_t, int32_t>, StyleGroups> table;
  return table;
}
bool style_write_fails = false;

// st starts at 1, so a check that returns 0 without setting it still counts as no element.
bool style_element_exists(const ElemPtr* e) {
  int32_t st = 1;
  return e != nullptr && C_mgqry_ptrchk(e, &st) == 0 && st == 0;
}

}  // namespace

namespace coreutil_host {
void set_style_write_failure(bool on) { style_write_fails = on; }
void reset_style_groups() {
  style_group_table().clear();
  style_write_fails = false;
}
}  // namespace coreutil_host

extern "C" {

int32_t C_styl2_rdstya(const ElemPtr* element, int32_t* code, double* real) {
  if (!style_element_exists(element)) return 1;
  // find rather than operator[], so that reading an element without groups adds no entry.
  const auto it = style_group_table().find({element->model, element->elem});
  const StyleGroups g = it == style_group_table().end() ? StyleGroups{} : it->second;
  *code = g.a_code;
  *real = g.a_real;
  return 0;
}

int32_t C_styl2_wrstya(const ElemPtr* element, int32_t code, double real) {
  if (!style_element_exists(element)) return 1;
  // Tested after existence, so a missing element gives 1 even while writes are made to fail.
  if (style_write_fails) return 2;
  StyleGroups& g = style_group_table()[{element->model, element->elem}];
  g.a_code = code;
  g.a_real = real;
  return 0;
}

int32_t C_styl2_rdstyb(const ElemPtr* element, int32_t* code, int32_t* integer, double* real) {
  if (!style_element_exists(element)) return 1;
  const auto it = style_group_table().find({element->model, element->elem});
  const StyleGroups g = it == style_group_table().end() ? StyleGroups{} : it->second;
  *code = g.b_code;
  *integer = g.b_int;
  *real = g.b_real;
  return 0;
}

int32_t C_styl2_wrstyb(const ElemPtr* element, int32_t code, int32_t integer, double real) {
  if (!style_element_exists(element)) return 1;
  if (style_write_fails) return 2;
  StyleGroups& g = style_group_table()[{element->model, element->elem}];
  g.b_code = code;
  g.b_int = integer;
  g.b_real = real;
  return 0;
}

int32_t C_styl2_cpmdat(const ElemPtr* source, const ElemPtr* target) {
  return style_element_exists(source) && style_element_exists(target) ? 0 : 1;
}

}  // extern "C"
