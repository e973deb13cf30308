/*
 * Writes the model of one system as a text display list. write_debug_xmit numbers the objects,
 * builds the node table, then writes nodes, dimensions and radius dimensions through one
 * xmit_writer, which hands out rising tags. A record is written before the records that name its
 * tag, and the table learns a node's tag only once that node is written; this is why members come
 * before their sets and nodes before constraints. One position counter runs through all three
 * loops, and the ordinals are cleared after the last record.
 */
#include "paramdes/solver/api/debug_xmit.h"

#include <cstdio>
#include <numbers>
#include <unordered_map>
#include <vector>

#include "paramdes/solver/geometry/curve_readers.h"
#include "paramdes/solver/geometry/distances.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/constraint_system.h"
#include "paramdes/solver/nodes/geometry_node.h"

namespace ksl {

namespace {

constexpr int kXmitVersion = 300;

// The dimension types that carry a value: they are drawn as dimensions with
// a centre point, the others as constraints.
bool is_valued(int32_t type) {
  // The answer decides the record class, the visibility and whether a centre point and drawing
  // hints are written.
  return type == KSL_DISTANCE || type == KSL_ANGLE || type == KSL_RADIUS ||
         type == KSL_IDENTICAL || type == KSL_MAJOR_RADIUS || type == KSL_MINOR_RADIUS ||
         type == kOffsetConcentric;
}

// Writes the lines of the file and hands out the tags.
class xmit_writer {
 public:
  explicit xmit_writer(std::FILE* out) : out_(out) {}

  void text(const char* s) { std::fprintf(out_, "%s \n", s); }
  void integer(const char* name, int v) { std::fprintf(out_, "%s %d \n", name, v); }
  // Sixteen significant digits keep the text readable: 0.1 is written as 0.1, where seventeen
  // would give 0.10000000000000001.
  void real(const char* name, double v) { std::fprintf(out_, "%s %.16g \n", name, v); }
  void vector(const char* name, const vec& v) {
    std::fprintf(out_, "%s %.16g %.16g \n", name, v.x, v.y);
  }
  void end_object() { text("#"); }

  // "CLASS name" with the next tag; answers the tag.
  int record(const char* name) {
    char field[64];
    std::snprintf(field, sizeof field, "CLASS %s", name);
    integer(field, tag_);
    // Answers the tag just written and moves on, so the caller must keep the answer if a later
    // record refers to this one.
    return tag_++;
  }

  // A list of integers, ten to a line, ended by a line of empty text.
  void list(const char* name, const std::vector<int>& items) {
    std::fprintf(out_, "%s", name);
    int on_line = 0;
    for (int item : items) {
      std::fprintf(out_, " %d", item);
      // Twelve items give ten on the first line and two on the next, which the closing text ends.
      // Exactly ten leave a last line with only the blank, and an empty list is the name and the
      // blank.
      if (++on_line == 10) {
        std::fputc('\n', out_);
        on_line = 0;
      }
    }
    text("");
  }

  // "CLASS POINT" with its value, ended; answers its tag.
  int point(const vec& p) {
    int t = record("POINT");
    vector("FVALUE", p);
    end_object();
    return t;
  }

