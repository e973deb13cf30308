/*
 * Decides whether some node of a set qualifies for a step or a construction, without building
 * either. prepass_possible walks step probes from the nodes first and turns to construction probes
 * only when no step qualifies; both passes use one mark bit, cleared between them. What a
 * construction probe collects goes through construction_candidate, which checks the counts, to
 * construction_key, which numbers the pattern. The refusal tests then compare directions, using
 * for point pairs a line found through both points.
 */
#include "paramdes/solver/nodes/prepass_probes.h"

#include "paramdes/solver/kit/mark_bits.h"
#include "paramdes/solver/nodes/visible_links.h"

namespace ksl {

bool construction_candidate(const construction_probe& p, int32_t* key, int32_t* special) {
  if (!p.ok) return false;
  int plain = p.plain_count, angular = p.angular_count;
  // A missing perpendicular direction counts as one more item. One angular dimension alone gives 0
  // + 1 + 1 = 2 and passes when direction is 0, but fails with 1 when a direction is set. One
  // plain dimension alone also reaches 2 here; construction_key turns it down later.
  bool counts = (plain <= 2 && angular <= 1 && plain + angular + (p.direction == 0 ? 1 : 0) >= 2) ||
                (plain == 0 && angular == 2);
  if (!counts) return false;
  *key = construction_key(p, special);
  return *key != -1;
}

void clear_pass_mark(std::vector<geometry_node*>& touched, uint32_t bit) {
  for (geometry_node* n : touched) n->mark &= ~bit;
  touched.clear();
}

namespace {

// ---------------------------------------------------------------------------
// The pattern tests of the construction key.

// 0 point-point, 1 point-line, 2 line-line; -1 for any other pair.
int pair_code(const d_node* d) {
  int32_t a = g_reduced_type(d->first_end()->geometry.type);
  int32_t b = g_reduced_type(d->second_end()->geometry.type);
  if ((a != 0 && a != 1) || (b != 0 && b != 1)) return -1;
  // The sum forgets the order: point-line and line-point both give 1, which is why line_end has to
  // look up which end is the line.
  return a + b;
}

// The end that is a line, else the second end.
geometry_node* line_end(const d_node* d) {
  return is_line(d->first_end()) ? d->first_end() : d->second_end();
}

template <typename F>
void each_visible_coincident(geometry_node* n, F f) {
  each_visible_dimension(n, [&](d_link* l, d_node* d) {
    if (d->d_type() == KSL_COINCIDENT) f(l->far_node());
  });
}

// A line through both nodes: reached from x by a coincidence, and itself
// coincident with something of y's rigid part.
geometry_node* line_through(geometry_node* x, geometry_node* y) {
  geometry_node* found = nullptr;
  each_visible_coincident(x, [&](geometry_node* line) {
    // The callback returns nothing and so cannot stop the walk; found makes the remaining calls
    // idle and lets the first match win.
    if (found || !is_line(line)) return;
    each_visible_coincident(line, [&](geometry_node* m) {
      if (!found && m != x && m->rigid_part == y->rigid_part) found = line;
    });
  });
  return found;
}

// The line through both ends of a point-point dimension.
geometry_node* h_line(const d_node* d) { return line_through(d->first_end(), d->second_end()); }

// A null line counts as not parallel, so the result of h_line can be passed in unchecked.
bool parallel(const geometry_node* a, const geometry_node* b) {
  return a && b && a->same_direction(b);
}
bool perpendicular(const geometry_node* a, const geometry_node* b) {
  return a && b && a->perpendicular_direction(b);
}

// The order of the ends is ignored: dimensions between parts 3 and 7 and between 7 and 3 match.
bool same_two_parts(const d_node* a, const d_node* b) {
  int32_t p = a->first_end()->rigid_part, q = a->second_end()->rigid_part;
  int32_t r = b->first_end()->rigid_part, s = b->second_end()->rigid_part;
  return (p == r && q == s) || (p == s && q == r);
}

// Two point distances are refused when they join the same two parts or when their lines are
// parallel. If either line is missing, only the parts decide.
bool refuses_two_points(const d_node* d0, const d_node* d1) {
  if (same_two_parts(d0, d1)) return true;
  geometry_node* h0 = h_line(d0);
  geometry_node* h1 = h_line(d1);
  return h0 && h1 && parallel(h0, h1);
}

// Key 16: a line through an end of the first dimension and an end of the
// second that stands perpendicular on another such line.
bool refuses_angle_two_points(const d_node* d0, const d_node* d1) {
  if (refuses_two_points(d0, d1)) return true;
  geometry_node* h1 = h_line(d1);
  for (geometry_node* x : {d0->first_end(), d0->second_end()})
    for (geometry_node* y : {d1->first_end(), d1->second_end()}) {
      if (y->rigid_part == x->rigid_part) continue;
      geometry_node* xy = line_through(x, y);
      if (!xy) continue;
      std::vector<geometry_node*> others{y == d1->first_end() ? d1->second_end() : d1->first_end()};
      if (h1) each_visible_coincident(h1, [&](geometry_node* m) { others.push_back(m); });
      for (geometry_node* z : others) {
        if (z->rigid_part == y->rigid_part) continue;
        geometry_node* xz = line_through(x, z);
        if (xz && perpendicular(xz, xy)) return true;
      }
    }
  return false;
}

// Whether a and b are parallel to different ends of the angle.
bool along_both_ends(const geometry_node* a, const geometry_node* b, const d_node* g) {
  geometry_node* p = g->first_end();
  geometry_node* q = g->second_end();
  return (parallel(a, p) && parallel(b, q)) || (parallel(a, q) && parallel(b, p));
}

bool refuses(int32_t key, const construction_probe& pr, int32_t* special) {
  const d_node* d0 = pr.plain[0];
  const d_node* d1 = pr.plain[1];
  // Null for keys below 16. The cases that read g have keys of 17 or more, which come with at
  // least one angular dimension.
  const d_node* g = pr.angular[0];
  switch (key) {
    case 0:
      return refuses_two_points(d0, d1);
    case 1:
    case 4: {
      const d_node* pl = key == 1 ? d0 : d1;
      geometry_node* h = h_line(key == 1 ? d1 : d0);
      return h && perpendicular(h, line_end(pl));
    }
    case 2:
    case 8: {
      const d_node* ll = key == 2 ? d0 : d1;
      geometry_node* h = h_line(key == 2 ? d1 : d0);
      return h && perpendicular(h, line_end(ll));
    }
    case 5:
    case 6:
    case 9:
      return parallel(line_end(d0), line_end(d1));
    case 10:
      return parallel(d0->first_end(), d1->first_end());
    case 16:
      return refuses_angle_two_points(d0, d1);
    case 17:
    case 20: {
      geometry_node* l = line_end(key == 17 ? d0 : d1);
      geometry_node* h = h_line(key == 17 ? d1 : d0);
      geometry_node* p = g->first_end();
      geometry_node* q = g->second_end();
      // With l along one end of the angle, the pattern is refused only if h runs along the other
      // end. With l along neither, it is accepted only if h exists and is rigid with l, and that
      // is the case special reports.
      if (parallel(l, p) || parallel(l, q))
        return (parallel(l, p) && parallel(h, q)) || (parallel(l, q) && parallel(h, p));
      if (!h || h->rigid_part != l->rigid_part) return true;
      *special = 1;
      return false;
    }
    case 18:
    case 24: {
      geometry_node* l = (key == 18 ? d0 : d1)->first_end();
      geometry_node* h = h_line(key == 18 ? d1 : d0);
      geometry_node* p = g->first_end();
      geometry_node* q = g->second_end();
      if (!parallel(l, p) && !parallel(l, q)) return true;
      return h && (perpendicular(h, l) || parallel(h, p) || parallel(h, q));
    }
    case 21: {
      geometry_node* l0 = line_end(d0);
      geometry_node* l1 = line_end(d1);
      return !(along_both_ends(l0, l1, g) && !parallel(l0, l1));
    }
    case 25:
      return !along_both_ends(line_end(d0), d1->first_end(), g);
    case 26:
      return !along_both_ends(d0->first_end(), d1->first_end(), g);
    case 48:
      return parallel(g->first_end(), g->second_end());
    case 64: {
      const d_node* g1 = pr.angular[1];
      if (g->d_type() != KSL_PERPENDICULAR && g1->d_type() != KSL_PERPENDICULAR) return true;
      geometry_node* a0 = g->first_end();
      geometry_node* b0 = g->second_end();
      geometry_node* a1 = g1->first_end();
      geometry_node* b1 = g1->second_end();
      // Two angles whose first ends are parallel and whose second ends are parallel repeat each
      // other; the next line refuses the same pairing turned by a right angle.
      if (parallel(a0, a1) && parallel(b0, b1)) return true;
      return perpendicular(a0, a1) && perpendicular(b0, b1);
    }
    default:
      return true;
  }
}

}  // namespace

// Every return of -1 leaves special at 0, so the flag carries meaning only together with a real
// key.
int32_t construction_key(const construction_probe& p, int32_t* special) {
  *special = 0;
  // A probe goes on counting beyond the entries it stores, so the cap keeps the loops and the
  // pattern to the first two dimensions.
  int plain = std::min(p.plain_count, 2);
  int angular = p.angular_count;
  for (int i = 0; i < plain; ++i)
    if (!p.plain[i]->joins_parts() || p.plain[i]->has_rival()) return -1;
  for (int i = 0; i < angular; ++i)
    if (p.angular[i]->has_rival()) return -1;
  // A single non-angular dimension leaves the second term of every pattern
  // undefined: no construction is made from it.
  if (plain == 1) return -1;
  // A point-line pair followed by a line-line pair gives 1 + 4 * 2 = 9, and 25 with one angle.
  // Angles alone give 48 for one and 64 for two, above the 26 that two plain dimensions with one
  // angle can reach.
  int32_t key;
  if (plain == 0) {
    key = 32 + 16 * angular;
  } else {
    int s0 = pair_code(p.plain[0]);
    int s1 = pair_code(p.plain[1]);
    if (s0 < 0 || s1 < 0) return -1;
    key = s0 + 4 * s1 + 16 * angular;
  }
  if (refuses(key, p, special)) {
    *special = 0;
    return -1;
  }
  return key;
}

bool prepass_possible(geometry_node* const* nodes, int count) {
  mark_bit pass;
  uint32_t bit = pass.take();
  if (!bit) return false;
  std::vector<geometry_node*> touched;
  bool possible = false;
  for (int i = 0; i < count && !possible; ++i) {
    geometry_node* n = nodes[i];
    if (!n || (n->mark & bit)) continue;
    step_probe_visitor probe(bit, touched);
    run_probe(n, probe);
    possible = probe.candidate();
  }
  // The construction pass reuses the bit, and a mark left by a step probe would make it skip that
  // node. The call also runs after a success, since the marks sit on the nodes themselves.
  clear_pass_mark(touched, bit);
  for (int i = 0; i < count && !possible; ++i) {
    geometry_node* n = nodes[i];
    if (!n || (n->mark & bit)) continue;
    construction_probe_visitor probe(bit, touched);
    run_probe(n, probe);
    // The visitor records failure in its own ok, not in found.ok, so without this copy a failed
    // walk would still pass as a candidate.
    probe.found.ok = probe.ok;
    int32_t key = -1, special = 0;
    possible = construction_candidate(probe.found, &key, &special);
  }
  clear_pass_mark(touched, bit);
  return possible;
}

}  // namespace ksl
