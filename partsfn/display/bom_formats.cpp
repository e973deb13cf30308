// The bill-of-materials formats of the parts system file in the list
// windows: the module's copy of the BOM records, the format list and the
// four lines of a format's information.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "partsfn/display/bom_windows.h"
#include "partsfn/display/pop_codes.h"
#include "partsfn/model/sysfile.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

// Shows the bill-of-materials formats in the list windows. parts_pop_bomrecs reads the records
// into g_bom_formats at the first fill and lists their names; parts_pop_bomrec then serves a
// record by its line number, and parts_pop_fmtinfo uses it to write the labels and four aligned
// lines of one format. The list must therefore be filled before the information is asked for, and
// later fills reuse the records without reading again.
constexpr int32_t kInfoList = 13;
constexpr int32_t kInfoName = 2, kInfoRules = 6, kInfoHeight = 4, kInfoRows = 8;
constexpr int32_t kInfoPixelsPerChar = 7;

// The records, read once at the first fill of the format list.
std::vector<PartsBomRecord> g_bom_formats;
// Set after a successful read, so a failed one is tried again at the next fill.
bool g_bom_formats_read = false;

std::string fmt_trimmed(const char* text, size_t width) {
  // The field may fill its whole width without a NUL, so the length is bounded by width. Blanks
  // are cut at the end, not at the front.
  std::string s(text, strnlen(text, width));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The title of a column by its field code; empty for a code without one.
std::string fmt_title(const PartsBomRecord& r, int32_t code) {
  if (code >= 0 && code < kBomTitles) return fmt_trimmed(r.field_titles[code], kBomTitleChars);
  // Codes from 100 index the list titles: 102 takes list_titles[2], which fmt_name shows as LIST[
  // 3].
  if (code >= 100 && code < 100 + kBomTitles) return fmt_trimmed(r.list_titles[code - 100], kBomTitleChars);
  if (code == 1001) return fmt_trimmed(r.id_title, kBomTitleChars);
  if (code == 10000) return fmt_trimmed(r.seq_title, kBomTitleChars);
  if (code == 10001) return fmt_trimmed(r.qty_title, kBomTitleChars);
  return "";
}

std::string fmt_name(int32_t code) {
  char text[32] = {};
  // Names count from 1 although codes count from 0, so code 0 gives FIELD[ 1]. An unknown code
  // leaves the zeroed text and gives an empty name.
  if (code >= 0 && code < kBomTitles) std::snprintf(text, sizeof text, "%s%s[%2d]", "", "FIELD", code + 1);
  else if (code >= 100 && code < 100 + kBomTitles) std::snprintf(text, sizeof text, "%s%s[%2d]", "", "LIST", code - 99);
  else if (code == 1001) return "PARTSID";
  else if (code == 10000) return "SEQNO";
  else if (code == 10001) return "QTY";
  return text;
}

void fmt_pad(std::string* line, const std::string& cell, int32_t width) {
  // Cut or filled to exactly width characters, so that a column's cells start at the same place in
  // the lines they are added to.
  std::string c = cell.substr(0, static_cast<size_t>(width));
  c.resize(static_cast<size_t>(width), ' ');
  *line += c;
}

const char* fmt_rule_letter(int32_t code) { return code == 0 ? "M" : code == 1 ? "L" : code == 2 ? "H" : nullptr; }

}  // namespace

