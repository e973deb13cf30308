#include "paramdes/solver/api/constraint_system.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/ksl.h"

namespace ksl {

namespace {
// Every operation is counted and takes the system's journal switch.
inline constraint_system& enter(constraint_system* s) {
  ++kit().call_counter;
  kit().journal_on = s->journal_on;
  return *s;
}
}  // namespace

dimension_system::dimension_system() : system_(nullptr) {
  ++kit().call_counter;
  system_ = new constraint_system(this);
  kit().journal_on = system_->journal_on;
}

dimension_system::~dimension_system() { delete system_; }

geometry_node* dimension_system::add_g(void* g) { return enter(system_).add_g(g); }

d_node* dimension_system::add_d(void* d, geometry_node* g1, geometry_node* g2) {
  return enter(system_).add_d(d, g1, g2);
}

r_node* dimension_system::add_r(void* d, geometry_node* g) { return enter(system_).add_r(d, g); }
void dimension_system::erase_g(geometry_node* g) { enter(system_).erase_g(g); }
void dimension_system::erase_d(d_node* d) { enter(system_).erase_d(d); }
void dimension_system::erase_r(r_node* r) { enter(system_).erase_r(r); }
d_status dimension_system::status_d(d_node* d) { return enter(system_).status_d(d); }
d_status dimension_system::status_r(r_node* r) { return enter(system_).status_r(r); }
void dimension_system::fix(geometry_node* g) { enter(system_).fix(g); }

void dimension_system::evaluate(int count, geometry_node* given[], solve_mode mode) {
  enter(system_).evaluate(count, given, mode);
}

logical dimension_system::re_evaluate(int count, geometry_node* given[], logical full,
                                      solve_mode mode) {
  return enter(system_).re_evaluate(count, given, full, mode);
}

void dimension_system::undo_evaluation() { enter(system_).undo_evaluation(); }
void dimension_system::set_non_algebraic(logical on) { enter(system_).set_non_algebraic(on); }
logical dimension_system::debug_xmit() { return enter(system_).debug_xmit(); }

}  // namespace ksl
