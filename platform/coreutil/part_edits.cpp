// Edits of the part structure: part links, set lookups, detail placement
// counts, user symbols, boundary erase preparation and the inheritance
// switches.
#include "platform/coreutil/part_edits.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "platform/coreutil/compound_edits.h"
#include "platform/coreutil/part_copies.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/model_db.h"

using cu::extra;
using cu::hdr;

namespace {

constexpr int32_t kEditPartElementType = 2003;
constexpr int32_t kEditPartHeaderType = 3410;
constexpr int32_t kEditDetailType = 3007;
constexpr int32_t kEditBoundaryType = 2110;
constexpr int32_t kEditHeaderWordOfElement = 11;
constexpr int32_t kEditElementWordOfHeader = 30;

// Held for the whole process with every switch on at the start; C_styl2_gtinhert and
// C_styl2_stinhert exchange the set as a whole.
int32_t g_edit_inherit[kInheritSwitches] = {1, 1, 1, 1, 1};

// Only the element being written has its type checked. Of the other one just the element number is
// stored, without its model.
int32_t edit_relink(const ElemPtr* element, int32_t type, int32_t word, const ElemPtr* other) {
  if (!element || !other || C_mgqry_getgt(element) != type) return 1;
  return C_mgrpl_replce_l(element, 1, word, &other->elem) == 0 ? 0 : 1;
}

}  // namespace

