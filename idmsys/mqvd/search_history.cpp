/*
 * Keeps the recently entered texts of the search fields in one static table and mirrors a kind's
 * entries into its list widget. A committed field goes through mqvd_history_commit to
 * mqvd_history_set, which adds the text and refills the list from the table, so the table is the
 * source and the widget a copy. A kind outside the table adds nothing and fills no list.
 */
#include "idmsys/mqvd/search_history.h"

#include <cstring>
#include <string>

#include "common/sjis.h"
#include "idmsys/idm/idm_strings.h"
#include "idmsys/idm/pn_fields.h"

namespace {

struct MqvdHistoryKind {
  int count = 0;
  char entries[kMqvdHistoryEntries][kMqvdHistoryText + 1] = {};
};

MqvdHistoryKind g_mqvd_history[kMqvdHistoryKinds];

bool mqvd_history_kind_ok(int kind) { return kind >= 0 && kind < kMqvdHistoryKinds; }

void mqvd_history_store(char* entry, const char* text) {
  size_t len = std::strlen(text);
  size_t cut = sys::sjis_cut(text, len, kMqvdHistoryText);
  std::memcpy(entry, text, cut);
  entry[cut] = '\0';
}

}  // namespace

extern "C" {

int mqvd_history_find(const char* text, int kind, int* index) {
  if (!mqvd_history_kind_ok(kind) || text == nullptr) return 0;
  const MqvdHistoryKind& k = g_mqvd_history[kind];
  for (int i = 0; i < k.count; ++i) {
    if (UI_uiapi_Strcmp(k.entries[i], text) == 0) {
      if (index) *index = i;
      return 1;
    }
  }
  return 0;
}

int mqvd_history_add(const char* text, int kind) {
  if (!mqvd_history_kind_ok(kind) || text == nullptr) return 0;
  std::string work(text);
  IDM_idm1_strblnks_Strip_BlanksB(work.data());
  // The strip works on the string's buffer and leaves its size alone, so the length is taken
  // again; without this a text of blanks would not count as empty.
  work.resize(std::strlen(work.c_str()));
  if (work.empty()) return 0;
  // Compare in the form the entry would be stored in, so a long text found
  // again is the same entry.
  char stored[kMqvdHistoryText + 1];
  mqvd_history_store(stored, work.c_str());
  MqvdHistoryKind& k = g_mqvd_history[kind];
  int at = 0;
  if (mqvd_history_find(stored, kind, &at)) {
    // The stored spelling is saved before the shift below overwrites its slot.
    std::memcpy(stored, k.entries[at], sizeof stored);
  } else {
    // With 3 entries a new text makes the count 4 and at 3; with 20 the count stays and at is 19,
    // so the oldest entry is dropped.
    if (k.count < kMqvdHistoryEntries) ++k.count;
    at = k.count - 1;
  }
  // Runs from at downwards so that no entry is overwritten before it has moved: adding C again to
  // A, B, C gives C, A, B.
  for (int i = at; i > 0; --i) std::memcpy(k.entries[i], k.entries[i - 1], sizeof k.entries[i]);
  std::memcpy(k.entries[0], stored, sizeof stored);
  return 1;
}

void mqvd_history_fill(UiObject* list, int kind) {
  if (list == nullptr || !mqvd_history_kind_ok(kind)) return;
  UI_uiapi_ListDeleteItems(list, 1, 0);
  const MqvdHistoryKind& k = g_mqvd_history[kind];
  for (int i = 0; i < k.count; ++i) {
    const char* text = k.entries[i];
    UI_uiapi_ListAddItems(list, &text, 1, 0, 0, 0, 0);
  }
  if (k.count > 0) {
    UI_uiapi_ListSetPosition(list, 1);
    int first = 1;
    UI_uiapi_ListSelectItems(list, &first, 1, 1);
  }
}

void mqvd_search_match_all(char* out) {
  char shown[64] = {};
  IDM_idm_system_wilddisp("                    ", shown);
  std::string pattern;
  // A blank name shown with two commas has three fields and gives "*,*,*".
  for (const char* p = shown; *p; ++p) {
    if (*p == ',') pattern += "*,";
  }
  pattern += "*";
  if (pattern.size() > 40) pattern.resize(40);
  std::memcpy(out, pattern.c_str(), pattern.size() + 1);
}

void mqvd_history_seed(void) {
  char pattern[41];
  mqvd_search_match_all(pattern);
  mqvd_history_add(pattern, 1);
  mqvd_history_add("*", 2);
}

void mqvd_history_set(UiObject* field, UiObject* list, char* text, int kind) {
  if (text == nullptr) return;
  if (kind == 2) {
    if (char* dot = std::strchr(text, '.')) *dot = '\0';
  }
  if (text[0] != '\0') {
    mqvd_history_add(text, kind);
    mqvd_history_fill(list, kind);
  } else {
    mqvd_history_fill(list, kind);
    if (kind == 1) {
      mqvd_history_seed();
      // The fill above ran before the seeding, so the list is filled again to show the new entry.
      mqvd_history_fill(list, kind);
    }
  }
  if (field) UI_uiapi_VaSetValues(field, UI_ATTR_FIELD_TEXT, text, 0);
}

void mqvd_history_commit(UiObject* field, UiObject* list, int kind) {
  if (field == nullptr) return;
  const char* typed = nullptr;
  UI_uiapi_VaGetValues(field, UI_ATTR_FIELD_TEXT, &typed, 0);
  // A copy, because mqvd_history_set may cut the text in place.
  std::string text = typed ? typed : "";
  // Set adds the text, a file name cut at its extension first, so the
  // extension never enters the history.
  mqvd_history_set(field, list, text.data(), kind);
}

int mqvd_history_count(int kind) { return mqvd_history_kind_ok(kind) ? g_mqvd_history[kind].count : 0; }

const char* mqvd_history_entry(int kind, int index) {
  if (!mqvd_history_kind_ok(kind) || index < 0 || index >= g_mqvd_history[kind].count) return nullptr;
  // Points into the table, so a later add or reset can change the text behind it.
  return g_mqvd_history[kind].entries[index];
}

void mqvd_history_reset(void) {
  for (auto& k : g_mqvd_history) k = MqvdHistoryKind{};
}

}  // extern "C"
