// The analysis joins what coincidences and concentrics tie into one class
// or rigid part; where such a chain reaches fixed geometry at two places,
// the class holds both and the placement reads either, so that a relation
// that cannot hold came out solved, or the whole part over-defined.  A free
// line through two fixed points that lie on a fixed line is made one with
// that line, and a third point off it then contradicts fixed geometry
// alone.  These contradictions are among the application's relations, and
// as any other the one made last gives way: the relations are read in the
// order made, and one that would tie a place to a second fixed place is set
// aside before the analysis, which solves the rest as if it were not drawn.
#include "paramdes/solver/driver/fixed_place_conflicts.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "paramdes/solver/driver/node_walks.h"
#include "paramdes/solver/geometry/dimension_record.h"
#include "paramdes/solver/geometry/geometry_record.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/constraint_system.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/node_entries.h"
#include "paramdes/solver/nodes/radius_node.h"

namespace ksl {

namespace {

bool has_place(int32_t t) { return t == KSL_POINT || t == KSL_CIRCLE || t == KSL_ELLIPSE; }

// What a class of tied geometry is known to pass through: a place class
// the fixed geometry at its place, if any; a line class a fixed line, or
// the fixed points it passes through, one or two apart.  Positions are
// asked of the application only where two fixed geometries meet in a
// class, once each.
struct fixed_line {
  vec at, u;
};

bool on_line(const vec& p, const fixed_line& l) { return std::fabs(vec_cross(vec_sub(p, l.at), l.u)) <= res_linear(); }

// A place class also keeps the fixed lines it was put on, one, or two that
// cross: there its place is fixed as well, at their crossing, though no
// fixed geometry is.  placed_by is the tie at which it took a fixed place,
// off the first relation that put it on a fixed line away from that place.

struct tie_class {
  int parent;
  int lines = 0;
  geometry_node* fixed = nullptr;
  geometry_node* second = nullptr;  // a line class's second point, apart from the first
  geometry_node* drawn = nullptr;   // a geometry of the class, where it is drawn
  fixed_line on[2] = {};
  vec crossing{};
  d_node* placed_by = nullptr;
  d_node* off = nullptr;
  fixed_line off_line{};
  std::vector<geometry_node*> circles{};  // the fixed circles a place class was put on
  // The free lines and circles a place class was put on, and the points a
  // line class was put through (apart from its fixed ones): where the rest
  // places such a line or circle, it holds the place as a fixed one would.
  std::vector<geometry_node*> carriers{};
  std::vector<geometry_node*> through{};
  // The free circles about the class's place: where their radii and what
  // they touch fix them, they fix the place too.
  std::vector<geometry_node*> rims{};
};

// Puts the place class c on the fixed line l: false where it cannot lie
// there (a parallel apart from its line, or a line off its crossing).
bool add_line(tie_class& c, const fixed_line& l) {
  if (c.lines == 2) return on_line(c.crossing, l);
  if (c.lines == 1) {
    const double s = vec_cross(c.on[0].u, l.u);
    if (std::fabs(s) <= res_angular()) return on_line(c.on[0].at, l);
    c.crossing = vec_add(c.on[0].at, vec_scale(c.on[0].u, vec_cross(vec_sub(l.at, c.on[0].at), l.u) / s));
  }
  c.on[c.lines++] = l;
  return true;
}

// A row that holds a place: on a line (at, u) or on a circle (at, r).
struct locus {
  vec at, u;
  double r;
  bool circle;
};

vec locus_normal(const locus& l, const vec& p) { return l.circle ? vec_unit(vec_sub(p, l.at)) : vec_perp(l.u); }

// The place where the rows a and b cross, the one nearest near where they
// cross twice: false where they do not cross, or touch only.
bool cross_loci(const locus& a, const locus& b, const vec& near, vec* out) {
  std::vector<vec> roots;
  if (!a.circle && !b.circle) {
    const double s = vec_cross(a.u, b.u);
    if (std::fabs(s) <= res_angular()) return false;
    roots.push_back(vec_add(a.at, vec_scale(a.u, vec_cross(vec_sub(b.at, a.at), b.u) / s)));
  } else if (a.circle != b.circle) {
    const locus& l = a.circle ? b : a;
    const locus& c = a.circle ? a : b;
    const vec foot = vec_add(l.at, vec_scale(l.u, vec_dot(vec_sub(c.at, l.at), l.u)));
    const double h = vec_distance(foot, c.at), s2 = c.r * c.r - h * h;
    if (s2 <= 0) return false;
    const double s = std::sqrt(s2);
    roots = {vec_add(foot, vec_scale(l.u, s)), vec_sub(foot, vec_scale(l.u, s))};
  } else {
    const vec ab = vec_sub(b.at, a.at);
    const double d = vec_length(ab);
    if (d <= res_linear()) return false;
    const double along = (a.r * a.r - b.r * b.r + d * d) / (2 * d), h2 = a.r * a.r - along * along;
    if (h2 <= 0) return false;
    const vec e = vec_scale(ab, 1 / d), base = vec_add(a.at, vec_scale(e, along));
    const double h = std::sqrt(h2);
    roots = {vec_add(base, vec_scale(vec_perp(e), h)), vec_sub(base, vec_scale(vec_perp(e), h))};
  }
  *out = roots[0];
  if (roots.size() > 1 && vec_distance(roots[1], near) < vec_distance(roots[0], near)) *out = roots[1];
  return std::fabs(vec_cross(locus_normal(a, *out), locus_normal(b, *out))) > res_angular();
}

// The classes are numbered through the nodes' link lists (node_entries)
// rather than a map holding a node per geometry: on a large drawing that
// map made an allocation per geometry and missed the cache at each look-up.
// The caller tells how many geometries it may ask about at most (two per
// relation read), so that the table is reserved once instead of being
// copied as it doubles.
class tie_classes {
 public:
  explicit tie_classes(size_t most) {
    index_.clear(most);
    classes_.reserve(most);
  }
  int of(geometry_node* n) {
    int k = index_.find(n->dimension_links);
    if (k < 0) {
      k = index_.add(n->dimension_links);
      classes_.push_back({k, 0, n->is_fixed_geometry() ? n : nullptr});
      classes_.back().drawn = n;
      if (n->geometry.type == KSL_CIRCLE && !n->is_fixed_geometry()) classes_.back().rims.push_back(n);
    }
    return root(k);
  }
  // The class of n where it has one, else -1 (no entry is made).
  int find(geometry_node* n) {
    const int k = index_.find(n->dimension_links);
    return k < 0 ? -1 : root(k);
  }
  tie_class& at(int i) { return classes_[static_cast<size_t>(i)]; }
  int root(int i) {
    while (at(i).parent != i) i = at(i).parent = at(at(i).parent).parent;
    return i;
  }
  void join(int into, int from) { at(from).parent = into; }
  vec place(geometry_node* n) {
    auto [it, added] = places_.try_emplace(n);
    if (added) it->second = g_position(n->geometry);
    return it->second;
  }
  vec direction(geometry_node* n) {
    auto [it, added] = directions_.try_emplace(n);
    if (added) it->second = vec_unit(g_line_direction(n->geometry));
    return it->second;
  }
  bool apart(geometry_node* a, geometry_node* b) {
    return a != b && vec_length(vec_sub(place(a), place(b))) > res_linear();
  }
  // Whether the line class has its line: then *at and *u are a point of
  // it and its direction.
  bool line_of(const tie_class& l, vec* at, vec* u) {
    if (!l.fixed || (l.fixed->geometry.type != KSL_LINE && !l.second)) return false;
    *at = place(l.fixed);
    *u = l.second ? vec_unit(vec_sub(place(l.second), *at)) : direction(l.fixed);
    return true;
  }

