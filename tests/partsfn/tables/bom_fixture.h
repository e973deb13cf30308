// A drawing with parts for the bill-of-materials tests: the table state's
// buffers made as the BOM command makes them, and parts placed with an id,
// a library name, a description and a placement point.
#ifndef TARVEX_TESTS_PARTSFN_TABLES_BOM_FIXTURE_H
#define TARVEX_TESTS_PARTSFN_TABLES_BOM_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "partsfn/model/part_attributes.h"
#include "partsfn/tables/bom_table.h"
#include "tests/partsfn/model/example_parts.h"
#include "tests/partsfn/model/parts_fixture.h"

class BomTest : public PartsTest {
 protected:
  void SetUp() override {
    PartsTest::SetUp();
    TABLE = TableBlock{};
    ASSERT_EQ(bom_rows_alloc(), 0);
    TABLE.layout = std::calloc(1, sizeof(BomLayout));
    TABLE.state = std::calloc(1, sizeof(BomTableState));
    TABLE.element_slots = std::calloc(1, sizeof(BomElementSlots));
    C_parts_tblinit();
    C_group_sbclrtmp();
  }
  void TearDown() override {
    C_parts_tblend();
    PartsTest::TearDown();
  }

  // A part with an id (null: none), a library name (null: none) and a
  // placement point, under a parent (0/0: the current view).
  ElemPtr place(const char* library, const char* id, double x = 0.0, double y = 0.0,
                const ElemPtr& parent = ElemPtr{0, 0}, int32_t kind = PART_KIND_OWN) {
    ElemPtr under = parent;
    if (elem_is_null(under)) C_meqry_gtstoelm(&under);
    example_parts::Part p = example_parts::make(kind, under, id, 0.0, id ? (std::string("DESC ") + id).c_str() : nullptr);
    if (library) {
      char name[8];
      std::memset(name, ' ', sizeof name);
      std::memcpy(name, library, std::strlen(library));
      C_parts_stlibnam(&p.element, name);
    }
    const double xy[2] = {x, y};
    C_mgrpl_replce(&p.element, 2, 0, xy);
    C_mgqry_update(1);
    return p.element;
  }
  // A format of a SEQNO column (centred), a PARTSID column (left) and a
  // QTY column (right), text height 7, taken into the layout.
  static void three_column_layout(int32_t direction, double row_height = 10.0, double seq = 20.0, double id = 60.0,
                                  double qty = 20.0) {
    PartsBomRecord r{};
    std::strcpy(r.seq_title, "NO");
    std::strcpy(r.id_title, "PART");
    std::strcpy(r.qty_title, "QTY");
    std::strcpy(r.format_name, "STD");
    r.text_height = 7.0;
    r.direction = direction;
    r.row_height = row_height;
    r.row_attribute_kind = 4;
    const PartsBomColumn cols[3] = {{BOM_CODE_SEQNO, seq, 2}, {BOM_CODE_PARTSID, id, 1}, {BOM_CODE_QTY, qty, 3}};
    for (const PartsBomColumn& c : cols) r.columns[r.column_count++] = c;
    C_parts_tblinit();
    C_parts_tblset(1, r);
  }
  ElemPtr header_of(const ElemPtr& part) {
    ElemPtr h{};
    C_meqry_getpahdr(&part, &h);
    return h;
  }

  // The rows as "library|id|quantity" lines, trailing blanks dropped.
  std::string rows_text() {
    std::string out;
    for (int32_t i = 0; i < TABLE.row_count; ++i) {
      const BomRow& r = bom_rows()[i];
      out += trimmed(r.library, 8) + "|" + trimmed(r.part_id, 16) + "|" + std::to_string(r.quantity) + "\n";
    }
    return out;
  }
  static std::string trimmed(const char* s, size_t n) {
    std::string t(s, n);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\0')) t.pop_back();
    return t;
  }
  static BomRow row_of(const char* library, const char* id) {
    BomRow r{};
    std::memset(r.library, ' ', sizeof r.library);
    std::memset(r.part_id, ' ', sizeof r.part_id);
    std::memcpy(r.library, library, std::strlen(library));
    std::memcpy(r.part_id, id, std::strlen(id));
    return r;
  }
};

#endif
