// Freeing the parameter sets (3012) of a view: definition sets (kind 100),
// value lists (101) and value groups (102).
#include <cstring>
#include <string>
#include <vector>

#include "common/param_command_services.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/dim_expressions.h"
#include "paramdes/binding/param_tables.h"
#include "paramdes/binding/param_texts.h"
#include "paramdes/binding/set_data.h"
#include "platform/coreutil/coreutil.h"

namespace {

constexpr int32_t kPsetFirstKind = 100;  // definition set
constexpr int32_t kPsetListKind = 101;   // value list
constexpr int32_t kPsetLastKind = 102;   // value group

bool pset_is_param_set(const ElemPtr& e) {
  if (C_mgqry_getgt(&e) != ELEM_PARAM_SET) return false;
  int32_t kind = C_mgqry_getsgt(&e);
  return kind >= kPsetFirstKind && kind <= kPsetLastKind;
}

// The parameter that a definition set or value list names by its member 1
// no longer has a defining set.  A name text that does not read as a name
// or names no parameter of the drawing's table changes nothing.
void pset_clear_definition(const ElemPtr& set) {
  ElemPtr text{};
  std::string chars;
  if (!pdu::set_member(set, 1, &text) || !pdu::text_read(text, &chars, nullptr)) return;
  char name[kPduParamNameChars + 1];
  std::memset(name, ' ', kPduParamNameChars);
  name[kPduParamNameChars] = '\0';
  double value = 0.0;
  int32_t rc = C_fkpd_asignprm(chars.data(), static_cast<int32_t>(chars.size()), name, &value);
  if (rc != 0 && rc != 2) return;
  int32_t index = C_pdu_prmfind(name);
  ElemPtr table{};
  int32_t used = 0;
  if (index < 0 || C_pdu_qrycptb(1, &table, &used) < 0) return;
  char entry_name[kPduParamNameChars], entry_text[kPduParamTextChars];
  double entry_value = 0.0;
  int32_t fields[4] = {};
  if (C_pdu_rtcprm(&table, index, entry_name, entry_text, &entry_value, fields) != 0) return;
  fields[0] = 0;
  pdu_putcprm(&table, index, entry_name, entry_text, entry_value, fields);
}

// Clears the bits of the set and its members, erases its data element and
// the set itself; the member texts stay.
void pset_delete(const ElemPtr& set) {
  int32_t kind = C_mgqry_getsgt(&set);
  if (kind == kPsetFirstKind || kind == kPsetListKind) pset_clear_definition(set);
  C_pdu_csetdel(&set);
  C_meers_delsdt(&set, 5, 0);
  C_meers_delset(&set);
}

}  // namespace

extern "C" {

int32_t C_pdu_cptfree(void) {
  std::vector<ElemPtr> sets;
  for (const ElemPtr& s : pdu::class7_walk(0, ELEM_PARAM_SET))
    if (pset_is_param_set(s)) sets.push_back(s);
  for (const ElemPtr& s : sets) pset_delete(s);
  return sets.empty() ? 0 : 1;
}

int32_t pdu_tmp_prmsets_delete(void) {
  // Collected before anything is deleted: a text may be held by several
  // sets and a set by several texts of the group.
  std::vector<ElemPtr> sets;
  ElemPtr cur{0, 0}, next{};
  while (C_group_nxttmp(&cur, &next) == 0 && next.elem != 0) {
    cur = next;
    if (C_mgqry_getgt(&cur) != ELEM_TEXT || C_mgqry_getpdb(&cur) == 0) continue;
    for (const ElemPtr& s : pdu::parent_sets(cur, ELEM_PARAM_SET, -1)) {
      bool known = false;
      for (const ElemPtr& k : sets) known = known || (k.elem == s.elem && k.model == s.model);
      if (pset_is_param_set(s) && !known) sets.push_back(s);
    }
  }
  for (const ElemPtr& s : sets) pset_delete(s);
  return sets.empty() ? 0 : 1;
}

}  // extern "C"
