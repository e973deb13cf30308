// Details, the walks over every element of the instances, and the nesting
// check of parts and views.
#include <algorithm>
#include <vector>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/model_db.h"

using namespace cu;

namespace cu_walks {

// Answers questions about a model by scanning its header slots or stepping through the instances,
// passing over slots that are free or marked erased where it scans them itself. The two element
// walks share next_all and differ only in reporting the owning part. The nesting check follows
// part elements to their part headers recursively. Apart from C_mgoper_activd, which sets an
// instance's current detail, the calls here only read the model.
constexpr int32_t kDetailType = 3007;

bool live(const Instance& in, int32_t p) {
  if (p < 1 || p + kHeaderWords - 1 > in.header_end) return false;
  const int32_t* h = &in.header[p];
  return (h[kHFlags] & kFInUse) && !(h[kHFlags] & kFErased);
}

// Mode 5 leaves out classes 5, 7 and 8, which mode 4 includes.
bool in_classes(int32_t mode, int32_t type) {
  int32_t cls = traversal_class(type);
  if (mode == 5) return cls == 1 || cls == 2 || cls == 3 || cls == 4 || cls == 6;
  return cls >= 1 && cls <= 8;
}

int32_t next_all(int32_t mode, const ElemPtr* previous, ElemPtr* next) {
  *next = ElemPtr{0, 0};
  if (mode != 4 && mode != 5) return 1;
  return step_instances(previous, next, [mode](const ElemPtr& e) {
    const int32_t* h = hdr(e);
    return h && in_classes(mode, h[kHType]);
  });
}

// Part elements nested in a container, at every level: their number and
// the depth of the deepest; false when the nesting runs in a loop.
bool nesting(const Instance& in, int32_t container, int32_t level, int32_t* count, int32_t* depth,
             std::vector<int32_t>& path) {
  // The path holds only the containers above this one, since each is popped when done. A header
  // shared by two part elements is therefore no loop, and its contents count once for each: two
  // elements sharing a header that owns one more give 4.
  if (std::find(path.begin(), path.end(), container) != path.end()) return false;
  path.push_back(container);
  *depth = std::max(*depth, level);
  for (int32_t p = 1; p + kHeaderWords - 1 <= in.header_end; p += kHeaderWords) {
    if (!live(in, p) || in.header[p + kHOwner] != container || in.header[p + kHType] != 2003) continue;
    ++*count;
    int32_t d = in.header[p + kHData];
    // The header pointer is word 11 after the block's two leading words, so it is read only when
    // the block is at least 14 words long.
    int32_t header = d > 0 && in.data[d] - 2 > 11 ? in.data[d + 2 + 11] : 0;
    if (header && live(in, header) && in.header[header + kHType] == 3410 &&
        !nesting(in, header, level + 1, count, depth, path))
      return false;
  }
  path.pop_back();
  return true;
}

}  // namespace cu_walks

extern "C" {

int32_t C_meqry_nextd(const ElemPtr* previous, ElemPtr* next) {
  *next = ElemPtr{0, 0};
  int32_t k = previous && previous->model ? previous->model : MD.current_instance;
  Instance* in = instance(k);
  if (!in) return 1;
  std::vector<int32_t> details;
  for (int32_t p = 1; p + kHeaderWords - 1 <= in->header_end; p += kHeaderWords)
    if (cu_walks::live(*in, p) && in->header[p + kHType] == cu_walks::kDetailType) details.push_back(p);
  if (details.empty()) return 1;
  int32_t start = previous && previous->elem ? previous->elem : 0;
  // Takes the first detail with a higher slot than the previous one, and after the last starts
  // again at the first. The walk never reports an end while a detail exists, so a caller must stop
  // when the first one returns.
  auto it = std::upper_bound(details.begin(), details.end(), start);
  *next = ElemPtr{k, it == details.end() ? details.front() : *it};
  return 0;
}

int32_t C_mgoper_activd(int32_t mode, const ElemPtr* detail) {
  int32_t type = detail ? C_mgqry_getgt(detail) : 0;
  if (mode != 1 || (type != cu_walks::kDetailType && type != 3410)) return 1;
  Instance* in = instance(detail->model);
  if (!in) return 1;
  in->current_detail = detail->elem;
  return 0;
}

int32_t C_mgqry_nextall2(int32_t mode, const ElemPtr* previous, ElemPtr* next) {
  return cu_walks::next_all(mode, previous, next);
}

int32_t C_mgqry_nextall3(int32_t mode, const ElemPtr* previous, ElemPtr* next, ElemPtr* owning_part) {
  if (owning_part) *owning_part = ElemPtr{0, 0};
  int32_t rc = cu_walks::next_all(mode, previous, next);
  if (rc != 0 || !owning_part) return rc;
  ElemPtr owner{0, 0};
  C_mgqry_getvwptr(next, &owner);
  // The owning part stays null for an element that does not lie directly in a 3410 container.
  if (C_mgqry_getgt(&owner) == 3410) C_meqry_getpaptr(&owner, owning_part);
  return 0;
}

int32_t C_meqry_dtpchk(int32_t mode, int32_t kind, const ElemPtr* source, int32_t* count, int32_t* area,
                       int32_t* depth) {
  if (count) *count = 0;
  if (depth) *depth = 0;
  int32_t type = C_mgqry_getgt(source);
  if ((mode != 2 && mode != 3) ||
      !((kind == 1 && (type == 3410 || type == 3007)) || (kind == 0 && (type == 3005 || type == 3007 || type == 3099))))
    return 1;
  Instance* in = instance(source->model);
  int32_t n = 0, d = 0;
  std::vector<int32_t> path;
  // Kind 1 starts at level 1, so a source with nothing nested has depth 1, against 0 for kind 0.
  // On a loop the count and depth stay 0 and area is left untouched.
  if (!cu_walks::nesting(*in, source->elem, kind == 1 ? 1 : 0, &n, &d, path)) return 2;
  if (count) *count = n;
  if (depth) *depth = d;
  if (area) {
    area[0] = n;
    area[1] = d;
  }
  return 0;
}

}  // extern "C"