extern "C" {

// One half of a two-way link: word 11 of the part element names the header, and word 30 of the
// header names the part element. Pairing the two anew takes this call and C_merpl_chgpaptr, since
// neither writes the other's side.
int32_t C_merpl_chgpahdr(const ElemPtr* part_element, const ElemPtr* header) {
  return edit_relink(part_element, kEditPartElementType, kEditHeaderWordOfElement, header);
}

int32_t C_merpl_chgpaptr(const ElemPtr* header, const ElemPtr* part_element) {
  return edit_relink(header, kEditPartHeaderType, kEditElementWordOfHeader, part_element);
}

// Gives the first parent that still has a header record. Parents without one are passed over, and
// the result stays {0, 0} when none is left.
int32_t C_mgqry_getstptr(const ElemPtr* element, ElemPtr* set) {
  *set = ElemPtr{0, 0};
  if (!element || !hdr(*element)) return 1;
  for (const ElemPtr& p : extra(*element).parents) {
    if (hdr(p)) {
      *set = p;
      return 0;
    }
  }
  return 1;
}

int32_t C_mgrpl_unchain(const ElemPtr* element) {
  if (!element || !hdr(*element)) return 1;
  cu::chain_unlink(*element);
  return 0;
}

int32_t C_group_sbchktmp(void) { return cu::db().sub_group.empty() ? 0 : 1; }

// Returns the stored count that C_merpl_chgdtcnt writes; nothing is counted here. An element of
// another type also gives 0.
int32_t C_meqry_getdtcnt(const ElemPtr* detail) {
  if (!detail || C_mgqry_getgt(detail) != kEditDetailType) return 0;
  return extra(*detail).part_count;
}

int32_t C_mgqry_getpshob(const ElemPtr* part) { return C_mgqry_getshob2(part); }

int32_t C_merpl_telemcnt(const ElemPtr* header, const double* from, const double* to) {
  if (!header || !from || !to) return 1;
  // Both frames have direction (1, 0) and scale 1, so only their origins differ and the contours
  // are shifted without turning or scaling.
  const double f0[5] = {from[0], from[1], 1.0, 0.0, 1.0}, f1[5] = {to[0], to[1], 1.0, 0.0, 1.0};
  return cu::move_contours(*header, f0, f1);
}

int32_t C_merpl_chgdtcnt(const ElemPtr* detail, int32_t count) {
  if (!detail || C_mgqry_getgt(detail) != kEditDetailType) return 1;
  cu::touch(*detail);
  extra(*detail).part_count = count;
  return 0;
}

int32_t C_meers_delusm(const char* name) {
  if (!name) return 1;
  // Names are compared as 20 bytes padded with blanks, with no terminating zero. A shorter name is
  // filled up and a longer one is cut to 20.
  char key[20];
  std::memset(key, ' ', sizeof key);
  std::memcpy(key, name, strnlen(name, sizeof key));
  cu::Instance* in = cu::instance(MD.current_instance);
  if (!in) return 1;
  // Matches are gathered first, because removing elements inside the loop could change the map
  // being walked.
  std::vector<ElemPtr> found;
  for (const auto& [elem, x] : in->extra) {
    ElemPtr e{MD.current_instance, elem};
    if (x.is_set && x.named && std::memcmp(x.name, key, sizeof key) == 0 && hdr(e)) found.push_back(e);
  }
  for (const ElemPtr& e : found) cu::remove_with_members(e);
  return found.empty() ? 1 : 0;
}

int32_t C_meoper_dcptbl(const ElemPtr* element) {
  if (!element || C_mgqry_getgt(element) != kEditBoundaryType) return 1;
  // A copy of the member list, so that taking members out cannot disturb the loop.
  std::vector<ElemPtr> members = extra(*element).members;
  for (const ElemPtr& m : members) C_meers_delmem(element, &m);
  return 0;
}

// The caller's array must have room for kInheritSwitches values.
int32_t C_styl2_gtinhert(int32_t* switches) {
  std::copy(g_edit_inherit, g_edit_inherit + kInheritSwitches, switches);
  return 0;
}

int32_t C_styl2_stinhert(const int32_t* switches) {
  std::copy(switches, switches + kInheritSwitches, g_edit_inherit);
  return 0;
}

int32_t C_meqry_grdptr(int32_t mode, ElemPtr* element) {
  *element = ElemPtr{0, 0};
  int32_t detail = 0;
  ElemPtr current{0, 0};
  if (mode != 2 || C_meqry_getvdt(&detail, &current) != 0 || current.elem == 0) return 1;
  *element = current;
  return 0;
}

// Returns the setting from before the call, so a caller can switch the check off and later put
// back what it found.
int32_t C_mgqry_mdlchkgd(int32_t on) {
  static int32_t checks = 1;
  int32_t before = checks;
  checks = on != 0 ? 1 : 0;
  return before;
}

int32_t C_init1_intsym(int32_t) {
  constexpr int32_t kSymbolTableType = 3004;
  constexpr int32_t kSymbolWords = 4;
  ElemPtr table{0, 0};
  SYDTA.table = ElemPtr{0, 0};
  SYDTA.count = 0;
  if (C_meqry_getmdlh(kSymbolTableType, &table) != 0) return 0;
  SYDTA.table = table;
  // A table of 42 words holds 42 / 4 = 10 symbols, the rest being ignored; a limit of 8 would cut
  // that to 8, while a limit of 0 or less cuts nothing.
  int32_t count = C_mgqry_getdleng(&table) / kSymbolWords;
  SYDTA.count = SYDTA.limit > 0 ? std::min(count, SYDTA.limit) : count;
  return 0;
}

}  // extern "C"

