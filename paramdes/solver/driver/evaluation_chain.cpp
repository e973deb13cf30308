#include "paramdes/solver/driver/evaluation_chain.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "paramdes/solver/driver/fixed_place_conflicts.h"
#include "paramdes/solver/driver/fixed_radius_conflicts.h"
#include "paramdes/solver/driver/line_distance_conflicts.h"
#include "paramdes/solver/driver/node_walks.h"
#include "paramdes/solver/driver/parallel_radius_conflicts.h"
#include "paramdes/solver/driver/placement_queue.h"
#include "paramdes/solver/geometry/geometry_record.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/nodes/constraint_system.h"
#include "paramdes/solver/nodes/node_link.h"
#include "paramdes/solver/nodes/node_visitor.h"
#include "paramdes/solver/nodes/radius_node.h"

namespace ksl {

namespace {
driver_trace_fn trace_hook = nullptr;
}  // namespace

int satisfaction_check_switch = 0;

void set_driver_trace(driver_trace_fn hook) { trace_hook = hook; }

void driver_trace(const char* label) {
  if (trace_hook) trace_hook(label);
}

namespace {

// Whether the application changed a value of a constraint that the last
// analysis left out of every placed group: a numeric group that found no
// solution (its constraints still in the reset state), or a conflict of
// classes.  Placing again on that analysis would not read the value, and
// the group would stay as the old values left it, where the new ones may
// agree (or contradict in another way).  So too with any changed value
// while the analysis gave a constraint up: it weighed the values against
// each other as they were, and a new value may end the contradiction.
bool unplaced_value_changed(constraint_system& sys) {
  bool changed = false, given_up = false;
  auto value_changed = [](constraint_node* c) {
    const dimension_record* r = c->record();
    return r && r->value_changed();
  };
  each_application_constraint(sys, [&](constraint_node* c) {
    given_up = given_up || c->state == kStateNotConsistent;
    if (changed || (c->state != kStateReset && c->state != kStateConflict)) return;
    changed = value_changed(c);
  });
  // Values are read only where a constraint was given up: a drawing
  // without a conflict reads none here.
  if (!changed && given_up)
    each_application_constraint(sys, [&](constraint_node* c) { changed = changed || value_changed(c); });
  return changed;
}

// Whether an angle's value changed where the analysis took lines' senses
// from the angles: it turned lines round against their drawing, weighed
// lines whose senses angles alone give, or met
// angles either way round through relations and distances that leave the
// senses open.  Read with the old values, the turns would stay, and an
// angle that now asks the other sense would be met up to a half turn and
// reported solved on a line that runs against it.
bool sensed_angle_changed(constraint_system& sys) {
  const bool sensed = !sys.turned_round.empty() || sys.senses_from_angles ||
                      std::any_of(sys.restated.begin(), sys.restated.end(), [](constraint_node* c) {
                        d_node* d = c->as_d_node();
                        return d && d->d_type() == KSL_ANGLE;
                      });
  if (!sensed) return false;
  bool changed = false;
  each_d_node(sys.dimension_list, [&](d_node* d) {
    const dimension_record* r = d->record();
    changed = changed || (d->d_type() == KSL_ANGLE && r && r->value_changed());
  });
  return changed;
}

}  // namespace

bool start_evaluation(constraint_system& sys, int re) {
  sys.reuse = re;
  if (poll_abort(true)) return false;
  sys.load_kit_values();
  bool entered_undone = sys.state == kUndone;
  if (re && sys.state == kReported) {
    // Back to the application's geometry of before the last evaluation,
    // keeping that result as the saved one.
    sys.set_configuration(1);
    each_placed_list(sys, [](geometry_node* n) { n->invert_motion(); });
    each_d_node(sys.dimension_list, [](d_node* d) { d->swap_help_points(); });
    each_placed_list(sys, [](geometry_node* n) { n->save_state(); });
    each_application_constraint(sys, [](constraint_node* c) { c->save_state(); });
    sys.state = kUndone;
    each_d_node(sys.dimension_list, [](d_node* d) { d->update_application(); });
    each_placed_list(sys, [](geometry_node* n) { n->apply_to_application(); });
    sys.set_configuration(0);
  } else if (re && entered_undone) {
    each_node(sys.coupled_list, [](geometry_node* n) { n->swap_saved(); });
    each_node(sys.solved_list, [](geometry_node* n) { n->swap_saved(); });
    each_node(sys.geometry_list, [](geometry_node* n) { n->swap_saved(); });
    each_application_constraint(sys, [](constraint_node* c) { c->swap_saved(); });
    each_d_node(sys.dimension_list, [](d_node* d) { d->swap_help_points(); });
  }
  // The application's geometry is now as the last analysis read it: with a
  // changed value in a group that analysis did not place, the analysis is
  // made again, as for a drawing given with the new value.
  if (sys.state == kUndone && (unplaced_value_changed(sys) || sensed_angle_changed(sys))) sys.drop_results(false);
  if (sys.state == kUndone) {
    sys.reuse = kAnalysisReused;
    sys.set_configuration(1);
    each_node(sys.solved_list, [](geometry_node* n) { n->mark_solved(); });
    auto rerun = [](geometry_node* n) { n->init_status(true); };
    each_node(sys.solved_list, rerun);
    each_node(sys.geometry_list, rerun);
    each_node(sys.coupled_list, rerun);
    each_constraint_list(sys, [](constraint_node* c) { c->prepare_rerun(); });
    return true;
  }
  sys.reuse = kFullAnalysis;
  sys.drop_results(false);
  if (sys.geometry_list.empty()) return false;
  sys.set_configuration(1);
  set_up_analysis(sys);
  return true;
}

void set_up_analysis(constraint_system& sys) {
  if (kit().walk_shortcuts) {
    // One walk restores, resets, flags and prepares each node, where the
    // full form walks the geometry four times.  Each step reads and writes
    // its own node (a set's restore and fixed flag read its members'
    // positions and freedoms, which no reset changes), and the constraint
    // resets between move no geometry and change no freedoms.
    auto set_up = [](geometry_node* k) {
      k->restore_position();
      k->reset();
      k->update_fixed_flag();
    };
    each_top_node(sys.geometry_list, [&](geometry_node* n) {
      set_up(n);
      n->prepare_variable();
      if (node_list* m = n->members()) each_node(*m, set_up);
    });
  } else {
    each_node(sys.geometry_list, [](geometry_node* n) { n->restore_position(); });
    each_node(sys.geometry_list, [](geometry_node* n) { n->reset(); });
  }
  each_constraint(sys.dimension_list, [](constraint_node* c) {
    c->reset();
    if (d_node* d = c->as_d_node()) d->capture_sense();
  });
  each_constraint(sys.radius_list, [](constraint_node* c) { c->reset(); });
  each_constraint(sys.equation_list, [](constraint_node* c) { c->reset(); });
  if (!kit().walk_shortcuts) {
    each_node(sys.geometry_list, [](geometry_node* n) { n->update_fixed_flag(); });
    each_top_node(sys.geometry_list, [](geometry_node* n) { n->prepare_variable(); });
  }
  // The equations' own preparation joins here once equation nodes exist.
  delete sys.placement_queue;
  sys.placement_queue = new_placement_queue(sys);
  sys.placement_counter = 1;
}

namespace {

// An evaluation runs again at most this many times, each time with the
// conflicts found so far set aside, beside the rounds that find a conflict
// not set aside before.  A chain of conflicts shows one link a round (a
// strip of equal circles between two sides, against one radius: the next
// circle's conflict stands only once the one before it is set aside); as
// every such round sets aside something new, the chain ends the rounds.
constexpr int kConflictRounds = 4;

// Whether the given geometries are exactly those of the last evaluation, in
// the same order.
bool same_given(constraint_system& sys, int count, geometry_node* given[]) {
  for (int i = 0; i < count; ++i)
    if (!given[i] || given[i]->group_index != i) return false;
  bool other = false;
  auto check = [&](geometry_node* n) {
    if (n->group_index >= count) other = true;
  };
  each_node(sys.solved_list, check);
  each_node(sys.coupled_list, check);
  each_node(sys.geometry_list, check);
  return !other;
}

// One round of an evaluation up to the report: the analysis (unless a
// re-evaluation reuses it), the generic pass (when full) and the real
// pass.  The constraints set aside are retired before the analysis reads
// the graph, which then solves what the rest determines as if they were
// not drawn.  False when the evaluation failed (and was dropped).
bool evaluation_round(constraint_system& sys, int count, geometry_node* given[], int re,
                      bool full, int round) {
  sys.given_up.clear();
  sys.placement_misses = sys.numeric_misses = 0;
  if (!start_evaluation(sys, re)) {
    // A re-evaluation that cannot start keeps the last results, unless an
    // earlier round has already replaced them.
    if (re == 0 || round > 0) fail_evaluation(sys);
    return false;
  }
  // A new analysis starts from every constraint: a changed value may have
  // settled a conflict found before.
  if (round == 0 && sys.reuse == kFullAnalysis) sys.set_aside.clear();
  bool ok;
  if (sys.reuse != kFullAnalysis) {
    ok = same_given(sys, count, given) || build_anchors(sys, count, given);
  } else {
    // Relations that tie one place to two fixed places are read before the
    // classes would take both places in, the one made last set aside.
    find_fixed_place_conflicts(sys, &sys.set_aside);
    // So too distances along a fixed line whose loops cannot hold.
    find_line_distance_conflicts(sys, &sys.set_aside);
    // And radius values on an equal-radius chain that a fixed circle settles.
    find_fixed_radius_conflicts(sys, &sys.set_aside);
    // And radius values on a chain that a circle between fixed parallel
    // sides settles.
    find_parallel_radius_conflicts(sys, &sys.set_aside);
    for (constraint_node* c : sys.set_aside) c->retire(kStateNotConsistent);
    ok = analyse(sys, count, given) && build_anchors(sys, count, given);
  }
  ok = ok && before_placement(sys);
  // A first evaluation checks the dimensions after each pass.
  const bool check = re == 0;
  if (ok && full) {
    sys.set_configuration(2);
    ok = prepare_placement(sys);
    if (ok) {
      perturb(sys);
      ok = place_pass(sys, 0) && (!check || satisfaction_check(sys, 1));
    }
    if (ok) sys.set_configuration(1);
  }
  ok = ok && prepare_placement(sys) && place_pass(sys, 1) &&
       (!check || satisfaction_check(sys, 2));
  if (!ok) fail_evaluation(sys);
  return ok;
}

// Reaches the group of a node that came out not consistent, up to its
// fixed geometry, where groups meet without moving one another.
class failed_group_visitor : public node_visitor {
 public:
  bool visit(geometry_node* node) override { return !node->is_fixed(); }
};

bool not_consistent(const constraint_node* c) { return c->state == kStateNotConsistent; }

// Held given geometry is placed first and the rest of its group around it;
// where the group's dimensions cannot keep it where it was drawn, that
// placement fails or gives up constraints, and the group would come out
// not consistent although it solves with the given geometry moved.  The
// given geometry of every group left with a geometry or an application
// constraint not consistent is released, so that the next evaluation
// places it in the group's own order.  True when one was released.
bool release_failed_holds(constraint_system& sys, int count, geometry_node* given[]) {
  if (sys.mode == KSL_MINIMUM_MOVE_SOLVE || count <= 0 || !given) return false;
  bool any = !sys.placement_flag;
  each_application_constraint(sys, [&](constraint_node* c) { any = any || not_consistent(c); });
  if (!any) return false;
  failed_group_visitor v;
  std::vector<geometry_node*> seeds;
  each_placed_list(sys, [&](geometry_node* n) {
    bool failed = n->state == kStateNotConsistent;
    for (node_link* l = n->dimension_links->first_link(); l && !failed;
         l = n->dimension_links->next_link(l))
      failed = l->constraint && not_consistent(l->constraint);
    if (!failed || (n->mark & v.bit())) return;
    seeds.push_back(n);
    n->traverse(&v, nullptr, 0);
  });
  bool released = false;
  for (int i = 0; i < count; ++i)
    if (given[i] && (given[i]->mark & v.bit()))
      released = sys.released_holds.insert(given[i]).second || released;
  for (geometry_node* n : seeds) n->traverse(nullptr, nullptr, v.bit());
  v.give_back();
  return released;
}

// The free geometry of the application a constraint acts on (up to two).
// Geometry joined into classes: a union-find over the geometry met, each
// class named by its root.
struct geometry_classes {
  std::unordered_map<geometry_node*, geometry_node*> up;
  geometry_node* root(geometry_node* g) {
    auto it = up.try_emplace(g, g).first;
    while (it->second != it->first) {
      auto next = up.find(it->second);
      it->second = next->second;
      it = next;
    }
    return it->first;
  }
  void join(geometry_node* a, geometry_node* b) {
    a = root(a);
    b = root(b);
    if (a != b) up[b] = a;
  }
};

void constraint_ends(constraint_node* c, geometry_node* out[2]) {
  out[0] = out[1] = nullptr;
  auto application = [](geometry_node* end, geometry_node* initial) {
    return end && end->is_internal() && initial && !initial->is_internal() ? initial : end;
  };
  if (d_node* d = c->as_d_node(); d && d->first_link) {
    out[0] = application(d->first_end(), d->initial_first);
    out[1] = application(d->second_end(), d->initial_second);
  } else if (r_node* r = c->as_r_node(); r && r->first_link) {
    out[0] = r->circle();
  }
  for (int i = 0; i < 2; ++i)
    if (out[i] && out[i]->is_fixed()) out[i] = nullptr;
}

// A placement that finds no place (the circles of two distances that do
// not meet, a distance to a line beyond a circle's reach) leaves every
// dimension of its chain not consistent and its geometry where drawn.  Of
// such a conflict one dimension is given up, the one made last whose
// leaving out ends it: the evaluation runs again with each dimension of
// the conflict set aside in turn, from the last made, until a round
// leaves none of the others not consistent.  The rest then place what
// they determine.  The dimensions found not consistent are taken apart
// into conflicts by the free geometry they share (fixed geometry parts
// them), each searched on its own, the one holding the dimension made
// last first.  Where no single dimension ends a conflict, it is reported
// as the placement found it.  A numeric group that finds no solution is
// left to its own failure: the iteration cannot tell a conflict of values
// from a start that does not reach a solution.
class miss_search {
 public:
  // Whether the evaluation runs another round for the search; the trial,
  // when one is to be made, is put into set_aside.
  bool next_round(constraint_system& sys) {
    if (!trial_) return start(sys);
    // It ends the conflict where a placement that missed now finds its
    // place and none of the others of the chain is left not consistent;
    // an over-defined radius class, where its circles and the rest of the
    // chain come out neither over-defined nor not consistent.
    bool ended = over_ ? sys.given_up.empty() && std::ranges::none_of(chain_, [&](constraint_node* c) {
      return c != trial_ && (not_consistent(c) || c->status_of_state() == D_OVER_DEFINED);
    }) && std::ranges::none_of(circles_, [](geometry_node* g) { return g->status_of_state() == G_OVER_DEFINED; })
                             : sys.placement_misses < misses_ && std::ranges::none_of(chain_, [&](constraint_node* c) {
                                 return c != trial_ && not_consistent(c);
                               });
    constraint_node* trial = std::exchange(trial_, nullptr);
    // An over-defined radius class whose relations agree: leaving out the
    // one made last may end it only by freeing a circle (a concentric that
    // the radius and a tangency do not give), which then moves off it,
    // where an earlier one is the repeat the rest already say, met where
    // the rest place the circles.  A trial whose leaving out frees a circle
    // of the class (the rest no longer determine it) is no repeat either,
    // though the freed circle, kept near where drawn, may happen to meet it
    // (a centre drawn on the line through the concentric's point and a
    // point the circle passes through).  The first that ends it met is
    // kept; where none does, the first that ended it at all, the one made
    // last, is given up after all (a real conflict).
    if (over_ && !fallback_only_) {
      if (ended && (round_gave_up(sys, trial) || frees_circle(sys, trial))) {
        if (!fallback_) fallback_ = trial;
        ended = false;
      }
      if (!ended && fallback_ && (next_ >= chain_.size() || trials_ >= kTrials)) {
        std::erase(sys.set_aside, trial);
        fallback_only_ = true;
        trial_ = std::exchange(fallback_, nullptr);
        sys.set_aside.push_back(trial_);
        return true;
      }
    }
    if (fallback_only_) {
      fallback_only_ = false;
      ended = true;
    }
    // An ending trial stays set aside, and the round is the ground of the
    // next search.
    if (ended) {
      fallback_ = nullptr;
      return start(sys);
    }
    std::erase(sys.set_aside, trial);
    return try_next(sys);
  }

