// A bill-of-materials format as the parts system file hands it out: each
// input is the bytes of one format record (counts, codes, widths,
// directions and titles that may lie), taken into the table layout as the
// format window takes it; then points are looked up in the table.  The
// layout must keep its counts and texts inside its arrays.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "partsfn/tables/bom_table.h"
#include "platform/coredata/coredata.h"

namespace {

void open_buffers() {
  static bool made = [] {
    TABLE.layout = std::calloc(1, sizeof(BomLayout));
    TABLE.state = std::calloc(1, sizeof(BomTableState));
    TABLE.element_slots = std::calloc(1, sizeof(BomElementSlots));
    TABLE.rows = std::calloc(kBomMaxRows, sizeof(BomRow));
    return true;
  }();
  (void)made;
}

void check_layout(const BomLayout& l) {
  if (l.column_count < 0 || l.column_count > kBomMaxColumns) __builtin_trap();
  if (l.direction != 1 && l.direction != -1) __builtin_trap();
  if (std::memchr(l.format_name, 0, sizeof l.format_name) == nullptr) __builtin_trap();
  for (const auto& title : l.titles)
    if (std::memchr(title, 0, sizeof title) == nullptr) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  open_buffers();
  PartsBomRecord record;
  std::memset(&record, 0, sizeof record);
  std::memcpy(&record, data, size < sizeof record ? size : sizeof record);
  C_parts_tblinit();
  C_parts_tblset(1, record);
  const BomLayout& l = *bom_layout();
  check_layout(l);
  BomTableState& s = *bom_state();
  s.column_count = l.column_count;
  s.row_count = static_cast<int32_t>(size % (kBomMaxRows + 2)) - 1;
  // Points from the end of the input, and the edges themselves.
  double points[8] = {};
  if (size >= sizeof record + sizeof points) std::memcpy(points, data + sizeof record, sizeof points);
  for (int i = 0; i < 8; i += 2) {
    int32_t column = 0, row = 0;
    if (parts_tbl_cellat(i & 2 ? 1 : 0, points + i, &column, &row) == 0 &&
        (column < 0 || column >= l.column_count || row < 0 || row >= s.row_count))
      __builtin_trap();
    parts_tbl_iscode(BOM_CODE_QTY, points + i);
  }
  for (int32_t c = 0; c <= l.column_count; ++c) {
    const double p[2] = {l.edges[c], l.row_height * 0.5};
    int32_t column = 0, row = 0;
    if (parts_tbl_cellat(0, p, &column, &row) == 0 && column == c) __builtin_trap();  // edges lie in no column
  }
  return 0;
}
