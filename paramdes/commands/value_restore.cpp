// Putting back every change of the modification undo list, and the value
// list and value group picks that change parameters through it.
#include "paramdes/commands/value_restore.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/param_command_services.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/param_tables.h"
#include "paramdes/binding/param_texts.h"
#include "paramdes/binding/solve_views.h"
#include "platform/coreutil/coreutil.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

// Restoring reads a record by its kind. A dimension's old words are its value and its payload the
// old text. A definition adds the table index as key. A parameter uses only key and value. An
// added parameter uses only the name in its payload, to delete it.
constexpr int32_t kVrKindDimension = 1;
constexpr int32_t kVrKindDefinition = 2;
constexpr int32_t kVrKindParameter = 3;
constexpr int32_t kVrKindAdded = 4;
constexpr int32_t kVrValueListSet = 101;
// Stands as the payload of a parameter record, whose restore uses only the key and the old value.
constexpr char kVrBlanks[] = "    ";

// Writes the old value into entry `index` of the drawing's table, the rest
// of the entry unchanged.
void vr_put_value(const ElemPtr& table, int32_t index, double value) {
  char name[kPduParamNameChars];
  char text[kPduParamTextChars];
  double held = 0.0;
  int32_t fields[4] = {};
  // The put writes a whole entry, so the present name, text and fields are read first. A failed
  // read leaves the table untouched.
  if (C_pdu_rtcprm(&table, index, name, text, &held, fields) != 0) return;
  pdu_putcprm(&table, index, name, text, value, fields);
}

}  // namespace

namespace fkpd {

// Breaks the text twice: once for the length, then for the characters into a buffer of that size.
// An empty text gives true with an empty string, and the outputs are written only on success.
bool text_chars(const ElemPtr& text, std::string* chars, int32_t* subtype) {
  int32_t sub = 0, length = 0, status = 0;
  if (C_cptxt_brktxt(3, &text, &sub, nullptr, nullptr, &length, nullptr, &status) != 0 || length < 0) return false;
  std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
  if (length > 0 && C_cptxt_brktxt(3, &text, &sub, nullptr, nullptr, &length, buffer.data(), &status) != 0)
    return false;
  chars->assign(buffer.data(), static_cast<size_t>(length));
  if (subtype) *subtype = sub;
  return true;
}

// `name` needs room for kPduParamNameChars + 1 bytes, since all of them are cleared first. A
// result other than 2 counts as no name, and the value read along with it is dropped.
bool text_param_name(const ElemPtr& text, char* name) {
  std::string chars;
  if (!text_chars(text, &chars, nullptr)) return false;
  double value = 0.0;
  std::memset(name, 0, kPduParamNameChars + 1);
  return C_fkpd_asignprm(chars.data(), static_cast<int32_t>(chars.size()), name, &value) == 2;
}

bool param_recorded(int32_t index) {
  std::vector<unsigned char> payload(kFkpdUndoPayloadMax);
  ElemPtr element{};
  int32_t key = 0, old[2] = {}, length = 0, kind = 0;
  // The list has no count here: records are read by position until the kind comes back as -1.
  for (int32_t i = 0; (kind = C_fkpd_udget(i, &element, &key, old, payload.data(), &length)) != -1; ++i)
    if ((kind == kVrKindDefinition || kind == kVrKindParameter) && key == index) return true;
  return false;
}

void value_words(double value, int32_t* words) { std::memcpy(words, &value, sizeof value); }

double words_value(const int32_t* words) {
  double value = 0.0;
  std::memcpy(&value, words, sizeof value);
  return value;
}

// The list is cleared only after the restore has read it, and the display stays off in between.
void put_back(bool popup_open) {
  if (C_fkpd_uduse() <= 0) return;
  C_pdu_dspctl(0, 0);
  C_fkpd_restall();
  C_fkpd_udclear();
  C_pdu_dspctl(1, 0);
  if (popup_open) C_fkpd_prmpop_draw();
}

}  // namespace fkpd