 private:
  // The most rounds the search adds to an evaluation: a drawing with long
  // chains in conflict is evaluated again only so many times.
  static constexpr int kTrials = 8;

  // Whether the round just made, with the trial left out, left free what
  // the trial holds of a circle of the class: an equal radius or a radius
  // holds the radius alone (a circle whose place nothing gives stays free
  // there whatever is left out), any other relation its place as well.
  bool frees_circle(constraint_system& sys, constraint_node* trial) const {
    geometry_node* ends[2];
    constraint_ends(trial, ends);
    const bool radius_only = trial->as_r_node() || trial->d_type() == KSL_EQUAL_RADIUS;
    const uint32_t held = radius_only ? kFreeRadius : ~0u;
    return std::ranges::any_of(circles_, [&](geometry_node* g) {
      return (g == ends[0] || g == ends[1]) && (left_free(sys, g) & held) != 0;
    });
  }

  // Reads the conflicts of a round made without a trial that failed.
  bool start(constraint_system& sys) {
    chain_.clear();
    std::vector<constraint_node*> found;
    if (trials_ < kTrials && sys.placement_misses > 0 && sys.numeric_misses == 0 && sys.given_up.empty() &&
        sys.reuse == kFullAnalysis) {
      const std::unordered_set<constraint_node*> aside(sys.set_aside.begin(), sys.set_aside.end());
      each_application_constraint(sys, [&](constraint_node* c) {
        if (not_consistent(c) && !aside.contains(c) && !unended_.contains(c)) found.push_back(c);
      });
    }
    over_ = false;
    if (found.empty()) return start_radius_class(sys);
    // The conflict of the one made last: the constraints that free geometry
    // joins to it, found with a union of the constraints by shared ends.
    std::vector<size_t> up(found.size());
    for (size_t i = 0; i < up.size(); ++i) up[i] = i;
    auto root = [&](size_t i) {
      while (up[i] != i) i = up[i] = up[up[i]];
      return i;
    };
    std::unordered_map<geometry_node*, size_t> first_on;
    size_t last = 0;
    for (size_t i = 0; i < found.size(); ++i) {
      if (found[i]->serial() > found[last]->serial()) last = i;
      geometry_node* ends[2];
      constraint_ends(found[i], ends);
      for (geometry_node* g : ends) {
        if (!g) continue;
        auto [at, fresh] = first_on.emplace(g, i);
        if (!fresh) up[root(i)] = root(at->second);
      }
    }
    for (size_t i = 0; i < found.size(); ++i)
      if (root(i) == root(last)) chain_.push_back(found[i]);
    std::ranges::sort(chain_, [](constraint_node* a, constraint_node* b) { return a->serial() > b->serial(); });
    misses_ = sys.placement_misses;
    next_ = 0;
    return try_next(sys);
  }

