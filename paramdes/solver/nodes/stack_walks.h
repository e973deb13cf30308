// The loop of the graph walks that keep their own stack, written once.  A
// step of such a walk holds its node (`node`) and a cursor over the node's
// links (`links`, one of the cursors of nodes/visible_links.h); the walk
// takes the next link of the step on top and hands it to the visit, which
// pushes the steps it enters.  The step the visit is given lives in the
// stack: once the visit has pushed, the step may have moved, so a visit
// does what it has to do to its own step before it pushes.
#ifndef TARVEX_PARAMDES_SOLVER_NODES_STACK_WALKS_H
#define TARVEX_PARAMDES_SOLVER_NODES_STACK_WALKS_H

#include <cstddef>
#include <type_traits>

#include "paramdes/solver/kit/walk_stack.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/visible_links.h"

namespace ksl {

// For the walks that do nothing as a step comes off the stack.
struct leave_quietly {
  template <typename Step>
  void operator()(Step&) const {}
};

// Calls visit(step, link) for each link the steps' cursors take, the top
// step first; a step whose cursor is done comes off the stack after
// leave(step).  A visit that answers (bool) ends the walk by answering
// true.  Answers whether a visit ended the walk.
template <typename Step, std::size_t N, typename Visit, typename Leave = leave_quietly>
bool walk_links(walk_stack<Step, N>& work, Visit visit, Leave leave = {}) {
  while (!work.empty()) {
    Step& s = work.back();
    d_link* l = s.links.take(s.node);
    if (!l) {
      leave(s);
      work.pop_back();
      continue;
    }
    if constexpr (std::is_same_v<decltype(visit(s, l)), bool>) {
      if (visit(s, l)) return true;
    } else {
      visit(s, l);
    }
  }
  return false;
}

// walk_links over the links that carry a dimension: visit(step, link,
// dimension); the others are passed over.
template <typename Step, std::size_t N, typename Visit, typename Leave = leave_quietly>
bool walk_dimensions(walk_stack<Step, N>& work, Visit visit, Leave leave = {}) {
  return walk_links(
      work,
      [&](Step& s, d_link* l) {
        d_node* d = l->constraint->as_d_node();
        if constexpr (std::is_same_v<decltype(visit(s, l, d)), bool>) {
          return d && visit(s, l, d);
        } else {
          if (d) visit(s, l, d);
        }
      },
      leave);
}

}  // namespace ksl

#endif
