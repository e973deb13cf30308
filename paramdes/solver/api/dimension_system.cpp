/*
 * Gives the application its interface to one constraint system. Each operation first passes
 * through enter, which counts the call and puts this system's journal switch into the kit; only
 * then is journal_active asked. With the journal off, the operation goes straight to its system
 * function. With it on, an api_call made beforehand takes the arguments, and its returns call
 * closes the entry after the work is done. Both routes run the same system function, so
 * journalling does not change the result.
 */
#include "paramdes/solver/api/debug_xmit.h"
#include "paramdes/solver/api/system_operations.h"
#include "paramdes/solver/kit/call_journal.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/ksl.h"
#include "paramdes/solver/nodes/constraint_system.h"
#include "paramdes/solver/nodes/numeric_hooks.h"
#include "paramdes/solver/numeric/local_system.h"

namespace ksl {

namespace {
// Every operation is counted and takes the system's journal switch.
inline constraint_system& enter(constraint_system* s) {
  // The kit serves all systems, so the switch is set again at each operation; otherwise the one
  // left by another system would apply.
  ++kit().call_counter;
  kit().journal_on = s->journal_on;
  return *s;
}

// The journalled variant of an operation without a result: call line, the
// operation, return line.
template <class F>
void journalled(constraint_system& s, const char* name, const char* signature,
                std::initializer_list<journal_arg> args, F operation) {
  // The call object is built before the operation runs, so nested work falls between the two
  // lines.
  api_call call(s.journal_depth, s.owner, name, signature, args);
  operation();
  call.returns();
}

std::string node_text(const void* node) { return journal_stream::format_value("void*", node); }
std::string d_status_text(d_status v) { return journal_stream::format_value("d_status", v); }
std::string logical_text(logical v) { return journal_stream::format_value("logical", v); }
}  // namespace

void set_journal_output(std::FILE* out) { journal_stream::instance().set_output(out); }

dimension_system::dimension_system() : system_(nullptr) {
  // The front door puts the layers together: the node model's
  // classification reaches its local numeric group through these.
  install_local_numeric(local_system_ops());
  // Creation counts as an operation too, though it cannot use enter because there is no system
  // yet.
  ++kit().call_counter;
  system_ = new constraint_system(this);
  system_->xmit_file = kXmitFileName;
  // While the journal writes somewhere every new system is journalled from
  // its creation on.
  system_->journal_on = journal_stream::instance().output() != nullptr;
  kit().journal_on = system_->journal_on;
  // Comes last, when the system exists and its switch has reached the kit.
  if (journal_active()) journal_creation(this);
}

dimension_system::~dimension_system() { delete system_; }

// Only stores the switch, without counting or journalling the call; the kit takes it over at the
// next operation through enter. Any value other than FALSE turns it on.
void dimension_system::set_journal(logical on) { system_->journal_on = on != FALSE; }

void dimension_system::set_xmit_file(const char* path) { system_->xmit_file = path; }

geometry_node* dimension_system::add_g(void* g) {
  constraint_system& s = enter(system_);
  if (!journal_active()) return system_add_g(s, g);
  api_call call(s.journal_depth, s.owner, "add_g", "void*", {g});
  geometry_node* n = system_add_g(s, g);
  // The node's address exists only after the work, so the return text is formed here and not with
  // the arguments.
  call.returns(node_text(n));
  return n;
}

d_node* dimension_system::add_d(void* d, geometry_node* g1, geometry_node* g2) {
  constraint_system& s = enter(system_);
  if (!journal_active()) return system_add_d(s, d, g1, g2);
  api_call call(s.journal_depth, s.owner, "add_d", "void* void* void*", {d, g1, g2});
  // A refused dimension gives null, which is journalled as the return value like any other.
  d_node* n = system_add_d(s, d, g1, g2);
  call.returns(node_text(n));
  return n;
}

r_node* dimension_system::add_r(void* d, geometry_node* g) {
  constraint_system& s = enter(system_);
  if (!journal_active()) return system_add_r(s, d, g);
  api_call call(s.journal_depth, s.owner, "add_r", "void* void*", {d, g});
  r_node* n = system_add_r(s, d, g);
  call.returns(node_text(n));
  return n;
}

void dimension_system::erase_g(geometry_node* g) {
  constraint_system& s = enter(system_);
  if (!journal_active()) return system_erase_g(s, g);
  // The pointer is handed to the journal before the node is erased. Once the operation has run, g
  // must not be followed any more.
  journalled(s, "erase_g", "void*", {g}, [&] { system_erase_g(s, g); });
}

void dimension_system::erase_d(d_node* d) {
  constraint_system& s = enter(system_);
  if (!journal_active()) return system_erase_d(s, d);
  journalled(s, "erase_d", "void*", {d}, [&] { system_erase_d(s, d); });
}

void dimension_system::erase_r(r_node* r) {
  constraint_system& s = enter(system_);
  if (!journal_active()) return system_erase_r(s, r);
  journalled(s, "erase_r", "void*", {r}, [&] { system_erase_r(s, r); });
}

d_status dimension_system::status_d(d_node* d) {
  constraint_system& s = enter(system_);
  // The status is read from the node alone; the system is needed only for the count and the
  // journal.
  if (!journal_active()) return system_status_d(d);
  api_call call(s.journal_depth, s.owner, "status_d", "void*", {d});
  d_status st = system_status_d(d);
  call.returns(d_status_text(st));
  return st;
}

d_status dimension_system::status_r(r_node* r) {
  constraint_system& s = enter(system_);
  if (!journal_active()) return system_status_r(r);
  api_call call(s.journal_depth, s.owner, "status_r", "void*", {r});
  d_status st = system_status_r(r);
  call.returns(d_status_text(st));
  return st;
}

void dimension_system::fix(geometry_node* g) {
  constraint_system& s = enter(system_);
  if (!journal_active()) return system_fix(s, g);
  journalled(s, "fix", "void*", {g}, [&] { system_fix(s, g); });
}

void dimension_system::evaluate(int count, geometry_node* given[], solve_mode mode) {
  constraint_system& s = enter(system_);
  if (!journal_active()) return system_evaluate(s, count, given, mode);
  // The array in the signature takes two arguments, the pointer and its length, which is why count
  // appears twice.
  journalled(s, "evaluate", "int void*[] solve_mode", {count, given, count, mode},
             [&] { system_evaluate(s, count, given, mode); });
}

logical dimension_system::re_evaluate(int count, geometry_node* given[], logical full,
                                      solve_mode mode) {
  constraint_system& s = enter(system_);
  if (!journal_active()) return system_re_evaluate(s, count, given, full, mode);
  // As in evaluate, the second count is the length of the array; the two remaining values follow
  // in the order of the signature.
  api_call call(s.journal_depth, s.owner, "re_evaluate", "int void*[] logical solve_mode",
                {count, given, count, full, mode});
  logical l = system_re_evaluate(s, count, given, full, mode);
  call.returns(logical_text(l));
  return l;
}

void dimension_system::undo_evaluation() {
  constraint_system& s = enter(system_);
  if (!journal_active()) return system_undo_evaluation(s);
  journalled(s, "undo_evaluation", "", {}, [&] { system_undo_evaluation(s); });
}

void dimension_system::set_non_algebraic(logical on) {
  constraint_system& s = enter(system_);
  if (!journal_active()) return system_set_non_algebraic(s, on);
  journalled(s, "set_non_algebraic", "logical", {on}, [&] { system_set_non_algebraic(s, on); });
}

logical dimension_system::debug_xmit() {
  constraint_system& s = enter(system_);
  if (!journal_active()) return system_debug_xmit(s);
  api_call call(s.journal_depth, s.owner, "debug_xmit", "", {});
  logical l = system_debug_xmit(s);
  call.returns(logical_text(l));
  return l;
}

}  // namespace ksl
