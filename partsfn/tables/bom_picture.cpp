// The picture of the bill-of-materials table in the BOM window: the
// temporary drawing, model 7002, that holds it.
#include <cstring>
#include <vector>

#include "partsfn/tables/bom_draw.h"
#include "partsfn/tables/bom_table.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/fnlib2/fnlib2.h"
#include "platform/nlslib/nlslib.h"

namespace {

constexpr int32_t kBomPictureModelId = 7002;
int32_t g_bom_picture_model = -1;  // the temporary drawing's instance, -1 none

// A header title centred in its column's header cell, fitted, kept in its
// slot and marked; 0 also when it cannot be fitted (it is erased).
int32_t picture_title(int32_t q) {
  const BomLayout& l = *bom_layout();
  int32_t rec[kTextParamWords];
  parts_tbl_txtattr(rec);
  rec[kBomTextAlignWord] = 2;
  double anchor[2] = {(l.edges[q] + l.edges[q + 1]) / 2.0, -l.direction * l.row_height / 2.0};
  const char* title = l.titles[q];
  int32_t n = static_cast<int32_t>(strnlen(title, kBomColumnTitleChars));
  std::vector<char> chars(static_cast<size_t>(n) * 2 + 1, '\0');
  std::memcpy(chars.data(), title, static_cast<size_t>(n));
  C_func1_kjchng(2, chars.data(), &n);
  ElemPtr text{};
  int32_t status = 0;
  if (int32_t rc = C_merpl_puttxt(1, anchor, rec, n, chars.data(), &text, &status); rc != 0) return rc;
  if (parts_tbl_fittxt(&text, q, anchor, rec) != 0) {
    C_mgers_erasee(&text, &status);
    return 0;
  }
  C_cptxt_modtxt(1, &text, 0, anchor, nullptr, 0, nullptr, &status);
  C_cptxt_modtxt(2, &text, 0, nullptr, rec, 0, nullptr, &status);
  C_merpl_setersb(1, &text);
  bom_slots()->slot[BOM_SLOT_HEADER_TITLES + q] = text;
  return 0;
}

// The header: base rule, vertical rules and titles of the header band,
// and the rule between header and body; the state's row count becomes 0.
int32_t picture_header() {
  const BomLayout& l = *bom_layout();
  BomElementSlots& slots = *bom_slots();
  const int32_t n = l.column_count;
  const double band = -l.direction * l.row_height;
  int32_t rc = parts_tbl_rule(0.0, 1.0, band, l.edges[0], l.edges[n], &slots.slot[BOM_SLOT_HEADER_BASE]);
  for (int32_t q = 0; q <= n && rc == 0; ++q) {
    ElemPtr& rule = slots.slot[BOM_SLOT_HEADER_RULES + q];
    rc = parts_tbl_rule(1.0, 0.0, l.edges[q], -band, 0.0, &rule);
    if (rc == 0) C_merpl_setersb(1, &rule);
    if (rc == 0 && q < n) rc = picture_title(q);
  }
  if (rc != 0) return rc;
  C_merpl_setersb(1, &slots.slot[BOM_SLOT_HEADER_BASE]);
  ElemPtr between{};
  rc = parts_tbl_rule(0.0, 1.0, 0.0, l.edges[0], l.edges[n], &between);
  if (rc == 0) bom_state()->row_count = 0;
  return rc;
}

}  // namespace

extern "C" {

int32_t parts_tbl_frame() {
  const BomLayout& l = *bom_layout();
  BomTableState& s = *bom_state();
  BomElementSlots& slots = *bom_slots();
  s.column_count = l.column_count;
  int32_t rc = 0;
  for (int32_t e = 0; e <= l.column_count && rc == 0; ++e)
    rc = parts_tbl_rule(1.0, 0.0, l.edges[e], 0.0, 0.0, &slots.slot[BOM_SLOT_BODY_RULES + e]);
  if (rc == 0) {
    const int32_t box_tmpl[kElemAttrWords] = {2002, 6, 0};
    const double zeros[11] = {};
    int32_t status = 0;
    rc = C_mgcrt_stoelm(box_tmpl, 11, zeros, nullptr, &slots.slot[BOM_SLOT_CELL_BOX], &status);
  }
  if (rc == 0 && s.row_count < 0) {
    C_fkty1_rststyl(2);
    const int32_t saved_set = KANJI.next_text_set;
    KANJI.next_text_set = NLS_code_asptxsgt(10);
    rc = picture_header();
    KANJI.next_text_set = saved_set;
    C_fkty1_rststyl(1);
  }
  return rc;
}

int32_t C_parts_mkbomtbl_close() {
  int32_t found = C_mltmi_mifind(kBomPictureModelId);
  if (found <= 0) return found;
  int32_t rc = C_dwgut_tempdraw_close();
  g_bom_picture_model = -1;
  return rc;
}

}  // extern "C"
