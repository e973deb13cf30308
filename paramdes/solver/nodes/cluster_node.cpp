#include "paramdes/solver/nodes/cluster_node.h"

#include "paramdes/solver/kit/mark_bits.h"
#include "paramdes/solver/kit/pointer_stack.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/constraint_system.h"
#include "paramdes/solver/nodes/copy_node.h"
#include "paramdes/solver/nodes/model_visitors.h"
#include "paramdes/solver/nodes/node_reduction.h"
#include "paramdes/solver/nodes/pair_dispatch.h"
#include "paramdes/solver/nodes/visible_links.h"

namespace ksl {

uint64_t cluster_node::taken_over = 0;

cluster_node::cluster_node(pointer_stack& stack, node_list* list, int kind_value)
    : geometry_node(nullptr, list, 0), kind(kind_value) {
  translate_only = kind == 2 ? 1 : 0;
  mode = kRigid;
  int n = stack.count();
  // A placement takes at most three leaving dimensions.
  if (n > 3) mode = kNotPlaceable;
  for (int i = 0; i < n && i < 3; ++i) {
    void* p = nullptr;
    stack.get(i, &p);
    links[link_count++] = static_cast<d_link*>(p);
  }
  if (kind == 0 || kind == 1) {
    bool part_recorded = false;
    int32_t carrier_part = 0;
    for (int i = 0; i < link_count && mode != kNotPlaceable; ++i) {
      d_link* l = links[i];
      geometry_node* m = l->holder();
      if (!m->has_free_radius() || l->acts_on_centre_only()) continue;
      if (!part_recorded) {
        if (is_radius_carrier(m, kind)) {
          mode = kRadiusCarrier;
          carrier = m;
          carrier_part = m->rigid_part;
          part_recorded = true;
        }
      } else if (m->rigid_part != carrier_part) {
        // Two circles in different rigid parts cannot share one radius.
        mode = kNotPlaceable;
        break;
      }
      // A rim dimension to geometry concentric with the circle already
      // settles its radius: the group is then moved rigidly.
      each_visible_dimension(m, [&](d_link* other, d_node* d) {
        if (other == l || other->acts_on_centre_only() || d->rigid) return;
        if (other->far_node()->same_position(m)) mode = kRigid;
      });
    }
  }
  if (mode == kRigid) {
    if (link_count > 2)
      mode = kNotPlaceable;
    else
      carrier = nullptr;
  }
}

void cluster_node::erase() {
  link_count = 0;
  geometry_node::erase();
}

void cluster_node::set_not_consistent() {
  if (link_count < 2) return;
  int path_kind = links[0]->holder()->geometry.type != KSL_LINE ? 1 : 0;
  for (int i = 1; i < link_count; ++i) {
    geometry_node* a = links[i - 1]->holder();
    geometry_node* b = links[i]->holder();
    if (a == b) continue;
    mark_bit bit;
    if (!bit.take()) return;
    pointer_stack path;
    if (!a->find_path(b, path_kind, path, bit.bit(), nullptr)) continue;
    void* p = nullptr;
    while (path.pop(&p)) static_cast<constraint_node*>(p)->lower_state(kStateNotConsistent);
  }
}

void cluster_node::spread_not_changed() {
  if (link_count > 0) links[0]->holder()->spread_not_changed();
}

void cluster_node::spread_not_consistent() {
  pointer_stack stack;
  for (int i = 0; i < link_count; ++i) {
    links[i]->holder()->set_not_consistent();
    stack.push(links[i]);
  }
  if (stack.count() > 0) mark_group_not_consistent(stack);
}

int cluster_node::place_by_pairs() {
  switch (link_count) {
    case 1:
      return record_by_one(mode, links[0], carrier);
    case 2:
      return record_by_two(mode, links[0], links[1], translate_only, carrier);
    case 3:
      return record_by_three(mode, links[0], links[1], links[2], carrier);
    default:
      return -1;
  }
}

namespace {

// Walks the group as the mover would and marks it kept where drawn with the
// unsettled circle's state.
class hold_visitor : public move_visitor {
 public:
  hold_visitor(geometry_node* circle, geometry_node* carrier, int kind)
      : move_visitor(transform_record{}, carrier, kind), circle_(circle) {}
  bool visit(geometry_node* node) override {
    if (node->state == kStateSolved || node->is_fixed()) return false;
    if (node->owning_set() || node == circle_) return true;
    node->set_state(circle_->state);
    node->kept_drawn = 1;
    return true;
  }

