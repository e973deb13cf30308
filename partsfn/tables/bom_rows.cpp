// The rows of the bill of materials: which parts become rows, forming a
// row from a part, merging parts into the sorted row area and taking them
// out again, the pass marks and their undo, and the set of collected parts.
#include <algorithm>
#include <cstring>

#include "partsfn/model/descriptions.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_ids.h"
#include "partsfn/model/part_model.h"
#include "partsfn/model/part_tree.h"
#include "partsfn/tables/bom_table.h"
#include "platform/coreutil/coreutil.h"

namespace {

constexpr int32_t kRowsDetailType = 3007;

// Copies a text up to its terminator or `limit` characters and pads the
// field with blanks.
void rows_pad(char* to, size_t width, const char* from, size_t limit) {
  // At most the smaller of limit and width characters are copied, and no terminator is written.
  // For example, "AB" in a field of width 5 becomes "AB" and three blanks.
  size_t n = 0;
  while (n < limit && n < width && from[n] != '\0') ++n;
  std::memcpy(to, from, n);
  std::memset(to + n, ' ', width - n);
}

// Compares raw bytes from library onward for kBomKeyBytes, so the layout of BomRow from that
// member decides the sort order. Keys must be blank-padded the way rows_pad does it, or equal
// texts would not match.
int rows_compare(const BomRow& a, const BomRow& b) { return std::memcmp(a.library, b.library, kBomKeyBytes); }

// The index of the row with the key, or of the first row with a greater
// one (the area is kept in ascending key order).
int32_t rows_lower_bound(const BomRow* rows, int32_t count, const BomRow& key) {
  const BomRow* at =
      std::lower_bound(rows, rows + count, key, [](const BomRow& a, const BomRow& b) { return rows_compare(a, b) < 0; });
  return static_cast<int32_t>(at - rows);
}

// Returns -1 when no row has the key. The lower bound may be count itself, so the range test must
// come before the row is read.
int32_t rows_find(const BomRow* rows, int32_t count, const BomRow& key) {
  int32_t i = rows_lower_bound(rows, count, key);
  return i < count && rows_compare(rows[i], key) == 0 ? i : -1;
}

int32_t rows_clamped(int32_t count) { return std::clamp(count, 0, kBomMaxRows); }

ElemPtr rows_header_of(const ElemPtr& part) {
  ElemPtr header{};
  C_meqry_getpahdr(&part, &header);
  return header;
}

// 1 when the part and every part above it is shown.
bool rows_shown_upwards(const ElemPtr& part) {
  ElemPtr cur = part;
  ElemPtr cur_header = rows_header_of(part);
  for (int32_t guard = 0; guard < 1000; ++guard) {
    if (C_mgqry_getshob(&cur) == 0) return false;
    ElemPtr up{}, header{};
    int32_t rc = C_parts_gtnxpart(PARTS_STEP_ENCLOSING, 1, &cur_header, &up, &header);
    if (rc == 28) return false;
    if (rc != 0) return true;
    cur = up;
    cur_header = header;
  }
  return true;
}

}  // namespace

