// Shared unknowns of the numeric system.  Geometry that the analysis found
// to be one geometry, one rigid part, or of one direction, position or
// radius class needs no unknown of its own for what it shares: the later
// entry is moved into the relation with the earlier one and takes the
// earlier entry's column for the shared freedoms.  This keeps the matrices
// small and removes the rows of parallels, perpendiculars, equal radii and
// concentric pairs that the shared columns hold already.
//
// A slot's share is recorded as the earlier entry and its slot (a boundary
// entry when the partner is placed: the slot is then frozen).  Columns are
// resolved in entry order, so a chain of shares ends at the first entry of
// the chain.
#include <map>
#include <unordered_set>

#include "paramdes/solver/geometry/measurements.h"
#include "paramdes/solver/geometry/moves.h"
#include "paramdes/solver/geometry/pair_transforms.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/internal_dimension_node.h"
#include "paramdes/solver/numeric/numeric_memory.h"
#include "paramdes/solver/numeric/numeric_system.h"

namespace ksl {

namespace {

constexpr int kPositionSlots[2] = {0, 1};

bool takes_part(const numeric_entry& e) {
  return e.node && e.record->type != kNoGeometry && !e.node->owning_set() &&
         !e.node->is_variable();
}

bool is_set(const numeric_entry& e) { return e.record->type == KSL_SET; }

// The pair of geometries through which s and q are of one direction class
// (parallel) or of perpendicular classes: the entries' own nodes, or for a
// set its first member with a direction related to the other side.
struct direction_pair {
  geometry_node* s = nullptr;
  geometry_node* q = nullptr;
  bool parallel = false;
};

direction_pair related_directions(const numeric_entry& s, const numeric_entry& q) {
  auto related = [](geometry_node* a, geometry_node* b, direction_pair& out) {
    if (rotation_parameter_index(a->geometry.type) < 0) return false;
    out.parallel = a->same_direction(b);
    if (!out.parallel && !a->perpendicular_direction(b)) return false;
    out.s = a;
    out.q = b;
    return true;
  };
  direction_pair out;
  if (is_set(s) && is_set(q)) return out;
  const numeric_entry& set = is_set(s) ? s : q;
  geometry_node* other = is_set(s) ? q.node : s.node;
  if (!is_set(set)) {
    related(s.node, q.node, out);
    return out;
  }
  node_list* members = set.node->members();
  for (geometry_node* m = members ? members->first_node() : nullptr; m; m = members->next_node(m)) {
    if (!related(m, other, out)) continue;
    if (&set == &q) std::swap(out.s, out.q);
    return out;
  }
  return direction_pair{};
}

// Turns s parallel or perpendicular to q as the pair says: a set turns as
// a whole, about its member.
void turn_into_relation(numeric_entry& s, const direction_pair& pair) {
  if (!is_set(s)) {
    if (pair.parallel)
      g_make_parallel(*s.record, pair.q->geometry);
    else
      g_make_perpendicular(*s.record, pair.q->geometry);
    return;
  }
  transform_record t;
  if (pair.parallel)
    align_directions(pair.s->geometry, pair.q->geometry, t);
  else
    perpendicular_directions(pair.s->geometry, pair.q->geometry, t);
  s.node->copy_geometry_to(t);
}

bool has_points(const numeric_entry& e) {
  const int32_t t = e.record->type;
  return t == KSL_POINT || t == KSL_CIRCLE || t == kCarriedRadiusCircle || t == KSL_ELLIPSE;
}

// The slot is still the entry's own.
bool own(const numeric_entry& e, int slot) { return e.share[slot] == nullptr && !e.frozen[slot]; }

void share_slot(numeric_entry& s, int slot, numeric_entry& q, int q_slot) {
  s.share[slot] = &q;
  s.share_slot[slot] = q_slot;
  if (q.boundary) s.frozen[slot] = 1;
}

// The entry and slot a slot finally stands for.
std::pair<const numeric_entry*, int> root_of(const numeric_entry* e, int slot) {
  while (e && slot >= 0 && e->share[slot]) {
    const int next = e->share_slot[slot];
    e = e->share[slot];
    slot = next;
  }
  return {e, slot};
}

bool same_root(const numeric_entry* a, int sa, const numeric_entry* b, int sb) {
  if (!a || !b || sa < 0 || sb < 0) return false;
  return root_of(a, sa) == root_of(b, sb);
}

}  // namespace

void numeric_system::clear_shares() {
  for (auto* list : {&entries, &boundary})
    for (auto& e : *list)
      for (int k = 0; k < kMaxFreedoms; ++k) {
        e->share[k] = nullptr;
        e->share_slot[k] = -1;
      }
}

// The pairs are met in order: every boundary entry against every geometry
// entry, then every geometry entry against the later ones.  The first
// relation that applies to a slot decides it.
void numeric_system::share_unknowns() {
  clear_shares();
  const int n = static_cast<int>(entries.size());
  // Entries met with a coincident partner while the relations are apart:
  // the first partner decides, as the first share of a slot does.
  std::unordered_set<const numeric_entry*> met_apart;
  auto pair = [&](numeric_entry& q, int q_index, numeric_entry& s) {
    if (!takes_part(q) || !takes_part(s)) return;
    geometry_node* qn = q.node;
    geometry_node* sn = s.node;
    const int32_t qt = q.record->type, st = s.record->type;
    const int count = g_freedoms(st);
    // Every slot still free to follow q: its own, or shared already with
    // what q's slot stands for.
    auto all_own = [&] {
      for (int k = 0; k < count; ++k)
        if (!own(s, k) && !same_root(&s, k, &q, k)) return false;
      return true;
    };
    // One geometry under two nodes, or two geometries of one rigid part:
    // the later one is the earlier one.  A set shares only its direction.
    const bool sets = is_set(q) || is_set(s);
    bool same = !sets && !first_pass && qn->underlying_node() == sn->underlying_node();
    if (!same && !sets && qt == st && qn->rigid_part > 0 && qn->rigid_part == sn->rigid_part &&
        (!first_pass || qn->common_constraint(sn, true)) && (qt != KSL_POINT || rank_test))
      same = true;
    if (same && qt == st && all_own()) {
      const bool reversed = qt == KSL_LINE && direction_relation(*s.record, *q.record) == 2;
      g_move_onto(*s.record, *q.record, reversed ? 0 : 1);
      for (int k = 0; k < count; ++k) share_slot(s, k, q, k);
      s.representative = q.boundary ? -(q_index + 1) : q_index + 1;
      if (reversed && !q.boundary) {
        s.opposite = 1;
        s.block->normal_sign = 1;
      }
      moved = 1;
      return;
    }
    // Directions: parallel or perpendicular turn together.  Set apart,
    // relations keep their rows, and a set shares its direction alone.
    const int qr = rotation_parameter_index(qt), sr = rotation_parameter_index(st);
    if (relations_apart && !sets) {
      // Set apart, a coincidence keeps its rows, one per coordinate; those
      // turn with the group only where they hold.  Read off it, a turn of
      // the whole group (a point on a free line carried with it) changes
      // them, and what the group says twice through the coincidence reads
      // as independent rows.  So the pair is met before the rank is read,
      // though its columns stay its own.
      if (rank_test && has_points(q) && has_points(s) && own(s, 0) && own(s, 1) && qn->same_position(sn) &&
          met_apart.insert(&s).second) {
        g_make_coincident(*s.record, *q.record);
        moved = 1;
      }
      return;
    }
    if (qr >= 0 && sr >= 0 && own(s, sr) && (q.boundary || !q.frozen[qr])) {
      const direction_pair related = related_directions(s, q);
      if (related.s) {
        turn_into_relation(s, related);
        share_slot(s, sr, q, qr);
        s.sign = qr != sr ? 1 : 0;
        moved = 1;
      }
    }
    if (sets) return;
    // Positions, only for the rank test: coincident points and centres.
    if (rank_test && has_points(q) && has_points(s) && own(s, 0) && own(s, 1) &&
        qn->same_position(sn)) {
      g_make_coincident(*s.record, *q.record);
      for (int k : kPositionSlots) share_slot(s, k, q, k);
      moved = 1;
    }
    // Equal radii of circles.
    if (qt == KSL_CIRCLE && st == KSL_CIRCLE && own(s, 2) && qn->same_radius(sn)) {
      g_match_radius(*s.record, *q.record);
      share_slot(s, 2, q, 2);
      moved = 1;
    }
  };
  for (size_t b = 0; b < boundary.size(); ++b)
    for (auto& s : entries) pair(*boundary[b], static_cast<int>(b), *s);
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) pair(*entries[i], i, *entries[j]);
  place_mirror_partners();
}

