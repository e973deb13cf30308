// Edits of elements that the parts module asks for: split pieces, the
// erase of a set with its attribute list, deleting data words, the points
// of a polyline curve, and blocks read from drawing-manager files.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/coreutil/model_db.h"

using namespace cu;

namespace cu_edits {

// Only the low 16 bits of the sub-type word are compared, because its upper half carries the two
// header-end values.
bool is_piece(const ElemPtr& e) {
  int32_t* h = hdr(e);
  return h && h[kHType] == 15 && (h[kHSubtype] & 0xFFFF) == 2;
}

// The root of an element: what a piece was split from, else itself.
int32_t root_of(const ElemPtr& e) {
  // Follows one link only: the stored root is returned without asking whether it is itself a
  // piece. A piece with no link, or with link 0, counts as its own root.
  if (!is_piece(e)) return e.elem;
  auto& x = db().inst[e.model].extra;
  auto it = x.find(e.elem);
  return it != x.end() && it->second.split_root ? it->second.split_root : e.elem;
}

}  // namespace cu_edits

extern "C" {

int32_t C_meqry_splchk(const ElemPtr* element, int32_t index, ElemPtr* piece) {
  *piece = ElemPtr{0, 0};
  // The index counts from 1 over the pieces that share a root, in the order of their header
  // records. The element given may be the root itself or one of its pieces, since root_of brings
  // both to the same number.
  if (!element || !hdr(*element) || index < 1) return 1;
  int32_t root = cu_edits::root_of(*element);
  Instance* in = instance(element->model);
  int32_t seen = 0;
  for (int32_t p = 1; p + kHeaderWords - 1 <= in->header_end; p += kHeaderWords) {
    ElemPtr e{element->model, p};
    if (!cu_edits::is_piece(e)) continue;
    auto it = in->extra.find(p);
    if (it == in->extra.end() || it->second.split_root != root) continue;
    // Only pieces with the right root raise the count. With pieces of this root at the 3rd and 7th
    // records, index 2 gives the 7th, and index 3 ends in return 1 with a zero pointer.
    if (++seen == index) {
      *piece = e;
      return 0;
    }
  }
  return 1;
}

int32_t C_meqry_splroot(const ElemPtr* piece, int32_t* root) {
  if (root) *root = 0;
  if (!piece || !root || !cu_edits::is_piece(*piece)) return 1;
  const int32_t r = cu_edits::root_of(*piece);
  // root_of answers with the piece itself when no link is stored, so equality here means that
  // there is no root to report.
  if (r == piece->elem) return 1;
  *root = r;
  return 0;
}

// Drops the link to the root before the erase, so the erased record no longer names it.
int32_t C_meers_delosp(const ElemPtr* piece) {
  if (!piece || !cu_edits::is_piece(*piece)) return 1;
  touch(*piece);
  extra(*piece).split_root = 0;
  int32_t status = 0;
  return C_mgers_erasez(piece, &status);
}

int32_t C_mgers_erasxx(const ElemPtr* element, int32_t* status) { return C_mgers_erasez(element, status); }

int32_t C_mgers_delatt(const ElemPtr* element, int32_t slot) {
  int32_t* h = element ? hdr_any(*element) : nullptr;
  if (!h || slot < 1) return 1;
  int32_t n = data_len(*element);
  int32_t* d = data_words(*element);
  // Word 0 holds the number of slots, and slot k lies at word k + 1, so slot 1 is word 2. A slot
  // that is already zero is reported as 1.
  if (!d || n < 2 || slot > d[0] || slot + 1 >= n || d[slot + 1] == 0) return 1;
  touch(*element);
  // The word is zeroed and not cut out, so later slots keep their numbers and the count in word 0
  // stays.
  data_words(*element)[slot + 1] = 0;
  return 0;
}

int32_t C_mgers_deldat(const ElemPtr* element, int32_t length, int32_t position) {
  if (!element || !hdr(*element) || length < 0 || position < 0) return 1;
  int32_t n = data_len(*element);
  // The sum is formed in 64 bits so that a large position and length cannot wrap past the test.
  if (static_cast<int64_t>(position) + length > n) return 1;
  if (length == 0) return 0;
  touch(*element);
  std::vector<int32_t> w(data_words(*element), data_words(*element) + n);
  // With 10 words, position 4 and length 3, words 7 to 9 move down to 4 to 6 and 7 words are
  // stored.
  w.erase(w.begin() + position, w.begin() + position + length);
  return set_data(*element, w.data(), static_cast<int32_t>(w.size())) ? 1 : 0;
}

int32_t C_bnd_cvtlnspl(const ElemPtr* piece, int32_t max_points, int32_t* count, double* points) {
  if (count) *count = 0;
  int32_t* h = piece ? hdr(*piece) : nullptr;
  if (!h || h[kHType] != 15 || (h[kHSubtype] & 0xFFFF) != 3 || max_points < 0) return 1;
  // Four header doubles, then the points.
  int32_t doubles = data_len(*piece) / 2;
  // A block of 26 words is 13 doubles: less the four of the header, 9 remain, which makes 4 points
  // and one double left over.
  int32_t m = doubles > 4 ? (doubles - 4) / 2 : 0;
  m = std::min(m, max_points);
  if (m > 0 && points) std::memcpy(points, data_words(*piece) + 8, sizeof(double) * 2 * m);
  // The count is what fits in max_points, not what the curve holds; it is also given when points
  // is null.
  if (count) *count = m;
  return 0;
}

int32_t C_tool2_drmmgc(void* block, const int32_t* length, const int32_t* mode) {
  if (!block || !length || !mode || *length < 0 || *mode != 2) return 1;
  ++db().drmmgc_calls;
  return 0;
}

}  // extern "C"

namespace coreutil_host {

bool split_piece(const ElemPtr& piece, const ElemPtr& root) {
  if (!cu_edits::is_piece(piece) || !hdr(root)) return false;
  // Only the element number is kept, so root_of and C_meqry_splchk look for the root in the model
  // of the piece.
  extra(piece).split_root = root.elem;
  return true;
}

int drmmgc_calls() { return db().drmmgc_calls; }

}  // namespace coreutil_host
