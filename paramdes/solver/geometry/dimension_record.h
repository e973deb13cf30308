// The solver's view of one dimension: the application's handle (or, for the
// kit's own dimensions, a candidate carrying type and value), its type, the
// flag words of the present solution branch and the offset of its value.
#ifndef TARVEX_PARAMDES_SOLVER_GEOMETRY_DIMENSION_RECORD_H
#define TARVEX_PARAMDES_SOLVER_GEOMETRY_DIMENSION_RECORD_H

#include <cstdint>

#include "paramdes/solver/ksl.h"

namespace ksl {

class geometry_record;
class help_point;

// Type and value of a dimension that the kit made itself.
class ad_candidate {
 public:
  ad_candidate(int32_t type, double value) : type(type), value(value) {}
  virtual ~ad_candidate() = default;
  int32_t type;
  double value;
};

class dimension_record {
 public:
  // The type is read once: the candidate's, else the application's answer,
  // else 0.  The record owns the candidate.
  dimension_record(void* app, ad_candidate* candidate);
  virtual ~dimension_record();
  dimension_record(const dimension_record&) = delete;
  dimension_record& operator=(const dimension_record&) = delete;

  // Start of an evaluation: both flag words cleared.
  virtual int prepare();
  // The value: the candidate's, or the application's for the types that
  // carry one, else 0.  Angles are radians.
  double value() const;
  // Tells the application of a changed d_status; nothing for the kit's own
  // dimensions.
  void report_status(d_status previous, d_status now) const;
  // Drops the candidate.
  void drop_candidate();

  // Help points.  A plain record has none: it answers the geometry's
  // position for its point and parameter 0; records that carry help points
  // on one or both geometries (matched by handle) override these.
  virtual bool has_help_point(const geometry_record& g) const;
  virtual void help_point(vec* out, const geometry_record& g) const;
  // Non-zero when the parameter was set by the solver since it was read.
  virtual int help_parameter(const geometry_record& g, double* t) const;
  virtual void copy_help_point(const geometry_record& g, const ksl::help_point& from);
  virtual void set_help_parameter(const geometry_record& g, double t);
  virtual int help_point_count() const;
  // Asked only for a geometry that carries a help point.
  double get_help_parameter(const geometry_record& g) const;
  // Whether the record stands for a real dimension (the application's or
  // the kit's own candidate) rather than a bare internal relation.
  bool has_dimension() const { return app || candidate; }

  void* app = nullptr;
  int32_t type = 0;
  int32_t flags1 = 0;  // solution branch of the present configuration
  int32_t flags2 = 0;  // ends taken with reversed orientation (2 first, 4 second)
  double offset = 0.0;
  ad_candidate* candidate = nullptr;
};

// Whether a dimension type carries a value that the application is asked.
bool d_type_has_value(int32_t type);

}  // namespace ksl

#endif
