// The analysis of an evaluation: the structural rules in their fixed order,
// the level numbering of the minimum-move solve, and the reduction cycles
// that sort the geometry into what is reduced one node at a time through the
// placement queue and what is left coupled for the resolving passes.
#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <numbers>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "paramdes/solver/analysis/analysis_rules.h"
#include "paramdes/solver/driver/evaluation_chain.h"
#include "paramdes/solver/driver/node_walks.h"
#include "paramdes/solver/driver/numeric_pass.h"
#include "paramdes/solver/driver/placement_queue.h"
#include "paramdes/solver/geometry/geometry_record.h"
#include "paramdes/solver/geometry/measurements.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "paramdes/solver/nodes/constraint_system.h"
#include "paramdes/solver/nodes/internal_dimension_node.h"
#include "paramdes/solver/nodes/node_entries.h"
#include "paramdes/solver/nodes/node_reduction.h"
#include "paramdes/solver/nodes/radius_node.h"
#include "paramdes/solver/resolve/derived_nodes.h"
#include "paramdes/solver/resolve/graph_split.h"
#include "paramdes/solver/resolve/prepass.h"

namespace ksl {

namespace {

void retire_not_changed(constraint_node* c) {
  c->retire(kStateRetired);
  c->set_state(kStateTakenOver);
}

// Names the rule about to run to the trace and counts the call.
void announce(constraint_system& sys, const char* rule) {
  ++sys.analysis_cost.rule_calls;
  driver_trace(rule);
}

// Polls the abort, then announces the rule about to run.
bool aborted_before(constraint_system& sys, const char* rule) {
  if (poll_abort(false)) return true;
  announce(sys, rule);
  return false;
}

// A new internal line through the point, perpendicular to the measuring
// direction m, at the given level.
geometry_node* measuring_line(constraint_system& sys, const vec& at, const vec& m, int32_t level) {
  auto* line = new geometry_node(new internal_line_record(at, vec_perp(m)), &sys.geometry_list, 1);
  line->reset();
  line->level = level;
  return line;
}

// The first fixed line of the geometry list across the measuring direction.
geometry_node* fixed_line_across(constraint_system& sys, const vec& m) {
  geometry_node* found = nullptr;
  each_top_node(sys.geometry_list, [&](geometry_node* n) {
    if (found || n->geometry.type != KSL_LINE || !n->is_fixed()) return;
    vec d = vec_unit(g_line_direction(n->geometry));
    if (std::fabs(vec_dot(d, m)) < res_angular()) found = n;
  });
  return found;
}

// A distance measured along a direction between two geometries that are not
// lines is replaced by a distance between two internal lines across that
// direction, one through the extreme point of each end: the plain distance
// between the lines is then the directed distance between the ends.  The
// lines are tied to their ends and kept across the direction by the
// reference line.
void prune_directed_distance(constraint_system& sys, d_node* d) {
  vec m{0.0, 0.0};
  geometry_node* reference = nullptr;
  dir_type kind = d->directed_direction(&m, &reference);
  if (kind == KSL_NOT_DIRECTED || vec_length(m) == 0.0) return;
  m = vec_unit(m);
  geometry_node* a = d->first_end();
  geometry_node* b = d->second_end();
  vec pa, pb;
  if (!nearest_extremes(a->geometry, b->geometry, d->record(), m, &pa, &pb)) return;
  int32_t level = std::max(a->level, b->level);

  // Lines already joined to the ends are looked for only against a reference
  // line the application named or the geometry already holds.
  bool search_ends = true;
  if (kind == KSL_FIXED_DIRECTION) {
    reference = fixed_line_across(sys, m);
    if (!reference) {
      search_ends = false;
      reference = measuring_line(sys, {0.0, 0.0}, m, level);
      reference->freedoms = 0;
      reference->reset();
    }
  }
  constraint_list* internal = &sys.internal_dimension_list;
  geometry_node* l1 = measuring_line(sys, pa, m, level);
  geometry_node* l2 = measuring_line(sys, pb, m, level);

  int mode = kind == KSL_PARALLEL_TO_LINE ? KSL_PERPENDICULAR : KSL_PARALLEL;
  bool joined[2] = {false, false};
  geometry_node* ends[2] = {a, b};
  geometry_node* lines[2] = {l1, l2};
  const vec* at[2] = {&pa, &pb};
  for (int i = 0; i < 2 && search_ends; ++i) {
    geometry_node* existing = ends[i]->find_line_through(*at[i], reference, mode, nullptr);
    if (!existing) continue;
    d_node* tie = existing->add_internal_d_node(lines[i], KSL_COINCIDENT, internal, nullptr, false);
    tie->add_implied_parallel(internal, true);
    joined[i] = true;
  }

  auto* s = new substitute_d_node(l1, l2, d, internal);
  s->reset();
  s->capture_sense();
  s->add_implied_parallel(internal, true);
  pruned_d_node** ties[2] = {&s->first_tie, &s->second_tie};
  for (int i = 0; i < 2; ++i) {
    if (joined[i]) continue;
    auto* tie = new pruned_d_node(lines[i], ends[i], s, internal);
    tie->reset();
    tie->capture_sense();
    *ties[i] = tie;
  }
  if (!joined[0] && !joined[1])
    reference->add_internal_d_node(l1, mode, internal, nullptr, false);
}

// The kinds of geometry and dimension the system holds.  Several rules act
// on one kind only (circles, curves, symmetries, tangencies); on a drawing
// without it they would sweep every node and find nothing, so the loop reads
// the kinds as it goes and skips them, keeping the abort polls they make.
// - Geometry: read in the loop's first walk of every sweep.
// - The application's dimensions: the rules never add to that list; read
//   once, in the walk that retires the determined ones.
// - The internal list: rules add to it as they act; read again whenever its
//   length changed.
// - Rule 1's scratch list, made afresh every sweep: it holds coincidences,
//   parallels and perpendiculars, and concentrics as the rule tells.
// With the walk shortcuts off every rule runs, so tests can compare.
struct rule_census {
  bool circles = false;
  bool curves = false;  // ellipses and parametric curves
  // Sets, parametric curves and nodes without geometry take a rigid part of
  // their own however they are joined (see pair_free below).
  bool own_parts = false;
  bool symmetric_d = false;
  bool tangent_d = false;
  bool concentric_d = false;
  bool symmetric_i = false;
  bool tangent_i = false;
  bool concentric_i = false;
  bool concentric_scratch = false;
  int internal_length = -1;
  // The application's distances between two lines, in list order: the only
  // dimensions that imply a parallel.  Their ends and types stay while the
  // rules run.
  std::vector<d_node*> line_distances;
  // Those of them given up against an angle on the same pair of lines, or
  // on the way between an angle's lines: the parallel they would imply is
  // what the angle contradicts.
  std::vector<d_node*> distances_given_up;
  // The application's dimensions rule 7 can act on, with their places, and
  // the length of the list they were read from.
  std::vector<placed_dimension> incidences;
  int application_length = 0;
  // The internal coincidences and tangencies, read with the kinds of I.
  std::vector<d_node*> internal_incidences;
  // The dimensions of D and of I without a value, symmetries aside: the
  // relations and coincidences rule 21 reads.
  std::vector<d_node*> unvalued_d, unvalued_i;
  int32_t least_freedoms = 0;  // of the kinds of geometry the list holds

  void clear_geometry() {
    circles = curves = own_parts = false;
    least_freedoms = INT32_MAX;
  }
  void read_geometry(const geometry_node* n) {
    circles = circles || is_circle(n);
    curves = curves || n->is_curve();
    int32_t type = n->geometry.type;
    own_parts = own_parts || type == KSL_SET || type == KSL_PARAMETRIC || type == kNoGeometry;
    least_freedoms = std::min(least_freedoms, g_freedoms(type));
  }
  void read_application(d_node* d, int32_t place) {
    if (incident_kind(d)) incidences.push_back({place, d});
    int32_t type = d->d_type();
    symmetric_d = symmetric_d || type == KSL_SYMMETRIC;
    tangent_d = tangent_d || type == KSL_TANGENT;
    concentric_d = concentric_d || type == KSL_CONCENTRIC;
    if (d->is_line_distance()) line_distances.push_back(d);
    if (!d->is_valued() && type != KSL_SYMMETRIC) unvalued_d.push_back(d);
  }
  void read_internal(constraint_list& i) {
    if (i.count() == internal_length) return;
    symmetric_i = tangent_i = concentric_i = false;
    internal_incidences.clear();
    unvalued_i.clear();
    each_d_node(i, [&](d_node* d) {
      int32_t type = d->d_type();
      symmetric_i = symmetric_i || type == KSL_SYMMETRIC;
      tangent_i = tangent_i || type == KSL_TANGENT;
      concentric_i = concentric_i || type == KSL_CONCENTRIC;
      if (type == KSL_COINCIDENT || type == KSL_TANGENT) internal_incidences.push_back(d);
      if (!d->is_valued() && type != KSL_SYMMETRIC) unvalued_i.push_back(d);
    });
    internal_length = i.count();
  }

  static bool all() { return !kit().walk_shortcuts; }
  bool may_hold_circles() const { return all() || circles; }
  bool may_hold_curved() const { return all() || circles || curves; }
  bool may_hold_application_tangents() const { return all() || tangent_d; }
  bool may_hold_symmetries(constraint_list& i) {
    read_internal(i);
    return all() || symmetric_d || symmetric_i;
  }
  bool may_hold_tangents(constraint_list& i) {
    read_internal(i);
    return all() || tangent_d || tangent_i;
  }
  bool may_hold_concentrics(constraint_list& i) {
    read_internal(i);
    return all() || concentric_d || concentric_i || concentric_scratch;
  }
  bool may_hold_duplicates(constraint_list& d, constraint_list& i, constraint_list& scratch);
  std::unique_ptr<preplace_filter> preplace_reading(constraint_system& sys,
                                                    constraint_list& scratch);
};

// Rule 3 retires a coincidence or tangency when another of its type joins
// the same two rigid parts: its ends' parts as numbered this sweep, since a
// rigid group walk keeps within one part.  So where no two such dimensions
// share their pair of parts, the rule, walking every group's links, can find
// nothing.  The pairs are read from D's incidences (read once), I's (read as
// the list grows) and the scratch list's, which rule 1 makes afresh.  Parts
// are not groups where a set, a parametric curve or a node without geometry
// takes a number of its own, and symmetries also ask the axis: the rule then
// runs.
bool pair_free(const std::vector<placed_dimension>& application,
               const std::vector<d_node*>& internal, constraint_list& scratch) {
  struct pair {
    int32_t type, low, high;
    auto operator<=>(const pair&) const = default;
  };
  std::vector<pair> pairs;
  auto read = [&](d_node* d) {
    int32_t type = d->d_type();
    if (type != KSL_COINCIDENT && type != KSL_TANGENT) return;
    int32_t a = d->first_end()->rigid_part, b = d->second_end()->rigid_part;
    if (a != b) pairs.push_back({type, std::min(a, b), std::max(a, b)});
  };
  for (const placed_dimension& p : application) read(p.dimension);
  for (d_node* d : internal) read(d);
  each_d_node(scratch, read);
  if (pairs.size() < 2) return true;
  std::sort(pairs.begin(), pairs.end());
  return std::adjacent_find(pairs.begin(), pairs.end()) == pairs.end();
}

// Rule 21's filter, read from the dimensions without a value; null where
// the rule is to walk every group: a kind whose relations are not simple by
// their type alone, or whose members and parts are numbered apart.
std::unique_ptr<preplace_filter> rule_census::preplace_reading(constraint_system& sys,
                                                               constraint_list& scratch) {
  constraint_list& i = sys.internal_dimension_list;
  if (all() || own_parts || curves || sys.dimension_list.count() != application_length)
    return nullptr;
  read_internal(i);
  std::vector<d_node*> dims;
  dims.reserve(unvalued_d.size() + unvalued_i.size());
  dims.insert(dims.end(), unvalued_d.begin(), unvalued_d.end());
  dims.insert(dims.end(), unvalued_i.begin(), unvalued_i.end());
  // The analysis coincidences are no relations, but may join fixed nodes.
  each_d_node(scratch, [&](d_node* d) {
    if (d->rigid) dims.push_back(d);
  });
  // What fixed ends determine was retired from D as the loop began and
  // from I just now.
  return std::make_unique<preplace_filter>(dims, least_freedoms, sys.geometry_list.count(), true);
}

bool rule_census::may_hold_duplicates(constraint_list& d, constraint_list& i,
                                      constraint_list& scratch) {
  if (all() || own_parts || d.count() != application_length || may_hold_symmetries(i))
    return true;
  return !pair_free(incidences, internal_incidences, scratch);
}

// The abort polls of a walk over the dimensions and the internal list that
// acts on nothing: one a constraint, up to the first abort.
void poll_through(constraint_list& d, constraint_list& i) {
  for (int k = d.count() + i.count(); k > 0; --k)
    if (poll_abort(false)) return;
}

void prune_directed_distances(constraint_system& sys) {
  // A dimension set aside before the analysis is retired already and takes
  // no part: no construction stands in for it.
  each_d_node(sys.dimension_list, [&](d_node* d) {
    if (!d->link1()->hidden) prune_directed_distance(sys, d);
  });
}

void number_rigid_parts(constraint_system& sys, rule_census& census) {
  census.clear_geometry();
  each_node(sys.geometry_list, [&](geometry_node* n) {
    n->rigid_part = 0;
    census.read_geometry(n);
  });
  int32_t next = 1;
  each_top_node(sys.geometry_list, [&](geometry_node* n) { next = n->number_rigid_parts(next); });
  sys.group_counter = next - 1;
}

// Answers the number of direction and position classes.
// A loop of direction relations that contradicts itself is found while its
// class is walked, and the lines past it (turned from a line the loop keeps
// where drawn) have taken the class by then: with the loop's relations taken
// out, the classes are numbered once more, so that those lines follow the
// kept line and not the class the loop left.
int32_t number_classes(constraint_system& sys) {
  int32_t next = 1;
  for (int round = 0; round < 2; ++round) {
    const int64_t loops = direction_loops_taken_out();
    each_node(sys.geometry_list, [](geometry_node* n) { n->clear_classes(); });
    next = 1;
    int32_t second = 1;
    each_top_node(sys.geometry_list, [&](geometry_node* n) {
      int perpendicular = 0;
      next = n->number_classes(next, second, &perpendicular);
    });
    if (direction_loops_taken_out() == loops) break;
  }
  return next - 1;
}

// The buckets of order_groups live in one block, made and dropped
// together.
class bucket_block {
 public:
  bucket_block(constraint_system& sys, int length)
      : length_(static_cast<size_t>(length)), lists_(std::allocator<node_list>().allocate(length_)) {
    table_.reserve(length_);
    for (size_t i = 0; i < length_; ++i) table_.push_back(::new (lists_ + i) node_list(&sys));
  }
  ~bucket_block() {
    for (node_list* l : table_) l->~node_list();
    std::allocator<node_list>().deallocate(lists_, length_);
  }
  bucket_block(const bucket_block&) = delete;
  bucket_block& operator=(const bucket_block&) = delete;
  std::vector<node_list*>& table() { return table_; }

