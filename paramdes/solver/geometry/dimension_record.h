// The solver's view of one dimension: the application's handle (or, for the
// kit's own dimensions, a candidate carrying type and value), its type, the
// flag words of the present solution branch, the offset of its value and,
// for a dimension that touches a curve, its help points: where on the curve
// the dimension is measured.  Everything it knows about an application
// dimension it asks through the callbacks; moved help points go back the
// same way.
#ifndef TARVEX_PARAMDES_SOLVER_GEOMETRY_DIMENSION_RECORD_H
#define TARVEX_PARAMDES_SOLVER_GEOMETRY_DIMENSION_RECORD_H

#include <cstdint>
#include <limits>
#include <memory>

#include "paramdes/solver/kit/pool.h"
#include "paramdes/solver/ksl.h"

namespace ksl {

class geometry_record;
class help_point;

// The kit's own dimension types, after the interface's 0 to 12 (d_type).
enum internal_d_type : int32_t {
  kSymmetricHalf = 13,     // one geometry and a symmetry axis
  kOffsetConcentric = 14,  // two point-likes keep another pair's offset
  kLastDimensionType = kOffsetConcentric,
};

// Type and value of a dimension that the kit made itself.
class ad_candidate : public pool_allocated {
 public:
  ad_candidate(int32_t type, double value) : type(type), value(value) {}
  virtual ~ad_candidate() = default;
  ad_candidate(const ad_candidate&) = delete;
  ad_candidate& operator=(const ad_candidate&) = delete;

  // The application's weight of the candidate between two geometries, and
  // the candidate proposed to the application as a dimension (a and b are
  // the caller's handles); both pass the candidate's help points, zero
  // when it has none.  The kit itself starts no automatic dimensioning.
  virtual double weight(const geometry_record& g1, const geometry_record& g2) const;
  virtual void create(void* a, void* b, const geometry_record& g1,
                      const geometry_record& g2) const;
  // A candidate gives no direction of its own.
  virtual dir_type directed_distance(vec*, void**) const { return KSL_NOT_DIRECTED; }
  // The help points in the argument form of the automatic-dimension
  // callbacks.
  virtual void first_help_point(const geometry_record&, vec*, double*) const {}
  virtual void second_help_point(const geometry_record&, vec*, double*) const {}
  virtual bool distinct_help_points() const { return false; }
  // When the candidate holds a help point on g: copies it into the
  // destination (when one is given) and answers true.
  virtual bool give_help_point(help_point*, const geometry_record&) const { return false; }

  int32_t type;
  double value;
};

// A candidate with help points of its own (only the first pair is ever
// set).
class ad_candidate_hp : public virtual ad_candidate {
 public:
  explicit ad_candidate_hp(int32_t type);
  ~ad_candidate_hp() override;

  // Takes the help point; g must outlive the candidate.
  void set_first_help_point(help_point* h, const geometry_record* g);
  void first_help_point(const geometry_record& g, vec* point, double* t) const override;
  void second_help_point(const geometry_record& g, vec* point, double* t) const override;
  bool distinct_help_points() const override;
  bool give_help_point(help_point* destination, const geometry_record& g) const override;

  help_point* first = nullptr;
  const geometry_record* first_geometry = nullptr;
  help_point* second = nullptr;
  const geometry_record* second_geometry = nullptr;
};

class dimension_record : public pool_allocated {
 public:
  // The type is read once: the candidate's, else the application's answer,
  // else 0.  The record owns the candidate.
  dimension_record(void* app, ad_candidate* candidate);
  virtual ~dimension_record();
  dimension_record(const dimension_record&) = delete;
  dimension_record& operator=(const dimension_record&) = delete;

  // Start of an evaluation: help points read fresh and saved, both flag
  // words cleared.
  virtual int prepare();
  // Hands moved help points back to the application.
  virtual void update_application() {}
  // Exchanges the current and the saved help points (undo).
  virtual void swap_help_points() {}
  virtual void save_help_points() {}

  // Help points, matched by the geometry's application handle.  A plain
  // record has none: it answers the geometry's position for its point and
  // parameter 0.
  virtual bool has_help_point(const geometry_record& g) const;
  virtual void help_point(vec* out, const geometry_record& g) const;
  // Non-zero when the parameter was set by the solver since it was read.
  virtual int help_parameter(const geometry_record& g, double* t) const;
  virtual void copy_help_point(const geometry_record& g, const ksl::help_point& from);
  virtual void set_help_parameter(const geometry_record& g, double t);
  virtual ksl::help_point* help_point_of(const geometry_record& g) { return nullptr; }
  virtual int help_point_count() const;
  // Reads the help points from the application (or the candidate).
  virtual void read_help_points() {}
  // Whether the other record describes the same dimension.
  virtual bool same_as(const dimension_record& other) const;

