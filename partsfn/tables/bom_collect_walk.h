// The walk over every part element of the instances a traversal covers,
// as the bill of materials collects and finds them: the part headers of
// each instance in pointer order, each answered by its part element.
#ifndef TARVEX_PARTSFN_TABLES_BOM_COLLECT_WALK_H
#define TARVEX_PARTSFN_TABLES_BOM_COLLECT_WALK_H

#include <cstdint>
#include <vector>

#include "common/elem.h"
#include "partsfn/tables/bom_table.h"
#include "platform/coredata/coredata.h"

namespace bom_walk {

struct PartWalk {
  int32_t instances[kCoredataMaxInstances] = {};
  int32_t count = 0;
  int32_t index = 0;
  ElemPtr cursor{0, 0};  // the last part header found
  ElemPtr last{0, 0};    // the last part element answered
  // From the first instance again: 0, or 104 when the traversal covers
  // no instance.
  int32_t restart();
  // The next part element: 0, 28 at the end, 104 when an instance cannot
  // be made current.  The current instance is kept.
  int32_t next(ElemPtr* part);
};

// The part elements of a row key, in walk order, the first `limit` of
// them (0: all).  0, 104 without an instance, or an error of the library
// name read.
int32_t row_parts(const BomRowKey& key, int32_t limit, std::vector<ElemPtr>* out);

}  // namespace bom_walk

#endif
