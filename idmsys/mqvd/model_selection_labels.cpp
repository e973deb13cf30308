/*
 * Builds the texts by which a selection dialog shows its location and name pattern, and turns a
 * typed pattern back into search criteria. The label functions compose a string and hand it to one
 * setter, which ignores a null object. The pattern parser writes the name and the name bit that
 * the pattern label reads later. The callback slot is a single pointer for the whole program, so
 * setting it replaces the previous caller's.
 */
#include "idmsys/mqvd/model_selection_labels.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "idmsys/idm/pn_fields.h"
#include "idmsys/idm/pn_layout.h"
#include "idmsys/idm/volume_table.h"
#include "idmsys/mqvd/search_history.h"

namespace {

MqvdSelCallback g_mqvd_sel_callback = nullptr;

const char* labels_text(const char* text) { return text ? text : ""; }

void labels_set(UiObject* object, const std::string& text) {
  if (object) UI_uiapi_VaSetValues(object, UI_ATTR_FIELD_TEXT, text.c_str(), 0);
}

}  // namespace

extern "C" {

void mqvd_label_location(UiObject* field, const IdmModelS* location) {
  if (location == nullptr) return;
  char text[64];
  std::snprintf(text, sizeof text, "%s:%s,%s", labels_text(IDM_idm_vvtbl_vvname(location->vol, 0)), location->group,
                location->user);
  labels_set(field, text);
}

void mqvd_label_hostkind(UiObject* label, const IdmModelS* location) {
  if (location == nullptr) return;
  const int kind = IDM_idm_vvtbl_vvtype(location->vol, 0);
  // A kind outside these five still takes the long form below, with three blanks for its name;
  // only kind 0 leaves the single blank.
  const char* name = kind == 1 ? "QVX" : kind == 2 ? "QV2" : kind == 4 ? "QVW" : kind == 8 ? "GXS" : kind == 16 ? "WDS" : "   ";
  const std::string host = labels_text(IDM_idm_vvtbl_vvname(location->vol, 1));
  std::string text = " ";
  if (kind == 8 || kind == 16) {
    text = " " + std::string(name) + "_" + host;
  } else if (kind != 0) {
    text = " " + std::string(name) + "_" + host + "/" + labels_text(IDM_idm_vvtbl_vvname(location->vol, 2));
  }
  labels_set(label, text);
}

void mqvd_label_pattern(UiObject* field, const IdmModelS*, const IdmSearchCriteria* criteria) {
  if (criteria != nullptr && (criteria->options & IDM_SEARCH_NAME)) {
    // The length is bounded because a name may fill its array without a terminator.
    labels_set(field, std::string(criteria->name, strnlen(criteria->name, sizeof criteria->name)));
    return;
  }
  char all[41];
  mqvd_search_match_all(all);
  labels_set(field, all);
}

int mqvd_mdlsel_pattern(const char* typed, IdmSearchCriteria* criteria, char* templ) {
  if (templ) templ[0] = '\0';
  std::string text = typed ? typed : "";
  if (text.empty()) {
    criteria->options &= ~IDM_SEARCH_NAME;
    criteria->name[0] = '\0';
    return 0;
  }
  IdmPnFields table{};
  idm_system_get_pnfields(&table);
  if (text.find(',') == std::string::npos) {
    int fields = 0;
    while (fields < 8 && table.field[fields].width != 0) ++fields;
    // Counting starts at 1 because the typed text is itself the first field: with three fields in
    // use, "AB" becomes "AB,,".
    for (int i = 1; i < fields; ++i) text += ',';
  }
  // The cut comes after the commas are added, so a text at the limit can lose them again.
  text.resize(std::min<size_t>(text.size(), kIdmPnTextMax));
  char completed[kIdmPnTextMax + 1] = {};
  const int kept = idm_system_pnfill(text.c_str(), completed);
  // Cleared first, so that a failed completion or a pattern of nothing but commas leaves no bit
  // from an earlier search; the name is stored below in either case.
  criteria->options &= ~IDM_SEARCH_NAME;
  if (kept) {
    char wild[kIdmPnLength + 1] = {};  // the 20 positions of a name
    IDM_idm1_idmstr_wildtostr(completed, &table, wild);
    if (std::string(wild).find_first_not_of(',') != std::string::npos) criteria->options |= IDM_SEARCH_NAME;
    if (templ) std::snprintf(templ, 21, "%s", wild);
  }
  std::snprintf(criteria->name, sizeof criteria->name, "%s", completed);
  return kept;
}

void mqvd_selmode_set(MqvdSelCallback callback) { g_mqvd_sel_callback = callback; }
MqvdSelCallback mqvd_selmode_get(void) { return g_mqvd_sel_callback; }

}  // extern "C"
