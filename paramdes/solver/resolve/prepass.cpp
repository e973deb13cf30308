/*
 * Scans the unresolved list in up to two stages, the second only when the first made nothing, and
 * builds a derived node for each geometry whose probe qualifies. The constraints a new node uses
 * up are retired and their ends collect in a local freed list, which is drained through reduction
 * at the end. Both scans share one mark bit.
 */
#include "paramdes/solver/resolve/prepass.h"

#include <algorithm>
#include <vector>

#include "paramdes/solver/kit/mark_bits.h"
#include "paramdes/solver/nodes/node_reduction.h"
#include "paramdes/solver/nodes/prepass_probes.h"
#include "paramdes/solver/resolve/derived_nodes.h"

namespace ksl {

bool resolve_prepass(node_list* unresolved, node_list* pending, node_list* derived) {
  mark_bit pass;
  uint32_t bit = pass.take();
  // Without a mark bit the scans cannot run, so the lists are left untouched.
  if (!bit) return false;
  std::vector<geometry_node*> touched;
  node_list freed(unresolved->system);
  auto free_end = [&](geometry_node* n) {
    // Ends already derived or owned by a set stay where they are.
    if (n->list() == derived || n->owning_set()) return;
    n->move_to_list(&freed);
  };

  // Step nodes first.
  bool made = false;
  for (geometry_node* n = unresolved->first_node(); n;) {
    if (n->mark & bit) {
      n = unresolved->next_node(n);
      continue;
    }
    step_probe_visitor probe(bit, touched);
    run_probe(n, probe);
    if (!probe.candidate()) {
      n = unresolved->next_node(n);
      continue;
    }
    if (probe.dimensions == 1) {
      d_node* d = probe.last_dimension;
      new dimension_step_node(derived, d, n);
      d->retire_and_queue(pending);
      free_end(d->first_end());
      free_end(d->second_end());
    } else {
      r_node* r = probe.last_radius;
      new radius_step_node(derived, r, n);
      r->retire_solved_link();
      r->queue_value_variable(pending);
      free_end(r->circle());
    }
    made = true;
    // Freeing the ends may have taken n out of this list, so the scan restarts at the head and
    // skips nodes still marked.
    n = unresolved->first_node();
  }
  // Marks left from the step scan would make the construction scan skip those nodes.
  clear_pass_mark(touched, bit);

  // Then constructions.
  if (!made) {
    for (geometry_node* n = unresolved->first_node(); n;) {
      if (n->mark & bit) {
        n = unresolved->next_node(n);
        continue;
      }
      construction_probe_visitor probe(bit, touched);
      run_probe(n, probe);
      construction_probe& p = probe.found;
      p.ok = probe.ok;
      int32_t key = -1, special = 0;
      if (!construction_candidate(p, &key, &special)) {
        n = unresolved->next_node(n);
        continue;
      }
      // Of two angular dimensions, a perpendicular one ends up in slot 0, which stays unretired
      // below; slot 1 is retired.
      if (p.angular_count == 2 && p.angular[0]->d_type() != KSL_PERPENDICULAR)
        std::swap(p.angular[0], p.angular[1]);
      // With three plain dimensions, only the first two are passed on and retired.
      int plain = std::min(p.plain_count, 2);
      new construction_node(derived, plain > 0 ? p.plain[0] : nullptr,
                            plain > 1 ? p.plain[1] : nullptr, p.angular[0], p.angular[1], key,
                            special, p.direction);
      auto retire = [&](d_node* d) {
        d->retire_and_queue(pending);
        free_end(d->first_end());
        free_end(d->second_end());
      };
      for (int i = 0; i < plain; ++i) retire(p.plain[i]);
      if (p.angular_count == 2)
        retire(p.angular[1]);
      else if (p.angular_count == 1 && p.direction == 0)
        retire(p.angular[0]);
      made = true;
      n = unresolved->first_node();
    }
    clear_pass_mark(touched, bit);
  }

  // What the new nodes freed is classified again; a node that another node
  // now stands for waits in the unresolved list.
  while (geometry_node* n = freed.first_node()) {
    geometry_node* standing = reduce_into(n, pending);
    // The head must leave the freed list each turn, or the loop would not end.
    if (standing != n || n->list() == &freed) n->move_to_list(unresolved);
  }
  return made;
}

}  // namespace ksl
