// Block 17, texts: what the content change does to a dimension whose text
// was edited.  Its value is read from its text, and the dimension is then
// either rebuilt from the new text (the value element takes the number the
// text reads) or moved by the value difference.  The work stays on the
// drafting dimension's layout (draftfn/draftfn.h): the members are found
// through C_fkdm2_dmprim, and the measured geometry is never touched.
//
// C_fkut_cmpknd answers 0 for every dimension of this layout, so a
// dimension of type 3015 always takes the move path; a 3016 is rebuilt.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "draftfn/draftfn.h"
#include "draftfn/text/text_routines.h"
#include "platform/coreutil/coreutil.h"

namespace {

constexpr int32_t kDimArrowKind = DRAFT_ROLE_ARROW;
constexpr double kDimSameTip = 1e-6;  // an arrow head at the line's end, within rounding

ElemPtr dim_value_element(const ElemPtr& dimension) {
  ElemPtr m{0, 0};
  if (C_meqry_getmem(&dimension, 1, 0, &m) != 1 || C_mgqry_getgt(&m) != ELEM_SET_DATA) return ElemPtr{0, 0};
  return m;
}

// Writes a new value into the value element, keeping the mark of an
// expression's value (a negative stored value).
bool dim_store_value(const ElemPtr& dimension, double value) {
  const ElemPtr m = dim_value_element(dimension);
  double stored = 0.0;
  if (m.elem == 0 || C_mgqry_retrve(&m, 1, 0, &stored) != 0) return false;
  value = std::fabs(value);
  if (stored < 0.0) value = value == 0.0 ? -1e-10 : -value;
  return C_mgrpl_replce(&m, 1, 0, &value) == 0;
}

// A line record moved by (dx, dy): a x + b y = c with the parameters
// b x - a y along it.
void dim_shift_line(double* l, double dx, double dy) {
  l[2] += l[0] * dx + l[1] * dy;
  const double along = l[1] * dx - l[0] * dy;
  l[3] += along, l[4] += along;
}

}  // namespace

// The number the text reads, when it reads one number and nothing else;
// otherwise the value element's value.  1 when neither is there.
int32_t fktx_dimvalue(const ElemPtr* dimension, const ElemPtr* text, double* value) {
  char chars[kFktxTextBytes + 1] = {};
  int32_t sub = 0, length = 0, status = 0;
  if (text && text->elem != 0 && C_cptxt_brktxt(3, text, &sub, nullptr, nullptr, &length, nullptr, &status) == 0 &&
      length > 0 && length <= kFktxTextBytes &&
      C_cptxt_brktxt(4, text, &sub, nullptr, nullptr, &length, chars, &status) == 0) {
    chars[length] = 0;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(chars, &end);
    while (end && *end == ' ') ++end;
    if (end != chars && end && *end == 0 && errno == 0 && std::isfinite(v)) {
      *value = std::fabs(v);
      return 0;
    }
  }
  return C_fkut_dimval(4, dimension, value);
}

// Before a member is rebuilt from its text it is taken off the display.
int32_t fktx_dimprep(const ElemPtr* member) {
  if (!member || member->elem == 0) return 1;
  fktx::show(*member, 1);
  return 0;
}

// The member rebuilt from its new text: the value element takes the
// number the text reads (a text that reads no number keeps the value),
// and the member is drawn again.
int32_t fktx_dimrebuild(const ElemPtr* dimension, const ElemPtr* member, const ElemPtr* text) {
  char chars[kFktxTextBytes + 1] = {};
  int32_t sub = 0, length = 0, status = 0;
  double v = 0.0;
  bool reads = false;
  if (C_cptxt_brktxt(4, text, &sub, nullptr, nullptr, &length, chars, &status) == 0 && length > 0 &&
      length <= kFktxTextBytes) {
    chars[length] = 0;
    char* end = nullptr;
    v = std::strtod(chars, &end);
    while (end && *end == ' ') ++end;
    reads = end != chars && end && *end == 0 && std::isfinite(v);
  }
  if (reads) dim_store_value(*dimension, v);
  if (member && member->elem != 0) fktx::show(*member, 0);
  return reads ? 0 : 1;
}

// The dimension moved by a value difference: for the distance styles the
// second extension line, the dimension line's second end with its arrow
// head move along the measuring direction, and the text half of it so
// that it stays centred on the dimension line; the angular and radial
// styles keep their picture.  The value element takes the new value.
int32_t fktx_dimmove(const ElemPtr* dimension, double old_value, double new_value) {
  if (!dim_store_value(*dimension, new_value)) return 1;
  const int32_t style = C_mgqry_getsgt(dimension);
  const double delta = new_value - old_value;
  if (style < DRAFT_DIM_HORIZONTAL || style > DRAFT_DIM_POINTS || delta == 0.0) return 0;
  C_fkdm2_dmprim(dimension);
  const ElemPtr line = DMSPC.component[0], ext2 = DMSPC.component[3], text = DMSPC.text;
  double l[5];
  if (line.elem == 0 || C_mgqry_retrve(&line, 5, 0, l) != 0) return 1;
  // The direction from the first end to the second, and the second end.
  const double u[2] = {l[1], -l[0]};
  const double end[2] = {l[2] * l[0] + l[4] * u[0], l[2] * l[1] + l[4] * u[1]};
  const double dx = delta * u[0], dy = delta * u[1];
  fktx::show(*dimension, 1);
  l[4] += delta;
  C_mgrpl_replce(&line, 5, 0, l);
  double e[5];
  if (ext2.elem != 0 && C_mgqry_retrve(&ext2, 5, 0, e) == 0) {
    dim_shift_line(e, dx, dy);
    C_mgrpl_replce(&ext2, 5, 0, e);
  }
  int32_t is_set = 0, count = 0, parents = 0;
  C_meqry_qryset(dimension, &is_set, &count, &parents);
  for (int32_t i = 1; is_set && i < count; ++i) {
    ElemPtr m{};
    double tip[2];
    if (C_meqry_getmem(dimension, 1, i, &m) != 1 || C_mgqry_getgt(&m) != ELEM_SET_DATA ||
        C_mgqry_getsgt(&m) != kDimArrowKind || C_mgqry_retrve(&m, 2, 0, tip) != 0)
      continue;
    if (std::hypot(tip[0] - end[0], tip[1] - end[1]) > kDimSameTip * (1.0 + std::fabs(l[4]))) continue;
    tip[0] += dx, tip[1] += dy;
    C_mgrpl_replce(&m, 2, 0, tip);
  }
  double p[6] = {};
  int32_t status = 0;
  if (text.elem != 0 && C_cptxt_brktxt(1, &text, nullptr, p, nullptr, nullptr, nullptr, &status) == 0) {
    p[0] += dx / 2.0, p[1] += dy / 2.0;
    C_cptxt_modtxt(1, &text, 0, p, nullptr, 0, nullptr, &status);
  }
  fktx::show(*dimension, 0);
  return 0;
}
