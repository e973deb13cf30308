// The BOM list file: the texts of the table picture gathered into a list,
// sorted into lines and cells by position, and written as a plain text file
// in one of three forms (fixed columns, separated, quoted and separated),
// with the checks before an existing file is written over.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/sjis.h"
#include "idmsys/sys/line_file.h"
#include "idmsys/sys/sys_error.h"
#include "partsfn/display/messages.h"
#include "partsfn/model/global_values.h"
#include "partsfn/tables/bom_table.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/nlslib/nlslib.h"

namespace {

constexpr int32_t kTextType = 1000;
constexpr int32_t kBomPictureModel = 7002;
constexpr int32_t kLineLimit = 406;
constexpr const char kListFileName[] = "PARTSLST.TXT";

// One node of the text list.
struct TextNode {
  TextNode* prev;
  BomTextData data;
  TextNode* next;
};

TextNode* node_first() { return static_cast<TextNode*>(TABLE.text_first); }

void list_clear() {
  for (TextNode* n = node_first(); n;) {
    TextNode* next = n->next;
    std::free(n);
    n = next;
  }
  TABLE.text_first = TABLE.text_cursor = TABLE.text_last = nullptr;
  TABLE.text_cursor_index = TABLE.text_count = 0;
}

// The node at a 1-based index within the count, walked from the cursor
// when it lies at or before the index.
TextNode* list_at(int32_t index) {
  TextNode* n = node_first();
  int32_t i = 1;
  if (TABLE.text_cursor && TABLE.text_cursor_index >= 1 && TABLE.text_cursor_index <= index) {
    n = static_cast<TextNode*>(TABLE.text_cursor);
    i = TABLE.text_cursor_index;
  }
  for (; n && i < index; ++i) n = n->next;
  if (n) {
    TABLE.text_cursor = n;
    TABLE.text_cursor_index = index;
  }
  return n;
}

MsgId list_dialog(uint32_t number) { return parts_dialog_id(kPartsMessageBlock, number, 1, 1); }

// The operating-system form of a kept name: a volume id in the first byte
// becomes its drive letter; a name that already starts with a drive letter
// stays as it is.
void list_os_name(char* name) {
  const unsigned char c = static_cast<unsigned char>(name[0]);
  const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  if (!(letter && name[1] == ':')) C_parts_gtflpath(0, name);
}

// Gathers the texts of the table picture, header titles excepted, into the
// text list in drawing order; 0, or 212 when a node cannot be had.
int32_t list_gather() {
  DLM_pop_ChgDrawActive(kBomWindow, 6);
  // The drawing area shows the picture's model: it is the one walked.
  const int32_t saved = MD.current_instance;
  const int32_t picture = C_mltmi_mifind(kBomPictureModel);
  if (picture > 0) C_mltmi_micrnt(picture);
  C_mgoper_rsttrv(1);
  C_mgoper_sttrvs(0, 0, 0, 0, 5, 0, 0, 0, 1);
  list_clear();
  int32_t rc = 0, index = 0;
  std::vector<char> chars(4096);
  ElemPtr prev{0, 0}, next{};
  for (;;) {
    C_mgqry_nexte(&prev, &next);
    if (next.elem == 0) break;
    prev = next;
    if (C_mgqry_getgt(&next) != kTextType) continue;
    BomTextData d{};
    int32_t n = 0;
    std::fill(chars.begin(), chars.end(), '\0');
    if (C_cptxt_gettxt(&next, chars.data(), &n, d.position, nullptr) != 0) continue;
    n = std::min<int32_t>(n, static_cast<int32_t>(chars.size()) - 1);
    const int32_t length = C_tool1_txtrlen(NLS_code_asptxsgt(10), n, chars.data());
    C_func1_kjchng(3, chars.data(), &n);
    if (length <= 0 || n <= 0 || C_mgqry_getersb(&next) == 1) continue;
    n = std::min(n, length);
    while (n > 0 && chars[static_cast<size_t>(n - 1)] == ' ') --n;  // trailing blanks of the converted text
    if (n <= 0) continue;
    if (n > kBomListTextBytes)
      n = static_cast<int32_t>(sys::sjis_cut(chars.data(), static_cast<size_t>(n), kBomListTextBytes));
    std::memcpy(d.text, chars.data(), static_cast<size_t>(n));
    d.text[n] = '\0';
    d.element = next.elem;
    if ((rc = bom_textlist_ctl(21, ++index, &d)) != 0) break;
  }
  C_mgoper_rsttrv(2);
  if (MD.current_instance != saved) C_mltmi_micrnt(saved);
  DLM_pop_ChgDrawActive(0, 0);
  return rc;
}

// A column of the list as the BOM record gives it.
struct ListColumn {
  int32_t width;  // in characters (bytes)
  int32_t alignment;
  bool numeric;
};

// A line being built and the line file it goes to.
struct ListWriter {
  int handle;
  int32_t mode;
  int32_t limit;
  char fill1, fill2;
  std::string line;
  int32_t failure = 0;  // 2 or 3 once a write failed