  // A free circle that equal radii tie to a fixed circle takes that radius
  // as a value; where what it touches settles its radius as well, the
  // analysis leaves the circle unplaced and every constraint on it
  // over-defined, as it cannot tell relations from the value.  Of such a
  // conflict the constraint made last whose leaving out places the circles
  // is given up, as for a placement that missed.
  bool start_radius_class(constraint_system& sys) {
    if (trials_ >= kTrials || sys.numeric_misses > 0 || !sys.given_up.empty() || sys.reuse != kFullAnalysis)
      return false;
    const std::unordered_set<constraint_node*> aside(sys.set_aside.begin(), sys.set_aside.end());
    geometry_classes classes;
    auto root = [&](geometry_node* g) { return classes.root(g); };
    std::vector<d_node*> equal;
    each_application_constraint(sys, [&](constraint_node* c) {
      d_node* d = c->as_d_node();
      if (!d || d->d_type() != KSL_EQUAL_RADIUS || aside.contains(c)) return;
      geometry_node* a = d->first_end();
      geometry_node* b = d->second_end();
      if (!a || !b || a->geometry.type != KSL_CIRCLE || b->geometry.type != KSL_CIRCLE) return;
      equal.push_back(d);
      classes.join(a, b);
    });
    if (equal.empty()) return false;
    std::unordered_set<geometry_node*> fixed;
    for (auto& [g, parent] : classes.up)
      if (g->is_fixed_geometry()) fixed.insert(root(g));
    circles_.clear();
    for (auto& [g, parent] : classes.up)
      if (!g->is_fixed() && !g->is_internal() && g->status_of_state() == G_OVER_DEFINED && fixed.contains(root(g)))
        circles_.push_back(g);
    if (circles_.empty()) return false;
    const std::unordered_set<geometry_node*> over(circles_.begin(), circles_.end());
    each_application_constraint(sys, [&](constraint_node* c) {
      if (aside.contains(c) || unended_.contains(c) || c->status_of_state() != D_OVER_DEFINED) return;
      geometry_node* ends[2];
      constraint_ends(c, ends);
      if (over.contains(ends[0]) || over.contains(ends[1])) chain_.push_back(c);
    });
    if (chain_.empty()) return false;
    std::ranges::sort(chain_, [](constraint_node* a, constraint_node* b) { return a->serial() > b->serial(); });
    over_ = true;
    next_ = 0;
    return try_next(sys);
  }