 private:
  size_t length_;
  node_list* lists_;
  std::vector<node_list*> table_;
};

// The geometry list sorted into 2n + 1 buckets by class for rule 18, then
// emptied back.  A node moved into a list goes to its front, so the list
// comes out with the last bucket first and each bucket's nodes in the order
// they had.  Rule 18 works only from points and lines with more than one
// tangency; where no tangency may be drawn, the list is put in that order
// directly, without a table of 2n + 1 lists (at a hundred thousand classes,
// tens of megabytes faulted in and dropped for nothing).
void order_groups(constraint_system& sys, int32_t n, bool tangents) {
  int length = 2 * n + 1;
  auto bucket_of = [length](const geometry_node* g) {
    int32_t c = g->direction_class ? g->direction_class : g->position_class;
    int index = c < 0 ? c + length : c;
    return index < 0 || index >= length ? 0 : index;
  };
  if (!tangents) {
    std::vector<std::pair<int, geometry_node*>> order;
    order.reserve(static_cast<size_t>(sys.geometry_list.count()));
    for (geometry_node* g = sys.geometry_list.first_node(); g; g = sys.geometry_list.next_node(g))
      order.emplace_back(bucket_of(g), g);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [bucket, g] : order) g->move_to_back();
    return;
  }
  bucket_block buckets(sys, length);
  std::vector<node_list*>& table = buckets.table();
  while (geometry_node* g = sys.geometry_list.first_node()) g->move_to_list(table[bucket_of(g)]);
  rule_order_groups(table.data(), length);
  for (node_list* bucket : table)
    while (geometry_node* g = bucket->first_node()) g->move_to_list(&sys.geometry_list);
}

// One pass after another until no rule changes the graph.  False when an
// abort ended it.  n receives the class count of the last pass.
bool rule_passes(constraint_system& sys, constraint_list* scratch, rule_census& census,
                 int32_t* n) {
  node_list* g = &sys.geometry_list;
  constraint_list* d = &sys.dimension_list;
  constraint_list* i = &sys.internal_dimension_list;
  bool implied_once = true;
  bool symmetric_once = true;
  for (;;) {
    ++sys.analysis_cost.sweeps;
    if (aborted_before(sys, "rule_fixed_coincidences")) return false;
    rule_fixed_coincidences(g, scratch, &census.concentric_scratch);
    number_rigid_parts(sys, census);
    if (aborted_before(sys, "rule_same_group_dims")) return false;
    // Rule 2 acts on tangencies and symmetries only.
    if (census.may_hold_tangents(*i) || census.may_hold_symmetries(*i)) rule_same_group_dims(d, i);
    if (aborted_before(sys, "rule_duplicate_dims")) return false;
    if (census.may_hold_duplicates(*d, *i, *scratch)) rule_duplicate_dims(g);
    if (poll_abort(false)) return false;
    *n = number_classes(sys);
    if (aborted_before(sys, "rule_concentric_points")) return false;
    // Rules 4 to 6 run without a poll between them; the first TRUE wins.
    if (census.may_hold_concentrics(*i) && rule_concentric_points(g, i)) continue;
    announce(sys, "rule_coincident_circles");
    if (census.may_hold_circles() && rule_coincident_circles(g, i)) continue;
    announce(sys, "rule_symmetric_axes");
    if (census.may_hold_symmetries(*i) && rule_symmetric_axes(g, i)) continue;
    if (aborted_before(sys, "rule_incident_pairs")) return false;
    if (census.all() || d->count() != census.application_length
            ? rule_incident_pairs(d, i)
            : rule_incident_pairs(d, i, census.incidences.data(),
                                  static_cast<int>(census.incidences.size())))
      continue;
    if (aborted_before(sys, "rule_tangent_perpendicular")) return false;
    if (census.may_hold_application_tangents() && rule_tangent_perpendicular(d, i)) continue;
    if (implied_once) {
      if (poll_abort(false)) return false;
      bool added = false;
      auto imply = [&](d_node* dim) {
        // A distance given up implies nothing: the parallel it would leave
        // behind holds the line's drawn sense against an angle that turns it.
        if (dim->link1()->hidden ||
            std::ranges::find(census.distances_given_up, dim) != census.distances_given_up.end())
          return;
        added = dim->add_implied_parallel(i, false) || added;
      };
      if (census.all())
        each_d_node(*d, imply);
      else
        for (d_node* dim : census.line_distances) imply(dim);
      implied_once = false;
      if (added) continue;
    }
    if (aborted_before(sys, "rule_symmetric_triples")) return false;
    if (!census.may_hold_symmetries(*i))
      poll_through(*d, *i);
    else if (rule_symmetric_triples(d, i))
      continue;
    if (aborted_before(sys, "rule_line_circle_coincidences")) return false;
    if (rule_line_circle_coincidences(g, i)) continue;
    if (aborted_before(sys, "rule_symmetric_partners")) return false;
    if (census.may_hold_symmetries(*i) && rule_symmetric_partners(g, d, i) != 0) continue;
    if (symmetric_once) {
      if (aborted_before(sys, "rule_symmetric_perpendicular")) return false;
      symmetric_once = false;
      if (census.may_hold_symmetries(*i) && rule_symmetric_perpendicular(d, i, g)) continue;
    }
    if (aborted_before(sys, "rule_circle_ellipse_coincidences")) return false;
    if (!census.may_hold_curved() || !rule_circle_ellipse_coincidences(g, i)) return true;
  }
}

bool rules_after_loop(constraint_system& sys, constraint_list& scratch, rule_census& census,
                      int32_t n) {
  node_list* g = &sys.geometry_list;
  constraint_list* i = &sys.internal_dimension_list;
  if (aborted_before(sys, "rule_point_stars")) return false;
  rule_point_stars(g);
  if (aborted_before(sys, "rule_circle_chains")) return false;
  if (census.may_hold_circles()) rule_circle_chains(g);
  if (aborted_before(sys, "rule_curve_links")) return false;
  if (census.may_hold_curved()) rule_curve_links(g);
  if (aborted_before(sys, "rule_line_circle_chains")) return false;
  // Rule 17, the bucket table and rule 18 run without a poll between them.
  if (census.may_hold_circles() || census.may_hold_tangents(*i)) rule_line_circle_chains(g);
  announce(sys, "rule_order_groups");
  order_groups(sys, n, census.may_hold_tangents(*i));
  if (aborted_before(sys, "rule_symmetry_sides")) return false;
  if (census.may_hold_symmetries(*i))
    rule_symmetry_sides(g, &sys.dimension_list, i);
  else
    poll_abort(false);  // the rule's own poll between its steps
  if (aborted_before(sys, "rule_direction_groups")) return false;
  if (census.may_hold_symmetries(*i)) rule_direction_groups(g);
  if (aborted_before(sys, "rule_preplace")) return false;
  retire_determined(sys, sys.internal_dimension_list, false);
  rule_preplace(g, census.preplace_reading(sys, scratch).get());
  return true;
}

// The level numbering of the minimum-move solve.
void number_levels(constraint_system& sys, int count, geometry_node* given[]) {
  if (count > 0) {
    for (int i = 0; i < count; ++i) {
      if (poll_abort(false)) return;
      given[i]->number_levels(count + i, nullptr, 0);
    }
    for (int i = 0; i < count; ++i) given[i]->level = i + 1;
    return;
  }
  each_d_node(sys.dimension_list, [](d_node* d) {
    if (d->satisfied(0, 0)) return;
    geometry_node* a = d->first_end();
    geometry_node* b = d->second_end();
    int links_a = a->dimension_links->visible;
    int links_b = b->dimension_links->visible;
    if (b->is_fixed() || links_b >= links_a) a->number_levels(1, nullptr, 0);
    if (a->is_fixed() || links_a >= links_b) b->number_levels(1, nullptr, 0);
  });
  each_constraint(sys.radius_list, [](constraint_node* r) {
    if (!r->satisfied(0, 0) && r->first_link) r->first_link->holder()->number_levels(1, nullptr, 0);
  });
}

// Reduces one node; a node that makes no step is left coupled.
void reduce_node(constraint_system& sys, geometry_node* n, node_list* home) {
  if (!n->reduce(&sys.solved_list, &sys.geometry_list, &sys.internal_dimension_list) ||
      n->list() == home)
    n->move_to_list(&sys.coupled_list);
}

// Takes the head of the list until the list is empty; f moves it away.
// A node's step reads its links, which a list as long as the drawing has
// pushed out of the cache.  The nodes that come next in the order the list
// had as the walk began are fetched some places ahead; of the nodes still
// in the list, the first link of the one after the next, and what the
// next one's first link leads to (its constraint, the second link).  The
// copied order is read where it stands: a walk within f may copy the list
// afresh, and a node fetched for nothing then costs little.
template <typename F>
void take_heads(node_list& list, F f) {
  const std::vector<list_element*>& ahead = list.order.of(list);
  size_t at = 0;
  while (geometry_node* g = list.first_node()) {
    if (at + list_order::kAhead < ahead.size()) list_order::fetch(ahead[at + list_order::kAhead]);
    ++at;
    if (geometry_node* next = list.next_node(g)) {
      if (geometry_node* after = list.next_node(next))
        if (node_link* l = after->dimension_links->first_link()) list_order::fetch(l);
      if (node_link* l = next->dimension_links->first_link()) {
        list_order::fetch(l->constraint);
        if (node_link* second = next->dimension_links->next_link(l)) list_order::fetch(second);
      }
    }
    f(g);
  }
}

// Geometry held where the application has it is not reduced at once where
// it could be: it waits in the queue below every other node (see
// placement_queue::hold), and so is placed before what it waited for.  A
// split only hands links on, and goes ahead.
bool waits_held(constraint_system& sys, const geometry_node* g) {
  return g->class_code != kDirectionSplit && g->class_code != kCentreSplit &&
         static_cast<placement_queue*>(sys.placement_queue)->hold_rank(g) > 0;
}

// Sorts the geometry list by the nodes' resolve steps.
bool reduction_step(constraint_system& sys) {
  node_list reduce_list(&sys);
  node_list ready(&sys);
  auto give_back = [&] {
    reduce_list.move_all(&sys.geometry_list);
    sys.queue_list.move_all(&sys.geometry_list);
    ready.move_all(&sys.geometry_list);
  };
  for (;;) {
    open_line_walk_memo();
    take_heads(sys.geometry_list, [&](geometry_node* g) {
      geometry_node* partner = nullptr;
      int code = g->resolve_step(&partner, 1);
      if (code == 0 && sys.mode == KSL_MINIMUM_MOVE_SOLVE) code = 1;
      if (code == 0 && waits_held(sys, g)) code = 3;
      switch (code) {
        case 0:
          g->move_to_list(&reduce_list);
          break;
        case 1:
          g->move_to_list(sys.mode == KSL_RELAXATION_SOLVE ? &sys.coupled_list : &ready);
          break;
        case 2:
          g->move_to_list(&sys.parked_list);
          break;
        case 3:
          g->move_to_list(&ready);
          break;
        default:
          g->move_to_list(&sys.coupled_list);
          break;
      }
    });
    close_line_walk_memo();
    if (reduce_list.empty()) break;
    take_heads(reduce_list, [&](geometry_node* n) { reduce_node(sys, n, &reduce_list); });
  }
  if (poll_abort(false)) {
    give_back();
    return false;
  }
  // From the last to the first: the order in which they were sorted.
  while (!ready.empty()) {
    geometry_node* n = static_cast<geometry_node*>(ready.first()->previous());
    double weight =
        sys.mode == KSL_MINIMUM_MOVE_SOLVE ? n->placement_weight : placement_priority(n);
    queue_push(sys, n, weight);
    n->move_to_list(&sys.queue_list);
  }
  return true;
}

// The resolving passes take from the coupled list, hand what they free to
// the geometry list for the next reduction cycle, and make their derived
// nodes in the solved list.
bool resolving_prepass(constraint_system& sys) {
  return resolve_prepass(&sys.coupled_list, &sys.geometry_list, &sys.solved_list);
}
bool resolving_strategies(constraint_system& sys) {
  return resolve(&sys.internal_dimension_list, &sys.internal_radius_list, &sys.coupled_list,
                 &sys.geometry_list, &sys.solved_list);
}

void settle_sets(node_list& list) {
  each_top_node(list, [](geometry_node* n) {
    if (n->geometry.type == KSL_SET) n->settle_internal_members();
  });
}

}  // namespace