  void put(const std::string& text) {
    if (failure != 0) return;
    if (SYS_file_putln(handle, text.c_str()) != 0) failure = SYS_file_error() == SYS_ERR_NOSPACE ? 3 : 2;
  }
  void append(const std::string& cell) {
    if (bom_list_flush(static_cast<int32_t>(line.size()), static_cast<int32_t>(cell.size()), limit) == 1 &&
        !line.empty()) {
      put(line);
      line.clear();
    }
    line += cell;
  }
  void end_line() {
    put(line);
    line.clear();
  }
  static void add(std::string& s, char c) {
    if (c != '\0') s += c;
  }
  // A cell holding a text.
  void text_cell(const char* text, const ListColumn& col) {
    const size_t n = strnlen(text, kBomListTextBytes);
    std::string s;
    switch (mode) {
      case 1: {
        if (n == 0 || col.width <= 0) return;
        s.assign(static_cast<size_t>(col.width) + 1, '\0');
        if (bom_pad_field(col.alignment, col.width, static_cast<int32_t>(n), text, s.data()) != 0) return;
        s.resize(static_cast<size_t>(col.width));
        break;
      }
      case 2:
        s.assign(text, n);
        add(s, fill1);
        break;
      case 3:
        if (!col.numeric) add(s, fill2);
        s.append(text, n);
        if (!col.numeric) add(s, fill2);
        add(s, fill1);
        break;
      default: s.assign(text, n); break;
    }
    append(s);
  }
  // A cell with no text.
  void empty_cell(const ListColumn& col) {
    std::string s;
    if (mode == 1) {
      s.assign(static_cast<size_t>(std::max(col.width, 0)), ' ');
    } else if (mode == 2) {
      add(s, fill1);
    } else if (mode == 3) {
      if (!col.numeric) {
        add(s, fill2);
        add(s, fill2);
      }
      add(s, fill1);
    }
    if (!s.empty()) append(s);
  }
};

// The title line and the body lines from the sorted text list.
void list_lines(ListWriter& w, const std::vector<ListColumn>& cols) {
  const BomLayout* l = bom_layout();
  if (TABLE.title_switch == 1) {
    ListColumn title{0, 1, false};
    for (size_t c = 0; c < cols.size(); ++c) {
      title.width = cols[c].width;
      title.alignment = cols[c].alignment;
      char t[kBomColumnTitleChars + 1] = {};
      std::memcpy(t, l->titles[c], kBomColumnTitleChars);
      // Titles are kept blank-padded: an empty title makes an empty cell.
      for (size_t k = strnlen(t, kBomColumnTitleChars); k > 0 && t[k - 1] == ' '; --k) t[k - 1] = '\0';
      w.text_cell(t, title);
    }
    w.end_line();
  }
  const int32_t rows = bom_state()->row_count;
  int32_t index = 1;
  BomTextData d{};
  bool have = bom_textlist_ctl(31, index, &d) == 0;
  for (int32_t line = 0; line < rows; ++line) {
    for (int32_t c = 0; c < static_cast<int32_t>(cols.size()); ++c) {
      int32_t col = -1, row = -1;
      // A text that lies in no cell, or in a cell already passed, would
      // hold the cursor for good and leave every later line empty: it is
      // skipped.
      while (have) {
        const bool in_cell = parts_tbl_cellat(0, d.position, &col, &row) == 0;
        if (in_cell && (row > line || (row == line && col >= c))) break;
        have = bom_textlist_ctl(31, ++index, &d) == 0;
      }
      if (have && col == c && row == line) {
        w.text_cell(d.text, cols[static_cast<size_t>(c)]);
        have = bom_textlist_ctl(31, ++index, &d) == 0;
      } else {
        w.empty_cell(cols[static_cast<size_t>(c)]);
      }
    }
    w.end_line();
  }
}

}  // namespace

