// The bill-of-materials table state in TABLE: its buffers and row area,
// the reset, the layout taken from a format, the table items, the release,
// and the lookups from a point or an element to a part of the table.
#include <cstdlib>
#include <cstring>

#include "partsfn/tables/bom_table.h"
#include "platform/coreutil/coreutil.h"

namespace {

// Holds the bill-of-materials table's working memory in TABLE and answers questions about
// positions in it. bom_table_open reads the format record, allocates the rows and three buffers,
// zeroes them, and then runs C_parts_tblinit before C_parts_tblset, because the column edges are
// summed from the zero that the reset leaves in edges[0]. The lookups read those edges, the signed
// row height and the element slots. C_parts_tblend gives the memory back. The fill characters and
// the list file name sit directly in TABLE, so they work with no table open.
enum ItemMode : int32_t { kItemSet = 21, kItemGet = 31 };
enum TableItem : int32_t { kItemFill1 = 5, kItemFill2 = 6, kItemListFile = 9 };

// Copies at most `limit` characters of a fixed-width, maybe unterminated
// field and terminates the copy.
void layout_copy_title(char* to, const char* from, size_t limit) {
  size_t n = 0;
  while (n < limit && from[n] != '\0') ++n;
  std::memcpy(to, from, n);
  to[n] = '\0';
}

// The format's title for a column code; null for a code without one.
const char* layout_title_of(const PartsBomRecord& r, int32_t code) {
  if (code >= BOM_CODE_FIELD_FIRST && code <= BOM_CODE_FIELD_LAST) return r.field_titles[code];
  if (code >= BOM_CODE_LIST_FIRST && code <= BOM_CODE_LIST_LAST) return r.list_titles[code - BOM_CODE_LIST_FIRST];
  if (code == BOM_CODE_PARTSID) return r.id_title;
  if (code == BOM_CODE_SEQNO) return r.seq_title;
  if (code == BOM_CODE_QTY) return r.qty_title;
  return nullptr;
}

// The first column below `count` whose edges hold x strictly; -1 none.
int32_t layout_column_at(const BomLayout& l, int32_t count, double x) {
  // Keeps edges[c + 1] inside the layout. A negative count, such as the -1 left by the reset,
  // skips the loop and gives -1.
  if (count > kBomMaxColumns) count = kBomMaxColumns;
  // With edges 0, 10, 25 an x of 12 is in column 1, while an x of exactly 10 lies on a rule and
  // belongs to no column.
  for (int32_t c = 0; c < count; ++c)
    if (l.edges[c] < x && x < l.edges[c + 1]) return c;
  return -1;
}

bool layout_group_holds(const BomElementSlots& s, int32_t first, int32_t end, const ElemPtr& e) {
  for (int32_t i = first; i < end; ++i) {
    const ElemPtr& slot = s.slot[i];
    // Starts as a failure, so a check that leaves status untouched does not pass the slot. The
    // first null or invalid slot ends the search: an element stored behind such a gap is not
    // found.
    int32_t status = 1;
    if (elem_is_null(slot) || C_mgqry_ptrchk(&slot, &status) != 0 || status != 0) return false;
    if (slot == e) return true;
  }
  return false;
}

}  // namespace

