// Named entries: the file, the line grammar and the rows of the list.
//
// The file comes from outside the system.  A line is taken into a buffer of
// its own and cut to 80 characters before anything looks at it (a typed
// line to the 100 its key-in field takes); every field
// is cut to its width when copied, and the value text goes nowhere but to
// coreutil's arithmetic evaluation.
#include "draftfn/analysis/named_entries.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "idmsys/sys/line_file.h"
#include "platform/coredata/drafting_blocks.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/nlslib/nlslib.h"

namespace draftfn_analysis {

namespace {

constexpr int kNeLineBuffer = 512;
constexpr int kNeFieldText = kNamedEntryText;
// The characters a name may hold.
constexpr const char* kNeKeyChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";

// Copies [from, to) cut to max characters.
void ne_take(char* out, const char* from, const char* to, size_t max) {
  size_t n = to > from ? static_cast<size_t>(to - from) : 0;
  if (n > max) n = max;
  std::memcpy(out, from, n);
  out[n] = '\0';
}

const char* ne_find(const char* from, const char* to, char c) {
  for (const char* p = from; p < to; ++p)
    if (*p == c) return p;
  return nullptr;
}

void ne_pad(char* text, size_t width) {
  size_t n = std::strlen(text);
  while (n < width) text[n++] = ' ';
  text[width] = '\0';
}

}  // namespace

int32_t fkan_neparse(const char* line) {
  size_t len = strnlen(line, kNamedKeyinMax);
  const char* end = line + len;
  const char* eq = ne_find(line, end, '=');
  if (!eq) return -2;
  char text[kNeFieldText + 1], comment[kNeFieldText + 1] = "", key[kNamedEntryKey + 1];
  ne_take(text, eq + 1, end, kNeFieldText);
  const char* at = ne_find(line, eq, '@');
  const char* p = line;
  while (p < eq && (*p == ' ' || *p == '?')) ++p;

  // A quoted key: the first double quote of the definition and a second
  // one before the equals sign, wherever the first stands (an at sign and
  // a comment may come ahead of it).
  const char* open = ne_find(p, eq, '"');
  const char* close = open ? ne_find(open + 1, eq, '"') : nullptr;
  if (p < eq && *p == '"' && !close) return -3;
  if (close) {
    p = open;
    if (text[0] == '\0' || close - p + 1 > kNamedEntryKey) return -3;
    ne_take(key, p, close + 1, kNamedEntryKey);
    // An at sign inside or ahead of the quotes belongs to the key; the
    // comment then starts at the next one after them.
    if (at && at < close) at = ne_find(close + 1, eq, '@');
    if (at) ne_take(comment, at + 1, eq, kNeFieldText);
    return C_nament_store(key, text, comment, 0.0);
  }

  const char* stop = at ? at : eq;
  size_t n = 0;
  for (const char* q = p; q < stop && n < static_cast<size_t>(kNamedEntryKey); ++q)
    if (*q != ' ') key[n++] = *q;
  key[n] = '\0';
  if (n == 0 || std::isdigit(static_cast<unsigned char>(key[0])) || std::strspn(key, kNeKeyChars) != n) return -3;
  if (at) ne_take(comment, at + 1, eq, kNeFieldText);

  int32_t status = 0;
  C_nament_convert(key, static_cast<int32_t>(std::strlen(key)), &status);
  C_nament_convert(text, static_cast<int32_t>(std::strlen(text)), &status);
  // A name defined again starts from 0, so a text that names itself sees 0.
  char k[kNamedEntryKey + 1], t[kNeFieldText + 1], c[kNeFieldText + 1];
  double v = 0.0;
  for (int32_t i = 0; C_nament_get(i, k, t, c, &v) == 0; ++i) {
    if (std::strcmp(k, key) == 0) {
      C_nament_store(k, t, c, 0.0);
      break;
    }
  }
  double value = 0.0;
  C_nament_eval(text, &value);
  return C_nament_store(key, text, comment, value);
}

int32_t fkan_neload(int32_t window) {
  char path[kFkpathLength + 1];
  ne_take(path, FKPATH.named_entries, FKPATH.named_entries + strnlen(FKPATH.named_entries, kFkpathLength),
       kFkpathLength);
  if (C_nament_chkpath(0, path) != 0) return 1;
  int handle = SYS_file_open(path, "r", 3);
  if (handle == 0) return 1;
  bool refused = false;
  char buf[kNeLineBuffer];
  for (;;) {
    int rc = SYS_file_getln(handle, buf, kNeLineBuffer);
    if (rc == 1 || rc == -1) break;
    buf[kNamedLineMax] = '\0';
    if (buf[0] == '\0' || buf[0] == '*') continue;
    bool wide = false;
    for (const char* q = buf; *q && !wide; ++q) wide = NLS_code_sjischk(static_cast<unsigned char>(*q)) != 0;
    if (wide) continue;
    int32_t entry = fkan_neparse(buf);
    if (entry == -1) {
      refused = true;
      break;
    }
    if (window) fkan_nerow(window, entry);
  }
  SYS_file_close(handle);
  return refused ? 2 : 0;
}

int32_t fkan_nedecimals(double value) {
  int32_t d = 2;
  if (value != 0.0 && std::isfinite(value)) d = static_cast<int32_t>(std::trunc(std::log10(std::fabs(value))));
  int32_t e = 5 - d;
  if (e < -1) e = -1;
  if (e > 9) e = 9;
  return e < 9 - d ? e : 9 - d;
}

void fkan_nefmt(int32_t number, char* key, char* text, char* comment, double value, char* row) {
  ne_pad(key, kNamedEntryKey);
  ne_pad(text, kNeFieldText);
  ne_pad(comment, kNeFieldText);
  char field[kNamedEntryNumMax + 9] = "            ";
  if (key[0] != '"') C_nament_fmtnum(value, 12, fkan_nedecimals(value), field);
  std::snprintf(row, kNamedRowLength, "%3d %s :%12.12s | %s | %s", number + 1, key, field, text, comment);
}

namespace {

void ne_put_row(int32_t window, int32_t i, char* key, char* text, char* comment, double value) {
  char row[kNamedRowLength];
  fkan_nefmt(i, key, text, comment, value, row);
  DLM_pop_AddListItem(window, 1, 1, row, 3, i + 1);
}

}  // namespace

int32_t fkan_nerow(int32_t window, int32_t entry) {
  char k[kNamedEntryKey + 1], t[kNeFieldText + 1], c[kNeFieldText + 1];
  double v = 0.0;
  if (entry < 0 || C_nament_get(entry, k, t, c, &v) != 0) return -1;
  if (window) ne_put_row(window, entry, k, t, c, v);
  // Every other entry is worked out again in table order, so that entries
  // naming the changed one follow it.
  for (int32_t i = 0; C_nament_get(i, k, t, c, &v) == 0; ++i) {
    if (i == entry) continue;
    C_nament_store(k, t, c, 0.0);
    double value = 0.0;
    if (k[0] != '"') C_nament_eval(t, &value);
    C_nament_store(k, t, c, value);
    if (window) ne_put_row(window, i, k, t, c, value);
  }
  return 0;
}

void fkan_neclear(int32_t window) { DLM_pop_DelListItem(window, 1, 0, 0); }

int32_t fkan_nereset(int32_t window) {
  C_nament_clear();
  if (window) fkan_neclear(window);
  return 0;
}

}  // namespace draftfn_analysis
