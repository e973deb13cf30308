// Placing the table of the BOM window in a new detail of the drawing: the
// frame drawn with the layout's rule kinds under a table attribute that
// holds its outer rules, and every text of the picture copied one row
// height on, each row's texts tied to one row attribute of the detail.
#include <algorithm>
#include <cstring>
#include <vector>

#include "partsfn/tables/bom_draw.h"
#include "partsfn/tables/bom_table.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/fnlib2/fnlib2.h"
#include "platform/nlslib/nlslib.h"

namespace {

constexpr int32_t kDetailPictureModel = 7002;
constexpr int32_t kDetailTextType = 1000;
constexpr int32_t kDetailAttrType = 3008;
constexpr int32_t kDetailArea = 6;
constexpr int32_t kDetailNameWords = 8;  // "DM_", 20 characters and "01", converted

// A text converted to the drawing's text code into whole words.
std::vector<int32_t> detail_words(const char* text, int32_t length, int32_t words) {
  std::vector<char> buf(static_cast<size_t>(std::max(length * 2 + 1, words * 4)), '\0');
  std::memcpy(buf.data(), text, static_cast<size_t>(length));
  int32_t n = length;
  C_func1_kjchng(2, buf.data(), &n);
  std::vector<int32_t> out(static_cast<size_t>(words), 0);
  std::memcpy(out.data(), buf.data(), std::min<size_t>(static_cast<size_t>(n), out.size() * 4));
  return out;
}

int32_t detail_rule(int32_t kind, double nx, double ny, double c, double t0, double t1, ElemPtr* out) {
  const int32_t tmpl[kElemAttrWords] = {2, 0, 1, kind};
  const double data[5] = {nx, ny, c, t0, t1};
  int32_t status = 0;
  if (int32_t rc = C_mgcrt_stoelm(tmpl, 5, data, nullptr, out, &status); rc != 0) return rc;
  return status;
}

// The frame under the table attribute: horizontal rules at every row
// boundary from the header's top to the last row's end, vertical rules
// at every column edge; the outer kind for the header band and the outer
// edges.
int32_t detail_frame() {
  const BomLayout& l = *bom_layout();
  const int32_t rows = std::max(bom_state()->row_count, 0);
  const int32_t n = l.column_count;
  const double d = l.direction, h = l.row_height;
  char name[32] = "DM_";
  const size_t format_chars = strnlen(l.format_name, kBomFormatNameChars);
  std::memcpy(name + 3, l.format_name, format_chars);
  std::memcpy(name + 3 + format_chars, "01", 2);
  const std::vector<int32_t> words = detail_words(name, static_cast<int32_t>(format_chars + 5), kDetailNameWords);
  ElemPtr table{};
  int32_t status = 0;
  if (int32_t rc = C_mecrt_makatt(NLS_code_asptxsgt(10), l.row_attribute_kind, 4, kDetailNameWords, words.data(),
                                  &table, &status);
      rc != 0)
    return rc;
  for (int32_t r = 0; r <= rows + 1; ++r) {
    ElemPtr rule{};
    const int32_t kind = r <= 1 ? l.outer_rule : l.inner_rule;
    if (int32_t rc = detail_rule(kind, 0.0, 1.0, d * h * r, l.edges[0], l.edges[n], &rule); rc != 0) return rc;
    if (r == 0 && C_merpl_attatt(&table, 0, &rule) != 0) return 1;
    if (r == rows + 1 && C_merpl_attatt(&table, 1, &rule) != 0) return 1;
  }
  const double bottom = d * h * (rows + 1);
  for (int32_t e = 0; e <= n; ++e) {
    ElemPtr rule{};
    const int32_t kind = e == 0 || e == n ? l.outer_rule : l.inner_rule;
    // A vertical line x = edge, its parameter running along -y.
    if (int32_t rc = detail_rule(kind, 1.0, 0.0, l.edges[e], -std::max(0.0, bottom), -std::min(0.0, bottom), &rule);
        rc != 0)
      return rc;
    if (e == 0 && C_merpl_attatt(&table, 2, &rule) != 0) return 1;
    if (e == n && C_merpl_attatt(&table, 3, &rule) != 0) return 1;
  }
  return 0;
}

// The detail's row attribute of a key, found among the attributes made so
// far or made now.
int32_t detail_row_attr(std::vector<ElemPtr>* attrs, const char* library, const char* part_id, ElemPtr* out) {
  for (const ElemPtr& a : *attrs) {
    char lib[8], id[16];
    if (parts_tbl_attrkey(&a, lib, id) == 0 && std::memcmp(lib, library, 8) == 0 && std::memcmp(id, part_id, 16) == 0) {
      *out = a;
      return 0;
    }
  }
  if (int32_t rc = parts_tbl_newattr(library, part_id, out); rc != 0) return rc;
  attrs->push_back(*out);
  return 0;
}

// One text of the picture as the detail's text is made of it.
struct DetailText {
  std::vector<char> chars;
  int32_t params[kTextParamWords] = {};
  double anchor[2] = {};
  bool keyed = false;
  char library[8] = {}, part_id[16] = {};
  int32_t column = -1;
};

// The texts of the picture, moved to their places in the detail.
int32_t detail_gather(std::vector<DetailText>* out) {
  const BomLayout& l = *bom_layout();
  const double d = l.direction, h = l.row_height;
  const int32_t picture = C_mltmi_mifind(kDetailPictureModel);
  if (picture <= 0) return 1;
  const int32_t saved = MD.current_instance;
  C_mltmi_micrnt(picture);
  DLM_pop_ChgDrawActive(kBomWindow, kDetailArea);
  C_mgoper_rsttrv(1);
  ElemPtr prev{0, 0}, next{};
  for (;;) {
    C_mgqry_nexte(&prev, &next);
    if (next.elem == 0) break;
    prev = next;
    if (C_mgqry_getgt(&next) != kDetailTextType || C_mgqry_getshob(&next) == 0) continue;
    DetailText t;
    int32_t length = 0;
    if (C_cptxt_gettxt(&next, nullptr, &length, t.anchor, t.params) != 0 || length < 1) continue;
    t.chars.resize(static_cast<size_t>(length) + 1);
    C_cptxt_gettxt(&next, t.chars.data(), &length, nullptr, nullptr);
    t.chars.resize(static_cast<size_t>(length));
    int32_t column = 0, row = 0;
    if (parts_tbl_cellat(0, t.anchor, &column, &row) == 0) t.column = column;
    if (parts_tbl_isframe(4, &next) == 1) t.anchor[1] = d * h / 2;
    else t.anchor[1] += d * h;
    ElemPtr attr{};
    t.keyed = parts_tbl_rowkey(&next, &attr, t.library, t.part_id) == 0;
    out->push_back(std::move(t));
  }
  C_mgoper_rsttrv(2);
  DLM_pop_ChgDrawActive(0, 0);
  C_mltmi_micrnt(saved);
  return 0;
}

int32_t detail_texts() {
  std::vector<DetailText> texts;
  if (int32_t rc = detail_gather(&texts); rc != 0) return rc;
  const int32_t saved_set = KANJI.next_text_set;
  KANJI.next_text_set = NLS_code_asptxsgt(10);
  std::vector<ElemPtr> attrs;
  int32_t rc = 0;
  for (DetailText& t : texts) {
    ElemPtr made{};
    int32_t status = 0;
    rc = C_merpl_puttxt(1, t.anchor, t.params, static_cast<int32_t>(t.chars.size()), t.chars.data(), &made, &status);
    if (rc == 0 && status != 0) rc = status;
    if (rc != 0) break;
    if (!t.keyed) continue;
    ElemPtr attr{};
    if ((rc = detail_row_attr(&attrs, t.library, t.part_id, &attr)) != 0) break;
    if (t.column >= 0 && (rc = C_merpl_attatt(&attr, t.column, &made)) != 0) break;
  }
  KANJI.next_text_set = saved_set;
  return rc;
}

}  // namespace

extern "C" {

int32_t C_parts_tbldetl(int32_t number) {
  if (!bom_layout() || !bom_state()) return 1;
  ElemPtr detail{};
  int32_t word = 0, result = 0;
  const int32_t started = C_fkdt1_startd(&detail, &word, &number, &result);
  if (started != 0 || result != 0) return started != 0 ? started : result;
  int32_t kind = 0;
  ElemPtr noted{};
  C_meqry_getvdt(&kind, &noted);
  C_mgoper_activd(1, &detail);
  int32_t rc = detail_frame();
  if (rc == 0) rc = detail_texts();
  if (kind == 0) C_mgoper_activv(&noted);
  else C_mgoper_activd(1, &noted);
  if (rc != 0) {
    // The started detail goes again; the failure stays the result.
    C_meers_erased(&detail);
    C_mgqry_update(1);
    return rc;
  }
  C_mgqry_update(1);
  DTCOM.current_detail = detail;
  DTCOM.detail_number = number;
  return 0;
}

}  // extern "C"