namespace {

// Retires what fixed ends already determine; the census, when given, reads
// the kinds of the dimensions on the way.
void retire_determined(constraint_system& sys, constraint_list& dimensions, bool with_radii,
                       rule_census* census) {
  int32_t place = 0;
  // At most one incidence a dimension: grown once, not doubled into place.
  if (census) census->incidences.reserve(static_cast<size_t>(dimensions.count()));
  each_constraint(dimensions, [census, &place](constraint_node* c) {
    d_node* d = c->as_d_node();
    if (census && d) census->read_application(d, place);
    ++place;
    if (!d || d->value_link) return;
    int32_t type = d->d_type();
    if (type == kSymmetricHalf) return;
    bool fixed_ends =
        (d->first_end()->is_fixed_geometry() && d->second_end()->is_fixed_geometry()) ||
        (d->link1()->geometry()->is_fixed_geometry() && d->link2()->geometry()->is_fixed_geometry());
    if (type == KSL_SYMMETRIC && !(d->axis() && d->axis()->is_fixed_geometry())) fixed_ends = false;
    if (type == KSL_EQUAL_RADIUS && d->in_internal_list()) fixed_ends = false;
    if (fixed_ends || d->is_within_one_set()) retire_not_changed(d);
  });
  if (!with_radii) return;
  each_constraint(sys.radius_list, [](constraint_node* r) {
    if (r->value_link || !r->first_link) return;
    geometry_node* circle = r->first_link->holder();
    if (circle->is_fixed_geometry() || circle->owning_set()) retire_not_changed(r);
  });
}

// Angles and the relations of direction (parallel, perpendicular) between
// two lines all say which way one line points from the other, so they are
// compared as one kind.
bool says_direction(int32_t type) {
  return type == KSL_ANGLE || type == KSL_PARALLEL || type == KSL_PERPENDICULAR;
}

bool between_lines(d_node* d) {
  return d->first_end()->geometry.type == KSL_LINE && d->second_end()->geometry.type == KSL_LINE;
}

// A line's direction and an ellipse's axis are both turned by angles and
// the relations of direction, and weighed alike.
bool directed(const geometry_node* g) { return g->geometry.type == KSL_LINE || g->geometry.type == KSL_ELLIPSE; }

bool between_directed(d_node* d) { return directed(d->first_end()) && directed(d->second_end()); }

// The turn from `other`'s direction to that of `reference`: nothing or a half
// turn between lines of one direction, any turn between two fixed lines.
double reference_turn(geometry_node* other, geometry_node* reference) {
  if (other == reference) return 0.0;
  const vec o = g_direction(other->geometry), r = g_direction(reference->geometry);
  if (std::fabs(vec_cross(o, r)) <= res_angular() * vec_length(o) * vec_length(r))
    return vec_dot(o, r) < 0.0 ? std::numbers::pi : 0.0;
  return std::atan2(vec_cross(o, r), vec_dot(o, r));
}

// Where d points its free end `from` with respect to the line `reference`:
// d's other end, or a fixed line (which lies as drawn).  An angle answers its
// value read from `from`; the relations answer no number.
double direction_asked(d_node* d, geometry_node* from, geometry_node* reference) {
  double v = d->present_value();
  geometry_node* other = d->first_end() == from ? d->second_end() : d->first_end();
  if (d->first_end() != from) v = -v;
  return v + reference_turn(other, reference);
}

// The turn from `from` to `reference` a relation asks, up to a half turn.
double relation_asked(d_node* d, geometry_node* from, geometry_node* reference) {
  geometry_node* other = d->first_end() == from ? d->second_end() : d->first_end();
  return (d->d_type() == KSL_PERPENDICULAR ? 0.5 * std::numbers::pi : 0.0) + reference_turn(other, reference);
}

// Whether two direction dimensions of one free line say the same: two
// angles alike up to whole turns, a perpendicular with a right angle either
// way, a parallel with a straight or no angle, each read against the
// reference.  Two relations are the direction classes' to compare.
bool directions_agree(d_node* x, d_node* y, geometry_node* from, geometry_node* reference) {
  if (x->d_type() != KSL_ANGLE) std::swap(x, y);
  if (x->d_type() != KSL_ANGLE) return false;
  const double a = direction_asked(x, from, reference);
  double off = 0.0, period = std::numbers::pi;
  if (y->d_type() == KSL_ANGLE) {
    off = direction_asked(y, from, reference);
    period = 2.0 * std::numbers::pi;
  } else {
    off = relation_asked(y, from, reference);
  }
  return std::fabs(std::remainder(a - off, period)) <= res_angular();
}

// Whether two relations of direction of one free line say the same
// direction of it.
bool relations_agree(d_node* x, d_node* y, geometry_node* from, geometry_node* reference) {
  return std::fabs(std::remainder(relation_asked(x, from, reference) - relation_asked(y, from, reference),
                                  std::numbers::pi)) <= res_angular();
}

// Which lines the relations of direction tie together, and the direction
// each takes in its tie: a tree per group of lines joined by parallels and
// perpendiculars, all fixed lines one group turned as they lie.  A relation
// leaves a line's sense as drawn, so a line entered across one takes the
// direction of the line before it (a quarter turn on across a
// perpendicular) or the opposite, whichever is nearer its drawing.  A group
// whose relations close a loop that contradicts is no tie: the direction
// analysis holds that conflict.  A distance between two lines ties them as
// a parallel does, the parallel it implies, and so does a line put on
// another.
struct direction_ties {
  struct tie {
    uint64_t group = 0;  // 0 for the fixed lines
    double direction = 0.0;
    geometry_node* parent = nullptr;
    d_node* by = nullptr;
    int32_t depth = 0;
    bool known = false;
  };
  std::unordered_set<uint64_t> contradicted;
  // The groups that a distance ties (the lines' senses there are free).
  std::unordered_set<uint64_t> by_distance;
  // The groups with a free line entered across a relation or a distance,
  // whose sense the tie leaves as drawn.
  std::unordered_set<uint64_t> loose;

  static double drawn(geometry_node* n) {
    const vec u = g_line_direction(n->geometry);
    return std::atan2(u.y, u.x);
  }

  // The lines are numbered through their own link lists, in the order first
  // met, and each line's relations kept as one run of a single table: a
  // drawing of many tied lines makes no map entry nor list per line.
  // The relations in `given_up` were given up to the angles made before
  // them, and tie nothing.
  direction_ties(constraint_system& sys, const std::unordered_set<d_node*>& offsets_only,
                 const std::unordered_set<d_node*>& given_up) {
    std::vector<std::pair<int32_t, d_node*>> said;  // a line's number and a relation, as met
    each_d_node(sys.dimension_list, [&](d_node* d) {
      const int32_t type = d->d_type();
      if ((!says_direction(type) && type != KSL_COINCIDENT) || d->value_link || d->link1()->hidden ||
          !between_lines(d) || given_up.contains(d))
        return;
      const int32_t a = number(d->first_end()), b = number(d->second_end());
      if (type == KSL_ANGLE) return;
      said.emplace_back(a, d);
      said.emplace_back(b, d);
    });
    each_d_node(sys.dimension_list, [&](d_node* d) {
      if (d->d_type() != KSL_DISTANCE || d->value_link || d->link1()->hidden ||
          d->state == kStateRetired || !between_lines(d) ||
          (d->first_end()->is_fixed_geometry() && d->second_end()->is_fixed_geometry()) ||
          offsets_only.contains(d) || given_up.contains(d))
        return;
      const int32_t a = number(d->first_end()), b = number(d->second_end());
      said.emplace_back(a, d);
      said.emplace_back(b, d);
    });
    // Each line's relations in the order met, as a run of relations_.
    first_.assign(lines_.size() + 1, 0);
    for (const auto& [m, d] : said) ++first_[static_cast<size_t>(m) + 1];
    for (size_t m = 0; m < lines_.size(); ++m) first_[m + 1] += first_[m];
    relations_.resize(said.size());
    {
      std::vector<int32_t> fill(first_.begin(), first_.end() - 1);
      for (const auto& [m, d] : said) relations_[static_cast<size_t>(fill[static_cast<size_t>(m)]++)] = d;
    }
    ties_.assign(lines_.size(), tie{});
    // The fixed lines first, so that a group reaching one is theirs.
    std::vector<int32_t> order(lines_.size());
    for (size_t m = 0; m < order.size(); ++m) order[m] = static_cast<int32_t>(m);
    std::stable_partition(order.begin(), order.end(),
                          [this](int32_t m) { return lines_[static_cast<size_t>(m)]->is_fixed_geometry(); });
    std::vector<int32_t> work;
    // The relations met between lines tied already, which close loops.
    std::vector<std::pair<int32_t, int32_t>> closing;
    for (int32_t s : order) {
      geometry_node* start = lines_[static_cast<size_t>(s)];
      if (ties_[static_cast<size_t>(s)].known) continue;
      const uint64_t group = start->is_fixed_geometry() ? 0 : start->list_element::serial() + 1;
      ties_[static_cast<size_t>(s)] = tie{group, drawn(start), nullptr, nullptr, 0, true};
      work.push_back(s);
      while (!work.empty()) {
        const auto m = static_cast<size_t>(work.back());
        work.pop_back();
        geometry_node* n = lines_[m];
        const tie t = ties_[m];
        for (int32_t r = first_[m]; r < first_[m + 1]; ++r) {
          d_node* d = relations_[static_cast<size_t>(r)];
          if (d == t.by) continue;
          geometry_node* far = d->first_end() == n ? d->second_end() : d->first_end();
          const auto f = static_cast<size_t>(index_.find(far->dimension_links));
          const double turn = d->d_type() == KSL_PERPENDICULAR ? 0.5 * std::numbers::pi : 0.0;
          if (ties_[f].known) {
            if (std::fabs(std::remainder(ties_[f].direction - t.direction - turn, std::numbers::pi)) >
                res_angular())
              contradicted.insert(group);
            if (d != ties_[f].by) closing.emplace_back(static_cast<int32_t>(m), static_cast<int32_t>(f));
            continue;
          }
          double base = t.direction + turn;
          if (far->is_fixed_geometry()) {
            // A fixed line lies where it is: one the relation does not
            // meet is a conflict of its own.
            if (std::fabs(std::remainder(drawn(far) - base, std::numbers::pi)) > res_angular())
              contradicted.insert(group);
            base = drawn(far);
          } else {
            base += std::numbers::pi * std::round((drawn(far) - base) / std::numbers::pi);
          }
          ties_[f] = tie{group, base, n, d, t.depth + 1, true};
          if (d->d_type() == KSL_DISTANCE) by_distance.insert(group);
          if (!far->is_fixed_geometry()) loose.insert(group);
          work.push_back(static_cast<int32_t>(f));
        }
      }
    }
    mark_loops(closing);
  }

  // The tie of a line a relation or an angle between lines meets.
  const tie& at(const geometry_node* n) const {
    return ties_.at(static_cast<size_t>(index_.find(n->dimension_links)));
  }

  bool tied(geometry_node* a, geometry_node* b) const {
    const tie& x = at(a);
    return x.group == at(b).group && !contradicted.contains(x.group);
  }

  // The relation made last on the way between two tied lines; through
  // receives whether a distance lies on that way.  Unless `between_only`,
  // the relations above where the ways meet count as well.
  d_node* last_between(geometry_node* a, geometry_node* b, bool* through = nullptr,
                       bool between_only = false) const {
    d_node* last = nullptr;
    if (through) *through = false;
    auto climb = [&](geometry_node*& n) {
      const tie& t = at(n);
      if (t.by && (!last || t.by->serial() > last->serial())) last = t.by;
      if (t.by && through && t.by->d_type() == KSL_DISTANCE) *through = true;
      n = t.parent;
    };
    while (a && b && a != b) {
      if (at(a).depth >= at(b).depth)
        climb(a);
      else
        climb(b);
    }
    // Above where the ways meet lies nothing between the two: the climb
    // goes on for the relation made last as before, not for a distance.
    if (a && a == b) {
      if (between_only) return last;
      through = nullptr;
    }
    while (a) climb(a);  // trees of two fixed lines meet in no relation
    while (b) climb(b);
    return last;
  }

  // The relations on the way between two tied lines, below where the ways
  // meet.
  std::vector<d_node*> way_between(geometry_node* a, geometry_node* b) const {
    std::vector<d_node*> way;
    auto climb = [&](geometry_node*& n) {
      if (const tie& t = at(n); t.by) way.push_back(t.by);
      n = at(n).parent;
    };
    while (a && b && a != b) climb(at(a).depth >= at(b).depth ? a : b);
    // Trees of two fixed lines meet in no relation: both ways up are between.
    if (a != b) {
      while (a) climb(a);
      while (b) climb(b);
    }
    return way;
  }

  // The lines hanging below r, a relation on a tree's way: the lower end of
  // r and every line whose way up crosses it, found by walking down from r
  // so that the cost is that of the lines below, not of the group.
  void each_below(const d_node* r, std::vector<geometry_node*>& out) const {
    out.clear();
    out.push_back(at(r->first_end()).by == r ? r->first_end() : r->second_end());
    for (size_t k = 0; k < out.size(); ++k) {
      geometry_node* n = out[k];
      const auto m = static_cast<size_t>(index_.find(n->dimension_links));
      for (int32_t i = first_[m]; i < first_[m + 1]; ++i) {
        const d_node* d = relations_[static_cast<size_t>(i)];
        geometry_node* far = d->first_end() == n ? d->second_end() : d->first_end();
        if (const tie& f = at(far); f.parent == n && f.by == d) out.push_back(far);
      }
    }
  }

  // Whether r, a relation on a tree's way, is the only one between the
  // lines hanging below it and the rest of its group: where another joins
  // them too (the relations close a loop), giving r up leaves the lines
  // tied as before.
  bool only_tie(const d_node* r) const {
    geometry_node* below = at(r->first_end()).by == r ? r->first_end() : r->second_end();
    return !on_loop_[static_cast<size_t>(index_.find(below->dimension_links))];
  }

 private:
  // Marks the relations of the trees that a relation met closing a loop
  // makes no longer the only way between their lines: each closing
  // relation covers the ways up from its two lines to where they meet (or
  // to their fixed roots, which lie as one), and the ways covered already
  // are stepped over, so that the marking stays linear however the loops
  // overlap.
  void mark_loops(const std::vector<std::pair<int32_t, int32_t>>& closing) {
    on_loop_.assign(lines_.size(), false);
    if (closing.empty()) return;
    std::vector<int32_t> top(lines_.size());  // the line a covered way from it leads up to
    for (size_t m = 0; m < top.size(); ++m) top[m] = static_cast<int32_t>(m);
    auto find = [&](int32_t m) {
      int32_t r = m;
      while (top[static_cast<size_t>(r)] != r) r = top[static_cast<size_t>(r)];
      while (top[static_cast<size_t>(m)] != r) m = std::exchange(top[static_cast<size_t>(m)], r);
      return r;
    };
    for (auto [u, v] : closing) {
      u = find(u);
      v = find(v);
      while (u != v) {
        const tie& tu = ties_[static_cast<size_t>(u)];
        const tie& tv = ties_[static_cast<size_t>(v)];
        if (!tu.parent && !tv.parent) break;
        if (!tu.parent || (tv.parent && tv.depth > tu.depth)) std::swap(u, v);
        const int32_t up = index_.find(ties_[static_cast<size_t>(u)].parent->dimension_links);
        on_loop_[static_cast<size_t>(u)] = true;
        top[static_cast<size_t>(u)] = up;
        u = find(up);
      }
    }
  }

  int32_t number(geometry_node* n) {
    int32_t m = index_.find(n->dimension_links);
    if (m < 0) {
      m = index_.add(n->dimension_links);
      lines_.push_back(n);
    }
    return m;
  }

  node_entries index_;
  std::vector<geometry_node*> lines_;  // by number
  std::vector<tie> ties_;              // by number
  std::vector<bool> on_loop_;          // by number: whether the relation up from the line closes a loop too
  std::vector<int32_t> first_;         // line m's relations: [first_[m], first_[m + 1])
  std::vector<d_node*> relations_;
};

// Lines joined by angles, each with its direction less that of the root of
// what the angles join it to; the fixed lines hang off one root, the null
// node, as they lie.  The way walked is pointed straight at the root, so
// that a long chain of angles is walked once.
struct line_turns {
  std::unordered_map<geometry_node*, std::pair<geometry_node*, double>> up;

