// A geometry of the constraint graph: one per application geometry added
// with add_g, and one per internal geometry the kit makes for itself.  It
// holds the kit's record of the geometry, its freedom count (negated while
// the geometry is fixed), its solve state and reported statuses, and the two
// link lists through which it reaches its constraints.
#ifndef TARVEX_PARAMDES_SOLVER_NODES_GEOMETRY_NODE_H
#define TARVEX_PARAMDES_SOLVER_NODES_GEOMETRY_NODE_H

#include <cstdint>

#include "paramdes/solver/geometry/geometry_record.h"
#include "paramdes/solver/kit/list.h"
#include "paramdes/solver/nodes/node_link.h"
#include "paramdes/solver/nodes/node_lists.h"

namespace ksl {

class constraint_system;

// Solve states shared by geometry and constraint nodes.
inline constexpr int32_t kStateNonAlgebraic = 0;
inline constexpr int32_t kStateReset = 1;
inline constexpr int32_t kStateNotConsistent = 5;
inline constexpr int32_t kStateNotChanged = 6;
inline constexpr int32_t kStateSolved = 7;
inline constexpr int32_t kStateWellDefined = 8;
inline constexpr int32_t kStateUnderDefined = 9;
inline constexpr int32_t kStateRetired = 10;
inline constexpr int32_t kStateImplied = 11;
inline constexpr int32_t kStateUnsolved = 12;

// Longevity of a pending change.
inline constexpr int32_t kChangedUntilReEvaluate = 0;
inline constexpr int32_t kChangedUntilEvaluate = 1;
inline constexpr int32_t kNoPendingChange = 2;

// A list element that takes a sequence number when it is linked into a list
// that numbers its elements.
class numbered_element : public list_element {
 public:
  numbered_element() = default;
  numbered_element(node_list* list, list_element* before = nullptr);
  int32_t sequence = 0;
};

class geometry_node : public numbered_element {
 public:
  // Linked at the head of the list; the type is asked (the designated
  // record's for an internal node), the freedom count set from it.
  geometry_node(void* handle, node_list* list, int32_t internal);
  ~geometry_node() override;

  // The end of the node and of every constraint on it.
  virtual void erase();
  // After an analysis: an internal node erases itself; any other node lets
  // go of its copies and owner.
  virtual void drop();
  virtual int is_internal() const { return geometry.internal; }
  virtual void merge_status(g_status status);
  virtual bool is_fixed() const { return geometry.type != kNoGeometry && freedoms <= 0; }
  virtual void swap_saved();
  virtual void save_state();
  virtual void settle_definition(int mode);
  virtual void reset();
  virtual void set_state_v(int32_t code) { set_state(code); }
  virtual void apply_to_application();
  virtual void report_status();
  virtual void invert_motion();
  virtual node_list* members() { return nullptr; }
  virtual void copy_geometry_to(const transform_record& t) { g_apply_transform(t, geometry); }
  virtual void restore_position() { g_reset_configuration(geometry); }
  virtual bool move_by(double index, double size, int flag);
  virtual void end_copy() {}
  virtual void restore_member_copies() {}
  virtual geometry_node* copied_node() { return nullptr; }
  virtual geometry_node* wrapped_node() { return nullptr; }

  void set_state(int32_t code) { state = code; }
  bool lower_state(int32_t code);
  void mark_solved() { state = kStateSolved; }
  g_status status_of_state() const;
  void merge_g_status(g_status status);
  void init_status(bool restore);
  void toggle_fixed();
  void init_freedoms() { freedoms = g_freedoms(geometry.type); }
  int32_t radius_freedoms() const { return g_size_freedoms(geometry.type); }
  void ensure_radius_list();
  node_list* list() const { return static_cast<node_list*>(owning_list()); }
  constraint_system* owning_system() const;

  int32_t state = kStateUnsolved;
  int32_t saved_state = kStateUnsolved;
  int32_t root_choice = 0;
  int32_t freedoms = 0;  // 0 or less: fixed
  int32_t rigid_part = -1;
  int32_t direction_class = 0;
  int32_t position_class = 0;
  int32_t radius_class = 0;
  int32_t line_group = 0;
  link_list* dimension_links;
  link_list* radius_links = nullptr;
  geometry_record geometry;
  geometry_node** copies = nullptr;  // null-terminated, newest first
  double placement_weight = 0.0;
  int32_t level = -1;
  void* resolver_vertex = nullptr;
  int32_t class_code = 0;
  int32_t partner_kind = 0;
  void* numeric_entry = nullptr;
  geometry_node* owner = nullptr;
  int32_t moved = 0;
  int32_t group_index = -1;
  int32_t longevity = kNoPendingChange;
  int32_t serial = 0;  // creation number given by add_g
  g_status status = G_UNKNOWN;
  g_status previous_status = G_UNKNOWN;
  uint32_t underdefined_mask = 0;
  uint32_t previous_underdefined_mask = 0;

 protected:
  void free_copies();
};

}  // namespace ksl

#endif
