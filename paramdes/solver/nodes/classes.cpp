// Rigid parts, direction, position and radius classes, line groups, levels
// and the placement rank.  While a pass runs, nodes reached through the
// pass's ties carry the tentative number t of the class being built and are
// joined to it rather than given a class of their own.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "paramdes/solver/geometry/measurements.h"
#include "paramdes/solver/geometry/predicates.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/pointer_stack.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "paramdes/solver/kit/walk_stack.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/node_entries.h"
#include "paramdes/solver/nodes/node_reduction.h"
#include "paramdes/solver/nodes/stack_walks.h"
#include "paramdes/solver/nodes/variable_node.h"
#include "paramdes/solver/nodes/visible_links.h"

namespace ksl {

namespace {
int32_t tentative(int32_t a) { return a > 0 ? a + 1 : a - 1; }

// Every node of the list and of the member lists of set nodes in it.
template <typename F>
void each_in_list(node_list* list, F f) {
  if (!list) return;
  walk_list_next_after<geometry_node>(*list, [&](geometry_node* n) {
    f(n);
    if (node_list* m = n->members())
      for (geometry_node* k = m->first_node(); k; k = m->next_node(k)) f(k);
  });
}

// The other members of the set that holds n.
template <typename F>
void each_other_member(geometry_node* n, F f) {
  geometry_node* set = n->owning_set();
  node_list* m = set ? set->members() : nullptr;
  if (!m) return;
  for (geometry_node* k = m->first_node(); k; k = m->next_node(k))
    if (k != n) f(k);
}

// Cursors that let the walks with their own stacks resume where the
// helpers above would (the link cursors are in nodes/visible_links.h).

// each_other_member: the set is looked up once, the next member read once
// the last is done with.
struct member_cursor {
  geometry_node* self = nullptr;
  node_list* list = nullptr;
  geometry_node* last = nullptr;
  bool started = false;
  member_cursor() = default;
  explicit member_cursor(geometry_node* n) : self(n) {
    geometry_node* set = n->owning_set();
    list = set ? set->members() : nullptr;
  }
  geometry_node* take() {
    if (!list) return nullptr;
    geometry_node* k = !started ? list->first_node() : last ? list->next_node(last) : nullptr;
    started = true;
    while (k && k == self) k = list->next_node(k);
    last = k;
    return k;
  }
};

// each_in_list: a node of the list, then the members of a set node (read
// once the set node is done with), then the next node of the list.
struct list_cursor {
  node_list* list = nullptr;
  geometry_node* top = nullptr;
  node_list* members = nullptr;
  geometry_node* member = nullptr;
  int stage = 0;  // 0 not started, 1 at top, 2 in members, 3 done
  list_cursor() = default;
  explicit list_cursor(node_list* l) : list(l) {}
  geometry_node* take() {
    if (!list) return nullptr;
    switch (stage) {
      case 0:
        top = list->first_node();
        stage = top ? 1 : 3;
        return top;
      case 1:
        members = top->members();
        member = members ? members->first_node() : nullptr;
        if (member) {
          stage = 2;
          return member;
        }
        break;
      case 2:
        member = members->next_node(member);
        if (member) return member;
        break;
      default:
        return nullptr;
    }
    top = list->next_node(top);
    stage = top ? 1 : 3;
    return top;
  }
};

// The line distances of the lines that the last direction walk of
// number_classes entered: for each line, its visible line distances without
// a value link with their far ends, in link order.  The walk reads them as
// it takes the line's dimensions by position, and keeps them for a line
// only where it took every link the line showed when it started there: a
// link that another step hides moves the later ones up, and the walk then
// passes one over.  The line groups, numbered after the whole class is
// walked, read them here instead of going back to the links, which a class
// as long as the drawing has pushed out of the cache.  Until the next
// number_classes pass the class walks only retire parallels,
// perpendiculars, concentricities and equal radii, so what is read stays
// what the links hold.  Any other direction walk and the clearing of
// classes drop it.
class line_distance_table {
 public:
  bool valid = false;