  bool try_next(constraint_system& sys) {
    if (next_ >= chain_.size() || trials_ >= kTrials) {
      // No one dimension ends this conflict: it stays as found.  The round
      // just made had a trial set aside: one more without it, from which
      // the other conflicts are searched.
      unended_.insert(chain_.begin(), chain_.end());
      chain_.clear();
      return true;
    }
    ++trials_;
    trial_ = chain_[next_++];
    sys.set_aside.push_back(trial_);
    return true;
  }

  std::vector<constraint_node*> chain_;
  std::unordered_set<constraint_node*> unended_;
  size_t next_ = 0;
  int32_t misses_ = 0;  // the placements that missed in the round the search read
  int trials_ = 0;
  constraint_node* trial_ = nullptr;
  constraint_node* fallback_ = nullptr;  // the first trial that ended an over-defined class by freeing it
  bool fallback_only_ = false;           // the round runs with the fallback set aside again
  bool over_ = false;                   // the chain is an over-defined radius class
  std::vector<geometry_node*> circles_;  // its free circles
};

// An evaluation that gives up two or more dimensions sharing free geometry
// may have given up each against the rest in turn (an angle left out
// against a line put on a fixed line, then a point off that line against
// the same tie), where giving up one made before them alone ends the
// conflict.  Of such a conflict, the dimensions acting on its free
// geometry, relations included, are set aside alone in turn, from the one
// made last, in the place of those given up; the first whose round gives
// up nothing else of the conflict (and nothing new elsewhere) is kept.
// Where none does, one more round without a trial brings back the
// evaluation as it was.  Relations that contradict only among themselves
// (none of them not consistent) are left as found.
class shared_conflict_search {
 public:
  // Whether a search has begun and not yet ended: no other search runs.
  bool searching() const { return !done_ && !candidates_.empty(); }