  // The root of a line and the line's direction less the root's.
  std::pair<geometry_node*, double> find(geometry_node* from) {
    double turn = 0.0;
    geometry_node* n = from;
    while (n) {
      auto it = up.find(n);
      if (it == up.end()) {
        if (!n->is_fixed_geometry()) break;
        const vec u = g_line_direction(n->geometry);
        it = up.emplace(n, std::pair{static_cast<geometry_node*>(nullptr), std::atan2(u.y, u.x)}).first;
      }
      turn += it->second.second;
      n = it->second.first;
    }
    double rest = turn;
    for (geometry_node* m = from; m != n;) {
      std::pair<geometry_node*, double>& step = up.at(m);
      geometry_node* next = step.first;
      const double t = step.second;
      step = {n, rest};
      rest -= t;
      m = next;
    }
    return std::pair{n, turn};
  }

  // Joins the ends of the angle d; false where they are joined already.
  bool join(d_node* d) {
    const auto [r1, t1] = find(d->first_end());
    const auto [r2, t2] = find(d->second_end());
    if (r1 == r2) return false;
    // The second end's direction less the first's is the angle's value.
    if (r2)
      up[r2] = {r1, t1 + d->present_value() - t2};
    else
      up[r1] = {r2, t2 - d->present_value() - t1};
    return true;
  }
};

// The distances between two lines whose directions the angles between lines
// already relate, parallel or opposite, through other lines (fixed lines
// lying as drawn): such a distance places only an offset.  Taken as the
// parallel it implies, it would leave the lines' senses as drawn and read
// the angles around it up to a half turn, so that a loop of angles that
// closes on a half turn against a straight angle on the distance's own pair
// would hide its conflict, and a line the angles turn round would keep its
// drawn sense.  The angles on the pair itself do not count in relating it:
// alone they are the distance's repeat, as before.  A pair whose own angle
// is no half turn or none is left to the pair's rule.
std::unordered_set<d_node*> distances_of_related_lines(constraint_system& sys) {
  auto open = [](d_node* d) {
    return !d->value_link && !d->link1()->hidden && d->state != kStateRetired && between_lines(d);
  };
  auto pair_of = [](d_node* d) {
    geometry_node* a = d->first_end();
    geometry_node* b = d->second_end();
    return a < b ? std::pair{a, b} : std::pair{b, a};
  };
  struct pair_hash {
    size_t operator()(const std::pair<geometry_node*, geometry_node*>& p) const {
      return std::hash<const void*>()(p.first) * 31 ^ std::hash<const void*>()(p.second);
    }
  };
  // The distances by pair, and whether an angle on the pair is other than
  // straight or none.
  std::unordered_map<std::pair<geometry_node*, geometry_node*>, bool, pair_hash> pairs;
  std::vector<d_node*> distances, angles;
  each_d_node(sys.dimension_list, [&](d_node* d) {
    if (!open(d)) return;
    if (d->d_type() == KSL_DISTANCE &&
        !(d->first_end()->is_fixed_geometry() && d->second_end()->is_fixed_geometry())) {
      distances.push_back(d);
      pairs.emplace(pair_of(d), false);
    } else if (d->d_type() == KSL_ANGLE) {
      angles.push_back(d);
    }
  });
  std::unordered_set<d_node*> related;
  if (distances.empty()) return related;
  line_turns turns;
  for (d_node* d : angles) {
    auto on_pair = pairs.find(pair_of(d));
    if (on_pair != pairs.end()) {
      if (std::fabs(std::remainder(d->present_value(), std::numbers::pi)) > res_angular())
        on_pair->second = true;
      continue;
    }
    turns.join(d);
  }
  for (d_node* d : distances) {
    if (pairs.at(pair_of(d))) continue;
    const auto [r1, t1] = turns.find(d->first_end());
    const auto [r2, t2] = turns.find(d->second_end());
    if (r1 == r2 && std::fabs(std::remainder(t2 - t1, std::numbers::pi)) <= res_angular())
      related.insert(d);
  }
  return related;
}

// An angle that closes a loop of angles through lines a parallel or a
// perpendicular ties was left out, met either way round, where the relation
// came first.  Made after the angles, though, the relation is the repeat:
// taken in the order made, the angles tie the lines' directions before it,
// and it ties nothing new.  Each relation that so ties only lines tied
// already (the fixed lines tied as they lie), where a closing angle tied
// them, is told the repeat and the angle solved.  Distances place offsets
// and tie nothing here.  Only drawings with such an angle are walked.
void tell_later_relations(constraint_system& sys, const std::vector<d_node*>& closing) {
  if (closing.empty()) return;
  std::unordered_set<d_node*> closers(closing.begin(), closing.end());
  std::vector<d_node*> said(closing.begin(), closing.end());
  each_d_node(sys.dimension_list, [&](d_node* d) {
    if (!says_direction(d->d_type()) || d->value_link || d->link1()->hidden || d->state == kStateRetired ||
        !between_lines(d) || (d->first_end()->is_fixed_geometry() && d->second_end()->is_fixed_geometry()))
      return;
    said.push_back(d);
  });
  std::sort(said.begin(), said.end(), [](const d_node* x, const d_node* y) { return x->serial() < y->serial(); });
  // Each line's way to the root of what ties it; the fixed lines' root is
  // the null node.
  std::unordered_map<geometry_node*, geometry_node*> up;
  auto find = [&](geometry_node* n) {
    geometry_node* r = n;
    while (r) {
      if (r->is_fixed_geometry()) {
        r = nullptr;
        break;
      }
      auto it = up.find(r);
      if (it == up.end()) break;
      r = it->second;
    }
    for (geometry_node* m = n; m && m != r && !m->is_fixed_geometry();) {
      auto it = up.find(m);
      if (it == up.end()) break;
      geometry_node* next = it->second;
      it->second = r;
      m = next;
    }
    return r;
  };
  std::vector<d_node*> tied;
  for (d_node* d : said) {
    geometry_node* r1 = find(d->first_end());
    geometry_node* r2 = find(d->second_end());
    if (r1 != r2) {
      if (r2)
        up[r2] = r1;
      else
        up[r1] = r2;
      if (closers.contains(d)) tied.push_back(d);
      continue;
    }
    if (d->d_type() == KSL_ANGLE) continue;
    for (d_node* c : tied)
      if (find(c->first_end()) == r1) sys.restated_first.emplace_back(c, d);
  }
}

// Directions of lines known up to a half turn, each line's kept as its turn
// from the root of its class.
struct half_turn_classes {
  std::vector<int32_t> up;
  std::vector<double> turn;  // the line's direction less that of `up`, up to a half turn