 private:
  geometry_node* circle_;
};

}  // namespace

// A member circle that the analysis left unreduced (its radius held only
// by a group over-defined in itself, which settles no value) gives a link
// on its rim no radius to place by: the place it would give follows from
// the radius as drawn.  The members keep their drawn place with the
// circle's state, and the links on its rim with them.
bool cluster_node::hold_on_unsettled_radius(int carry, int record_moves) {
  auto unsettled = [](geometry_node* n, d_link* rim) {
    return n && n->state == kStateReset && n->radius_freedoms() > 0 && !rim->acts_on_centre_only();
  };
  // The circle itself first: a member's mark left by an earlier pass would
  // otherwise stand for it with the member's own state.
  geometry_node* circle = nullptr;
  for (int i = 0; i < link_count && !circle; ++i) {
    if (unsettled(links[i]->holder(), links[i]))
      circle = links[i]->holder();
    else if (unsettled(links[i]->far_node(), links[i]->partner))
      circle = links[i]->far_node();  // a link on the rim of such a circle outside the group
  }
  // Geometry itself kept where drawn for such a radius, in or outside.
  for (int i = 0; i < link_count && !circle; ++i)
    if (!(circle = kept_drawn_source(links[i]->holder()))) circle = kept_drawn_source(links[i]->far_node());
  if (!circle) return false;
  // One relation of one equation to geometry outside kept where drawn
  // leaves the group freedom of its own (every group has at least its two
  // of translation): no place of it follows from the radius, and it is
  // moved the least way that meets the relation on that geometry as it
  // stands.  The unsettled circle itself is read at no radius to be
  // placed from.
  if (link_count == 1 && dimension_of(links[0])->equation_count < 2 && circle->kept_drawn &&
      links[0]->far_node() && kept_drawn_source(links[0]->far_node()) == circle &&
      !kept_drawn_source(links[0]->holder()))
    return false;
  d_link* apart = nullptr;
  int apart_count = 0;
  for (int i = 0; i < link_count; ++i) {
    geometry_node* h = links[i]->holder();
    geometry_node* f = links[i]->far_node();
    if ((h == circle && !links[i]->acts_on_centre_only()) || kept_drawn_source(h) == circle ||
        (f == circle && !links[i]->partner->acts_on_centre_only()) || (f && kept_drawn_source(f) == circle)) {
      links[i]->constraint->lower_state(circle->state);
    } else {
      apart = links[i];
      ++apart_count;
    }
  }
  // One link apart from the radius (the centre on a fixed line) holds
  // whatever the radius: the group is moved the least way that meets it,
  // and the rest of its place stays as drawn.
  if (apart_count == 1 && link_count > 1) {
    transform_record t;
    t.set_identity();
    if (place_by_one(mode, apart, root_choice, carry, translate_only, carrier, t) >= 0 && !t.is_identity()) {
      move_visitor mover(t, carrier, kind);
      geometry_node* first = links[0]->holder();
      first->traverse(&mover, nullptr, 0);
      first->visit_and_release(&mover);
      if (record_moves) moved = 1;
    }
  }
  if (constraint_system* sys = owning_system())
    for (node_list* l : {&sys->solved_list, &sys->coupled_list})
      for (geometry_node* n = l->first_node(); n; n = l->next_node(n))
        if (n->owner == this) {
          n->set_state(circle->state);
          n->kept_drawn = 1;
        }
  // What the group's motion would carry (placed before it, from its
  // members) keeps its drawn place with them.
  hold_visitor keeper(circle, carrier, kind);
  geometry_node* start = links[0]->holder();
  start->traverse(&keeper, nullptr, 0);
  start->visit_and_release(&keeper);
  set_state(kStateUnderDefined);
  return true;
}

bool cluster_node::place(int, int carry, int record_moves) {
  if (state != kStateSolved) return true;
  if (hold_on_unsettled_radius(carry, record_moves)) return true;
  transform_record t;
  t.set_identity();
  int r;
  switch (link_count) {
    case 1:
      r = place_by_one(mode, links[0], root_choice, carry, translate_only, carrier, t);
      break;
    case 2:
      r = place_by_two(mode, links[0], links[1], root_choice, carry, translate_only, carrier, t);
      break;
    case 3:
      r = place_by_three(mode, links[0], links[1], links[2], root_choice, carry, carrier, t);
      break;
    default:
      r = -1;
      break;
  }
  if (r < 0) {
    set_under_defined();
    return false;
  }
  set_state(kStateUnderDefined);
  geometry_node* start = links[0]->holder();
  move_visitor mover(t, carrier, kind);
  start->traverse(&mover, nullptr, 0);
  start->visit_and_release(&mover);
  if (record_moves && !t.is_identity()) moved = 1;
  set_under_defined();
  return true;
}

void cluster_node::set_under_defined() {
  unhide_chain_links();
  touch_constraints();
  if (state == kStateSolved) set_state(kStateUnderDefined);
}

void cluster_node::touch_constraints() {
  for (int i = 0; i < link_count; ++i) links[i]->constraint->touch();
}

bool cluster_node::check_hook(constraint_node* c) {
  for (int i = 0; i < link_count; ++i)
    if (links[i]->constraint == c) return true;
  return false;
}

void cluster_node::traverse(node_visitor* visitor, node_link* arrival, uint32_t bit) {
  if (visit_step(visitor, bit)) return;
  for (int i = 0; i < link_count; ++i) links[i]->holder()->traverse(visitor, nullptr, bit);
}

void cluster_node::hide_chain_links() {
  for (int i = 0; i < link_count; ++i) {
    links[i]->hide();
    if (d_node* d = dimension_of(links[i])) d->hide_chain_links();
  }
}

void cluster_node::unhide_chain_links() {
  for (int i = 0; i < link_count; ++i) {
    links[i]->unhide();
    if (d_node* d = dimension_of(links[i])) d->unhide_chain_links();
  }
}

void cluster_node::hide_member_links() {
  for (int i = 0; i < link_count; ++i) links[i]->hide();
}

void cluster_node::unhide_member_links() {
  for (int i = 0; i < link_count; ++i) links[i]->unhide();
}

int cluster_reduce(cluster_node* cluster, node_list* work_list) {
  if (cluster->mode == cluster_node::kNotPlaceable) return 0;
  int r = cluster->place_by_pairs();
  if (r == -1) return 0;
  cluster->root_choice = r;
  for (int i = 0; i < cluster->link_count; ++i) {
    d_link* l = cluster->links[i];
    l->constraint->set_state(kStateSolved);
    l->partner->hide();
    l->partner->notify_hook();
    l->constraint->retire_value_link();
    l->holder()->owner = cluster;
  }
  for (int i = 0; i < cluster->link_count; ++i) {
    d_link* l = cluster->links[i];
    l->constraint->queue_value_variable(work_list);
    l->holder()->move_to_list_unless_home(work_list);
    reduce_into(l->partner->geometry(), work_list);
  }
  cluster->hide_chain_links();
  cluster->set_state(kStateSolved);
  ++cluster_node::taken_over;
  return 1;
}

int build_cluster(geometry_node* node, node_list* done_list, node_list* work_list,
                  pointer_stack& links) {
  if (links.count() == 0) return 0;
  auto* cluster = new cluster_node(links, done_list, node->partner_kind);
  if (cluster_reduce(cluster, work_list)) return 1;
  cluster->erase();
  return 0;
}

}  // namespace ksl
