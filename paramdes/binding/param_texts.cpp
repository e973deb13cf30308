// Parameter texts and the definition sets that name parameters over every
// view of the drawing.
#include "paramdes/binding/param_texts.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/param_command_services.h"
#include "paramdes/binding/dim_expressions.h"
#include "paramdes/binding/model_link.h"
#include "paramdes/binding/param_tables.h"
#include "paramdes/binding/set_data.h"
#include "platform/coreutil/coreutil.h"

namespace {

// Reads texts of the form NAME = value and matches parameter sets by name with the entries of the
// parameter table. Finding a set and rebuilding the table both collect the sets of every view
// first, then take each set's name from its member 1. Names travel as blank-padded fields of fixed
// width, so they can be compared byte for byte. The rebuild clears the old usage marks before it
// writes new ones from the sets.
constexpr int32_t kTextNameMax = 8;
constexpr int32_t kTextValueMax = 32;

bool ptext_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool ptext_digit(char c) { return c >= '0' && c <= '9'; }
char ptext_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The sets of one type over every view; the view is put back.
std::vector<ElemPtr> ptext_all_sets(int32_t type) {
  int32_t view[4] = {};
  C_meqry_getvdp(view);
  std::vector<ElemPtr> sets = pdu::class7_walk(1, type);
  C_meoper_setvdp(view);
  return sets;
}

// The name that member 1 of a parameter set names, blank-padded.
bool ptext_set_name(const ElemPtr& set, char* name) {
  ElemPtr text{};
  std::string chars;
  if (!pdu::set_member(set, 1, &text) || !pdu::text_read(text, &chars, nullptr)) return false;
  std::memset(name, ' ', kPduParamNameChars);
  double value = 0.0;
  // The value is dropped here; results 0 and 2 both count as a name found.
  int32_t rc = C_fkpd_asignprm(chars.data(), static_cast<int32_t>(chars.size()), name, &value);
  return rc == 0 || rc == 2;
}

}  // namespace

namespace pdu {

std::vector<ElemPtr> class7_walk(int32_t all_views, int32_t type) {
  // Call 1 saves the traversal classes and call 2 puts them back, so a return added between them
  // would leave the walk's setting behind.
  C_mgoper_rsttrv(1);
  std::vector<ElemPtr> out = traversal_elements({7}, all_views, type);
  C_mgoper_rsttrv(2);
  return out;
}

}  // namespace pdu