  explicit half_turn_classes(size_t n) : up(n), turn(n, 0.0) {
    for (size_t m = 0; m < n; ++m) up[m] = static_cast<int32_t>(m);
  }
  std::pair<int32_t, double> find(int32_t m) {
    int32_t r = m;
    double t = 0.0;
    while (up[static_cast<size_t>(r)] != r) {
      t += turn[static_cast<size_t>(r)];
      r = up[static_cast<size_t>(r)];
    }
    // Point the way walked straight at the root.
    for (double rest = t; m != r;) {
      const int32_t next = up[static_cast<size_t>(m)];
      const double step = turn[static_cast<size_t>(m)];
      up[static_cast<size_t>(m)] = r;
      turn[static_cast<size_t>(m)] = std::remainder(rest, std::numbers::pi);
      rest -= step;
      m = next;
    }
    return {r, std::remainder(t, std::numbers::pi)};
  }
  // Joins b to a, b's direction less a's being w; false where they were
  // joined already and w contradicts the turn between them.
  bool join(int32_t a, int32_t b, double w) {
    const auto [ra, ta] = find(a);
    const auto [rb, tb] = find(b);
    if (ra == rb) return std::fabs(std::remainder(tb - ta - w, std::numbers::pi)) <= res_angular();
    up[static_cast<size_t>(rb)] = ra;
    turn[static_cast<size_t>(rb)] = std::remainder(ta + w - tb, std::numbers::pi);
    return true;
  }
};

// A distance between two lines makes them parallel, as a parallel does: a
// perpendicular on the same pair, or a chain of relations and distances
// that turns one line from the other, contradicts it.  A distance carries a
// value, so the conflict is not one of relations alone, which the direction
// analysis holds over-defined where drawn: one dimension is given up and the
// lines are placed by the rest.  Of those whose giving up ends the conflict
// alone, one that also leaves every angle between the lines met is taken (a
// distance whose parallel both a perpendicular and an angle beyond
// contradict goes, not the perpendicular and then the angle), the one made
// last among them.  Where none ends it alone, each dimension that
// contradicts those made before it is given up.  Left to the direction
// analysis, the line kept its drawn tilt and the distance read solved
// though it did not hold.  Answers the dimensions to give up.
std::vector<d_node*> direction_conflicts_with_distances(constraint_system& sys) {
  struct edge {
    d_node* d;
    int32_t a, b;
    double w;  // the second line's direction less the first's, up to a half turn
    int kind;  // 0 a relation, 1 a distance, 2 an angle
  };
  // Reserved once for every dimension: grown by doubling, the edges of a
  // large drawing were copied into fresh blocks again and again.
  std::vector<edge> edges;
  edges.reserve(static_cast<size_t>(sys.dimension_list.count()));
  // Lines are numbered from 1 through their link lists (see node_entries),
  // not through a map that made an allocation per line.
  node_entries number;
  // Fixed lines lie as drawn: each hangs off line 0 at its drawn direction.
  std::vector<std::pair<int32_t, double>> fixed;
  auto line = [&](geometry_node* n) {
    int32_t m = number.find(n->dimension_links);
    if (m < 0) {
      m = number.add(n->dimension_links);
      if (n->is_fixed_geometry()) fixed.emplace_back(m + 1, direction_ties::drawn(n));
    }
    return m + 1;
  };
  bool any_distance = false;
  each_d_node(sys.dimension_list, [&](d_node* d) {
    const int32_t type = d->d_type();
    if ((!says_direction(type) && type != KSL_COINCIDENT && type != KSL_DISTANCE) || d->value_link ||
        d->link1()->hidden || d->state == kStateRetired || !between_lines(d))
      return;
    if (d->first_end()->is_fixed_geometry() && d->second_end()->is_fixed_geometry()) return;
    const int kind = type == KSL_ANGLE ? 2 : type == KSL_DISTANCE ? 1 : 0;
    const double w = type == KSL_ANGLE           ? d->present_value()
                     : type == KSL_PERPENDICULAR ? 0.5 * std::numbers::pi
                                                 : 0.0;
    any_distance = any_distance || kind == 1;
    edges.push_back({d, line(d->first_end()), line(d->second_end()), w, kind});
  });
  std::vector<d_node*> given_up;
  if (!any_distance) return given_up;
  std::sort(edges.begin(), edges.end(), [](const edge& x, const edge& y) { return x.d->serial() < y.d->serial(); });
  const size_t n = number.size() + 1;
  auto with_fixed = [&](half_turn_classes& c) {
    for (const auto& [m, w] : fixed) c.join(0, m, w);
  };
  // The classes of the relations alone, and of the relations and distances.
  half_turn_classes relations(n), ties(n);
  with_fixed(relations);
  with_fixed(ties);
  std::vector<int32_t> relations_against;  // a line of each conflict of relations alone
  std::vector<const edge*> against;        // the ties that contradict those before them
  for (const edge& e : edges) {
    if (e.kind == 2) continue;
    if (e.kind == 0 && !relations.join(e.a, e.b, e.w)) relations_against.push_back(e.a);
    if (!ties.join(e.a, e.b, e.w)) against.push_back(&e);
  }
  if (against.empty()) return given_up;
  std::unordered_set<int32_t> held_over;  // groups whose relations alone contradict
  for (int32_t m : relations_against) held_over.insert(ties.find(m).first);
  std::unordered_map<int32_t, std::vector<const edge*>> groups;  // the ties and angles of each group in conflict
  for (const edge* e : against) {
    const int32_t g = ties.find(e->a).first;
    if (!held_over.contains(g)) groups.emplace(g, std::vector<const edge*>{});
  }
  for (const edge& e : edges) {
    const int32_t g = ties.find(e.a).first;
    if (e.kind == 2 && g != ties.find(e.b).first) continue;
    if (auto it = groups.find(g); it != groups.end()) it->second.push_back(&e);
  }
  // Whether the group's dimensions but `left` meet one another; the angles
  // are read only where asked.  The group's lines are numbered apart, so
  // that a trial walks the group alone.
  std::unordered_map<int32_t, int32_t> local;
  std::vector<edge> within;
  std::vector<std::pair<int32_t, double>> fixed_within;
  auto meet = [&](const edge* left, bool angles) {
    half_turn_classes c(local.size());
    for (const auto& [m, w] : fixed_within) c.join(0, m, w);
    for (const edge& e : within)
      if (e.d != left->d && (e.kind != 2 || angles) && !c.join(e.a, e.b, e.w)) return false;
    return true;
  };
  // Each trial walks the group once: a group too large to try every
  // dimension of gives up what contradicts the dimensions before it.
  constexpr size_t kTrials = 4096;
  for (auto& [g, group] : groups) {
    const edge* chosen = nullptr;
    bool all_met = false;
    if (group.size() <= kTrials) {
      local.clear();
      within.clear();
      fixed_within.clear();
      local.emplace(0, 0);
      auto at = [&](int32_t m) { return local.emplace(m, static_cast<int32_t>(local.size())).first->second; };
      for (const edge* e : group) within.push_back({e->d, at(e->a), at(e->b), e->w, e->kind});
      for (const auto& [m, w] : fixed)
        if (auto it = local.find(m); it != local.end()) fixed_within.emplace_back(it->second, w);
      for (auto it = group.rbegin(); it != group.rend(); ++it) {
        const edge* e = *it;
        if (e->kind == 2 || !meet(e, false)) continue;
        const bool met = meet(e, true);
        if (!chosen || (met && !all_met)) {
          chosen = e;
          all_met = met;
        }
        if (all_met) break;
      }
    }
    if (chosen) {
      given_up.push_back(chosen->d);
      continue;
    }
    for (const edge* e : against)
      if (ties.find(e->a).first == g) given_up.push_back(e->d);
  }
  std::sort(given_up.begin(), given_up.end(),
            [](const d_node* x, const d_node* y) { return x->serial() < y->serial(); });
  return given_up;
}

// The same kind of value given again between the same two geometries, or on
// the same circle, says nothing the first did not: of each such group the
// analysis keeps one and leaves the others out, to be reported by whether
// the solution meets them (over-defined, or not consistent).  The one kept
// asks for the value that most of the group asks for, the one made first
// among equals, so that only the fewest disagree: a length given three
// times whose first copy a change contradicts gives that copy up alone.
// Values that a variable carries, and what is retired already, stay.
// A line's direction said again, by an angle or a relation to the same line
// or to a fixed line of the same direction, is left out the same way where
// it agrees with what was said before; a relation that contradicts an angle
// is left to the direction analysis, which holds both as over-defined.
void retire_repeated_values(constraint_system& sys, std::vector<d_node*>& distances_given_up) {
  struct pair_key {
    int32_t type;
    uint64_t a, b;
    bool operator==(const pair_key&) const = default;
  };
  struct pair_hash {
    size_t operator()(const pair_key& k) const {
      return std::hash<uint64_t>()(k.a * 0x9e3779b97f4a7c15ULL ^ k.b) ^ static_cast<size_t>(k.type);
    }
  };
  // A free line's direction to fixed lines is keyed by the line alone.
  constexpr uint64_t kToFixedLines = UINT64_MAX;
  // The first of each key with the index of its group (-1 while alone),
  // and the groups found.  The keys lie in one table in the order first
  // met, found through an open-addressed table of their numbers: a map
  // holding a node per key made an allocation per dimension, and each
  // look-up on a large drawing missed the cache on its way.
  struct first_of_key {
    pair_key key;
    constraint_node* first;
    int32_t group;
  };
  std::vector<first_of_key> seen;
  std::vector<int32_t> slots;
  size_t mask = 0;
  auto slot_of = [&](const pair_key& key) {
    uint64_t h = pair_hash()(key);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 29;
    size_t at = static_cast<size_t>(h) & mask;
    while (slots[at] >= 0 && !(seen[static_cast<size_t>(slots[at])].key == key)) at = (at + 1) & mask;
    return at;
  };
  // At most half full, so that a probe ends soon.
  auto make_room = [&](size_t keys) {
    if (2 * keys < slots.size()) return;
    size_t capacity = 16;
    while (capacity <= 2 * keys) capacity *= 2;
    slots.assign(capacity, -1);
    mask = capacity - 1;
    for (size_t k = 0; k < seen.size(); ++k) slots[slot_of(seen[k].key)] = static_cast<int32_t>(k);
  };
  std::vector<std::vector<constraint_node*>> groups;
  auto add = [&](const pair_key& key, constraint_node* c) {
    const size_t at = slot_of(key);
    if (slots[at] < 0) {
      slots[at] = static_cast<int32_t>(seen.size());
      seen.push_back({key, c, -1});
      make_room(seen.size());
      return;
    }
    first_of_key& e = seen[static_cast<size_t>(slots[at])];
    if (e.group < 0) {
      e.group = static_cast<int32_t>(groups.size());
      groups.push_back({e.first});
    }
    groups[static_cast<size_t>(e.group)].push_back(c);
  };
  // Relations of direction are weighed only against angles between lines:
  // a drawing with no such angle (a strip of rectangles) keys none of its
  // relations and ties no lines here.
  bool line_angles = false;
  // Angles between lines or ellipse axes: the relations of direction are
  // keyed against these.
  bool directed_angles = false;
  // The key of a direction between two lines, and the keys a relation of
  // direction holds.
  auto direction_key = [&](d_node* d) {
    geometry_node* e1 = d->first_end();
    geometry_node* e2 = d->second_end();
    const bool f1 = e1->is_fixed_geometry(), f2 = e2->is_fixed_geometry();
    if (f1 != f2) return pair_key{KSL_ANGLE, (f1 ? e2 : e1)->list_element::serial(), kToFixedLines};
    uint64_t a = e1->list_element::serial(), b = e2->list_element::serial();
    if (b < a) std::swap(a, b);
    return pair_key{KSL_ANGLE, a, b};
  };
  std::unordered_set<pair_key, pair_hash> related;
  // The tables are sized once for the dimensions that may be keyed (a
  // distance or a direction not carried by a variable) and the radii, not
  // for every dimension: on a drawing of many coincidences the slots of the
  // rest were cleared for nothing.
  size_t may_key = static_cast<size_t>(sys.radius_list.count());
  each_d_node(sys.dimension_list, [&](d_node* d) {
    const int32_t type = d->d_type();
    if ((type == KSL_DISTANCE || says_direction(type)) && !d->value_link) ++may_key;
    if (type != KSL_ANGLE || d->value_link || d->link1()->hidden || !between_directed(d)) return;
    directed_angles = true;
    line_angles = line_angles || between_lines(d);
  });
  seen.reserve(may_key);
  make_room(seen.capacity());
  each_d_node(sys.dimension_list, [&](d_node* d) {
    int32_t type = d->d_type();
    if ((type != KSL_DISTANCE && !says_direction(type)) || d->value_link || d->link1()->hidden)
      return;
    geometry_node* e1 = d->first_end();
    geometry_node* e2 = d->second_end();
    if (says_direction(type)) {
      if (!between_directed(d)) {
        if (type != KSL_ANGLE) return;
      } else {
        const bool f1 = e1->is_fixed_geometry(), f2 = e2->is_fixed_geometry();
        // Between fixed lines a relation is settled already: it is not
        // weighed against the angles there.
        if (type != KSL_ANGLE && ((f1 && f2) || !directed_angles)) return;
        if (type != KSL_ANGLE) related.insert(direction_key(d));
        add(direction_key(d), d);
        return;
      }
    }
    uint64_t a = e1->list_element::serial(), b = e2->list_element::serial();
    if (b < a) std::swap(a, b);
    add({type, a, b}, d);
  });
  each_constraint(sys.radius_list, [&](constraint_node* c) {
    r_node* r = c->as_r_node();
    if (!r || r->value_link || r->is_radius_link() || !r->first_link || r->first_link->hidden) return;
    add({r->d_type(), r->circle()->list_element::serial(), 0}, r);
  });
  auto value_of = [](constraint_node* c) {
    int kind = 0;
    double v = 0.0;
    if (r_node* r = c->as_r_node()) r->target_value(&kind, &v);
    return v;
  };
  auto leave_out = [&](constraint_node* c) {
    c->retire(kStateRetired);
    sys.repeated.push_back(c);
  };
  // Values of one kind: all but the one kept are left out.
  auto keep_most_asked = [&](std::vector<constraint_node*>& g,
                             const std::function<bool(constraint_node*, constraint_node*)>& alike) {
    if (g.size() < 2) return;
    // The first of each class of equal values, and how many ask for it.
    size_t kept = 0, most = 0;
    for (size_t i = 0; i < g.size(); ++i) {
      size_t count = 0;
      for (constraint_node* other : g) count += alike(g[i], other);
      if (count > most) {
        most = count;
        kept = i;
      }
    }
    for (size_t i = 0; i < g.size(); ++i)
      if (i != kept) leave_out(g[i]);
  };
  for (std::vector<constraint_node*>& g : groups) {
    // The lists hold the newest first.
    std::sort(g.begin(), g.end(), [](const constraint_node* x, const constraint_node* y) {
      return x->serial() < y->serial();
    });
    d_node* first = g.front()->as_d_node();
    if (!first || !says_direction(first->d_type()) || !between_directed(first)) {
      keep_most_asked(g, [&](constraint_node* x, constraint_node* y) {
        if (d_node* d = x->as_d_node()) return d->asks_as(y->as_d_node());
        return std::fabs(value_of(x) - value_of(y)) <= res_linear();
      });
      continue;
    }
    // Directions of one line: the free end, and the fixed or free line it
    // is turned against, one run per direction of that line.  Fixed lines
    // lie as drawn, so what is said against any of them says one direction
    // of the free end: they make one run.
    geometry_node* from = first->first_end()->is_fixed_geometry() ? first->second_end()
                                                                  : first->first_end();
    auto other_end = [&](constraint_node* c) {
      d_node* d = c->as_d_node();
      return d->first_end() == from ? d->second_end() : d->first_end();
    };
    std::vector<constraint_node*> rest = g;
    while (!rest.empty()) {
      geometry_node* reference = other_end(rest.front());
      std::vector<constraint_node*> run, later;
      const vec r = g_direction(reference->geometry);
      for (constraint_node* c : rest) {
        geometry_node* o = other_end(c);
        const vec u = g_direction(o->geometry);
        const bool same = o == reference || (o->is_fixed_geometry() && reference->is_fixed_geometry()) ||
                          std::fabs(vec_cross(u, r)) <= res_angular() * vec_length(u) * vec_length(r);
        (same ? run : later).push_back(c);
      }
      rest = std::move(later);
      auto agree = [&](constraint_node* x, constraint_node* y) {
        return directions_agree(x->as_d_node(), y->as_d_node(), from, reference);
      };
      // A relation and an angle that agree: the relation holds the line's
      // direction and the angle is left out, whichever was made first.  The
      // relation puts the line into a direction class, which what is
      // measured across the line reads as a known direction; an angle is a
      // value, and a directed distance measured across a line turned by it
      // leaves what it places to the numeric path (a point on a tangent
      // root came out under-defined).  Both say the same, so which of them
      // holds shows in no place; where the angle was made first the report
      // tells the relation the repeat (see the pairs' comment).
      // A relation and an angle that contradict: the one made last is given
      // up, and the line placed by the rest.  Left to the direction analysis
      // the line kept its drawn direction and both were over-defined.  Where
      // the relations contradict among themselves no value settles it: that
      // conflict stays the direction analysis's.
      std::vector<constraint_node*> relations, angles;
      bool relations_one = true;  // the relations so far say one direction
      auto restate = [&](constraint_node* angle) {
        leave_out(angle);
        sys.restated.push_back(angle);
      };
      for (constraint_node* c : run) {
        if (c->as_d_node()->d_type() == KSL_ANGLE) {
          bool again = false;
          for (constraint_node* before : relations) again = again || agree(before, c);
          if (again)
            restate(c);
          else if (!relations.empty() && relations_one)
            leave_out(c);
          else
            angles.push_back(c);
          continue;
        }
        for (constraint_node* before : relations)
          relations_one = relations_one && relations_agree(before->as_d_node(), c->as_d_node(), from, reference);
        if (relations_one &&
            std::any_of(angles.begin(), angles.end(), [&](constraint_node* before) { return !agree(before, c); })) {
          leave_out(c);
          continue;
        }
        relations.push_back(c);
        constraint_node* first_said = nullptr;
        std::erase_if(angles, [&](constraint_node* before) {
          if (!agree(before, c)) return false;
          if (!first_said) first_said = before;
          restate(before);
          return true;
        });
        if (first_said) sys.restated_first.emplace_back(first_said, c);
      }
      // Angles among themselves, as values of one kind.
      keep_most_asked(angles, agree);
    }
  }
  for (d_node* d : direction_conflicts_with_distances(sys)) {
    if (d->d_type() == KSL_DISTANCE) distances_given_up.push_back(d);
    leave_out(d);
  }
  // The angles left out as closing, up to a half turn, a loop of angles
  // through lines that relations alone tie (see tell_later_relations).
  std::vector<d_node*> closing;
  // A distance between two lines makes them parallel: an angle on the same
  // pair that is no half turn contradicts it.  Both are values, so the one
  // made last is left out, and the solution of the rest, which misses it,
  // reports it not consistent.  One that is a half turn, or none, agrees.
  // Left to the direction analysis, the pair held the line where drawn and
  // spread the conflict over what lies on it.
  // The relations given up to angles made before them (see weigh).
  std::unordered_set<d_node*> ties_given_up;
  // An angle left out as said again by one kept that was made after it
  // (see weigh), with that one.
  std::vector<std::pair<constraint_node*, constraint_node*>> kept_after;
  auto weigh = [&](const std::unordered_set<d_node*>& offsets_only) {
    if (line_angles) {
      auto open = [](d_node* d) {
        return !d->value_link && !d->link1()->hidden && d->state != kStateRetired && between_lines(d);
      };
      auto key_of = [](const d_node* d) {
        uint64_t a = d->first_end()->list_element::serial(), b = d->second_end()->list_element::serial();
        if (b < a) std::swap(a, b);
        return pair_key{KSL_DISTANCE, a, b};
      };
      std::unordered_map<pair_key, d_node*, pair_hash> apart;
      each_d_node(sys.dimension_list, [&](d_node* d) {
        if (d->d_type() != KSL_DISTANCE || !open(d)) return;
        if (d->first_end()->is_fixed_geometry() && d->second_end()->is_fixed_geometry()) return;
        if (offsets_only.contains(d)) return;
        apart.emplace(key_of(d), d);
      });
      if (!apart.empty())
        each_d_node(sys.dimension_list, [&](d_node* d) {
          if (d->d_type() != KSL_ANGLE || !open(d)) return;
          auto it = apart.find(key_of(d));
          if (it == apart.end() || !open(it->second)) return;
          if (std::fabs(std::remainder(d->present_value(), std::numbers::pi)) <= res_angular()) {
            // A straight or no angle says again the parallel the distance
            // implies, and the distance keeps the drawn senses: the angle
            // is left out as a relation's repeat is, met either way round,
            // and made after the distance it is its repeat.  Made before
            // it, the angle is reported solved where met, as through a
            // chain, and the distance by what places the offset, which the
            // angle leaves free: told the angle's repeat, it read
            // over-defined while it alone placed the line.
            leave_out(d);
            sys.restated.push_back(d);
            if (d->serial() < it->second->serial()) sys.restated_through.push_back(d);
            // The same angle given again and left out as its repeat is met
            // the same way round as it.
            for (constraint_node* c : sys.repeated)
              if (d_node* again = c->as_d_node(); again && again != d &&
                                                    again->d_type() == KSL_ANGLE &&
                                                    again->same_ends(d) && again->asks_as(d))
                sys.restated.push_back(again);
            return;
          }
          if (d->serial() > it->second->serial()) {
            leave_out(d);
          } else {
            leave_out(it->second);
            distances_given_up.push_back(it->second);
          }
        });
    }
    // What is tied only through other lines: an angle between two lines the
    // relations tie says again (or against) the turn the ties give; angles
    // from two groups of tied lines to each other say which way the one
    // group lies from the other, and are weighed as values of one kind.
    if (!line_angles) return;
    // An angle between two lines the relations tie, against the turn the
    // ties give, where the relation made last on the way between the lines
    // was made after the angle: giving up that relation alone ends the
    // conflict, so it is given up and the angle kept (a line put on a fixed
    // line after an angle to it keeps the angle and slides free); else the
    // angle gives way to the ties.  A relation that another joining the
    // same lines goes round (a loop of them) would leave the lines tied as
    // before, and counts for none on the way.  Giving up the relation ends
    // the conflict alone only where each other angle whose way crosses it
    // asks the same turn across it: one that agrees with the ties there, or
    // asks another turn, would contradict the first once the relation went,
    // and the angle gives way.  A distance between lines on the way is
    // given up as a relation is, and implies no parallel then; the offset
    // it placed is left free.  Each relation given up splits its tree: the
    // ties are made again without it, one relation a group at a time.
    std::optional<direction_ties> made;
    for (;;) {
      made.emplace(sys, offsets_only, ties_given_up);
      const direction_ties& t = *made;
      struct tied_angle {
        uint64_t group;
        d_node* d;
        double off;  // the turn it asks of its second line beyond the ties', up to a half turn
      };
      std::vector<tied_angle> tied;
      bool against = false;
      each_d_node(sys.dimension_list, [&](d_node* d) {
        if (d->d_type() != KSL_ANGLE || d->value_link || d->link1()->hidden || d->state == kStateRetired ||
            !between_lines(d))
          return;
        geometry_node* e1 = d->first_end();
        geometry_node* e2 = d->second_end();
        if ((e1->is_fixed_geometry() && e2->is_fixed_geometry()) || !t.tied(e1, e2)) return;
        const double off =
            std::remainder(d->present_value() - (t.at(e2).direction - t.at(e1).direction), std::numbers::pi);
        tied.push_back({t.at(e1).group, d, off});
        against = against || std::fabs(off) > res_angular();
      });
      if (!against) break;
      std::sort(tied.begin(), tied.end(), [](const tied_angle& x, const tied_angle& y) {
        return x.group != y.group ? x.group < y.group : x.d->serial() < y.d->serial();
      });
      bool split = false;
      for (size_t first = 0, end = 0; first < tied.size(); first = end) {
        end = first;
        while (end < tied.size() && tied[end].group == tied[first].group) ++end;
        // A relation given up parts the lines hanging below it from the
        // group, as the ties made again would: an angle with a line there
        // waits for them, and one across the parting is tied no longer and
        // asks nothing across a relation of the rest.  So the group goes on
        // past a relation given up (a long drawing of such conflicts makes
        // the ties once), up to one given up after an angle that gave way to
        // another across its relation: that angle may be freed by it, and
        // the ties are made again first, so that the angles go in the order
        // made.
        std::unordered_set<const d_node*> cut;
        std::unordered_map<geometry_node*, geometry_node*> pieces;
        // The top line of the part a line is parted into, null for the rest.
        auto piece = [&](geometry_node* n) {
          if (cut.empty()) return static_cast<geometry_node*>(nullptr);
          std::vector<geometry_node*> way;
          geometry_node* top = nullptr;
          for (geometry_node* m = n; m; m = t.at(m).parent) {
            if (auto it = pieces.find(m); it != pieces.end()) {
              top = it->second;
              break;
            }
            way.push_back(m);
            if (cut.contains(t.at(m).by)) {
              top = m;
              break;
            }
          }
          for (geometry_node* m : way) pieces.emplace(m, top);
          return top;
        };
        // The angles of the group at each line, so that only those with a
        // line below a relation are read for it (a row of such conflicts on
        // one fixed line read every angle of the row for each).
        std::unordered_map<geometry_node*, std::vector<size_t>> angles_at;
        for (size_t j = first; j < end; ++j)
          for (geometry_node* e : {tied[j].d->first_end(), tied[j].d->second_end()}) angles_at[e].push_back(j);
        std::vector<geometry_node*> below_lines;
        std::unordered_set<geometry_node*> below;
        bool held_back = false;
        for (size_t i = first; i < end; ++i) {
          d_node* d = tied[i].d;
          if (std::fabs(tied[i].off) <= res_angular() || related.contains(direction_key(d))) continue;
          if (piece(d->first_end()) || piece(d->second_end())) continue;
          // The relation made last on the way that is the only tie there
          // (the others of a loop go with it or not at all).
          d_node* last = nullptr;
          for (d_node* r : t.way_between(d->first_end(), d->second_end()))
            if (t.only_tie(r) && (!last || r->serial() > last->serial())) last = r;
          if (!last || last->serial() < d->serial() || last->state == kStateRetired) continue;
          // The turn each angle across `last` asks of the lines hanging
          // below it.
          t.each_below(last, below_lines);
          below.clear();
          below.insert(below_lines.begin(), below_lines.end());
          auto across_turn = [&](const tied_angle& a, double* turn) {
            const bool b1 = below.contains(a.d->first_end());
            const bool b2 = below.contains(a.d->second_end());
            if (b1 == b2) return false;
            *turn = b2 ? a.off : -a.off;
            return true;
          };
          double asked = 0.0;
          if (!across_turn(tied[i], &asked)) continue;
          // Only an angle with a line below can cross `last`.
          bool alone = true;
          for (size_t b = 0; b < below_lines.size() && alone; ++b) {
            auto at_line = angles_at.find(below_lines[b]);
            if (at_line == angles_at.end()) continue;
            for (size_t j : at_line->second) {
              double turn = 0.0;
              if (j != i && piece(tied[j].d->first_end()) == piece(tied[j].d->second_end()) &&
                  across_turn(tied[j], &turn))
                alone = alone && std::fabs(std::remainder(turn - asked, std::numbers::pi)) <= res_angular();
            }
          }
          if (!alone) {
            held_back = true;
            continue;
          }
          // A distance given up implies no parallel either.
          if (last->d_type() == KSL_DISTANCE) distances_given_up.push_back(last);
          leave_out(last);
          ties_given_up.insert(last);
          split = true;
          if (held_back) break;
          cut.insert(last);
          pieces.clear();
        }
      }
      if (!split) break;
    }
    const direction_ties& ties = *made;
    std::unordered_map<pair_key, std::vector<constraint_node*>, pair_hash> across;
    std::vector<d_node*> crossing;
    each_d_node(sys.dimension_list, [&](d_node* d) {
      if (d->d_type() != KSL_ANGLE || d->value_link || d->link1()->hidden || !between_lines(d)) return;
      geometry_node* e1 = d->first_end();
      geometry_node* e2 = d->second_end();
      if (e1->is_fixed_geometry() && e2->is_fixed_geometry()) return;
      if (ties.tied(e1, e2)) {
        const double turn = ties.at(e2).direction - ties.at(e1).direction;
        if (std::fabs(std::remainder(d->present_value() - turn, std::numbers::pi)) > res_angular()) {
          // Against a relation on the same pair the conflict is the direction
          // analysis's; against the turn a chain of relations gives, where
          // no relation made after the value could go alone (above), the
          // value gives way to the relations.
          if (d->state != kStateRetired && !related.contains(direction_key(d))) leave_out(d);
          return;
        }
        const bool left_before = d->state == kStateRetired;
        leave_out(d);
        sys.restated.push_back(d);
        bool through = false;
        d_node* last = ties.last_between(e1, e2, &through);
        // A distance on the way places an offset the angle does not: neither
        // says the other again.
        if (through) {
          if (!left_before) sys.restated_through.push_back(d);
        } else if (last && last->serial() > d->serial()) {
          sys.restated_first.emplace_back(d, last);
        }
        return;
      }
      const uint64_t g1 = ties.at(e1).group, g2 = ties.at(e2).group;
      // A group whose ties conflict gives no direction to weigh against.
      if (ties.contradicted.contains(g1) || ties.contradicted.contains(g2)) return;
      across[{KSL_ANGLE, std::min(g1, g2), std::max(g1, g2)}].push_back(d);
      crossing.push_back(d);
    });
    // The turn from the lower group to the other that an angle asks for, each
    // group's lines read at the directions their ties give.
    auto group_turn = [&](constraint_node* c) {
      d_node* d = c->as_d_node();
      const direction_ties::tie& t1 = ties.at(d->first_end());
      const direction_ties::tie& t2 = ties.at(d->second_end());
      const double v = d->present_value() - (t2.direction - t1.direction);
      return t1.group < t2.group ? v : -v;
    };
    // The pairs of groups whose tie gave way to their angles.
    std::unordered_set<pair_key, pair_hash> untied;
    for (auto& entry : across) {
      std::vector<constraint_node*>& g = entry.second;
      if (g.size() < 2) continue;
      std::sort(g.begin(), g.end(), [](const constraint_node* x, const constraint_node* y) {
        return x->serial() < y->serial();
      });
      // The lines a distance or a relation ties keep no sense to each
      // other: the turn between the groups is then said up to a half turn.
      const bool sense_free = ties.loose.contains(entry.first.a) || ties.loose.contains(entry.first.b);
      const bool through = ties.by_distance.contains(entry.first.a) || ties.by_distance.contains(entry.first.b);
      const double period = sense_free ? std::numbers::pi : 2.0 * std::numbers::pi;
      auto agree = [&](constraint_node* x, constraint_node* y) {
        return std::fabs(std::remainder(group_turn(x) - group_turn(y), period)) <= res_angular();
      };
      std::vector<constraint_node*> open_before;
      for (constraint_node* c : g)
        if (c->state != kStateRetired) open_before.push_back(c);
      // Two angles that contradict close a loop with the relations that tie
      // each group between the lines they turn: where a relation on that
      // loop was made after both angles it is the one given up, and both
      // angles hold.  A distance on the way places an offset as well, and
      // gives no such way out.
      if (open_before.size() == 2 && !agree(open_before[0], open_before[1])) {
        d_node* x = open_before[0]->as_d_node();
        d_node* y = open_before[1]->as_d_node();
        auto end_in = [&](d_node* d, uint64_t group) {
          return ties.at(d->first_end()).group == group ? d->first_end() : d->second_end();
        };
        d_node* last = nullptr;
        bool through = false;
        for (uint64_t group : {entry.first.a, entry.first.b}) {
          bool distance = false;
          d_node* l = ties.last_between(end_in(x, group), end_in(y, group), &distance, true);
          through = through || distance;
          if (l && (!last || l->serial() > last->serial())) last = l;
        }
        if (last && !through && last->serial() > y->serial() && last->state != kStateRetired) {
          leave_out(last);
          untied.insert(entry.first);
          continue;
        }
      }
      // The angles between two groups say one turn of the one group against
      // the other, whichever lines of the groups they meet: they are values
      // of one kind, as on one pair, and one that contradicts is given up
      // before the relations that tie the groups.
      // Where the ties leave senses open, an angle whose ends lie as their
      // groups do (a fixed line, or the line a free group is read from)
      // says the turn whole; of the angles that agree, such a one is kept,
      // and the others are met by the lines either way round.  Through a
      // distance, one from a fixed line must meet the free line in its drawn
      // sense: the distance places the line it turns from the other line,
      // in its drawn sense, against the angle kept (where the angle made
      // first met the other line that way, it was reported not consistent).
      if (sense_free) {
        auto whole = [&](constraint_node* c) {
          d_node* d = c->as_d_node();
          geometry_node* e1 = d->first_end();
          geometry_node* e2 = d->second_end();
          if ((!e1->is_fixed_geometry() && ties.at(e1).by) || (!e2->is_fixed_geometry() && ties.at(e2).by))
            return false;
          if (!through || e1->is_fixed_geometry() == e2->is_fixed_geometry()) return true;
          const double turn = ties.at(e2).direction - ties.at(e1).direction;
          const double off = std::remainder(d->present_value() - turn, 2.0 * std::numbers::pi);
          return std::fabs(off) < 0.5 * std::numbers::pi;
        };
        // The one most asked for, the first made among equals, as kept below.
        size_t first = 0, most = 0;
        for (size_t i = 0; i < g.size(); ++i) {
          const auto count = static_cast<size_t>(
              std::count_if(g.begin(), g.end(), [&](constraint_node* o) { return agree(g[i], o); }));
          if (count > most) {
            most = count;
            first = i;
          }
        }
        for (size_t i = 0; i < g.size(); ++i)
          if (whole(g[i]) && agree(g[i], g[first])) {
            const auto at = g.begin() + static_cast<std::ptrdiff_t>(i);
            std::rotate(g.begin(), at, at + 1);
            break;
          }
      }
      keep_most_asked(g, agree);
      if (!sense_free) continue;
      // Those that agree with the one kept say its direction again through
      // the ties, and are met by the lines either way round (the senses are
      // weighed by turn_senses_round); through a distance they are no
      // repeat.
      constraint_node* kept = nullptr;
      for (constraint_node* c : g)
        if (c->state != kStateRetired) kept = c;
      bool told_first = false;
      for (constraint_node* c : open_before)
        if (kept && c != kept && agree(c, kept)) {
          sys.restated.push_back(c);
          if (through) {
            sys.restated_through.push_back(c);
            continue;
          }
          closing.push_back(c->as_d_node());
          // One made before the angle kept holds in the report, and the
          // angle kept, made after it, is the repeat (unless a relation
          // made later closes the loop, see below).
          if (!told_first && c->serial() < kept->serial()) {
            told_first = true;
            kept_after.emplace_back(c, kept);
          }
        }
    }
    // Angles between three or more groups can close a loop, whose turns sum
    // to one the loop's first angles already settle.  Taken in the order
    // they were made, each angle joins two groups, each group kept with its
    // turn against the root of what it is joined to; an angle whose groups
    // are joined already says that turn again, and is left out (a repeat
    // where it agrees, not consistent where it does not).  The groups join
    // in near-constant time each, so a long ring stays linear.
    std::sort(crossing.begin(), crossing.end(),
              [](const d_node* x, const d_node* y) { return x->serial() < y->serial(); });
    struct joined {
      uint64_t up;
      double turn;  // the group's turn less that of `up`
    };
    std::unordered_map<uint64_t, joined> join;
    // The roots joined to a loose group.
    std::unordered_set<uint64_t> loose_roots;
    auto loose = [&](uint64_t r) { return ties.loose.contains(r) || loose_roots.contains(r); };
    // The root of a group and the group's turn less the root's.
    auto root_of = [&](uint64_t g) {
      double turn = 0.0;
      uint64_t r = g;
      for (auto it = join.find(r); it != join.end() && it->second.up != r; it = join.find(r)) {
        turn += it->second.turn;
        r = it->second.up;
      }
      // Point the way walked straight at the root.
      double rest = turn;
      for (uint64_t n = g; n != r;) {
        joined& j = join[n];
        const uint64_t next = j.up;
        const double step = j.turn;
        j = joined{r, rest};
        rest -= step;
        n = next;
      }
      return std::pair{r, turn};
    };
    for (d_node* d : crossing) {
      if (d->state == kStateRetired) continue;
      const direction_ties::tie& t1 = ties.at(d->first_end());
      const direction_ties::tie& t2 = ties.at(d->second_end());
      if (untied.contains(pair_key{KSL_ANGLE, std::min(t1.group, t2.group), std::max(t1.group, t2.group)}))
        continue;
      // The turn of the second group less that of the first the angle asks.
      const double asked = d->present_value() - (t2.direction - t1.direction);
      const auto [r1, turn1] = root_of(t1.group);
      const auto [r2, turn2] = root_of(t2.group);
      if (r1 == r2) {
        leave_out(d);
        // The ties leave their lines' senses as drawn: the loop's turn is
        // said up to a half turn, and the angle is met as the others are
        // (turn_senses_round weighs the senses the angles give).  Through a
        // distance it is no repeat.
        if (loose(r1) && std::fabs(std::remainder(asked - (turn2 - turn1), std::numbers::pi)) <= res_angular()) {
          sys.restated.push_back(d);
          if (ties.by_distance.contains(t1.group) || ties.by_distance.contains(t2.group))
            sys.restated_through.push_back(d);
          else
            closing.push_back(d);
        }
        continue;
      }
      join[r2] = joined{r1, asked + turn1 - turn2};
      if (loose(r2)) loose_roots.insert(r1);
    }
  };
  if (!line_angles) return;
  // A distance between two lines whose directions the angles relate
  // already places only an offset: the angles are weighed first without
  // it, so that a loop of them that closes on a half turn against an angle
  // on the distance's own pair is a conflict, given up where it closes, as
  // it would be without the distance.  The angles kept are then weighed
  // with the distance, which says their directions again up to a half
  // turn; the lines take the senses the angles ask (turn_senses_round).
  const std::unordered_set<d_node*> offsets_only = distances_of_related_lines(sys);
  if (!offsets_only.empty()) weigh(offsets_only);
  weigh({});
  tell_later_relations(sys, closing);
  // The angle kept is told the repeat only where no relation made later
  // says the left-out angle again: that relation is the one made last.
  for (const auto& pair : kept_after) {
    constraint_node* first = pair.first;
    if (std::none_of(sys.restated_first.begin(), sys.restated_first.end(),
                     [first](const auto& p) { return p.first == first; }))
      sys.restated_first.push_back(pair);
  }
}

// The free lines that two fixed points, apart, put on: each with the
// direction of the points nearer the line's drawing, the coincidence made
// last of the two, and how far apart the points lie.  The points settle the
// line up to its sense.
struct point_settled_line {
  double direction;
  d_node* last;
  double apart;
};
std::unordered_map<geometry_node*, point_settled_line> lines_through_fixed_points(constraint_system& sys) {
  std::unordered_map<geometry_node*, std::vector<d_node*>> on;
  each_d_node(sys.dimension_list, [&](d_node* d) {
    if (d->d_type() != KSL_COINCIDENT || d->value_link || d->link1()->hidden || d->state == kStateRetired) return;
    geometry_node* a = d->first_end();
    geometry_node* b = d->second_end();
    if (a->geometry.type == KSL_LINE) std::swap(a, b);
    if (a->geometry.type != KSL_POINT || b->geometry.type != KSL_LINE || !a->is_fixed_geometry() ||
        b->is_fixed_geometry())
      return;
    on[b].push_back(d);
  });
  std::unordered_map<geometry_node*, point_settled_line> settled;
  for (auto& entry : on) {
    geometry_node* line = entry.first;
    std::vector<d_node*>& ties = entry.second;
    if (ties.size() < 2) continue;
    std::sort(ties.begin(), ties.end(), [](const d_node* x, const d_node* y) { return x->serial() < y->serial(); });
    auto point_of = [line](d_node* d) {
      return g_position((d->first_end() == line ? d->second_end() : d->first_end())->geometry);
    };
    // The first two points apart, in the order the ties were made.
    const vec p = point_of(ties[0]);
    for (size_t i = 1; i < ties.size(); ++i) {
      const vec along = vec_sub(point_of(ties[i]), p);
      if (vec_length(along) <= res_linear()) continue;
      const vec w = vec_dot(along, g_line_direction(line->geometry)) < 0.0 ? vec_neg(along) : along;
      settled.emplace(line, point_settled_line{std::atan2(w.y, w.x), ties[i], vec_length(along)});
      break;
    }
  }
  return settled;
}

// An angle from a fixed line to a free line that two fixed points settle
// says again the direction the points give, up to the sense, which the
// points leave open, and says the sense as well.  Where it agrees so (the
// second point lies on the line the angle turns through the first), the
// points' last tie is left out as its repeat: the angle places the line in
// the sense it asks, through the first point, and the report tells the
// angle the repeat where it was made after that tie.  Left in, the angle
// over-determined the line and was given up as not consistent where it
// asked the sense not drawn.
void leave_out_point_ties_angles_say(constraint_system& sys) {
  // The angles first: without one, the points' lines are not looked for.
  std::vector<d_node*> angles;
  each_d_node(sys.dimension_list, [&](d_node* d) {
    if (d->d_type() != KSL_ANGLE || d->value_link || d->link1()->hidden || d->state == kStateRetired ||
        !between_lines(d) || d->first_end()->is_fixed_geometry() == d->second_end()->is_fixed_geometry())
      return;
    angles.push_back(d);
  });
  if (angles.empty()) return;
  auto settled = lines_through_fixed_points(sys);
  if (settled.empty()) return;
  std::sort(angles.begin(), angles.end(), [](const d_node* x, const d_node* y) { return x->serial() < y->serial(); });
  for (d_node* d : angles) {
    geometry_node* a = d->first_end();
    geometry_node* b = d->second_end();
    auto it = settled.find(a->is_fixed_geometry() ? b : a);
    if (it == settled.end()) continue;
    // The second end's direction less the first's is the angle's value.
    const double asked = a->is_fixed_geometry() ? direction_ties::drawn(a) + d->present_value()
                                                : direction_ties::drawn(b) - d->present_value();
    const point_settled_line& s = it->second;
    if (std::fabs(std::sin(asked - s.direction)) * s.apart >= res_linear()) continue;
    s.last->retire(kStateRetired);
    sys.repeated.push_back(s.last);
    if (s.last->serial() < d->serial()) sys.restated_first.emplace_back(s.last, d);
    settled.erase(it);
  }
}

// An angle left out as said again by a distance between two lines, or by a
// parallel, a perpendicular or a chain of them, on its own pair or through
// other lines, is met by them either way round: those keep a line's sense
// as drawn, and give none of their own.  Lines are directed, though, so a
// free line that distances or relations hold takes the sense the angles
// ask, read along the angles kept and those left out as met, from the fixed
// lines first, then from the lines so held, as drawn.  Only lines joined by
// angles of which one was left out so are looked at: elsewhere the angles
// hold as directed by themselves.
//
// A free line that nothing but angles turns, from a fixed line, takes the
// sense they ask too, wherever it was drawn against it: what it carries (a
// block on it by coincidences, say) was drawn against the line, not against
// its sense, and, placed from the line as drawn, would turn with it by a
// half turn, off its drawn side and off the fixed geometry it is tied to.
void turn_senses_round(constraint_system& sys) {
  sys.drop_turns();
  std::unordered_set<constraint_node*> met;
  std::unordered_map<geometry_node*, std::vector<d_node*>> angles;
  std::unordered_set<geometry_node*> held;
  std::vector<geometry_node*> lines;
  std::vector<d_node*> made, tie_list;
  auto add_angle = [&](d_node* d) {
    made.push_back(d);
    for (geometry_node* e : {d->first_end(), d->second_end()}) {
      auto [it, fresh] = angles.try_emplace(e);
      if (fresh) lines.push_back(e);
      it->second.push_back(d);
    }
  };
  // What is retired has left the list: the angles met come from their own.
  for (constraint_node* c : sys.restated)
    if (d_node* d = c->as_d_node(); d && d->d_type() == KSL_ANGLE && between_lines(d) && met.insert(d).second)
      add_angle(d);
  // The relations, distances and coincidences of each line with others,
  // in the order made.  The walk reads the dimensions' own types; their
  // links and ends are read only once an angle is found to weigh.
  auto between_live_lines = [](d_node* d) {
    return !d->value_link && !d->link1()->hidden && d->state != kStateRetired && between_lines(d);
  };
  each_d_node(sys.dimension_list, [&](d_node* d) {
    const int32_t type = d->d_type();
    if (type == KSL_ANGLE) {
      if (between_live_lines(d)) add_angle(d);
    } else if (type == KSL_DISTANCE || type == KSL_COINCIDENT || says_direction(type)) {
      tie_list.push_back(d);
    }
  });
  // With no angle between lines nothing is turned: the lines keep their
  // senses as drawn.  The ties' tables are built only where angles are
  // weighed against them (a drawing of relations and distances alone would
  // build them over every line, and read none).
  if (made.empty()) return;
  std::erase_if(tie_list, [&](d_node* d) { return !between_live_lines(d); });
  std::unordered_map<geometry_node*, std::vector<d_node*>> ties;
  for (d_node* d : tie_list)
    for (geometry_node* e : {d->first_end(), d->second_end()}) {
      ties[e].push_back(d);
      if (!e->is_fixed_geometry()) held.insert(e);
    }
  const auto settled = lines_through_fixed_points(sys);
  for (const auto& entry : settled) held.insert(entry.first);
  // The angles kept and those met either way round say each line's
  // direction whole, not up to a half turn: taken in the order they were
  // made, one that closes a loop of them against what its other angles say
  // is a conflict the relations and distances hid (a loop closing on a
  // half turn against a straight angle), and is given up, to be reported
  // by whether the rest meets it as directed.  Only loops through an angle
  // met so are weighed here: the others the direction analysis weighed.
  std::sort(made.begin(), made.end(), [](const d_node* x, const d_node* y) { return x->serial() < y->serial(); });
  std::unordered_set<d_node*> given_up;
  {
    line_turns whole, turns;
    for (d_node* d : made) whole.join(d);
    std::unordered_set<geometry_node*> roots_met;
    for (constraint_node* c : met) roots_met.insert(whole.find(c->as_d_node()->first_end()).first);
    for (d_node* d : made) {
      if (turns.join(d) || !roots_met.contains(whole.find(d->first_end()).first)) continue;
      if (d->first_end()->is_fixed_geometry() && d->second_end()->is_fixed_geometry()) continue;
      const double asked = turns.find(d->second_end()).second - turns.find(d->first_end()).second;
      if (std::fabs(std::remainder(asked - d->present_value(), 2.0 * std::numbers::pi)) <= res_angular()) continue;
      given_up.insert(d);
      if (met.erase(d)) {
        std::erase(sys.restated, d);
        std::erase(sys.restated_through, d);
        std::erase_if(sys.restated_first, [d](const auto& p) { return p.first == d; });
      } else {
        d->retire(kStateRetired);
        sys.repeated.push_back(d);
      }
    }
  }
  auto rank = [&](geometry_node* n) { return n->is_fixed_geometry() ? 0 : held.contains(n) ? 1 : 2; };
  std::sort(lines.begin(), lines.end(), [&](geometry_node* a, geometry_node* b) {
    const int ra = rank(a), rb = rank(b);
    return ra != rb ? ra < rb : a->list_element::serial() < b->list_element::serial();
  });
  // The direction each held line takes from what holds it, its sense as
  // drawn: a line through two fixed points along them, a line a relation
  // ties turned from the line it is placed from as the two lie drawn (the
  // nearer of the two senses the relation leaves, read against the other
  // line's drawing), from the fixed lines and the lines the points settle
  // first.  Its own drawing alone does not tell: placed from a line that
  // a chain turned round, a line follows that line, not its drawing.
  std::unordered_map<geometry_node*, double> given;
  // Read only for the lines that may be turned (the candidates below).
  auto give_directions = [&] {
    std::vector<geometry_node*> roots, work;
    for (const auto& entry : ties)
      if (entry.first->is_fixed_geometry()) roots.push_back(entry.first);
    for (const auto& entry : settled) roots.push_back(entry.first);
    std::sort(roots.begin(), roots.end(), [](geometry_node* a, geometry_node* b) {
      if (a->is_fixed_geometry() != b->is_fixed_geometry()) return a->is_fixed_geometry();
      return a->list_element::serial() < b->list_element::serial();
    });
    for (geometry_node* root : roots) {
      if (given.contains(root)) continue;
      given[root] = root->is_fixed_geometry() ? direction_ties::drawn(root) : settled.at(root).direction;
      work.push_back(root);
      while (!work.empty()) {
        geometry_node* n = work.back();
        work.pop_back();
        auto it = ties.find(n);
        if (it == ties.end()) continue;
        for (d_node* d : it->second) {
          geometry_node* far = d->first_end() == n ? d->second_end() : d->first_end();
          if (far->is_fixed_geometry() || given.contains(far) || settled.contains(far)) continue;
          const vec u = g_line_direction(n->geometry), v = g_line_direction(far->geometry);
          double turn = 0.0;
          if (d->d_type() == KSL_PERPENDICULAR)
            turn = vec_cross(u, v) < 0.0 ? -0.5 * std::numbers::pi : 0.5 * std::numbers::pi;
          else if (vec_dot(u, v) < 0.0)
            turn = std::numbers::pi;
          given[far] = given.at(n) + turn;
          work.push_back(far);
        }
      }
    }
  };
  auto comes_out = [&](geometry_node* n) {
    auto it = given.find(n);
    return it == given.end() ? direction_ties::drawn(n) : it->second;
  };
  std::unordered_map<geometry_node*, double> asked;
  // The held lines, in the order of `lines`, whose angles hold one met
  // either way round: only these may be turned.  Besides them, the lines
  // that angles alone turn from a fixed line.
  std::vector<geometry_node*> work, candidates, by_angles;
  for (geometry_node* root : lines) {
    if (asked.contains(root)) continue;
    asked[root] = direction_ties::drawn(root);
    work.push_back(root);
    const bool from_fixed = root->is_fixed_geometry();
    bool any_met = false;
    const size_t from = candidates.size();
    if (held.contains(root)) candidates.push_back(root);
    while (!work.empty()) {
      geometry_node* n = work.back();
      work.pop_back();
      const double at = asked.at(n);
      for (d_node* d : angles.at(n)) {
        if (given_up.contains(d)) continue;
        any_met = any_met || met.contains(d);
        geometry_node* far = d->first_end() == n ? d->second_end() : d->first_end();
        if (asked.contains(far)) continue;
        // The second end's direction less the first's is the angle's value.
        const double v = d->present_value();
        double direction = d->first_end() == n ? at + v : at - v;
        if (far->is_fixed_geometry())
          direction = direction_ties::drawn(far);
        else if (held.contains(far))
          candidates.push_back(far);
        else if (from_fixed)
          by_angles.push_back(far);
        asked[far] = direction;
        work.push_back(far);
      }
    }
    if (!any_met) candidates.resize(from);
  }
  // A relation or a distance between two lines asks the lines' senses as
  // drawn against each other, not against the directions the angles give:
  // what must hold is that each line lies off its asked direction as the
  // other lines it is tied to do, within a quarter turn.  Lines tied to a
  // fixed line or to a line two fixed points settle are read against their
  // asked directions, from the direction they come out in; the others
  // against the first of their ties, its own sense taken as the nearer to
  // its asked direction.  Read against the asked directions
  // alone, two lines drawn square to a right angle asked of both were
  // turned apart where only one fell past the quarter turn, and the
  // relation then asked them to run opposite.
  std::unordered_map<geometry_node*, geometry_node*> up;
  auto rooted = [&](geometry_node* n) { return n->is_fixed_geometry() || settled.contains(n); };
  auto find = [&](geometry_node* n) {
    geometry_node* r = rooted(n) ? nullptr : n;
    while (r) {
      auto it = up.find(r);
      if (it == up.end()) break;
      r = it->second;
    }
    for (geometry_node* m = n; m && m != r && !rooted(m);) {
      auto it = up.find(m);
      if (it == up.end()) break;
      m = std::exchange(it->second, r);
    }
    return r;
  };
  if (!candidates.empty())
    for (d_node* d : tie_list) {
      geometry_node* r1 = find(d->first_end());
      geometry_node* r2 = find(d->second_end());
      if (r1 == r2) continue;
      if (r2)
        up[r2] = r1;
      else
        up[r1] = r2;
    }
  std::unordered_map<geometry_node*, double> reference;
  if (!candidates.empty()) give_directions();
  for (geometry_node* n : candidates) {
    const double off = comes_out(n) - asked.at(n);
    geometry_node* r = find(n);
    const double from = reference.try_emplace(r, r ? std::remainder(off, std::numbers::pi) : 0.0).first->second;
    if (std::cos(off - from) >= 0.0) continue;
    n->drawn_turned_round = 1;
    sys.turned_round.push_back(n);
    n->restore_position();
  }
  const size_t held_turned = sys.turned_round.size();
  sys.senses_from_angles = !by_angles.empty();
  for (geometry_node* n : by_angles) {
    if (std::cos(direction_ties::drawn(n) - asked.at(n)) >= 0.0) continue;
    n->drawn_turned_round = 1;
    sys.turned_round.push_back(n);
    n->restore_position();
  }
  if (sys.turned_round.empty()) return;
  // What such a line carries records its side against the line's drawn
  // direction (a point at a distance from it, a circle tangent to it): read
  // again against the turned line, the side stays where it was drawn.
  if (held_turned < sys.turned_round.size()) {
    const std::unordered_set<geometry_node*> turned(sys.turned_round.begin() + held_turned, sys.turned_round.end());
    each_d_node(sys.dimension_list, [&](d_node* d) {
      if (d->state == kStateRetired || d->is_angular() ||
          !(turned.contains(d->first_end()) || turned.contains(d->second_end())))
        return;
      sys.turned_senses.emplace_back(d, d->sense);
      d->capture_sense();
      d->update_pair();
    });
  }
  // A distance between two lines records its side against its first line's
  // direction, and a parallel or perpendicular the quadrant of its lines, as
  // drawn: read again against the turned lines, the side stays where it was
  // drawn, and the relation asks the senses the angles give.
  each_d_node(sys.dimension_list, [&](d_node* d) {
    if ((d->d_type() != KSL_DISTANCE && d->d_type() != KSL_PARALLEL && d->d_type() != KSL_PERPENDICULAR) ||
        d->state == kStateRetired || !between_lines(d) ||
        !(d->first_end()->drawn_turned_round || d->second_end()->drawn_turned_round))
      return;
    sys.turned_senses.emplace_back(d, d->sense);
    d->capture_sense();
    d->update_pair();
  });
}

// An equal radius made after radius values on the circles it joins (on
// each side, directly or through equal radii made before it) that agree
// says nothing they did not: it is the repeat, left out and told by
// whether the solution meets it.  Held, it merged the values into one
// shared radius, and the value made later was found the repeat in its
// place; circles about one centre were even made one circle with both
// values on it.  A chain whose values disagree anywhere is left to the
// conflict search whole, and a chain with a fixed circle or a set's member
// to the radius conflicts of fixed geometry.  The walk goes in the order
// made, the chains kept as a union-find.
//
// A free circle touching two fixed parallel lines has half their distance
// as its radius: from the later of the two touchings on, that circle's
// sides say its radius as a value would.  Held, an equal radius made after
// both circles' sides merged them into one shared radius, and the analysis
// left out a touching in its place: where the shared radius could reach a
// circle only through circles not yet placed (a row of circles touching in
// turn, placed from its far end), the row was never placed and its
// touchings came out not consistent.
void retire_repeated_equal_radii(constraint_system& sys) {
  std::vector<constraint_node*> made;
  auto live = [](constraint_node* c) {
    const dimension_record* r = c->record();
    return r && r->app && !c->value_link && c->state != kStateRetired && c->state != kStateTakenOver &&
           c->first_link && !c->first_link->hidden;
  };
  bool any_equal = false;
  each_constraint(sys.radius_list, [&](constraint_node* c) {
    r_node* r = c->as_r_node();
    if (r && !r->is_radius_link() && r->d_type() == KSL_RADIUS && live(c) && g_is_circle(r->circle()->geometry.type))
      made.push_back(c);
  });
  each_d_node(sys.dimension_list, [&](d_node* d) {
    if (d->d_type() != KSL_EQUAL_RADIUS || !live(d) || !g_is_circle(d->first_end()->geometry.type) ||
        !g_is_circle(d->second_end()->geometry.type))
      return;
    made.push_back(d);
    any_equal = true;
  });
  if (!any_equal) return;
  std::sort(made.begin(), made.end(),
            [](constraint_node* a, constraint_node* b) { return a->serial() < b->serial(); });
  auto agree = [](double x, double y) { return std::fabs(x - y) <= res_linear() * std::max(1.0, std::fabs(x)); };
  // The circles their sides settle: the radius, and the serial of the
  // touching that settled it first; -1 where two pairs of sides disagree.
  struct sided {
    std::vector<d_node*> sides;
    double value = 0.0;
    uint64_t at = 0;
  };
  std::unordered_map<geometry_node*, sided> by_sides;
  auto fixed_line = [](const geometry_node* g) {
    return g->geometry.type == KSL_LINE && !g->geometry.internal && g->is_fixed_geometry();
  };
  each_d_node(sys.dimension_list, [&](d_node* d) {
    if (d->d_type() != KSL_TANGENT || !live(d)) return;
    geometry_node* a = d->first_end();
    geometry_node* b = d->second_end();
    if (fixed_line(a)) std::swap(a, b);
    if (!g_is_circle(a->geometry.type) || a->geometry.internal || a->is_fixed_geometry() || a->owning_set() ||
        !fixed_line(b))
      return;
    sided& e = by_sides[a];
    for (d_node* o : e.sides) {
      const geometry_node* l = o->first_end() == a ? o->second_end() : o->first_end();
      const vec p = g_line_point(l->geometry), u = vec_unit(g_line_direction(l->geometry));
      const vec q = g_line_point(b->geometry), w = vec_unit(g_line_direction(b->geometry));
      if (std::fabs(vec_cross(u, w)) > res_angular()) continue;
      const double r = std::fabs(vec_cross(vec_sub(q, p), u)) / 2;
      if (r <= res_linear()) continue;
      const uint64_t at = std::max(o->serial(), d->serial());
      if (e.at == 0)
        e.value = r;
      else if (!agree(e.value, r))
        e.value = -1.0;
      e.at = e.at == 0 ? at : std::min(e.at, at);
    }
    e.sides.push_back(d);
  });
  // The settling read as a value, in the order made among the rest.
  struct settling {
    uint64_t at;
    geometry_node* circle;
    double value;
  };
  std::vector<settling> settled;
  for (auto& [circle, e] : by_sides)
    if (e.at != 0) settled.push_back(settling{e.at, circle, e.value});
  std::sort(settled.begin(), settled.end(), [](const settling& a, const settling& b) { return a.at < b.at; });
  struct chain {
    geometry_node* parent;
    bool valued, held;  // held: a fixed circle or a set's member is on it
    bool differ;        // two of its values disagree
    bool said;          // a radius value is on it
    double value;
  };
  std::unordered_map<geometry_node*, chain> chains;
  auto root = [&](geometry_node* g) {
    chains.try_emplace(g, chain{g, false, g->is_fixed_geometry() || g->owning_set() != nullptr, false, false, 0.0});
    while (chains.at(g).parent != g) g = chains.at(g).parent;
    return g;
  };
  // A circle whose pairs of sides disagree (value -1) makes its chain one
  // the conflict search reads.
  auto value_chain = [&](geometry_node* circle, double v) {
    chain& k = chains.at(root(circle));
    if ((k.valued && !agree(k.value, v)) || v < 0.0) k.differ = true;
    k.valued = true;
    if (!k.differ) k.value = v;
  };
  // The repeats the values find, and with sides the ones the settled
  // circles find besides.
  auto walk = [&](bool with_sides) {
    chains.clear();
    std::vector<d_node*> repeats;
    size_t next_settled = 0;
    for (constraint_node* c : made) {
      for (; with_sides && next_settled < settled.size() && settled[next_settled].at < c->serial(); ++next_settled)
        value_chain(settled[next_settled].circle, settled[next_settled].value);
      if (r_node* r = c->as_r_node()) {
        int kind = 0;
        double v = 0.0;
        if (!r->target_value(&kind, &v)) continue;
        value_chain(r->circle(), v);
        chains.at(root(r->circle())).said = true;
        continue;
      }
      d_node* d = c->as_d_node();
      geometry_node* a = root(d->first_end());
      geometry_node* b = root(d->second_end());
      if (a == b) continue;
      chain& ka = chains.at(a);
      chain& kb = chains.at(b);
      if (ka.valued && kb.valued) {
        if (agree(ka.value, kb.value))
          repeats.push_back(d);
        else
          ka.differ = true;
      }
      kb.parent = a;
      ka.held = ka.held || kb.held;
      ka.differ = ka.differ || kb.differ;
      ka.said = ka.said || kb.said;
      if (!ka.valued && kb.valued) {
        ka.valued = true;
        ka.value = kb.value;
      }
    }
    return repeats;
  };
  std::vector<d_node*> repeats;
  std::unordered_set<d_node*> found;
  for (d_node* d : walk(false)) {
    const chain& k = chains.at(root(d->first_end()));
    if (!k.held && !k.differ && found.insert(d).second) repeats.push_back(d);
  }
  // A chain that also carries a radius value is left as the values read
  // it: the value, its circle's sides and the equal radii then say one
  // radius three ways, which the analysis weighs.
  if (!settled.empty()) {
    for (d_node* d : walk(true)) {
      const chain& k = chains.at(root(d->first_end()));
      if (!k.held && !k.differ && !k.said && found.insert(d).second) repeats.push_back(d);
    }
  }
  for (d_node* d : repeats) {
    d->retire(kStateRetired);
    sys.repeated.push_back(d);
  }
}

}  // namespace

