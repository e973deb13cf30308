// Tangent cycles between families of concentric geometry.  Two concentric
// circles A and B of one family that touch (or meet) the circles s and p3 of
// a second family give two equations for the distance of the two centres;
// walking such pairs from family to family and coming back to the start
// closes a cycle in which one tangency is implied by the others.  The rule
// runs once after the sweeps over the driver's table of class buckets (the
// geometry list sorted by direction class, or position class when there is
// none) and retires one tangency per cycle.
//
// Depth marks: while a search runs, the ordinal of a node on the walk is its
// depth (positive for the first node of a pair, negative for the second)
// and the constraints of the walk carry ordinal 1 or 2.  Every mark is
// undone before the rule returns.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "paramdes/solver/analysis/analysis_rules.h"
#include "paramdes/solver/analysis/mirror_rules.h"
#include "paramdes/solver/analysis/rule_support.h"
#include "paramdes/solver/geometry/distances.h"
#include "paramdes/solver/geometry/geometry_record.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/node_lists.h"
#include "paramdes/solver/nodes/visible_links.h"

namespace ksl {

namespace {

inline constexpr int kNoChoiceScore = 500;


int count_of_types(geometry_node* n, int32_t t1, int32_t t2) {
  int count = 0;
  each_visible_dimension(n, [&](d_link*, d_node* d) {
    count += d->d_type() == t1 || d->d_type() == t2;
  });
  return count;
}
int tangent_count(geometry_node* n) { return count_of_types(n, KSL_TANGENT, KSL_TANGENT); }

// A node that can carry a chain of contacts through its family.
bool chain_member(geometry_node* n) {
  if (n->is_curve()) return false;
  if (is_circle(n)) return tangent_count(n) > 1;
  if (is_point(n)) return count_of_types(n, KSL_COINCIDENT, KSL_COINCIDENT) >= 1;
  return count_of_types(n, KSL_COINCIDENT, KSL_TANGENT) >= 2;
}

double radius_of(const geometry_node* n) {
  return is_circle(n) ? g_circle_radius(n->geometry) : 0.0;
}

struct pair {
  geometry_node* a = nullptr;
  geometry_node* b = nullptr;
};

// Whether the centres c1 and c2 lie on the same side of the line n, or
// both inside or both outside the circle n; false for other geometry.
bool same_way(const geometry_node* n, const vec& c1, const vec& c2) {
  if (is_line(n)) {
    vec f1, f2;
    nearest_point(&f1, c1, n->geometry, nullptr);
    nearest_point(&f2, c2, n->geometry, nullptr);
    return vec_dot(vec_sub(c1, f1), vec_sub(c2, f2)) > 0.0;
  }
  vec c = g_position(n->geometry);
  double r = radius_of(n);
  return (vec_length(vec_sub(c1, c)) - r) * (vec_length(vec_sub(c2, c)) - r) > 0.0;
}

vec nearest_on(const geometry_node* g, const vec& p) {
  vec out;
  nearest_point(&out, p, g->geometry, nullptr);
  return out;
}

// Whether the step from the current pair to the next one keeps the sense
// of the step that led to the current pair, in the present positions.
bool step_consistent(const pair* previous, const pair& current, const pair& next) {
  if (!previous) return true;
  geometry_node* a0 = previous->a;
  geometry_node* b0 = previous->b;
  geometry_node* a = current.a;
  geometry_node* b = current.b;
  geometry_node* s = next.a;
  geometry_node* p3 = next.b;
  if (is_circle(a0) && is_circle(s)) {
    if (!is_line(a) && !is_circle(a)) return true;
    vec c0 = g_circle_center(a0->geometry), cs = g_circle_center(s->geometry);
    bool first = same_way(a, c0, cs);
    if (!is_point(b0) && !is_point(p3)) return same_way(b, c0, cs) == first;
    return first;
  }
  if (is_point(b)) return true;
  vec pa = g_position(a->geometry), pb = g_position(b->geometry);
  double da = vec_dot(vec_sub(nearest_on(a0, pa), pa), vec_sub(nearest_on(s, pa), pa));
  double db = vec_dot(vec_sub(nearest_on(b0, pb), pb), vec_sub(nearest_on(p3, pb), pb));
  return da * db > 0.0;
}

class cycle_search {
 public:
  cycle_search(node_list** table, int length, std::vector<char>& candidate)
      : table_(table), length_(length), candidate_(candidate) {}

  int run(geometry_node* a, geometry_node* b) {
    d_node* chosen = nullptr;
    int score = kNoChoiceScore;
    return search(a, b, 1, nullptr, &chosen, &score);
  }

 private:
  // The bucket a node was sorted into (as the driver sorts them).
  node_list* slot_of(const geometry_node* n) const {
    int32_t c = n->direction_class ? n->direction_class : n->position_class;
    int index = c < 0 ? c + length_ : c;
    if (index < 0 || index >= length_) index = 0;
    return table_[index];
  }

