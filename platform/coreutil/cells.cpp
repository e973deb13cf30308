// Cell information of views and details, part indexes and part counts.
#include <cstring>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/model_db.h"

using namespace cu;

namespace cu_cells {

constexpr int32_t kByNumber = 0;
constexpr int32_t kByPointer = 1;

// A slot without a header counts as no match, so the scan in find_detail can pass over it.
bool live_of_type(int32_t k, int32_t p, int32_t type) {
  int32_t* h = hdr(ElemPtr{k, p});
  return h && h[kHType] == type;
}

// The view of the current instance named by number or pointer: its element
// pointer and number (0 when there is none).
int32_t find_view(Instance& in, int32_t k, int32_t mode, int32_t which, int32_t* number) {
  // Only views that still have a header are counted, so numbers close up: if the second of three
  // is gone, the third answers to number 2. On a miss number is left unset and the 0 result tells
  // the caller.
  int32_t n = 0;
  for (const View& v : in.views) {
    if (!hdr(ElemPtr{k, v.elem})) continue;
    ++n;
    if ((mode == kByNumber && n == which) || (mode == kByPointer && v.elem == which)) {
      *number = n;
      return v.elem;
    }
  }
  return 0;
}

// The detail of the current instance named by number or pointer: a live
// element of type 3007 (numbered in pointer order), or the model header of
// a model without views (number 0).
int32_t find_detail(Instance& in, int32_t k, int32_t mode, int32_t which, int32_t* number) {
  // The model header is reachable by pointer only; by number, 0 matches nothing because n is
  // raised before it is compared.
  if (mode == kByPointer && in.views.empty() && which != 0 && which == in.model_header &&
      hdr(ElemPtr{k, which})) {
    *number = 0;
    return which;
  }
  int32_t n = 0;
  // Headers lie end to end from word 1, so p steps by whole headers, and the bound admits only one
  // that fits completely before header_end.
  for (int32_t p = 1; p + kHeaderWords - 1 <= in.header_end; p += kHeaderWords) {
    if (!live_of_type(k, p, ELEM_DETAIL)) continue;
    ++n;
    if ((mode == kByNumber && n == which) || (mode == kByPointer && p == which)) {
      *number = n;
      return p;
    }
  }
  return 0;
}

// Needs a pointer that has a header; both callers pass one just returned by a find function.
int32_t serial_of(int32_t k, int32_t p) { return hdr(ElemPtr{k, p})[kHSerial]; }

int32_t get_info(bool view, int32_t mode, int32_t which, CelInfo* info, int32_t* number) {
  int32_t k = MD.current_instance;
  Instance* in = instance(k);
  if (!in || (mode != kByNumber && mode != kByPointer)) return 1;
  int32_t n = 0;
  int32_t p = view ? find_view(*in, k, mode, which, &n) : find_detail(*in, k, mode, which, &n);
  if (p == 0) return 1;
  if (number) *number = n;
  // A null info is allowed and makes this a plain lookup of the number.
  if (!info) return 0;
  std::memset(info, 0, sizeof *info);
  info->element = p;
  info->number = n;
  // Names are padded with blanks, not zeros; a detail's name stays all blank, as only views carry
  // an id.
  std::memset(info->name, ' ', sizeof info->name);
  if (view) {
    for (const View& v : in->views)
      if (v.elem == p) std::memcpy(info->name, v.id, sizeof v.id);
  }
  std::memcpy(info->list_name, info->name, sizeof info->name);
  auto it = in->cells.find(p);
  // Cells are keyed by element pointer, so the serial must also match. A cell left by an earlier
  // element at the same pointer is ignored, and flags and part stay 0.
  if (it != in->cells.end() && it->second.serial == serial_of(k, p)) {
    info->flags = it->second.flags;
    info->part = it->second.part;
  }
  return 0;
}

int32_t put_info(bool view, int32_t mode, int32_t which, const CelInfo* info) {
  int32_t k = MD.current_instance;
  Instance* in = instance(k);
  if (!in || !info || (mode != kByNumber && mode != kByPointer)) return 1;
  int32_t n = 0;
  int32_t p = view ? find_view(*in, k, mode, which, &n) : find_detail(*in, k, mode, which, &n);
  if (p == 0) return 1;
  // Creates the cell or takes over a stale one; renewing the serial makes it valid for get_info.
  // Only flags and part are taken from info.
  Cell& c = in->cells[p];
  c.serial = serial_of(k, p);
  c.flags = info->flags;
  c.part = info->part;
  return 0;
}

}  // namespace cu_cells

extern "C" {

int32_t C_cel_gtavinf(int32_t mode, int32_t which, CelInfo* info, int32_t* number) {
  return cu_cells::get_info(true, mode, which, info, number);
}

int32_t C_cel_gtavcnt(int32_t* count) {
  if (count) *count = 0;
  Instance* in = instance(MD.current_instance);
  if (!in || !count) return 1;
  // Uses the same test as find_view, so the count is also the highest view number a lookup
  // accepts.
  for (const View& v : in->views)
    if (hdr(ElemPtr{MD.current_instance, v.elem})) ++*count;
  return 0;
}

int32_t C_cel_adavinf(int32_t mode, int32_t which, const CelInfo* info) {
  return cu_cells::put_info(true, mode, which, info);
}

int32_t C_cel_gtdtinf(int32_t mode, int32_t which, CelInfo* info, int32_t* number) {
  return cu_cells::get_info(false, mode, which, info, number);
}

int32_t C_cel_addtinf(int32_t mode, int32_t which, const CelInfo* info) {
  return cu_cells::put_info(false, mode, which, info);
}

int32_t C_cel_adpaidx(const ElemPtr* header, int32_t slot) {
  if (C_mgqry_getgt(header) != ELEM_PART_HEADER) return 1;
  int32_t k = header->model;
  // Turns the 1-based header pointer into a 0-based index: pointer 1 gives 0, pointer 1 +
  // kHeaderWords gives 1.
  int32_t n = header->elem / kHeaderWords;
  // The range test on k must come first, since it guards the k - 1 indexing that follows it.
  if (k < 1 || k > kCoredataMaxInstances || !AVWDTL.slot_table[k - 1] || n >= AVWDTL.table_size[k - 1]) return 1;
  AVWDTL.slot_table[k - 1][n] = slot;
  return 0;
}

int32_t C_meqry_getpacnt(const ElemPtr* header) {
  if (C_mgqry_getgt(header) != ELEM_PART_HEADER) return 0;
  const auto& side = instance(header->model)->extra;
  // A lookup with find adds no entry for a header that has none; its count reads as 0.
  auto it = side.find(header->elem);
  return it == side.end() ? 0 : it->second.part_count;
}

// The count replaces the old one rather than being added to it.
int32_t C_merpl_chgpacnt(const ElemPtr* header, int32_t count) {
  if (C_mgqry_getgt(header) != ELEM_PART_HEADER) return 1;
  touch(*header);
  extra(*header).part_count = count;
  return 0;
}

}  // extern "C"