void retire_determined(constraint_system& sys, constraint_list& dimensions, bool with_radii) {
  retire_determined(sys, dimensions, with_radii, nullptr);
}

bool run_rule_loop(constraint_system& sys) {
  sys.analysis_cost = analysis_counters{};
  rule_census census;
  retire_determined(sys, sys.dimension_list, true, &census);
  retire_repeated_values(sys, census.distances_given_up);
  retire_repeated_equal_radii(sys);
  leave_out_point_ties_angles_say(sys);
  turn_senses_round(sys);
  census.application_length = sys.dimension_list.count();
  constraint_list scratch(&sys);
  int32_t n = 0;
  bool ok = rule_passes(sys, &scratch, census, &n);
  if (ok && n != 0) ok = rules_after_loop(sys, scratch, census, n);
  scratch.move_all(&sys.internal_dimension_list);
  return ok;
}

bool analyse(constraint_system& sys, int count, geometry_node* given[]) {
  driver_trace("Original configuration");
  prune_directed_distances(sys);
  if (!run_rule_loop(sys)) return false;
  if (sys.mode == KSL_MINIMUM_MOVE_SOLVE) number_levels(sys, count, given);
  static_cast<placement_queue*>(sys.placement_queue)->hold(count, given);
  if (kit().abort_latch) return false;
  driver_trace("Pruned configuration");
  if (!reduction_cycles(sys)) return false;
  order_steps_before_carries(&sys.solved_list);
  sys.holding_list.move_all(&sys.coupled_list);
  sys.state = kAnalysed;
  return true;
}

