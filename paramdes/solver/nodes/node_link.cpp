#include "paramdes/solver/nodes/node_link.h"

#include "paramdes/solver/nodes/geometry_node.h"

namespace ksl {

node_link* link_list::first_link() const { return static_cast<node_link*>(first()); }

node_link* link_list::next_link(const node_link* l) const {
  return static_cast<node_link*>(after(l));
}

node_link::node_link(constraint_node* c, link_list* list) : list_element(list, nullptr), constraint(c) {
  ++list->visible;
}

void node_link::remove() {
  if (!hidden && list()) --list()->visible;
  list_element::remove();
}

link_list* node_link::hide() {
  if (hidden) return nullptr;
  link_list* l = list();
  move_to_back();
  hidden = 1;
  --l->visible;
  return l;
}

link_list* node_link::unhide() {
  if (!hidden) return nullptr;
  link_list* l = list();
  move_to_front();
  hidden = 0;
  ++l->visible;
  return l;
}

geometry_node* node_link::geometry() const {
  // Set members answer their set once sets exist; a plain node answers
  // itself.
  return list() ? list()->owner : nullptr;
}

void node_link::move_to_node(geometry_node* node) {
  link_list* from = list();
  link_list* to = node->dimension_links;
  if (hidden) {
    move_to(to, nullptr);
    move_to_back();
    return;
  }
  --from->visible;
  move_to(to, nullptr);
  ++to->visible;
}

}  // namespace ksl
