#include "paramdes/solver/nodes/copy_node.h"

#include "paramdes/solver/kit/mark_bits.h"
#include "paramdes/solver/kit/pointer_stack.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/radius_node.h"
#include "paramdes/solver/nodes/rigid_node.h"

namespace ksl {

geometry_copy_node::geometry_copy_node(geometry_node* node, node_list* list)
    : geometry_node(node->geometry.handle, list, node->geometry.internal), copied_(node) {
  reset();
  rigid_part = node->rigid_part;
  direction_class = node->direction_class;
  position_class = node->position_class;
  radius_class = node->radius_class;
  line_group = node->line_group;
  level = node->level;
  placement_weight = node->placement_weight;
  if (turned_round_as_drawn()) restore_position();
}

geometry_node* copy_root(geometry_node* node) {
  while (geometry_node* c = node->copied_node()) node = c;
  return node;
}

void geometry_copy_node::merge_status(g_status s) {
  geometry_node* copied = copied_;
  copied->merge_status(s);
  if (geometry_node* set = owning_set())
    if (copied->status != G_FIXED) set->merge_status(copied->status);
}

namespace {
// The rigid group of a node, collected under a fresh bit that is cleared
// again; when a merge undoes a resolving copy, as copy_rigid_group made it
// (geometry_node::collect_group).
void rigid_group(geometry_node* node, pointer_stack& out, bool through_rigid_links) {
  mark_bit bit;
  if (!bit.take()) return;
  node->collect_group(bit.bit(), &out, through_rigid_links);
  node->collect_group(bit.bit(), nullptr, through_rigid_links);
}

// The rule of geometry_node::mark_direction_group.
bool ties_directions(const d_link* l, d_node* d) {
  if (!(d->is_analysis_only() || !l->hidden)) return false;
  if (l->far_node()->geometry.type != KSL_LINE) return false;
  if (d->d_type() != KSL_PARALLEL && d->d_type() != KSL_PERPENDICULAR) return false;
  return !d->measures_own_value() || d->typed_hook63();
}

// Whether the lines that parallel and perpendicular dimensions tie to the
// line form a cycle: more ties than lines less one.
bool direction_group_closes(geometry_node* line) {
  mark_bit bit;
  if (!bit.take()) return false;
  uint32_t b = bit.bit();
  pointer_stack todo, seen;
  line->mark |= b;
  todo.push(line);
  seen.push(line);
  int ties = 0;
  void* p;
  while (todo.pop(&p)) {
    auto* n = static_cast<geometry_node*>(p);
    link_list* links = n->dimension_links;
    for (node_link* l = links->first_link(); l; l = links->next_link(l)) {
      auto* dl = static_cast<d_link*>(l);
      d_node* d = l->constraint->as_d_node();
      if (!d || !ties_directions(dl, d)) continue;
      ++ties;
      geometry_node* far = dl->far_node();
      if (far->mark & b) continue;
      far->mark |= b;
      todo.push(far);
      seen.push(far);
    }
  }
  int lines = seen.count();
  while (seen.pop(&p)) static_cast<geometry_node*>(p)->mark &= ~b;
  // Each tie was counted from both of its ends.
  return ties / 2 >= lines;
}

// A copy merges into the node it stands for, or into any node with the same
// root; never into itself.
bool may_merge(geometry_node* copy, geometry_node* target) {
  if (target == copy) return false;
  return target == copy->copied_node() || copy_root(copy) == copy_root(target);
}

// The copies of a merged copy now stand for the target, which lists them
// newest first.
void rehang_copies(geometry_node* merged, geometry_node* target) {
  for (int i = 0; geometry_node* e = merged->member_at(i); ++i) {
    e->copy_hook(target);
    target->attach_derived(e);
  }
}
}  // namespace

void geometry_copy_node::merge_into(geometry_node* target, int mode) {
  if (!may_merge(this, target)) return;

  pointer_stack r, s;
  rigid_group(this, r, mode != 0);
  rigid_group(target, s, mode != 0);
  geometry_node* y = nullptr;
  void* p;
  while (r.pop(&p)) {
    auto* x = static_cast<geometry_node*>(p);
    if (!s.pop(&p)) continue;
    y = static_cast<geometry_node*>(p);
    if (y->underlying_node() != x->underlying_node()) {
      s.push(y);
      for (int i = 0; s.get(i, &p); ++i) {
        y = static_cast<geometry_node*>(p);
        if (y->underlying_node() == x->underlying_node()) break;
      }
    }
    node_link* first = y->dimension_links->visible > 0 ? y->dimension_links->first_link() : nullptr;
    while (node_link* h = x->dimension_links->first_link()) {
      d_node* d = h->constraint->as_d_node();
      bool rigid = mode ? rigid_link(d) : d->is_plain_rigid();
      if (!h->hidden && rigid) {
        d->erase();
      } else if (d->in_internal_list() && d->d_type() == KSL_PARALLEL &&
                 d->first_end()->rigid_part == d->second_end()->rigid_part) {
        d->erase();
      } else {
        // A link moved onto fixed geometry hangs where it hung: the copy
        // it leaves stood for geometry that never moves.  Dissolving the
        // pair it belongs to as well would unravel a chain of blocks below
        // one conflict into a single numeric group.
        if (!y->is_fixed_geometry()) displaced_watch::note(d);
        h->move_to_node(y);
      }
    }
    if (first) first->move_to_front();
    // The tie that shared the circle's radius with its copy goes with it.
    if (node_link* l = x->radius_links ? x->radius_links->first_link() : nullptr)
      if (r_node* r = l->constraint->as_r_node(); r && r->is_radius_link())
        static_cast<radius_link_node*>(r)->dissolve();
    if (geometry_node* copied = x->copied_node()) copied->detach_derived(x);
    rehang_copies(x, y);
    x->erase();
  }
  if (y && y->geometry.type == KSL_LINE && direction_group_closes(y)) y->tidy_line_group(false);
}

set_copy_node::set_copy_node(set_node* set, node_list* list)
    : geometry_node(set->geometry.handle, list, set->geometry.internal),
      geometry_copy_node(set),
      set_node() {
  reset();
  rigid_part = set->rigid_part;
  direction_class = set->direction_class;
  position_class = set->position_class;
  level = set->level;
  placement_weight = set->placement_weight;
  node_list* from = set->members();
  for (geometry_node* m = from->first_node(); m; m = from->next_node(m))
    if (!only_analysis_links(m)) make_copy(m, members());
  update_fixed_flag();
}

void set_copy_node::erase() {
  while (geometry_node* m = members()->first_node()) m->erase();
  set_node::erase();
}

void set_copy_node::merge_into(geometry_node* target, int mode) {
  if (!may_merge(this, target)) return;
  while (node_link* l = dimension_links->first_link()) l->move_to_node(target);
  if (geometry_node* copied = copied_node()) copied->detach_derived(this);
  rehang_copies(this, target);
  while (geometry_node* m = members()->first_node()) {
    // A member copy is erased by its merge; one that could not be merged
    // (not a copy, or left over by its rigid group) is erased here, so the
    // loop always ends.
    uint64_t head = m->list_element::serial();
    if (geometry_node* to = m->copied_node()) m->merge_into(to, mode);
    geometry_node* now = members()->first_node();
    if (now && now->list_element::serial() == head) now->erase();
  }
  erase();
}

geometry_node* kept_drawn_source(geometry_node* node) {
  if (!node) return nullptr;
  if (node->kept_drawn) return node;
  geometry_node* root = copy_root(node);
  return root && root->kept_drawn ? root : nullptr;
}

}  // namespace ksl
