// The view lattice of the model database and the grid it gives the
// drafting commands, with a few small element calls of the polyline
// command: the sign transfer, the walk reset, the whole-view redraw, the
// unlinking before an erase, a polyline's last point dropped and the kind
// of a line.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/model_db.h"

using namespace cu;

namespace {

// Keeps one lattice per view as an element whose data words are a LatticeRecord, and converts
// between points and lattice line numbers. The record calls find that element through the current
// view; C_meqry_grid hands out its definition and spacing tables, which the caller passes back to
// C_geom_gridmap. LtcLines does the line arithmetic for both the mapping and the extent. The calls
// at the end are independent operations on elements and share no state with the lattice.
constexpr int32_t kLtcWords = static_cast<int32_t>(sizeof(LatticeRecord) / sizeof(int32_t));
// With a partial word left over, kLtcWords would round down and the copy in ltc_write would run
// past its buffer.
static_assert(sizeof(LatticeRecord) % sizeof(int32_t) == 0);

// The lattice element of the current view, 0/0 when it has none.
ElemPtr ltc_find(int32_t* view_out) {
  int32_t view = 0;
  C_meqry_getax(&view, nullptr);
  if (view_out) *view_out = view;
  Instance* in = instance(MD.current_instance);
  if (!in || view == 0) return ElemPtr{0, 0};
  // Element numbers are positions in the header area: the first header starts at 1, the next
  // kHeaderWords further on, and the last must fit whole before header_end.
  for (int32_t p = 1; p + kHeaderWords - 1 <= in->header_end; p += kHeaderWords) {
    const ElemPtr e{MD.current_instance, p};
    const int32_t* h = hdr(e);
    // An element too short for a full record is passed over, and the first match wins.
    if (h && h[kHType] == kLatticeType && h[kHOwner] == view && data_len(e) >= kLtcWords) return e;
  }
  return ElemPtr{0, 0};
}

bool ltc_read(const ElemPtr& e, LatticeRecord* r) {
  const int32_t* w = data_words(e);
  if (!w || data_len(e) < kLtcWords) return false;
  std::memcpy(r, w, sizeof(LatticeRecord));
  return true;
}

int32_t ltc_write(const LatticeRecord& r, int32_t* status) {
  int32_t view = 0;
  ElemPtr e = ltc_find(&view);
  // Stays 1 when there is no current view, so nothing is stored and the caller sees a failure.
  int32_t s = 1;
  if (view != 0) {
    int32_t words[kLtcWords];
    std::memcpy(words, &r, sizeof(r));
    if (e.elem != 0) {
      touch(e);
      s = set_data(e, words, kLtcWords);
    } else {
      const int32_t tmpl[kElemAttrWords] = {kLatticeType, 0, 1};
      C_mgcrt_stodata(tmpl, kLtcWords, words, &e, &s);
    }
  }
  if (status) *status = s;
  return s;
}

// The spacings of one direction as a table: the list, or the regular
// spacing as a table of one.
int32_t ltc_table(const LatticeRecord& r, int dir, double* table) {
  // The stored count is limited to the list's size before it drives a copy. A count of 0 stands
  // for regular spacing, and the table must have room for kLatticeListMax values.
  const int32_t n = std::clamp(r.count[dir], 0, kLatticeListMax);
  if (n == 0) {
    table[0] = r.spacing[dir];
    return 1;
  }
  std::copy(r.list[dir], r.list[dir] + n, table);
  return n;
}

// Lattice lines along one direction: line k lies at the sum of the first
// k spacings of the repeated table (negative k backwards).
struct LtcLines {
  // One cycle of the repeated table, each spacing already split into its parts; period is the
  // length of that cycle.
  std::vector<double> steps;
  double period = 0.0;

  // Appends to steps, so it is to be called once on a fresh object. The table 10, 20 with two
  // parts gives steps 5, 5, 10, 10 and period 30.
  bool set(const double* table, int32_t n, int32_t parts) {
    if (!table || n < 1 || n > kLatticeListMax || parts < 1) return false;
    for (int32_t k = 0; k < n; ++k) {
      // Written as a negated test so that NaN is refused too. Positive steps keep the period above
      // zero, which nearest divides by.
      if (!(table[k] > 0.0) || !std::isfinite(table[k])) return false;
      for (int32_t s = 0; s < parts; ++s) steps.push_back(table[k] / parts);
      period += table[k];
    }
    return true;
  }
  double at(int32_t k) const {
    const int32_t n = static_cast<int32_t>(steps.size());
    const int32_t cycle = k >= 0 ? k / n : -((-k + n - 1) / n);
    double u = cycle * period;
    for (int32_t m = 0; m < k - cycle * n; ++m) u += steps[m];
    return u;
  }
  int32_t nearest(double u) const {
    const int32_t n = static_cast<int32_t>(steps.size());
    const double cycles = std::floor(u / period);
    if (!std::isfinite(cycles) || std::fabs(cycles) > 1e8) return 0;
    double r = u - cycles * period, line = 0.0;
    int32_t best = 0;
    double best_d = std::fabs(r);
    for (int32_t m = 0; m < n; ++m) {
      line += steps[m];
      if (std::fabs(r - line) < best_d) best_d = std::fabs(r - line), best = m + 1;
    }
    return static_cast<int32_t>(cycles) * n + best;
  }
};

}  // namespace

