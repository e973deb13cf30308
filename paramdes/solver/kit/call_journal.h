// The call journal: one text line for every call across the kit's boundary,
// each operation of a dimension_system that the application calls and each
// KSL_* callback that the kit calls back, with its call number, its
// arguments formatted by the call's type signature and its result.  A run
// of the application can be read back from it and replayed.
//
// The journal is off unless the application directs it to a stream
// (set_journal_output, ksl.h); while it is directed somewhere every new
// system starts with its switch on, and dimension_system::set_journal turns
// one system's switch on or off.  The call counter that numbers the lines
// (kit_state) runs whether the journal is on or not; when it is off nothing
// is formatted.
//
// Addresses (the public object, nodes, application handles) are printed with
// the C library's "%p", so they change from run to run; compare journals
// with the addresses masked.
#ifndef TARVEX_PARAMDES_SOLVER_KIT_CALL_JOURNAL_H
#define TARVEX_PARAMDES_SOLVER_KIT_CALL_JOURNAL_H

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "paramdes/solver/ksl.h"

namespace ksl {

// One argument of a journalled call.  The keyword of the signature decides
// which field it reads: an integer (counts and enumerations), a double or a
// pointer (handles, nodes, output arguments, arrays).
struct journal_arg {
  journal_arg(int v) : i(v) {}
  journal_arg(double v) : d(v) {}
  journal_arg(const void* v) : p(v) {}
  int64_t i = 0;
  double d = 0.0;
  const void* p = nullptr;
};

// The kit-wide journal: where it writes, the callback nesting depth and the
// line buffer.
class journal_stream {
 public:
  static journal_stream& instance();

  // The stream stays the application's: the journal never closes it.
  void set_output(std::FILE* out) { out_ = out; }
  std::FILE* output() const { return out_; }

  // Formats the arguments by the signature, a text of blank-separated type
  // keywords ("int void*[] solve_mode").  A token that is no keyword is
  // skipped and takes no argument; a keyword that finds no argument left
  // formats nothing.  Answers the formatted text.
  std::string format_arguments(const char* signature, std::initializer_list<journal_arg> args);
  std::string format_arguments(const char* signature, const journal_arg* begin,
                               const journal_arg* end);
  // One value by one keyword ("dbl", "void*", "d_status", ...).
  static std::string format_value(const char* keyword, journal_arg value);

  // Writes one line: a text of 80 characters or more is broken at its last
  // blank within the first 79, the broken part ending in a backslash; a text
  // without such a blank is written unbroken.  Flushes the output.
  void write_line(const std::string& text);

  int32_t callout_depth = 0;

 private:
  std::FILE* out_ = nullptr;
};

// Whether the running operation is journalled: its system's switch is on and
// the journal writes somewhere.
bool journal_active();

// The lines of one journalled public operation of the object.  The call
// line is written when the api_call is made, and the nesting depth of the
// system's public calls (the counter given) is raised; a returns() lowers it
// and writes the return line with the same call number and indentation, the
// arguments formatted again.
class api_call {
 public:
  api_call(int32_t& depth, const dimension_system* object, const char* name,
           const char* signature, std::initializer_list<journal_arg> args);
  api_call(const api_call&) = delete;
  api_call& operator=(const api_call&) = delete;

  void returns();
  void returns(const std::string& result);

 private:
  std::string line(bool with_result, const std::string& result) const;

  int32_t& depth_;
  const dimension_system* object_;
  const char* name_;
  const char* signature_;
  std::vector<journal_arg> args_;
  uint64_t number_;
};

// The creation line of a system: "number dimension_system(  ) : %object".
void journal_creation(const dimension_system* object);

// One journalled callback that writes its line after the application
// answered: made before the call (the callback depth is raised and the call
// number taken), done() after it.
class callout_call {
 public:
  callout_call();
  callout_call(const callout_call&) = delete;
  callout_call& operator=(const callout_call&) = delete;

  // Lowers the depth and writes "number name( args )", or with " : result"
  // when a result is given.
  void done(const char* name, const char* signature, std::initializer_list<journal_arg> args,
            const std::string* result = nullptr);

 private:
  uint64_t number_;
};

// The line of a callback that is written before the application is called;
// it carries no result.
void callout_before(const char* name, const char* signature,
                    std::initializer_list<journal_arg> args);

// A value name, or an empty text for a value outside the enumeration.
inline std::string name_text(const char* name) { return name ? name : ""; }

}  // namespace ksl

#endif