// After a perturbation the shared relations hold no longer: each later
// entry is moved back into the relation with the entry it shares with.
void numeric_system::impose_shares() {
  for (auto& e : entries) {
    numeric_entry& s = *e;
    numeric_entry* q = nullptr;
    for (int k = 0; k < kMaxFreedoms && !q; ++k) q = s.share[k];
    if (!q) continue;
    const int32_t st = s.record->type;
    const int count = g_freedoms(st);
    bool all = count > 0;
    for (int k = 0; k < count; ++k) all &= s.share[k] == q;
    if (all) {
      g_move_onto(*s.record, *q->record, s.opposite ? 0 : 1);
      continue;
    }
    const int sr = rotation_parameter_index(st);
    if (sr >= 0 && s.share[sr]) {
      const direction_pair related = related_directions(s, *s.share[sr]);
      if (related.s) turn_into_relation(s, related);
    }
    if (has_points(s) && s.share[0] && s.share[0] == s.share[1])
      g_make_coincident(*s.record, *s.share[0]->record);
    if (st == KSL_CIRCLE && s.share[2]) g_match_radius(*s.record, *s.share[2]->record);
  }
  moved = 1;
}


bool numeric_system::radius_shared(geometry_node* a, geometry_node* b) {
  return same_root(entry_of(a), 2, entry_of(b), 2);
}