 private:
  // Borrowed: write_debug_xmit opens and closes the file.
  std::FILE* out_;
  // Starts at 1 because 0 is the display list, and ref also uses 0 for no record.
  int tag_ = 1;
};

// The nodes in the order they are written, and the tag by which later
// records refer to each.
struct node_table {
  std::vector<geometry_node*> nodes;
  // Empty when the table is built; write_debug_xmit adds each node after writing it, so a lookup
  // made too early gives 0.
  std::unordered_map<const void*, int> reference;
  // 0 for a node that is not in the table (or wrote no record).
  int ref(const void* node) const {
    auto it = reference.find(node);
    return it == reference.end() ? 0 : it->second;
  }
};

// Plain nodes in list order, then the members of every set, set by set,
// then the sets themselves, the first set last.  Variable nodes stay out.
node_table build_node_table(const node_list& geometry) {
  node_table t;
  std::vector<geometry_node*> sets;
  for (geometry_node* n = geometry.first_node(); n; n = geometry.next_node(n)) {
    if (n->is_variable()) continue;
    if (n->members()) sets.push_back(n);
    else t.nodes.push_back(n);
  }
  for (geometry_node* set : sets) {
    node_list* m = set->members();
    for (geometry_node* n = m->first_node(); n; n = m->next_node(n)) t.nodes.push_back(n);
  }
  // With a plain node P and sets S1 holding a and S2 holding b, the order is P, a, b, S2, S1.
  // Members must stand before their set, whose record lists their tags.
  t.nodes.insert(t.nodes.end(), sets.rbegin(), sets.rend());
  t.reference.reserve(t.nodes.size());
  return t;
}

void number_links(geometry_node* n, bool clear) {
  for (list_head* l : {static_cast<list_head*>(n->dimension_links),
                       static_cast<list_head*>(n->radius_links)}) {
    // A node may lack either list of links.
    if (!l) continue;
    if (clear) l->clear_ordinals();
    else l->number();
  }
}

// Ordinals of the nodes, of their links and of the constraints, written as
// the records' debug numbers; cleared again afterwards.
void number_objects(constraint_system& s, bool clear) {
  node_list& g = s.geometry_list;
  if (clear) g.clear_node_ordinals();
  else g.number();
  for (geometry_node* n = g.first_node(); n; n = g.next_node(n)) {
    number_links(n, clear);
    if (node_list* m = n->members()) {
      if (!clear) m->number();
      for (geometry_node* member = m->first_node(); member; member = m->next_node(member))
        number_links(member, clear);
    }
  }
  for (constraint_list* l : {&s.dimension_list, &s.radius_list}) {
    if (clear) l->clear_ordinals();
    else l->number();
  }
}

// The two records of one node; answers the tag of the second (0 when the
// type has no records).
int write_node(xmit_writer& w, geometry_node* n, const node_table& table, int position) {
  geometry_record& r = n->geometry;
  g_identify_type(r);
  int first = 0;
  const char* kind = nullptr;
  const char* field = nullptr;
  switch (r.type) {
    case KSL_POINT:
      first = w.point(g_point_position(r));
      kind = "VERTEX";
      field = "FMY_POINT TAG";
      break;
    case KSL_LINE:
      first = w.record("LINE");
      w.vector("FBASE_POINT", g_line_point(r));
      w.vector("FDIRECTION", g_line_direction(r));
      w.end_object();
      kind = "BOUNDED_LINE";
      field = "FMY_LINE TAG";
      break;
    case KSL_CIRCLE:
    case kCarriedRadiusCircle:
      first = w.record("CIRCLE");
      w.vector("FCENTRE", g_circle_center(r));
      // A circle has no direction of its own, so the x axis is written.
      w.vector("FDIRECTION", vec{1.0, 0.0});
      w.real("FRADIUS", g_circle_radius(r));
      w.end_object();
      kind = "ARC";
      field = "FCIRCLE TAG";
      break;
    case KSL_ELLIPSE: {
      vec c, e;
      g_ellipse_center(&c, r);
      g_ellipse_direction(&e, r);
      first = w.record("ELLIPSE");
      w.vector("FCENTRE", c);
      w.vector("FDIRECTION", e);
      w.real("FMAJOR_RADIUS", g_ellipse_major_radius(r));
      w.real("FMINOR_RADIUS", g_ellipse_minor_radius(r));
      w.end_object();
      kind = "BOUNDED_ELLIPSE";
      field = "FELLIPSE TAG";
      break;
    }
    case KSL_PARAMETRIC: {
      vec p{0.0, 0.0}, d1{0.0, 0.0}, d2{0.0, 0.0};
      // The whole curve is shown as one vertex, its point at parameter 0.5; the derivatives are
      // not written.
      g_curve_evaluate(&p, &d1, &d2, r, 0.5);
      first = w.point(p);
      kind = "VERTEX";
      field = "FMY_POINT TAG";
      break;
    }
    case KSL_SET: {
      node_list* m = n->members();
      vec mean{0.0, 0.0};
      std::vector<int> tags;
      if (m) {
        for (geometry_node* member = m->first_node(); member; member = m->next_node(member)) {
          vec p = g_position(member->geometry);
          mean.x += p.x;
          mean.y += p.y;
          // Works because the members were written earlier. A member that wrote no record is
          // listed as 0 and still counts in the mean.
          tags.push_back(table.ref(member));
        }
      }
      // Members at (0,0), (2,0) and (4,3) put the set at (2,1). An empty set stays at (0,0), and
      // the test avoids dividing by zero.
      if (!tags.empty()) {
        mean.x /= static_cast<double>(tags.size());
        mean.y /= static_cast<double>(tags.size());
      }
      first = w.record("SET_GEOM");
      w.vector("POS", mean);
      w.vector("DIR", vec{0.0, 1.0});
      w.end_object();
      // A set writes its second record here and returns, because it carries a member list and no
      // FIXED field.
      int second = w.record("SET");
      w.integer("POSITION", position);
      w.integer("VISIBLE", 2);
      w.integer("FSET_GEOM TAG", first);
      w.list("MEMBER TAGS", tags);
      w.integer("FDEBUG_INT", n->ordinal);
      w.end_object();
      return second;
    }
    default:
      return 0;
  }
  int second = w.record(kind);
  w.integer("POSITION", position);
  w.integer("VISIBLE", 2);
  w.integer("FIXED", n->is_fixed() ? 1 : 0);
  w.integer(field, first);
  w.integer("FDEBUG_INT", n->ordinal);
  w.end_object();
  return second;
}

// Where a dimension meets one of its ends: its help point there (written as
// a point and a help-point record), else the foot found from the other end.
struct dimension_end {
  bool has_help = false;
  vec foot{0.0, 0.0};
  int point_tag = 0;
  int data_tag = 0;
};

dimension_end write_help_point(xmit_writer& w, const dimension_record& r, geometry_node* end) {
  dimension_end e;
  // Without a help point nothing is written and both tags stay 0, so callers test has_help before
  // they use the tags.
  if (!r.get_help_point(end->geometry, &e.foot)) return e;
  e.has_help = true;
  e.point_tag = w.point(e.foot);
  e.data_tag = w.record("HELP_POINT_DATA");
  w.integer("FPOINT TAG", e.point_tag);
  // Only a parametric curve has a parameter to report; other geometry gets 0.
  w.real("FPARAMETER",
         end->geometry.type == KSL_PARAMETRIC ? r.get_help_parameter(end->geometry) : 0.0);
  w.end_object();
  return e;
}

// The records of one dimension, then the dimension itself.
void write_dimension(xmit_writer& w, d_node* d, const node_table& table, int position) {
  const dimension_record& r = *d->record();
  geometry_node* a = d->first_end();
  geometry_node* b = d->second_end();
  dimension_end end1 = write_help_point(w, r, a);
  dimension_end end2 = write_help_point(w, r, b);
  // One missing help point is enough to need the search, but its result fills only the end that
  // lacks one. The point on the second geometry comes out first, hence on_b before on_a.
  if (!end1.has_help || !end2.has_help) {
    vec on_b, on_a;
    int failed = 0;
    nearest_points(&on_b, &on_a, a->geometry, b->geometry, &failed);
    if (!end1.has_help) end1.foot = on_a;
    if (!end2.has_help) end2.foot = on_b;
  }
  bool valued = is_valued(r.type);
  int centre = 0;
  // The centre lies midway between the feet: (0,0) and (4,2) give (2,1).
  if (valued)
    centre = w.point(vec{(end1.foot.x + end2.foot.x) / 2.0, (end1.foot.y + end2.foot.y) / 2.0});

  int idim = w.record("KSL_IDIMENSION");
  w.integer("TYPE", r.type);
  // The offset is part of the written value, so a value of 10 with an offset of 2 appears as 12.
  w.real("VALUE", r.value() + r.offset);
  w.end_object();
  int info = w.record("DIMENSION_INFO");
  w.integer("FKSL_IDIM TAG", idim);
  w.end_object();

  bool symmetric = r.type == KSL_SYMMETRIC;
  // The symmetric type is not among the valued ones, so it is written with VISIBLE 0 and no
  // centre. The tag is not kept, as no later record refers to a dimension.
  w.record(symmetric ? "SYMMETRY_CONSTRAINT" : valued ? "DIMENSION" : "CONSTRAINT");
  w.integer("POSITION", position);
  w.integer("VISIBLE", valued ? 2 : 0);
  w.integer("FEND_1 TAG", table.ref(a));
  w.integer("FEND_2 TAG", table.ref(b));
  w.integer("FDIMENSION TAG", idim);
  w.integer("FDIMENSION_INFO TAG", info);
  if (symmetric) w.integer("FMID_G TAG", table.ref(d->axis()));
  if (end1.has_help) {
    w.integer("HP_DATA1 TAG", end1.data_tag);
    w.integer("FOOT1 TAG", end1.point_tag);
  }
  if (end2.has_help) {
    w.integer("HP_DATA2 TAG", end2.data_tag);
    w.integer("FOOT2 TAG", end2.point_tag);
  }
  w.integer("FDEBUG_INT", d->ordinal);
  w.integer("FDEBUG_H_INT1", d->link1()->ordinal);
  w.integer("FDEBUG_H_INT2", d->link2()->ordinal);
  if (valued) {
    w.integer("FCENTRE TAG", centre);
    w.integer("N_ROOT", 0);
    w.real("DISTANCE", res_size() * 0.025);
    w.real("RATIO", 0.5);
    if (r.type == KSL_ANGLE) w.integer("FSECTOR", 100);
    w.integer("FANTICLOCKWISE", 1);
    vec direction{0.0, 0.0};
    dir_type kind = d->directed_direction(&direction);
    // A fixed direction is written as a vector with FDIRECTED 1. The two kinds tied to a line name
    // that line and write the kind itself as FDIRECTED; other kinds write neither field.
    if (kind == KSL_FIXED_DIRECTION) {
      w.vector("FDIRECTION", direction);
      w.integer("FDIRECTED", 1);
    } else if (kind == KSL_PERPENDICULAR_TO_LINE || kind == KSL_PARALLEL_TO_LINE) {
      // The line the distance is measured against, as the application
      // named it.
      vec unused;
      void* line = nullptr;
      r.directed_distance(&unused, &line);
      w.integer("FDIR_LINE TAG", table.ref(line));
      w.integer("FDIRECTED", kind);
    }
    if (r.type == KSL_ANGLE) w.integer("FKSL_ANGLE", 1);
  }
  w.end_object();
}

// Follows the layout of write_dimension with one end and no help points. The centre point is the
// position of the circle or ellipse, not a midpoint.
void write_radius(xmit_writer& w, r_node* rn, const node_table& table, int position) {
  const dimension_record& r = *rn->record();
  geometry_node* c = rn->circle();
  int centre = w.point(g_position(c->geometry));
  double value = r.value();
  int idim = w.record("KSL_IDIMENSION");
  w.integer("TYPE", rn->d_type());
  w.real("VALUE", value);
  w.end_object();
  int info = w.record("DIMENSION_INFO");
  w.integer("FKSL_IDIM TAG", idim);
  w.end_object();
  w.record("DIMENSION");
  w.integer("POSITION", position);
  w.integer("VISIBLE", 2);
  w.integer("FEND_1 TAG", table.ref(c));
  w.integer("FDIMENSION TAG", idim);
  w.integer("FDIMENSION_INFO TAG", info);
  w.integer("FCENTRE TAG", centre);
  w.real("RATIO", 0.5);
  // For an ellipse this field holds an angle, 0 for the major radius and a quarter turn for the
  // minor; for other types it repeats the value.
  double distance = r.type == KSL_MAJOR_RADIUS   ? 0.0
                    : r.type == KSL_MINOR_RADIUS ? std::numbers::pi / 2.0
                                                 : value;
  w.real("DISTANCE", distance);
  w.integer("FDEBUG_INT", rn->ordinal);
  w.integer("FDEBUG_HR_INT", rn->first_link ? rn->first_link->ordinal : 0);
  w.end_object();
}

}  // namespace

logical write_debug_xmit(constraint_system& s, const char* path) {
  std::FILE* out = std::fopen(path, "w");
  // The file is opened before anything is numbered, so a failure leaves the ordinals untouched.
  if (!out) return FALSE;
  xmit_writer w(out);
  w.text("# KSL debug transmit file.");
  char header[160];
  // The text takes 89 characters with a three-digit version, as each number fits its width of 25,
  // so the buffer has room to spare.
  std::snprintf(header, sizeof header, "# KSL version %d res_linear %25.16e res_size %25.16e",
                kXmitVersion, res_linear(), res_size());
  w.text(header);
  w.end_object();
  // Written as a plain field rather than through record, so that the counter stays at 1 for the
  // first node.
  w.integer("CLASS DISPLAY_LIST", 0);
  w.integer("KSL_VERSION", kXmitVersion);
  w.real("RES_LINEAR", res_linear());
  w.real("RES_SIZE", res_size());
  w.end_object();

  number_objects(s, false);
  node_table table = build_node_table(s.geometry_list);
  int position = 1;
  for (geometry_node* n : table.nodes) {
    int tag = write_node(w, n, table, position);
    // A node without a record takes no position either, so positions stay consecutive.
    if (tag == 0) continue;
    table.reference[n] = tag;
    ++position;
  }
  for (constraint_node* c = s.dimension_list.first_node(); c; c = s.dimension_list.next_node(c))
    if (d_node* d = c->as_d_node()) write_dimension(w, d, table, position++);
  for (constraint_node* c = s.radius_list.first_node(); c; c = s.radius_list.next_node(c))
    if (r_node* r = c->as_r_node()) write_radius(w, r, table, position++);
  number_objects(s, true);

  w.text("# end of data");
  std::fclose(out);
  return TRUE;
}

}  // namespace ksl
