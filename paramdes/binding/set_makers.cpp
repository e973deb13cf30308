/*
 * Builds constraint sets in the model database. Each maker describes its relations as groups of
 * records, which MakerWords packs into one flat run of words; make_constraint_set then stores
 * these as the SetData, creates an empty set and adds the members one by one. Records refer to
 * members by position, so the order of the member list and the indices in the records must change
 * together. Nothing is rolled back on failure.
 */
#include "paramdes/binding/set_makers.h"

#include <initializer_list>
#include <vector>

#include "paramdes/binding/dim_expressions.h"
#include "paramdes/binding/set_data.h"
#include "platform/coreutil/coreutil.h"

namespace {

constexpr int32_t kMakerCreationMode = 15;

// One record of a template: member indices a, b and the values c, d.
struct MakerRecord {
  // c and d default to 0, so a record can be written as a plain index pair. Since member 0 is the
  // SetData, a 0 for b names no second geometry.
  int32_t a, b, c = 0, d = 0;
};

// The SetData words of a set, group by group.
class MakerWords {
 public:
  // Copies the literal into a vector, so fixed templates and the lists pdu_sdata_dimk builds at
  // run time go through the same packing.
  MakerWords& group(int32_t format, int32_t code, std::initializer_list<MakerRecord> records) {
    return group(format, code, std::vector<MakerRecord>(records));
  }
  MakerWords& group(int32_t format, int32_t code, const std::vector<MakerRecord>& records) {
    size_t at = words_.size();
    // The header slot is reserved first and filled in place before any record is appended. Its
    // address must not be kept past that point, because the inserts below can reallocate the
    // vector.
    words_.push_back(0);
    pdu_sdata_sethdr(&words_[at], format, code, static_cast<int32_t>(records.size()));
    for (const MakerRecord& r : records) {
      int32_t rec[3] = {};
      const int32_t values[4] = {r.a, r.b, r.c, r.d};
      pdu_sdata_put(rec, format, 0, values);
      // A record takes three words in format 1 and two otherwise. The axis set, one format 0 group
      // of three records, thus comes to 1 + 3 * 2 = 7 words.
      words_.insert(words_.end(), rec, rec + (format == 1 ? 3 : 2));
    }
    return *this;
  }
  const std::vector<int32_t>& words() const { return words_; }

 private:
  std::vector<int32_t> words_;
};

// Stores the SetData, makes the set and adds the SetData and the members
// in order.  The model database takes the members given with the set's
// creation; the set is made empty and every member is added after it.
int32_t make_constraint_set(int32_t type, int32_t kind, const std::vector<int32_t>& words,
                            std::initializer_list<const ElemPtr*> members, ElemPtr* set) {
  *set = ElemPtr{0, 0};
  int32_t tmpl[kElemAttrWords] = {kPduSetDataType, kPduSetDataKind, 1};
  ElemPtr sdata{};
  int32_t status = 0;
  C_mgoper_modset(1, kMakerCreationMode);
  int32_t rc = C_mgcrt_stoelm_l(tmpl, static_cast<int32_t>(words.size()), words.data(), &sdata, &status);
  // The mode is switched back before the result is tested, so a failed store does not leave it on
  // for later element creation.
  C_mgoper_modset(2, kMakerCreationMode);
  if (rc != 0 || status != 0) return 1;
  const ElemPtr none[1] = {};
  if (C_mecrt_makset(type, kind, 0, none, set, &status) != 0 || status != 0) return 1;
  // The SetData must go in first: it takes position 0, which makes the first listed member number
  // 1, as the records expect.
  if (C_merpl_addmem(set, 1, &sdata) != 0) return 1;
  for (const ElemPtr* m : members)
    if (C_merpl_addmem(set, 1, m) != 0) return 1;
  // A dimension that holds an expression gives its set a hidden copy of
  // the expression text as the last member, and display state 1.
  if (type == ELEM_CONSTR_SET_3031 || type == ELEM_CONSTR_SET_3032) {
    // Relies on the dimension makers listing the dimension first, and on a list that is not empty.
    const ElemPtr* dimension = *members.begin();
    double v = 0.0;
    // The test is strict: a stored 0.0 counts as a plain value, and so does a dimension whose
    // value can't be read.
    if (pdu::dim_value(*dimension, &v) && v < 0.0) {
      ElemPtr copy{};
      if (pdu_dimtxt_copy(dimension, &copy) != 0 || C_merpl_addmem(set, 1, &copy) != 0) return 1;
      pdu_dimdisp_put(1, set);
    }
  }
  return 0;
}

// Answers -2 for a kind without a code here; the caller only tests for a negative result.
int32_t gcon_code(int32_t kind) {
  switch (kind) {
    case 2: case 6: return 0;
    case 7: return 1;
    case 8: case 10: case 11: return 3;
    case 9: return 4;
    default: return -2;
  }
}

}  // namespace

