#include "paramdes/solver/nodes/split_nodes.h"

#include "paramdes/solver/geometry/predicates.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/constraint_system.h"

namespace ksl {

direction_node::direction_node(geometry_node* w, node_list* list)
    : geometry_node(w->geometry.handle, list, w->geometry.internal), wrapped(w) {
  reset();
  restore_position();
  direction_class = w->direction_class;
  constraint_system* sys = list ? list->system : nullptr;
  rigid_part = sys ? ++sys->group_counter : w->rigid_part;
  placement_weight = w->placement_weight;
  level = w->level;
}

void direction_node::set_state_v(int32_t code) {
  if (!lead_link) return;
  geometry_node* line = static_cast<d_link*>(lead_link)->far_node();
  constraint_node* c = lead_link->constraint;
  // A state passes on only from a line that already has it, over a constraint without a value
  // link. Parallel directions already agree, so they stop it here.
  if (line->geometry.type != KSL_LINE || line->state != code || c->value_link) return;
  if (g_parallel(geometry, line->geometry, res_linear(), res_angular())) return;
  wrapped->set_state_v(code);
  c->lower_state(code);
  if (parallel) parallel->lower_state(kStateNotChanged);
}

centre_node::centre_node(geometry_node* w, node_list* list)
    : geometry_node(w->geometry.handle, list, w->geometry.internal), wrapped(w) {
  reset();
  position_class = w->position_class;
  constraint_system* sys = list ? list->system : nullptr;
  rigid_part = sys ? ++sys->group_counter : w->rigid_part;
}

void centre_node::erase() {
  geometry.handle = nullptr;  // the circle's, not ours
  geometry_node::erase();
}

}  // namespace ksl
