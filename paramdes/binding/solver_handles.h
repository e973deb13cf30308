// The binding's table of solver handles.
//
// The model keeps solver objects in 32-bit words (word 0 of a SolverTag, of
// a SetData record and of a view's ParamTable header), but the kit's
// objects are addresses.  Every system and node the binding creates is
// entered here under a handle: a non-zero 32-bit number, never -1 (which a
// tag read answers for "no tag"), counted up from 1 so that runs are
// repeatable.  A word that the table does not hold (a drawing saved while
// linked, a damaged or forged drawing, a node of another view's system)
// resolves to nothing and never reaches the kit.
//
// A node is withdrawn when it is erased, a system with every node it holds
// when it is released; erasing a geometry also withdraws the dimension and
// radius nodes on it, which the kit erases with it.
#ifndef TARVEX_PARAMDES_BINDING_SOLVER_HANDLES_H
#define TARVEX_PARAMDES_BINDING_SOLVER_HANDLES_H

#include <cstdint>

namespace ksl {
class dimension_system;
class geometry_node;
class d_node;
class r_node;
}  // namespace ksl

namespace pdu {

enum class HandleKind : int { kSystem, kGeometry, kDimension, kRadius };

// Enters an object; answers its handle, or 0 when the table could not grow.
// A node belongs to `system`; a dimension joins geometries g1 and g2, a
// radius lies on g1 (handles of the same system).
int32_t handle_enter_system(ksl::dimension_system* s);
int32_t handle_enter_geometry(int32_t system, ksl::geometry_node* g);
int32_t handle_enter_dimension(int32_t system, ksl::d_node* d, int32_t g1, int32_t g2);
int32_t handle_enter_radius(int32_t system, ksl::r_node* r, int32_t g);

// The object of a handle of the given kind in the given system, or null.
ksl::dimension_system* handle_system(int32_t h);
ksl::geometry_node* handle_geometry(int32_t system, int32_t h);
ksl::d_node* handle_dimension(int32_t system, int32_t h);
ksl::r_node* handle_radius(int32_t system, int32_t h);

// Withdraws a node (a geometry with the dimension and radius nodes on it),
// or a system with everything it holds.
void handle_withdraw_node(int32_t h);
void handle_withdraw_system(int32_t system);

// Number of handles held (systems and nodes), for tests.
int handle_count();

}  // namespace pdu

#endif
