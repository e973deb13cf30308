// Redundant incidences and tangencies among touching circles, lines and
// points, recognised once after the analysis sweeps: the one constraint of
// a pattern that the others imply is retired with its mirror images.
// "x is on y": a coincident link joins x to y's rigid part; "x touches y":
// a tangent link does; "x passes through the centre of k": a coincident
// link of x reaches a geometry of k's position class.
#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "paramdes/solver/analysis/analysis_rules.h"
#include "paramdes/solver/analysis/mirror_rules.h"
#include "paramdes/solver/analysis/rule_support.h"
#include "paramdes/solver/geometry/measurements.h"
#include "paramdes/solver/kit/mark_bits.h"
#include "paramdes/solver/kit/pointer_stack.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/constraint_system.h"
#include "paramdes/solver/nodes/geometry_node.h"

namespace ksl {

namespace {


bool on(geometry_node* x, geometry_node* y) { return link_into(x, y, KSL_COINCIDENT) != nullptr; }
bool touches(geometry_node* x, geometry_node* y) { return link_into(x, y, KSL_TANGENT) != nullptr; }

bool through_centre(geometry_node* x, geometry_node* k) {
  pointer_stack links;
  x->collect_links_of_type(KSL_COINCIDENT, links, nullptr);
  for (int i = 0; i < links.count(); ++i)
    if (link_at(links, i)->far_node()->same_position(k)) return true;
  return false;
}

bool visible(const d_link* l) { return !l->hidden; }

// The nodes whose rigid group is known to send no visible link of a type
// out of itself, for one pass of a rule.  A walk through a rigid group
// gathers the same links from every member (only their order follows the
// start), and the rules only retire, which hides links: a group found
// without such links stays without them, however it splits.  Many circles
// about one centre, each reading the centre's links or a group as long as
// the drawing, then read them once rather than once per circle.
class barren_groups {
 public:
  // n->collect_links_of_type(type, stack, nullptr).
  void collect(geometry_node* n, int32_t type, pointer_stack& stack) {
    std::unordered_set<geometry_node*>& known = type == KSL_TANGENT ? tangent_ : coincident_;
    if (known.contains(n)) return;
    const int before = stack.count();
    n->collect_links_of_type(type, stack, nullptr);
    if (stack.count() != before) return;
    pointer_stack group;
    n->collect_rigid_group(group, nullptr);
    void* m;
    while (group.pop(&m)) known.insert(static_cast<geometry_node*>(m));
  }