namespace {

// What a reduction cycle leaves unplaced: the coupled geometry and the
// geometry waiting for the next cycle, each node with its serial.
std::vector<std::pair<const geometry_node*, int32_t>> unplaced_nodes(constraint_system& sys) {
  std::vector<std::pair<const geometry_node*, int32_t>> out;
  for (node_list* list : {&sys.coupled_list, &sys.geometry_list})
    for (geometry_node* n = list->first_node(); n; n = list->next_node(n)) out.emplace_back(n, n->serial);
  std::ranges::sort(out);
  return out;
}

// Resolving passes in a row that may leave the unplaced geometry as it was
// before the strategies are taken as stalled.
constexpr int kStalledResolvingPasses = 3;

}  // namespace

bool reduction_cycles(constraint_system& sys) {
  if (!reduction_step(sys)) return false;
  if (sys.coupled_list.empty() && sys.queue_list.empty()) return true;
  // A split can make rigid nodes that the reduction gives back without
  // placing anything (a circle between two fixed lines at one place, and
  // its copies of them): each pass would make the same nodes again, for
  // ever.  Once the unplaced geometry stands unchanged over some passes,
  // the numeric pass takes it.
  std::vector<std::pair<const geometry_node*, int32_t>> before;
  std::pair<int, int> counted{-1, -1};
  int same = 0;
  do {
    for (;;) {
      if (!reduction_step(sys)) return false;
      if (sys.queue_list.empty()) break;
      geometry_node* n = queue_pop(sys);
      if (!n) break;
      reduce_node(sys, n, &sys.queue_list);
      if (poll_abort(false)) {
        sys.queue_list.move_all(&sys.geometry_list);
        return false;
      }
    }
    // The lists' sizes first: a pass that places something changes them,
    // and the unplaced geometry is read whole only where they stay (a walk
    // of it on every pass would cost a long strip's re-evaluation a pass
    // per upright over every node).
    const std::pair<int, int> counts{sys.coupled_list.count(), sys.geometry_list.count()};
    if (counts != counted) {
      counted = counts;
      before.clear();
      same = 0;
    } else {
      auto now = unplaced_nodes(sys);
      same = now == before ? same + 1 : 0;
      before = std::move(now);
    }
    // Nor may the numeric pass go on without placing anything.
    if (same > 2 * kStalledResolvingPasses) break;
  } while (resolving_pass(sys, same >= kStalledResolvingPasses));
  return true;
}

bool resolving_pass(constraint_system& sys, bool stalled) {
  sys.placement_queue->clear();
  if (sys.coupled_list.empty()) return false;
  driver_trace("End of resolving pass");
  if (sys.mode == KSL_RELAXATION_SOLVE || stalled) {
    settle_sets(sys.coupled_list);
  } else {
    if (resolving_prepass(sys)) return true;
    settle_sets(sys.coupled_list);
    if (resolving_strategies(sys)) return true;
  }
  if (poll_abort(false)) return false;
  if (numeric_pass(sys, 1)) return true;
  if (poll_abort(false)) return false;
  return numeric_pass(sys, 0);
}

}  // namespace ksl
