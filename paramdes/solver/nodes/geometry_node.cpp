#include "paramdes/solver/nodes/geometry_node.h"

#include <cstdlib>

#include "paramdes/solver/nodes/constraint_node.h"

namespace ksl {

numbered_element::numbered_element(node_list* list, list_element* before)
    : list_element(list, before) {
  if (list && list->sequence_counter) sequence = (*list->sequence_counter)++;
}

geometry_node::geometry_node(void* handle, node_list* list, int32_t internal)
    : numbered_element(list, nullptr), dimension_links(new link_list(this)) {
  geometry.handle = handle;
  geometry.internal = internal;
  g_identify_type(geometry);
  freedoms = handle ? g_freedoms(geometry.type) : 0;
  if (!handle) rigid_part = -1;
}

geometry_node::~geometry_node() {
  delete dimension_links;
  delete radius_links;
  free_copies();
}

void geometry_node::free_copies() {
  std::free(copies);
  copies = nullptr;
}

namespace {
// Erases every constraint on the links of one list; each erase removes the
// constraint's links, so the head is taken until the list is empty.
void erase_constraints(link_list* links) {
  if (!links) return;
  while (node_link* l = links->first_link()) l->constraint->erase();
}
}  // namespace

void geometry_node::erase() {
  erase_constraints(dimension_links);
  delete dimension_links;
  dimension_links = nullptr;
  erase_constraints(radius_links);
  delete radius_links;
  radius_links = nullptr;
  free_copies();
  if (is_internal() && !copied_node() && !wrapped_node() && geometry.handle &&
      geometry.handle != &geometry) {
    delete static_cast<geometry_record*>(geometry.handle);
    geometry.handle = nullptr;
  }
  remove();
}

void geometry_node::drop() {
  if (is_internal()) {
    erase();
    return;
  }
  free_copies();
  owner = nullptr;
}

bool geometry_node::lower_state(int32_t code) {
  if (code >= state) return false;
  state = code;
  return true;
}

g_status geometry_node::status_of_state() const {
  if (freedoms <= 0) return G_FIXED;
  switch (state) {
    case 0:
      return G_NON_ALGEBRAIC;
    case 1:
    case 2:
    case 3:
      return G_OVER_DEFINED;
    case 4:
    case 6:
      return G_NOT_CHANGED;
    case 5:
      return G_NOT_CONSISTENT;
    case 7:
    case 8:
      return G_WELL_DEFINED;
    case 9:
      return G_UNDER_DEFINED;
    default:
      return G_UNKNOWN;
  }
}

namespace {
// Lower rank wins; well and under defined share a rank, so neither
// replaces the other.
int g_rank(g_status s) {
  switch (s) {
    case G_FIXED: return 0;
    case G_OVER_DEFINED: return 1;
    case G_NON_ALGEBRAIC: return 2;
    case G_NOT_CONSISTENT: return 3;
    case G_NOT_CHANGED: return 4;
    case G_WELL_DEFINED:
    case G_UNDER_DEFINED: return 5;
    default: return 7;
  }
}
}  // namespace

void geometry_node::merge_g_status(g_status s) {
  if (g_rank(s) < g_rank(status)) status = s;
}

void geometry_node::merge_status(g_status s) { merge_g_status(is_fixed() ? G_FIXED : s); }

void geometry_node::init_status(bool restore) {
  if (restore) {
    restore_position();
    end_copy();
  }
  status = is_fixed() ? G_FIXED : G_UNKNOWN;
}

void geometry_node::toggle_fixed() {
  if (is_internal()) {
    freedoms = -freedoms;
    return;
  }
  previous_status = status_of_state();
  previous_underdefined_mask = underdefined_mask;
  if (geometry.type == kNoGeometry || freedoms > 0) {
    freedoms = -freedoms;
  } else {
    state = kStateUnsolved;
    freedoms = -freedoms;
  }
  underdefined_mask = 0;
  status = status_of_state();
  g_report_status(previous_status, status, geometry);
  g_report_underdefined(static_cast<int>(previous_underdefined_mask), 0, geometry);
  previous_status = status;
  previous_underdefined_mask = underdefined_mask;
}

void geometry_node::reset() {
  sequence = -1;
  g_reset_configuration(geometry);
  saved_state = state;
  previous_status = status;
  status = is_fixed() ? G_FIXED : G_UNKNOWN;
  previous_underdefined_mask = underdefined_mask;
  underdefined_mask = 0;
  level = -1;
  root_choice = 0;
  numeric_entry = nullptr;
  owner = nullptr;
  group_index = -1;
  placement_weight = 0.0;
  state = kStateReset;
}

void geometry_node::save_state() {
  saved_state = state;
  previous_status = status;
  previous_underdefined_mask = underdefined_mask;
}

void geometry_node::swap_saved() {
  int32_t s = state;
  set_state(saved_state);
  saved_state = s;
  g_status g = status;
  status = previous_status;
  previous_status = g;
  uint32_t m = underdefined_mask;
  underdefined_mask = previous_underdefined_mask;
  previous_underdefined_mask = m;
}

void geometry_node::settle_definition(int mode) {
  uint32_t mask = mode == 2 ? g_config_changes(geometry) : no_config_changes(geometry);
  if (mask == 0) {
    state = kStateWellDefined;
  } else {
    state = kStateUnderDefined;
    underdefined_mask = mask;
  }
}

void geometry_node::apply_to_application() {
  if (is_internal() || geometry.type == kNoGeometry || is_fixed()) return;
  if (!g_commit(geometry)) status = G_NOT_CHANGED;
}

void geometry_node::report_status() {
  if (is_internal()) return;
  if (status != previous_status) g_report_status(previous_status, status, geometry);
  if (underdefined_mask != previous_underdefined_mask)
    g_report_underdefined(static_cast<int>(previous_underdefined_mask),
                          static_cast<int>(underdefined_mask), geometry);
}

void geometry_node::invert_motion() {
  if (is_fixed() || is_internal() || geometry.type == kNoGeometry) return;
  transform_record inverse;
  inverse.set_inverse(current_config(geometry));
  current_config(geometry) = inverse;
}

bool geometry_node::move_by(double index, double size, int flag) {
  if (geometry.type == kNoGeometry || freedoms <= 0) return false;
  g_generic_position(geometry, index, size, flag);
  return true;
}

void geometry_node::ensure_radius_list() {
  if (!radius_links) radius_links = new link_list(this);
}

constraint_system* geometry_node::owning_system() const {
  node_list* l = list();
  if (!l) return nullptr;
  return l->is_top_level() ? l->system : nullptr;
}

}  // namespace ksl
