#include "paramdes/solver/geometry/dimension_record.h"

#include "paramdes/solver/api/callback_gateway.h"
#include "paramdes/solver/geometry/geometry_record.h"
#include "paramdes/solver/geometry/help_point.h"

namespace ksl {

dimension_record::dimension_record(void* app_dimension, ad_candidate* cand)
    : app(app_dimension), candidate(cand) {
  if (candidate)
    type = candidate->type;
  else if (app)
    type = call_dimension_type(app);
}

dimension_record::~dimension_record() { delete candidate; }

int dimension_record::prepare() {
  flags1 = 0;
  flags2 = 0;
  return 0;
}

bool d_type_has_value(int32_t type) {
  return type == KSL_DISTANCE || type == KSL_ANGLE || type == KSL_RADIUS ||
         type == KSL_MAJOR_RADIUS || type == KSL_MINOR_RADIUS;
}

double dimension_record::value() const {
  if (candidate) return candidate->value;
  if (app && d_type_has_value(type)) return call_dimension_value(app);
  return 0.0;
}

void dimension_record::report_status(d_status previous, d_status now) const {
  if (app) call_d_status(previous, now, app);
}

void dimension_record::drop_candidate() {
  delete candidate;
  candidate = nullptr;
}

bool dimension_record::has_help_point(const geometry_record&) const { return false; }

void dimension_record::help_point(vec* out, const geometry_record& g) const { *out = g_position(g); }

int dimension_record::help_parameter(const geometry_record&, double*) const { return 0; }

void dimension_record::copy_help_point(const geometry_record&, const ksl::help_point&) {}

void dimension_record::set_help_parameter(const geometry_record&, double) {}

int dimension_record::help_point_count() const { return 0; }

double dimension_record::get_help_parameter(const geometry_record& g) const {
  double t = 0.0;
  help_parameter(g, &t);
  return t;
}

}  // namespace ksl