extern "C" {

// Lines count from 1. The pointer leads into g_bom_formats and stays good after later fills, since
// the vector is not replaced once read.
const PartsBomRecord* parts_pop_bomrec(int32_t* result, int32_t n) {
  if (n < 1 || n > static_cast<int32_t>(g_bom_formats.size())) {
    *result = POP_EMPTY_RECORD;
    return nullptr;
  }
  *result = POP_DONE;
  return &g_bom_formats[static_cast<size_t>(n) - 1];
}

// request->line comes in as the line to select and goes out as the number of names added; when 0
// is returned it is unchanged.
int32_t parts_pop_bomrecs(int32_t* result, int32_t window, int32_t list, WinRequest* request) {
  if (request->line <= 0) {
    *result = POP_NOTHING;
    return 0;
  }
  if (!g_bom_formats_read) {
    int32_t count = 0;
    if (C_parts_gtbomcnt(&count) != 0 || count < 1) {
      *result = POP_DLGMGR_FAILED;
      return 0;
    }
    std::vector<PartsBomRecord> records(static_cast<size_t>(count));
    int32_t read = 0;
    if (C_parts_gtbomdt(1, count, &read, records.data()) != 0 || read < 1) {
      *result = POP_DLGMGR_FAILED;
      return 0;
    }
    // The system file may deliver fewer records than it counted; the empty rest must not appear as
    // formats.
    records.resize(static_cast<size_t>(std::min(read, count)));
    g_bom_formats = std::move(records);
    g_bom_formats_read = true;
  }
  int32_t added = 0;
  for (const PartsBomRecord& r : g_bom_formats) {
    const std::string name = fmt_trimmed(r.format_name, sizeof r.format_name);
    if (DLM_pop_LBoxAddEnd(window, list, name.c_str()) != 0) {
      // A failure at the first name fails the fill; a later one keeps the names already added, and
      // the result becomes POP_INCOMPLETE.
      if (added == 0) {
        *result = POP_DLGMGR_FAILED;
        return 0;
      }
      break;
    }
    ++added;
  }
  if (added < request->line) {
    *result = POP_DLGMGR_FAILED;
    return 0;
  }
  // Position and highlight need the requested line, so they come before request->line is
  // overwritten with the count.
  DLM_pop_SetListPosition(window, list, 1, 0, request->line);
  DLM_pop_SetListHighlight(window, list, 3, request->line);
  const bool all = added == static_cast<int32_t>(g_bom_formats.size());
  request->line = added;
  *result = all ? POP_DONE : POP_INCOMPLETE;
  return 1;
}

int32_t parts_pop_fmtcolwidth(const PartsBomRecord* record) {
  size_t longest = 0;
  for (int32_t c = 0; c < record->column_count && c < kBomColumns; ++c)
    longest = std::max(longest, fmt_title(*record, record->columns[c].code).size());
  // Two characters more than the longest title, and at least 11: a longest title of 5 gives 11,
  // one of 12 gives 14. The minimum also leaves room for names such as FIELD[ 1], nine characters
  // long.
  return longest < 9 ? 11 : static_cast<int32_t>(longest) + 2;
}

// Returns 1 once the format exists, even if a window call failed; *result tells the two apart.
int32_t parts_pop_fmtinfo(int32_t* result, int32_t window, WinRequest* request) {
  int32_t rc = POP_DONE;
  const PartsBomRecord* r = parts_pop_bomrec(&rc, request->line);
  if (!r) {
    *result = POP_NOTHING;
    return 0;
  }
  const int32_t w = parts_pop_fmtcolwidth(r);
  const int32_t n = std::min(r->column_count, kBomColumns);
  int32_t failed = 0;
  // Three columns of 11 characters give (11 * 3 + 1) * 7 = 238 pixels. Failures are gathered in
  // failed, so one failed call does not keep the others from running.
  failed |= DLM_pop_SetListWidth(window, kInfoList, (w * n + 1) * kInfoPixelsPerChar);
  const std::string name = fmt_trimmed(r->format_name, sizeof r->format_name);
  failed |= DLM_pop_SetLabel(window, kInfoName, name.c_str());
  std::string rules;
  for (int32_t code : r->rule_kinds) {
    const char* letter = fmt_rule_letter(code);
    // Kinds without a letter are left out together with their comma: 0, 5, 2 gives M,H.
    if (!letter) continue;
    if (!rules.empty()) rules += ",";
    rules += letter;
  }
  failed |= DLM_pop_SetLabel(window, kInfoRules, rules.c_str());
  char text[64];
  std::snprintf(text, sizeof text, "%-8.2f", r->text_height);
  failed |= DLM_pop_SetLabel(window, kInfoHeight, text);
  std::snprintf(text, sizeof text, "%s,%-8.2f", r->direction == 1 ? "UP" : "DOWN", r->row_height);
  failed |= DLM_pop_SetLabel(window, kInfoRows, text);
  // From top to bottom: titles, field names, widths and alignment letters, built column by column
  // and added once all columns are done.
  std::string lines[4];
  for (int32_t c = 0; c < n; ++c) {
    const PartsBomColumn& col = r->columns[c];
    fmt_pad(&lines[0], fmt_title(*r, col.code), w);
    fmt_pad(&lines[1], fmt_name(col.code), w);
    std::snprintf(text, sizeof text, "%-8.2f", col.width);
    fmt_pad(&lines[2], text, w);
    const char* align = col.alignment == 1 ? "L" : col.alignment == 2 ? "C" : col.alignment == 3 ? "R" : nullptr;
    if (align) fmt_pad(&lines[3], align, w);
  }
  for (const std::string& line : lines) failed |= DLM_pop_LBoxAddEnd(window, kInfoList, line.c_str());
  *result = failed ? POP_DLGMGR_FAILED : POP_DONE;
  return 1;
}

}  // extern "C"
