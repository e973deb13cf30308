// The display of a view's reference lattice: which instances have theirs
// drawn, and the lattice lines of the current view in the SVG picture
// while its record's display flag is on.
#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/ssrlib/ssrlib.h"
#include "platform/ssrlib/ssrlib_host.h"
#include "platform/ssrlib/ssrlib_lattice.h"

namespace {

// At most this many lines a direction are drawn; a lattice finer than
// that over the area is not drawn at all.
constexpr int32_t kLatticeMaxLines = 400;

std::set<int32_t>& lattice_drawn_instances() {
  static std::set<int32_t> drawn;
  return drawn;
}

bool lattice_of_current_view(LatticeRecord* r) {
  int32_t st = 1;
  return C_meqry_ltcrec(1, r, &st) == 0 && st == 0;
}

// The lattice lines of one direction between lo and hi (lattice terms):
// the positions, from the table's repeated spacings.
bool lattice_lines(const LatticeRecord& r, int dir, double lo, double hi, std::vector<double>* out) {
  const int32_t n = std::clamp(r.count[dir], 0, kLatticeListMax);
  std::vector<double> steps;
  if (n == 0) steps.push_back(r.spacing[dir]);
  for (int32_t k = 0; k < n; ++k) steps.push_back(r.list[dir][k]);
  double period = 0.0;
  for (double s : steps) {
    if (!(s > 0.0) || !std::isfinite(s)) return false;
    period += s;
  }
  double u = std::floor(lo / period) * period;
  size_t k = 0;
  while (u <= hi) {
    if (u >= lo) out->push_back(u);
    if (static_cast<int32_t>(out->size()) > kLatticeMaxLines) return false;
    // A step too small to move a position that far out draws nothing.
    if (!(u + steps[k] > u)) return false;
    u += steps[k];
    k = (k + 1) % steps.size();
  }
  return true;
}

bool lattice_drawable(const LatticeRecord& r, double x0, double y0, double x1, double y1, std::vector<double>* xs,
                      std::vector<double>* ys) {
  return lattice_lines(r, 0, x0, x1, xs) && lattice_lines(r, 1, y0, y1, ys);
}

// The area the lattice covers in its own terms: its record's area, else
// the picture's bounds brought into the lattice's terms.
void lattice_area(const LatticeRecord& r, const double* axis, const double* bounds, double* area) {
  if (r.area[0] != 0.0 || r.area[1] != 0.0 || r.area[2] != 0.0 || r.area[3] != 0.0) {
    area[0] = std::min(r.area[0], r.area[2]) - r.origin[0], area[2] = std::max(r.area[0], r.area[2]) - r.origin[0];
    area[1] = std::min(r.area[1], r.area[3]) - r.origin[1], area[3] = std::max(r.area[1], r.area[3]) - r.origin[1];
    return;
  }
  area[0] = area[1] = 1e300, area[2] = area[3] = -1e300;
  const double c = std::cos(r.angle), s = std::sin(r.angle);
  for (int i = 0; i < 4; ++i) {
    const double m[2] = {bounds[(i & 1) ? 2 : 0], bounds[(i & 2) ? 3 : 1]};
    double v[2];
    C_geom_t2dpt(2, axis, m, v);
    const double dx = v[0] - r.origin[0], dy = v[1] - r.origin[1];
    const double u = c * dx + s * dy, w = -s * dx + c * dy;
    area[0] = std::min(area[0], u), area[2] = std::max(area[2], u);
    area[1] = std::min(area[1], w), area[3] = std::max(area[3], w);
  }
}

}  // namespace

extern "C" {

int32_t SSR_ltc_draw(int32_t instance) {
  LatticeRecord r{};
  const bool have = lattice_of_current_view(&r);
  std::vector<double> xs, ys;
  const double everywhere[4] = {-1e3, -1e3, 1e3, 1e3};
  double area[4];
  double axis[5] = {0, 0, 1, 0, 1};
  int32_t view = 0;
  C_meqry_getax(&view, axis);
  if (have) lattice_area(r, axis, everywhere, area);
  const bool drawn = have && lattice_drawable(r, area[0], area[1], area[2], area[3], &xs, &ys);
  if (drawn) lattice_drawn_instances().insert(instance);
  else lattice_drawn_instances().erase(instance);
  return drawn ? 1 : 0;
}

int32_t SSR_ltc_erase(int32_t instance) {
  lattice_drawn_instances().erase(instance);
  return 0;
}

}  // extern "C"

namespace ssrlib_host {

bool lattice_drawn(int32_t instance) { return lattice_drawn_instances().count(instance) > 0; }

}  // namespace ssrlib_host

namespace ssrlib_lattice {

std::string svg_lines(const ElemPtr& view, const double* bounds, double stroke) {
  LatticeRecord r{};
  double axis[5] = {0, 0, 1, 0, 1};
  int32_t current = 0;
  C_meqry_getax(&current, axis);
  if (view.model != MD.current_instance || view.elem != current) return "";
  if (!lattice_of_current_view(&r) || r.display != 1) return "";
  double area[4];
  lattice_area(r, axis, bounds, area);
  std::vector<double> xs, ys;
  if (!lattice_drawable(r, area[0], area[1], area[2], area[3], &xs, &ys)) return "";
  const double c = std::cos(r.angle), s = std::sin(r.angle);
  auto model = [&](double u, double w, double* m) {
    const double v[2] = {r.origin[0] + c * u - s * w, r.origin[1] + s * u + c * w};
    C_geom_t2dpt(1, axis, v, m);
  };
  std::ostringstream o;
  o << "<g class=\"lattice\" style=\"stroke:#9ab;stroke-width:" << stroke / 2 << "\">\n";
  auto line = [&](double u0, double w0, double u1, double w1) {
    double a[2], b[2];
    model(u0, w0, a);
    model(u1, w1, b);
    o << "  <line x1=\"" << a[0] << "\" y1=\"" << -a[1] << "\" x2=\"" << b[0] << "\" y2=\"" << -b[1] << "\"/>\n";
  };
  for (double u : xs) line(u, area[1], u, area[3]);
  for (double w : ys) line(area[0], w, area[2], w);
  o << "</g>\n";
  return o.str();
}

}  // namespace ssrlib_lattice