extern "C" {

// Returns 1 for a part that is to be left out and 0 for one that may have a row. A part whose id
// cannot be read is left out too.
int32_t C_parts_choshoff(const ElemPtr* part) {
  PartId id{};
  if (C_parts_gtpartid(1, part, &id) != 0) return 1;
  if (C_parts_spaceid(PARTS_CMP_ID, id) == 1) return 1;
  if (C_parts_ckpaclas(part) == 3) return 1;
  if (!rows_shown_upwards(*part)) return 1;
  ElemPtr outer{}, header{}, view{};
  ElemPtr own = rows_header_of(*part);
  // When the step to the outermost part fails, the part itself stands in for it in the view test
  // below.
  if (C_parts_gtnxpart(PARTS_STEP_OUTERMOST, 1, &own, &outer, &header) != 0) outer = *part;
  if (C_mgqry_getvwptr(&outer, &view) == 0 && C_mgqry_getgt(&view) == kRowsDetailType) return 1;
  return 0;
}

// Returns 0 only when the holder is found and is a part header; a failed lookup also gives 1.
int32_t bom_part_top_level(const ElemPtr* part) {
  ElemPtr holder{};
  if (C_mgqry_getvwptr(part, &holder) != 0) return 1;
  return C_mgqry_getgt(&holder) == PARTS_TYPE_HEADER ? 0 : 1;
}

// Fills the key and the text but not the flags or counters, which bom_row_add sets for a new row.
// A missing library name or description gives a blank field, while other failures are returned and
// may leave the row partly filled.
int32_t bom_row_make(const ElemPtr* part, BomRow* out) {
  PartId id{};
  if (int32_t rc = C_parts_gtpartid(1, part, &id); rc != 0) return rc;
  if (C_parts_spaceid(PARTS_CMP_ID, id) == 1) return BOM_BLANK_ID;
  rows_pad(out->part_id, sizeof out->part_id, id.id, kPartIdChars);
  char library[kPartLibraryNameChars + 1] = {};
  int32_t rc = C_parts_gtlibnam(part, library);
  if (rc == BOM_NO_LIBRARY_NAME)
    library[0] = '\0';
  else if (rc != 0)
    return rc;
  rows_pad(out->library, sizeof out->library, library, kPartLibraryNameChars);
  PartDesc desc{};
  rc = C_parts_gtdesc(1, part, &desc);
  if (rc == BOM_NO_DESCRIPTION)
    std::memset(out->data, ' ', sizeof out->data);
  else if (rc != 0)
    return rc;
  else
    rows_pad(out->data, sizeof out->data, desc.text, kPartDescTextBytes);
  return 0;
}

// The row is passed by value, so shifting the area cannot change it even if the caller took it
// from there.
int32_t bom_row_add(int32_t* count, BomRow row) {
  BomRow* rows = bom_rows();
  if (!rows) return BOM_ROWS_FULL;
  int32_t n = rows_clamped(*count);
  int32_t at = rows_lower_bound(rows, n, row);
  if (at < n && rows_compare(rows[at], row) == 0) {
    BomRow& r = rows[at];
    // A drawn row keeps its other flags and gains the changed mark; otherwise the changed mark
    // replaces all flags.
    r.flags = (r.flags & BOM_ROW_DRAWN) ? (r.flags | BOM_ROW_CHANGED) : BOM_ROW_CHANGED;
    if (r.quantity > 0) ++r.quantity;
    ++r.pass_count;
    ++r.pending_count;
    return 0;
  }
  // A new key needs a row of its own, and the area has kBomMaxRows.
  if (n >= kBomMaxRows) return BOM_ROWS_FULL;
  row.flags = row.quantity = row.pass_count = row.pending_count = 1;
  // Opens a gap at the sorted position. With 5 rows and position 2, rows 2 to 4 move to 3 to 5;
  // the ranges overlap, hence memmove.
  std::memmove(rows + at + 1, rows + at, sizeof(BomRow) * static_cast<size_t>(n - at));
  rows[at] = row;
  *count = n + 1;
  return 0;
}

int32_t bom_row_delete(int32_t index, int32_t* count) {
  BomRow* rows = bom_rows();
  int32_t n = rows_clamped(*count);
  if (!rows || *count <= 0 || index < 0 || index >= n) return BOM_BAD_INDEX;
  std::memmove(rows + index, rows + index + 1, sizeof(BomRow) * static_cast<size_t>(n - index - 1));
  *count = n - 1;
  return 0;
}

int32_t bom_row_remove_one(const ElemPtr* part) {
  BomRow key{};
  if (int32_t rc = bom_row_make(part, &key); rc != 0) return rc;
  BomRow* rows = bom_rows();
  int32_t i = rows ? rows_find(rows, rows_clamped(TABLE.row_count), key) : -1;
  if (i < 0) return BOM_ROW_MISSING;
  BomRow& r = rows[i];
  if (r.pass_count > 0) --r.pass_count;
  if (r.pending_count > 0) --r.pending_count;
  if (r.quantity > 0) {
    --r.quantity;
    // The last one of a quantity takes the row with it, so r must not be used after this.
    if (r.quantity == 0) return bom_row_delete(i, &TABLE.row_count);
  }
  return 0;
}

// Kind 1 clears the pass counts, kind 2 settles rows with pending additions as drawn, and kind 4
// makes the whole quantity count as newly added in both counters.
int32_t bom_rows_mark(int32_t kind, int32_t count) {
  if (kind != 1 && kind != 2 && kind != 4) return BOM_BAD_KIND;
  BomRow* rows = bom_rows();
  if (!rows) return 0;
  for (int32_t i = 0; i < rows_clamped(count); ++i) {
    BomRow& r = rows[i];
    if (kind == 1) {
      if (r.pass_count > 0) r.pass_count = 0;
    } else if (kind == 2) {
      if (r.pending_count > 0) {
        r.pass_count = r.pending_count = 0;
        r.flags = BOM_ROW_DRAWN;
      }
    } else {
      r.pass_count = r.pending_count = r.quantity;
      r.flags = BOM_ROW_CHANGED;
    }
  }
  return 0;
}

// Kind 1 takes back the pass count and kind 2 the pending count. With quantity 5, pass 2 and
// pending 3, kind 1 leaves quantity 3 and pending 1, and kind 2 leaves quantity 2 and pending 0.
int32_t bom_rows_undo(int32_t kind, int32_t* count) {
  if (kind != 1 && kind != 2) return BOM_BAD_KIND;
  BomRow* rows = bom_rows();
  if (!rows) return 0;
  int32_t i = 0;
  while (i < rows_clamped(*count)) {
    BomRow& r = rows[i];
    int32_t amount = kind == 1 ? r.pass_count : r.pending_count;
    if (amount <= 0) {
      ++i;
      continue;
    }
    if (r.quantity != 0) r.quantity -= amount;
    r.pass_count = 0;
    r.pending_count = kind == 1 ? r.pending_count - amount : 0;
    // The key is copied now because a delete moves the next row into the place r refers to.
    BomRowKey key = bom_row_key(&r);
    if (r.quantity == 0 && !(r.flags & BOM_ROW_DRAWN)) {
      // The index stays put after a delete, since the following row now sits at i. A drawn row
      // stays in the area even at quantity 0.
      if (int32_t rc = bom_row_delete(i, count); rc != 0) return rc;
    } else {
      ++i;
    }
    bom_row_brighten(3, key);
  }
  return 0;
}

// Only operation 3 answers through the result, 1 for a collected part; the others return 0.
int32_t bom_collected_mark(int32_t operation, const ElemPtr* part) {
  switch (operation) {
    case 1: C_group_sbdeltmp(part); return 0;
    case 2: C_group_sbaddtmp(part); return 0;
    case 3: {
      int32_t flag = 0;
      C_group_sbinqtmp(part, &flag);
      return flag ? 1 : 0;
    }
    default: return 0;
  }
}

// The key is an independent copy, so it outlives moves or deletion of its row.
BomRowKey bom_row_key(const BomRow* row) {
  BomRowKey key{};
  std::memcpy(key.library, row->library, sizeof row->library);
  std::memcpy(key.part_id, row->part_id, sizeof row->part_id);
  return key;
}

}  // extern "C"
