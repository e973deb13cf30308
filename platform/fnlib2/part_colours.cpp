// Part colours: the members of a part recoloured.
#include <algorithm>
#include <vector>

#include "platform/coreutil/coreutil.h"
#include "platform/fnlib2/fnlib2.h"

namespace {

// Gives one colour to the members of a part and, through nested parts, to theirs. The entry point
// refuses anything but mode 0 on a part, then a recursive walk rewrites each member's attribute
// words. One list of visited headers serves the whole walk, so a part met twice is done once and
// the recursion ends.
constexpr int32_t kColPartType = 2003;
constexpr int32_t kColAttrColour = 4;

void col_recolour(const ElemPtr& part, int32_t colour, std::vector<int32_t>& seen) {
  ElemPtr header{0, 0};
  if (C_meqry_getpahdr(&part, &header) != 0 || header.elem == 0) return;
  if (std::find(seen.begin(), seen.end(), header.elem) != seen.end()) return;
  seen.push_back(header.elem);
  // Members are gathered before any is changed: C_mgqry_nexte takes no header, so a nested part's
  // C_meqry_stnexte would disturb a walk still under way.
  std::vector<ElemPtr> members;
  C_meqry_stnexte(&header);
  ElemPtr at{0, 0}, next{0, 0};
  while (C_mgqry_nexte(&at, &next) == 0 && next.elem != 0) {
    members.push_back(next);
    at = next;
  }
  C_meqry_stnexte(nullptr);
  for (const ElemPtr& m : members) {
    int32_t attr[kElemAttrWords];
    C_mgqry_retrvh(&m, attr);
    attr[kColAttrColour] = colour;
    C_mgrpl_replch(&m, attr);
    if (C_mgqry_getgt(&m) == kColPartType) col_recolour(m, colour, seen);
  }
}

}  // namespace

extern "C" {

int32_t C_col_chgpartc(int32_t mode, const ElemPtr* part, int32_t colour) {
  if (mode != 0 || !part || C_mgqry_getgt(part) != kColPartType) return 1;
  C_mgoper_rsttrv(1);
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 8, 1);
  std::vector<int32_t> seen;
  col_recolour(*part, colour, seen);
  C_mgoper_rsttrv(2);
  return 0;
}

}  // extern "C"