extern "C" {

// Returns 1 before touching anything when the mode, item or text is unusable. On a get, text must
// have room for the whole of TABLE.list_file for item 9, or two bytes for a fill character.
int32_t C_parts_tbitmctl(int32_t mode, int32_t item, char* text) {
  if ((mode != kItemSet && mode != kItemGet) || !text) return 1;
  if (item == kItemListFile) {
    if (mode == kItemSet)
      layout_copy_title(TABLE.list_file, text, sizeof TABLE.list_file - 1);
    else
      layout_copy_title(text, TABLE.list_file, sizeof TABLE.list_file - 1);
    return 0;
  }
  if (item != kItemFill1 && item != kItemFill2) return 1;
  char* fill = item == kItemFill1 ? TABLE.fill1 : TABLE.fill2;
  if (mode == kItemSet) {
    // Only the first byte is kept. An empty text stores '\0', which ListWriter::add leaves out of
    // the line.
    fill[0] = text[0];
    fill[1] = '\0';
  } else {
    text[0] = fill[0];
    text[1] = '\0';
  }
  return 0;
}

int32_t C_parts_tblinit() {
  if (BomLayout* l = bom_layout()) {
    l->format_number = 0;
    for (double& e : l->edges) e = 0.0;
    for (int32_t c = 0; c < kBomMaxColumns; ++c) l->codes[c] = l->alignments[c] = 0;
    l->row_height = l->text_height = 0.0;
    l->outer_rule = l->inner_rule = 0;
    l->direction = 1;
    l->column_count = 0;
  }
  if (BomTableState* s = bom_state()) {
    // The reset of the whole struct would clear this value, so it is carried across.
    int32_t rows_in_window = s->rows_in_window;
    *s = BomTableState{};
    // Until real counts are set, -1 makes parts_tbl_cellat report no cell.
    s->row_count = -1;
    s->column_count = -1;
    s->first_row = s->first_column = 1;
    s->rows_in_window = rows_in_window;
    s->view_scale = 1.0;
    s->fixed_scale = 1.0;
  }
  if (BomElementSlots* slots = bom_slots())
    for (int32_t i = 0; i < BOM_SLOT_CELL_BOX; ++i) slots->slot[i] = ElemPtr{0, 0};
  if (BomRow* rows = bom_rows()) {
    for (int32_t i = 0; i < kBomMaxRows; ++i) {
      BomRow& r = rows[i];
      r.reserved = 0;
      std::memset(r.library, 0, sizeof r.library);
      std::memset(r.part_id, 0, sizeof r.part_id);
      std::memset(r.data, 0, sizeof r.data);
      r.flags = r.quantity = r.pass_count = r.pending_count = 0;
    }
  }
  return 0;
}

// Can be called again on an open table, as bom_list_write does: the widths are stored afresh
// before they are summed, so edges do not accumulate. Without a layout it does nothing and still
// returns 0.
int32_t C_parts_tblset(int32_t format, PartsBomRecord record) {
  BomLayout* l = bom_layout();
  if (!l) return 0;
  l->format_number = format;
  // The count comes from the parts system file: the layout holds at most
  // kBomMaxColumns columns, and a negative count has none.
  int32_t count = record.column_count;
  if (count > kBomMaxColumns) count = kBomMaxColumns;
  if (count < 0) count = 0;
  for (int32_t c = 0; c < count; ++c) {
    const PartsBomColumn& col = record.columns[c];
    l->edges[c + 1] = col.width;
    l->codes[c] = col.code;
    l->alignments[c] = col.alignment;
    // A code without a title leaves the column's earlier title in place.
    if (const char* title = layout_title_of(record, col.code))
      layout_copy_title(l->titles[c], title, kBomColumnTitleChars);
  }
  layout_copy_title(l->format_name, record.format_name, kBomFormatNameChars);
  l->row_height = record.row_height;
  // Every height of the table is a multiple of the direction.
  l->direction = record.direction == 1 ? 1 : -1;
  l->text_height = record.text_height;
  l->outer_rule = record.rule_kinds[0];
  l->inner_rule = record.rule_kinds[1];
  l->row_attribute_kind = record.row_attribute_kind;
  // Widths become edges up to the first negative width.
  int32_t columns = 0;
  // Widths 10, 15, -1, 8 give edges 0, 10, 25 and two columns; the entries from the negative one
  // on stay raw widths, so readers must stop at column_count.
  for (int32_t i = 1; i <= count && !(l->edges[i] < 0.0); ++i) {
    l->edges[i] += l->edges[i - 1];
    columns = i;
  }
  l->column_count = columns;
  return 0;
}

// Freeing null pointers does nothing, so a table that was only partly opened can be ended too.
int32_t C_parts_tblend() {
  bom_table_free_layout();
  std::free(TABLE.rows);
  TABLE.rows = nullptr;
  bom_textlist_ctl(11, 1, nullptr);  // the texts the list file gathered
  C_parts_mkbomtbl_close();
  return 0;
}

int32_t parts_tbl_cellat(int32_t mode, const double* point, int32_t* column, int32_t* row) {
  if (mode != 0 && mode != 1) return 1;
  const BomLayout* l = bom_layout();
  const BomTableState* s = bom_state();
  if (!l || !s) return -1;
  *column = layout_column_at(*l, s->column_count, point[0]);
  if (*column < 0) return -1;
  // The sign follows the direction: with height 5 and direction -1 the band is -5, so y = -12
  // gives 2.4 and row 2, while a positive y gives a negative quotient and is refused.
  double band = l->row_height * l->direction;
  if (band == 0.0) return -1;
  double q = point[1] / band;
  // The negated test also refuses NaN, and the upper bound keeps the cast to int32_t in range.
  if (!(q >= 0.0) || q > static_cast<double>(kBomMaxRows)) return -1;
  *row = static_cast<int32_t>(q);
  return *row <= s->row_count - 1 ? 0 : -1;
}

// Looks at x only, and counts columns by the layout rather than the state: 1 when the column has
// the code, 0 when it has another, -1 when no column holds the point.
int32_t parts_tbl_iscode(int32_t code, const double* point) {
  const BomLayout* l = bom_layout();
  if (!l) return -1;
  int32_t c = layout_column_at(*l, l->column_count, point[0]);
  if (c < 0) return -1;
  return l->codes[c] == code ? 1 : 0;
}

// The groups argument is a bit mask, so 5 searches the titles and the rules but not the base
// slots.
int32_t parts_tbl_isframe(int32_t groups, const ElemPtr* element) {
  const BomElementSlots* s = bom_slots();
  if (!s || !element) return 0;
  if ((groups & 4) && layout_group_holds(*s, BOM_SLOT_HEADER_TITLES, BOM_SLOT_HEADER_TITLES + kBomMaxColumns, *element))
    return 1;
  if ((groups & 2) && layout_group_holds(*s, BOM_SLOT_HEADER_BASE, BOM_SLOT_HEADER_RULES, *element)) return 1;
  if ((groups & 1) && layout_group_holds(*s, BOM_SLOT_HEADER_RULES, BOM_SLOT_HEADER_TITLES, *element)) return 1;
  return 0;
}

void bom_table_free_layout() {
  std::free(TABLE.layout);
  std::free(TABLE.state);
  std::free(TABLE.element_slots);
  // Cleared pointers make a repeated call harmless and let the lookups see that no table is open.
  TABLE.layout = TABLE.state = TABLE.element_slots = nullptr;
}

int32_t bom_rows_alloc() {
  // A second open without C_parts_tblend stops here, before the layout pointers are overwritten
  // and their buffers lost.
  if (TABLE.rows) return BOM_ROW_MISSING;
  TABLE.row_count = 0;
  void* rows = C_subcore_malloc(sizeof(BomRow) * kBomMaxRows);
  if (!rows) return BOM_NO_MEMORY;
  std::memset(rows, 0, sizeof(BomRow) * kBomMaxRows);
  TABLE.rows = rows;
  return 0;
}

// Zero means that there are rows, so the result reads as an error code and not as a truth value.
int32_t bom_rows_exist() { return TABLE.rows && TABLE.row_count > 0 ? 0 : BOM_NO_ROWS; }

int32_t bom_table_open(int32_t format) {
  PartsBomRecord record{};
  // The format is read first, so an unreadable one leaves nothing allocated.
  if (int32_t rc = parts_sysf_bomrec(format, &record); rc != 0) return rc;
  if (int32_t rc = bom_rows_alloc(); rc != 0) return rc;
  TABLE.layout = C_subcore_malloc(sizeof(BomLayout));
  TABLE.state = C_subcore_malloc(sizeof(BomTableState));
  TABLE.element_slots = C_subcore_malloc(sizeof(BomElementSlots));
  if (!TABLE.layout || !TABLE.state || !TABLE.element_slots) {
    bom_table_free_layout();
    return BOM_NO_MEMORY;
  }
  // The reset does not touch the titles, the format name or the slots from BOM_SLOT_CELL_BOX on,
  // so the buffers must start zeroed.
  std::memset(TABLE.layout, 0, sizeof(BomLayout));
  std::memset(TABLE.state, 0, sizeof(BomTableState));
  std::memset(TABLE.element_slots, 0, sizeof(BomElementSlots));
  C_parts_tblinit();
  C_parts_tblset(format, record);
  return 0;
}

}  // extern "C"