  // Whether the evaluation runs another round for the search.
  bool next_round(constraint_system& sys) {
    if (done_) return false;
    if (restoring_) {
      done_ = true;
      return false;
    }
    if (!trial_) return start(sys);
    constraint_node* trial = std::exchange(trial_, nullptr);
    // A radius the round found said twice is noted given up only so that
    // the next round places its circle without it; met there, it is a
    // repeat of what the rest say, no conflict left standing.
    bool ended = std::ranges::all_of(sys.given_up, [](constraint_node* c) { return c->state == kStateNumericOver; }) &&
                 left_out_all_met(sys, sys.given_up);
    each_application_constraint(sys, [&](constraint_node* c) {
      if (ended && c != trial && round_gave_up(sys, c) && !outside_.contains(c)) ended = false;
    });
    if (ended) {
      done_ = true;
      // Another conflict given up apart from this one (two circles, each
      // with a sayer of its own that disagrees) is searched in its turn,
      // from this round, the trial that ended this one kept set aside.
      if (outside_.empty() || ++restarts_ > kRestarts) return false;
      candidates_.clear();
      members_.clear();
      outside_.clear();
      next_ = 0;
      trials_ = 0;
      return start(sys);
    }
    // The trial may end the conflict only with what a check before the
    // analysis set aside against it still aside: an equal radius to a
    // fixed circle set aside against a value, where the value is the trial,
    // comes back and meets touchings of fixed geometry that say the same
    // radius, a class of radii the analysis cannot weigh, and the circle is
    // left over-defined.  The trial is made once more with those of the
    // conflict set aside before the search kept aside: met, they are
    // repeats of what the rest say.
    if (!kept_tried_ && leaves_circle_over_defined()) {
      std::vector<constraint_node*> kept = radius_set_aside_against(sys, trial);
      if (!kept.empty()) {
        kept_tried_ = true;
        trial_ = trial;
        sys.given_up.clear();
        std::erase(sys.set_aside, trial);
        for (constraint_node* c : kept)
          if (std::ranges::find(sys.set_aside, c) == sys.set_aside.end()) sys.set_aside.push_back(c);
        sys.set_aside.push_back(trial_);
        return true;
      }
    }
    std::erase(sys.set_aside, trial);
    return try_next(sys);
  }

