#include "paramdes/solver/numeric/numeric_system.h"

#include <cmath>
#include <initializer_list>
#include <utility>

#include "paramdes/solver/geometry/curve_readers.h"
#include "paramdes/solver/geometry/distances.h"
#include "paramdes/solver/geometry/extent_box.h"
#include "paramdes/solver/geometry/predicates.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/numeric/dense_matrix.h"

namespace ksl {

namespace {

constexpr double kOneOverPi = 0.3183098861837907;
constexpr double kOneOverTwoPi = 0.15915494309189535;
constexpr int kIterationLimit = 40;

bool has_position_point(const numeric_entry& e) {
  if (e.node) return e.node->has_position_point();
  const int r = g_reduced_type(e.record->type);
  return r == 0 || r == 3;
}

bool has_free_rotation(const numeric_entry& e) {
  if (e.node) return e.node->has_free_rotation();
  return rotation_parameter_index(e.record->type) >= 0;
}

// The rotation centre of a parametric curve: the midpoint of two points
// inside its parameter range.
vec parametric_centre(const geometry_record& g) {
  double upper = 0.0, lower = 0.0;
  if (!g_parametric_limits(&upper, &lower, g)) {
    lower = 0.0;
    upper = kPi;
  }
  const double f = 0.69827;
  const double range = upper - lower;
  vec a{0.0, 0.0}, b{0.0, 0.0};
  g_curve_evaluate(&a, nullptr, nullptr, g, lower + f * range);
  g_curve_evaluate(&b, nullptr, nullptr, g, upper - f * range);
  return vec_scale(vec_add(a, b), 0.5);
}

}  // namespace

numeric_system::numeric_system(geometry_node* start, int first_pass)
    : start(start), first_pass(first_pass) {
  kit().angle_scale = res_size() * kInitialAngleScaleFactor;
}

numeric_system::~numeric_system() {
  delete_terms();
  // The nodes' back pointers live as long as the entries.
  for (auto* list : {&entries, &boundary})
    for (auto& e : *list)
      if (e->node && e->node->numeric_entry == e.get()) e->node->numeric_entry = nullptr;
}

numeric_entry* numeric_system::set_entry_of(numeric_entry& member) {
  if (!member.node) return nullptr;
  geometry_node* set = member.node->owning_set();
  return set ? static_cast<numeric_entry*>(set->numeric_entry) : nullptr;
}

bool numeric_system::collect() { return !entries.empty(); }

numeric_entry& numeric_system::add_geometry(geometry_record* record, geometry_node* node) {
  auto e = std::make_unique<numeric_entry>();
  e->record = record;
  e->node = node;
  e->block = std::make_unique<partials>(record);
  if (node) node->numeric_entry = e.get();
  entries.push_back(std::move(e));
  return *entries.back();
}

numeric_entry& numeric_system::add_boundary(geometry_record* record, geometry_node* node) {
  auto e = std::make_unique<numeric_entry>();
  e->record = record;
  e->node = node;
  e->block = std::make_unique<partials>(record);
  e->boundary = 1;
  // A boundary node already taken by another system keeps that entry.
  if (node && !node->numeric_entry) node->numeric_entry = e.get();
  boundary.push_back(std::move(e));
  return *boundary.back();
}

int numeric_system::take_rows(int count) {
  int first = row_count;
  row_count += count;
  return first;
}

void numeric_system::delete_terms() {
  while (list_element* t = terms.first()) t->remove();
}

void numeric_system::restore_positions() {
  for (auto& e : entries) {
    if (e->node)
      e->node->restore_position();
    else
      current_config(*e->record) = e->saved;
  }
}

// Length scale, reference point and angle scale from the extent of the
// group.  Lines alone have no extent: their points and crossings stand in.
void numeric_system::compute_scales() {
  extent_box box;
  int solid = 0;
  auto scan = [&](const std::vector<std::unique_ptr<numeric_entry>>& list) {
    for (const auto& e : list) {
      g_extend_box(*e->record, box);
      if (e->record->type != KSL_LINE && e->record->type != KSL_SET) ++solid;
    }
  };
  scan(boundary);
  scan(entries);
  if (solid < 2) {
    const geometry_record* previous = nullptr;
    auto lines = [&](const std::vector<std::unique_ptr<numeric_entry>>& list) {
      for (const auto& e : list) {
        if (e->record->type != KSL_LINE) continue;
        vec p = g_line_point(*e->record);
        extent_add(box, p.x, p.y);
        vec x;
        if (previous && line_intersection(*previous, *e->record, &x)) extent_add(box, x.x, x.y);
        previous = e->record;
      }
    };
    lines(boundary);
    lines(entries);
  }
  length_scale = res_size() * 0.36;
  if (extent_valid(box) && extent_size(box) > res_linear()) length_scale = extent_size(box);
  if (box.count > 0) reference = extent_centre(box);
  kit().angle_scale = length_scale * kOneOverTwoPi;
}

// A floating group starts from the geometry nearest its centre, the
// straightest free direction and the smallest circle, which makes the
// grounding choose well-conditioned unknowns.
void numeric_system::order_entries() {
  if (!boundary.empty() || entries.size() < 2) return;
  const int n = static_cast<int>(entries.size());
  double best = res_size();
  int found = -1;
  for (int i = 0; i < n; ++i) {
    if (!has_position_point(*entries[i])) continue;
    double d = point_distance(reference, *entries[i]->record);
    if (d < best) {
      best = d;
      found = i;
    }
  }
  if (found > 0) std::swap(entries[0], entries[found]);
  best = res_size();
  found = -1;
  for (int i = 0; i < n; ++i) {
    if (!has_free_rotation(*entries[i])) continue;
    vec d = g_direction(*entries[i]->record);
    double a = std::fabs(std::atan2(d.y, d.x));
    if (a < best) {
      best = a;
      found = i;
    }
  }
  if (found >= 2) std::swap(entries[1], entries[found]);
  if (boundary.size() <= 1) {
    best = res_size();
    found = -1;
    for (int i = 0; i < n; ++i) {
      if (entries[i]->record->type != KSL_CIRCLE) continue;
      double r = g_circle_radius(*entries[i]->record);
      if (r < best) {
        best = r;
        found = i;
      }
    }
    if (found >= 3) std::swap(entries[2], entries[found]);
  }
}

void numeric_system::generic_position(double factor) {
  const double a = factor * 0.004;
  int i = 5;
  for (auto& e : entries) {
    const double k = 1.0 + 0.1 * i;
    transform_record t;
    t.rotate_about(reference, std::sin(i * a), std::cos(i * a));
    t.translate({a * length_scale * k * 1.23456789, a * length_scale * (2.1 - k) * 1.87654321});
    t.radius_scale = 1.0 + a * k * 0.92837465;
    t.minor_radius_scale = 1.0 + a * k * 0.564378219;
    if (e->node)
      e->node->copy_geometry_to(t);
    else
      g_apply_transform(t, *e->record);
    i = i == 10 ? 1 : i + 1;
  }
  moved = 1;
}

void numeric_system::setup_entries() {
  const double s = angle_scale();
  for (auto& e : entries) {
    const int type = e->record->type;
    const int count = g_freedoms(type);
    for (int k = 0; k < kMaxFreedoms; ++k) {
      e->column[k] = -1;
      e->frozen[k] = k >= count ? 1 : 0;
    }
    e->representative = 0;
    e->sign = 0;
    e->opposite = 0;
    e->dependent = 0;
    partials& b = *e->block;
    b.centre = {0.0, 0.0};
    b.scale = 1.0;
    b.normal_sign = 0;
    switch (type) {
      case KSL_LINE:
        b.centre = reference;
        b.scale = s;
        break;
      case KSL_ELLIPSE:
        g_ellipse_center(&b.centre, *e->record);
        b.scale = std::fmax(g_ellipse_major_radius(*e->record), g_ellipse_minor_radius(*e->record)) *
                  kOneOverPi;
        break;
      case KSL_PARAMETRIC:
        b.centre = parametric_centre(*e->record);
        b.scale = s;
        break;
      case KSL_SET:
        b.scale = s;
        break;
      default:
        if (e->node && e->node->rotation_freedoms() > 0) b.scale = s;
        break;
    }
    init_partials(b);
  }
  for (auto& e : boundary) {
    for (int k = 0; k < kMaxFreedoms; ++k) {
      e->column[k] = -1;
      e->frozen[k] = 1;
    }
  }
}

// The rigid motion of a floating group is removed in the iteration: the
// first geometry with a position point keeps its place, the first with a
// free rotation its direction.
void numeric_system::ground(bool iteration) {
  if (!iteration || !boundary.empty()) return;
  for (auto& e : entries) {
    if (has_position_point(*e) || e->record->type == KSL_SET) {
      e->frozen[0] = e->frozen[1] = 1;
      break;
    }
  }
  for (auto& e : entries) {
    if (has_free_rotation(*e)) {
      int rot = rotation_parameter_index(e->record->type);
      if (rot >= 0) e->frozen[rot] = 1;
      break;
    }
  }
}

void numeric_system::assign_columns() {
  unknown_count = 0;
  for (auto& e : entries) {
    for (int k = 0; k < kMaxFreedoms; ++k) {
      if (e->frozen[k])
        e->column[k] = -1;
      else if (e->column[k] < 0)
        e->column[k] = unknown_count++;
    }
  }
  if (!rank_test) {
    for (list_element* t = terms.first(); t; t = terms.after(t))
      unknown_count += static_cast<residual_term*>(t)->allocate_parameters(unknown_count);
  }
  order = unknown_count > row_count ? unknown_count : row_count;
}

void numeric_system::build_jacobian() {
  const size_t n = static_cast<size_t>(order);
  jacobian.assign(n * n, 0.0);
  limits.assign(n, res_size());
  residual.assign(n, 0.0);
  for (list_element* t = terms.first(); t; t = terms.after(t)) {
    auto* term = static_cast<residual_term*>(t);
    term->add_jacobian_rows(jacobian.data(), limits.data());
    term->residuals(residual.data());
  }
}

double numeric_system::residual_norm() {
  residual.assign(static_cast<size_t>(order), 0.0);
  for (list_element* t = terms.first(); t; t = terms.after(t))
    static_cast<residual_term*>(t)->residuals(residual.data());
  double sum = 0.0;
  for (double r : residual) sum += r * r;
  return sum;
}

bool numeric_system::all_satisfied(double factor) {
  residual_norm();
  for (list_element* t = terms.first(); t; t = terms.after(t))
    if (!static_cast<residual_term*>(t)->is_satisfied(residual.data(), factor)) return false;
  return true;
}

void numeric_system::apply_step(const double* step) {
  for (auto& e : entries) {
    const int type = e->record->type;
    const int count = g_freedoms(type);
    double inc[kMaxFreedoms] = {0.0, 0.0, 0.0, 0.0, 0.0};
    for (int k = 0; k < count; ++k)
      if (!e->frozen[k] && e->column[k] >= 0) inc[k] = step[e->column[k]];
    if (e->opposite) inc[0] = -inc[0];
    int rot = rotation_parameter_index(type);
    if (e->sign && rot >= 0) inc[rot] = -inc[rot];
    if (e->node)
      e->node->project_work(inc, count);
    else
      g_apply_step(*e->block, inc, count);
  }
  for (list_element* t = terms.first(); t; t = terms.after(t))
    static_cast<residual_term*>(t)->apply_parameter_step(step);
  moved = 1;
}

bool numeric_system::freeze_small_radii() {
  const double small = 2.1 * res_linear();
  for (auto& e : entries) {
    const geometry_record& g = *e->record;
    if (g.type == KSL_CIRCLE) {
      if (!e->frozen[2] && g_circle_radius(g) < small) e->frozen[2] = 1;
    } else if (g.type == KSL_ELLIPSE) {
      double major = g_ellipse_major_radius(g);
      if (major > small || e->frozen[3]) {
        if (!e->frozen[4] && g_ellipse_minor_radius(g) < small) e->frozen[4] = 1;
      } else if (major < small) {
        e->frozen[3] = 1;
      }
    }
  }
  bool clamped = false;
  for (list_element* t = terms.first(); t; t = terms.after(t))
    clamped |= static_cast<residual_term*>(t)->clamp_parameters() != 0;
  return clamped;
}

namespace {

// Largest fraction of the step that keeps a radius at 2 res_linear.
double radius_fraction(double value, double step, double a) {
  const double floor = 2.0 * res_linear();
  if (value + step < floor && step != 0.0) a = std::fmin(a, (floor - value) / step);
  return a;
}

}  // namespace

int numeric_system::newton() {
  iterations = 0;
  if (row_count == 0) {
    for (list_element* t = terms.first(); t; t = terms.after(t))
      static_cast<residual_term*>(t)->commit();
    return 1;
  }
  const int n = order;
  std::vector<double> x(static_cast<size_t>(n));
  std::vector<double> compact;
  double norm = residual_norm();
  int search = 40;
  int result = -1;
  for (int it = 0; result < 0; ++it) {
    if (it >= kIterationLimit || poll_abort(false)) {
      result = all_satisfied(1000.0) ? 1 : 0;
      break;
    }
    iterations = it + 1;
    if (all_satisfied(1.0)) {
      result = 1;
      break;
    }
    bool changed = false;
    for (list_element* t = terms.first(); t; t = terms.after(t))
      changed |= static_cast<residual_term*>(t)->reselect_members() != 0;
    if (changed) norm = residual_norm();

    build_jacobian();
    const double* j = jacobian.data();
    if (unknown_count != n) {
      // More rows than unknowns: the solver wants the rows packed.
      compact.assign(static_cast<size_t>(row_count) * unknown_count, 0.0);
      for (int r = 0; r < row_count; ++r)
        for (int c = 0; c < unknown_count; ++c)
          compact[static_cast<size_t>(r) * unknown_count + c] = jacobian[static_cast<size_t>(r) * n + c];
      j = compact.data();
    }
    std::fill(x.begin(), x.end(), 0.0);
    if (!dense_solve(row_count, unknown_count, j, residual.data(), x.data())) {
      if (it == 0) {
        // A singular start: move to a generic position and go on.
        generic_position(10.0);
        setup_partials_after_move();
        norm = residual_norm();
        continue;
      }
      result = all_satisfied(1000.0) ? 1 : 0;
      break;
    }

    // Step limits of every unknown, then radii kept positive and the
    // terms' own restrictions.
    double s = 1.1;
    for (int k = 0; k < unknown_count; ++k)
      if (std::fabs(x[k]) > limits[k]) s = std::fmin(s, limits[k] / std::fabs(x[k]));
    if (s < 1.0)
      for (double& v : x) v *= s;
    double a = 2.0;
    for (auto& e : entries) {
      const geometry_record& g = *e->record;
      if (g.type == KSL_CIRCLE && !e->frozen[2] && e->column[2] >= 0) {
        a = radius_fraction(g_circle_radius(g), x[e->column[2]], a);
      } else if (g.type == KSL_ELLIPSE) {
        if (!e->frozen[3] && e->column[3] >= 0)
          a = radius_fraction(g_ellipse_major_radius(g), x[e->column[3]], a);
        if (!e->frozen[4] && e->column[4] >= 0)
          a = radius_fraction(g_ellipse_minor_radius(g), x[e->column[4]], a);
      }
    }
    for (list_element* t = terms.first(); t; t = terms.after(t))
      a = std::fmin(a, static_cast<residual_term*>(t)->step_fraction(x.data()));
    if (a < res_linear()) {
      freeze_small_radii();
      continue;
    }
    if (a < 1.0)
      for (double& v : x) v *= a;

    // Line search: x + s, x + s/2, x + s/4, ... until the norm drops.
    if (it >= 5) search = 3;
    apply_step(x.data());
    double f = residual_norm();
    int trials = 1;
    while (f > norm) {
      if (trials >= search) {
        result = 0;
        break;
      }
      for (double& v : x) v *= -0.5;
      apply_step(x.data());
      for (double& v : x) v = -v;
      f = residual_norm();
      ++trials;
    }
    if (result == 0) break;
    norm = freeze_small_radii() ? residual_norm() : f;
  }

  if (result == 1) {
    for (list_element* t = terms.first(); t; t = terms.after(t))
      static_cast<residual_term*>(t)->commit();
  } else {
    restore_positions();
  }
  return result;
}

void numeric_system::setup_partials_after_move() {
  share_unknowns();
  for (auto& e : entries) {
    if (e->node) e->node->take_constraint_value();
    partials& b = *e->block;
    if (e->record->type == KSL_ELLIPSE)
      g_ellipse_center(&b.centre, *e->record);
    else if (e->record->type == KSL_PARAMETRIC)
      b.centre = parametric_centre(*e->record);
  }
}

bool numeric_system::resolve_deficiency() {
  for (auto& e : entries) e->dependent = 0;
  for (list_element* t = terms.first(); t; t = terms.after(t)) {
    auto* term = static_cast<residual_term*>(t);
    for (int i = 0; i < term->row_count; ++i) {
      if (!row_flags[term->first_row + i]) {
        term->mark_dependent();
        break;
      }
    }
  }
  // Resolved when part of the group is untouched by the dependency.
  for (auto& e : entries)
    if (!e->dependent) return true;
  return false;
}

namespace {

void save_positions(std::vector<std::unique_ptr<numeric_entry>>& entries) {
  for (auto& e : entries) e->saved = current_config(*e->record);
}

}  // namespace

int numeric_system::solve(double* condition, int allow_rank_handling) {
  outcome = kNumericFailed;
  if (!collect() || entries.empty()) return outcome;
  if (poll_abort(false)) return outcome;
  rank_test = 1;
  save_positions(entries);
  compute_scales();
  order_entries();
  generic_position(1.0);

  setup_entries();
  share_unknowns();
  ground(false);
  row_count = 0;
  build_terms();
  assign_columns();

  if (unknown_count == 0) {
    outcome = kNumericFailed;
  } else if (row_count == 0) {
    outcome = kNumericWellDefined;
  } else if (allow_rank_handling || unknown_count >= row_count) {
    build_jacobian();
    row_flags.assign(static_cast<size_t>(order), 0);
    double estimate = 0.0;
    int rank = rank_select(jacobian.data(), row_count, unknown_count, row_flags.data(), &estimate);
    if (rank == row_count) {
      outcome = kNumericWellDefined;
      if (condition) *condition = estimate;
    } else {
      bool some_independent = false;
      for (int i = 0; i < row_count; ++i) some_independent |= row_flags[i] != 0;
      if (some_independent && !first_pass && allow_rank_handling)
        outcome = resolve_deficiency() ? kNumericDeficiencyResolved : kNumericFailed;
    }
  }

  restore_positions();
  delete_terms();
  rank_test = 0;
  return outcome;
}

int numeric_system::iterate(int allow_rank_handling, int spare) {
  (void)allow_rank_handling;
  (void)spare;
  if (entries.empty()) return 0;
  save_positions(entries);
  moved = 0;
  // Follow the boundary when all of it has moved.
  if (!boundary.empty()) {
    bool all_moved = true;
    for (auto& b : boundary) {
      const transform_record* t = current_transform(*b->record);
      if (!t || t->is_identity()) all_moved = false;
    }
    if (all_moved) {
      transform_record combined = *current_transform(*boundary[0]->record);
      for (size_t i = 1; i < boundary.size(); ++i) {
        transform_record next;
        next.set_halfway(combined, *current_transform(*boundary[i]->record));
        combined = next;
      }
      for (auto& e : entries) {
        if (e->record->type == kNoGeometry) continue;
        if (e->node)
          e->node->copy_geometry_to(combined);
        else
          g_apply_transform(combined, *e->record);
      }
      moved = 1;
    }
  }
  rank_test = 0;
  setup_entries();
  share_unknowns();
  ground(true);
  row_count = 0;
  build_terms();
  assign_columns();
  int result = newton();
  delete_terms();
  return result;
}

}  // namespace ksl
