// Drawing the bill-of-materials table as model elements: the cell
// geometry, the text record and its fitting into a cell, the row
// attribute element that ties a row's texts to its part, the texts of a
// row, its sequence numbers and quantity, the rules of new rows, and the
// pass that draws every listed row.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "partsfn/tables/bom_draw.h"
#include "partsfn/tables/bom_table.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/fnlib2/fnlib2.h"
#include "platform/nlslib/nlslib.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

constexpr int32_t kDrawTextType = 1000;
constexpr int32_t kDrawAttrType = 3008;
constexpr int32_t kDrawRoomWords = 292;
constexpr int32_t kDrawMaxText = 4096;

// The record is an array of 32-bit words of which some hold floats, so the bits are copied with
// memcpy; reading through a float pointer would break the aliasing rules. i counts words, not
// bytes.
float draw_float(const int32_t* rec, int i) {
  float f;
  std::memcpy(&f, &rec[i], sizeof f);
  return f;
}
void draw_set_float(int32_t* rec, int i, double v) {
  float f = static_cast<float>(v);
  std::memcpy(&rec[i], &f, sizeof f);
}

// The absolute value keeps the margin positive for a negative text height. It equals the gap that
// parts_tbl_txtattr puts in word 2.
double draw_margin(const BomLayout& l) { return std::fabs(l.text_height) * 2.0 / 7.0; }

// The anchor X of an aligned text of width w in column c; false for an
// alignment other than 1, 2 or 3.
bool draw_anchor_x(const BomLayout& l, int32_t c, int32_t alignment, double w, double* x) {
  // Callers pass the character width of record word 1 as w, not the length of the whole text. With
  // text height 7, w = 5 and a column from 0 to 40, m is 2 and the anchors are 4.5, 20 and 35.5
  // for alignments 1, 2 and 3. Edge c + 1 is read, so it has to exist.
  const double m = draw_margin(l);
  switch (alignment) {
    case 1: *x = l.edges[c] + m + w / 2.0; return true;
    case 2: *x = (l.edges[c] + l.edges[c + 1]) / 2.0; return true;
    case 3: *x = l.edges[c + 1] - w / 2.0 - m; return true;
    default: return false;
  }
}

// A text converted to the drawing's text code: mode 2 for words, mode 0
// for numbers.
std::vector<char> draw_converted(const char* text, int32_t length, int32_t mode) {
  // Twice the input leaves room for characters that grow to two bytes. The input needs no
  // terminator, since exactly `length` bytes are read; n goes in as that length and comes back as
  // the converted one.
  std::vector<char> buf(static_cast<size_t>(length) * 2 + 1, '\0');
  std::memcpy(buf.data(), text, static_cast<size_t>(length));
  int32_t n = length;
  C_func1_kjchng(mode, buf.data(), &n);
  buf.resize(static_cast<size_t>(n));
  return buf;
}

// Cuts a converted field back to `width` characters, blank-padded.
void draw_field_back(const char* field, size_t bytes, char* out, size_t width) {
  // Works on a copy because the conversion rewrites its buffer in place. The zero bytes that
  // filled up the stored field are dropped first, so they do not count as text.
  std::vector<char> buf(field, field + bytes);
  int32_t n = static_cast<int32_t>(bytes);
  while (n > 0 && buf[static_cast<size_t>(n) - 1] == '\0') --n;
  C_func1_kjchng(3, buf.data(), &n);
  // Copying stops at the width, at the converted length or at a zero byte, whichever comes first.
  // The output gets blanks up to the width and no terminator, so callers compare it with memcmp.
  size_t k = 0;
  while (k < width && k < static_cast<size_t>(n) && buf[k] != '\0') ++k;
  std::memcpy(out, buf.data(), k);
  std::memset(out + k, ' ', width - k);
}

// A null pointer is turned away before the check call; after that both the return code and the
// status have to be 0.
bool draw_valid(const ElemPtr& e) {
  int32_t status = 1;
  return !elem_is_null(e) && C_mgqry_ptrchk(&e, &status) == 0 && status == 0;
}