 private:
  // The most trials for a conflict of two dimensions given up, and as many
  // again for each further one.  Each dimension given up stands for a
  // repeat of its own (a strip of circles between two sides, their radii
  // equal, gives up a tangency on each circle against the one radius) and
  // brings its own relations, made after the dimension that ends the
  // conflict, into the candidates: one bound for every conflict would stop
  // short of that dimension as the circles grow in number.
  static constexpr int kTrials = 8;
  // Yet a value made before a whole equal-radius chain, which it
  // contradicts on every circle, is the one to give up: the chain's
  // relations, four a circle, all come first.  The trials reach through
  // every candidate of a conflict up to this many.
  static constexpr int kChainTrials = 64;
  // The most conflicts searched one after another in an evaluation.
  static constexpr int kRestarts = 8;

  bool start(constraint_system& sys) {
    if (sys.reuse != kFullAnalysis || !sys.given_up.empty()) return false;
    done_ = true;
    // A numeric group that found no solution is left to its own failure
    // (see miss_search).
    if (sys.numeric_misses > 0) return false;
    std::vector<constraint_node*> found;
    each_application_constraint(sys, [&](constraint_node* c) {
      if (round_gave_up(sys, c)) found.push_back(c);
    });
    if (found.size() < 2) return false;
    // The conflicts: the dimensions given up, joined by the free geometry
    // they share, or that relations without a value tie together (a
    // radius given up on a circle and a coincidence given up on a point the
    // circle is concentric with stand in one conflict: each was weighed
    // against the other's geometry).  Fixed geometry parts them, and so do
    // values between free geometries: conflicts along a chain of distances
    // are each their own.
    geometry_classes joined;
    auto top = [&](geometry_node* g) { return joined.root(g); };
    each_application_constraint(sys, [&](constraint_node* c) {
      geometry_node* ends[2];
      constraint_ends(c, ends);
      if (!ends[0] || !ends[1] || !c->as_d_node() || d_type_has_value(c->d_type())) return;
      joined.join(ends[0], ends[1]);
    });
    std::vector<size_t> up(found.size());
    for (size_t i = 0; i < up.size(); ++i) up[i] = i;
    auto root = [&](size_t i) {
      while (up[i] != i) i = up[i] = up[up[i]];
      return i;
    };
    std::unordered_map<geometry_node*, size_t> first_on;
    for (size_t i = 0; i < found.size(); ++i) {
      geometry_node* ends[2];
      constraint_ends(found[i], ends);
      for (geometry_node* g : ends) {
        if (!g) continue;
        auto [at, fresh] = first_on.emplace(top(g), i);
        if (!fresh) up[root(i)] = root(at->second);
      }
    }
    // The conflict of the one made last among those of two or more with
    // one not consistent.
    std::unordered_map<size_t, int> size;
    std::unordered_set<size_t> inconsistent;
    for (size_t i = 0; i < found.size(); ++i) {
      ++size[root(i)];
      if (not_consistent(found[i]) || left_out(sys, found[i])) inconsistent.insert(root(i));
    }
    size_t chosen = found.size();
    for (size_t i = 0; i < found.size(); ++i)
      if (size[root(i)] >= 2 && inconsistent.contains(root(i)) &&
          (chosen == found.size() || found[i]->serial() > found[chosen]->serial()))
        chosen = i;
    if (chosen == found.size()) return false;
    std::unordered_set<geometry_node*> free;
    for (size_t i = 0; i < found.size(); ++i) {
      if (root(i) != root(chosen)) {
        outside_.insert(found[i]);
        continue;
      }
      members_.push_back(found[i]);
      geometry_node* ends[2];
      constraint_ends(found[i], ends);
      for (geometry_node* g : ends)
        if (g) free.insert(top(g));
    }
    // The candidates: every constraint on the conflict's free geometry, or
    // on geometry relations without a value tie to it (a tangency at the
    // far end of an equal-radius chain gives the chain its radius as much
    // as one on the circle given up).
    each_application_constraint(sys, [&](constraint_node* c) {
      geometry_node* ends[2];
      constraint_ends(c, ends);
      if ((ends[0] && free.contains(top(ends[0]))) || (ends[1] && free.contains(top(ends[1]))))
        candidates_.push_back(c);
    });
    std::ranges::sort(candidates_, [](constraint_node* a, constraint_node* b) { return a->serial() > b->serial(); });
    base_ = sys.set_aside;
    done_ = false;
    return try_next(sys);
  }

