// Edits of the part structure: part links, set lookups, detail placement
// counts, user symbols, boundary erase preparation and the inheritance
// switches.
#include "platform/coreutil/part_edits.h"

#include <algorithm>
#include <cstring>

#include "platform/coreutil/compound_edits.h"
#include "platform/coreutil/model_db.h"

using cu::extra;
using cu::hdr;

namespace {

constexpr int32_t kEditPartElementType = 2003;
constexpr int32_t kEditPartHeaderType = 3410;
constexpr int32_t kEditDetailType = 3007;
constexpr int32_t kEditBoundaryType = 2110;
constexpr int32_t kEditHeaderWordOfElement = 11;
constexpr int32_t kEditElementWordOfHeader = 30;

int32_t g_edit_inherit[kInheritSwitches] = {1, 1, 1, 1, 1};

int32_t edit_relink(const ElemPtr* element, int32_t type, int32_t word, const ElemPtr* other) {
  if (!element || !other || C_mgqry_getgt(element) != type) return 1;
  return C_mgrpl_replce_l(element, 1, word, &other->elem) == 0 ? 0 : 1;
}

}  // namespace

extern "C" {

int32_t C_merpl_chgpahdr(const ElemPtr* part_element, const ElemPtr* header) {
  return edit_relink(part_element, kEditPartElementType, kEditHeaderWordOfElement, header);
}

int32_t C_merpl_chgpaptr(const ElemPtr* header, const ElemPtr* part_element) {
  return edit_relink(header, kEditPartHeaderType, kEditElementWordOfHeader, part_element);
}

int32_t C_mgqry_getstptr(const ElemPtr* element, ElemPtr* set) {
  *set = ElemPtr{0, 0};
  if (!element || !hdr(*element)) return 1;
  for (const ElemPtr& p : extra(*element).parents) {
    if (hdr(p)) {
      *set = p;
      return 0;
    }
  }
  return 1;
}

int32_t C_meqry_getdtcnt(const ElemPtr* detail) {
  if (!detail || C_mgqry_getgt(detail) != kEditDetailType) return 0;
  return extra(*detail).part_count;
}

int32_t C_merpl_chgdtcnt(const ElemPtr* detail, int32_t count) {
  if (!detail || C_mgqry_getgt(detail) != kEditDetailType) return 1;
  cu::touch(*detail);
  extra(*detail).part_count = count;
  return 0;
}

int32_t C_meers_delusm(const char* name) {
  if (!name) return 1;
  char key[20];
  std::memset(key, ' ', sizeof key);
  std::memcpy(key, name, strnlen(name, sizeof key));
  cu::Instance* in = cu::instance(MD.current_instance);
  if (!in) return 1;
  std::vector<ElemPtr> found;
  for (const auto& [elem, x] : in->extra) {
    ElemPtr e{MD.current_instance, elem};
    if (x.is_set && x.named && std::memcmp(x.name, key, sizeof key) == 0 && hdr(e)) found.push_back(e);
  }
  for (const ElemPtr& e : found) cu::remove_with_members(e);
  return found.empty() ? 1 : 0;
}

int32_t C_meoper_dcptbl(const ElemPtr* element) {
  if (!element || C_mgqry_getgt(element) != kEditBoundaryType) return 1;
  std::vector<ElemPtr> members = extra(*element).members;
  for (const ElemPtr& m : members) C_meers_delmem(element, &m);
  return 0;
}

int32_t C_styl2_gtinhert(int32_t* switches) {
  std::copy(g_edit_inherit, g_edit_inherit + kInheritSwitches, switches);
  return 0;
}

int32_t C_styl2_stinhert(const int32_t* switches) {
  std::copy(switches, switches + kInheritSwitches, g_edit_inherit);
  return 0;
}

}  // extern "C"
