// Invariants of the constraint graph, checked where a broken one would
// otherwise surface far from where it broke: list membership, link
// visibility, node states.  KSL_INVARIANT is checked where assertions are
// (the Debug and the sanitizer builds) and compiled out with NDEBUG (Release,
// RelWithDebInfo), where the condition is not even evaluated.  A broken
// invariant names itself, the file and the line on standard error and
// aborts.
#ifndef TARVEX_PARAMDES_SOLVER_KIT_INVARIANT_H
#define TARVEX_PARAMDES_SOLVER_KIT_INVARIANT_H

namespace ksl {

[[noreturn]] void invariant_broken(const char* condition, const char* what, const char* file,
                                   int line);

}  // namespace ksl

#ifdef NDEBUG
#define KSL_INVARIANT(condition, what) static_cast<void>(sizeof(!(condition)))
#else
#define KSL_INVARIANT(condition, what) \
  ((condition) ? static_cast<void>(0)  \
               : ::ksl::invariant_broken(#condition, what, __FILE__, __LINE__))
#endif

#endif
