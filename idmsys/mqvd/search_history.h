// The input history of the criteria dialog's text fields: 20 kinds of 20
// texts each, newest first, kept for the life of the library.  Kinds in use:
// 1 model name patterns, 2 drawing-file name patterns, 3 text patterns,
// 4 updating users.  An entry holds at most kMqvdHistoryText characters; a
// longer text is cut there, never inside a two-byte character.
#ifndef TARVEX_IDMSYS_MQVD_SEARCH_HISTORY_H
#define TARVEX_IDMSYS_MQVD_SEARCH_HISTORY_H

#include "platform/uikit/uikit.h"

extern "C" {

enum { kMqvdHistoryKinds = 20, kMqvdHistoryEntries = 20, kMqvdHistoryText = 200 };

// 1 with *index the place of the first entry of the kind equal to text, else 0.
int mqvd_history_find(const char* text, int kind, int* index);
// Puts text (trailing blanks stripped) at the top of the kind; a text
// already there moves up keeping its stored spelling.  An empty text or a
// kind out of range adds nothing (0); else 1.
int mqvd_history_add(const char* text, int kind);
// Replaces the list's items by the kind's entries, newest first, shows and
// selects the first.
void mqvd_history_fill(UiObject* list, int kind);
// Shows text in the field and its kind's history in the list; for kind 2
// the text is first cut at its first "." (in place).  An empty text of kind
// 1 seeds the history first.
void mqvd_history_set(UiObject* field, UiObject* list, char* text, int kind);
// Adds the match-all pattern of the current part-number fields to kind 1
// and "*" to kind 2.
void mqvd_history_seed(void);
// The field's text into the kind's history, then shown again (set).
void mqvd_history_commit(UiObject* field, UiObject* list, int kind);

// The match-all pattern of the current field table: one "*" per
// part-number field, separated by commas (out: 41 bytes).
void mqvd_search_match_all(char* out);

// Test access: the number of entries of a kind, an entry, and emptying all.
int mqvd_history_count(int kind);
const char* mqvd_history_entry(int kind, int index);
void mqvd_history_reset(void);

}  // extern "C"

#endif