  void start() {
    valid = true;
    ready_ = false;
    pending_.clear();
    taken_.clear();
    kept_.clear();
  }
  // Where the entries of a line whose links the walk starts on begin.  The
  // walk is a stack: the lines it enters from there are done with, and have
  // given theirs back, before it takes the next link of this one.
  uint32_t open() const { return static_cast<uint32_t>(pending_.size()); }
  // A link that the walk takes from line g: the ends of each of g's
  // dimensions are g and the far node, so only a distance's far end is read
  // to tell a line distance.
  void take(d_link* l) {
    d_node* d = l->constraint->as_d_node();
    if (!d || d->record_class() != KSL_DISTANCE || d->value_link) return;
    geometry_node* far = l->far_node();
    if (far->geometry.type == KSL_LINE) pending_.emplace_back(d, far);
  }
  // The walk is done with g's links, taken from the place open answered;
  // whole tells whether it took them all.
  void finish(const geometry_node* g, uint32_t from, bool whole) {
    uint32_t begin = static_cast<uint32_t>(taken_.size());
    if (whole) taken_.insert(taken_.end(), pending_.begin() + from, pending_.end());
    pending_.resize(from);
    if (whole) kept_.push_back({g, begin, static_cast<uint32_t>(taken_.size())});
  }
  // Whether the last walk kept g's entries; then [*begin, *end) are they.
  bool find(const geometry_node* g, uint32_t* begin, uint32_t* end) {
    if (!valid) return false;
    if (!ready_) arrange();
    int32_t k = index_.find(g->dimension_links);
    if (k < 0) return false;
    const kept_line& line = kept_[first_kept_[static_cast<size_t>(k)]];
    *begin = line.begin;
    *end = line.end;
    return true;
  }
  std::pair<d_node*, geometry_node*> at(uint32_t i) const { return taken_[i]; }

 private:
  struct kept_line {
    const geometry_node* line;
    uint32_t begin, end;
  };
  // The kept lines by number; a line kept twice is found at its first.
  void arrange() {
    ready_ = true;
    index_.clear(kept_.size());
    first_kept_.clear();
    for (size_t k = 0; k < kept_.size(); ++k) {
      const link_list* links = kept_[k].line->dimension_links;
      if (index_.find(links) >= 0) continue;
      index_.add(links);
      first_kept_.push_back(k);
    }
  }