 private:
  node_entries index_;
  std::vector<tie_class> classes_;
  std::unordered_map<geometry_node*, vec> places_, directions_;
};

// Whether the fixed place p lies on the fixed circle.
bool on_fixed_circle(tie_classes& t, const vec& p, geometry_node* circle) {
  return std::fabs(vec_distance(p, t.place(circle)) - g_circle_radius(circle->geometry)) <= res_linear();
}

// Ties the places of a and b (their positions are one) by the relation
// by: false where both are fixed apart, or one lies off the other's lines
// or fixed circles.
bool tie_places(tie_classes& t, int a, int b, d_node* by = nullptr) {
  if (a == b) return true;
  tie_class &x = t.at(a), &y = t.at(b);
  if (x.fixed && y.fixed && t.apart(x.fixed, y.fixed)) return false;
  tie_class joined = x;
  if (!joined.fixed) joined.fixed = y.fixed;
  for (int i = 0; i < y.lines; ++i)
    if (!add_line(joined, y.on[i])) return false;
  joined.circles.insert(joined.circles.end(), y.circles.begin(), y.circles.end());
  joined.carriers.insert(joined.carriers.end(), y.carriers.begin(), y.carriers.end());
  joined.rims.insert(joined.rims.end(), y.rims.begin(), y.rims.end());
  if (joined.fixed) {
    for (int i = 0; i < joined.lines; ++i)
      if (!on_line(t.place(joined.fixed), joined.on[i])) return false;
    for (geometry_node* c : joined.circles)
      if (!on_fixed_circle(t, t.place(joined.fixed), c)) return false;
  }
  if (!x.fixed != !y.fixed) joined.placed_by = by;
  if (!joined.off) {
    joined.off = y.off;
    joined.off_line = y.off_line;
  }
  x = joined;
  t.join(a, b);
  return true;
}

// Puts the place class c on the fixed line l by the relation d: false
// where it cannot lie there.  A class tied to a fixed place and put on two
// crossing lines away from it, none other, is placed at their crossing
// unless the tie gives way: that tie is then named in *undo, to be left
// out with the relations read again (the lines, made later, hold).
bool place_on_line(tie_classes& t, tie_class& c, const fixed_line& l, d_node* d, d_node** undo) {
  if (!c.fixed) return add_line(c, l);
  if (on_line(t.place(c.fixed), l)) return add_line(c, l);
  if (!c.off) {
    c.off = d;
    c.off_line = l;
  } else if (c.lines == 0 && c.placed_by && std::fabs(vec_cross(c.off_line.u, l.u)) > res_angular()) {
    *undo = c.placed_by;
  }
  return false;
}

// Puts the line class l through the fixed geometry p: false where l
// already lies elsewhere.
bool pass_through(tie_classes& t, tie_class& l, geometry_node* p) {
  vec at, u;
  if (t.line_of(l, &at, &u)) return std::fabs(vec_cross(vec_sub(t.place(p), at), u)) <= res_linear();
  if (!l.fixed)
    l.fixed = p;
  else if (t.apart(l.fixed, p))
    l.second = p;
  return true;
}

// Makes two line classes one.
bool tie_lines(tie_classes& t, int a, int b) {
  if (a == b) return true;
  tie_class &x = t.at(a), &y = t.at(b);
  vec xa{}, xu{}, ya{}, yu{};
  const bool x_line = t.line_of(x, &xa, &xu), y_line = t.line_of(y, &ya, &yu);
  if (x_line && y_line) {
    if (std::fabs(vec_cross(vec_sub(ya, xa), xu)) > res_linear() || std::fabs(vec_cross(xu, yu)) > res_angular())
      return false;
  } else {
    // The points of the class without its line go through the other.
    if (y_line || (y.fixed && !x.fixed)) {
      std::swap(x.fixed, y.fixed);
      std::swap(x.second, y.second);
    }
    for (geometry_node* p : {y.fixed, y.second})
      if (p && !pass_through(t, x, p)) return false;
  }
  x.through.insert(x.through.end(), y.through.begin(), y.through.end());
  t.join(a, b);
  return true;
}

// A distance from a point to a point or a line: while an end's class lacks
// a fixed place (a line class its line) it asks nothing of the classes;
// once both ends have theirs, it is measured between them.
struct point_distance {
  d_node* d;
  geometry_node* a;
  geometry_node* b;
  bool open = true;
};

bool is_point_distance(d_node* d) {
  if (d->d_type() != KSL_DISTANCE || d->value_link || d->measures_own_value()) return false;
  const int32_t ta = d->first_end()->geometry.type, tb = d->second_end()->geometry.type;
  return (ta == KSL_POINT && (tb == KSL_POINT || tb == KSL_LINE)) || (ta == KSL_LINE && tb == KSL_POINT);
}

// How the distance e reads where its ends' classes lie, fixed_of naming
// the fixed place of a place class: 1 where it holds, 0 where it misses, -1
// where it is not read (an end not yet fixed; or one measured along a
// direction or a line, which may hold between places its size does not
// tell, and is left to the analysis).
template <class FixedOf>
int distance_at(tie_classes& t, const point_distance& e, FixedOf fixed_of) {
  geometry_node* a = e.a;
  geometry_node* b = e.b;
  if (a->geometry.type == KSL_LINE) std::swap(a, b);
  geometry_node* fa = fixed_of(t.root(t.of(a)));
  if (!fa) return -1;
  double apart = 0;
  if (b->geometry.type == KSL_LINE) {
    vec at, u;
    if (!t.line_of(t.at(t.root(t.of(b))), &at, &u)) return -1;
    apart = std::fabs(vec_cross(vec_sub(t.place(fa), at), u));
  } else {
    geometry_node* fb = fixed_of(t.root(t.of(b)));
    if (!fb) return -1;
    apart = vec_length(vec_sub(t.place(fa), t.place(fb)));
  }
  vec direction{};
  void* line = nullptr;
  if (e.d->record()->directed_distance(&direction, &line) != KSL_NOT_DIRECTED) return -1;
  return std::fabs(apart - std::fabs(e.d->record()->value())) <= res_linear() ? 1 : 0;
}

// The open distances, listed by the place classes of their ends: a class
// that takes a fixed place is the only one whose distances it may settle.
// Lists join smaller into larger, so that each distance moves few times.
class open_distances {
 public:
  void add(tie_classes& t, d_node* d, geometry_node* a, geometry_node* b) {
    const size_t k = all_.size();
    all_.push_back({d, a, b});
    by_class_[t.root(t.of(a))].push_back(k);
    by_class_[t.root(t.of(b))].push_back(k);
  }
  // Reads the distance d as made: true where it is left open (its ends
  // not yet both settled), false where it holds or misses already.
  bool read(tie_classes& t, d_node* d, geometry_node* a, geometry_node* b) {
    auto fixed_of = [&t](int r) { return t.at(r).fixed; };
    if (distance_at(t, point_distance{d, a, b}, fixed_of) >= 0) return false;
    add(t, d, a, b);
    return true;
  }
  // Weighs the tie of the place classes x and y (y to join x) before it
  // is made: false where a distance that the tie gives fixed places at both
  // ends misses them (the tie closes the contradiction).  Otherwise those
  // the tie settles close, and those of them that hold, said again by the
  // tie, go to repeats; but where they and the fixed lines and circles the
  // class was put on fix its place wholly before the tie (two lines, two
  // circles, a line and a distance...), a tie of places alone (one that
  // ties no radius as well), made last, is what is said again: *repeated is
  // then set, and the distances stay open.
  bool weigh_tie(tie_classes& t, int x, int y, bool places_alone, std::vector<d_node*>* repeats,
                 bool* repeated) {
    *repeated = false;
    if (x == y) return true;
    geometry_node* joined = t.at(x).fixed ? t.at(x).fixed : t.at(y).fixed;
    // Only a class that had no fixed place gains one.
    const int gaining = !t.at(x).fixed ? x : !t.at(y).fixed ? y : -1;
    std::vector<size_t> said;
    if (joined && gaining >= 0) {
      auto fixed_of = [&](int r) { return r == x || r == y ? joined : t.at(r).fixed; };
      if (!weigh_class(t, gaining, fixed_of, &said)) return false;
      const vec p = t.place(joined);
      if (places_alone && placed_wholly(t, gaining, p, said, fixed_of)) {
        *repeated = true;
        return true;
      }
    }
    close(said, repeats);
    return true;
  }
  // Whether the rows that hold the place class c before a tie puts it at
  // p (its fixed lines, the fixed circles through p it lies on and the
  // distances said there) fix p wholly: two of their directions at p cross.
  template <typename FixedOf>
  bool placed_wholly(tie_classes& t, int c, const vec& p, const std::vector<size_t>& said, FixedOf fixed_of) {
    std::vector<vec> normals;
    found_radius_.clear();
    const tie_class& k = t.at(c);
    for (int i = 0; i < k.lines; ++i) normals.push_back(vec_perp(k.on[i].u));
    auto away = [&](const vec& from) {
      const vec d = vec_sub(p, from);
      if (vec_length(d) > res_linear()) normals.push_back(vec_unit(d));
    };
    for (geometry_node* circle : k.circles)
      if (on_fixed_circle(t, p, circle)) away(t.place(circle));
    // A free line or circle of the class that the rest places, with p on
    // it (on any of the places it may take: the rest holds p there).
    std::unordered_map<int, std::optional<vec>> seen{{c, std::nullopt}};
    int budget = kPlaceSearch;
    for (geometry_node* g : k.carriers)
      for (const locus& l : carrier_loci(t, g, fixed_of, seen, budget))
        if (l.circle ? std::fabs(vec_distance(p, l.at) - l.r) <= res_linear()
                     : std::fabs(vec_cross(vec_sub(p, l.at), l.u)) <= res_linear()) {
          normals.push_back(locus_normal(l, p));
          break;
        }
    for (size_t i : said) {
      geometry_node* other = t.root(t.of(all_[i].a)) == c ? all_[i].b : all_[i].a;
      vec at, u;
      if (other->geometry.type == KSL_LINE) {
        if (t.line_of(t.at(t.root(t.of(other))), &at, &u)) normals.push_back(vec_perp(u));
      } else if (geometry_node* f = fixed_of(t.root(t.of(other)))) {
        away(t.place(f));
      }
    }
    // A distance to a point that no tie fixes, but that the rows about it
    // place (a point on a fixed line at a distance from a fixed point, and
    // so on down a chain), holds p as well where it is met there.
    if (auto it = by_class_.find(c); it != by_class_.end())
      for (size_t i : it->second) {
        const point_distance& e = all_[i];
        geometry_node* other = t.root(t.of(e.a)) == c ? e.b : e.a;
        const int oc = t.root(t.of(other));
        double value = 0;
        vec at;
        if (!e.open || other->geometry.type == KSL_LINE || oc == c || fixed_of(oc) || !plain_value(e.d, &value))
          continue;
        if (found_place(t, oc, fixed_of, seen, budget, &at) && std::fabs(vec_distance(p, at) - value) <= res_linear())
          away(at);
      }
    for (size_t i = 0; i < normals.size(); ++i)
      for (size_t j = i + 1; j < normals.size(); ++j)
        if (std::fabs(vec_cross(normals[i], normals[j])) > res_angular()) return true;
    // The free circles about p, placed wholly by their radii and what they
    // touch (three fixed lines; two parallels and a distance...) with the
    // rows above, put p where it is tied to.
    if (!t.at(c).rims.empty()) {
      auto unfixed = [&](int r) { return r == c ? nullptr : fixed_of(r); };
      const vec near = t.place(t.at(c).drawn);
      const std::vector<geometry_node*> rims = t.at(c).rims;
      const std::vector<locus> rows = class_rows(t, c, unfixed, seen, budget, near);
      vec at;
      if (rims_place(t, rims, rows, near, &at) && vec_distance(at, p) <= res_linear()) return true;
    }
    return false;
  }
  // How many classes a search for the place of a point (found_place) reads
  // at most: a chain of distances is followed only so far.
  static constexpr int kPlaceSearch = 16;

