// Symmetry reduction after the analysis sweeps: where a symmetric dimension
// relates two geometries whose parallel, perpendicular or concentric
// neighbours are already related by symmetric dimensions about an axis of
// the same direction family, the directional (mode 3) or positional (mode
// 1) component of those further symmetric dimensions is implied and is
// relaxed.
#include "paramdes/solver/analysis/analysis_rules.h"
#include "paramdes/solver/kit/mark_bits.h"
#include "paramdes/solver/kit/pointer_stack.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/internal_dimension_node.h"

namespace ksl {

namespace {

inline constexpr int kPositional = 1;
inline constexpr int kDirectional = 3;

d_node* dim(const d_link* l) { return l->constraint->as_d_node(); }

// Whether the symmetric dimension's first half still takes part in the
// mode (a dimension not yet split into halves takes part in both).
bool first_half_accepts(d_node* d, int mode) {
  auto* half = static_cast<symmetric_half_d_node*>(d->symmetric_hook58());
  return !half || half->accepts(mode);
}

bool aligned(const geometry_node* a, const geometry_node* b) {
  return a->same_direction(b) || a->perpendicular_direction(b);
}

// From v (whose mirror is v2 about x) through constraints of the mode's
// kind to s, then through s's open symmetric dimensions about an axis
// aligned with x: one whose other end stands to v2 as s stands to v has
// its component of the mode relaxed.
void walk_component(geometry_node* v, geometry_node* v2, geometry_node* x, d_node* start, int mode,
                    uint32_t bit) {
  v->mark |= bit;
  pointer_stack links;
  v->collect_links(links, nullptr);
  void* p;
  while (links.pop(&p)) {
    auto* l = static_cast<d_link*>(p);
    d_node* joining = dim(l);
    geometry_node* s = l->far_node();
    if (!joining || !joining->is_kind(mode) || (s->mark & bit)) continue;
    pointer_stack symmetric;
    s->collect_open_links_of_type(KSL_SYMMETRIC, symmetric, nullptr);
    void* q;
    while (symmetric.pop(&q)) {
      auto* sl = static_cast<d_link*>(q);
      d_node* c = dim(sl);
      geometry_node* y = c->axis();
      if (!y || !aligned(y, x)) continue;
      geometry_node* p4 = sl->far_node();
      if (!v2->related_by(p4, joining->d_type())) continue;
      if (!sl->hidden && c != start) c->symmetric_hook61(mode);
      if (!(s->mark & bit)) walk_component(s, p4, x, start, mode, bit);
    }
  }
}

void component_step(geometry_node* k, int mode, uint32_t rule_bit, node_list* g) {
  k->mark |= rule_bit;
  link_list* links = k->dimension_links;
  int count = links->visible;
  node_link* l = links->first_link();
  for (int n = 0; l && n < count; ++n) {
    node_link* next = links->next_link(l);
    auto* dl = static_cast<d_link*>(l);
    d_node* d = dim(dl);
    if (d && d->d_type() == KSL_SYMMETRIC && d->axis() && first_half_accepts(d, mode)) {
      d->symmetric_hook62(mode);
      mark_bit walk_bit;
      uint32_t bit = walk_bit.take();
      if (bit) {
        walk_component(k, dl->far_node(), d->axis(), d, mode, bit);
        g->clear_marks(bit);
      }
    }
    l = next;
  }
}

}  // namespace

logical rule_direction_groups(node_list* g) {
  mark_bit mb;
  uint32_t bit = mb.take();
  if (!bit) return FALSE;
  for (geometry_node* k = g->first_node(); k; k = g->next_node(k))
    if (k->has_free_rotation() && !(k->mark & bit)) component_step(k, kDirectional, bit, g);
  g->clear_marks(bit);
  for (geometry_node* k = g->first_node(); k; k = g->next_node(k))
    if (k->has_position_point() && !(k->mark & bit)) component_step(k, kPositional, bit, g);
  g->clear_marks(bit);
  return FALSE;
}

}  // namespace ksl