namespace {

constexpr int32_t kCopyChainWords = 24;
constexpr int32_t kCopyHeaderRefWords[] = {24, 27, 28, 29};
constexpr int32_t kCopyAxisDoubles = 5;

// A copy of one element under the current storing element: header record,
// data and application data.
int32_t copy_plain(const ElemPtr& e, ElemPtr* out) {
  int32_t a[kElemAttrWords];
  C_mgqry_retrvh(&e, a);
  a[2] = 1;
  int32_t n = cu::data_len(e);
  // The words are copied out first, so the source data does not depend on the element storage
  // while create adds to it.
  std::vector<int32_t> w(cu::data_words(e), cu::data_words(e) + n);
  int32_t rc = cu::create(MD.current_instance, a, w.data(), n, out);
  if (rc != 0) return rc;
  if (int32_t* app = cu::app_words(e)) cu::set_app(*out, std::vector<int32_t>(app, app + cu::app_len(e)));
  return 0;
}

// The axis record of a part element moved between the frames.
void copy_move_axis(const ElemPtr& part, const double* f0, const double* f1) {
  double axis[kCopyAxisDoubles], origin[2], dir[2];
  C_mgqry_retrve(&part, kCopyAxisDoubles, 0, axis);
  C_geom_dtabc(f0, f1, axis, origin);
  C_geom_dabc(f0, f1, axis + 2, dir);
  // The scale ratio: frames with scales 1 and 2 give k = 2. If either scale is not positive, k
  // stays 1 and the move is rigid.
  double k = f0[4] > 0.0 && f1[4] > 0.0 ? f1[4] / f0[4] : 1.0;
  // The origin goes with the members, which the frames' scale changes too:
  // the rigid move scaled about the new frame's origin.
  origin[0] = f1[0] + (origin[0] - f1[0]) * k;
  // With f1[1] = 10, a rigidly moved y of 13 and k = 2, the result is 10 + 3 * 2 = 16.
  origin[1] = f1[1] + (origin[1] - f1[1]) * k;
  double moved[kCopyAxisDoubles] = {origin[0], origin[1], dir[0], dir[1], axis[4] * k};
  C_mgrpl_replce(&part, kCopyAxisDoubles, 0, moved);
}

// Copies the header, then the part element, then the members, calling itself for nested parts.
// Each element it creates goes into `made`, which copy_part uses to undo a failed copy, so a new
// creation step here must record its element too.
int32_t copy_part_into(const ElemPtr& part, const double* f0, const double* f1, std::vector<ElemPtr>& made,
                       ElemPtr* copy, bool join_sets) {
  cu::Instance* in = cu::instance(part.model);
  ElemPtr header{0, 0};
  C_meqry_getpahdr(&part, &header);
  if (!hdr(header)) return 1;
  int32_t storer = in->store_elem;
  // The header beside the original's, the part element under the storer.
  in->store_elem = hdr(header)[cu::kHOwner];
  ElemPtr new_header{0, 0};
  int32_t rc = copy_plain(header, &new_header);
  // Restored before the status is looked at, so a failed header copy does not leave the storing
  // element changed.
  in->store_elem = storer;
  if (rc != 0) return rc;
  made.push_back(new_header);
  // The copy is one more use of what the original is a use of: the new
  // header joins every set the original header lies in.
  if (join_sets)
    for (const ElemPtr& set : std::vector<ElemPtr>(extra(header).parents))
      if (C_merpl_addmem(&set, 1, &new_header) != 0) return 100;
  rc = copy_plain(part, copy);
  if (rc != 0) return rc;
  made.push_back(*copy);
  // The plain copies still carry the original's links, so word 11 here and word 30 of the new
  // header are set to name each other.
  C_mgrpl_replce_l(copy, 1, kEditHeaderWordOfElement, &new_header.elem);
  copy_move_axis(*copy, f0, f1);
  // A chain that points back to its own container is empty, which is where chain_members stops.
  // Without this reset the new header would still lead to the original's members.
  std::vector<int32_t> chains(kCopyChainWords, new_header.elem);
  C_mgrpl_replce_l(&new_header, kCopyChainWords, 0, chains.data());
  C_mgrpl_replce_l(&new_header, 1, kEditElementWordOfHeader, &copy->elem);
  extra(new_header).part_count = 1;

  std::map<int32_t, int32_t> copied;
  // From here on new elements are stored under the new header, including the part elements of
  // nested parts.
  in->store_elem = new_header.elem;
  for (const ElemPtr& m : cu::chain_members(header)) {
    ElemPtr c{0, 0};
    int32_t type = C_mgqry_getgt(&m);
    if (type == kEditPartElementType) {
      rc = copy_part_into(m, f0, f1, made, &c, join_sets);
    } else if (extra(m).is_set) {
      int32_t status = 0;
      // A set is copied and moved by this one call, while a plain element is copied first and then
      // moved by C_geom_telem.
      rc = C_mgrpl_trelem(11, f0, f1, &m, &c, &status);
      if (rc == 0) made.push_back(c);
    } else {
      rc = copy_plain(m, &c);
      if (rc == 0) {
        made.push_back(c);
        C_geom_telem(f0, f1, &c);
      }
    }
    if (rc != 0) break;
    // Remembers which copy stands for which original; the header words below are translated
    // through this map.
    copied[m.elem] = c.elem;
  }
  in = cu::instance(part.model);
  // Reached after a failed member as well, since the loop breaks instead of returning, so the
  // caller's storing element comes back either way.
  in->store_elem = storer;
  if (rc != 0) return rc;
  for (int32_t word : kCopyHeaderRefWords) {
    int32_t old = 0;
    C_mgqry_retrve_l(&header, 1, word, &old);
    auto it = copied.find(old);
    // If a word names member 41 and its copy is 90, the new header gets 90. A word naming
    // something outside the copied members becomes 0, so the copy does not point into the original
    // part.
    int32_t now = it == copied.end() ? 0 : it->second;
    C_mgrpl_replce_l(&new_header, 1, word, &now);
  }
  return 0;
}

// Several part elements may name the same header. `seen` makes its contours and members move once
// per call, and also ends the recursion if headers refer to each other in a circle.
void move_part_members(const ElemPtr& header, const double* f0, const double* f1, std::vector<int32_t>& seen) {
  if (std::find(seen.begin(), seen.end(), header.elem) != seen.end()) return;
  seen.push_back(header.elem);
  cu::move_contours(header, f0, f1);
  for (const ElemPtr& m : cu::chain_members(header)) {
    if (C_mgqry_getgt(&m) == kEditPartElementType) {
      // The axis belongs to the part element, so it is moved for each one, even when its header
      // has been handled already.
      copy_move_axis(m, f0, f1);
      ElemPtr nested{0, 0};
      C_meqry_getpahdr(&m, &nested);
      if (hdr(nested)) move_part_members(nested, f0, f1, seen);
    } else {
      C_geom_telem(f0, f1, &m);
    }
  }
}

}  // namespace