extern "C" {

// Works in two passes over the list and leaves the list itself filled; put_back clears it
// afterwards.
void C_fkpd_restall() {
  ElemPtr table{};
  int32_t used = 0;
  // Without a table the parameter values are skipped, while dimensions and definition texts still
  // go back.
  bool has_table = C_pdu_qrycptb(1, &table, &used) >= 0;
  std::vector<unsigned char> payload(kFkpdUndoPayloadMax);
  ElemPtr element{};
  int32_t key = 0, old[2] = {}, length = 0, kind = 0;
  for (int32_t i = 0; (kind = C_fkpd_udget(i, &element, &key, old, payload.data(), &length)) != -1; ++i) {
    const char* chars = reinterpret_cast<const char*>(payload.data());
    int32_t status = 0;
    if (kind == kVrKindDimension) {
      C_disp_bright(3, &element);
      ElemPtr value_member{}, text{};
      C_pdu_getdmem(&element, &value_member, &text);
      C_mgrpl_replce_l(&value_member, 2, 0, old);
      std::string now;
      int32_t sub = 0;
      // The present characters are not used; the read supplies the sub-type, which the restored
      // text keeps.
      if (fkpd::text_chars(text, &now, &sub)) C_cptxt_modtxt(4, &text, sub, nullptr, nullptr, length, chars, &status);
    } else if (kind == kVrKindDefinition) {
      ElemPtr value_text{};
      std::string now;
      int32_t sub = 0;
      if (C_meqry_getmem(&element, 1, 2, &value_text) == 1 && fkpd::text_chars(value_text, &now, &sub)) {
        SSR_ssr_ssr(5, 1, &value_text, &status);
        C_cptxt_modtxt(3, &value_text, sub, nullptr, nullptr, length, chars, &status);
      }
      C_pdu_brtset(1, &element);
      // The table value goes back even when the set's value text could not be read.
      if (has_table) vr_put_value(table, key, fkpd::words_value(old));
    } else if (kind == kVrKindParameter) {
      if (has_table) vr_put_value(table, key, fkpd::words_value(old));
    }
  }
  // Deletions move later entries up: they come after every restore by
  // index.
  for (int32_t i = 0; (kind = C_fkpd_udget(i, &element, &key, old, payload.data(), &length)) != -1; ++i) {
    // For example, deleting entry 3 first would make entry 5 into entry 4, and an old value
    // recorded for index 5 would land in the wrong entry.
    if (kind != kVrKindAdded) continue;
    char name[kPduParamNameChars + 1] = {};
    // The zeroed extra byte keeps a full-length name terminated. Deleting by name means one
    // deletion does not disturb the next.
    std::memcpy(name, payload.data(), static_cast<size_t>(std::min<int32_t>(length, kPduParamNameChars)));
    pdu_prmdel(name);
  }
}

// The set's first member names the parameter and the picked text gives the value. Both are read
// before the table changes. Returns 0 with `index` written, or 1.
int32_t C_fkpd_selenum(const ElemPtr* set, const ElemPtr* text, int32_t* index) {
  ElemPtr name_text{};
  char name[kPduParamNameChars + 1] = {};
  if (C_meqry_getmem(set, 1, 1, &name_text) != 1 || !fkpd::text_param_name(name_text, name)) return 1;
  std::string chars;
  double value = 0.0;
  if (!fkpd::text_chars(*text, &chars, nullptr) ||
      C_fkpd_asignval(chars.data(), static_cast<int32_t>(chars.size()), &value) != 0)
    return 1;
  // `old` goes in as the new value and comes back as the one it replaced, which the record below
  // needs.
  double old = value;
  int32_t at = C_pdu_prmval(3, name, &old);
  if (at < 0) return 1;
  // Only the first change is recorded, so undoing returns to the value before all picks: 10, then
  // 20, then 30 leaves 10 in the list.
  if (!fkpd::param_recorded(at)) {
    int32_t words[2];
    fkpd::value_words(old, words);
    if (C_fkpd_udadd(kVrKindParameter, text, at, words[0], words[1], kVrBlanks, 4) < 0) {
      // A change that cannot be recorded could not be undone, so the previous value is exchanged
      // back at once.
      C_pdu_prmval(3, name, &old);
      return 1;
    }
  }
  *index = at;
  return 0;
}

// Each member text is traced to its own value list, whose parameter then takes that text's value.
// The first failure ends the loop with 1; parameters already set keep their new values, and the
// undo list holds what put_back needs.
int32_t C_fkpd_selfind(const ElemPtr* set) {
  int32_t is_set = 0, members = 0, parents = 0;
  C_meqry_qryset(set, &is_set, &members, &parents);
  for (int32_t m = 2; m < members; ++m) {
    ElemPtr member{}, list{};
    int32_t index = 0;
    if (C_meqry_getmem(set, 1, m, &member) != 1 || C_pdu_tstpcs(&member, ELEM_PARAM_SET, kVrValueListSet, &list) != 1 ||
        C_fkpd_selenum(&list, &member, &index) != 0)
      return 1;
  }
  return 0;
}

}  // extern "C"