  // The size of an undirected distance not below zero (a value below zero
  // asks for the other of two places, left to the analysis).
  static bool plain_value(d_node* d, double* value) {
    vec direction{};
    void* line = nullptr;
    if (d->record()->directed_distance(&direction, &line) != KSL_NOT_DIRECTED) return false;
    *value = d->record()->value();
    return *value >= 0;
  }

  // Where the rows of the place class c put it, though no tie fixes it: two
  // of its fixed lines and circles and its open distances to places fixed
  // (or found so in turn) that cross there, at the place nearest where the
  // class is drawn.  seen holds the classes found (and those being found,
  // with no place), budget how many more may be read.
  template <typename FixedOf>
  bool found_place(tie_classes& t, int c, FixedOf fixed_of, std::unordered_map<int, std::optional<vec>>& seen,
                   int& budget, vec* out) {
    if (auto it = seen.find(c); it != seen.end()) {
      if (it->second) *out = *it->second;
      return it->second.has_value();
    }
    if (geometry_node* f = fixed_of(c)) {
      *out = t.place(f);
      return true;
    }
    if (budget-- <= 0) return false;
    seen.emplace(c, std::nullopt);
    const vec near = t.place(t.at(c).drawn);
    const std::vector<locus> rows = class_rows(t, c, fixed_of, seen, budget, near);
    for (size_t i = 0; i < rows.size(); ++i)
      for (size_t j = i + 1; j < rows.size(); ++j)
        if (cross_loci(rows[i], rows[j], near, out)) {
          seen[c] = *out;
          return true;
        }
    const std::vector<geometry_node*> rims = t.at(c).rims;
    if (!rims.empty() && rims_place(t, rims, rows, near, out)) {
      seen[c] = *out;
      return true;
    }
    return false;
  }
  // The rows that hold the place class c where no tie fixes it: its fixed
  // lines and circles, the free lines and circles it was put on that the
  // rest places, and its open distances to places fixed or found.
  template <typename FixedOf>
  std::vector<locus> class_rows(tie_classes& t, int c, FixedOf fixed_of,
                                std::unordered_map<int, std::optional<vec>>& seen, int& budget, const vec& near) {
    std::vector<locus> rows;
    for (int i = 0; i < t.at(c).lines; ++i) rows.push_back({t.at(c).on[i].at, t.at(c).on[i].u, 0, false});
    for (geometry_node* o : t.at(c).circles)
      rows.push_back({t.place(o), {}, g_circle_radius(o->geometry), true});
    // A free line or circle the rest places: where it may take more than
    // one place (a line at an angle), the one nearest where it is drawn.
    const std::vector<geometry_node*> carriers = t.at(c).carriers;
    for (geometry_node* g : carriers) {
      const std::vector<locus> loci = carrier_loci(t, g, fixed_of, seen, budget);
      const locus* best = nullptr;
      for (const locus& l : loci)
        if (!best || std::fabs(vec_cross(l.u, t.direction(g))) < std::fabs(vec_cross(best->u, t.direction(g))))
          best = &l;
      if (best) rows.push_back(*best);
    }
    if (auto it = by_class_.find(c); it != by_class_.end())
      for (size_t i : it->second) {
        if (rows.size() >= 6) break;
        const point_distance& e = all_[i];
        geometry_node* other = t.root(t.of(e.a)) == c ? e.b : e.a;
        const int oc = t.root(t.of(other));
        double value = 0;
        vec at, u;
        if (!e.open || oc == c || !plain_value(e.d, &value)) continue;
        if (other->geometry.type == KSL_LINE) {
          if (!t.line_of(t.at(oc), &at, &u)) continue;
          // The parallel on the side the point is drawn.
          const vec n = vec_perp(u);
          rows.push_back({vec_add(at, vec_scale(n, vec_dot(vec_sub(near, at), n) < 0 ? -value : value)), u, 0, false});
        } else if (found_place(t, oc, fixed_of, seen, budget, &at)) {
          rows.push_back({at, {}, value, true});
        }
      }
    return rows;
  }
  // The places the rest may give the free line or circle g, put there
  // before the relation now read: a circle about a centre found, with a
  // radius value; a line through a point found (or a fixed one), turned by
  // a parallel, a perpendicular or an angle to a line whose place is known
  // (both ways for an angle), or through a second point found apart.
  // None where the rest leaves it free.
  template <typename FixedOf>
  std::vector<locus> carrier_loci(tie_classes& t, geometry_node* g, FixedOf fixed_of,
                                  std::unordered_map<int, std::optional<vec>>& seen, int& budget) {
    std::vector<locus> out;
    const int gc = t.find(g);
    if (!known_) return out;
    auto it = known_->find(g);
    if (g->geometry.type == KSL_CIRCLE) {
      // A circle no tie reaches is placed by its radius and what it
      // touches alone.
      vec at;
      double r = 0;
      if (it == known_->end()) return out;
      if (gc < 0 ? rims_place(t, {g}, {}, t.place(g), &at)
                 : found_place(t, gc, fixed_of, seen, budget, &at))
        if (circle_radius(t, g, at, &r)) out.push_back({at, {}, r, true});
      return out;
    }
    if (gc < 0) return out;
    vec at, u;
    if (t.line_of(t.at(gc), &at, &u)) {
      out.push_back({at, u, 0, false});
      return out;
    }
    // A point of the line, fixed or found.
    const tie_class& l = t.at(gc);
    std::vector<vec> points;
    if (l.fixed) points.push_back(t.place(l.fixed));
    const std::vector<geometry_node*> through = l.through;
    for (geometry_node* p : through) {
      if (points.size() >= 2) break;
      const int pc = t.find(p);
      vec found;
      if (pc >= 0 && found_place(t, pc, fixed_of, seen, budget, &found) &&
          (points.empty() || vec_distance(points[0], found) > res_linear()))
        points.push_back(found);
    }
    if (points.empty()) return out;
    if (points.size() == 2) out.push_back({points[0], vec_unit(vec_sub(points[1], points[0])), 0, false});
    if (!out.empty() || it == known_->end()) return out;
    for (constraint_node* c : it->second) {
      d_node* d = c->as_d_node();
      if (!d || c->serial() >= now_) continue;
      geometry_node* other = d->first_end() == g ? d->second_end() : d->first_end();
      vec oa, ou;
      if (other->is_fixed_geometry()) {
        ou = t.direction(other);
      } else if (const int oc = t.find(other); oc < 0 || oc == gc || !t.line_of(t.at(oc), &oa, &ou)) {
        continue;
      }
      if (d->d_type() == KSL_PARALLEL) {
        out.push_back({points[0], ou, 0, false});
      } else if (d->d_type() == KSL_PERPENDICULAR) {
        out.push_back({points[0], vec_perp(ou), 0, false});
      } else if (d->d_type() == KSL_ANGLE && !d->value_link && !d->measures_own_value()) {
        const double a = d->record()->value();
        for (double s : {a, -a})
          out.push_back({points[0], {ou.x * std::cos(s) - ou.y * std::sin(s), ou.x * std::sin(s) + ou.y * std::cos(s)},
                         0, false});
      }
      if (!out.empty()) break;
    }
    return out;
  }
  // The radius of the free circle g about the place at: a value made
  // before, the one found with its centre (rims_place), or what a
  // tangency made before to a line or circle whose place is known gives
  // (of a circle's, the kind of touch nearest the drawing).
  bool circle_radius(tie_classes& t, geometry_node* g, const vec& at, double* r) {
    auto it = known_->find(g);
    if (it == known_->end()) return false;
    for (constraint_node* k : it->second)
      if (k->serial() < now_ && k->as_r_node() && radius_value(k, r)) return true;
    if (auto f = found_radius_.find(g); f != found_radius_.end()) {
      *r = f->second;
      return true;
    }
    for (constraint_node* k : it->second) {
      touch row;
      if (k->serial() >= now_ || !touch_of(t, g, k, &row)) continue;
      *r = row.circle ? row.kind * (vec_distance(at, row.at) - row.r)
                      : std::fabs(vec_dot(vec_sub(at, row.at), row.n));
      if (*r > res_linear()) return true;
    }
    return false;
  }
  // A tangency of the free circle g to a line or circle whose place is
  // known: the line (at, n: its normal turned to the side g is drawn), or
  // the circle (at, r) with the kind of touch as drawn: |c - at| = r +
  // kind * radius (1 outside, -1 inside it; a circle inside g as -1 with r
  // turned negative).
  struct touch {
    vec at, n;
    double r;
    double kind;
    bool circle;
  };
  bool touch_of(tie_classes& t, geometry_node* g, constraint_node* k, touch* out) {
    d_node* d = k->as_d_node();
    if (!d || d->d_type() != KSL_TANGENT) return false;
    geometry_node* other = d->first_end() == g ? d->second_end() : d->first_end();
    const vec drawn = t.place(g);
    if (other->geometry.type == KSL_LINE) {
      vec at, u;
      if (other->is_fixed_geometry()) {
        at = t.place(other);
        u = t.direction(other);
      } else if (const int oc = t.find(other); oc < 0 || !t.line_of(t.at(oc), &at, &u)) {
        return false;
      }
      vec n = vec_perp(u);
      if (vec_dot(vec_sub(drawn, at), n) < 0) n = vec_scale(n, -1);
      *out = {at, n, 0, 1, false};
      return true;
    }
    if (other->geometry.type != KSL_CIRCLE || !other->is_fixed_geometry()) return false;
    const vec at = t.place(other);
    const double big = g_circle_radius(other->geometry), small = g_circle_radius(g->geometry);
    const double apart = vec_distance(drawn, at);
    // Outside, g inside it, it inside g.
    const double r[3] = {big, big, -big}, kind[3] = {1, -1, 1};
    int best = 0;
    for (int i = 1; i < 3; ++i)
      if (std::fabs(apart - r[i] - kind[i] * small) < std::fabs(apart - r[best] - kind[best] * small)) best = i;
    *out = {at, {}, r[best], kind[best], true};
    return true;
  }
  // Where the free circles rims about one place are put by the rows of
  // the place (rows) with their radius values and tangencies made before:
  // solved for the centre and the radii together from where they are
  // drawn, true where the centre is fixed so (the rows hold there and
  // leave it no freedom).  The radii they fix as well are kept in
  // found_radius_ for the search.
  bool rims_place(tie_classes& t, const std::vector<geometry_node*>& rims, const std::vector<locus>& rows,
                  const vec& near, vec* out) {
    if (!known_) return false;
    // A row: a line (rim < 0 for a row of the place alone) n.(c - at) =
    // kind * radius, a circle |c - at| = r + kind * radius, or a value
    // radius = r.
    struct row {
      int rim;
      int form;  // 0 line, 1 circle, 2 value
      vec at, n;
      double r, kind;
    };
    std::vector<row> all;
    for (const locus& l : rows) all.push_back({-1, l.circle ? 1 : 0, l.at, vec_perp(l.u), l.r, 0});
    std::vector<geometry_node*> used;
    size_t own = 0;
    for (geometry_node* g : rims) {
      auto it = known_->find(g);
      if (it == known_->end() || used.size() >= 4) continue;
      const int i = static_cast<int>(used.size());
      bool any = false;
      for (constraint_node* k : it->second) {
        if (k->serial() >= now_) continue;
        double value = 0;
        touch h;
        if (k->as_r_node() && radius_value(k, &value)) {
          all.push_back({i, 2, {}, {}, value, 1});
        } else if (touch_of(t, g, k, &h)) {
          all.push_back({i, h.circle ? 1 : 0, h.at, h.n, h.r, h.kind});
        } else {
          continue;
        }
        any = true;
        ++own;
      }
      if (any) used.push_back(g);
    }
    if (own == 0 || all.size() > 16) return false;
    const size_t n = 2 + used.size(), m = all.size();
    std::vector<double> x(n), jac(m * n), res(m);
    x[0] = near.x;
    x[1] = near.y;
    for (size_t i = 0; i < used.size(); ++i) x[2 + i] = g_circle_radius(used[i]->geometry);
    auto evaluate = [&] {
      std::fill(jac.begin(), jac.end(), 0.0);
      const vec c{x[0], x[1]};
      for (size_t k = 0; k < m; ++k) {
        const row& w = all[k];
        double* j = &jac[k * n];
        const double radius = w.rim < 0 ? 0 : x[2 + static_cast<size_t>(w.rim)];
        if (w.form == 2) {
          res[k] = radius - w.r;
        } else if (w.form == 0) {
          res[k] = vec_dot(vec_sub(c, w.at), w.n) - w.kind * radius;
          j[0] = w.n.x;
          j[1] = w.n.y;
        } else {
          const vec d = vec_sub(c, w.at);
          const double len = vec_length(d);
          res[k] = len - w.r - w.kind * radius;
          if (len > 0) {
            j[0] = d.x / len;
            j[1] = d.y / len;
          }
        }
        if (w.rim >= 0) j[2 + static_cast<size_t>(w.rim)] = w.form == 2 ? 1 : -w.kind;
      }
    };
    for (int iteration = 0; iteration < 50; ++iteration) {
      evaluate();
      // Gauss-Newton: the normal equations, with the columns they leave
      // free kept where they are.
      std::vector<double> a(n * n, 0.0), b(n, 0.0), step(n, 0.0);
      for (size_t k = 0; k < m; ++k)
        for (size_t i = 0; i < n; ++i) {
          b[i] -= jac[k * n + i] * res[k];
          for (size_t j = 0; j < n; ++j) a[i * n + j] += jac[k * n + i] * jac[k * n + j];
        }
      solve_free(a, b, n, &step);
      double moved = 0;
      for (size_t i = 0; i < n; ++i) {
        x[i] += step[i];
        moved = std::max(moved, std::fabs(step[i]));
      }
      if (moved <= 1e-3 * res_linear()) break;
    }
    evaluate();
    for (size_t k = 0; k < m; ++k)
      if (std::fabs(res[k]) > res_linear()) return false;
    for (size_t i = 0; i < used.size(); ++i)
      if (x[2 + i] <= res_linear()) return false;
    // The centre is fixed where its two columns add two to the rank.
    std::vector<bool> keep(n, true);
    const size_t full = rank_of(jac, m, n, keep);
    keep[0] = keep[1] = false;
    if (full - rank_of(jac, m, n, keep) != 2) return false;
    keep[0] = keep[1] = true;
    for (size_t i = 0; i < used.size(); ++i) {
      keep[2 + i] = false;
      if (full - rank_of(jac, m, n, keep) == 1) found_radius_[used[i]] = x[2 + i];
      keep[2 + i] = true;
    }
    *out = {x[0], x[1]};
    return true;
  }
  // Solves a x = b by elimination with full pivots, the unknowns without
  // a pivot left at nought.
  static void solve_free(std::vector<double> a, std::vector<double> b, size_t n, std::vector<double>* x) {
    std::vector<size_t> col(n);
    for (size_t i = 0; i < n; ++i) col[i] = i;
    double largest = 0;
    for (double v : a) largest = std::max(largest, std::fabs(v));
    size_t rank = 0;
    for (; rank < n; ++rank) {
      size_t pr = rank, pc = rank;
      for (size_t i = rank; i < n; ++i)
        for (size_t j = rank; j < n; ++j)
          if (std::fabs(a[i * n + col[j]]) > std::fabs(a[pr * n + col[pc]])) {
            pr = i;
            pc = j;
          }
      if (std::fabs(a[pr * n + col[pc]]) <= 1e-14 * largest) break;
      for (size_t j = 0; j < n; ++j) std::swap(a[rank * n + j], a[pr * n + j]);
      std::swap(b[rank], b[pr]);
      std::swap(col[rank], col[pc]);
      for (size_t i = rank + 1; i < n; ++i) {
        const double f = a[i * n + col[rank]] / a[rank * n + col[rank]];
        for (size_t j = rank; j < n; ++j) a[i * n + col[j]] -= f * a[rank * n + col[j]];
        b[i] -= f * b[rank];
      }
    }
    std::fill(x->begin(), x->end(), 0.0);
    for (size_t i = rank; i-- > 0;) {
      double v = b[i];
      for (size_t j = i + 1; j < rank; ++j) v -= a[i * n + col[j]] * (*x)[col[j]];
      (*x)[col[i]] = v / a[i * n + col[i]];
    }
  }
  // The rank of the rows of the m by n matrix j (each scaled to unit
  // length) over the columns kept.
  static size_t rank_of(const std::vector<double>& j, size_t m, size_t n, const std::vector<bool>& keep) {
    std::vector<std::vector<double>> rows;
    for (size_t k = 0; k < m; ++k) {
      std::vector<double> r;
      double len = 0;
      for (size_t i = 0; i < n; ++i)
        if (keep[i]) {
          r.push_back(j[k * n + i]);
          len += j[k * n + i] * j[k * n + i];
        }
      if (len <= 0) continue;
      for (double& v : r) v /= std::sqrt(len);
      rows.push_back(r);
    }
    size_t rank = 0;
    const size_t cols = rows.empty() ? 0 : rows[0].size();
    for (size_t c = 0; c < cols && rank < rows.size(); ++c) {
      size_t p = rank;
      for (size_t k = rank; k < rows.size(); ++k)
        if (std::fabs(rows[k][c]) > std::fabs(rows[p][c])) p = k;
      if (std::fabs(rows[p][c]) <= 1e-9) continue;
      std::swap(rows[p], rows[rank]);
      for (size_t k = rank + 1; k < rows.size(); ++k) {
        const double f = rows[k][c] / rows[rank][c];
        for (size_t i = c; i < cols; ++i) rows[k][i] -= f * rows[rank][i];
      }
      ++rank;
    }
    return rank;
  }
  static bool radius_value(constraint_node* r, double* value) {
    if (r->value_link) return false;
    *value = r->record()->value();
    return *value > 0;
  }
  // The turns and radius values of the application by the free geometry
  // they hold, and the serial of the relation read now: only those made
  // before it count.
  void know(const std::unordered_map<geometry_node*, std::vector<constraint_node*>>* known) { known_ = known; }
  void now(uint64_t serial) { now_ = serial; }