namespace cu {

// The walk ends at 0 or at the container's own number. Elements without a header record are left
// out, though the walk still goes on through them. The result is a separate list, so callers may
// create elements while looping over it.
std::vector<ElemPtr> chain_members(const ElemPtr& container) {
  std::vector<ElemPtr> out;
  for (int32_t p = chain_first(container); p != 0 && p != container.elem;) {
    ElemPtr m{container.model, p};
    if (hdr(m)) out.push_back(m);
    p = C_mgqry_getdwptr(&m);
  }
  return out;
}

int32_t move_contours(const ElemPtr& header, const double* f0, const double* f1) {
  // The layout of the contour data: the number of contours, then each
  // contour's header word (its length in words with itself in the low 16
  // bits, its pieces in the high) and its pieces, each a type word (the
  // type in the high half) and a body ending in the direction word: a line
  // or an arc five doubles (12 words in all), a polyline its point count as
  // a double and the points (4n + 4), a polyline curve (type 15, sub-type
  // 3) a length word L and L words, four range doubles and points first.
  constexpr int32_t kContourType = 3130, kContourWord = 28, kSegmentWords = 12, kSegmentDoubles = 5;
  if (C_mgqry_getgt(&header) != ELEM_PART_HEADER) return 1;
  int32_t pointer = 0;
  // A header that names no contour data has nothing to move, which counts as success.
  if (C_mgqry_retrve_l(&header, 1, kContourWord, &pointer) != 0 || pointer == 0) return 0;
  ElemPtr contour{header.model, pointer};
  if (!hdr(contour) || C_mgqry_getgt(&contour) != kContourType) return 1;
  int32_t n = data_len(contour);
  if (n < 1) return 0;
  // All changes are made in this copy and written back after the last contour has been checked, so
  // malformed data leaves the stored element as it was.
  std::vector<int32_t> w(data_words(contour), data_words(contour) + n);
  auto move_points = [&](int32_t from, int64_t points) {
    for (int64_t k = 0; k < points; ++k) {
      double p[2];
      // Doubles lie at any word position in the data, so they are copied out and back instead of
      // being read through a cast pointer that might be misaligned.
      std::memcpy(p, &w[static_cast<size_t>(from + 4 * k)], sizeof p);
      move_segment(1, p, f0, f1);
      std::memcpy(&w[static_cast<size_t>(from + 4 * k)], p, sizeof p);
    }
  };
  int32_t at = 1;
  for (int32_t c = 0; c < w[0]; ++c) {
    if (at >= n) return 1;
    // A header word of 0x00020019 means 2 pieces and a length of 25 words: the header itself and
    // two lines or arcs of 12.
    int32_t length = w[at] & 0xFFFF, end = at + length;
    if (length < 1 || end > n) return 1;
    int32_t s = at + 1;
    for (int32_t piece = 0; piece < (w[at] >> 16); ++piece) {
      if (s >= end) return 1;
      const int32_t type = w[s] >> 16;
      int64_t words = 0;
      if (type == 2 || type == 3) {
        words = kSegmentWords;
        if (s + words > end) return 1;
        double d[kSegmentDoubles];
        std::memcpy(d, &w[s + 1], sizeof d);
        move_segment(type, d, f0, f1);
        std::memcpy(&w[s + 1], d, sizeof d);
      } else if (type == 21 && s + 3 <= end) {
        double count = 0;
        std::memcpy(&count, &w[s + 1], sizeof count);
        // Checked before the cast and the multiplication: this form also refuses NaN, and a count
        // limited to the words left cannot overflow.
        if (!(count >= 0 && count <= end - s)) return 1;
        // Three points take 4 * 3 + 4 = 16 words: the type word, two for the count, twelve for the
        // points and the direction word.
        words = 4 * static_cast<int64_t>(count) + 4;
        if (s + words > end) return 1;
        move_points(s + 3, static_cast<int64_t>(count));
      } else if (type == 15 && (w[s] & 0xFFFF) == 3 && s + 1 < end) {
        const int32_t body = w[s + 1];
        words = int64_t{body} + 2;
        if (body < 9 || s + words > end) return 1;
        // The 9 stands for eight range words and the direction word, so a body of 17 holds (17 -
        // 9) / 4 = 2 points.
        move_points(s + 2 + 8, (body - 9) / 4);
      } else {
        return 1;
      }
      s += static_cast<int32_t>(words);
    }
    // The pieces must fill the contour exactly, otherwise its length and its piece count disagree.
    if (s != end) return 1;
    at = end;
  }
  touch(contour);
  return set_data(contour, w.data(), n) ? 1 : 0;
}

// Without `whole` only the axis of the part element changes. The element's own axis is moved here
// because move_part_members starts from the header and handles just what lies below it.
int32_t move_part(const ElemPtr& part, const double* f0, const double* f1, bool whole) {
  ElemPtr header{0, 0};
  if (C_mgqry_getgt(&part) != kEditPartElementType || C_meqry_getpahdr(&part, &header) != 0 || !hdr(header))
    return 1;
  copy_move_axis(part, f0, f1);
  std::vector<int32_t> seen;
  if (whole) move_part_members(header, f0, f1, seen);
  return 0;
}

int32_t copy_part(const ElemPtr& part, const double* f0, const double* f1, ElemPtr* copy, bool join_sets) {
  *copy = ElemPtr{0, 0};
  std::vector<ElemPtr> made;
  int32_t rc = copy_part_into(part, f0, f1, made, copy, join_sets);
  if (rc != 0) {
    // Newest first, so members go before the header that holds them. The hdr test skips elements
    // that an earlier erase has already taken along.
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
      int32_t status = 0;
      if (hdr(*it)) C_mgers_erasez(&*it, &status);
    }
    *copy = ElemPtr{0, 0};
  }
  return rc;
}

}  // namespace cu
