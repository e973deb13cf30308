#include "paramdes/solver/api/call_journal.h"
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

// The journalled variant of an operation without a result: call line, the
// operation, return line.
template <class F>
void journalled(constraint_system& s, const char* name, const char* signature,
                std::initializer_list<journal_arg> args, F operation) {
  api_call call(s, name, signature, args);
  operation();
  call.returns();
}

std::string node_text(const void* node) { return journal_stream::format_value("void*", node); }
std::string d_status_text(d_status v) { return journal_stream::format_value("d_status", v); }
std::string logical_text(logical v) { return journal_stream::format_value("logical", v); }
}  // namespace

void set_journal_output(std::FILE* out) { journal_stream::instance().set_output(out); }

dimension_system::dimension_system() : system_(nullptr) {
  ++kit().call_counter;
  system_ = new constraint_system(this);
  // While the journal writes somewhere every new system is journalled from
  // its creation on.
  system_->journal_on = journal_stream::instance().output() != nullptr;
  kit().journal_on = system_->journal_on;
  if (journal_active()) journal_creation(this);
}

dimension_system::~dimension_system() { delete system_; }

void dimension_system::set_journal(logical on) { system_->journal_on = on != FALSE; }

geometry_node* dimension_system::add_g(void* g) {
  constraint_system& s = enter(system_);
  if (!journal_active()) return s.add_g(g);
  api_call call(s, "add_g", "void*", {g});
  geometry_node* n = s.add_g(g);
  call.returns(node_text(n));
  return n;
}

d_node* dimension_system::add_d(void* d, geometry_node* g1, geometry_node* g2) {
  constraint_system& s = enter(system_);
  if (!journal_active()) return s.add_d(d, g1, g2);
  api_call call(s, "add_d", "void* void* void*", {d, g1, g2});
  d_node* n = s.add_d(d, g1, g2);
  call.returns(node_text(n));
  return n;
}

r_node* dimension_system::add_r(void* d, geometry_node* g) {
  constraint_system& s = enter(system_);
  if (!journal_active()) return s.add_r(d, g);
  api_call call(s, "add_r", "void* void*", {d, g});
  r_node* n = s.add_r(d, g);
  call.returns(node_text(n));
  return n;
}

void dimension_system::erase_g(geometry_node* g) {
  constraint_system& s = enter(system_);
  if (!journal_active()) return s.erase_g(g);
  journalled(s, "erase_g", "void*", {g}, [&] { s.erase_g(g); });
}

void dimension_system::erase_d(d_node* d) {
  constraint_system& s = enter(system_);
  if (!journal_active()) return s.erase_d(d);
  journalled(s, "erase_d", "void*", {d}, [&] { s.erase_d(d); });
}

void dimension_system::erase_r(r_node* r) {
  constraint_system& s = enter(system_);
  if (!journal_active()) return s.erase_r(r);
  journalled(s, "erase_r", "void*", {r}, [&] { s.erase_r(r); });
}

d_status dimension_system::status_d(d_node* d) {
  constraint_system& s = enter(system_);
  if (!journal_active()) return s.status_d(d);
  api_call call(s, "status_d", "void*", {d});
  d_status st = s.status_d(d);
  call.returns(d_status_text(st));
  return st;
}

d_status dimension_system::status_r(r_node* r) {
  constraint_system& s = enter(system_);
  if (!journal_active()) return s.status_r(r);
  api_call call(s, "status_r", "void*", {r});
  d_status st = s.status_r(r);
  call.returns(d_status_text(st));
  return st;
}

void dimension_system::fix(geometry_node* g) {
  constraint_system& s = enter(system_);
  if (!journal_active()) return s.fix(g);
  journalled(s, "fix", "void*", {g}, [&] { s.fix(g); });
}

void dimension_system::evaluate(int count, geometry_node* given[], solve_mode mode) {
  constraint_system& s = enter(system_);
  if (!journal_active()) return s.evaluate(count, given, mode);
  journalled(s, "evaluate", "int void*[] solve_mode", {count, given, count, mode},
             [&] { s.evaluate(count, given, mode); });
}

logical dimension_system::re_evaluate(int count, geometry_node* given[], logical full,
                                      solve_mode mode) {
  constraint_system& s = enter(system_);
  if (!journal_active()) return s.re_evaluate(count, given, full, mode);
  api_call call(s, "re_evaluate", "int void*[] logical solve_mode",
                {count, given, count, full, mode});
  logical l = s.re_evaluate(count, given, full, mode);
  call.returns(logical_text(l));
  return l;
}

void dimension_system::undo_evaluation() {
  constraint_system& s = enter(system_);
  if (!journal_active()) return s.undo_evaluation();
  journalled(s, "undo_evaluation", "", {}, [&] { s.undo_evaluation(); });
}

void dimension_system::set_non_algebraic(logical on) {
  constraint_system& s = enter(system_);
  if (!journal_active()) return s.set_non_algebraic(on);
  journalled(s, "set_non_algebraic", "logical", {on}, [&] { s.set_non_algebraic(on); });
}

logical dimension_system::debug_xmit() {
  constraint_system& s = enter(system_);
  if (!journal_active()) return s.debug_xmit();
  api_call call(s, "debug_xmit", "", {});
  logical l = s.debug_xmit();
  call.returns(logical_text(l));
  return l;
}

}  // namespace ksl