  // The members of the conflict that the check of radii on chains a fixed
  // circle settles sets aside with the trial not aside.
  std::vector<constraint_node*> radius_set_aside_against(constraint_system& sys, constraint_node* trial) const {
    std::vector<constraint_node*> against = base_;
    std::erase_if(against, [&](constraint_node* c) { return std::ranges::find(members_, c) != members_.end(); });
    const size_t before = against.size();
    find_fixed_radius_conflicts(sys, &against);
    std::vector<constraint_node*> kept;
    for (size_t i = before; i < against.size(); ++i)
      if (against[i] != trial && std::ranges::find(members_, against[i]) != members_.end()) kept.push_back(against[i]);
    return kept;
  }

  // Whether a free circle of the conflict came out over-defined.
  bool leaves_circle_over_defined() const {
    return std::ranges::any_of(members_, [](constraint_node* c) {
      geometry_node* ends[2];
      constraint_ends(c, ends);
      return std::ranges::any_of(ends, [](geometry_node* g) {
        return g && g_is_circle(g->geometry.type) && g->status_of_state() == G_OVER_DEFINED;
      });
    });
  }

  static bool left_out(constraint_system& sys, constraint_node* c) {
    for (auto* list : {&sys.set_aside, &sys.repeated})
      if (std::find(list->begin(), list->end(), c) != list->end()) return true;
    return false;
  }

  bool try_next(constraint_system& sys) {
    // Each trial starts from what was set aside before the search, less
    // the conflict's own; what a failed trial's round gave up goes with it.
    sys.given_up.clear();
    sys.set_aside = base_;
    std::erase_if(sys.set_aside,
                  [&](constraint_node* c) { return std::ranges::find(members_, c) != members_.end(); });
    const int bound = std::max(kTrials * static_cast<int>(members_.size() - 1),
                               std::min(kChainTrials, static_cast<int>(candidates_.size())));
    if (next_ >= candidates_.size() || trials_ >= bound) {
      sys.set_aside = base_;
      restoring_ = true;
      return true;
    }
    ++trials_;
    trial_ = candidates_[next_++];
    kept_tried_ = false;
    if (std::ranges::find(sys.set_aside, trial_) == sys.set_aside.end()) sys.set_aside.push_back(trial_);
    return true;
  }