extern "C" {

int32_t bom_textlist_ctl(int32_t operation, int32_t index, BomTextData* data) {
  if (operation != 11 && operation != 21 && operation != 31) return BOM_BAD_KIND;
  if (index < 1) return BOM_BAD_INDEX;
  if (operation == 11) {
    list_clear();
    return BOM_OK;
  }
  if (operation == 31) {
    if (index > TABLE.text_count || !data) return BOM_BAD_INDEX;
    *data = list_at(index)->data;
    return BOM_OK;
  }
  while (TABLE.text_count < index) {
    auto* n = static_cast<TextNode*>(std::calloc(1, sizeof(TextNode)));
    if (!n) return BOM_NO_MEMORY;
    n->prev = static_cast<TextNode*>(TABLE.text_last);
    if (n->prev)
      n->prev->next = n;
    else
      TABLE.text_first = n;
    TABLE.text_last = n;
    ++TABLE.text_count;
  }
  if (data) list_at(index)->data = *data;
  return BOM_OK;
}

int32_t bom_textlist_sort(int32_t direction) {
  if (direction != 1 && direction != -1) return BOM_BAD_KIND;
  std::vector<BomTextData> texts;
  texts.reserve(static_cast<size_t>(TABLE.text_count));
  for (TextNode* n = node_first(); n; n = n->next) texts.push_back(n->data);
  // Each line starts at the lowest (or highest) y left, the earlier text on
  // a tie, and takes every text within half the tolerance of it: after a
  // stable sort by y those are the texts that follow it.
  std::vector<size_t> by_y(texts.size());
  for (size_t i = 0; i < by_y.size(); ++i) by_y[i] = i;
  std::stable_sort(by_y.begin(), by_y.end(), [&](size_t a, size_t b) {
    return direction == 1 ? texts[a].position[1] < texts[b].position[1] : texts[a].position[1] > texts[b].position[1];
  });
  const double half = UNITS.distance_tol / 2.0;
  std::vector<size_t> order;
  order.reserve(texts.size());
  for (size_t i = 0; i < by_y.size();) {
    const double y0 = texts[by_y[i]].position[1];
    size_t j = i;
    while (j < by_y.size() && std::abs(texts[by_y[j]].position[1] - y0) <= half) ++j;
    std::vector<size_t> line(by_y.begin() + static_cast<std::ptrdiff_t>(i), by_y.begin() + static_cast<std::ptrdiff_t>(j));
    std::sort(line.begin(), line.end(), [&](size_t a, size_t b) {
      if (texts[a].position[0] != texts[b].position[0]) return texts[a].position[0] < texts[b].position[0];
      return a < b;
    });
    order.insert(order.end(), line.begin(), line.end());
    i = j;
  }
  TextNode* n = node_first();
  for (size_t k : order) {
    n->data = texts[k];
    n = n->next;
  }
  TABLE.text_cursor = nullptr;
  TABLE.text_cursor_index = 0;
  return BOM_OK;
}

int32_t bom_pad_field(int32_t alignment, int32_t width, int32_t length, const char* text, char* out) {
  if (alignment < 1 || alignment > 3 || width <= 0 || length <= 0) return -1;
  const size_t have = strnlen(text, static_cast<size_t>(length));
  const size_t n = sys::sjis_cut(text, have, static_cast<size_t>(width));
  const size_t blanks = static_cast<size_t>(width) - n;
  const size_t left = alignment == 1 ? 0 : alignment == 3 ? blanks : blanks / 2;
  std::memset(out, ' ', left);
  std::memcpy(out + left, text, n);
  std::memset(out + left + n, ' ', blanks - left);
  out[width] = '\0';
  return 0;
}

int32_t bom_list_flush(int32_t line_length, int32_t cell_length, int32_t limit) {
  return line_length + cell_length > limit ? 1 : 0;
}

void C_parts_bomini() {
  char dir[16] = {};
  C_parts_gtflpath(1, dir);
  std::snprintf(TABLE.list_dir, sizeof TABLE.list_dir, "%s\\", dir);
  std::snprintf(TABLE.list_base, sizeof TABLE.list_base, "%s", kListFileName);
  char full[sizeof TABLE.list_file] = {};
  const std::string joined = std::string(TABLE.list_dir) + TABLE.list_base;
  std::memcpy(full, joined.data(), std::min(joined.size(), sizeof full - 1));
  C_parts_gtflpath(9, full);
  C_parts_tbitmctl(21, 9, full);
}

int32_t bom_list_write() {
  if (list_gather() != 0) return BOM_NO_MEMORY;
  const BomLayout* l = bom_layout();
  if (!l || !bom_state() || bom_textlist_sort(l->direction) != 0) return -1;
  PartsBomRecord record{};
  const int32_t format = l->format_number;
  if (parts_sysf_bomrec(format, &record) != 0 || C_parts_tblset(format, record) != 0) return -1;
  std::vector<ListColumn> cols;
  int32_t limit = kLineLimit;
  for (int32_t c = 0; c < record.column_count && c < kBomMaxColumns; ++c) {
    const PartsBomColumn& rc = record.columns[c];
    ListColumn col{};
    col.width = record.text_height > 0.0 ? static_cast<int32_t>(rc.width / record.text_height) : 0;
    col.alignment = rc.alignment;
    col.numeric = rc.code == BOM_CODE_SEQNO || rc.code == BOM_CODE_QTY;
    limit = std::max(limit, col.width);
    cols.push_back(col);
  }
  char name[sizeof TABLE.list_file + 4] = {};
  C_parts_tbitmctl(31, 9, name);
  list_os_name(name);
  const int handle = SYS_file_open(name, "w+", 3);
  if (handle == 0) {
    const int err = SYS_file_error();
    if (err == SYS_ERR_NOSPACE) {
      C_parts_dspdlg(list_dialog(149));
      return 3;
    }
    if (err == SYS_ERR_NOTDIR || err == SYS_ERR_ACCESS) {
      C_parts_dspdlg(list_dialog(146));
      return 2039;
    }
    C_parts_dspdlg(list_dialog(165));
    return 1;
  }
  ListWriter w{handle, TABLE.output_mode, limit, TABLE.fill1[0], TABLE.fill2[0], {}};
  list_lines(w, cols);
  if (w.failure != 0) {
    SYS_file_close(handle);
    SYS_file_delete(name);
    C_parts_dspdlg(list_dialog(w.failure == 2 ? 150 : 149));
    return w.failure;
  }
  if (SYS_file_close(handle) != 0) {
    SYS_file_delete(name);
    C_parts_dspdlg(list_dialog(149));
    return 3;
  }
  return BOM_OK;
}

int32_t C_parts_tbloutpt() {
  char name[sizeof TABLE.list_file + 4] = {};
  C_parts_tbitmctl(31, 9, name);
  list_os_name(name);
  if (C_tool2_access(name, 0) == 0) {
    if (C_tool2_access(name, 2) != 0) {
      C_parts_dspdlg(list_dialog(146));
      return 2038;
    }
    const int handle = SYS_file_open(name, "a+b", 2);
    if (handle == 0) {
      const int err = SYS_file_error();
      if (err == SYS_ERR_NOSPACE) {
        C_parts_dspdlg(list_dialog(149));
        return 2034;
      }
      C_parts_dspdlg(list_dialog(146));
      return err == SYS_ERR_ACCESS ? 2039 : 2038;
    }
    SYS_file_close(handle);
    const int32_t answer = C_parts_dspdlg(parts_dialog_id(kPartsMessageBlock, 147, 2, 1));
    if (answer != 1) return answer;
  }
  return bom_list_write();
}

}  // extern "C"