  // The value: the candidate's, or the application's for the types that
  // carry one, else 0.  Angles are radians.
  double value() const;
  // Whether the application's value differs from the one it answered last
  // (asking it again); false when it was never asked.  A re-evaluation
  // tells by this whether a changed value reaches a group that its reused
  // analysis does not place.
  bool value_changed() const;
  // Tells the application of a changed d_status; nothing for the kit's own
  // dimensions.
  void report_status(d_status previous, d_status now) const;
  // False without a help point on g.
  bool get_help_point(const geometry_record& g, vec* out) const;
  // Asked only for a geometry that carries a help point.
  double get_help_parameter(const geometry_record& g) const;
  // How a distance is measured: a unit direction, or a line given by the
  // handle add_g answered for it.
  dir_type directed_distance(vec* direction, void** line) const;
  void drop_candidate();
  // Drops the candidate of a record that has an application dimension.
  void release_candidate();
  void ensure_candidate();
  void set_candidate_value(double v);
  // Whether the record stands for a real dimension (the application's or
  // the kit's own candidate) rather than a bare internal relation.
  bool has_dimension() const { return app || candidate; }

  void* app = nullptr;
  int32_t type = 0;
  int32_t flags1 = 0;  // solution branch of the present configuration
  int32_t flags2 = 0;  // ends taken with reversed orientation (2 first, 4 second)
  double offset = 0.0;
  ad_candidate* candidate = nullptr;

 private:
  // The application's last answer for the value; NaN before the first.
  mutable double answered_ = std::numeric_limits<double>::quiet_NaN();
};

// A record with help points on one geometry or on both.  With two, the
// second geometry's help point is read, saved, swapped and written first,
// and asked first where both geometries match.
class dimension_record_hp : public dimension_record {
 public:
  // The geometries must outlive the record.
  dimension_record_hp(void* app, ad_candidate* candidate, const geometry_record& g);
  dimension_record_hp(void* app, ad_candidate* candidate, const geometry_record& g1,
                      const geometry_record& g2);
  ~dimension_record_hp() override;

  int prepare() override;
  void update_application() override;
  void swap_help_points() override;
  void save_help_points() override;
  bool has_help_point(const geometry_record& g) const override;
  void help_point(vec* out, const geometry_record& g) const override;
  int help_parameter(const geometry_record& g, double* t) const override;
  void copy_help_point(const geometry_record& g, const ksl::help_point& from) override;
  void set_help_parameter(const geometry_record& g, double t) override;
  ksl::help_point* help_point_of(const geometry_record& g) override;
  int help_point_count() const override { return count_; }
  void read_help_points() override;
  bool same_as(const dimension_record& other) const override;

 private:
  // The help point of one geometry with its saved copy.
  struct slot {
    std::unique_ptr<ksl::help_point> current;
    std::unique_ptr<ksl::help_point> saved;
    int changed = 0;
    int saved_changed = 0;
    const geometry_record* geometry = nullptr;
    bool holds(const geometry_record& g) const;
  };
  void make_slot(slot& s, const geometry_record& g);
  void read_slot(slot& s);
  void write_slot(slot& s);
  static void swap_slot(slot& s);
  static void save_slot(slot& s);
  bool same_slot(const slot& s, const dimension_record& other) const;
  // Calls f(slot) for each slot, the second geometry's first.
  template <typename F>
  void each_slot(F f) {
    for (int i = count_ - 1; i >= 0; --i) f(slots_[i]);
  }
  // The slot of g, the second geometry's first; null where neither holds g.
  const slot* slot_of(const geometry_record& g) const;
  slot* slot_of(const geometry_record& g) {
    return const_cast<slot*>(static_cast<const dimension_record_hp*>(this)->slot_of(g));
  }

  slot slots_[2];
  int count_;
};

// The names the callers know the records by, after how many help points
// they hold.
using dimension_record_hp1 = dimension_record_hp;
using dimension_record_hp2 = dimension_record_hp;

// Whether a dimension type carries a value that the application is asked.
bool d_type_has_value(int32_t type);

// Which geometries of a dimension carry help points: 0 none, 1 the first, 2
// the second, 3 both.
int d_help_point_mask(void* app, const ad_candidate* candidate, const geometry_record& g1,
                      const geometry_record& g2);
// The record a dimension node holds: plain, or with help points as the mask
// says.  Both geometries must outlive it.
dimension_record* new_dimension_record(void* app, ad_candidate* candidate,
                                       const geometry_record& g1, const geometry_record& g2);

}  // namespace ksl

#endif