  // The node linked to n (visibly) whose ordinal is the given one.
  static geometry_node* linked_with_ordinal(geometry_node* n, int32_t ordinal) {
    d_link* found = find_visible_dimension(
        n, [&](d_link* l, d_node*) { return l->far_node()->ordinal == ordinal; });
    return found ? found->far_node() : nullptr;
  }

  // Whether (p4, c) closes the walk back on a pair it passed.
  bool closes(geometry_node* p4, geometry_node* c, const pair& current) const {
    if (p4->ordinal <= 0 || c->ordinal >= 0) return false;
    if (c->ordinal != -1 || is_point(c)) return true;
    geometry_node* n2 = linked_with_ordinal(p4, 2);
    geometry_node* m2 = linked_with_ordinal(c, -2);
    if (!n2 || !m2) return false;
    return step_consistent(&current, {p4, c}, {n2, m2});
  }

  int search(geometry_node* a, geometry_node* b, int32_t k, const pair* previous,
             d_node** chosen, int* score) {
    a->ordinal = k;
    if (b->ordinal == 0) b->ordinal = -k;
    if (!is_line(a) && a->position_class > 0 && a->position_class < int32_t(candidate_.size()))
      candidate_[a->position_class] = 0;
    const pair current{a, b};
    int answer = 0;
    // Retiring a tangency hides links of a and b: the walks count the
    // visible links again at every step and pass over a link that an
    // earlier step hid.
    all_visible_dimensions<walk_count::live>(a, [&](d_link* as_l, d_node* as_d) {
      if (as_l->hidden || as_d->d_type() != KSL_TANGENT || as_d->ordinal != 0) return true;
      geometry_node* s = as_l->far_node();
      if (tangent_count(s) <= 1 || s->is_curve() || (is_line(a) && is_line(s))) return true;
      all_visible_dimensions<walk_count::live>(b, [&](d_link* bp_l, d_node* bp_d) {
        if (bp_l->hidden) return true;
        geometry_node* p3 = bp_l->far_node();
        int32_t t = bp_d->d_type();
        bool contact = t == KSL_COINCIDENT || (!is_point(b) && t == KSL_TANGENT);
        if (!contact || !p3->same_class(s) || p3->rigid_part == s->rigid_part) return true;
        if (!chain_member(p3) || !step_consistent(previous, current, {s, p3})) return true;
        node_list* s_slot = slot_of(s);
        node_list* p3_slot = slot_of(p3);
        for (geometry_node* p4 = s_slot->first_node(); p4; p4 = s_slot->next_node(p4)) {
          if (p4->rigid_part != s->rigid_part) continue;
          for (geometry_node* c = p3_slot->first_node(); c; c = p3_slot->next_node(c)) {
            if (c->rigid_part != p3->rigid_part) continue;
            if (closes(p4, c, current)) {
              int32_t r = p4->ordinal;
              if (k - r > 2) {
                if (is_circle(a)) {
                  *chosen = as_d;
                  *score = a->dimension_links->visible;
                } else {
                  *chosen = nullptr;
                  *score = kNoChoiceScore;
                }
                answer = r;
                return false;
              }
              continue;
            }
            if (s->ordinal != 0) continue;
            int32_t p3_before = p3->ordinal;
            as_d->ordinal = 1;
            bp_d->ordinal = 2;
            s->ordinal = k + 1;
            if (p3_before == 0) p3->ordinal = -(k + 1);
            int r = search(p4, c, k + 1, &current, chosen, score);
            as_d->ordinal = 0;
            bp_d->ordinal = 0;
            s->ordinal = 0;
            p3->ordinal = p3_before;
            if (r == 0) continue;
            if (is_circle(a) && a->dimension_links->visible <= *score) {
              *chosen = as_d;
              *score = a->dimension_links->visible;
            }
            if (is_circle(b) && b->dimension_links->visible <= *score) {
              *chosen = bp_d;
              *score = b->dimension_links->visible;
            }
            if (k != r) {
              answer = r;
              return false;
            }
            // The cycle started here: one of its tangencies goes.
            d_node* retired = *chosen;
            *chosen = nullptr;
            *score = kNoChoiceScore;
            if (retired) {
              // The others imply it: it is judged against the placed
              // geometry like any implied dimension, said again where met.
              retired->retire(kStateRetired);
              retired->implied = 1;
              retire_mirrors(retired, nullptr);
            }
            // A's own link is gone: go on with A's next link.
            if (retired == as_d) return false;
            if (bp_l->hidden) return true;
          }
        }
        return true;
      });
      return answer == 0;
    });
    if (answer != 0) {
      a->ordinal = 0;
      b->ordinal = 0;
      return answer;
    }
    if (b->ordinal == -k) b->ordinal = 0;
    a->ordinal = 0;
    return 0;
  }

