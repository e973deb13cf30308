/*
 * Drives solver systems through 32-bit handles, so that callers never hold kit addresses. The node
 * and evaluation wrappers resolve the current system, and the nodes within it, through the handle
 * table on each call. A system must therefore be created or selected first, and geometries entered
 * before the dimensions and radii that refer to them. The view functions keep a system's handle in
 * the table header, from which a later call can select or delete it.
 */
#include "paramdes/binding/solver_systems.h"

#include <cstdint>
#include <new>
#include <vector>

#include "paramdes/binding/param_tables.h"
#include "paramdes/binding/solver_handles.h"
#include "paramdes/solver/ksl.h"
#include "platform/coreutil/coreutil.h"

namespace {

// The system every wrapper acts on (a handle), 0 none.
int32_t g_current_system = 0;

// Looked up anew on each call rather than kept as a pointer, so a deleted system gives null here
// and not a dangling address.
ksl::dimension_system* systems_current() { return pdu::handle_system(g_current_system); }

// Widening through intptr_t keeps the sign, so a negative code such as -5 becomes the pointer
// value -5 and narrows back unchanged. The result only carries a number and must not be followed
// as an address.
void* systems_app_pointer(int32_t pointer) { return reinterpret_cast<void*>(static_cast<intptr_t>(pointer)); }

// Header word 0 of the current view's table.
bool systems_view_word(ElemPtr* table, int32_t* word) {
  int32_t used = 0;
  return C_pdu_qrycptb(0, table, &used) >= 0 && C_mgqry_retrve_l(table, 1, 0, word) == 0;
}

}  // namespace