  // Weighs a line class that the tie just made has its line, where the
  // classes listed in had none before: false where a distance from a point
  // at a fixed place to the line misses; those that hold go to repeats.
  bool weigh_line(tie_classes& t, std::initializer_list<int> gained, std::vector<d_node*>* repeats) {
    auto fixed_of = [&t](int r) { return t.at(r).fixed; };
    std::vector<size_t> said;
    for (int c : gained)
      if (!weigh_class(t, c, fixed_of, &said)) return false;
    close(said, repeats);
    return true;
  }
  // The open distances of class c measured with fixed_of: false where one
  // misses; those that hold are added to said.
  template <typename FixedOf>
  bool weigh_class(tie_classes& t, int c, FixedOf fixed_of, std::vector<size_t>* said) {
    auto it = by_class_.find(c);
    if (it == by_class_.end()) return true;
    for (size_t k : it->second) {
      if (!all_[k].open) continue;
      const int at = distance_at(t, all_[k], fixed_of);
      if (at == 0) return false;
      if (at == 1) said->push_back(k);
    }
    return true;
  }
  // The distances said are closed, each a repeat of the tie.
  void close(const std::vector<size_t>& said, std::vector<d_node*>* repeats) {
    for (size_t k : said) {
      all_[k].open = false;
      repeats->push_back(all_[k].d);
    }
  }
  // The lists follow the tie of y into x.
  void join(int x, int y) {
    auto it = by_class_.find(y);
    if (x == y || it == by_class_.end()) return;
    std::vector<size_t> from = std::move(it->second);
    by_class_.erase(it);
    std::vector<size_t>& into = by_class_[x];
    if (into.size() < from.size()) std::swap(into, from);
    into.insert(into.end(), from.begin(), from.end());
  }