  node_list** table_;
  int length_;
  std::vector<char>& candidate_;
};

// The candidate family whose first node lies lowest in x, then in y.
int next_family(node_list** table, const std::vector<char>& candidate) {
  double rl = res_linear();
  double best_x = res_size(), best_y = res_size();
  int best = 0;
  for (int k = 1; k < int(candidate.size()); ++k) {
    if (!candidate[k]) continue;
    vec p = g_position(table[k]->first_node()->geometry);
    if (p.x < best_x - rl || (std::fabs(p.x - best_x) <= rl && p.y < best_y - rl)) {
      best = k;
      best_x = p.x;
      best_y = p.y;
    }
  }
  return best;
}

// next_family over a long table, without reading every candidate for every
// family taken.  The walk of next_family takes a node lower in x by more
// than the tolerance, or one as low within it and lower in y: a candidate
// whose x lies more than twice the tolerance above every candidate at the
// lowest x (a chain of x values that no gap of that width breaks) never
// replaces one of them, and the first of them met replaces it.  So the walk
// over the lowest cluster, in table order, answers as the walk over all.
// Positions do not move while the rule runs; a table with a position that is
// not finite, or near the model box's edge where the walk's start competes,
// is read whole as before.
class family_order {
 public:
  family_order(node_list** table, const std::vector<char>& candidate)
      : table_(table), candidate_(candidate) {
    const double rl = res_linear();
    exact_ = rl > 0.0 && std::isfinite(rl);
    for (int k = 1; k < int(candidate.size()) && exact_; ++k) {
      if (!candidate[k]) continue;
      vec p = g_position(table[k]->first_node()->geometry);
      exact_ = std::isfinite(p.x) && std::isfinite(p.y) && p.x < res_size() - 4.0 * rl;
      by_x_.push_back({p.x, k});
    }
    std::sort(by_x_.begin(), by_x_.end());
  }

  int next() {
    if (!exact_) return next_family(table_, candidate_);
    const double gap = 2.0 * res_linear();
    while (first_ < by_x_.size() && !candidate_[by_x_[first_].second]) ++first_;
    cluster_.clear();
    double last = 0.0;
    for (size_t i = first_; i < by_x_.size(); ++i) {
      if (!candidate_[by_x_[i].second]) continue;
      if (!cluster_.empty() && by_x_[i].first > last + gap) break;
      cluster_.push_back(by_x_[i].second);
      last = by_x_[i].first;
    }
    std::sort(cluster_.begin(), cluster_.end());
    double rl = res_linear();
    double best_x = res_size(), best_y = res_size();
    int best = 0;
    for (int k : cluster_) {
      vec p = g_position(table_[k]->first_node()->geometry);
      if (p.x < best_x - rl || (std::fabs(p.x - best_x) <= rl && p.y < best_y - rl)) {
        best = k;
        best_x = p.x;
        best_y = p.y;
      }
    }
    return best;
  }

 private:
  node_list** table_;
  const std::vector<char>& candidate_;
  bool exact_ = true;
  std::vector<std::pair<double, int>> by_x_;
  size_t first_ = 0;
  std::vector<int> cluster_;
};

}  // namespace

logical rule_order_groups(node_list** table, int length) {
  if (!table || length < 3) return FALSE;
  int n = (length - 1) / 2;
  std::vector<char> candidate(n + 1, 0);
  int candidates = 0;
  for (int k = 1; k <= n; ++k) {
    geometry_node* first = table[k]->first_node();
    if (!first || !table[k]->next_node(first)) continue;
    if ((is_line(first) || is_ellipse(first)) && first->direction_class == k) continue;
    candidate[k] = 1;
    ++candidates;
  }
  if (candidates < 2) return FALSE;

  cycle_search cycles(table, length, candidate);
  family_order order(table, candidate);
  while (int k = order.next()) {
    candidate[k] = 0;
    node_list* family = table[k];
    int i = 0;
    for (geometry_node* a = family->first_node(); a; a = family->next_node(a), ++i) {
      if (a->is_curve() || tangent_count(a) <= 1) continue;
      int j = 0;
      for (geometry_node* b = family->first_node(); b; b = family->next_node(b), ++j) {
        if (b->rigid_part == a->rigid_part || !chain_member(b)) continue;
        bool swap = !is_point(b) && ((radius_of(b) >= radius_of(a)) == (i < j));
        if (swap)
          cycles.run(b, a);
        else
          cycles.run(a, b);
        for (int s = 0; s < length; ++s) table[s]->clear_node_ordinals();
      }
    }
  }
  return FALSE;
}

}  // namespace ksl
