// The mirror start of the numeric system.  Two geometries that a symmetric
// dimension makes mirror images in an axis converge slowly, or to the wrong
// branch, when the iteration starts from wherever they were drawn.  Before
// the terms are built, the later geometry of each such pair is therefore put
// onto the mirror image of the earlier one, as the pair node places a
// reduced pair: the symmetric rows then start at zero and only the other
// constraints are left to solve.
//
// Only a partner that is wholly its own is moved: a freedom that is frozen,
// or shared with another entry, ties it to a relation the move would break.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "paramdes/solver/geometry/dimension_record.h"
#include "paramdes/solver/geometry/pair_transforms.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/numeric/numeric_memory.h"
#include "paramdes/solver/numeric/numeric_system.h"
#include "paramdes/solver/numeric/residual_term.h"

namespace ksl {

namespace {

// The symmetric dimension a constraint entry stands for: the dimension
// itself, or the parent of an internal half (null: not symmetric).
d_node* symmetric_dimension(const constraint_entry& c) {
  if (c.duplicate || !c.node) return nullptr;
  d_node* d = c.node->as_d_node();
  if (!d) return nullptr;
  if (d->d_type() == kSymmetricHalf) d = d->symmetric_parent();
  return d && d->d_type() == KSL_SYMMETRIC ? d : nullptr;
}

// The types the mirror transform carries; it leaves the others alone.
bool mirrors(int32_t type) {
  return type == KSL_POINT || type == KSL_CIRCLE || type == KSL_LINE || type == KSL_ELLIPSE;
}

// None of the entry's freedoms is held by anything but its own column.
bool all_own(const numeric_entry& e) {
  const int count = entry_freedoms(e);
  for (int k = 0; k < count; ++k)
    if (e.frozen[k] || e.share[k]) return false;
  return true;
}

}  // namespace

void numeric_system::place_mirror_partners() {
  // Most groups hold no symmetry: look before allocating anything.
  if (std::none_of(constraints.begin(), constraints.end(),
                   [](const constraint_entry& c) { return symmetric_dimension(c) != nullptr; }))
    return;

  // Entry order by address, so that each end's place is found in log time;
  // boundary entries stand before every geometry entry.
  using placed = std::pair<const numeric_entry*, int>;
  numeric_allocation_point();
  std::vector<placed> order_of;
  order_of.reserve(entries.size() + boundary.size());
  for (size_t b = 0; b < boundary.size(); ++b)
    order_of.emplace_back(boundary[b].get(), -static_cast<int>(b) - 1);
  for (size_t i = 0; i < entries.size(); ++i)
    order_of.emplace_back(entries[i].get(), static_cast<int>(i));
  auto by_address = [](const placed& a, const placed& b) {
    return std::less<const numeric_entry*>()(a.first, b.first);
  };
  std::sort(order_of.begin(), order_of.end(), by_address);
  // The entry's index (boundary entries negative); 0x7fffffff when the
  // geometry is no entry of this system (a set member, or not collected).
  constexpr int kNone = 0x7fffffff;
  auto index_of = [&](const numeric_entry* e) {
    auto it = std::lower_bound(order_of.begin(), order_of.end(), placed{e, 0}, by_address);
    return it != order_of.end() && it->first == e ? it->second : kNone;
  };

  for (const constraint_entry& c : constraints) {
    d_node* d = symmetric_dimension(c);
    if (!d || !d->link1() || !d->link2()) continue;
    numeric_entry* first = entry_of(d->link1()->holder());
    numeric_entry* second = entry_of(d->link2()->holder());
    numeric_entry* axis = entry_of(d->axis());
    const int i1 = index_of(first), i2 = index_of(second), ia = index_of(axis);
    if (i1 < 0 || i2 < 0 || i1 == kNone || i2 == kNone || i1 == i2 || ia == kNone) continue;
    numeric_entry* earlier = i1 < i2 ? first : second;
    numeric_entry* later = i1 < i2 ? second : first;
    if (axis == later || axis->record->type != KSL_LINE) continue;
    const int32_t type = later->record->type;
    if (type != earlier->record->type || !mirrors(type) || !all_own(*later)) continue;
    // A line or ellipse takes the direction sense the symmetric record asks
    // for (2: against the mirrored direction), the one its rows measure.
    transform_record t;
    match_transform(*later->record, *earlier->record, *axis->record, d->record()->flags1, t);
    if (later->node)
      later->node->copy_geometry_to(t);
    else
      g_apply_transform(t, *later->record);
    moved = 1;
  }
}

}  // namespace ksl