extern "C" {

int32_t C_pdu_lexprm(const char* text, int32_t length, char* name, int32_t* offset) {
  int32_t i = 0;
  while (i < length && text[i] == ' ') ++i;
  if (i >= length || !ptext_letter(text[i])) return 1;
  char field[kPduParamNameChars];
  std::memset(field, ' ', sizeof field);
  int32_t n = 0;
  for (; i < length && (ptext_letter(text[i]) || ptext_digit(text[i])); ++i) {
    if (n == kTextNameMax) return 1;
    field[n++] = ptext_upper(text[i]);
  }
  // The caller's name is written only once the whole word has passed, so result 1 leaves it
  // untouched while result 2 still delivers it.
  std::memcpy(name, field, sizeof field);
  while (i < length && text[i] == ' ') ++i;
  if (i >= length || text[i] != '=' || i + 1 >= length) return 2;
  // For "ab1 = 5" this steps from the "=" at index 4 past the blank to 6, the offset returned with
  // the name AB1.
  for (++i; i < length && text[i] == ' ';) ++i;
  if (i >= length) return 2;
  *offset = i;
  return 0;
}

int32_t C_pdu_rtext(const char* text, int32_t length, char* buffer, int32_t* out_length, double* value) {
  if (length < 0) length = 0;
  // Names in the text stand for the values of the drawing's parameters.
  *value = 0.0;
  if (pdu_txt_eval(text, length, value) != 0) {
    *value = 0.0;
    buffer[0] = '\0';
    *out_length = 0;
    return -1;
  }
  bool letter = false;
  for (int32_t i = 0; i < length; ++i) letter = letter || ptext_letter(text[i]);
  if (length >= 1 && length <= kTextValueMax && !letter) {
    std::memcpy(buffer, text, static_cast<size_t>(length));
    // A text of exactly 32 characters fills the buffer and gets no terminator, so callers must go
    // by out_length.
    if (length < kTextValueMax) buffer[length] = '\0';
    *out_length = length;
    return 0;
  }
  // "%g" keeps six significant digits: 1234567 is written 1.23457e+06, while *value keeps the full
  // number.
  int n = std::snprintf(buffer, kTextValueMax, "%g", *value);
  *out_length = n < kTextValueMax ? n : kTextValueMax - 1;
  return 1;
}

int32_t C_pdu_fndparm(const char* name, ElemPtr* set) {
  char key[kPduParamNameChars];
  std::memset(key, ' ', sizeof key);
  // The bounded length accepts a full field without a terminator; a shorter name keeps the blanks
  // behind it.
  size_t n = strnlen(name, kPduParamNameChars);
  std::memcpy(key, name, n);
  for (const ElemPtr& s : ptext_all_sets(ELEM_PARAM_SET)) {
    char named[kPduParamNameChars];
    if (C_mgqry_getsgt(&s) != 100 || !ptext_set_name(s, named)) continue;
    if (std::memcmp(named, key, sizeof key) == 0) {
      *set = s;
      return 1;
    }
  }
  return 0;
}

int32_t C_pdu_cptbfix(void) {
  ElemPtr table{};
  int32_t used = 0;
  if (C_pdu_qrycptb(1, &table, &used) >= 0) {
    for (int32_t i = 0; i < used; ++i) {
      char entry_name[kPduParamNameChars], entry_text[kPduParamTextChars];
      double v = 0.0;
      int32_t fields[4] = {};
      if (C_pdu_rtcprm(&table, i, entry_name, entry_text, &v, fields) != 0) continue;
      // Clearing runs over the table before any set is looked at, so a parameter without a set
      // ends with 0 here; the other two fields are written back as read.
      fields[0] = fields[1] = 0;
      pdu_putcprm(&table, i, entry_name, entry_text, v, fields);
    }
  }
  for (const ElemPtr& s : ptext_all_sets(ELEM_PARAM_SET)) {
    int32_t kind = C_mgqry_getsgt(&s);
    char named[kPduParamNameChars + 1];
    named[kPduParamNameChars] = '\0';
    if ((kind != 100 && kind != 101) || !ptext_set_name(s, named)) continue;
    int32_t index = C_pdu_prmfind(named);
    char entry_name[kPduParamNameChars], entry_text[kPduParamTextChars];
    double v = 0.0;
    int32_t fields[4] = {};
    if (index < 0 || C_pdu_qrycptb(1, &table, &used) < 0 ||
        C_pdu_rtcprm(&table, index, entry_name, entry_text, &v, fields) != 0)
      continue;
    // Kind 100 is marked 1 and kind 101 is marked 2; when several sets name one parameter, the
    // last one walked decides.
    fields[0] = kind == 100 ? 1 : 2;
    pdu_putcprm(&table, index, entry_name, entry_text, v, fields);
  }
  for (const ElemPtr& s : ptext_all_sets(ELEM_CONSTR_SET_3031)) {
    double old_value = 0.0, new_value = 0.0;
    pdu_dim_eval(0, &s, &old_value, &new_value);
  }
  return 0;
}

void C_pdu_brtset(int32_t mode, const ElemPtr* set) {
  if (mode != 1 && mode != 2) return;
  // Member 0 is left out, so its display does not change.
  for (int32_t i = 1, n = pdu::member_count(*set); i < n; ++i) {
    ElemPtr m{};
    if (pdu::set_member(*set, i, &m) && C_mgrpl_elmsho(&m) == 1) C_disp_bright(mode, &m);
  }
}

}  // extern "C"