  bool ready_ = false;
  std::vector<std::pair<d_node*, geometry_node*>> pending_, taken_;
  std::vector<kept_line> kept_;
  node_entries index_;
  std::vector<size_t> first_kept_;  // by number, the kept line's first place
};

line_distance_table& line_distances() {
  static line_distance_table table;
  return table;
}

// Set by number_classes around its own direction walk and line group.
bool numbering_classes = false;

// Loops of direction relations taken out by the direction walks.
int64_t direction_loops = 0;

// Whether circle b has the radius of a.  A node that is no circle has no
// radius to share, and its record is not asked for one.
bool same_radius_value(const geometry_node* a, const geometry_node* b) {
  if (!g_is_circle(a->geometry.type) || !g_is_circle(b->geometry.type)) return false;
  return g_same_radius(a->geometry, b->geometry, res_linear()) != FALSE;
}
}  // namespace

// Rigid parts.

int32_t geometry_node::number_rigid_parts(int32_t next) {
  switch (geometry.type) {
    case KSL_PARAMETRIC:
      rigid_part = next;
      return next + 1;
    case KSL_SET: {
      rigid_part = next;
      int32_t n = next + 1;
      if (node_list* m = members())
        for (geometry_node* k = m->first_node(); k; k = m->next_node(k)) n = k->number_rigid_parts(n);
      return n;
    }
    case kNoGeometry:
      rigid_part = -1;
      return next;
    default:
      return next + spread_rigid_part(next, nullptr);
  }
}

// Only which nodes are reached matters, so the walk keeps its own stack and
// its depth does not grow with the part.
void geometry_node::mark_part_through_analysis(int32_t negated) {
  walk_stack<geometry_node*> todo{this};
  while (!todo.empty()) {
    geometry_node* n = todo.back();
    todo.pop_back();
    if (n->rigid_part == negated) continue;
    n->rigid_part = negated;
    each_visible_dimension(n, [&](d_link* l, d_node* d) {
      if (d->is_analysis_only() && d->rigid) todo.push_back(l->far_node());
    });
  }
}

namespace {
// A step of the class walks: the node, the dimension it was reached by, the
// class it takes (the walks through perpendiculars alternate the sign), and
// where the node's three scans stand: its fixed ties, the other members of
// its set, and its visible dimensions by position.  A scan that retires the
// dimension at position i stays at i: the link that moves up into it is
// taken next.
struct class_step {
  class_step(geometry_node* n, d_node* by, int32_t c, int first_phase = 0)
      : node(n), arrival(by), a(c), phase(first_phase) {}
  geometry_node* node;
  d_node* arrival;
  int32_t a;
  int phase;
  visible_cursor links;
  list_cursor in_list;
  member_cursor members;
  int i = 0;
  // For the direction walk's reading of line distances: the links shown
  // when the scan by position started, the links it took, and where the
  // line's entries begin.
  int shown = 0;
  int taken = 0;
  uint32_t from = 0;
};

// What a fixed node's step scans first: its visible dimensions, or the
// nodes of its list (with the members of set nodes).
enum class fixed_scan { links, list };

// Pushes the step of a node that a class walk enters: a fixed node starts
// with its fixed scan, any other with the members of its set.
void push_class_step(walk_stack<class_step>& work, geometry_node* g, d_node* by, int32_t c,
                     fixed_scan scan) {
  class_step& s = work.emplace_back(g, by, c, g->is_fixed() ? 0 : 1);
  if (s.phase == 1)
    s.members = member_cursor(g);
  else if (scan == fixed_scan::links)
    s.links = visible_cursor(g);
  else
    s.in_list = list_cursor(g->list());
}

// Takes g, reached by the dimension by, into class a of the class field
// cls where it stands in the walk's tentative class t (which mark_tentative
// gives it and the nodes it reaches first, where it has no class yet), and
// pushes its step; answers whether it took it.
bool take_into_class(walk_stack<class_step>& work, geometry_node* g, d_node* by,
                     int32_t geometry_node::*cls, void (geometry_node::*mark_tentative)(int32_t),
                     int32_t a, int32_t t, fixed_scan scan) {
  if (g->*cls == 0) (g->*mark_tentative)(t);
  if (g->*cls != t) return false;
  g->*cls = a;
  push_class_step(work, g, by, a, scan);
  return true;
}

// The fixed scans: each takes one link or node of the step and answers
// whether there was one, handing a dimension link to visit(step, link,
// dimension) and a node other than the step's own to visit(step, node).
template <typename Visit>
auto fixed_links(Visit visit) {
  return [visit](class_step& s) mutable {
    d_link* l = s.links.take(s.node);
    if (!l) return false;
    if (d_node* d = l->constraint->as_d_node()) visit(s, l, d);
    return true;
  };
}

template <typename Visit>
auto fixed_list(Visit visit) {
  return [visit](class_step& s) mutable {
    geometry_node* n = s.in_list.take();
    if (!n) return false;
    if (n != s.node) visit(s, n);
    return true;
  };
}

// For the class walks that do nothing more as a step starts its dimensions,
// takes one of them or comes off the stack.
struct class_walk_quiet {
  void start(class_step&) {}
  void took(class_step&, d_link*) {}
  void leave(class_step&) {}
};

// A class walk, keeping its own stack.  Each step runs its scans in turn:
// the fixed scan (fixed(step), until it answers false), the other members
// of its set (member(step, node)), then its visible dimensions by
// position: dimension(step, link, dimension) for each link that carries a
// dimension other than the one the step was reached by.  dimension moves
// step.i on past the link, or leaves it where a retired dimension's place
// is taken by the next; it does so before it enters a node, since the
// step may move then.
template <typename Fixed, typename Member, typename Dimension, typename Hooks = class_walk_quiet>
void walk_class(walk_stack<class_step>& work, Fixed fixed, Member member, Dimension dimension,
                Hooks hooks = {}) {
  while (!work.empty()) {
    class_step& s = work.back();
    geometry_node* g = s.node;
    if (s.phase == 0) {
      if (!fixed(s)) {
        s.phase = 1;
        s.members = member_cursor(g);
      }
    } else if (s.phase == 1) {
      geometry_node* m = s.members.take();
      if (!m) {
        s.phase = 2;
        hooks.start(s);
        continue;
      }
      member(s, m);
    } else {
      d_link* l = visible_link_at(g, s.i);
      if (!l) {
        hooks.leave(s);
        work.pop_back();
        continue;
      }
      hooks.took(s, l);
      d_node* d = l->constraint->as_d_node();
      if (!d || d == s.arrival) {
        ++s.i;
        continue;
      }
      dimension(s, l, d);
    }
  }
}
}  // namespace

// The walk keeps its own stack: a rigid part can be as long as the drawing.
int geometry_node::spread_rigid_part(int32_t n, d_node* arrival) {
  walk_stack<class_step> work;
  auto enter = [&](geometry_node* g, d_node* by) {
    if (!by ? g->rigid_part != 0 : g->rigid_part == n) return false;
    g->mark_part_through_analysis(-n);
    g->rigid_part = n;
    push_class_step(work, g, by, n, fixed_scan::links);
    return true;
  };
  if (!enter(this, arrival)) return 0;
  walk_class(
      work,
      fixed_links([&](class_step&, d_link* l, d_node* d) {
        if (!d->is_analysis_only()) return;
        geometry_node* far = l->far_node();
        if (far->rigid_part == -n) enter(far, d);
      }),
      // Members of one set that lie on each other move as one.
      [&](class_step& s, geometry_node* m) {
        if (m->rigid_part != 0 || m->dimension_links->visible == 0) return;
        if (g_coincident(s.node->geometry, m->geometry, res_linear(), res_angular()))
          enter(m, nullptr);
      },
      [&](class_step& s, d_link* l, d_node* d) {
        if (d->is_analysis_only() || !d->rigid) {
          ++s.i;
          return;
        }
        geometry_node* far = l->far_node();
        if (far->rigid_part == n || far->rigid_part == -n) {
          d->retire(kStateRetired);
          return;
        }
        ++s.i;
        enter(far, d);
      });
  return 1;
}

// Classes.

int64_t direction_loops_taken_out() { return direction_loops; }

void geometry_node::clear_classes() {
  line_distances().valid = false;
  direction_class = 0;
  position_class = 0;
  radius_class = 0;
  line_group = 0;
}

int32_t geometry_node::number_classes(int32_t n, int32_t& k, int* perpendicular) {
  *perpendicular = 0;
  switch (geometry.type) {
    case KSL_LINE: {
      numbering_classes = kit().walk_shortcuts;
      int32_t r = spread_direction_class(n, perpendicular, nullptr);
      k += spread_line_group(k, nullptr);
      numbering_classes = false;
      return n + r;
    }
    case KSL_CIRCLE:
    case kCarriedRadiusCircle: {
      int32_t r = spread_position_class(n, nullptr);
      k += spread_radius_class(k, nullptr);
      return n + r;
    }
    case KSL_ELLIPSE: {
      int32_t r = spread_direction_class(n, perpendicular, nullptr);
      return n + r + spread_position_class(n + r, nullptr);
    }
    case KSL_POINT:
      return n + spread_position_class(n, nullptr);
    case KSL_PARAMETRIC:
      return n + spread_direction_class(n, perpendicular, nullptr);
    case KSL_SET: {
      direction_class = n;
      position_class = n + 1;
      int32_t next = n + 2;
      if (node_list* m = members()) {
        for (geometry_node* g = m->first_node(); g; g = m->next_node(g)) {
          if (g->dimension_links->visible == 0) continue;
          int f = 0;
          next = g->number_classes(next, k, &f);
          *perpendicular += f;
        }
      }
      return next;
    }
    default:
      return n;
  }
}

void geometry_node::mark_direction_tentative(int32_t t) {
  walk_stack<class_step> work;
  auto enter = [&](geometry_node* g, int32_t c) {
    if (g->direction_class == c) return;
    g->direction_class = c;
    work.emplace_back(g, nullptr, c).links = visible_cursor(g);
  };
  enter(this, t);
  walk_dimensions(work, [&](class_step& s, d_link* l, d_node* d) {
    bool line = s.node->geometry.type == KSL_LINE;
    int32_t c = s.a;
    if (d->rigid && !line)
      enter(l->far_node(), c);
    else if (d->is_analysis_only() && d->d_type() == KSL_PARALLEL)
      enter(l->far_node(), c);
    else if (d->is_analysis_only() && d->d_type() == KSL_PERPENDICULAR)
      enter(l->far_node(), -c);
  });
}

void geometry_node::join_direction_class(int32_t a, int32_t t, int* perpendicular) {
  if (direction_class == t)
    spread_direction_class(a, perpendicular, nullptr);
  else if (direction_class == -t)
    spread_direction_class(-a, perpendicular, nullptr);
}

// Whether the free line n holds its direction by a relation other than
// except (a parallel or perpendicular) that an angle on the same pair
// contradicts: an angle to the same line, or to a fixed line of the same
// direction where the relation's other end is fixed.  An angle that agrees
// was left out before the classes are numbered, so one still shown
// disagrees, and the line keeps its drawn direction, over-defined.  The
// relation on that pair is still a tie (the conflict is found on its
// class), but what else is turned from the line follows the line as it
// stands: taken as a tie of the class, it would put what hangs off the
// line into the class of the relation's other end and merge it with
// geometry there (a line through a point of the fixed line, parallel to
// one square to the conflicted line).
bool direction_said_against_angle(geometry_node* n, d_node* except) {
  if (n->geometry.type != KSL_LINE || n->is_fixed_geometry()) return false;
  std::vector<geometry_node*> related, angled;
  each_visible_dimension(n, [&](d_link* l, d_node* d) {
    const int32_t type = d->d_type();
    geometry_node* other = l->far_node();
    if (other->geometry.type != KSL_LINE) return;
    if (type == KSL_ANGLE) angled.push_back(other);
    if ((type == KSL_PARALLEL || type == KSL_PERPENDICULAR) && d != except) related.push_back(other);
  });
  for (geometry_node* r : related)
    for (geometry_node* a : angled) {
      if (a == r) return true;
      // The fixed lines of one direction are one reference.
      if (!r->is_fixed_geometry() || !a->is_fixed_geometry()) continue;
      const vec u = g_line_direction(a->geometry);
      const vec v = g_line_direction(r->geometry);
      if (std::fabs(vec_cross(u, v)) <= res_angular() * vec_length(u) * vec_length(v)) return true;
    }
  return false;
}

namespace {
// A relation that closes a loop of directions against the class its ends
// took.  The walk goes depth first, so the far end, met again, is on the
// stack below the near one, and the steps from it up to the near end are
// the loop: the far end is reached from the rest of the class without it
// and keeps the direction the rest gives; the lines above it carry the
// conflict and stay where drawn, and the relations of the loop (the one
// met and those the walk entered those lines by) hold nothing, so that
// the rest solves as if they were not drawn.  Met again from the far end,
// once the near end is off the stack, the loop is marked already.  A far
// end the walk does not hold (a tentative class) leaves the near end the
// conflict.
void mark_direction_conflict(walk_stack<class_step>& work, geometry_node* near, geometry_node* far,
                             d_node* closing, std::vector<d_node*>& loop) {
  auto top = work.rbegin();
  auto below = std::find_if(top, work.rend(), [&](const class_step& s) { return s.node == far; });
  if (below == work.rend()) {
    if (std::abs(far->direction_class) != std::abs(work.back().a)) near->set_state(kStateConflict);
    return;
  }
  loop.push_back(closing);
  for (auto s = top; s != below; ++s) {
    s->node->set_state(kStateConflict);
    d_node* by = s->arrival;
    if (by && (by->d_type() == KSL_PARALLEL || by->d_type() == KSL_PERPENDICULAR)) loop.push_back(by);
  }
}
}  // namespace

// The walk keeps its own stack: a strip of parallel lines is one class.
// Each step carries the class its node takes (a or -a across a
// perpendicular).
int geometry_node::spread_direction_class(int32_t a, int* perpendicular, d_node* arrival) {
  walk_stack<class_step> work;
  auto enter = [&](geometry_node* g, int32_t c, d_node* by) {
    return take_into_class(work, g, by, &geometry_node::direction_class,
                           &geometry_node::mark_direction_tentative, c, tentative(c),
                           fixed_scan::links);
  };
  if (!enter(this, a, arrival)) return 0;
  // The relations of the loops found, taken out once the walk is done (the
  // steps still on the stack count their links by position).
  std::vector<d_node*> loop;
  // A node of the step's tentative class joins it, one of the opposite
  // tentative class joins it across a perpendicular.
  auto join = [&](const class_step& s, geometry_node* far) {
    int32_t c = s.a;
    int32_t t = tentative(c);
    if (far->direction_class == t)
      enter(far, c, nullptr);
    else if (far->direction_class == -t)
      enter(far, -c, nullptr);
  };
  // Reads the line distances of the lines the walk enters, where
  // number_classes runs it.
  struct line_distance_reading : class_walk_quiet {
    line_distance_table& distances;
    bool reading;
    static bool line(const class_step& s) { return s.node->geometry.type == KSL_LINE; }
    void start(class_step& s) {
      s.shown = s.node->dimension_links->visible;
      s.from = distances.open();
    }
    void took(class_step& s, d_link* l) {
      if (reading && line(s)) {
        ++s.taken;
        distances.take(l);
      }
    }
    void leave(class_step& s) {
      if (reading && line(s)) distances.finish(s.node, s.from, s.taken == s.shown);
    }
  };
  line_distance_reading hooks{{}, line_distances(), numbering_classes};
  if (hooks.reading)
    hooks.distances.start();
  else
    hooks.distances.valid = false;
  walk_class(
      work,
      fixed_links([&](class_step& s, d_link* l, d_node* d) {
        bool tie = (d->rigid && !hooks.line(s)) ||
                   (d->is_analysis_only() &&
                    (d->d_type() == KSL_PARALLEL || d->d_type() == KSL_PERPENDICULAR));
        if (tie) join(s, l->far_node());
      }),
      [&](class_step& s, geometry_node* m) {
        if (m->direction_class == 0 || !m->has_free_rotation()) return;
        join(s, m);
      },
      [&](class_step& s, d_link* l, d_node* d) {
        if (d->is_analysis_only()) {
          ++s.i;
          return;
        }
        geometry_node* g = s.node;
        int32_t c = s.a;
        int32_t t = tentative(c);
        // The far end is read only for the dimensions that tie directions
        // or follow a rigid part: its partner link and node lie elsewhere.
        int32_t type = d->d_type();
        if (type != KSL_PARALLEL && type != KSL_PERPENDICULAR) {
          ++s.i;
          if (d->rigid && !hooks.line(s)) enter(l->far_node(), c, d);
          return;
        }
        if (direction_said_against_angle(d->first_end(), d) ||
            direction_said_against_angle(d->second_end(), d)) {
          ++s.i;
          return;
        }
        // A perpendicular ties the far end to the opposite class.
        geometry_node* far = l->far_node();
        int32_t fc = far->direction_class;
        int32_t sign = type == KSL_PARALLEL ? 1 : -1;
        if (sign < 0) *perpendicular = 1;
        if (fc == sign * c || fc == sign * t) {
          d->retire(kStateRetired);
          return;
        }
        ++s.i;
        if (fc != 0)
          mark_direction_conflict(work, g, far, d, loop);
        else
          enter(far, sign * c, d);
      },
      hooks);
  for (d_node* d : loop)
    if (!d->link1()->hidden) d->retire(kStateConflict);
  if (!loop.empty()) ++direction_loops;
  return 1;
}

void geometry_node::mark_position_tentative(int32_t t) {
  walk_stack<class_step> work;
  auto enter = [&](geometry_node* g) {
    if (g->position_class == t) return;
    g->position_class = t;
    work.emplace_back(g, nullptr, t).links = visible_cursor(g);
  };
  enter(this);
  walk_dimensions(work, [&](class_step&, d_link* l, d_node* d) {
    if (d->rigid || (d->is_analysis_only() && d->is_kind(1))) enter(l->far_node());
  });
}

// The walk keeps its own stack: a chain of concentric circles is one class.
int geometry_node::spread_position_class(int32_t a, d_node* arrival) {
  int32_t t = a + 1;
  walk_stack<class_step> work;
  auto enter = [&](geometry_node* g, d_node* by) {
    return take_into_class(work, g, by, &geometry_node::position_class,
                           &geometry_node::mark_position_tentative, a, t, fixed_scan::links);
  };
  if (!enter(this, arrival)) return 0;
  walk_class(
      work,
      fixed_links([&](class_step&, d_link* l, d_node* d) {
        geometry_node* far = l->far_node();
        if (d->rigid || (d->is_analysis_only() && d->is_kind(1) && far->position_class == t))
          enter(far, d);
      }),
      [&](class_step&, geometry_node* m) {
        if (m->position_class == t) enter(m, nullptr);
      },
      [&](class_step& s, d_link* l, d_node* d) {
        if (d->is_analysis_only()) {
          ++s.i;
          return;
        }
        if (d->type_field == KSL_CONCENTRIC) {
          geometry_node* far = l->far_node();
          if (far->position_class == a || far->position_class == t) {
            d->retire(kStateRetired);
            return;
          }
          ++s.i;
          enter(far, d);
        } else {
          ++s.i;
          if (d->rigid) enter(l->far_node(), d);
        }
      });
  return 1;
}

namespace {
// Whether a fixed circle n of the same radius as from joins its tentative
// radius class.
bool takes_radius_offer(const geometry_node* n, const geometry_node* from) {
  if (n->radius_class != 0 || n->geometry.type == kNoGeometry || !n->is_fixed()) return false;
  return g_is_circle(n->geometry.type) && same_radius_value(n, from);
}
}  // namespace

void geometry_node::offer_radius_tentative(const geometry_node* from, int32_t t) {
  if (takes_radius_offer(this, from)) mark_radius_tentative(t);
}

void geometry_node::mark_radius_tentative(int32_t t) {
  walk_stack<class_step> work;
  auto enter = [&](geometry_node* g) {
    if (g->radius_class == t) return;
    g->radius_class = t;
    push_class_step(work, g, nullptr, t, fixed_scan::list);
  };
  enter(this);
  walk_class(
      work,
      fixed_list([&](class_step& s, geometry_node* n) {
        if (takes_radius_offer(n, s.node)) enter(n);
      }),
      [&](class_step& s, geometry_node* m) {
        if (m->dimension_links->visible > 0 && m->radius_class == 0 &&
            g_is_circle(m->geometry.type) && same_radius_value(s.node, m))
          enter(m);
      },
      [&](class_step& s, d_link* l, d_node* d) {
        ++s.i;
        if (d->rigid) enter(l->far_node());
      });
}

void geometry_node::join_radius_class(int32_t a, int32_t t) {
  if (radius_class == t) spread_radius_class(a, nullptr);
}

// The walk keeps its own stack: a chain of equal radii is one class.
int geometry_node::spread_radius_class(int32_t a, d_node* arrival) {
  int32_t t = tentative(a);
  walk_stack<class_step> work;
  auto enter = [&](geometry_node* g, d_node* by) {
    return take_into_class(work, g, by, &geometry_node::radius_class,
                           &geometry_node::mark_radius_tentative, a, t, fixed_scan::list);
  };
  if (!enter(this, arrival)) return 0;
  auto join = [&](class_step&, geometry_node* n) {
    if (n->radius_class == t) enter(n, nullptr);
  };
  walk_class(
      work, fixed_list(join), join,
      [&](class_step& s, d_link* l, d_node* d) {
        geometry_node* g = s.node;
        if (d->d_type() != KSL_EQUAL_RADIUS) {
          ++s.i;
          if (d->rigid) enter(l->far_node(), d);
          return;
        }
        geometry_node* far = l->far_node();
        if (far->radius_class == a || far->radius_class == t) {
          d->retire(kStateRetired);
          if (g->is_fixed() && far->is_fixed()) d->set_state(kStateConflict);
          return;
        }
        if (g->owning_set() && far->owning_set() && same_radius_value(g, far)) {
          d->retire(kStateRetired);
          enter(far, nullptr);
          return;
        }
        ++s.i;
        enter(far, d);
      });
  return 1;
}

// Line groups: lines joined by line distances, and fixed lines of one
// direction.  The walk keeps its own stack, and each list's fixed lines are
// scanned once per group (every fixed line of the direction reached by the
// scan would scan the same list again).
int geometry_node::spread_line_group(int32_t g, d_node* arrival) {
  if (!arrival ? line_group != 0 : line_group == g) return 0;
  struct step {
    geometry_node* node;
    d_node* arrival;
  };
  walk_stack<step> work{{this, arrival}};
  line_distance_table& distances = line_distances();
  std::vector<std::pair<node_list*, int32_t>> scanned;  // (list, direction class)
  bool first = true;
  while (!work.empty()) {
    step s = work.back();
    work.pop_back();
    geometry_node* n = s.node;
    if (!first && (!s.arrival ? n->line_group != 0 : n->line_group == g)) continue;
    first = false;
    n->line_group = g;
    if (n->is_fixed()) {
      std::pair<node_list*, int32_t> key{n->list(), n->direction_class};
      bool done = false;
      for (const auto& k : scanned) done = done || k == key;
      if (!done) {
        scanned.push_back(key);
        each_in_list(n->list(), [&](geometry_node* m) {
          if (m == n || !n->same_direction(m)) return;
          geometry_node* set = m->owning_set();
          if (m->is_fixed() || (set && set->is_fixed())) work.push_back({m, nullptr});
        });
      }
    }
    each_other_member(n, [&](geometry_node* m) {
      if (n->same_direction(m)) work.push_back({m, nullptr});
    });
    uint32_t begin = 0, end = 0;
    if (numbering_classes && distances.find(n, &begin, &end)) {
      for (uint32_t i = begin; i < end; ++i) {
        auto [d, far] = distances.at(i);
        if (d != s.arrival) work.push_back({far, d});
      }
      continue;
    }
    each_visible_dimension(n, [&](d_link* l, d_node* d) {
      if (d != s.arrival && d->is_line_distance() && !d->value_link)
        work.push_back({l->far_node(), d});
    });
  }
  return 1;
}

// Relation tests: a class of 0 is no class.

bool geometry_node::same_direction(const geometry_node* o) const {
  return direction_class != 0 && direction_class == o->direction_class;
}

bool geometry_node::perpendicular_direction(const geometry_node* o) const {
  return direction_class != 0 && o->direction_class != 0 &&
         direction_class + o->direction_class == 0;
}

bool geometry_node::same_position(const geometry_node* o) const {
  return position_class != 0 && position_class == o->position_class;
}

bool geometry_node::same_radius(const geometry_node* o) const {
  return radius_class != 0 && radius_class == o->radius_class;
}

bool geometry_node::same_line_group(const geometry_node* o) const {
  return line_group != 0 && line_group == o->line_group;
}

bool geometry_node::same_class(const geometry_node* o) const {
  if (g_reduced_type(geometry.type) != g_reduced_type(o->geometry.type)) return false;
  switch (geometry.type) {
    case KSL_POINT:
    case KSL_CIRCLE:
    case kCarriedRadiusCircle:
      return same_position(o);
    case KSL_LINE:
      return same_direction(o);
    default:
      return false;
  }
}

bool geometry_node::same_carrier(const geometry_node* o) const {
  if (g_reduced_type(geometry.type) != g_reduced_type(o->geometry.type)) return false;
  switch (geometry.type) {
    case KSL_POINT:
    case KSL_CIRCLE:
    case kCarriedRadiusCircle:
      return same_position(o);
    case KSL_LINE:
    case KSL_ELLIPSE:
      return rigid_part == o->rigid_part;
    default:
      return false;
  }
}

bool geometry_node::same_class_by(const geometry_node* o, int kind) const {
  switch (kind) {
    case 1: return same_position(o);
    case 2: return rigid_part == o->rigid_part;
    case 3: return same_direction(o);
    default: return false;
  }
}

bool geometry_node::related_by(const geometry_node* o, int kind) const {
  switch (kind) {
    case 2: return same_position(o);
    case 4: return same_direction(o);
    case 5: return perpendicular_direction(o);
    default: return false;
  }
}

// Levels.

namespace {
// The distance of a node from the root of a level numbering, as a distance
// dimension between the two would measure it; 0.0 where none can be
// measured (two lines that are not parallel).
double root_distance(const geometry_node* root, const geometry_node* n) {
  double value = 0.0;
  if (!measure_dimension(KSL_DISTANCE, &value, root->geometry, n->geometry)) return 0.0;
  return value;
}
}  // namespace

namespace {
// A link cursor that ends where an abort is seen, looked for at each link
// it takes.
struct abortable_link_cursor {
  live_link_cursor links;
  d_link* take(const geometry_node* n) {
    d_link* l = links.take(n);
    return l && !poll_abort(false) ? l : nullptr;
  }
};
}  // namespace

// The walk keeps its own stack; each step carries its level, the root of
// the numbering and the count of perpendiculars on the way.  An abort ends
// the scan of the node it is seen at, as it ends every scan after it.
void geometry_node::number_levels(int32_t l, geometry_node* root, int parity) {
  struct step {
    geometry_node* node;
    int32_t level;
    geometry_node* root;
    int parity;
    abortable_link_cursor links;
  };
  walk_stack<step> work;
  auto enter = [&](geometry_node* g, int32_t at, geometry_node* r, int p) {
    if (g->is_fixed()) return;
    if (g->level != -1 && (at >= g->level || g == r)) return;
    if (!r) r = g;
    g->level = at;
    g->placement_weight = g == r ? 0.0 : root_distance(r, g);
    work.push_back({g, at, r, p, {}});
  };
  enter(this, l, root, parity);
  walk_dimensions(work, [&](step& s, d_link* k, d_node* d) {
    int32_t at = s.level;
    int32_t next = d->is_simple_relation() ? at : at + 1;
    int p = s.parity;
    if (d->d_type() == KSL_PERPENDICULAR) {
      ++p;
      if (p % 2 == 0) next = at - 1;
    }
    if (geometry_node* v = d->value_variable())
      if (v->is_variable()) static_cast<variable_node*>(v)->number_levels(at);
    enter(k->far_node(), next, s.root, p);
  });
}

int geometry_node::placement_rank() {
  if (!has_free_radius()) return 1;
  pointer_stack links;
  collect_code_links(this, class_code, links);
  if (links.count() < 3) return 1;
  int key = 0;
  static const int kTypeWeight[3] = {4, 2, 1};
  static const int kTouchWeight[3] = {8, 16, 32};
  for (int i = 0; i < 3; ++i) {
    void* p;
    links.get(i, &p);
    auto* l = static_cast<d_link*>(p);
    key += kTypeWeight[i] * g_reduced_type(l->far_node()->geometry.type);
    if (l->touches_circle(this)) key += kTouchWeight[i];
  }
  switch (key) {
    case 9: case 10: case 17: case 20: case 34: case 36:
      return -5;
    case 15: case 23: case 39:
      return -3;
    case 12: case 18: case 33:
      return 0;
    default:
      return 1;
  }
}

}  // namespace ksl
