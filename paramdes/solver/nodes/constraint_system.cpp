#include "paramdes/solver/nodes/constraint_system.h"

#include <algorithm>
#include <vector>

#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/mark_bits.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"

namespace ksl {

namespace {
void no_notification(void*, void*) {}

void erase_all(constraint_list& list) {
  while (constraint_node* c = list.first_node()) c->erase();
}

void release_anchors(list_head& anchors) {
  while (list_element* a = anchors.first()) a->remove();
}
}  // namespace

constraint_system::constraint_system(dimension_system* owner_object)
    : res_linear(kDefaultResLinear),
      res_angular(kDefaultResAngular),
      notification_hook(no_notification),
      owner(owner_object) {
  kit().res_linear = res_linear;
  kit().res_angular = res_angular;
  clear_mark_mask();
  set_configuration(1);
}

constraint_system::~constraint_system() {
  drop_results(true);
  // Whatever an interrupted analysis left in the work lists goes back first,
  // so that every node is erased exactly once.
  queue_list.move_all(&geometry_list);
  holding_list.move_all(&geometry_list);
  erase_all(dimension_list);
  erase_all(radius_list);
  erase_all(equation_list);
  while (geometry_node* g = geometry_list.first_node()) g->erase();
  delete placement_queue;
}

void constraint_system::load_kit_values() {
  kit().res_linear = res_linear;
  kit().res_angular = res_angular;
  kit().configuration_index = configuration_index;
}

void constraint_system::set_configuration(int32_t index) {
  configuration_index = index;
  kit().configuration_index = index;
}

void constraint_system::drop_turns() {
  for (geometry_node* n : turned_round) n->drawn_turned_round = 0;
  turned_round.clear();
  for (auto [c, sense] : turned_senses)
    if (d_node* d = c->as_d_node()) d->sense = sense;
  turned_senses.clear();
  senses_from_angles = false;
}

void constraint_system::drop_results(bool discard) {
  // Before a geometry or a dimension goes, whatever the state: the turns
  // may name it.
  drop_turns();
  if (state == kNoAnalysis && !discard) return;
  repeated.clear();
  restated.clear();
  restated_first.clear();
  restated_by_width.clear();
  relation_before_width.clear();
  restated_through.clear();
  erase_all(internal_dimension_list);
  erase_all(internal_radius_list);
  erase_all(internal_equation_list);
  release_anchors(anchors);
  for (constraint_node* c = dimension_list.first_node(); c; c = dimension_list.next_node(c))
    c->restore_ends();
  coupled_list.move_all(&geometry_list);
  parked_list.move_all(&geometry_list);
  solved_list.move_all(&geometry_list);

  // Every node goes to a scratch list and back in the order the application
  // added it; an internal node erases itself when dropped.  The lists an
  // evaluation leaves are in its placement order, and an analysis reads the
  // geometry in list order: the next one, made afresh (a changed value, a
  // second evaluation), would otherwise start from another order than the
  // drawing's and may settle a conflict otherwise than the same drawing
  // evaluated anew.
  node_list scratch(this);
  std::vector<geometry_node*> order;
  while (geometry_node* g = geometry_list.first_node()) {
    g->restore_member_copies();
    g->move_to(&scratch, nullptr);
    order.push_back(g);
  }
  std::stable_sort(order.begin(), order.end(),
                   [](const geometry_node* a, const geometry_node* b) { return a->serial < b->serial; });
  for (geometry_node* g : order) {
    g->move_to(&geometry_list, nullptr);
    g->drop();
  }
  if (placement_queue) {
    placement_queue->clear();
    delete placement_queue;
    placement_queue = nullptr;
  }
  state = kNoAnalysis;
}

}  // namespace ksl