extern "C" {

int32_t C_meqry_ltcrec(int32_t mode, LatticeRecord* record, int32_t* status) {
  int32_t s = 1;
  if (record && mode == 1) {
    const ElemPtr e = ltc_find(nullptr);
    s = e.elem != 0 && ltc_read(e, record) ? 0 : 1;
  } else if (record && (mode == 2 || mode == 4)) {
    // Changes the caller's record as well: the extent is worked out anew and the area's corners
    // may be put in order.
    if (mode == 4) C_meqry_ltcext(record);
    ltc_write(*record, &s);
  }
  if (status) *status = s;
  return s;
}

int32_t C_mecrt_ltcdef(double spacing_x, double spacing_y, LatticeRecord* record, int32_t* status) {
  int32_t view = 0, s = 1;
  // The search runs first because it also fills in view, which the next branch tests. An existing
  // lattice gives status 2 and leaves the record untouched.
  if (record && ltc_find(&view).elem != 0) {
    s = 2;
  } else if (record && view != 0) {
    *record = LatticeRecord{};
    record->spacing[0] = spacing_x;
    record->spacing[1] = spacing_y;
    record->subdivision = 1;
    record->display = 1;
    ltc_write(*record, &s);
  }
  if (status) *status = s;
  return s;
}

int32_t C_meqry_ltcext(LatticeRecord* r) {
  if (!r) return 1;
  std::fill(r->extent, r->extent + 4, 0.0);
  // An area of four zeros means no limits, and the extent stays zero too.
  if (r->area[0] == 0.0 && r->area[1] == 0.0 && r->area[2] == 0.0 && r->area[3] == 0.0) return 0;
  if (r->area[0] > r->area[2]) std::swap(r->area[0], r->area[2]);
  if (r->area[1] > r->area[3]) std::swap(r->area[1], r->area[3]);
  // The corners in lattice terms, and each direction's bounds widened to
  // the lattice lines around them.
  const double c = std::cos(r->angle), s = std::sin(r->angle);
  double lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
  for (int corner = 0; corner < 4; ++corner) {
    // Bit 0 of corner picks the x side and bit 1 the y side. All four corners are needed, since in
    // a turned lattice any of them can be the outermost.
    const double x = r->area[(corner & 1) ? 2 : 0] - r->origin[0];
    const double y = r->area[(corner & 2) ? 3 : 1] - r->origin[1];
    const double u[2] = {c * x + s * y, -s * x + c * y};
    for (int d = 0; d < 2; ++d) lo[d] = std::min(lo[d], u[d]), hi[d] = std::max(hi[d], u[d]);
  }
  for (int d = 0; d < 2; ++d) {
    double table[kLatticeListMax];
    LtcLines lines;
    if (!lines.set(table, ltc_table(*r, d, table), 1)) return 1;
    // A corner on a line (to rounding) keeps that line.
    const double eps = lines.period * 1e-9;
    int32_t k0 = lines.nearest(lo[d]), k1 = lines.nearest(hi[d]);
    while (lines.at(k0) > lo[d] + eps) --k0;
    while (lines.at(k1) < hi[d] - eps) ++k1;
    r->extent[d] = lines.at(k0);
    r->extent[d + 2] = lines.at(k1);
  }
  return 0;
}

int32_t C_meqry_grid(int32_t mode, ElemPtr* grid, int32_t* result, int32_t* definition, double* table_x,
                     double* table_y, int32_t* status) {
  if (grid) *grid = ElemPtr{0, 0};
  if (result) std::fill(result, result + 5, 0);
  LatticeRecord r{};
  const ElemPtr e = mode == 1 ? ltc_find(nullptr) : ElemPtr{0, 0};
  const bool found = e.elem != 0 && ltc_read(e, &r);
  if (found) {
    if (grid) *grid = e;
    // The caller's tables need room for kLatticeListMax values each, as the number copied depends
    // on the stored record.
    double tx[kLatticeListMax], ty[kLatticeListMax];
    const int32_t nx = ltc_table(r, 0, tx), ny = ltc_table(r, 1, ty);
    if (table_x) std::copy(tx, tx + nx, table_x);
    if (table_y) std::copy(ty, ty + ny, table_y);
    if (result) result[1] = 1, result[3] = nx, result[4] = ny;
    if (definition) {
      definition[0] = e.model;
      definition[1] = e.elem;
      definition[2] = std::clamp(r.subdivision, 1, 10);
      definition[3] = r.count[0] > 1 || r.count[1] > 1 ? 2 : 1;
    }
  }
  if (status) *status = found ? 0 : 1;
  return found ? 0 : 1;
}

int32_t C_geom_gridmap(int32_t mode, double* point, int32_t* i, int32_t* j, const int32_t* definition,
                       const double* table_x, const double* table_y, int32_t count_x, int32_t count_y) {
  if (mode < 1 || mode > 4 || !point || !i || !j || !definition) return 1;
  const ElemPtr e{definition[0], definition[1]};
  LatticeRecord r{};
  const int32_t* h = hdr(e);
  // The definition comes back from the caller and its element may have changed since, so it is
  // checked again to be a lattice.
  if (!h || h[kHType] != kLatticeType || !ltc_read(e, &r)) return 1;
  const int32_t parts = mode >= 3 ? std::clamp(definition[2], 1, 10) : 1;
  LtcLines lx, ly;
  if (!lx.set(table_x, count_x, parts) || !ly.set(table_y, count_y, parts)) return 1;
  // The view of the lattice gives the axis between model and view terms.
  double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  Instance* in = instance(e.model);
  if (in)
    for (const View& v : in->views)
      if (v.elem == h[kHOwner]) std::copy(v.axis.begin(), v.axis.end(), axis);
  const double c = std::cos(r.angle), s = std::sin(r.angle);
  if (mode == 1 || mode == 3) {
    double v[2];
    C_geom_t2dpt(2, axis, point, v);
    const double x = v[0] - r.origin[0], y = v[1] - r.origin[1];
    *i = lx.nearest(c * x + s * y);
    *j = ly.nearest(-s * x + c * y);
  } else {
    const double u = lx.at(*i), w = ly.at(*j);
    // The reverse of the turn and shift used for modes 1 and 3. At a quarter turn with origin 0, u
    // = 10 and w = 0 give the point 0, 10, which maps back to u = 10.
    const double v[2] = {r.origin[0] + c * u - s * w, r.origin[1] + s * u + c * w};
    C_geom_t2dpt(1, axis, v, point);
  }
  return 0;
}

// A source of zero counts as positive, negative zero included, which is where this differs from
// std::copysign.
double C_func1_sign(double value, double source) { return source >= 0.0 ? std::fabs(value) : -std::fabs(value); }

int32_t C_mgqry_walkrst(void) { return C_meqry_stnexte(nullptr); }

int32_t C_disp_redrvw(int32_t mode) {
  if (mode != 1) return 1;
  Instance* in = instance(MD.current_instance);
  if (!in) return 1;
  for (int32_t p = 1; p + kHeaderWords - 1 <= in->header_end; p += kHeaderWords) {
    const ElemPtr e{MD.current_instance, p};
    int32_t* h = hdr(e);
    // Elements that also carry kFBright keep their highlight. The pass covers the whole current
    // instance, not one view.
    if (h && (h[kHFlags] & kFHighlight) && !(h[kHFlags] & kFBright)) h[kHFlags] &= ~kFHighlight;
  }
  return 0;
}

int32_t C_mgers_unlnk(const ElemPtr* element) {
  if (!element || !hdr(*element)) return 1;
  // A copy, because taking the element out of a set may change the list being walked.
  const std::vector<ElemPtr> parents = extra(*element).parents;
  for (const ElemPtr& set : parents) C_meers_delmem(&set, element);
  return 0;
}

int32_t C_mgers_pllast(const ElemPtr* element, int32_t* status) {
  int32_t s = 1;
  double n = 0.0;
  if (element && C_mgqry_getgt(element) == ELEM_CURVE_21 && C_mgqry_retrve(element, 1, 0, &n) == 0 && n > 1.0) {
    // A polyline of 3 points has 7 doubles, or 14 words, so the 4 words from offset 10 go. The
    // count is lowered only after that succeeds, and a single remaining point is never removed.
    const int32_t count = static_cast<int32_t>(n);
    const double fewer = count - 1;
    // Point `count` takes the last four words of the 2 count + 1 doubles.
    if (C_mgers_deldat(element, 4, 2 * (2 * count + 1) - 4) == 0) s = C_mgrpl_replce(element, 1, 0, &fewer);
  }
  if (status) *status = s;
  return s;
}

// Gives 0 for an element that is not a line or cannot be read, so a caller cannot tell these from
// a line whose word is 0.
int32_t C_mgqry_lnkind(const ElemPtr* element) {
  int32_t attr[kElemAttrWords];
  if (!element || C_mgqry_getgt(element) != ELEM_LINE || C_mgqry_retrvh(element, attr) != 0) return 0;
  return attr[3];
}

}  // extern "C"