 private:
  std::unordered_set<geometry_node*> tangent_, coincident_;
};

// Retires the constraint and its mirror images; answers 1 for the count.
int retire_with_mirrors(d_node* d, d_node* keep = nullptr) {
  d->retire(kStateRetired);
  d->implied = 1;
  retire_mirrors(d, keep);
  return 1;
}

geometry_node* centre_point(geometry_node* k) {
  mark_bit mb;
  uint32_t bit = mb.take();
  return bit ? k->find_point_in_group(bit, nullptr) : nullptr;
}

// Rule 14 on one point with a circle link l1 and a line link l2.
int point_pattern(geometry_node* p, d_link* l1, d_link* l2) {
  geometry_node* k = l1->far_node();
  geometry_node* m = l2->far_node();
  // Line of centres: M through the centres of K and of a circle S that K
  // touches and P lies on.
  if (through_centre(m, k)) {
    pointer_stack tangents;
    k->collect_open_links_of_type(KSL_TANGENT, tangents, nullptr);
    for (int i = 0; i < tangents.count(); ++i) {
      geometry_node* s = link_at(tangents, i)->far_node();
      if (is_circle(s) && on(p, s) && through_centre(m, s)) return retire_with_mirrors(dimension_of(l2));
    }
  }
  int count = 0;
  // Common touching point: K touches M, and a circle S that touches or
  // meets both M and P.
  if (visible(l1) && visible(l2)) {
    pointer_stack tangents;
    k->collect_links_of_type(KSL_TANGENT, tangents, nullptr);
    if (tangents.count() >= 2 && link_into(k, m, KSL_TANGENT)) {
      for (int i = 0; i < tangents.count(); ++i) {
        d_link* ks = link_at(tangents, i);
        geometry_node* s = ks->far_node();
        if (!visible(ks) || !is_circle(s) || s->rigid_part == m->rigid_part) continue;
        bool to_m = touches(s, m) || on(s, m);
        bool to_p = touches(s, p) || on(s, p);
        if (to_m && to_p) {
          count += retire_with_mirrors(dimension_of(ks));
          break;
        }
      }
    }
  }
  // Normal through the touching point: a line through K's centre across M
  // meets the centre of a circle Q on P that touches M or K.
  if (visible(l1) && visible(l2) && touches(k, m)) {
    geometry_node* c = centre_point(k);
    if (!c) return count;
    pointer_stack from_p, from_c;
    p->collect_links_of_type(KSL_COINCIDENT, from_p, nullptr);
    c->collect_links_of_type(KSL_COINCIDENT, from_c, nullptr);
    for (int i = 0; i < from_p.count(); ++i) {
      d_link* pq = link_at(from_p, i);
      geometry_node* q = pq->far_node();
      if (!visible(pq) || !is_circle(q) || q->rigid_part == k->rigid_part) continue;
      if (!touches(q, m) && !touches(q, k)) continue;
      for (int j = 0; j < from_c.count(); ++j) {
        d_link* cp3 = link_at(from_c, j);
        geometry_node* p3 = cp3->far_node();
        if (!is_line(p3) || !p3->perpendicular_direction(m)) continue;
        pointer_stack from_p3;
        p3->collect_links_of_type(KSL_COINCIDENT, from_p3, nullptr);
        for (int n = 0; n < from_p3.count(); ++n) {
          d_link* l = link_at(from_p3, n);
          if (visible(l) && l->constraint != cp3->constraint && l->far_node()->same_position(q))
            count += retire_with_mirrors(dimension_of(l), dimension_of(cp3));
        }
      }
    }
  }
  return count;
}

int point_patterns(geometry_node* p) {
  pointer_stack circles;
  p->collect_links_of_type(KSL_COINCIDENT, circles, nullptr);
  int count = 0;
  for (int i = 0; i < circles.count(); ++i) {
    d_link* l1 = link_at(circles, i);
    if (!is_circle(l1->far_node())) continue;
    pointer_stack lines;
    p->collect_links_of_type(KSL_COINCIDENT, lines, nullptr);
    void* v;
    while (lines.pop(&v)) {
      auto* l2 = static_cast<d_link*>(v);
      if (l2 == l1 || !is_line(l2->far_node()) || !visible(l1) || !visible(l2)) continue;
      count += point_pattern(p, l1, l2);
    }
  }
  return count;
}

// Pattern 1(c) of rule 15: a tangent link leaving K's concentric group from
// an r outside K's rigid part to a q of Q's class (outside Q's part), where
// q touches a p of r's radius class and S's position class.  Answers the
// r-q link and gives the q-p dimension; with no S, the first r-q link that
// some S could use.
d_link* concentric_touching(geometry_node* k, geometry_node* q, geometry_node* s, d_node** qp) {
  mark_bit mb;
  uint32_t bit = mb.take();
  if (!bit) return nullptr;
  pointer_stack leaving;
  k->collect_links_both2(1, KSL_TANGENT, &leaving, bit);
  k->collect_links_both2(1, KSL_TANGENT, nullptr, bit);
  for (int i = 0; i < leaving.count(); ++i) {
    d_link* rq = link_at(leaving, i);
    geometry_node* r = rq->holder();
    geometry_node* q2 = rq->far_node();
    if (r->rigid_part == k->rigid_part || q2->rigid_part == q->rigid_part || !q2->same_class(q))
      continue;
    if (!s) return rq;
    pointer_stack from_q2;
    q2->collect_links_of_type(KSL_TANGENT, from_q2, nullptr);
    for (int j = 0; j < from_q2.count(); ++j) {
      d_link* qp_link = link_at(from_q2, j);
      geometry_node* p = qp_link->far_node();
      if (p->same_radius(r) && p->same_position(s)) {
        *qp = dimension_of(qp_link);
        return rq;
      }
    }
  }
  return nullptr;
}

// Whether pattern 1 can match any circle S on K's tangent Q: each of its
// three ways needs a geometry of Q's class outside Q's rigid part, that K
// touches (a), that passes through K's centre (b), or that a circle
// concentric with K touches (c).  With none, the circles touching Q (a line
// can carry a row of thousands of one radius) are not read for every K.
// Asked before the circles are read: while no S matches, nothing changes.
bool second_of_class(geometry_node* k, geometry_node* q, const pointer_stack& tangents) {
  auto other = [&](const geometry_node* q2) { return q2->rigid_part != q->rigid_part && q2->same_class(q); };
  for (int n = 0; n < tangents.count(); ++n)
    if (other(link_at(tangents, n)->far_node())) return true;
  if (geometry_node* c = centre_point(k)) {
    pointer_stack from_c;
    c->collect_links_of_type(KSL_COINCIDENT, from_c, nullptr);
    for (int n = 0; n < from_c.count(); ++n)
      if (other(link_at(from_c, n)->far_node())) return true;
  }
  d_node* unused = nullptr;
  return concentric_touching(k, q, nullptr, &unused) != nullptr;
}

// The radius classes that nodes of more than one rigid part hold, over the
// list and the members of its sets.  Neither classes nor rigid parts change
// while the equal-circle patterns retire tangencies.
std::unordered_set<int32_t> radius_classes_shared(node_list* g) {
  std::unordered_map<int32_t, int32_t> part_of;
  std::unordered_set<int32_t> shared;
  auto note = [&](auto& self, node_list* list) -> void {
    walk_list_next_after<geometry_node>(*list, [&](geometry_node* n) {
      if (n->radius_class != 0) {
        auto [at, fresh] = part_of.emplace(n->radius_class, n->rigid_part);
        if (!fresh && at->second != n->rigid_part) shared.insert(n->radius_class);
      }
      if (node_list* members = n->members()) self(self, members);
    });
  };
  note(note, g);
  return shared;
}

// The equal radii by which the circles of K's radius class are reached
// from K (each circle's link towards K), walked once for K: the patterns of
// one K read it for every S, and a row of equal circles along a line is
// read in one walk.
class equal_radius_paths {
 public:
  explicit equal_radius_paths(geometry_node* k) : k_(k) {}
  // The latest made application equal radius on the path from S to K
  // (null: S is not reached).
  d_node* latest_to(geometry_node* s) {
    if (!walked_) walk();
    d_node* latest = nullptr;
    for (auto it = towards_.find(s); it != towards_.end() && it->first != k_; it = towards_.find(it->second.first)) {
      d_node* d = it->second.second;
      if (!latest || d->serial() > latest->serial()) latest = d;
    }
    return latest;
  }

