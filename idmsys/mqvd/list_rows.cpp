/*
 * Turns a model record into one fixed-column text line for a list box and parses such a line back
 * into a record. Both layouts share the code through RowColumns, which moves the columns by a
 * shift. Adding builds the line, converts the text and passes it to the list; reading takes the
 * same steps backwards. The status and kind tables serve both directions, so a label changed there
 * changes writing and parsing together. Model text, updating user and date are for display and are
 * not read back.
 */
#include "idmsys/mqvd/list_rows.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "idmsys/idm/idm_dates.h"
#include "idmsys/idm/idm_strings.h"
#include "idmsys/idm/model_record.h"

namespace {

constexpr int kRowLine = 1025;
constexpr int kRowNameWidth = 20;
constexpr int kRowTextWidth = 57;
constexpr int kRowUserWidth = 8;
constexpr int kRowDateWidth = 10;

// Columns of a layout: the group layout shifts every field behind group and
// user by 12.
struct RowColumns {
  int shift;
  bool group;
  int flags() const { return shift; }
  int name() const { return shift + 5; }
  int status() const { return shift + 26; }
  int kind() const { return shift + 29; }
  // The 57 characters of text fill columns 34 to 90, which leaves column 91 blank in front of the
  // user at 92.
  int text() const { return shift + 34; }
  int user() const { return shift + 92; }
  int date() const { return shift + 101; }
};
constexpr RowColumns kRowModel{0, false};
// The shift of 12 makes room for the group in columns 0 to 3 and the user in 5 to 10; the flags
// then start at 12 and the name at 17.
constexpr RowColumns kRowGroup{12, true};

// The index is the read status minus 1, so blanks stand for status 1 and RO for 3. Each label must
// stay two characters wide, as row_get compares exactly that many.
constexpr std::string_view kRowStatus[] = {"  ", "PW", "RO", "LK", "BD", "RL"};

struct RowKind {
  int type;
  std::string_view label;
};
// LD has only two characters because the drawing version fills the rest of the four columns. No
// label is the beginning of another, so the order of the search does not matter; a new label must
// keep to that.
constexpr RowKind kRowKinds[] = {{1, "W2S "}, {2, "W2D "}, {4, "W23 "},  {7, "W2  "},  {8, "W3  "},  {16, "LD"},
                                 {32, "QV  "}, {64, "NB  "}, {128, "TRK "}, {256, "GX  "}, {512, "WPD "}};

bool row_type_ok(int type) { return type >= IDM_REC_S && type <= IDM_REC_XC; }
bool row_extended(int type) { return type == IDM_REC_X || type == IDM_REC_XC; }
bool row_client(int type) { return type == IDM_REC_SC || type == IDM_REC_XC; }

size_t row_record_size(int type) { return idm_mem_record_size(type); }

// Writes at most width characters of text at the column (the rest of the
// column stays blank).
void row_put(char* line, int column, const char* text, size_t width) {
  if (text == nullptr) return;
  // The length is bounded by the width, so a field that fills its width without a terminator can
  // be passed too.
  const size_t n = strnlen(text, width);
  std::memcpy(line + column, text, n);
}

// Application value 1 of the record selects the form. 5 March 2024 shows as 05/03/2024 for 3, as
// 2024/03/05 for 4 and as 03/05/2024 for other values, while 1 prints the stored date number
// unconverted. A missing date or a failed conversion gives ten blanks.
void row_date(char* line, int column, int type, void* record) {
  const IdmDate* date = IDM_idm_idmmodel_getUpdate(type, record);
  const int form = static_cast<int>(IDM_idm_idmmodel_getApldata1(type, record));
  char text[32];
  if (date == nullptr) {
    std::snprintf(text, sizeof text, "%*s", kRowDateWidth, "");
  } else if (form == 1) {
    std::snprintf(text, sizeof text, "%7d", date->date);
  } else {
    IdmCalendar c{};
    if (!IDM_idm1_idmdate_tocalendar(date->date, date->time, &c))
      std::snprintf(text, sizeof text, "%*s", kRowDateWidth, "");
    else if (form == 3)
      std::snprintf(text, sizeof text, "%02d/%02d/%4d", c.day, c.month, c.year);
    else if (form == 4)
      std::snprintf(text, sizeof text, "%04d/%02d/%02d", c.year, c.month, c.day);
    else
      std::snprintf(text, sizeof text, "%02d/%02d/%4d", c.month, c.day, c.year);
  }
  // The date ends the row; a wider text than the column is cut there.
  text[kRowDateWidth] = '\0';
  // The terminator is copied along and ends the row here; without it the line would run on in
  // blanks up to kRowLine.
  std::memcpy(line + column, text, std::strlen(text) + 1);
}

// Builds the row into line (kRowLine + 1 bytes).  Short records end behind
// the name.
void row_build(const RowColumns& cols, int type, void* record, char* line) {
  std::memset(line, ' ', kRowLine);
  line[kRowLine] = '\0';
  // Client records leave the group and user columns blank, but their other fields are shifted all
  // the same, so the columns of a mixed list line up.
  if (cols.group && !row_client(type)) {
    row_put(line, 0, IDM_idm_idmmodel_getGroup(type, record), 4);
    row_put(line, 5, IDM_idm_idmmodel_getUser(type, record), 6);
  }
  const char* name = IDM_idm_idmmodel_getModelname(type, record);
  size_t name_len = name ? strnlen(name, kRowNameWidth) : 0;
  // A client name is cut at its first dot, so BRACKET.model shows as BRACKET. Only the first 20
  // characters are searched, and a name without a dot among them is cut at 20.
  if (name != nullptr && row_client(type)) {
    const void* dot = std::memchr(name, '.', name_len);
    if (dot != nullptr) name_len = static_cast<size_t>(static_cast<const char*>(dot) - name);
  }
  if (name != nullptr) std::memcpy(line + cols.name(), name, name_len);
  if (!row_extended(type)) {
    // The row of a short record ends at column 25 in the model layout and at 37 in the group
    // layout.
    line[cols.name() + kRowNameWidth] = '\0';
    return;
  }
  const int f = cols.flags();
  if (IDM_idm_idmmodel_getPlotF(type, record) == 1) line[f] = 'P';
  if (IDM_idm_idmmodel_getRasterF(type, record) == 1) line[f + 1] = 'R';
  if (IDM_idm_idmmodel_getOverlayF(type, record) == 1) line[f + 2] = 'O';
  if (IDM_idm_idmmodel_getCompF(type, record) != 0) line[f + 3] = 'C';
  const int status = IDM_idm_idmmodel_getReadF(type, record);
  row_put(line, cols.status(), status >= 1 && status <= 6 ? kRowStatus[status - 1].data() : "??", 2);
  const int kind = IDM_idm_idmmodel_getDwgtype(type, record);
  for (const RowKind& k : kRowKinds) {
    if (k.type != kind) continue;
    std::memcpy(line + cols.kind(), k.label.data(), k.label.size());
    // The version goes directly behind LD, so a version of 12 gives LD12.
    if (kind == 16) row_put(line, cols.kind() + 2, IDM_idm_idmmodel_getDwgver(type, record), 2);
    break;
  }
  row_put(line, cols.text(), IDM_idm_idmmodel_getModeltext(type, record), kRowTextWidth);
  row_put(line, cols.user(), IDM_idm_idmmodel_getUuserid(type, record), kRowUserWidth);
  row_date(line, cols.date(), type, record);
}

int row_add(const RowColumns& cols, UiObject* list, int row, int type, void* record) {
  if (!row_type_ok(type) || record == nullptr) return 0;
  char line[kRowLine + 1];
  char converted[kRowLine + 1];
  row_build(cols, type, record, line);
  IDM_idm1_idmstr_sjtoeuc(converted, line);
  const char* texts[1] = {converted};
  UI_uiapi_ListAddItems(list, texts, 1, 0, 3, row, 1);
  return 1;
}

// The strings in info belong to the caller of the list query and are released on the failure path
// as well as after a good read.
void row_info_free(UiListInfo& info) {
  for (char*& t : info.texts) {
    std::free(t);
    t = nullptr;
  }
}

bool row_is(const char* at, std::string_view label) { return std::memcmp(at, label.data(), label.size()) == 0; }

int row_get(const RowColumns& cols, UiObject* list, int row, int type, void* record) {
  if (!row_type_ok(type) || record == nullptr) return 0;
  UiListInfo info{};
  if (UI_uiapi_ListGetInfo(list, row, 1, &info) != 0 || info.texts[0] == nullptr) {
    row_info_free(info);
    return 0;
  }
  char line[kRowLine + 1];
  char work[kRowLine + 1];
  // The cap keeps the copy and its terminator inside work, however long the row in the list is.
  const size_t n = strnlen(info.texts[0], kRowLine);
  std::memcpy(work, info.texts[0], n);
  work[n] = '\0';
  row_info_free(info);
  IDM_idm1_idmstr_euctosj(line, work);
  // Columns behind the row's end read as blanks.
  const size_t used = std::strlen(line);
  // With the padding each column can be compared without a look at the row's length. A row written
  // from a short record and read as an extended one gives no flags, no kind and status 1, whose
  // label is blanks.
  std::memset(line + used, ' ', kRowLine - used);
  line[kRowLine] = '\0';

  std::memset(record, 0, row_record_size(type));
  if (row_extended(type)) {
    const char* f = line + cols.flags();
    if (f[0] == 'P') IDM_idm_idmmodel_putPlotF(type, record, 1);
    if (f[1] == 'R') IDM_idm_idmmodel_putRasterF(type, record, 1);
    if (f[2] == 'O') IDM_idm_idmmodel_putOverlayF(type, record, 1);
    // The row shows C for any nonzero value, so a value other than 1 comes back as 1.
    if (f[3] == 'C') IDM_idm_idmmodel_putCompF(type, record, 1);
    for (int i = 0; i < 6; ++i) {
      if (!row_is(line + cols.status(), kRowStatus[i])) continue;
      // Only 1 to 4 are stored; the data manager refuses the others.
      if (i < 4) IDM_idm_idmmodel_putReadF(type, record, i + 1);
      break;
    }
    for (const RowKind& k : kRowKinds) {
      if (!row_is(line + cols.kind(), k.label)) continue;
      IDM_idm_idmmodel_putDwgtype(type, record, k.type);
      if (k.type == 16) {
        char version[3] = {line[cols.kind() + 2], line[cols.kind() + 3], '\0'};
        IDM_idm_idmmodel_putDwgver(type, record, version);
      }
      break;
    }
  }
  char name[kRowNameWidth + 1];
  std::memcpy(name, line + cols.name(), kRowNameWidth);
  name[kRowNameWidth] = '\0';
  // Client names lose the blanks that fill the column; server names are passed on with them, at
  // the full 20 characters.
  if (row_client(type))
    for (int i = kRowNameWidth - 1; i >= 0 && name[i] == ' '; --i) name[i] = '\0';
  IDM_idm_idmmodel_putModelname(type, record, name);
  return 1;
}

}  // namespace

