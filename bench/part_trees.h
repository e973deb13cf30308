// A tree of nested parts for the parts benchmarks: a view holding N own
// parts, breadth first, ten parts in each part down to the leaves, stored
// in a fresh model of the coreutil stand-in.
#ifndef TARVEX_BENCH_PART_TREES_H
#define TARVEX_BENCH_PART_TREES_H

#include <cstdint>
#include <vector>

#include "partsfn/model/part_model.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"

namespace bench_parts {

constexpr int kBranching = 10;

// A part header and its part element under the parent; the header.
inline int32_t add_part(const ElemPtr& parent) {
  int32_t status = 0;
  C_mecrt_ststoelm(nullptr);
  int32_t htmpl[kElemAttrWords] = {PARTS_TYPE_HEADER, PART_KIND_OWN, 1};
  std::vector<int32_t> words(kPartHeaderWords, 0);
  ElemPtr header{}, element{};
  C_mgcrt_stodata(htmpl, kPartHeaderWords, words.data(), &header, &status);
  std::vector<int32_t> data(kPartElementWords, 0);
  data[kPartElementHeaderWord] = header.elem;
  C_mecrt_ststoelm(&parent);
  int32_t etmpl[kElemAttrWords] = {PARTS_TYPE_ELEMENT, PART_KIND_OWN, 1};
  C_mgcrt_stoelm_l(etmpl, kPartElementWords, data.data(), &element, &status);
  C_mgrpl_replce_l(&header, 1, kPartHeaderLastPart, &element.elem);
  return header.elem;
}

// The view "V1" of a fresh model holding n parts, committed every thousand.
inline ElemPtr part_tree(int64_t n) {
  coreutil_host::reset();
  int32_t model = coreutil_host::new_model();
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  ElemPtr view = coreutil_host::make_view("V1", axis);
  std::vector<ElemPtr> parents{view};
  size_t next_parent = 0;
  for (int64_t i = 0; i < n; ++i) {
    const ElemPtr parent = parents[next_parent];
    parents.push_back(ElemPtr{model, add_part(parent)});
    if (static_cast<int64_t>(parents.size() - 1) % kBranching == 0) ++next_parent;
    if (i % 1000 == 999) C_mgqry_update(1);
  }
  C_mecrt_ststoelm(nullptr);
  C_mgqry_update(1);
  return view;
}

}  // namespace bench_parts

#endif  // TARVEX_BENCH_PART_TREES_H