  std::vector<constraint_node*> candidates_, members_, base_;
  bool kept_tried_ = false;  // the trial was made again with radii set aside against it kept aside
  std::unordered_set<constraint_node*> outside_;
  size_t next_ = 0;
  int trials_ = 0;
  int restarts_ = 0;
  bool done_ = false, restoring_ = false;
  constraint_node* trial_ = nullptr;
};

// Rounds of an evaluation until no numeric group gives up a conflict.  A
// group that finds the smallest set of constraints in conflict gives it up
// and solves the rest of its group; but geometry placed from the group
// through copies (a block carried onto its hinges) was reduced while the
// conflict still stood, and is not placed from that solution.  So the
// evaluation runs again with the set aside, which the report then tells by
// whether the solution meets it.  A re-evaluation whose changed values
// lead into a conflict that the reused analysis cannot see (a round that
// does not hold) runs again on a new analysis, and so does an evaluation
// that could not keep held given geometry where it was drawn (see
// release_failed_holds).  False when a round failed.
bool evaluation_rounds(constraint_system& sys, int count, geometry_node* given[], int re,
                       bool full) {
  sys.released_holds.clear();
  miss_search misses;
  shared_conflict_search shared;
  // Ties to fixed places set aside in the place of conflicts given up, on
  // trial (see find_later_place_ties); once a trial fails none is tried.
  std::vector<later_place_tie> trial;
  std::vector<constraint_node*> said_twice;
  // Ties of a trial that the round had given up itself: an undone trial
  // leaves them given up.
  std::unordered_set<constraint_node*> trial_kept;
  bool trial_failed = false;
  // conflict_round counts the rounds since the analysis last started
  // afresh for released given geometry.
  for (int round = 0, conflict_round = 0;; ++round, ++conflict_round) {
    if (!evaluation_round(sys, count, given, re, full, round)) return false;
    const bool analysed = sys.reuse == kFullAnalysis;
    bool afresh = !analysed && !reused_round_holds(sys);
    // Given geometry released runs the evaluation again on a new analysis,
    // which takes no conflict found with the geometry held.
    const bool release = release_failed_holds(sys, count, given);
    if (release) conflict_round = -1;
    afresh = afresh || release;
    // Ties set aside on trial that left a conflict standing did not end
    // the ones they stood in for: those are given up after all, and the
    // conflicts of this round are found again without them.
    bool undone = false;
    if (!trial.empty() && !afresh && (!sys.given_up.empty() || !left_out_all_met(sys, said_twice))) {
      std::unordered_set<constraint_node*> ties;
      for (const later_place_tie& s : trial)
        if (!trial_kept.count(s.tie)) ties.insert(s.tie);
      std::erase_if(sys.set_aside, [&](constraint_node* c) { return ties.count(c) > 0; });
      for (const later_place_tie& s : trial) sys.set_aside.push_back(s.given_up);
      sys.given_up.clear();
      trial_failed = undone = true;
    }
    trial.clear();
    trial_kept.clear();
    said_twice.clear();
    // A new analysis drops what was set aside, a trial with it.
    if (afresh) {
      misses = miss_search();
      shared = shared_conflict_search();
    }
    bool search = !afresh && !undone && !shared.searching() && misses.next_round(sys);
    // Once no other search or round is to come, the conflicts left are
    // searched for one dimension that ends them alone.
    if (!search && !afresh && !undone && !release) search = shared.next_round(sys);
    const bool chained = !afresh && !undone && !release && std::ranges::any_of(sys.given_up, [&](constraint_node* c) {
      return std::ranges::find(sys.set_aside, c) == sys.set_aside.end();
    });
    if (!release && !undone && !search &&
        ((conflict_round >= kConflictRounds && !chained) || (sys.given_up.empty() && !afresh)))
      break;
    // A conflict given up in a group whose geometry a tie made after it
    // brought to a fixed place: the analysis took the place as fixed and
    // weighed the conflict without the tie, which, made last, is the one
    // to give up where that alone ends the conflict.
    if (analysed && !afresh && !trial_failed) {
      trial = find_later_place_ties(sys, sys.given_up, sys.set_aside);
      // The values found said twice beside the conflict must still be met
      // where the tie is given up in its place: else the tie ends one
      // conflict by opening another.
      if (!trial.empty())
        for (constraint_node* c : sys.given_up)
          if (c->state == kStateNumericOver) said_twice.push_back(c);
      std::unordered_set<constraint_node*> replaced;
      for (const later_place_tie& s : trial) replaced.insert(s.given_up);
      std::erase_if(sys.given_up, [&](constraint_node* c) { return replaced.count(c) > 0; });
      std::unordered_set<constraint_node*> ties(sys.given_up.begin(), sys.given_up.end());
      for (const later_place_tie& s : trial)
        if (ties.count(s.tie)) trial_kept.insert(s.tie);
      for (const later_place_tie& s : trial)
        if (ties.insert(s.tie).second) sys.given_up.push_back(s.tie);
    }
    sys.set_aside.insert(sys.set_aside.end(), sys.given_up.begin(), sys.given_up.end());
    // The round is not reported: the next one starts from the states and
    // statuses the last report gave, so that the changes it reports are
    // measured against those.
    each_placed_list(sys, [](geometry_node* n) {
      if (!n->is_internal()) n->swap_saved();
    });
    each_application_constraint(sys, [](constraint_node* c) { c->swap_saved(); });
    if (afresh) {
      // The conflicts found before were found with other values, or with
      // given geometry held.
      sys.drop_results(false);
      sys.set_aside.clear();
      trial.clear();
    }
  }
  return true;
}

}  // namespace

void run_evaluate(constraint_system& sys, int count, geometry_node* given[]) {
  if (!evaluation_rounds(sys, count, given, 0, true)) return;
  settle_definitions(sys, 2);
  apply_anchors(sys);
  report(sys);
  poll_abort(false);
}

logical run_re_evaluate(constraint_system& sys, int count, geometry_node* given[], logical full) {
  if (!evaluation_rounds(sys, count, given, 1, full != FALSE)) return FALSE;
  if (full) settle_definitions(sys, 2);
  apply_anchors(sys);
  report(sys);
  return sys.reuse != kFullAnalysis ? TRUE : FALSE;
}

void run_undo(constraint_system& sys) { undo(sys); }

}  // namespace ksl
