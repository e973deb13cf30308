// Point storage of the placement family and the reference point of a
// picked element.
#include "draftfn/placement/placement_points.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/fnlib2/fnlib2.h"
#include "platform/ssrlib/ssrlib.h"

namespace fkap {
namespace {

// The record's layout as the family reads it: the store template, the view
// axis (whose cosine, sine and scale are the placement rotation and the
// display scale), the keyed offsets, the lattice defaults.
static_assert(offsetof(FkapcmBlock, header) == 4 && offsetof(FkapcmBlock, axis) == 40 &&
              offsetof(FkapcmBlock, axis[2]) == 56 && offsetof(FkapcmBlock, axis[3]) == 64 &&
              offsetof(FkapcmBlock, axis[4]) == 72 && offsetof(FkapcmBlock, offset[1]) == 88 &&
              offsetof(FkapcmBlock, spacing[1]) == 104 && offsetof(FkapcmBlock, subdivision) == 112);

constexpr int32_t kTypePoint = ELEM_POINT;

// The element's stored doubles [first, first + count); false when it has
// fewer.
bool read_doubles(const ElemPtr& e, int32_t first, int32_t count, double* out) {
  return C_mgqry_retrve(&e, count, first, out) == 0;
}

// A text's reference point, as the model database reads it from the text.
bool text_point(const ElemPtr& text, double* point) {
  return C_cptxt_gettxt(&text, nullptr, nullptr, point, nullptr) == 0;
}

// The first end point of an element and its other end.
bool end_points(const ElemPtr& e, double* point, double* second) {
  double a[2], b[2];
  int32_t st = 1;
  C_mgqry_endpts(&e, a, b, nullptr, nullptr, &st);
  if (st != 0) return false;
  point[0] = a[0], point[1] = a[1];
  second[0] = b[0], second[1] = b[1];
  return true;
}

// The reference point of a 2002 element by its sub-kind: 0 to 5 its first
// pair, 6 the middle of its first and third corners (a frame holds its
// vertex count in double 0 and its corners from double 1 on, so the two
// pairs are doubles 1-2 and 5-6: opposite corners, whose middle is the
// frame's centre), 7 its first end (the element holds its two ends as its
// first two pairs).
bool mark_point(const ElemPtr& e, double* point, double* second) {
  const int32_t sub = C_mgqry_getsgt(&e);
  if (sub >= 0 && sub <= 5) return read_doubles(e, 0, 2, point);
  if (sub == 6) {
    double d[6];
    if (!read_doubles(e, 1, 6, d)) return false;
    point[0] = 0.5 * (d[0] + d[4]), point[1] = 0.5 * (d[1] + d[5]);
    return true;
  }
  if (sub == 7) {
    double d[4];
    if (!read_doubles(e, 0, 4, d)) return false;
    point[0] = d[0], point[1] = d[1];
    second[0] = d[2], second[1] = d[3];
    return true;
  }
  return false;
}

// A compound text's point from its first usable member: a circle or a 2002
// of sub-kind 2 its first pair, a text its reference point when the
// compound's sub-kind is not 1, a line its first end when it is 1.
bool compound_point(const ElemPtr& compound, double* point, double* second) {
  const bool lines = C_mgqry_getsgt(&compound) == 1;
  int32_t is_set = 0, members = 0, parents = 0;
  C_meqry_qryset(&compound, &is_set, &members, &parents);
  for (int32_t i = 0; i < members; ++i) {
    ElemPtr m{};
    if (C_meqry_getmem(&compound, 1, i, &m) != 1) continue;
    const int32_t type = C_mgqry_getgt(&m);
    if (type == ELEM_CIRCLE || (type == ELEM_GEOM_2002 && C_mgqry_getsgt(&m) == 2)) {
      if (read_doubles(m, 0, 2, point)) return true;
    } else if (type == ELEM_TEXT && !lines) {
      if (text_point(m, point)) return true;
    } else if (type == ELEM_LINE && lines) {
      if (end_points(m, point, second)) return true;
    }
  }
  return false;
}

bool reference_point(const ElemPtr& e, double* point, double* second) {
  switch (C_mgqry_getgt(&e)) {
    case ELEM_POINT:
    case ELEM_GEOM_2001:
    case ELEM_PART:
      return read_doubles(e, 0, 2, point);
    case ELEM_GEOM_2002:
      return mark_point(e, point, second);
    case ELEM_COMPOUND_TEXT:
      return compound_point(e, point, second);
    default:
      return false;
  }
}

void template_words(int32_t* tmpl) {
  std::memset(tmpl, 0, sizeof(int32_t) * kElemAttrWords);
  std::memcpy(tmpl, FKAPCM.header, sizeof(FKAPCM.header));
}

}  // namespace

void to_model(const double* view, double* model) { C_geom_t2dpt(1, FKAPCM.axis, view, model); }
void to_view(const double* model, double* view) { C_geom_t2dpt(2, FKAPCM.axis, model, view); }

ElemPtr first_member(ElemPtr element) {
  if (C_mgqry_getgt(&element) == ELEM_COMPOUND_TEXT && C_mgqry_getsgt(&element) == 5) {
    ElemPtr m{};
    if (C_meqry_getmem(&element, 1, 0, &m) == 1) return m;
  }
  return element;
}

bool step_drawn() {
  int32_t drawn = 1;
  SSR_ssr_ssr(3, 0, nullptr, &drawn);
  if (drawn != 0) return true;
  C_ovut2_redraw();
  C_mgqry_update(1);
  return false;
}

int32_t take_back_wait(int32_t mask) {
  const ElemPtr step{0, 0};
  bool taken_back = false;
  int32_t a = 0;
  for (;;) {
    DLM_attn_attn(mask, &a);
    if (a != DLM_ATTN_REPLY) break;
    taken_back = !taken_back;
    C_mgrpl_sho(taken_back ? 2 : 1, &step);
  }
  if (taken_back) C_mgrpl_sho(3, &step);
  C_mgqry_update(1);
  return a;
}

void reset_template() {
  std::memset(FKAPCM.header, 0, sizeof(FKAPCM.header));
  FKAPCM.header[0] = kTypePoint;
  FKAPCM.header[2] = 1;
}

int32_t store_point(const double* xy, ElemPtr* out) {
  int32_t tmpl[kElemAttrWords];
  template_words(tmpl);
  int32_t st = 0;
  C_mgcrt_stoelm(tmpl, 2, xy, nullptr, out, &st);
  return st;
}

int32_t store_item(const double* data, ElemPtr* out) {
  FKAPCM.header[0] = ELEM_GEOM_2001;
  int32_t tmpl[kElemAttrWords];
  template_words(tmpl);
  FKAPCM.header[0] = kTypePoint;
  int32_t st = 0;
  C_mgcrt_stoelm(tmpl, kItemDoubles, data, nullptr, out, &st);
  return st;
}

void fkap_elmpnt(const ElemPtr* element, ElemPtr* created, double* point, double* second, int32_t* status) {
  const bool ordinary = *status == kStoreOrdinary;
  *status = 1;
  *created = ElemPtr{0, 0};
  // NaN marks a second point the element does not give: only an end point
  // has another end.
  double p[2], s[2] = {std::nan(""), std::nan("")};
  if (!reference_point(*element, p, s)) return;
  point[0] = p[0], point[1] = p[1];
  if (!std::isnan(s[0])) second[0] = s[0], second[1] = s[1];
  FKAPCM.header[2] = 0;
  int32_t tmpl[kElemAttrWords];
  template_words(tmpl);
  int32_t st = 0;
  if (ordinary) {
    C_mgcrt_stoelm(tmpl, 2, p, nullptr, created, &st);
  } else {
    C_mgcrt_stoelt(tmpl, 2, p, nullptr, created, &st);
    if (st == 0) C_mgqry_update(1);
  }
  FKAPCM.header[2] = 1;
  if (st != 0) {
    *created = ElemPtr{0, 0};
    return;
  }
  *status = 0;
}

}  // namespace fkap