extern "C" {

int32_t pdu_ds_create(void) {
  ksl::dimension_system* s = nullptr;
  try {
    s = new ksl::dimension_system();
  } catch (const std::bad_alloc&) {
    return 0;
  }
  int32_t h = pdu::handle_enter_system(s);
  // Without a handle nothing could reach or release the system, so it is deleted here; the current
  // system stays as it was.
  if (h == 0) {
    delete s;
    return 0;
  }
  g_current_system = h;
  return h;
}

void pdu_ds_delete(int32_t system) {
  ksl::dimension_system* s = pdu::handle_system(system);
  if (!s) return;
  // The handles go first: from here on no lookup can answer the system or one of its nodes, and
  // only then is the memory released.
  pdu::handle_withdraw_system(system);
  delete s;
  if (g_current_system == system) g_current_system = 0;
}

// The handle is stored unchecked. With one that the table does not hold, systems_current answers
// null and the wrappers below do nothing until another system is made current.
void pdu_ds_select(int32_t system) { g_current_system = system; }

int32_t pdu_ds_add_g(int32_t pointer) {
  ksl::dimension_system* s = systems_current();
  if (!s) return 0;
  return pdu::handle_enter_geometry(g_current_system, s->add_g(systems_app_pointer(pointer)));
}

int32_t pdu_ds_add_d(int32_t pointer, int32_t node1, int32_t node2) {
  ksl::dimension_system* s = systems_current();
  ksl::geometry_node* g1 = pdu::handle_geometry(g_current_system, node1);
  ksl::geometry_node* g2 = pdu::handle_geometry(g_current_system, node2);
  // Nodes are looked up under the current system, so a geometry of another system gives null and
  // is refused here.
  if (!s || !g1 || !g2) return 0;
  ksl::d_node* d = s->add_d(systems_app_pointer(pointer), g1, g2);
  if (!d) return 0;
  int32_t h = pdu::handle_enter_dimension(g_current_system, d, node1, node2);
  // A dimension without a handle could not be erased by a caller later, so it is taken out of the
  // kit again.
  if (h == 0) s->erase_d(d);
  return h;
}

int32_t pdu_ds_add_r(int32_t pointer, int32_t node) {
  ksl::dimension_system* s = systems_current();
  ksl::geometry_node* g = pdu::handle_geometry(g_current_system, node);
  if (!s || !g) return 0;
  ksl::r_node* r = s->add_r(systems_app_pointer(pointer), g);
  if (!r) return 0;
  int32_t h = pdu::handle_enter_radius(g_current_system, r, node);
  if (h == 0) s->erase_r(r);
  return h;
}

void pdu_ds_erase_g(int32_t node) {
  ksl::dimension_system* s = systems_current();
  ksl::geometry_node* g = pdu::handle_geometry(g_current_system, node);
  if (!s || !g) return;
  // The kit erases the geometry's dimensions with it.
  pdu::handle_withdraw_node(node);
  s->erase_g(g);
}

void pdu_ds_erase_d(int32_t node) {
  ksl::dimension_system* s = systems_current();
  ksl::d_node* d = pdu::handle_dimension(g_current_system, node);
  if (!s || !d) return;
  pdu::handle_withdraw_node(node);
  s->erase_d(d);
}

void pdu_ds_erase_r(int32_t node) {
  ksl::dimension_system* s = systems_current();
  ksl::r_node* r = pdu::handle_radius(g_current_system, node);
  if (!s || !r) return;
  pdu::handle_withdraw_node(node);
  s->erase_r(r);
}

void pdu_ds_fix(int32_t node) {
  ksl::dimension_system* s = systems_current();
  ksl::geometry_node* g = pdu::handle_geometry(g_current_system, node);
  if (s && g) s->fix(g);
}

int32_t pdu_ds_status_d(int32_t node) {
  ksl::dimension_system* s = systems_current();
  ksl::d_node* d = pdu::handle_dimension(g_current_system, node);
  return (s && d) ? s->status_d(d) : ksl::D_UNKNOWN;
}

int32_t pdu_ds_status_r(int32_t node) {
  ksl::dimension_system* s = systems_current();
  ksl::r_node* r = pdu::handle_radius(g_current_system, node);
  return (s && r) ? s->status_r(r) : ksl::D_UNKNOWN;
}

void pdu_ds_evaluate(int32_t flag, int32_t node) {
  ksl::dimension_system* s = systems_current();
  if (!s) return;
  // A node that does not resolve leaves g null, and the evaluation then runs with no node, just as
  // for flag 0.
  ksl::geometry_node* g = flag ? pdu::handle_geometry(g_current_system, node) : nullptr;
  ksl::geometry_node* list[1] = {g};
  s->evaluate(g ? 1 : 0, g ? list : nullptr, ksl::KSL_STANDARD_SOLVE);
}

int32_t pdu_ds_re_evaluate(int32_t flag, int32_t node) {
  ksl::dimension_system* s = systems_current();
  if (!s) return ksl::FALSE;
  ksl::geometry_node* g = flag ? pdu::handle_geometry(g_current_system, node) : nullptr;
  ksl::geometry_node* list[1] = {g};
  return s->re_evaluate(g ? 1 : 0, g ? list : nullptr, ksl::FALSE, ksl::KSL_STANDARD_SOLVE);
}

void pdu_ds_evaluate_list(int32_t count, const int32_t* nodes) {
  ksl::dimension_system* s = systems_current();
  if (!s) return;
  std::vector<ksl::geometry_node*> list;
  // Handles that do not resolve are left out: of three handles with one unknown, two nodes are
  // passed. A null array gives an empty list, and the evaluation still runs.
  for (int32_t i = 0; i < count && nodes; ++i)
    if (ksl::geometry_node* g = pdu::handle_geometry(g_current_system, nodes[i])) list.push_back(g);
  s->evaluate(static_cast<int>(list.size()), list.empty() ? nullptr : list.data(), ksl::KSL_STANDARD_SOLVE);
}

void pdu_ds_undo_evaluation(void) {
  if (ksl::dimension_system* s = systems_current()) s->undo_evaluation();
}

void pdu_ds_set_non_algebraic(int32_t flag) {
  if (ksl::dimension_system* s = systems_current()) s->set_non_algebraic(flag ? ksl::TRUE : ksl::FALSE);
}

int32_t pdu_ds_debug_xmit(void) {
  ksl::dimension_system* s = systems_current();
  return s ? s->debug_xmit() : ksl::FALSE;
}

int32_t pdu_sys_create_view(void) {
  ElemPtr table{};
  int32_t word = 0;
  if (!systems_view_word(&table, &word)) return 1;
  int32_t system = pdu_ds_create();
  if (system == 0) return 1;
  if (C_mgrpl_replce_l(&table, 1, 0, &system) == 0) return 0;
  // The header did not take the handle, so the new system is deleted again, which also leaves no
  // system current.
  pdu_ds_delete(system);
  return 1;
}

int32_t pdu_sys_delete_view(void) {
  ElemPtr table{};
  int32_t word = 0;
  if (!systems_view_word(&table, &word)) return 1;
  // A word that names no system, 0 included, is ignored by this call, and the header is cleared
  // all the same.
  pdu_ds_delete(word);
  const int32_t none = 0;
  C_mgrpl_replce_l(&table, 1, 0, &none);
  return 0;
}

int32_t pdu_sys_select_view(void) {
  ElemPtr table{};
  int32_t word = 0;
  if (!systems_view_word(&table, &word) || word == 0) return 1;
  pdu_ds_select(word);
  return 0;
}

}  // extern "C"