// Every text of the current instance, in pointer order.
template <class F>
void draw_each_text(F&& visit) {
  // The traversal is bracketed by the calls with 1 and 2, so a visitor stops it by returning false
  // and the loop breaks instead of returning. Callers that change or erase texts collect the
  // pointers first and work on them after the traversal.
  C_mgoper_rsttrv(1);
  ElemPtr prev{0, 0}, next{};
  for (;;) {
    C_mgqry_nexte(&prev, &next);
    if (next.elem == 0) break;
    prev = next;
    if (C_mgqry_getgt(&next) == kDrawTextType && !visit(next)) break;
  }
  C_mgoper_rsttrv(2);
}

bool draw_anchor_of(const ElemPtr& text, double* anchor) {
  return C_cptxt_gettxt(&text, nullptr, nullptr, anchor, nullptr) == 0;
}

// The band of rows a..b (either order) in Y, exclusive bounds.
void draw_band(const BomLayout& l, int32_t a, int32_t b, double* lo, double* hi) {
  // Example: direction -1, row height 10, rows 3 and 2. The swap gives 2..3, the products are -20
  // and -40, and the band becomes -40 to -20. Sorting the products as well makes either direction
  // work.
  if (a > b) std::swap(a, b);
  double y0 = l.direction * l.row_height * a, y1 = l.direction * l.row_height * (b + 1);
  *lo = std::min(y0, y1);
  *hi = std::max(y0, y1);
}

// Stores a text in a cell: created, fitted (erased when it cannot be) and
// written back, attached to the row attribute when that is valid.  0 also
// for an erased text; else the failing call's code.
int32_t draw_cell_text(const ElemPtr& attr, int32_t column, int32_t row, const char* text, int32_t length,
                       int32_t convert_mode) {
  // A nonzero status here ends the call before any element is made.
  int32_t status = 0;
  C_mgqry_mfulck(2, kDrawRoomWords, &status);
  if (status != 0) return status;
  int32_t rec[kTextParamWords];
  parts_tbl_txtattr(rec);
  double anchor[2];
  int32_t alignment = 0;
  // A column that gives no anchor, such as one with an unknown alignment, just stays empty: 0 lets
  // the rest of the row be drawn.
  if (parts_tbl_anchor(column, row, rec, anchor, &alignment) != 0) return 0;
  std::vector<char> chars = draw_converted(text, length, convert_mode);
  ElemPtr made{};
  if (int32_t rc = C_merpl_puttxt(1, anchor, rec, static_cast<int32_t>(chars.size()), chars.data(), &made, &status);
      rc != 0)
    return rc;
  // The text is stored before it is fitted because parts_tbl_fittxt measures the element itself.
  // Its result then exists only in anchor and rec, which the two calls below write back.
  if (parts_tbl_fittxt(&made, column, anchor, rec) != 0) {
    C_mgers_erasee(&made, &status);
    return 0;
  }
  C_cptxt_modtxt(1, &made, 0, anchor, nullptr, 0, nullptr, &status);
  C_cptxt_modtxt(2, &made, 0, nullptr, rec, 0, nullptr, &status);
  // The column number serves as the slot in the row attribute. A failed attachment is reported as
  // 1, not as the code of the call.
  if (draw_valid(attr) && C_merpl_attatt(&attr, column, &made) != 0) return 1;
  return 0;
}

// The last library record looked up.
struct DrawLibCache {
  // The placeholder ends in a zero byte within the eight bytes compared, so a blank-padded library
  // name cannot match it and the first lookup has to read a record.
  char name[9] = "@@@@@@@";
  LibRecord record{};
};
DrawLibCache& draw_lib_cache() {
  static DrawLibCache cache;
  return cache;
}

}  // namespace