extern "C" {

int MQVD_mqvd1_modellbx_additem(UiObject* list, int row, int type, void* record) {
  return row_add(kRowModel, list, row, type, record);
}

int MQVD_mqvd1_modellbx_additem2(UiObject* list, int row, int type, void* record) {
  return row_add(kRowGroup, list, row, type, record);
}

// A row does not tell its layout, so it must be read by the function that matches the one it was
// added with. Otherwise the name of a group row, at column 17, would be looked for at 5.
int MQVD_mqvd1_modellbx_getitem(UiObject* list, int row, int type, void* record) {
  return row_get(kRowModel, list, row, type, record);
}

int MQVD_mqvd1_modellbx_getitem2(UiObject* list, int row, int type, void* record) {
  return row_get(kRowGroup, list, row, type, record);
}

void mqvd_modellbx_clear(UiObject* list) { UI_uiapi_ListDeleteItems(list, 1, 0); }

int mqvd_modellbx_fill(UiObject* list, int date_form, IdmMem* buffer, int first_row) {
  if (buffer == nullptr) return 1;
  UI_uiapi_ListSetDisplay(list, 1);
  IdmMemArray* cursor = IDM_idm_memarray_open(buffer);
  if (cursor != nullptr) {
    const int type = static_cast<int>(buffer->type);
    int used = 0;
    IDM_idm_memarray_used(cursor, &used);
    for (int i = 0, row = first_row; i < used; ++i, ++row) {
      void* record = nullptr;
      switch (type) {
        case IDM_REC_S: record = IDM_idm_memarray_readsp(cursor); break;
        case IDM_REC_X: record = IDM_idm_memarray_readxp(cursor); break;
        case IDM_REC_SC: record = IDM_idm_memarray_readscp(cursor); break;
        case IDM_REC_XC: record = IDM_idm_memarray_readxcp(cursor); break;
        default: break;
      }
      // An unsupported buffer type or an unreadable record ends the loop only; the cursor is still
      // closed and the list's display setting still put back below.
      if (record == nullptr) break;
      // row_date takes the form from this value, so it has to be stored before the row is built.
      // Short records show no date and are left alone.
      if (row_extended(type)) IDM_idm_idmmodel_putApldata1(type, record, static_cast<uint32_t>(date_form));
      MQVD_mqvd1_modellbx_additem(list, row, type, record);
    }
    IDM_idm_memarray_close(cursor);
  }
  UI_uiapi_ListSetDisplay(list, 0);
  return 1;
}

}  // extern "C"
