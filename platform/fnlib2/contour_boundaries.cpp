// Boundary pieces written into a part's contour data element.
#include <cstring>
#include <vector>

#include "platform/coreutil/coreutil.h"
#include "platform/fnlib2/fnlib2.h"

namespace fnlib2_contours {

constexpr int32_t kContourType = 3130;
constexpr int32_t kPartElementType = 2003;

void put_double(std::vector<int32_t>* w, double d) {
  int32_t x[2];
  std::memcpy(x, &d, sizeof d);
  w->push_back(x[0]);
  w->push_back(x[1]);
}

// The record of a piece, direction word last: a line or an arc is its
// five doubles (12 words with the type word, which keeps 12 in its low
// half); a point list (type 21) the number of points as a double and the
// points; a chain of segments (type 15, sub-type 3) a length word and
// then the curve's own data (its four range doubles and its points) with
// the direction word, so that the range the curve shows goes along.
// False for a piece of a type that makes none.
bool record_of(const ElemPtr& piece, int32_t direction, std::vector<int32_t>* w) {
  int32_t type = C_mgqry_getgt(&piece), sub = C_mgqry_getsgt(&piece);
  int32_t doubles = C_mgqry_getdleng(&piece) / 2;
  std::vector<double> d(static_cast<size_t>(doubles > 0 ? doubles : 0));
  if (!d.empty() && C_mgqry_retrve(&piece, doubles, 0, d.data()) != 0) return false;
  if ((type == 2 || type == 3) && doubles >= 5) {
    w->push_back(type << 16 | kArfSegmentWords);
    for (int k = 0; k < 5; ++k) put_double(w, d[static_cast<size_t>(k)]);
  } else if (type == 21 && doubles >= 1) {
    if (!(d[0] >= 2 && d[0] <= doubles)) return false;
    const auto n = static_cast<int32_t>(d[0]);
    if (n != d[0] || 1 + 2 * n > doubles) return false;
    w->push_back(21 << 16);
    for (int32_t k = 0; k < 1 + 2 * n; ++k) put_double(w, d[static_cast<size_t>(k)]);
  } else if (type == 15 && sub == 3 && doubles >= 8) {
    int32_t points = (doubles - 4) / 2;
    w->push_back(15 << 16 | 3);
    w->push_back(2 * (4 + 2 * points) + 1);
    for (int32_t k = 0; k < 4 + 2 * points; ++k) put_double(w, d[static_cast<size_t>(k)]);
  } else {
    return false;
  }
  w->push_back(direction);
  return true;
}

}  // namespace fnlib2_contours

extern "C" {

int32_t C_arf_bndsto(const ElemPtr* data_element, int32_t* position, const ElemPtr* piece, int32_t i,
                     int32_t direction, const ElemPtr* part_element) {
  using namespace fnlib2_contours;
  int32_t status = 1;
  if (!data_element || !position || !piece || C_mgqry_getgt(data_element) != kContourType ||
      C_mgqry_ptrchk(piece, &status) != 0 || C_mgqry_getgt(part_element) != kPartElementType || i < 1 ||
      *position < 0)
    return 1;
  std::vector<int32_t> record;
  if (!record_of(*piece, direction, &record)) return 1;
  int32_t at = *position + (i == 1 ? 1 : 0);
  int32_t words = static_cast<int32_t>(record.size());
  int32_t length = C_mgqry_getdleng(data_element);
  if (at + words > length && C_mgcrt_expdata(data_element, at + words - length) != 0) return 100;
  if (C_mgrpl_replce_l(data_element, words, at, record.data()) != 0) return 100;
  at += words;
  *position = at;
  return 0;
}

}  // extern "C"