extern "C" {

// For height 7 the floats are 7, 5, 2 and 3.5. Height and line spacing keep the sign of the
// layout's height, while width and gap are made positive. Alignment 1 is only a start value that
// parts_tbl_anchor replaces with the column's own.
void parts_tbl_txtattr(int32_t* rec) {
  const BomLayout& l = *bom_layout();
  const double t = l.text_height;
  std::memset(rec, 0, sizeof(int32_t) * kTextParamWords);
  draw_set_float(rec, 0, t);
  draw_set_float(rec, 1, std::fabs(t) * 5.0 / 7.0);
  draw_set_float(rec, 2, std::fabs(t) * 2.0 / 7.0);
  draw_set_float(rec, 3, t * 0.5);
  rec[kBomTextAlignWord] = 1;
  rec[kBomTextAlignWord + 1] = 3;
}

int32_t parts_tbl_anchor(int32_t column, int32_t row, int32_t* rec, double* point, int32_t* alignment) {
  const BomLayout& l = *bom_layout();
  if (column < 0 || column > l.column_count || column >= kBomMaxColumns) return -1;
  const int32_t a = l.alignments[column];
  // Word 1 has to hold the character width already, so parts_tbl_txtattr must run on the record
  // before this call.
  if (!draw_anchor_x(l, column, a, draw_float(rec, 1), &point[0])) return -1;
  // The middle of the row: with direction -1 and height 10, row 2 gives -25. That is well inside
  // the band of draw_band, so the searches by anchor find the text again.
  point[1] = l.direction * (l.row_height * row + l.row_height / 2.0);
  // parts_tbl_fittxt takes the alignment from the record, not from the layout, so it has to be
  // stored here first.
  rec[kBomTextAlignWord] = a;
  if (alignment) *alignment = a;
  return 0;
}

int32_t parts_tbl_fittxt(const ElemPtr* text, int32_t column, double* anchor, int32_t* rec) {
  const BomLayout& l = *bom_layout();
  if (column < 0 || column >= l.column_count) return -1;
  const double m = draw_margin(l);
  // The measuring call leaves its result in the shared UTLTY block, so the length is taken right
  // after it.
  if (SSR_ssr_GetNoteInfo(text) != 0) return -1;
  const double length = UTLTY.note_length;
  const double width = l.edges[column + 1] - l.edges[column];
  // Written as negated comparisons so that a NaN is refused too. This also keeps the division
  // below away from a zero length.
  if (!(width > UNITS.distance_tol) || !(length > UNITS.distance_tol)) return -1;
  const double room = width - 2.0 * m;
  // Example: width 40 and margin 2 leave a room of 36. A length of 48 gives the factor 0.75, so
  // width 5 becomes 3.75 and gap 2 becomes 1.5; the height is not touched. Shorter texts are not
  // stretched.
  double factor = room >= length ? 1.0 : room / length;
  // A column narrower than its two margins has negative room, which would otherwise turn width and
  // gap negative.
  if (factor < 0.0) factor = 0.0;
  draw_set_float(rec, 1, draw_float(rec, 1) * factor);
  draw_set_float(rec, 2, draw_float(rec, 2) * factor);
  // Alignments 1 and 3 depend on the character width, so X has to follow the shrunk value; in a
  // column starting at 0, 4.5 becomes 3.875. Y stays as the caller set it.
  if (!draw_anchor_x(l, column, rec[kBomTextAlignWord], draw_float(rec, 1), &anchor[0])) return -1;
  return 0;
}

int32_t parts_tbl_newattr(const char* library, const char* part_id, ElemPtr* out) {
  // Starts as zeros so that the unused end of each field can be recognised and trimmed by
  // draw_field_back. The 16 and 32 bytes together fill the 12 words exactly.
  int32_t words[kBomRowKeyWords] = {};
  char* bytes = reinterpret_cast<char*>(words);
  std::vector<char> lib = draw_converted(library, 8, 2);
  std::vector<char> id = draw_converted(part_id, 16, 2);
  std::memcpy(bytes, lib.data(), std::min<size_t>(lib.size(), 16));
  std::memcpy(bytes + 16, id.data(), std::min<size_t>(id.size(), 32));
  const BomLayout& l = *bom_layout();
  int32_t status = 0;
  // One slot for each column, because texts are attached by column number, and at least one even
  // for a layout without columns.
  int32_t slots = l.column_count > 0 ? l.column_count : 1;
  return C_mecrt_makatt(NLS_code_asptxsgt(10), l.row_attribute_kind, slots, kBomRowKeyWords, words, out, &status);
}

int32_t parts_tbl_attrkey(const ElemPtr* attr, char* library, char* part_id) {
  int32_t words[kBomRowKeyWords] = {};
  int32_t kind = 0, slots = 0, n = 0;
  if (C_meqry_attqry(attr, &kind, &slots, kBomRowKeyWords, words, &n) != 0) return 8;
  const char* bytes = reinterpret_cast<const char*>(words);
  draw_field_back(bytes, 16, library, 8);
  draw_field_back(bytes + 16, 32, part_id, 16);
  return 0;
}

// Only the first attribute of the text is asked for. *attr is set last, so it keeps its old value
// when 8 is returned.
int32_t parts_tbl_rowkey(const ElemPtr* text, ElemPtr* attr, char* library, char* part_id) {
  ElemPtr found{};
  if (C_meqry_getatt(text, 1, 0, &found) != 1) return 8;
  if (parts_tbl_attrkey(&found, library, part_id) != 0) return 8;
  *attr = found;
  return 0;
}

int32_t parts_tbl_rowattr(int32_t row, ElemPtr* attr, char* library, char* part_id) {
  int32_t found = 0;
  draw_each_text([&](const ElemPtr& text) {
    double anchor[2];
    int32_t c = 0, r = 0;
    if (!draw_anchor_of(text, anchor) || parts_tbl_cellat(1, anchor, &c, &r) != 0 || r != row) return true;
    // A text in the row without a readable key does not end the search; the next text is tried.
    if (parts_tbl_rowkey(&text, attr, library, part_id) != 0) return true;
    found = 1;
    return false;
  });
  return found;
}

int32_t parts_tbl_celltext(int32_t column, int32_t row, ElemPtr* out) {
  const BomLayout& l = *bom_layout();
  if (column < 0 || column >= l.column_count) return -1;
  double lo = 0, hi = 0;
  draw_band(l, row, row, &lo, &hi);
  int32_t found = 0;
  draw_each_text([&](const ElemPtr& text) {
    double a[2];
    if (!draw_anchor_of(text, a)) return true;
    // Strict comparisons on all four sides: an anchor exactly on an edge or a row line belongs to
    // no cell.
    if (l.edges[column] < a[0] && a[0] < l.edges[column + 1] && lo < a[1] && a[1] < hi) {
      *out = text;
      found = 1;
      return false;
    }
    return true;
  });
  return found;
}

int32_t parts_tbl_number(const ElemPtr* text, int32_t* value) {
  if (C_mgqry_getgt(text) != kDrawTextType) return 2;
  std::vector<char> chars(kDrawMaxText, '\0');
  int32_t n = 0;
  if (C_cptxt_gettxt(text, chars.data(), &n, nullptr, nullptr) != 0) return 2;
  C_func1_kjchng(3, chars.data(), &n);
  // Nine digits are the limit because 999999999 still fits in 32 bits, while ten digits might not.
  // An empty text counts as not a number.
  if (n <= 0 || n > 9) return 0;
  int32_t v = 0;
  for (int32_t i = 0; i < n; ++i) {
    // A sign, a blank or a decimal point also gives 0, and *value is written only when the whole
    // text has passed.
    if (chars[static_cast<size_t>(i)] < '0' || chars[static_cast<size_t>(i)] > '9') return 0;
    v = v * 10 + (chars[static_cast<size_t>(i)] - '0');
  }
  *value = v;
  return 1;
}

int32_t parts_tbl_libfield(const char* library, int32_t field, int32_t* start, int32_t* length) {
  DrawLibCache& cache = draw_lib_cache();
  // The name is compared over eight bytes, so the caller has to pass a blank-padded name of that
  // length.
  if (std::memcmp(cache.name, library, 8) != 0) {
    LibRecord record{};
    int32_t count = 0;
    bool found = false;
    // Records are read one at a time, counting from 1, until the name matches or a read brings
    // nothing.
    for (int32_t i = 1; !found; ++i) {
      if (C_parts_gtlibdt(i, i, &count, &record) != 0 || count < 1) break;
      found = std::memcmp(record.name, library, 8) == 0;
    }
    // Without a match the record read with 0, 0 is used. It is cached under the requested name, so
    // the next field of the same library does not repeat the search. If this read fails too, the
    // cache keeps its former content.
    if (!found && (C_parts_gtlibdt(0, 0, &count, &record) != 0 || count < 1)) return -1;
    cache.record = record;
    std::memcpy(cache.name, library, 8);
    cache.name[8] = '\0';
  }
  if (field < 0 || field >= 20) return -1;
  *start = cache.record.lines[field].column;
  *length = cache.record.lines[field].length;
  return 0;
}

// Call this when library records may have changed. Only the name is reset; that alone forces the
// next lookup to read again.
void parts_tbl_libforget() {
  std::memcpy(draw_lib_cache().name, "@@@@@@@", 8);
}

// Draws into row s.row_count, so the caller must not raise that count until the texts are done.
int32_t parts_tbl_rowtexts(const ElemPtr* attr, BomRow row) {
  const BomLayout& l = *bom_layout();
  const BomTableState& s = *bom_state();
  for (int32_t c = 0; c < s.column_count && c < kBomMaxColumns; ++c) {
    const int32_t code = l.codes[c];
    char text[32] = {};
    const char* chars = nullptr;
    int32_t length = 0, mode = 2;
    if (code >= BOM_CODE_FIELD_FIRST && code <= BOM_CODE_FIELD_LAST) {
      int32_t start = 0, len = 0;
      if (parts_tbl_libfield(row.library, code, &start, &len) != 0) continue;
      // start counts from 1: start 5 and length 10 take bytes 4 to 13. A field that reaches beyond
      // the row's data is skipped, not cut.
      if (start < 1 || len < 1 || start - 1 + len > static_cast<int32_t>(sizeof row.data)) continue;
      chars = row.data + start - 1;
      length = len;
    } else if (code == BOM_CODE_LIBRARY) {
      chars = row.library;
      length = 8;
    } else if (code == BOM_CODE_PARTSID) {
      chars = row.part_id;
      length = 16;
    } else if (code == BOM_CODE_QTY) {
      length = std::snprintf(text, sizeof text, "%d", row.quantity);
      chars = text;
      mode = 0;
    } else {
      // SEQNO columns end up here as well; parts_tbl_seqtexts fills them.
      continue;
    }
    if (int32_t rc = draw_cell_text(*attr, c, s.row_count, chars, length, mode); rc != 0) return rc;
  }
  return 0;
}

int32_t parts_tbl_seqtexts(const ElemPtr* attr, int32_t first, int32_t end) {
  const BomLayout& l = *bom_layout();
  for (int32_t i = first; i < end; ++i) {
    for (int32_t c = 0; c < l.column_count; ++c) {
      if (l.codes[c] != BOM_CODE_SEQNO) continue;
      char text[16];
      // Rows count from 0 but are numbered from 1, so row 0 shows 1.
      int32_t n = std::snprintf(text, sizeof text, "%d", i + 1);
      if (int32_t rc = draw_cell_text(*attr, c, i, text, n, 0); rc != 0) return rc;
    }
  }
  return 0;
}

int32_t parts_tbl_qtytext(BomRow row) {
  // A zero quantity leaves the drawn number as it is.
  if (row.quantity == 0) return 0;
  // Gathered first because the loop below rewrites and may erase the very elements being
  // traversed.
  std::vector<ElemPtr> texts;
  draw_each_text([&](const ElemPtr& t) {
    texts.push_back(t);
    return true;
  });
  for (const ElemPtr& text : texts) {
    double anchor[2];
    if (!draw_anchor_of(text, anchor) || parts_tbl_iscode(BOM_CODE_QTY, anchor) != 1) continue;
    ElemPtr attr{};
    char library[8], part_id[16];
    if (parts_tbl_rowkey(&text, &attr, library, part_id) != 0) continue;
    // The row is recognised by its key and not by its position, so the text is found after rows
    // have been moved too.
    if (std::memcmp(library, row.library, 8) != 0 || std::memcmp(part_id, row.part_id, 16) != 0) continue;
    int32_t c = 0, r = 0;
    if (parts_tbl_cellat(1, anchor, &c, &r) != 0) continue;
    int32_t rec[kTextParamWords];
    parts_tbl_txtattr(rec);
    if (parts_tbl_anchor(c, r, rec, anchor, nullptr) != 0) continue;
    char number[16];
    int32_t n = std::snprintf(number, sizeof number, "%d", row.quantity);
    int32_t status = 0;
    // The new digits must be in the element before parts_tbl_fittxt measures it.
    C_cptxt_modtxt(3, &text, 0, nullptr, nullptr, n, number, &status);
    if (parts_tbl_fittxt(&text, c, anchor, rec) != 0) {
      C_mgers_erasee(&text, &status);
      continue;
    }
    C_cptxt_modtxt(1, &text, 0, anchor, nullptr, 0, nullptr, &status);
    C_cptxt_modtxt(2, &text, 0, nullptr, rec, 0, nullptr, &status);
  }
  return 0;
}

int32_t parts_tbl_rule(double nx, double ny, double c, double t0, double t1, ElemPtr* out) {
  const int32_t tmpl[kElemAttrWords] = {2, 0, 1, 0};
  const double data[5] = {nx, ny, c, t0, t1};
  int32_t status = 0;
  return C_mgcrt_stoelm(tmpl, 5, data, nullptr, out, &status);
}

int32_t parts_tbl_addrules(int32_t rows) {
  const BomLayout& l = *bom_layout();
  BomTableState& s = *bom_state();
  BomElementSlots& slots = *bom_slots();
  const int32_t n = l.column_count;
  const int32_t saved_first = s.first_column;
  // Changed only for the duration of this call. The loops below end through rc rather than by
  // returning, so the saved value is put back after a failure as well.
  s.first_column = 1;
  int32_t rc = 0;
  for (int32_t q = s.row_count; q < s.row_count + rows && rc == 0; ++q) {
    // The far line of row q: with direction -1 and height 10, row 3 gives -40.
    const double y = l.direction * l.row_height * (q + 1);
    ElemPtr rule{};
    rc = parts_tbl_rule(0.0, 1.0, y, l.edges[0], l.edges[n], &rule);
    for (int32_t e = 0; e <= n && rc == 0; ++e) {
      const ElemPtr& v = slots.slot[BOM_SLOT_BODY_RULES + e];
      if (!draw_valid(v)) continue;
      // With the normal (1, 0) a point at parameter t has the height -t, so the range -y to 0 runs
      // from the new bottom line up to the header line. Each vertical rule is replaced by a longer
      // one instead of getting a second piece.
      const double data[5] = {1.0, 0.0, l.edges[e], -y, 0.0};
      rc = C_mgrpl_replce(&v, 5, 0, data);
    }
  }
  s.first_column = saved_first;
  return rc;
}

int32_t parts_tbl_rowspass() {
  const BomLayout& l = *bom_layout();
  BomTableState& s = *bom_state();
  C_fkty1_rststyl(2);
  // The text set is global and restored at the end, so leaving early from the middle of this
  // function would leak the changed value.
  const int32_t saved_set = KANJI.next_text_set;
  KANJI.next_text_set = NLS_code_asptxsgt(10);
  const int32_t saved_rows = s.row_count;
  bool has_qty = false;
  for (int32_t c = 0; c < kBomMaxColumns; ++c) has_qty = has_qty || l.codes[c] == BOM_CODE_QTY;
  int32_t rc = 0;
  BomRow* rows = bom_rows();
  for (int32_t i = 0; rows && i < TABLE.row_count && i < kBomMaxRows && rc == 0; ++i) {
    // A copy, since the drawing functions take the row by value and need no access to the list.
    const BomRow row = rows[i];
    if (!(row.flags & BOM_ROW_CHANGED)) continue;
    // Rows already in the picture get only their quantity refreshed; no rules or other texts are
    // made for them.
    if (row.flags & BOM_ROW_DRAWN) {
      if (has_qty) rc = parts_tbl_qtytext(row);
      continue;
    }
    if (s.row_count >= kBomMaxRows) {
      rc = BOM_ROWS_FULL;
      break;
    }
    ElemPtr attr{};
    // The order matters: the texts need the attribute to attach to, and the rules, the sequence
    // number and the texts all take s.row_count as the row being drawn. It is therefore raised
    // only after all of them have succeeded.
    rc = parts_tbl_addrules(1);
    if (rc == 0) rc = parts_tbl_newattr(row.library, row.part_id, &attr);
    if (rc == 0) rc = parts_tbl_seqtexts(&attr, s.row_count, s.row_count + 1);
    if (rc == 0) rc = parts_tbl_rowtexts(&attr, row);
    if (rc == 0) ++s.row_count;
  }
  // One failure drops the whole pass: the row count goes back to its value at entry and the
  // pending rows are undone, so count, list and picture stay in step.
  if (rc != 0) {
    s.row_count = saved_rows;
    C_mgqry_update(0);
    bom_rows_undo(2, &TABLE.row_count);
  } else {
    bom_rows_mark(2, TABLE.row_count);
    C_mgqry_update(1);
  }
  KANJI.next_text_set = saved_set;
  C_fkty1_rststyl(1);
  return rc;
}

}  // extern "C"

