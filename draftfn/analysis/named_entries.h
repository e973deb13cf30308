// The named-entry list of the analysis family: the file of named entries,
// the grammar of one line (the file's and the operator's typed line), and
// the rows of the list window.
#ifndef TARVEX_DRAFTFN_ANALYSIS_NAMED_ENTRIES_H
#define TARVEX_DRAFTFN_ANALYSIS_NAMED_ENTRIES_H

#include <cstdint>

namespace draftfn_analysis __attribute__((visibility("hidden"))) {

constexpr int kNamedLineMax = 80;    // characters of a file line that are read
constexpr int kNamedKeyinMax = 100;  // characters of a typed line that are read
constexpr int kNamedRowLength = 96;  // a formatted row and its zero

// Parses one line and stores its entry: the entry number, -1 refused by the
// table, -2 no equals sign, -3 the line breaks the grammar.
int32_t fkan_neparse(const char* line);
// Reads the named-entry file into the table (and the rows of `window` when
// non-zero): 0, 1 the file is missing, 2 an entry was refused.
int32_t fkan_neload(int32_t window);
// One row of the list; key, text and comment are padded in place (key 7
// bytes, text and comment 31).
void fkan_nefmt(int32_t number, char* key, char* text, char* comment, double value, char* row);
// The decimals a value is written with in a row.
int32_t fkan_nedecimals(double value);
int32_t fkan_nerow(int32_t window, int32_t entry);  // 0, or -1 no such entry
void fkan_neclear(int32_t window);
int32_t fkan_nereset(int32_t window);
// The list window: made and filled (its number, or 0), one event of it
// (0 go on, 1 closed, -1 a typed line refused, or the confirmation's
// answer), and the confirmation (2 yes, 0 no, an attention result + 10).
int32_t fkan_neopen();
int32_t fkan_neevent(int32_t window);
int32_t fkan_neconf();

}  // namespace draftfn_analysis

#endif
