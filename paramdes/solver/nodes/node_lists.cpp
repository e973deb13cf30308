#include "paramdes/solver/nodes/node_lists.h"

#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"

namespace ksl {

geometry_node* node_list::first_node() const { return static_cast<geometry_node*>(first()); }

// The next node's further lines are fetched as it is answered: a walk reads
// fields of a node beyond its first line, and on a list longer than the
// cache holds they would be missed one after another.
geometry_node* node_list::next_node(const geometry_node* n) const {
  auto* next = static_cast<geometry_node*>(after(n));
  if (next) {
    const char* at = reinterpret_cast<const char*>(next);
    __builtin_prefetch(at + 64);
    __builtin_prefetch(at + 128);
    __builtin_prefetch(at + 192);
  }
  return next;
}

void node_list::clear_marks(uint32_t bits) {
  walk_list<geometry_node>(*this, [bits](geometry_node* n) {
    n->mark &= ~bits;
    if (node_list* m = n->members()) m->clear_marks(bits);
  });
}

void node_list::clear_node_ordinals() {
  walk_list<geometry_node>(*this, [](geometry_node* n) {
    n->ordinal = 0;
    if (node_list* m = n->members()) m->clear_node_ordinals();
  });
}

constraint_node* constraint_list::first_node() const {
  return static_cast<constraint_node*>(first());
}

constraint_node* constraint_list::next_node(const constraint_node* n) const {
  auto* next = static_cast<constraint_node*>(after(n));
  if (next) {
    const char* at = reinterpret_cast<const char*>(next);
    __builtin_prefetch(at + 64);
    __builtin_prefetch(at + 128);
  }
  return next;
}

void constraint_list::clear_marks(uint32_t bits) {
  walk_list<constraint_node>(*this, [bits](constraint_node* n) { n->mark &= ~bits; });
}

}  // namespace ksl