// An internal relation that carries one measure between a block's copies
// and the geometry they stand for holds nothing where another member of its
// chain joins geometry whose every freedom shares the columns of this one's
// ends (a copy solved in the group with the geometry it copies): the two
// measures are one wherever the group goes.  Its row would hold the measure
// the open member had at the set-up, as drawn, against the group's own
// constraints: a circle touching a fixed side as a copy, with its radius
// settled by the group, stayed at the drawn distance from the side and the
// group came out in conflict where it agrees.
bool numeric_system::chain_held_by_shares(typed_internal_d_node* d, numeric_entry* a, numeric_entry* b) {
  auto same_place = [](const numeric_entry* x, const numeric_entry* y) {
    if (x == y) return true;
    if (x->record->type != y->record->type) return false;
    const int n = g_freedoms(x->record->type);
    for (int k = 0; k < n; ++k)
      if (!same_root(x, k, y, k)) return false;
    return n > 0;
  };
  for (typed_internal_d_node* m = d->next; m && m != d; m = m->next) {
    if (!m->first_link) continue;
    numeric_entry* ma = entry_of(m->first_end());
    numeric_entry* mb = entry_of(m->second_end());
    if (!ma || !mb) continue;
    if ((same_place(a, ma) && same_place(b, mb)) || (same_place(a, mb) && same_place(b, ma))) return true;
  }
  return false;
}

// A parallel, perpendicular or equal-radius dimension whose ends share the
// column it constrains has an identically zero row; so has a concentric or
// rigid coincident pair that shares both position columns.  Such a row
// would read as a dependency in the rank test: the shared column holds the
// constraint instead.
bool numeric_system::held_by_shares(d_node* d) {
  numeric_entry* a = entry_of(d->first_end());
  numeric_entry* b = entry_of(d->second_end());
  if (!a || !b || a == b) return false;
  if (d->measures_own_value() && chain_held_by_shares(static_cast<typed_internal_d_node*>(d), a, b)) return true;
  const int32_t ta = a->record->type, tb = b->record->type;
  switch (d->d_type()) {
    case KSL_PARALLEL:
    case KSL_PERPENDICULAR: {
      // A member turns with its set.
      if (numeric_entry* set = set_entry_of(*a)) a = set;
      if (numeric_entry* set = set_entry_of(*b)) b = set;
      if (a == b) return false;
      return same_root(a, rotation_parameter_index(a->record->type), b,
                       rotation_parameter_index(b->record->type));
    }
    case KSL_EQUAL_RADIUS:
      return ta == KSL_CIRCLE && tb == KSL_CIRCLE && same_root(a, 2, b, 2);
    case KSL_CONCENTRIC:
    case KSL_COINCIDENT:
      if (d->d_type() == KSL_COINCIDENT && (!d->rigid || ta != tb)) return false;
      return same_root(a, 0, b, 0) && same_root(a, 1, b, 1);
    default:
      return false;
  }
}

// Needed freedoms are needed by every entry that shares them, and a freedom
// frozen on one side of a share is frozen on the other.
void numeric_system::settle_shared_freezes() {
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    numeric_entry& s = **it;
    for (int k = 0; k < kMaxFreedoms; ++k)
      if (s.share[k] && s.frozen[k] && !s.share[k]->boundary) s.share[k]->frozen[s.share_slot[k]] = 1;
  }
  for (auto& e : entries) {
    numeric_entry& s = *e;
    for (int k = 0; k < kMaxFreedoms; ++k)
      if (s.share[k] && s.share[k]->frozen[s.share_slot[k]]) s.frozen[k] = 1;
  }
}

// Every entry that shares a rotation column takes the smallest scale of
// those that share it, so that one step turns them by one angle.
void numeric_system::share_rotation_scales() {
  numeric_allocation_point();
  std::map<int, double> smallest;
  for (auto& e : entries) {
    const int rot = rotation_parameter_index(e->record->type);
    if (rot < 0 || e->column[rot] < 0) continue;
    auto [it, fresh] = smallest.emplace(e->column[rot], e->block->scale);
    if (!fresh && e->block->scale < it->second) it->second = e->block->scale;
  }
  for (auto& e : entries) {
    const int rot = rotation_parameter_index(e->record->type);
    if (rot < 0 || e->column[rot] < 0) continue;
    e->block->scale = smallest[e->column[rot]];
  }
}

}  // namespace ksl