namespace {

// The texts of the current instance whose anchor Y lies strictly inside
// (lo, hi), header titles left out.
std::vector<ElemPtr> draw_texts_in(double lo, double hi) {
  // Returns a list of pointers, so callers can move or erase the texts without disturbing the
  // traversal and without meeting a moved text twice.
  std::vector<ElemPtr> found;
  draw_each_text([&](const ElemPtr& t) {
    double a[2];
    if (draw_anchor_of(t, a) && lo < a[1] && a[1] < hi && parts_tbl_isframe(4, &t) == 0) found.push_back(t);
    return true;
  });
  return found;
}

void draw_move_to(const ElemPtr& text, const double* anchor) {
  int32_t status = 0;
  C_cptxt_modtxt(1, &text, 0, anchor, nullptr, 0, nullptr, &status);
}

}  // namespace

extern "C" {

int32_t parts_tbl_renum(const ElemPtr* text, double* anchor) {
  const BomLayout& l = *bom_layout();
  // Texts of other columns, and numbers with a work mark, are only moved; their characters stay.
  if (parts_tbl_iscode(BOM_CODE_SEQNO, anchor) != 1 || C_mgqry_getwork(text) != 0) {
    draw_move_to(*text, anchor);
    return 0;
  }
  const double band = l.direction * l.row_height;
  if (band == 0.0) return -1;
  // Example: direction -1, height 10 and anchor Y -25 give 2.5, so row 2 and the number 3. An
  // anchor on the header side gives a negative value and is refused, as is a NaN. In these cases
  // the text stays where it was.
  const double q = anchor[1] / band;
  if (!(q >= 0.0) || q > kBomMaxRows) return -1;
  const int32_t row = static_cast<int32_t>(q);
  int32_t column = -1;
  for (int32_t c = 0; c < l.column_count && column < 0; ++c)
    if (l.edges[c] < anchor[0] && anchor[0] < l.edges[c + 1]) column = c;
  int32_t rec[kTextParamWords];
  parts_tbl_txtattr(rec);
  // The anchor is both input and result: from the rough position it is set to the exact place for
  // the cell's alignment and the middle of the row.
  if (column < 0 || parts_tbl_anchor(column, row, rec, anchor, nullptr) != 0) return -1;
  char number[16];
  const int32_t n = std::snprintf(number, sizeof number, "%d", row + 1);
  int32_t status = 0;
  C_cptxt_modtxt(3, text, 0, nullptr, nullptr, n, number, &status);
  if (parts_tbl_fittxt(text, column, anchor, rec) != 0) {
    C_mgers_erasee(text, &status);
    return -1;
  }
  C_cptxt_modtxt(1, text, 0, anchor, nullptr, 0, nullptr, &status);
  C_cptxt_modtxt(2, text, 0, nullptr, rec, 0, nullptr, &status);
  return 0;
}

int32_t parts_tbl_shiftrows(int32_t first, int32_t last, int32_t by) {
  const BomLayout& l = *bom_layout();
  double lo = 0, hi = 0;
  draw_band(l, first, last, &lo, &hi);
  for (const ElemPtr& t : draw_texts_in(lo, hi)) {
    double a[2];
    draw_anchor_of(t, a);
    // A negative `by` moves towards the header. With direction -1 and height 10, 2 rows add -20.
    a[1] += l.direction * l.row_height * by;
    parts_tbl_renum(&t, a);
  }
  return 0;
}

int32_t parts_tbl_erserows(int32_t mode, int32_t a, int32_t b) {
  const BomLayout& l = *bom_layout();
  const BomTableState& s = *bom_state();
  const double d = l.direction, h = l.row_height;
  int32_t status = 0;
  if (mode == 8) {
    double lo = 0, hi = 0;
    draw_band(l, a, b, &lo, &hi);
    for (const ElemPtr& t : draw_texts_in(lo, hi)) C_mgers_erasee(&t, &status);
    return 0;
  }
  if (mode != 4) return -1;
  // The number of rows that remain. The state's row count is only read here, so the caller has to
  // lower it.
  const int32_t n = s.row_count - (a > b ? a - b : b - a);
  // Half a row beyond the last remaining line, which keeps rounding from deciding. With 5 rows, a
  // = 2 and b = 4, n is 3; at direction -1 and height 10 the limit is -35, so the line at -30
  // stays and the one at -40 goes.
  const double middle = d * h * (n + 0.5);
  std::vector<ElemPtr> rules;
  C_mgoper_rsttrv(1);
  ElemPtr prev{0, 0}, next{};
  for (;;) {
    C_mgqry_nexte(&prev, &next);
    if (next.elem == 0) break;
    prev = next;
    if (C_mgqry_getgt(&next) == ELEM_LINE) rules.push_back(next);
  }
  C_mgoper_rsttrv(2);
  for (const ElemPtr& r : rules) {
    double line[5];
    if (C_mgqry_retrve(&r, 5, 0, line) != 0) continue;
    // The end points' heights: point(t) = c n + t (ny, -nx).
    const double y0 = line[2] * line[1] - line[3] * line[0], y1 = line[2] * line[1] - line[4] * line[0];
    // Multiplying by the direction makes heights grow away from the header for either sign. A rule
    // with both ends before the limit is left alone.
    if (d * y0 < d * middle && d * y1 < d * middle) continue;
    const bool vertical = std::fabs(line[0]) > 0.5;
    if (vertical && C_mgqry_getersb(&r) == 0) {
      // The vertical rule now ends at the line below row n - 1, in the same form
      // parts_tbl_addrules writes. Horizontal rules beyond the limit are erased.
      const double shortened[5] = {1.0, 0.0, line[2], -d * h * n, 0.0};
      C_mgrpl_replce(&r, 5, 0, shortened);
    } else {
      C_mgers_erasee(&r, &status);
    }
  }
  return 0;
}

int32_t parts_tbl_park(int32_t mode, int32_t first, int32_t last, int32_t by) {
  if (mode != 1 && mode != 2) return -1;
  const BomLayout& l = *bom_layout();
  const double dh = l.direction * l.row_height;
  const double shift = dh * by;
  double lo = 0, hi = 0;
  draw_band(l, first, last, &lo, &hi);
  if (mode == 2) {
    // The search band is mirrored in the same way as the anchors. With direction -1 and height 10,
    // row 2 spans -30 to -20 and its parked band is 30 to 40.
    const double mlo = -hi - dh, mhi = -lo - dh;
    lo = std::min(mlo, mhi);
    hi = std::max(mlo, mhi);
  }
  for (const ElemPtr& t : draw_texts_in(lo, hi)) {
    double a[2];
    draw_anchor_of(t, a);
    // Mirrors the anchor across the header line with one row height added: -25 becomes 35, and the
    // same formula turns 35 back into -25. One pair of calls with `by` 0 therefore restores the
    // position, and in mode 2 a `by` of 1 lands one row further, at -35.
    a[1] = -a[1] - dh + shift;
    C_mgrpl_sethidb(mode == 1 ? 1 : 0, &t);
    C_mgrpl_setbrtb(0, &t);
    // Only texts coming back are renumbered, since they may land in another row. A parked anchor
    // lies on the header side, where parts_tbl_renum would refuse a SEQNO text, so mode 1 just
    // moves it.
    if (mode == 2)
      parts_tbl_renum(&t, a);
    else
      draw_move_to(t, a);
  }
  return 0;
}

}  // extern "C"
