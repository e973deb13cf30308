/*
 * Passes calls from the kit to the application's KSL_* functions and hands their answers back
 * unchanged, so journalling does not alter what the caller gets. Three shared helpers serve
 * callbacks of a common shape: a vec written through a pointer, a double asked of one handle, and
 * a radius handed over. The other gateways spell out the same steps because their arguments or
 * answers differ. The order is fixed: count, test the journal, make the callout_call, call the
 * application, then done().
 */
#include "paramdes/solver/kit/callback_gateway.h"

#include <string>

#include "paramdes/solver/kit/call_journal.h"
#include "paramdes/solver/kit/enum_names.h"
#include "paramdes/solver/kit/kit_state.h"

namespace ksl {

// Each gateway counts the call, then either calls the application directly
// or, while the journal is on, through its journalled variant.  Most
// journalled variants write their line after the application answered, so
// that output arguments show what the application wrote; the hand-backs of
// help points and statuses and the automatic dimension write theirs first.

namespace {

// Runs ahead of the journal test, so numbers advance alike with the journal on or off, and ahead
// of the callout_call, which takes its number when it is made.
inline void count_call() { ++kit().call_counter; }

// The double fills the field d of a journal_arg, which is the one the keyword "dbl" reads; value
// type and keyword have to agree.
std::string dbl_text(double v) { return journal_stream::format_value("dbl", v); }
std::string int_text(int v) { return journal_stream::format_value("int", v); }

// Turns a callback that writes through a pointer into a function that returns the vec.
inline vec ask_vec(void (*callback)(vec*, void*), const char* name, void* g) {
  count_call();
  // Zeroed first, so a callback that writes nothing yields (0, 0) instead of indeterminate values.
  vec v{0.0, 0.0};
  if (!journal_active()) {
    callback(&v, g);
    return v;
  }
  // Made before the callback, so a kit operation that the application calls from inside it gets a
  // later number, although its line comes out earlier: this one waits for done().
  callout_call j;
  callback(&v, g);
  // The keyword "vec" reads the point behind &v, so this has to follow the callback. No result
  // text is given, since the answer already shows among the arguments.
  j.done(name, "vec void*", {&v, g});
  return v;
}

// The answer is a return value here, so it goes to done() as result text and not as an argument.
inline double ask_double(double (*callback)(void*), const char* name, void* h) {
  count_call();
  if (!journal_active()) return callback(h);
  callout_call j;
  double v = callback(h);
  std::string r = dbl_text(v);
  j.done(name, "void*", {h}, &r);
  return v;
}

// The application's update_result is returned as it came; acting on KSL_NOT_DONE is left to the
// caller.
inline update_result hand_radius(update_result (*callback)(double, void*), const char* name,
                                 double radius, void* g) {
  count_call();
  if (!journal_active()) return callback(radius, g);
  callout_call j;
  update_result u = callback(radius, g);
  // A value without a name becomes an empty text; building a string straight from the null pointer
  // would be undefined.
  std::string r = name_text(update_result_name(u));
  j.done(name, "dbl void*", {radius, g}, &r);
  return u;
}

}  // namespace

g_type call_g_identify(void* g) {
  count_call();
  if (!journal_active()) return KSL_g_identify(g);
  callout_call j;
  g_type t = KSL_g_identify(g);
  std::string r = name_text(g_type_name(t));
  j.done("KSL_g_identify", "void*", {g}, &r);
  return t;
}

// The function and its name are passed separately and nothing ties them together, so a copied line
// needs both changed or the journal names the wrong callback.
vec call_point_point(void* g) { return ask_vec(KSL_point_point, "KSL_point_point", g); }
vec call_line_point(void* g) { return ask_vec(KSL_line_point, "KSL_line_point", g); }
vec call_line_direction(void* g) { return ask_vec(KSL_line_direction, "KSL_line_direction", g); }
vec call_circle_center(void* g) { return ask_vec(KSL_circle_center, "KSL_circle_center", g); }
double call_circle_radius(void* g) { return ask_double(KSL_circle_radius, "KSL_circle_radius", g); }
vec call_ellipse_center(void* g) { return ask_vec(KSL_ellipse_center, "KSL_ellipse_center", g); }

vec call_ellipse_direction(void* g) {
  return ask_vec(KSL_ellipse_direction, "KSL_ellipse_direction", g);
}

double call_ellipse_major_radius(void* g) {
  return ask_double(KSL_ellipse_major_radius, "KSL_ellipse_major_radius", g);
}

double call_ellipse_minor_radius(void* g) {
  return ask_double(KSL_ellipse_minor_radius, "KSL_ellipse_minor_radius", g);
}

// The upper limit comes before the lower one, in the call and in the journal line. Both are
// double*, so the compiler does not notice a swap.
logical call_parametric_limits(double* upper, double* lower, void* g) {
  count_call();
  if (!journal_active()) return KSL_parametric_limits(upper, lower, g);
  callout_call j;
  logical l = KSL_parametric_limits(upper, lower, g);
  std::string r = name_text(logical_name(l));
  j.done("KSL_parametric_limits", "dbl* dbl* void*", {upper, lower, g}, &r);
  return l;
}

void call_parametric_evaluator(vec* point, vec* first, vec* second, void* g, double t) {
  count_call();
  // Returning a void expression is allowed because both functions return void; it ends the
  // unjournalled path in one statement.
  if (!journal_active()) return KSL_parametric_evaluator(point, first, second, g, t);
  callout_call j;
  KSL_parametric_evaluator(point, first, second, g, t);
  j.done("KSL_parametric_evaluator", "vec vec vec void* dbl", {point, first, second, g, t});
}

vec call_parametric_direction(void* g) {
  return ask_vec(KSL_parametric_direction, "KSL_parametric_direction", g);
}

d_type call_dimension_type(void* d) {
  count_call();
  if (!journal_active()) return KSL_dimension_type(d);
  callout_call j;
  d_type t = KSL_dimension_type(d);
  std::string r = name_text(d_type_name(t));
  j.done("KSL_dimension_type", "void*", {d}, &r);
  return t;
}

double call_dimension_value(void* d) {
  return ask_double(KSL_dimension_value, "KSL_dimension_value", d);
}

dir_type call_directed_distance(void* d, vec* direction, void** line) {
  count_call();
  if (!journal_active()) return KSL_directed_distance(d, direction, line);
  callout_call j;
  dir_type k = KSL_directed_distance(d, direction, line);
  std::string r = name_text(dir_type_name(k));
  // The outputs are shown as the answer says they were written.
  const char* signature = k == KSL_FIXED_DIRECTION ? "void* vec void*"
                          : (k == KSL_PERPENDICULAR_TO_LINE || k == KSL_PARALLEL_TO_LINE)
                              ? "void* void* void**"
                              : "void* void* void*";
  // The same three arguments are read differently by signature. For KSL_FIXED_DIRECTION, "vec"
  // shows the vector behind direction and line stays a bare address; for KSL_PARALLEL_TO_LINE,
  // "void**" shows what was stored through line; for KSL_NOT_DIRECTED both stay addresses and
  // neither output is read.
  j.done("KSL_directed_distance", signature, {d, direction, line}, &r);
  return k;
}

update_result call_dimension_point(vec* out, void* d, void* g) {
  count_call();
  if (!journal_active()) return KSL_dimension_point(out, d, g);
  callout_call j;
  update_result u = KSL_dimension_point(out, d, g);
  std::string r = name_text(update_result_name(u));
  // Only after KSL_DONE is the point read through out. Any other answer prints out as an address,
  // because the application may have left the point unwritten.
  j.done("KSL_dimension_point", u == KSL_DONE ? "vec void* void*" : "void* void* void*",
         {out, d, g}, &r);
  return u;
}

double call_dimension_parameter(void* d, void* g) {
  count_call();
  if (!journal_active()) return KSL_dimension_parameter(d, g);
  callout_call j;
  double v = KSL_dimension_parameter(d, g);
  std::string r = dbl_text(v);
  j.done("KSL_dimension_parameter", "void* void*", {d, g}, &r);
  return v;
}

e_type call_equation_type(void* e) {
  count_call();
  if (!journal_active()) return KSL_equation_type(e);
  callout_call j;
  e_type t = KSL_equation_type(e);
  std::string r = name_text(e_type_name(t));
  j.done("KSL_equation_type", "void*", {e}, &r);
  return t;
}

double call_equation_constant_value(void* e) {
  return ask_double(KSL_equation_constant_value, "KSL_equation_constant_value", e);
}

double call_equation_coefficient_value(void* e, void* v, void* term) {
  count_call();
  if (!journal_active()) return KSL_equation_coefficient_value(e, v, term);
  callout_call j;
  double c = KSL_equation_coefficient_value(e, v, term);
  std::string r = dbl_text(c);
  j.done("KSL_equation_coefficient_value", "void* void* void*", {e, v, term}, &r);
  return c;
}

update_result call_equation_derivative_value(void* e, void* v, void* term, double* out) {
  count_call();
  if (!journal_active()) return KSL_equation_derivative_value(e, v, term, out);
  callout_call j;
  update_result u = KSL_equation_derivative_value(e, v, term, out);
  std::string r = name_text(update_result_name(u));
  // The same choice as in call_dimension_point, with the output argument last instead of first.
  j.done("KSL_equation_derivative_value",
         u == KSL_DONE ? "void* void* void* dbl*" : "void* void* void* void*", {e, v, term, out},
         &r);
  return u;
}

double call_equation_residual(void* e) {
  return ask_double(KSL_equation_residual, "KSL_equation_residual", e);
}

// The answer is a plain int and not an update_result, so the journal shows it as a number.
int call_inequality_minimum(double* out, void* e) {
  count_call();
  if (!journal_active()) return KSL_inequality_minimum(out, e);
  callout_call j;
  int n = KSL_inequality_minimum(out, e);
  std::string r = int_text(n);
  j.done("KSL_inequality_minimum", "dbl* void*", {out, e}, &r);
  return n;
}

int call_inequality_maximum(double* out, void* e) {
  count_call();
  if (!journal_active()) return KSL_inequality_maximum(out, e);
  callout_call j;
  int n = KSL_inequality_maximum(out, e);
  std::string r = int_text(n);
  j.done("KSL_inequality_maximum", "dbl* void*", {out, e}, &r);
  return n;
}

double call_variable_start_value(void* v) {
  return ask_double(KSL_variable_start_value, "KSL_variable_start_value", v);
}

update_result call_transform(const double matrix[3][3], void* g) {
  count_call();
  if (!journal_active()) return KSL_transform(matrix, g);
  callout_call j;
  update_result u = KSL_transform(matrix, g);
  std::string r = name_text(update_result_name(u));
  // The array decays to a pointer and so fits the pointer field of journal_arg; the size is not
  // passed along, only the keyword "matrix" tells it.
  j.done("KSL_transform", "matrix void*", {matrix, g}, &r);
  return u;
}

update_result call_set_radius(double r, void* g) {
  return hand_radius(KSL_set_radius, "KSL_set_radius", r, g);
}

update_result call_set_major_radius(double r, void* g) {
  return hand_radius(KSL_set_major_radius, "KSL_set_major_radius", r, g);
}

update_result call_set_minor_radius(double r, void* g) {
  return hand_radius(KSL_set_minor_radius, "KSL_set_minor_radius", r, g);
}

void call_dimension_point_update(const vec& p, void* d, void* g) {
  count_call();
  if (journal_active())
    callout_before("KSL_dimension_point_update", "vec void* void*", {&p, d, g});
  // The application gets the address of the caller's vec, not of a copy made here.
  KSL_dimension_point_update(&p, d, g);
}

void call_dimension_parameter_update(double t, void* d, void* g) {
  count_call();
  if (journal_active())
    callout_before("KSL_dimension_parameter_update", "dbl void* void*", {t, d, g});
  KSL_dimension_parameter_update(t, d, g);
}

// Unlike the hand-backs of help points and parameters, this line is written afterwards, so lines
// of kit operations called from inside the callback precede it.
void call_variable_new_value(double value, void* v) {
  count_call();
  if (!journal_active()) return KSL_variable_new_value(value, v);
  callout_call j;
  KSL_variable_new_value(value, v);
  j.done("KSL_variable_new_value", "dbl void*", {value, v});
}

int call_g_status(g_status previous, g_status now, void* g) {
  count_call();
  // The answer is not journalled.
  if (journal_active()) callout_before("KSL_g_status", "g_status g_status void*", {previous, now, g});
  // The line is already out at this point; the answer is only passed on to the caller.
  return KSL_g_status(previous, now, g);
}

void call_new_underdefined_status(int previous, int now, void* g) {
  count_call();
  if (!journal_active()) return KSL_new_underdefined_status(previous, now, g);
  callout_call j;
  KSL_new_underdefined_status(previous, now, g);
  j.done("KSL_new_underdefined_status", "int int void*", {previous, now, g});
}

void call_d_status(d_status previous, d_status now, void* d) {
  count_call();
  if (journal_active()) callout_before("KSL_d_status", "d_status d_status void*", {previous, now, d});
  KSL_d_status(previous, now, d);
}

// Variables report with g_status, the enumeration of geometry, while equations report with
// d_status as dimensions do. A journal_arg keeps just the integer, so the keyword must match the
// type: 1 is G_FIXED as a g_status but D_OVER_DEFINED as a d_status.
void call_v_status(g_status previous, g_status now, void* v) {
  count_call();
  if (journal_active()) callout_before("KSL_v_status", "g_status g_status void*", {previous, now, v});
  KSL_v_status(previous, now, v);
}

void call_e_status(d_status previous, d_status now, void* e) {
  count_call();
  if (journal_active()) callout_before("KSL_e_status", "d_status d_status void*", {previous, now, e});
  KSL_e_status(previous, now, e);
}

// Asks the application on every call; the latch that spares repeated questions is kept by
// poll_abort.
int call_abort() {
  count_call();
  if (!journal_active()) return KSL_abort();
  callout_call j;
  int n = KSL_abort();
  std::string r = int_text(n);
  // With no arguments both the signature and the list are empty, and the result is still written.
  j.done("KSL_abort", "", {}, &r);
  return n;
}

double call_autodim_weight(d_type type, double value, void* g1, void* g2, const vec& h1,
                           const vec& h2, double t1, double t2) {
  count_call();
  if (!journal_active()) return KSL_autodim_weight(type, value, g1, g2, &h1, &h2, t1, t2);
  callout_call j;
  double w = KSL_autodim_weight(type, value, g1, g2, &h1, &h2, t1, t2);
  std::string r = dbl_text(w);
  // Keywords and arguments pair up by position, eight of each. Were "dbl" dropped after "d_type",
  // the following "void*" would read the pointer field of value, which is null, and each later
  // argument would shift by one.
  j.done("KSL_autodim_weight", "d_type dbl void* void* vec vec dbl dbl",
         {type, value, g1, g2, &h1, &h2, t1, t2}, &r);
  return w;
}

// Takes c1 and c2 ahead of g1 and g2, all four void*, so a changed order compiles unnoticed. The
// line is written first, and kit operations called from inside the callback follow it.
void call_automatic_dimension(d_type type, double value, void* c1, void* c2, void* g1, void* g2,
                              const vec& h1, const vec& h2, double t1, double t2) {
  count_call();
  if (journal_active())
    callout_before("KSL_automatic_dimension", "d_type dbl void* void* void* void* vec vec dbl dbl",
                   {type, value, c1, c2, g1, g2, &h1, &h2, t1, t2});
  KSL_automatic_dimension(type, value, c1, c2, g1, g2, &h1, &h2, t1, t2);
}

}  // namespace ksl