 private:
  std::vector<point_distance> all_;
  std::unordered_map<int, std::vector<size_t>> by_class_;
  const std::unordered_map<geometry_node*, std::vector<constraint_node*>>* known_ = nullptr;
  uint64_t now_ = 0;
  std::unordered_map<geometry_node*, double> found_radius_;
};

using known_by_geometry = std::unordered_map<geometry_node*, std::vector<constraint_node*>>;
void read_relations(const std::vector<d_node*>& relations, const known_by_geometry& known,
                    std::vector<constraint_node*>* out, d_node** undo);

}  // namespace

void find_fixed_place_conflicts(constraint_system& sys, std::vector<constraint_node*>* out) {
  const std::unordered_set<constraint_node*> aside(out->begin(), out->end());
  std::vector<d_node*> relations;
  each_d_node(sys.dimension_list, [&](d_node* d) {
    const dimension_record* r = d->record();
    const int32_t type = d->d_type();
    if (!r || !r->app || (type != KSL_COINCIDENT && type != KSL_CONCENTRIC && !is_point_distance(d))) return;
    geometry_node* a = d->first_end();
    geometry_node* b = d->second_end();
    if (a->geometry.internal || b->geometry.internal || a->owning_set() || b->owning_set()) return;
    if (aside.count(d)) return;
    relations.push_back(d);
  });
  if (relations.size() < 2) return;
  std::stable_sort(relations.begin(), relations.end(),
                   [](const d_node* x, const d_node* y) { return x->serial() < y->serial(); });
  // The turns of free lines and the radius values of free circles, by the
  // free geometry they hold: such a line or circle that the rest places
  // holds a point put on it as a fixed one would.
  auto free_geometry = [](const geometry_node* g) {
    return g && !g->geometry.internal && !g->owning_set() && !g->is_fixed_geometry();
  };
  known_by_geometry known;
  each_d_node(sys.dimension_list, [&](d_node* d) {
    const dimension_record* r = d->record();
    const int32_t type = d->d_type();
    if (!r || !r->app || (type != KSL_PARALLEL && type != KSL_PERPENDICULAR && type != KSL_ANGLE) || aside.count(d))
      return;
    geometry_node* a = d->first_end();
    geometry_node* b = d->second_end();
    if (!a || !b || a->geometry.type != KSL_LINE || b->geometry.type != KSL_LINE) return;
    for (geometry_node* g : {a, b})
      if (free_geometry(g)) known[g].push_back(d);
  });
  // The tangencies of free circles, which with a radius or with each other
  // may place them.
  each_d_node(sys.dimension_list, [&](d_node* d) {
    const dimension_record* r = d->record();
    if (!r || !r->app || d->d_type() != KSL_TANGENT || aside.count(d)) return;
    for (geometry_node* g : {d->first_end(), d->second_end()})
      if (free_geometry(g) && g->geometry.type == KSL_CIRCLE) known[g].push_back(d);
  });
  each_constraint(sys.radius_list, [&](constraint_node* c) {
    r_node* radius = c->as_r_node();
    const dimension_record* r = c->record();
    if (radius && r && r->app && !aside.count(c) && free_geometry(radius->circle()))
      known[radius->circle()].push_back(c);
  });
  // A tie found to give way to lines made after it is left out, and the
  // relations are read again without it (rare: once per such tie).
  const size_t out_before = out->size();
  std::vector<d_node*> left_out;
  for (d_node* undo = nullptr;; undo = nullptr) {
    out->resize(out_before);
    out->insert(out->end(), left_out.begin(), left_out.end());
    read_relations(relations, known, out, &undo);
    if (!undo) return;
    left_out.push_back(undo);
    std::erase(relations, undo);
  }
}

namespace {

void read_relations(const std::vector<d_node*>& relations, const known_by_geometry& known,
                    std::vector<constraint_node*>* out, d_node** undo) {
  tie_classes t(2 * relations.size());
  open_distances distances;
  distances.know(&known);
  for (d_node* d : relations) {
    if (*undo) return;
    distances.now(d->serial());
    geometry_node* a = d->first_end();
    geometry_node* b = d->second_end();
    if (d->d_type() == KSL_DISTANCE) {
      // Between two fixed geometries the distance is settled apart from
      // the ties; between a fixed place and one the ties fix, it is either
      // said again or a contradiction, and left out as made last either
      // way (the report tells which by whether the rest meets it).
      if (a->is_fixed_geometry() && b->is_fixed_geometry()) continue;
      if (!distances.read(t, d, a, b)) out->push_back(d);
      continue;
    }
    int32_t ta = a->geometry.type, tb = b->geometry.type;
    if (ta == KSL_LINE && tb != KSL_LINE) {
      std::swap(a, b);
      std::swap(ta, tb);
    }
    bool holds = true;
    if (d->d_type() == KSL_CONCENTRIC ? has_place(ta) && has_place(tb) : ta == tb && has_place(ta)) {
      // A distance made before, between places the tie fixes, is said
      // again where it holds there (the tie places more, and the distance
      // is the repeat); where it misses, the tie made last gives way.
      const int x = t.of(a), y = t.of(b);
      std::vector<d_node*> repeats;
      bool repeated = false;
      const bool places_alone = d->d_type() == KSL_CONCENTRIC || ta == KSL_POINT;
      holds = distances.weigh_tie(t, x, y, places_alone, &repeats, &repeated) && !repeated && tie_places(t, x, y, d);
      if (holds) {
        distances.join(x, y);
        out->insert(out->end(), repeats.begin(), repeats.end());
      }
    } else if (d->d_type() == KSL_COINCIDENT && ta == KSL_LINE && tb == KSL_LINE) {
      // A tie that gives a class its line is undone where a distance made
      // before misses the line: the tie made last gives way.
      const int x = t.of(a), y = t.of(b);
      const tie_class was_x = t.at(x), was_y = t.at(y);
      vec at, u;
      const bool x_line = t.line_of(was_x, &at, &u), y_line = t.line_of(was_y, &at, &u);
      std::vector<d_node*> repeats;
      holds = tie_lines(t, x, y);
      if (holds && x != y && t.line_of(t.at(x), &at, &u) && !(x_line && y_line)) {
        holds = x_line ? distances.weigh_line(t, {y}, &repeats)
                : y_line ? distances.weigh_line(t, {x}, &repeats)
                         : distances.weigh_line(t, {x, y}, &repeats);
        if (!holds) {
          t.at(x) = was_x;
          t.at(y) = was_y;
        }
      }
      if (holds) {
        distances.join(x, y);
        out->insert(out->end(), repeats.begin(), repeats.end());
      }
    } else if (d->d_type() == KSL_COINCIDENT && ta == KSL_POINT && tb == KSL_LINE) {
      // Both classes are made before either is read: a new one may move them.
      const int p = t.of(a), l = t.of(b);
      vec at, u;
      if (t.line_of(t.at(l), &at, &u)) {
        holds = place_on_line(t, t.at(p), {at, u}, d, undo);
      } else if (geometry_node* f = t.at(p).fixed) {
        const tie_class was = t.at(l);
        std::vector<d_node*> repeats;
        holds = pass_through(t, t.at(l), f);
        if (holds && t.line_of(t.at(l), &at, &u)) {
          holds = distances.weigh_line(t, {l}, &repeats);
          if (!holds) t.at(l) = was;
        }
        if (holds) out->insert(out->end(), repeats.begin(), repeats.end());
      } else if (!b->is_fixed_geometry()) {
        t.at(p).carriers.push_back(b);
        t.at(l).through.push_back(a);
      }
    } else if (d->d_type() == KSL_COINCIDENT && (ta == KSL_POINT) != (tb == KSL_POINT) &&
               (ta == KSL_CIRCLE || tb == KSL_CIRCLE)) {
      // A point on a fixed circle: a row that helps fix its place, should
      // a tie made later put it there (weigh_tie).  A point that ties put
      // at a fixed place off the circle already: the relation made last of
      // the contradiction gives way.
      geometry_node* p = ta == KSL_POINT ? a : b;
      geometry_node* c = ta == KSL_POINT ? b : a;
      tie_class& k = t.at(t.of(p));
      if (c->is_fixed_geometry() && k.fixed && !p->is_fixed_geometry())
        holds = on_fixed_circle(t, t.place(k.fixed), c);
      else if (c->is_fixed_geometry())
        k.circles.push_back(c);
      else if (!k.fixed)
        k.carriers.push_back(c);
    }
    // A lone relation between two fixed geometries contradicts no other.
    if (!holds && !(a->is_fixed_geometry() && b->is_fixed_geometry())) out->push_back(d);
  }
}

// Whether something besides equal radii holds the circle: it is fixed, or
// a constraint of the application other than an equal radius (and than
// the value given up) ends on it.
bool held_apart_from_equal_radii(geometry_node* g, const constraint_node* given_up) {
  if (g->is_fixed_geometry()) return true;
  for (link_list* links : {g->dimension_links, g->radius_links}) {
    if (!links) continue;
    for (node_link* k = links->first_link(); k; k = links->next_link(k)) {
      constraint_node* c = k->constraint;
      const dimension_record* r = c ? c->record() : nullptr;
      if (c && c != given_up && r && r->app && c->d_type() != KSL_EQUAL_RADIUS) return true;
    }
  }
  return false;
}

// Of the equal radii (at: each circle's, by index) made after the value
// given up on the circle from, the latest whose leaving out parts from
// from every circle that something else holds on the far side (a bridge
// of the equal-radius graph, found by one depth-first walk with low
// points; it walks its own stack, for long chains).  Null where none.
d_node* latest_parting_equal_radius(geometry_node* from, const constraint_node* given_up,
                                    const std::vector<d_node*>& equal,
                                    const std::unordered_map<geometry_node*, std::vector<size_t>>& at) {
  struct visit {
    geometry_node* g;
    size_t by;    // the equal radius it was reached by
    size_t next;  // its next equal radius to follow
  };
  constexpr size_t kNone = ~size_t{0};
  struct seen_node {
    size_t order, low;
    bool held;
  };
  std::unordered_map<geometry_node*, seen_node> seen;
  std::vector<visit> work;
  size_t count = 0;
  auto enter = [&](geometry_node* g, size_t by) {
    seen[g] = {count, count, held_apart_from_equal_radii(g, given_up)};
    ++count;
    work.push_back({g, by, 0});
  };
  d_node* best = nullptr;
  enter(from, kNone);
  while (!work.empty()) {
    visit& v = work.back();
    const std::vector<size_t>& links = at.at(v.g);
    if (v.next < links.size()) {
      const size_t e = links[v.next++];
      if (e == v.by) continue;
      geometry_node* other = equal[e]->first_end() == v.g ? equal[e]->second_end() : equal[e]->first_end();
      if (other == v.g) continue;
      if (auto it = seen.find(other); it != seen.end()) {
        seen_node& here = seen[v.g];
        here.low = std::min(here.low, it->second.order);
      } else {
        enter(other, e);
      }
      continue;
    }
    const visit done = v;
    work.pop_back();
    if (work.empty()) break;
    const seen_node child = seen[done.g];
    seen_node& parent = seen[work.back().g];
    parent.low = std::min(parent.low, child.low);
    parent.held = parent.held || child.held;
    d_node* d = equal[done.by];
    if (child.low > parent.order && child.held && d->serial() > given_up->serial() &&
        (!best || d->serial() > best->serial()))
      best = d;
  }
  return best;
}

// A free line of a conflict given up whose turn a relation made after the
// conflict gives (parallel or perpendicular to fixed geometry), directly or
// through a point put on it: the analysis took the line's direction as
// given and weighed the conflict with the line only sliding, so the
// relation made last was never a candidate.  It is tried in the place of
// the one given up.
void find_later_turn_ties(constraint_system& sys, const std::vector<constraint_node*>& given_up,
                          const std::vector<constraint_node*>& aside, std::vector<later_place_tie>& found) {
  auto free_line = [](const geometry_node* g) {
    return g && g->geometry.type == KSL_LINE && !g->geometry.internal && !g->owning_set() && !g->is_fixed_geometry();
  };
  std::unordered_set<constraint_node*> left_out(aside.begin(), aside.end());
  left_out.insert(given_up.begin(), given_up.end());
  std::vector<d_node*> turns, on_lines;
  each_d_node(sys.dimension_list, [&](d_node* d) {
    const dimension_record* r = d->record();
    if (!r || !r->app || left_out.count(d)) return;
    geometry_node* a = d->first_end();
    geometry_node* b = d->second_end();
    const int32_t type = d->d_type();
    if (type == KSL_PARALLEL || type == KSL_PERPENDICULAR) {
      if ((free_line(a) && b->is_fixed_geometry()) || (free_line(b) && a->is_fixed_geometry())) turns.push_back(d);
    } else if (type == KSL_COINCIDENT && (free_line(a) || free_line(b))) {
      on_lines.push_back(d);
    }
  });
  if (turns.empty()) return;
  for (later_place_tie& f : found) {
    d_node* c = f.given_up->as_d_node();
    if (!c) continue;
    std::unordered_set<geometry_node*> lines;
    for (geometry_node* g : {c->first_end(), c->second_end()}) {
      if (free_line(g)) lines.insert(g);
      if (g->geometry.type != KSL_POINT || g->geometry.internal) continue;
      for (d_node* on : on_lines) {
        if (on->first_end() == g && free_line(on->second_end())) lines.insert(on->second_end());
        if (on->second_end() == g && free_line(on->first_end())) lines.insert(on->first_end());
      }
    }
    for (d_node* t : turns)
      if ((lines.count(t->first_end()) || lines.count(t->second_end())) && t->serial() > c->serial() &&
          (!f.tie || t->serial() > f.tie->serial()))
        f.tie = t;
  }
}

}  // namespace

std::vector<later_place_tie> find_later_place_ties(constraint_system& sys,
                                                   const std::vector<constraint_node*>& given_up,
                                                   const std::vector<constraint_node*>& aside) {
  std::vector<later_place_tie> found;
  // The free places among the ends of each conflict given up.  A changed
  // value may be given up itself: its conflict is left as it is.
  struct end_place {
    size_t of;
    geometry_node* g;
    d_node* tie = nullptr;
    bool on_line = false;  // a point put on a free line end, not an end itself
  };
  std::vector<end_place> ends;
  auto open_end = [](geometry_node* g) {
    return g && !g->geometry.internal && !g->owning_set() && has_place(g->geometry.type) && !g->is_fixed_geometry();
  };
  // A free line among the ends passes through the points put on it: where
  // a tie made after the conflict brought one of those to a fixed place,
  // the analysis took the line as pinned there and weighed the conflict
  // with the line only turning about it (a block on a line parallel to a
  // fixed one, one corner then put on a fixed point), so the tie made last
  // was never a candidate.  Such points count for ties made after the
  // conflict only.
  std::unordered_set<constraint_node*> aside_set(aside.begin(), aside.end());
  std::unordered_map<geometry_node*, std::vector<geometry_node*>> points_on;
  each_d_node(sys.dimension_list, [&](d_node* d) {
    const dimension_record* r = d->record();
    if (!r || !r->app || d->d_type() != KSL_COINCIDENT || aside_set.count(d)) return;
    geometry_node* a = d->first_end();
    geometry_node* b = d->second_end();
    if (!a || !b) return;
    if (b->geometry.type == KSL_LINE && a->geometry.type == KSL_POINT) std::swap(a, b);
    if (a->geometry.type == KSL_LINE && !a->geometry.internal && !a->owning_set() && !a->is_fixed_geometry() &&
        b->geometry.type == KSL_POINT)
      points_on[a].push_back(b);
  });
  for (constraint_node* c : given_up) {
    const dimension_record* r = c->record();
    if (c->state != kStateNotConsistent || !r || !r->app || r->value_changed()) continue;
    found.push_back({c, nullptr});
    if (d_node* d = c->as_d_node()) {
      for (geometry_node* g : {d->first_end(), d->second_end()})
        if (open_end(g)) ends.push_back({found.size() - 1, g});
      for (geometry_node* g : {d->first_end(), d->second_end()})
        if (auto on = points_on.find(g); on != points_on.end())
          for (geometry_node* p : on->second)
            if (open_end(p) && p != d->first_end() && p != d->second_end())
              ends.push_back({found.size() - 1, p, nullptr, true});
    } else if (r_node* radius = c->as_r_node()) {
      if (open_end(radius->circle())) ends.push_back({found.size() - 1, radius->circle()});
    }
  }
  find_later_turn_ties(sys, given_up, aside, found);
  if (ends.empty()) {
    std::erase_if(found, [](const later_place_tie& f) { return !f.tie; });
    return found;
  }
  // A tie given up itself beside other conflicts still counts on the way to
  // the place: giving it up alone may end them all.
  std::unordered_set<constraint_node*> left_out(aside.begin(), aside.end());
  std::unordered_set<constraint_node*> tie_given_up;
  for (constraint_node* c : given_up)
    if (c->state == kStateNotConsistent && given_up.size() > 1)
      tie_given_up.insert(c);
    else
      left_out.insert(c);
  std::vector<d_node*> ties;
  each_d_node(sys.dimension_list, [&](d_node* d) {
    const dimension_record* r = d->record();
    const int32_t type = d->d_type();
    if (!r || !r->app || (type != KSL_COINCIDENT && type != KSL_CONCENTRIC) || left_out.count(d)) return;
    geometry_node* a = d->first_end();
    geometry_node* b = d->second_end();
    if (a->geometry.internal || b->geometry.internal || a->owning_set() || b->owning_set()) return;
    const int32_t ta = a->geometry.type, tb = b->geometry.type;
    if (type == KSL_CONCENTRIC ? has_place(ta) && has_place(tb) : ta == tb && has_place(ta)) ties.push_back(d);
  });
  std::stable_sort(ties.begin(), ties.end(),
                   [](const d_node* x, const d_node* y) { return x->serial() < y->serial(); });
  // Made in order, the tie at which an end's class first holds a fixed
  // place is the latest on its way there: giving up any earlier one leaves
  // the place fixed through the ties made since.  The ends wait in lists by
  // class, which join smaller into larger, and are settled together when
  // their class reaches a fixed place.
  tie_classes t(ends.size() + 2 * ties.size());
  std::unordered_map<int, std::vector<size_t>> waiting;
  for (size_t i = 0; i < ends.size(); ++i) waiting[t.of(ends[i].g)].push_back(i);
  for (d_node* d : ties) {
    const int x = t.of(d->first_end()), y = t.of(d->second_end());
    const bool x_fixed = t.at(x).fixed != nullptr, y_fixed = t.at(y).fixed != nullptr;
    if (x == y || !tie_places(t, x, y)) continue;
    if (x_fixed != y_fixed) {
      if (auto w = waiting.find(x_fixed ? y : x); w != waiting.end()) {
        for (size_t i : w->second) ends[i].tie = d;
        waiting.erase(w);
      }
      continue;
    }
    if (auto w = waiting.find(y); w != waiting.end()) {
      std::vector<size_t> from = std::move(w->second);
      waiting.erase(w);
      std::vector<size_t>& into = waiting[x];
      if (into.size() < from.size()) std::swap(into, from);
      into.insert(into.end(), from.begin(), from.end());
    }
  }
  // A tie made before the conflict is tried too where the conflict needs
  // more than one given up: two or more reach the place through the tie, or
  // the tie is given up with them.  Giving up the tie alone may end all.
  // Only a conflict all of whose free ends hang on that one tie counts: one
  // that reaches another place as well has more than the tie to end it.
  std::vector<d_node*> one_tie(found.size(), nullptr);
  std::vector<bool> mixed(found.size(), false);
  for (const end_place& e : ends) {
    if (e.on_line) continue;
    if (!e.tie || (one_tie[e.of] && one_tie[e.of] != e.tie)) mixed[e.of] = true;
    one_tie[e.of] = e.tie;
  }
  std::unordered_map<d_node*, std::unordered_set<size_t>> reach;
  for (const end_place& e : ends)
    if (e.tie && !e.on_line && e.tie != found[e.of].given_up && !mixed[e.of]) reach[e.tie].insert(e.of);
  auto shared = [&](d_node* tie) { return tie_given_up.count(tie) > 0 || reach[tie].size() > 1; };
  for (const end_place& e : ends)
    if (e.tie && e.tie != found[e.of].given_up &&
        (e.tie->serial() > found[e.of].given_up->serial() || (!e.on_line && !mixed[e.of] && shared(e.tie))) &&
        (!found[e.of].tie || e.tie->serial() > found[e.of].tie->serial()))
      found[e.of].tie = e.tie;
  // A radius given up on a circle whose radius an equal radius made after
  // it ties to other circles: the analysis carries the class's radius once,
  // and where another circle of the class has its radius settled by what
  // it touches, the value and the equal radius contradict each other.  Of
  // the equal radii made after the value, the latest whose giving up alone
  // parts the value's circle from every circle of the class that something
  // else holds is tried in the value's place: one that joins a free circle
  // beside the conflict, or closes a loop of equal radii, ends nothing
  // given up, and trying it would leave the value given up after all.
  // Where the value also meets something else the trial leaves the
  // conflict standing and is undone.
  std::vector<d_node*> equal;
  each_d_node(sys.dimension_list, [&](d_node* d) {
    const dimension_record* r = d->record();
    if (!r || !r->app || d->d_type() != KSL_EQUAL_RADIUS || left_out.count(d)) return;
    geometry_node* a = d->first_end();
    geometry_node* b = d->second_end();
    if (!a || !b || a->geometry.internal || b->geometry.internal || a->owning_set() || b->owning_set()) return;
    equal.push_back(d);
  });
  if (!equal.empty()) {
    std::unordered_map<geometry_node*, std::vector<size_t>> at;
    for (size_t i = 0; i < equal.size(); ++i) {
      at[equal[i]->first_end()].push_back(i);
      at[equal[i]->second_end()].push_back(i);
    }
    for (later_place_tie& f : found) {
      r_node* radius = f.given_up->as_r_node();
      if (!radius || !open_end(radius->circle()) || !at.count(radius->circle())) continue;
      if (d_node* cut = latest_parting_equal_radius(radius->circle(), f.given_up, equal, at);
          cut && (!f.tie || cut->serial() > f.tie->serial()))
        f.tie = cut;
    }
  }
  std::erase_if(found, [](const later_place_tie& f) { return !f.tie; });
  return found;
}

}  // namespace ksl