 private:
  void walk() {
    walked_ = true;
    std::vector<geometry_node*> queue{k_};
    towards_.emplace(k_, std::pair<geometry_node*, d_node*>{nullptr, nullptr});
    for (size_t at = 0; at < queue.size(); ++at) {
      geometry_node* c = queue[at];
      pointer_stack links;
      c->collect_links_of_type(KSL_EQUAL_RADIUS, links, nullptr);
      for (int n = 0; n < links.count(); ++n) {
        d_link* l = link_at(links, n);
        geometry_node* o = l->far_node();
        d_node* d = dimension_of(l);
        const dimension_record* r = d->record();
        if (!visible(l) || !r || !r->app || !is_circle(o) || !o->same_radius(k_)) continue;
        if (towards_.emplace(o, std::pair<geometry_node*, d_node*>{c, d}).second) queue.push_back(o);
      }
    }
  }

  geometry_node* k_;
  bool walked_ = false;
  std::unordered_map<geometry_node*, std::pair<geometry_node*, d_node*>> towards_;
};

// Whether the lines are held parallel only by a parallel the analysis
// added for a distance between them: no parallel the application made
// joins them.
bool parallel_only_implied(geometry_node* q, geometry_node* q2) {
  pointer_stack links;
  q->collect_links_of_type(KSL_PARALLEL, links, nullptr);
  bool implied = false;
  for (int i = 0; i < links.count(); ++i) {
    d_link* l = link_at(links, i);
    if (l->far_node()->rigid_part != q2->rigid_part) continue;
    const dimension_record* r = dimension_of(l)->record();
    if (r && r->app) return false;
    implied = true;
  }
  return implied;
}

// Whether a radius value of the application is given on the circle.
bool has_radius_value(geometry_node* g) {
  if (!g->radius_links) return false;
  for (node_link* k = g->radius_links->first_link(); k; k = g->radius_links->next_link(k)) {
    constraint_node* c = k->constraint;
    const dimension_record* r = c ? c->record() : nullptr;
    if (r && r->app && c->d_type() == KSL_RADIUS) return true;
  }
  return false;
}

// Of the four touchings of (a) -- equal circles K and S each touching two
// geometries Q and Q2 of one class -- any one is said by the other three,
// and the repeat is the one made last (in *retired, the other three in
// *kept).  Where the relation that makes K and S equal, or Q and Q2
// parallel, was made after all four, that relation is the repeat in the
// report: the touching is still the one left out of the placement (the
// relation carries the classes the rest of the analysis reads), and both
// are met, so the two statuses are told the other way round.  K and S may
// be made equal through other circles (a row of equal circles between two
// lines, each equal to the one before): the equal radii on the way and the
// four touchings then say each other, and the one made last of all of them
// is the repeat.
void said_last_of_pair(geometry_node* k, geometry_node* s, geometry_node* q, geometry_node* q2, d_node** retired,
                       std::array<d_node*, 3>* kept, equal_radius_paths* paths) {
  std::array<d_node*, 4> four{*retired, (*kept)[0], (*kept)[1], (*kept)[2]};
  std::ranges::sort(four, [](d_node* a, d_node* b) { return a->serial() > b->serial(); });
  *retired = four[0];
  *kept = {four[1], four[2], four[3]};
  constraint_system* sys = k->owning_system();
  if (!sys) return;
  d_node* relation = nullptr;
  auto asked = [](d_node* d) {
    const dimension_record* r = d->record();
    return r && r->app;
  };
  if (!asked(*retired)) return;
  auto later = [&](d_link* l) {
    if (!l || !visible(l)) return;
    d_node* d = dimension_of(l);
    if (!asked(d) || d->serial() <= (*retired)->serial()) return;
    if (!relation || d->serial() > relation->serial()) relation = d;
  };
  later(link_into(k, s, KSL_EQUAL_RADIUS));
  later(link_into(s, k, KSL_EQUAL_RADIUS));
  if (d_node* path = paths->latest_to(s);
      path && (!relation || path->serial() > relation->serial()) && path->serial() > (*retired)->serial())
    relation = path;
  if (is_line(q) && is_line(q2)) {
    later(link_into(q, q2, KSL_PARALLEL));
    later(link_into(q2, q, KSL_PARALLEL));
  }
  // The lines held parallel by a distance between them alone (the
  // parallel the analysis adds for it, made by nobody, no other one
  // between them): the distance says the direction the touching is said
  // by, and an offset besides.  Only where the rest say that offset again
  // is the distance the repeat in the touching's place, which the report
  // tells once it is known.
  if (!relation && is_line(q) && is_line(q2) && parallel_only_implied(q, q2)) {
    d_node* width = nullptr;
    for (d_link* l : {link_into(q, q2, KSL_DISTANCE), link_into(q2, q, KSL_DISTANCE)})
      if (l && visible(l) && asked(dimension_of(l)) && dimension_of(l)->serial() > (*retired)->serial())
        width = dimension_of(l);
    if (width && std::none_of(sys->restated_by_width.begin(), sys->restated_by_width.end(),
                              [&](const auto& p) { return p.first == *retired && p.second == width; }))
      sys->restated_by_width.emplace_back(*retired, width);
  }
  // A relation told the repeat whose lines a distance made after it alone
  // holds parallel: the distance says the direction the relation is said
  // by, and it is the repeat where the rest say its offset too.  Not where
  // values give both radii: they say the relation again without the
  // distance.
  if (relation && is_line(q) && is_line(q2) && parallel_only_implied(q, q2) &&
      !(has_radius_value(k) && has_radius_value(s))) {
    for (d_link* l : {link_into(q, q2, KSL_DISTANCE), link_into(q2, q, KSL_DISTANCE)})
      if (d_node* width = l && visible(l) && asked(dimension_of(l)) ? dimension_of(l) : nullptr;
          width && width->serial() > relation->serial() &&
          std::none_of(sys->relation_before_width.begin(), sys->relation_before_width.end(),
                       [&](const auto& p) { return p.first == relation && p.second == width; }))
        sys->relation_before_width.emplace_back(relation, width);
  }
  if (relation && std::none_of(sys->restated_first.begin(), sys->restated_first.end(),
                               [&](const auto& p) { return p.first == *retired && p.second == relation; }))
    sys->restated_first.emplace_back(*retired, relation);
}

// Rule 15's equal-circle patterns on one circle.  The circles S of pattern
// 1 have K's radius class outside K's rigid part: with no such class in
// `shared`, there is none, and the circles touching each Q of K (a fixed
// line can carry a row of thousands) are not read for every K.
int equal_circle_patterns(geometry_node* k, const std::unordered_set<int32_t>& shared, barren_groups& barren) {
  int count = 0;
  pointer_stack tangents;
  barren.collect(k, KSL_TANGENT, tangents);
  equal_radius_paths paths(k);

  // 1. Equal circles on one tangent Q: (a) both touch a second geometry of
  // Q's class, or (b) a geometry of Q's class on K's centre passes through
  // the centre of S.
  const bool equal_elsewhere = shared.contains(k->radius_class);
  for (int i = 0; i < tangents.count() && equal_elsewhere; ++i) {
    d_link* kq = link_at(tangents, i);
    geometry_node* q = kq->far_node();
    if (!visible(kq) || !(is_line(q) || is_circle(q)) || !second_of_class(k, q, tangents)) continue;
    pointer_stack from_q;
    q->collect_links_of_type(KSL_TANGENT, from_q, nullptr);
    for (int j = 0; j < from_q.count(); ++j) {
      // K's own touching of Q may be the repeat left out for an S before.
      if (!visible(kq)) break;
      d_link* qs = link_at(from_q, j);
      geometry_node* s = qs->far_node();
      if (!visible(qs) || !is_circle(s) || s->rigid_part == k->rigid_part || !s->same_radius(k))
        continue;
      d_node* found = nullptr;
      d_node* found_s = nullptr;
      geometry_node* second = nullptr;  // Q2 of (a)
      for (int n = 0; n < tangents.count() && !found; ++n) {
        d_link* kq2 = link_at(tangents, n);
        geometry_node* q2 = kq2->far_node();
        if (q2->rigid_part == q->rigid_part || !q2->same_class(q)) continue;
        // A touching of Q2 already left out (the repeat of this pattern
        // found from the other circle) says nothing: the rest are no longer
        // said twice.
        d_link* sq2 = link_into(s, q2, KSL_TANGENT);
        if (sq2 && visible(kq2) && visible(sq2)) {
          found = dimension_of(kq2);
          found_s = dimension_of(sq2);
          second = q2;
        }
      }
      bool through = false;
      if (!found) {
        if (geometry_node* c = centre_point(k)) {
          pointer_stack from_c;
          c->collect_links_of_type(KSL_COINCIDENT, from_c, nullptr);
          for (int n = 0; n < from_c.count() && !through; ++n) {
            geometry_node* q2 = link_at(from_c, n)->far_node();
            through = q2->rigid_part != q->rigid_part && q2->same_class(q) &&
                      through_centre(q2, s);
          }
        }
      }
      // (c) A circle r concentric with K touches a q of Q's class that also
      // touches a p concentric with S and of r's radius.
      if (!found && !through) {
        if (d_link* rq = concentric_touching(k, q, s, &found_s)) found = dimension_of(rq);
      }
      if (!found && !through) continue;
      d_node* qs_dim = dimension_of(qs);
      std::array<d_node*, 3> protect{dimension_of(kq), found ? found : dimension_of(kq),
                                     found_s ? found_s : dimension_of(kq)};
      if (second) said_last_of_pair(k, s, q, second, &qs_dim, &protect, &paths);
      qs_dim->retire(kStateRetired);
      qs_dim->implied = 1;
      retire_mirrors_except(qs_dim, protect);
      ++count;
    }
  }

  // 2. Two equal circles between a circle R and a line p2 through R's
  // centre: Q's touching of p2 is implied.
  if (k->dimension_links->visible > 2) {
    for (int i = 0; i < tangents.count(); ++i) {
      geometry_node* q = link_at(tangents, i)->far_node();
      if (!is_circle(q) || !q->same_radius(k)) continue;
      for (int j = 0; j < tangents.count(); ++j) {
        geometry_node* r = link_at(tangents, j)->far_node();
        if (j == i || !is_circle(r) || !touches(q, r)) continue;
        for (int n = 0; n < tangents.count(); ++n) {
          d_link* kp2 = link_at(tangents, n);
          geometry_node* p2 = kp2->far_node();
          if (!is_line(p2) || !through_centre(p2, r)) continue;
          d_link* qp2 = link_into(q, p2, KSL_TANGENT);
          if (qp2 && visible(qp2)) count += retire_with_mirrors(dimension_of(qp2), dimension_of(kp2));
        }
      }
    }
  }

  // 3. Equal circles in a right angle: both touch the two perpendicular
  // lines, so their touching of each other is implied.
  if (tangents.count() >= 3) {
    for (int i = 0; i < tangents.count(); ++i) {
      d_link* kq = link_at(tangents, i);
      geometry_node* q = kq->far_node();
      if (!visible(kq) || !q->same_radius(k)) continue;
      bool right_angle = false;
      for (int a = 0; a < tangents.count() && !right_angle; ++a) {
        geometry_node* r = link_at(tangents, a)->far_node();
        if (!is_line(r) || !touches(q, r)) continue;
        for (int b = 0; b < tangents.count() && !right_angle; ++b) {
          geometry_node* s = link_at(tangents, b)->far_node();
          right_angle = is_line(s) && s->perpendicular_direction(r) && touches(q, s);
        }
      }
      if (right_angle) count += retire_with_mirrors(dimension_of(kq));
    }
  }

  // 4. Equal circles through each other's centre: one incidence of the
  // second centre on K is implied.  The circle R has K's radius class in
  // another rigid part: with no such class, K's centre (a walk that may run
  // the length of a chain of concentric circles) is not looked for.
  if (geometry_node* c = equal_elsewhere ? centre_point(k) : nullptr) {
    pointer_stack from_c;
    barren.collect(c, KSL_COINCIDENT, from_c);
    for (int i = 0; i < from_c.count(); ++i) {
      geometry_node* r = link_at(from_c, i)->far_node();
      if (!r->same_radius(k) || r->rigid_part == k->rigid_part) continue;
      geometry_node* c2 = centre_point(r);
      if (!c2) continue;
      pointer_stack from_c2;
      c2->collect_links_of_type(KSL_COINCIDENT, from_c2, nullptr);
      for (int n = 0; n < from_c2.count(); ++n) {
        d_link* l = link_at(from_c2, n);
        if (visible(l) && l->far_node()->rigid_part == k->rigid_part)
          count += retire_with_mirrors(dimension_of(l));
      }
    }
  }
  return count;
}

// Rule 16 on a curve K: K, Q and R touch pairwise, and a further geometry
// P is tied alike to all three; when the three contacts agree, Q's touching
// of R is implied.
int tangent_triangles(geometry_node* k) {
  pointer_stack from_k;
  k->collect_links_of_type(KSL_TANGENT, from_k, nullptr);
  if (from_k.count() < 2) return 0;
  int count = 0;
  for (int i = 0; i < from_k.count(); ++i) {
    d_link* kq = link_at(from_k, i);
    geometry_node* q = kq->far_node();
    if (is_line(q)) continue;
    pointer_stack from_q;
    q->collect_links_of_type(KSL_TANGENT, from_q, nullptr);
    bool done = false;
    for (int j = 0; j < from_q.count() && !done; ++j) {
      d_link* qr = link_at(from_q, j);
      geometry_node* r = qr->far_node();
      if (!visible(qr) || r->rigid_part == k->rigid_part) continue;
      d_link* rk = link_into(r, k, KSL_TANGENT);
      if (!rk) continue;
      pointer_stack from_r;
      r->collect_links_of_types(KSL_TANGENT, KSL_COINCIDENT, from_r, 0, nullptr);
      for (int n = 0; n < from_r.count() && !done; ++n) {
        d_link* rp = link_at(from_r, n);
        geometry_node* p = rp->far_node();
        if (p->rigid_part == k->rigid_part || p->rigid_part == q->rigid_part) continue;
        int32_t type = dimension_of(rp)->d_type();
        if (!link_into(p, k, type) || !link_into(p, q, type)) continue;
        d_node* a = dimension_of(kq);
        d_node* b = dimension_of(qr);
        d_node* c = dimension_of(rk);
        if (!triangle_contacts_found(k->geometry, q->geometry, r->geometry, *a->record(),
                                     *b->record(), *c->record(), a->current_sense(),
                                     b->current_sense(), c->current_sense()))
          continue;
        count += retire_with_mirrors(b, c);
        done = true;
      }
    }
  }
  return count;
}

// Whether x is on a geometry of `family`'s position class and on a y
// that one touches (open tangent link into y's rigid part); gives y.
// With `want` set, y must also be of want's position class.
bool on_touching_pair(geometry_node* x, geometry_node* family, geometry_node* want,
                      geometry_node** y) {
  pointer_stack on_x;
  x->collect_links_of_type(KSL_COINCIDENT, on_x, nullptr);
  for (int i = 0; i < on_x.count(); ++i) {
    geometry_node* a = link_at(on_x, i)->far_node();
    if (!a->same_position(family)) continue;
    pointer_stack open;
    a->collect_open_links_of_type(KSL_TANGENT, open, nullptr);
    for (int j = 0; j < on_x.count(); ++j) {
      geometry_node* b = link_at(on_x, j)->far_node();
      if (j == i || (want && !b->same_position(want))) continue;
      for (int n = 0; n < open.count(); ++n) {
        if (link_at(open, n)->far_node()->rigid_part != b->rigid_part) continue;
        *y = b;
        return true;
      }
    }
  }
  return false;
}

// The position classes in which some geometry reaches a tangency through
// rigid dimensions: only a centre of such a class has circles that touch
// (on_touching_pair reads a tangent link from a geometry of the centre's
// class, through its rigid group).  Read once, so that a line with many
// points on it (the base of a long strip) asks no pair of its points when
// none of them is such a centre: the pairs grow with the square of the
// points, and each reads its points' links.
std::unordered_set<int32_t> touching_classes(node_list* g) {
  std::vector<geometry_node*> seeds, work;
  std::unordered_set<geometry_node*> reached;
  auto read = [&](auto& self, node_list* list) -> void {
    walk_list_next_after<geometry_node>(*list, [&](geometry_node* n) {
      link_list* links = n->dimension_links;
      for (node_link* l = links->first_link(); l; l = links->next_link(l)) {
        d_node* d = l->constraint->as_d_node();
        if (d && d->d_type() == KSL_TANGENT) {
          seeds.push_back(n);
          break;
        }
      }
      if (node_list* members = n->members()) self(self, members);
      return true;
    });
  };
  read(read, g);
  // Every rigid dimension is followed, open or set aside: the classes are
  // a superset of those the pairs can find, which only spares the search.
  for (geometry_node* n : seeds)
    if (reached.insert(n).second) work.push_back(n);
  while (!work.empty()) {
    geometry_node* n = work.back();
    work.pop_back();
    link_list* links = n->dimension_links;
    for (node_link* l = links->first_link(); l; l = links->next_link(l)) {
      d_node* d = l->constraint->as_d_node();
      if (!d || !d->rigid) continue;
      geometry_node* far = static_cast<d_link*>(l)->far_node();
      if (far && reached.insert(far).second) work.push_back(far);
    }
  }
  std::unordered_set<int32_t> classes;
  for (geometry_node* n : reached)
    if (n->position_class != 0) classes.insert(n->position_class);
  return classes;
}

// Collinear touching points on a line L through a centre q: where circles
// of q's family touch circles of one other family, the touching points lie
// on the line of centres, so the third point's incidence is implied.
//
// The links are gathered through l's whole rigid group, so every line of
// the group gathers the same ones.  A group in which no centre of a
// touching class lies on a line is noted in *barren and its other lines are
// passed by: retiring only hides links, so the group gains none on the way,
// and a group as long as the drawing is read once rather than once per
// line of it.
int collinear_touching(geometry_node* l, const std::unordered_set<int32_t>& touching,
                       std::unordered_set<geometry_node*>* barren) {
  if (barren->contains(l)) return 0;
  pointer_stack on_l;
  l->collect_links_of_type(KSL_COINCIDENT, on_l, nullptr);
  bool centre = false;
  for (int a = 0; a < on_l.count() && !centre; ++a) {
    d_link* la = link_at(on_l, a);
    centre = visible(la) && touching.contains(la->far_node()->position_class);
  }
  if (!centre) {
    pointer_stack links, group;
    l->collect_links_of_types(KSL_COINCIDENT, KSL_COINCIDENT, links, 0, nullptr, &group);
    void* p;
    while (group.pop(&p)) barren->insert(static_cast<geometry_node*>(p));
    return 0;
  }
  int count = 0;
  for (int a = 0; a < on_l.count(); ++a) {
    if (!visible(link_at(on_l, a))) continue;
    geometry_node* q = link_at(on_l, a)->far_node();
    if (!touching.contains(q->position_class)) continue;
    for (int b = 0; b < on_l.count(); ++b) {
      if (b == a || !visible(link_at(on_l, b))) continue;
      geometry_node* r = link_at(on_l, b)->far_node();
      geometry_node* p3 = nullptr;
      if (!on_touching_pair(r, q, nullptr, &p3)) continue;
      for (int c = 0; c < on_l.count(); ++c) {
        d_link* lu = link_at(on_l, c);
        if (c == a || c == b || !visible(lu)) continue;
        geometry_node* o = nullptr;
        if (on_touching_pair(lu->far_node(), q, p3, &o)) count += retire_with_mirrors(dimension_of(lu));
      }
    }
  }
  return count;
}

// The first coincident link of x to a geometry on y (x's link into y's
// rigid part, or y's into x's).
d_link* on_link(geometry_node* x, geometry_node* y) {
  if (d_link* l = link_into(x, y, KSL_COINCIDENT)) return l;
  return link_into(y, x, KSL_COINCIDENT);
}

// Inscribed parallelogram: K touches two pairs of parallel lines; the
// diagonal through the centre and one corner passes through the opposite
// corner.
//
// Q and R, and s and p2, are pairs of one direction class: the lines are
// taken by class, in the order of the tangents, and a line alone in its
// class is no side of any.  A circle that thousands of lines of as many
// directions touch is read once, not once for every pair of them.  Neither
// the classes nor the rigid parts change while dimensions are retired.
int inscribed_parallelogram(geometry_node* k, const pointer_stack& tangents) {
  if (tangents.count() < 4) return 0;
  int count = 0;
  auto line_at = [&](int i) {
    geometry_node* n = link_at(tangents, i)->far_node();
    return is_line(n) && n->direction_class != 0 ? n : nullptr;
  };
  std::unordered_map<int32_t, std::vector<int>> by_class;
  for (int i = 0; i < tangents.count(); ++i)
    if (geometry_node* n = line_at(i)) by_class[n->direction_class].push_back(i);
  std::vector<int> paired;
  for (int i = 0; i < tangents.count(); ++i)
    if (geometry_node* n = line_at(i); n && by_class[n->direction_class].size() > 1) paired.push_back(i);
  for (int iq : paired) {
    geometry_node* q = line_at(iq);
    for (int ir : by_class[q->direction_class]) {
      geometry_node* r = line_at(ir);
      if (r->rigid_part == q->rigid_part) continue;
      for (int is : paired) {
        geometry_node* s = line_at(is);
        if (s->same_direction(q)) continue;
        for (int ip : by_class[s->direction_class]) {
          geometry_node* p2 = line_at(ip);
          if (p2->rigid_part == s->rigid_part) continue;
          // Corner p4 on Q and s, opposite corner m on R and p2 (the case
          // p4 on p2 comes round with s and p2 swapped).
          pointer_stack on_q, on_r;
          q->collect_links_of_type(KSL_COINCIDENT, on_q, nullptr);
          r->collect_links_of_type(KSL_COINCIDENT, on_r, nullptr);
          for (int i = 0; i < on_q.count(); ++i) {
            geometry_node* p4 = link_at(on_q, i)->far_node();
            if (!is_point(p4) || !on_link(p4, s)) continue;
            for (int j = 0; j < on_r.count(); ++j) {
              geometry_node* m = link_at(on_r, j)->far_node();
              if (!is_point(m) || !on_link(m, p2)) continue;
              pointer_stack on_p4;
              p4->collect_links_of_type(KSL_COINCIDENT, on_p4, nullptr);
              for (int n = 0; n < on_p4.count(); ++n) {
                d_link* p4u = link_at(on_p4, n);
                geometry_node* u = p4u->far_node();
                if (!is_line(u) || u->same_direction(q) || !through_centre(u, k)) continue;
                d_link* um = on_link(u, m);
                if (um && visible(um)) count += retire_with_mirrors(dimension_of(um), dimension_of(p4u));
              }
            }
          }
        }
      }
    }
  }
  return count;
}

// Shared touching point: K touches circles Q and g whose centres lie on
// one line s through K's centre; a point of K on Q is their touching point,
// so its incidence on g is implied.
int shared_touching_point(geometry_node* k, const pointer_stack& tangents) {
  // Every pattern starts from a circle K touches.
  if (tangents.count() == 0) return 0;
  geometry_node* c = centre_point(k);
  if (!c) return 0;
  int count = 0;
  pointer_stack from_c, on_k;
  c->collect_links_of_type(KSL_COINCIDENT, from_c, nullptr);
  k->collect_links_of_type(KSL_COINCIDENT, on_k, nullptr);
  for (int i = 0; i < tangents.count(); ++i) {
    geometry_node* q = link_at(tangents, i)->far_node();
    if (!is_circle(q)) continue;
    for (int j = 0; j < from_c.count(); ++j) {
      geometry_node* s = link_at(from_c, j)->far_node();
      if (!is_line(s) || !through_centre(s, q)) continue;
      for (int n = 0; n < on_k.count(); ++n) {
        d_link* kp4 = link_at(on_k, n);
        geometry_node* p4 = kp4->far_node();
        if (!visible(kp4) || !is_point(p4) || !on(p4, q)) continue;
        for (int m = 0; m < tangents.count(); ++m) {
          geometry_node* g = link_at(tangents, m)->far_node();
          if (m == i || !is_circle(g) || g->rigid_part == q->rigid_part || !through_centre(s, g))
            continue;
          pointer_stack from_p4;
          p4->collect_links_of_type(KSL_COINCIDENT, from_p4, nullptr);
          for (int x = 0; x < from_p4.count(); ++x) {
            d_link* l = link_at(from_p4, x);
            if (visible(l) && l->far_node()->rigid_part == g->rigid_part)
              count += retire_with_mirrors(dimension_of(l));
          }
        }
      }
    }
  }
  return count;
}

// Whether a node of the list, or a member of a set in it, holds a link to
// a tangency, hidden or not.
bool holds_tangency(node_list* list) {
  bool found = false;
  walk_list_next_after<geometry_node>(*list, [&](geometry_node* n) {
    link_list* links = n->dimension_links;
    for (node_link* l = links->first_link(); l && !found; l = links->next_link(l)) {
      d_node* d = l->constraint->as_d_node();
      found = d && d->d_type() == KSL_TANGENT;
    }
    if (node_list* members = n->members(); !found && members) found = holds_tangency(members);
    return !found;
  });
  return found;
}

}  // namespace

logical rule_point_stars(node_list* g) {
  walk_list_next_after<geometry_node>(*g, [&](geometry_node* p) {
    if (is_point(p) && p->dimension_links->visible > 2) point_patterns(p);
  });
  return FALSE;
}

logical rule_circle_chains(node_list* g) {
  int count = 0;
  const std::unordered_set<int32_t> shared = radius_classes_shared(g);
  barren_groups barren;
  walk_list_next_after<geometry_node>(*g, [&](geometry_node* k) {
    if (is_circle(k)) count += equal_circle_patterns(k, shared, barren);
  });
  return count ? TRUE : FALSE;
}

logical rule_curve_links(node_list* g) {
  walk_list_next_after<geometry_node>(*g, [&](geometry_node* k) {
    if (is_circle(k) || k->is_curve()) tangent_triangles(k);
  });
  return FALSE;
}

logical rule_line_circle_chains(node_list* g) {
  int count = 0;
  // A line's walk reads its whole rigid group, which can be as long as the
  // drawing, and finds a touching pair only where a tangency exists.
  const bool tangencies = holds_tangency(g);
  const std::unordered_set<int32_t> touching =
      tangencies ? touching_classes(g) : std::unordered_set<int32_t>{};
  std::unordered_set<geometry_node*> barren;
  barren_groups untouched;
  walk_list_next_after<geometry_node>(*g, [&](geometry_node* n) {
    if (is_line(n)) {
      if (tangencies && !touching.empty()) count += collinear_touching(n, touching, &barren);
    } else if (is_circle(n)) {
      pointer_stack tangents;
      untouched.collect(n, KSL_TANGENT, tangents);
      count += inscribed_parallelogram(n, tangents);
      count += shared_touching_point(n, tangents);
    }
  });
  return count ? TRUE : FALSE;
}

}  // namespace ksl
