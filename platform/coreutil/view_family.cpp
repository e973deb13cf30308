// The model-database side of the view family: the active view, view names,
// the view worker's creation of a view with its axis and definition
// records, the tests a command makes before it changes an instance, the
// current-element pointer, and the space forms of the view transforms.
//
// A view's definition record lives in an element of its own: a 2000
// element of sub-type 2 among the view's members, named in the view's data
// word 25.  It is stored, saved and read with the drawing like any other
// element, and a step taken back takes a change of it back too.  A view
// without one has the identity (its plane is the model's x-y plane).
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/coreutil/model_db.h"

namespace {

constexpr int32_t kDefinitionWord = 25;     // the view's data word naming its definition element
constexpr int32_t kDefinitionSubtype = 2;   // 0 a part header's origin, 1 a view's axis element
constexpr int32_t kDefinitionWords = 24;    // twelve doubles
constexpr std::array<double, 12> kIdentity{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

cu::View* find_view(const ElemPtr& view) {
  cu::Instance* in = cu::instance(view.model);
  if (!in || view.elem == 0 || !cu::hdr(view)) return nullptr;
  for (cu::View& v : in->views)
    if (v.elem == view.elem) return &v;
  return nullptr;
}

// The definition element of a view, 0/0 for none.
ElemPtr definition_element(const ElemPtr& view) {
  const int32_t* w = cu::data_words(view);
  if (!w || cu::data_len(view) <= kDefinitionWord || w[kDefinitionWord] == 0) return ElemPtr{0, 0};
  ElemPtr d{view.model, w[kDefinitionWord]};
  const int32_t* h = cu::hdr(d);
  if (!h || h[cu::kHType] != ELEM_GEOM_2000 || (h[cu::kHSubtype] & 0xFFFF) != kDefinitionSubtype) return ElemPtr{0, 0};
  return d;
}

bool read_definition(const ElemPtr& view, double* out) {
  const ElemPtr d = definition_element(view);
  if (d.elem == 0 || cu::data_len(d) < kDefinitionWords) {
    std::copy(kIdentity.begin(), kIdentity.end(), out);
    return false;
  }
  std::memcpy(out, cu::data_words(d), sizeof(double) * 12);
  return true;
}

// Writes the record into the view's definition element, making it under
// the view on the first write.  0, or 100 when the model is full.
int32_t write_definition(const ElemPtr& view, const double* definition) {
  int32_t words[kDefinitionWords];
  std::memcpy(words, definition, sizeof words);
  ElemPtr d = definition_element(view);
  if (d.elem != 0) {
    cu::touch(d);
    return cu::set_data(d, words, kDefinitionWords) == 0 ? 0 : 100;
  }
  cu::Instance* in = cu::instance(view.model);
  const int32_t saved_store = in->store_elem;
  in->store_elem = view.elem;
  int32_t tmpl[kElemAttrWords] = {ELEM_GEOM_2000, kDefinitionSubtype, 1};
  const int rc = cu::create(view.model, tmpl, words, kDefinitionWords, &d);
  in = cu::instance(view.model);
  in->store_elem = saved_store;
  if (rc != 0) return 100;
  cu::touch(view);
  cu::data_words(view)[kDefinitionWord] = d.elem;
  return 0;
}

// Two characters of a view name from a text, blank-padded.
void name_of(const char* text, char out[2]) {
  out[0] = text && text[0] ? text[0] : ' ';
  out[1] = text && text[0] && text[1] ? text[1] : ' ';
}

}  // namespace

extern "C" {

int32_t C_meqry_vwdef(const ElemPtr* view, double* definition) {
  if (!view || !find_view(*view)) return 1;
  read_definition(*view, definition);
  return 0;
}

int32_t C_meoper_vwdef(const ElemPtr* view, const double* definition) {
  if (!view || !find_view(*view)) return 1;
  return write_definition(*view, definition) == 0 ? 0 : 1;
}

int32_t C_meqry_spcmtx(const ElemPtr* element, double* matrix) {
  ElemPtr view{};
  if (C_meqry_elmvw(element, &view) != 0 || !find_view(view)) {
    int32_t word = 0;
    view = C_meqry_getax(&word, nullptr) == 0 ? ElemPtr{MD.current_instance, word} : ElemPtr{0, 0};
  }
  if (!find_view(view)) {
    std::copy(kIdentity.begin(), kIdentity.end(), matrix);
    return 1;
  }
  read_definition(view, matrix);
  return 0;
}

int32_t C_meqry_actvw(int32_t* state, ElemPtr* view) {
  *state = 1;
  *view = ElemPtr{0, 0};
  cu::Instance* in = cu::instance(MD.current_instance);
  if (!in || in->current_detail != 0 || in->current_view == 0) return 1;
  *state = 0;
  *view = ElemPtr{MD.current_instance, in->current_view};
  return 0;
}

int32_t C_meqry_vwname(int32_t mode, char* name, ElemPtr* view, int32_t* error) {
  *error = 1;
  if (mode == 1) {
    char want[2];
    name_of(name, want);
    const int32_t k = view && view->model ? view->model : MD.current_instance;
    cu::Instance* in = cu::instance(k);
    if (!in) return 1;
    for (const cu::View& v : in->views) {
      const ElemPtr e{k, v.elem};
      if (cu::hdr(e) && v.id[0] == want[0] && v.id[1] == want[1]) {
        *view = e;
        *error = 0;
        return 0;
      }
    }
    return 1;
  }
  if (mode != 2 || !view) return 1;
  const cu::View* v = find_view(*view);
  if (!v) return 1;
  name[0] = v->id[0], name[1] = v->id[1], name[2] = '\0';
  *error = 0;
  return 0;
}

int32_t C_mecrt_view(int32_t mode, const ElemPtr* parent, const char* name, const double* definition,
                     const double* axis, ElemPtr* view) {
  *view = ElemPtr{0, 0};
  if (!parent || !find_view(*parent) || (mode != 0 && mode != 1)) return 2;
  char id[3] = {' ', ' ', '\0'};
  name_of(name, id);
  ElemPtr used{parent->model, 0};
  int32_t error = 1;
  if ((id[0] == ' ' && id[1] == ' ') || C_meqry_vwname(1, id, &used, &error) == 0) return 1;
  const int32_t saved = MD.current_instance;
  C_mltmi_micrnt(parent->model);
  cu::Instance* in = cu::instance(parent->model);
  const int32_t active = in->current_view;
  const ElemPtr made = coreutil_host::make_view(id, axis);
  if (made.elem == 0) {
    C_mltmi_micrnt(saved);
    return 100;
  }
  if (write_definition(made, definition) != 0) {
    C_mltmi_micrnt(saved);
    return 100;
  }
  in = cu::instance(parent->model);
  in->current_view = mode == 0 ? made.elem : active;
  in->current_detail = 0;
  C_mltmi_micrnt(saved);
  *view = made;
  return 0;
}

int32_t C_mltmi_mitest(int32_t kind, int32_t instance) {
  const cu::Db& d = cu::db();
  if (kind == 1) return d.reference_instances.count(instance) ? 1 : 0;
  if (kind == 2) return d.protected_instances.count(instance) ? 1 : 0;
  return 0;
}

int32_t C_mecrt_crtest(int32_t code, int32_t flag) {
  return code == 129 && flag == 1 && cu::db().creation_refused ? 1 : 0;
}

int32_t C_meqry_mkind(void) { return cu::db().creation_kind; }

int32_t C_meoper_ovlchk(const ElemPtr* view) {
  if (!view || !find_view(*view)) return 1;
  if (FKOVY2.mode != 1) return 0;
  for (int32_t k : FKOVY2.instance)
    if (k == view->model) return 0;
  return 1;
}

int32_t C_meoper_vwaxis(const ElemPtr* view, const double* axis) {
  cu::View* v = view ? find_view(*view) : nullptr;
  if (!v) return 1;
  std::copy(axis, axis + 5, v->axis.begin());
  // The view's axis element keeps the record too.
  const int32_t* w = cu::data_words(*view);
  if (w && cu::data_len(*view) > 24 && w[24] != 0) {
    const ElemPtr ax{view->model, w[24]};
    if (cu::hdr(ax) && cu::data_len(ax) >= 10) {
      cu::touch(ax);
      std::memcpy(cu::data_words(ax), axis, sizeof(double) * 5);
    }
  }
  return 0;
}

int32_t C_meoper_vwname(const ElemPtr* view, const char* name) {
  cu::View* v = view ? find_view(*view) : nullptr;
  if (!v) return 1;
  name_of(name, v->id);
  return 0;
}

int32_t C_meers_vwrmv(int32_t mode, int32_t view_word, int32_t* scratch) {
  (void)scratch;
  cu::Instance* in = cu::instance(MD.current_instance);
  if (mode != 1 || !in) return 1;
  const size_t before = in->views.size();
  std::erase_if(in->views, [&](const cu::View& v) { return v.elem == view_word; });
  if (in->current_view == view_word) in->current_view = in->views.empty() ? 0 : in->views.front().elem;
  return in->views.size() < before ? 0 : 1;
}

int32_t C_mltmi_scmode(int32_t op, int32_t* mode) {
  static int32_t scale_mode = 1;
  if (op == 1) *mode = scale_mode;
  else if (op == 2) scale_mode = *mode;
  else return 1;
  return 0;
}

int32_t C_mgoper_psrst(void) { return 0; }
int32_t C_mgoper_chgend(void) { return 0; }

int32_t C_meoper_curelm(int32_t code, ElemPtr* element) {
  if (!element) return 1;
  if (code == 4) return C_meqry_getaxelm(1, element);
  if (code == 1) {
    *element = cu::db().current_element;
    return 0;
  }
  if (code == 3) {
    cu::db().current_element = *element;
    return 0;
  }
  return 1;
}

int32_t C_meqry_vwmark(ElemPtr* marker, ElemPtr* current, int32_t* flag) {
  *flag = 0;
  *marker = ElemPtr{0, 0};
  *current = cu::db().current_element;
  if (C_meqry_getaxelm(1, marker) != 0) return 1;
  // The marker moves when the current element is the axis element of
  // another view.
  if (current->elem != 0 && C_mgqry_getgt(current) == ELEM_GEOM_2000 && *current != *marker) *flag = 1;
  return 0;
}

int32_t C_meqry_lnrec(const ElemPtr* element, double* line) {
  if (!element) return 1;
  const int32_t type = C_mgqry_getgt(element);
  double d[5];
  if (type == ELEM_LINE) {
    // The line a x + b y = c runs along (b, -a).
    if (C_mgqry_retrve(element, 3, 0, d) != 0) return 1;
    line[0] = d[1], line[1] = -d[0], line[2] = d[2];
    return 0;
  }
  if (type != 21) return 1;
  // A polyline's first segment.
  if (C_mgqry_retrve(element, 5, 0, d) != 0 || d[0] < 2.0) return 1;
  const double dx = d[3] - d[1], dy = d[4] - d[2], len = std::hypot(dx, dy);
  if (len == 0.0) return 1;
  line[0] = dx / len, line[1] = dy / len;
  line[2] = line[0] * d[2] - line[1] * d[1];
  return 0;
}

int32_t C_mgoper_pckflt(const int32_t* classes, int32_t a, int32_t b) {
  (void)a, (void)b;
  return classes ? 0 : 1;
}

int32_t C_meqry_edgend(const ElemPtr* element, double* first, double* second) {
  const int32_t type = element ? C_mgqry_getgt(element) : 0;
  if (type == ELEM_LINE) {
    double l[5];
    if (C_mgqry_retrve(element, 5, 0, l) != 0) return 1;
    first[0] = l[2] * l[0] + l[3] * l[1], first[1] = l[2] * l[1] - l[3] * l[0];
    second[0] = l[2] * l[0] + l[4] * l[1], second[1] = l[2] * l[1] - l[4] * l[0];
    return 0;
  }
  if (type != 21) return 1;
  double n = 0.0;
  if (C_mgqry_retrve(element, 1, 0, &n) != 0 || n < 2.0) return 1;
  const int32_t last = static_cast<int32_t>(n) - 1;
  return C_mgqry_retrve(element, 2, 1, first) != 0 || C_mgqry_retrve(element, 2, 1 + 2 * last, second) != 0 ? 1 : 0;
}

// The space forms of the view transforms on a definition record (x, y and
// z axis vectors, then the origin): code 3 view coordinates to model
// space, code 2 model space to view coordinates.
int32_t C_geom_vwspt(int32_t code, const double* definition, const double* in, double* out) {
  const double* o = definition + 9;
  double r[3];
  if (code == 3) {
    for (int i = 0; i < 3; ++i) r[i] = definition[i] * in[0] + definition[3 + i] * in[1] + definition[6 + i] * in[2] + o[i];
  } else if (code == 2) {
    const double d[3] = {in[0] - o[0], in[1] - o[1], in[2] - o[2]};
    for (int i = 0; i < 3; ++i) r[i] = definition[3 * i] * d[0] + definition[3 * i + 1] * d[1] + definition[3 * i + 2] * d[2];
  } else {
    return 1;
  }
  std::copy(r, r + 3, out);
  return 0;
}

int32_t C_geom_vwsvc(int32_t code, const double* definition, const double* in, double* out) {
  static const double kNoOrigin[3] = {0.0, 0.0, 0.0};
  double d[12];
  std::copy(definition, definition + 9, d);
  std::copy(kNoOrigin, kNoOrigin + 3, d + 9);
  return C_geom_vwspt(code, d, in, out);
}

// A point of one view's sheet carried onto another's through the source
// view's plane and model space.
int32_t C_geom_vwtrpt(int32_t code, const double* in, const double* source_axis, const double* source_space,
                      const double* axis, const double* space, const double* plane, double* out) {
  if (code != 3 || plane[2] == 0.0) return 1;
  double p[3], m[3], v[3];
  C_geom_t2dpt(2, source_axis, in, p);
  p[2] = (plane[3] - (plane[0] * p[0] + plane[1] * p[1])) / plane[2];
  C_geom_vwspt(3, source_space, p, m);
  C_geom_vwspt(2, space, m, v);
  return C_geom_t2dpt(1, axis, v, out);
}

// The frame of three angles (radians): the model axes turned about z by
// the first, then about the new x by the second, then about the new z by
// the third; the origin last.
int32_t C_geom_frmang(const double* angles, const double* origin, double* definition) {
  const double c1 = std::cos(angles[0]), s1 = std::sin(angles[0]);
  const double c2 = std::cos(angles[1]), s2 = std::sin(angles[1]);
  const double c3 = std::cos(angles[2]), s3 = std::sin(angles[2]);
  // Columns of Rz(a1) * Rx(a2) * Rz(a3).
  const double m[3][3] = {{c1 * c3 - s1 * c2 * s3, -c1 * s3 - s1 * c2 * c3, s1 * s2},
                          {s1 * c3 + c1 * c2 * s3, -s1 * s3 + c1 * c2 * c3, -c1 * s2},
                          {s2 * s3, s2 * c3, c2}};
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 3; ++i) definition[3 * k + i] = m[i][k];
  std::copy(origin, origin + 3, definition + 9);
  return 0;
}

}  // extern "C"

namespace coreutil_host {

void set_instance_tests(int32_t instance, bool reference, bool protect) {
  cu::Db& d = cu::db();
  if (reference) d.reference_instances.insert(instance);
  else d.reference_instances.erase(instance);
  if (protect) d.protected_instances.insert(instance);
  else d.protected_instances.erase(instance);
}

void set_creation_test(int32_t refused, int32_t kind) {
  cu::db().creation_refused = refused;
  cu::db().creation_kind = kind;
}

}  // namespace coreutil_host