extern "C" {

int32_t C_pdu_crtaxis(const ElemPtr* origin, const ElemPtr* second_line, const ElemPtr* first_line, ElemPtr* set) {
  MakerWords w;
  w.group(0, 0, {{1, 0}, {2, 0}, {3, 0}});
  return make_constraint_set(ELEM_CONSTR_SET_3030, kPduAxisSet, w.words(), {origin, second_line, first_line}, set);
}

int32_t pdu_mkset_gcon(int32_t kind, const ElemPtr* e1, const ElemPtr* e2, ElemPtr* set) {
  int32_t code = gcon_code(kind);
  // Refused before anything is stored. The set is cleared here because make_constraint_set, which
  // otherwise does it, is not reached.
  if (code < 0) {
    *set = ElemPtr{0, 0};
    return 1;
  }
  MakerWords w;
  w.group(0, code, {{1, 2}});
  return make_constraint_set(ELEM_CONSTR_SET_3030, kind, w.words(), {e1, e2}, set);
}

int32_t pdu_mkset_vertex(const ElemPtr* point, const ElemPtr* line, int32_t side, ElemPtr* set) {
  MakerWords w;
  w.group(1, 0, {{1, 2, side, 0}});
  return make_constraint_set(ELEM_CONSTR_SET_3030, kPduVertexSet, w.words(), {point, line}, set);
}

int32_t pdu_mkset_concentric(const ElemPtr* c1, const ElemPtr* c2, ElemPtr* set) {
  MakerWords w;
  w.group(0, 2, {{1, 2}});
  return make_constraint_set(ELEM_CONSTR_SET_3030, kPduConcentricSet, w.words(), {c1, c2}, set);
}

int32_t pdu_mkset_midpoint(const ElemPtr* point, const ElemPtr* curve, const ElemPtr* circle,
                           const ElemPtr* start_point, const ElemPtr* end_point, ElemPtr* set) {
  MakerWords w;
  // Read together, the point is the centre of the auxiliary circle and lies on the curve, while
  // both end points lie on the circle, so it is equally far from each end.
  w.group(0, 2, {{1, 3}}).group(0, 0, {{1, 2}, {4, 3}, {5, 3}});
  return make_constraint_set(ELEM_CONSTR_SET_3030, kPduMidpointSet, w.words(),
                             {point, curve, circle, start_point, end_point}, set);
}

int32_t pdu_mkset_direction(const ElemPtr* element, const ElemPtr* line, int32_t opposite, ElemPtr* set) {
  MakerWords w;
  w.group(0, opposite ? 6 : 5, {{1, 2}});
  return make_constraint_set(ELEM_CONSTR_SET_3030, kPduDirectionSet, w.words(), {element, line}, set);
}

int32_t pdu_mkset_fix(const ElemPtr* element, ElemPtr* set) {
  MakerWords w;
  w.group(0, 0, {{1, 0}});
  return make_constraint_set(ELEM_CONSTR_SET_3030, kPduFixSet, w.words(), {element}, set);
}

// The dimension is member 1, so the points are 2 and 3. The kPduOwnDimension group comes first in
// every dimension set, and pdu_elm_dimstat reads the statuses of the first group only.
int32_t pdu_mkset_dim1(int32_t type, const ElemPtr* dimension, const ElemPtr* p1, const ElemPtr* p2,
                       ElemPtr* set) {
  MakerWords w;
  w.group(0, kPduOwnDimension, {{2, 3}});
  return make_constraint_set(type, 1, w.words(), {dimension, p1, p2}, set);
}

// With only the first geometry a circle (h1 = 1, n = 1), the third group is (5,3) (6,4) (5,7) and
// the fourth (3,7), 16 words in all. Two different circles give the longest result, 20 words.
int32_t pdu_sdata_dimk(int32_t h1, int32_t h2, int32_t n, int32_t m, int32_t* words) {
  MakerWords w;
  w.group(0, kPduOwnDimension, {{3, 4}}).group(0, 4, {{2, 3}});
  std::vector<MakerRecord> on_lines = {{5, 3}, {6, 4}};
  std::vector<MakerRecord> tangents;
  if (n == 1) {
    on_lines.push_back({h1 ? 5 : 6, 7});
    tangents.push_back({h1 ? 3 : 4, 7});
  } else if (n == 2) {
    on_lines.push_back({5, 7});
    on_lines.push_back({6, m == 2 ? 8 : 7});
    tangents.push_back({3, 7});
    tangents.push_back({4, m == 2 ? 8 : 7});
  }
  w.group(0, 0, on_lines);
  // Without circles the group is left out altogether, rather than written as a header with no
  // records.
  if (n > 0) w.group(0, 1, tangents);
  for (size_t i = 0; i < w.words().size(); ++i) words[i] = w.words()[i];
  return static_cast<int32_t>(w.words().size());
}

int32_t pdu_mkset_dimk(int32_t type, int32_t kind, const ElemPtr* dimension, const ElemPtr* direction,
                       const ElemPtr* aux1, const ElemPtr* aux2, const ElemPtr* g1, const ElemPtr* g2,
                       const ElemPtr* help1, const ElemPtr* help2, ElemPtr* set) {
  int32_t h1 = C_mgqry_getgt(g1) == ELEM_CIRCLE ? 1 : 0;
  int32_t h2 = C_mgqry_getgt(g2) == ELEM_CIRCLE ? 1 : 0;
  int32_t n = h1 + h2;
  // The same circle given twice is stored once: n stays 2 but m drops to 1, and both sides then
  // refer to member 7.
  int32_t m = (n == 2 && *g1 == *g2) ? 1 : n;
  int32_t words[32];
  int32_t count = pdu_sdata_dimk(h1, h2, n, m, words);
  // Positions 5 and 6 hold something for either kind of geometry: the geometry itself, or the help
  // point when it is a circle. The circles follow from position 7.
  const ElemPtr* on5 = h1 ? help1 : g1;
  const ElemPtr* on6 = h2 ? help2 : g2;
  int32_t rc;
  std::vector<int32_t> buffer(words, words + count);
  if (m == 2)
    rc = make_constraint_set(type, kind, buffer, {dimension, direction, aux1, aux2, on5, on6, g1, g2}, set);
  else if (m == 1)
    rc = make_constraint_set(type, kind, buffer, {dimension, direction, aux1, aux2, on5, on6, h1 ? g1 : g2}, set);
  else
    rc = make_constraint_set(type, kind, buffer, {dimension, direction, aux1, aux2, on5, on6}, set);
  if (rc != 0) return rc;
  // The whole record is read, two words are changed and it is written back, so the other
  // attributes survive. The member count could not replace these words: one circle with a plain
  // value gives as many members as no circle with an expression's text copy.
  int32_t attr[kElemAttrWords];
  if (C_mgqry_retrvh(set, attr) != 0) return 1;
  attr[kPduHelpCountWord1] = h1;
  attr[kPduHelpCountWord2] = h2;
  return C_mgrpl_replch(set, attr) == 0 ? 0 : 1;
}

int32_t pdu_mkset_angle(int32_t type, const ElemPtr* dimension, const ElemPtr* l1, const ElemPtr* l2,
                        const ElemPtr* vertex, int32_t c, int32_t d, ElemPtr* set) {
  MakerWords w;
  w.group(1, kPduOwnDimension, {{2, 3, c, d}}).group(0, 0, {{2, 4}, {3, 4}});
  return make_constraint_set(type, 5, w.words(), {dimension, l1, l2, vertex}, set);
}

int32_t pdu_mkset_radius(int32_t type, int32_t kind, const ElemPtr* dimension, const ElemPtr* circle,
                         ElemPtr* set) {
  MakerWords w;
  w.group(0, kPduOwnDimension, {{2, 0}});
  return make_constraint_set(type, kind, w.words(), {dimension, circle}, set);
}

// solve_same_side in solve_views.cpp reads members 2, 3 and 4 of a kind 7 set as line, point,
// point, so this order has to stay.
int32_t pdu_mkset_dim7(const ElemPtr* dimension, const ElemPtr* line, const ElemPtr* p1, const ElemPtr* p2,
                       ElemPtr* set) {
  MakerWords w;
  w.group(0, kPduOwnDimension, {{3, 2}, {4, 2}});
  return make_constraint_set(ELEM_CONSTR_SET_3031, 7, w.words(), {dimension, line, p1, p2}, set);
}

int32_t pdu_mkset_angle8(const ElemPtr* dimension, const ElemPtr* l1, const ElemPtr* l2, const ElemPtr* bisector,
                         const ElemPtr* axis_line, const ElemPtr* vertex, int32_t c, int32_t d, ElemPtr* set) {
  MakerWords w;
  // The angle is split at the bisector: l1 to bisector carries c and d, bisector to l2 carries
  // zeros. The next group ties the bisector to the axis line, and the last puts both lines and the
  // axis line through the vertex.
  w.group(1, kPduOwnDimension, {{2, 4, c, d}, {4, 3, 0, 0}})
      .group(0, c == d ? 3 : 4, {{4, 5}})
      .group(0, 0, {{2, 6}, {3, 6}, {5, 6}});
  return make_constraint_set(ELEM_CONSTR_SET_3031, 8, w.words(), {dimension, l1, l2, bisector, axis_line, vertex},
                             set);
}

int32_t pdu_mkset_dim9(const ElemPtr* dimension, const ElemPtr* base, const ElemPtr* l1, const ElemPtr* l2,
                       const ElemPtr* corner, const ElemPtr* p1, const ElemPtr* p2, ElemPtr* set) {
  MakerWords w;
  // The base line, member 2, appears in no record; the dimension is measured from the corner point
  // to p1 and p2.
  w.group(0, kPduOwnDimension, {{5, 6}, {5, 7}}).group(0, 0, {{5, 3}, {5, 4}}).group(0, 4, {{3, 4}});
  return make_constraint_set(ELEM_CONSTR_SET_3031, 9, w.words(), {dimension, base, l1, l2, corner, p1, p2}, set);
}

void pdu_cset_setpdb(const ElemPtr* set) {
  C_mgrpl_setpdb(1, set);
  C_merpl_setersb(1, set);
  int32_t members = pdu::member_count(*set);
  // Starts at 0 so that the SetData is marked too, along with a hidden text copy if there is one.
  // A member that can't be fetched is skipped, and members added later are not covered.
  for (int32_t i = 0; i < members; ++i) {
    ElemPtr m{};
    if (!pdu::set_member(*set, i, &m)) continue;
    C_mgrpl_setpdb(1, &m);
    C_merpl_setersb(1, &m);
  }
}

}  // extern "C"
