// Boundary pieces written into a part's contour data element.
#include <cstring>
#include <vector>

#include "platform/coreutil/coreutil.h"
#include "platform/fnlib2/fnlib2.h"

namespace fnlib2_contours {

constexpr int32_t kContourType = 3130;
constexpr int32_t kPartElementType = 2003;

// The five doubles of a segment record.
struct Segment {
  int32_t type;  // 2 line, 3 arc
  double record[5];
};

bool line_between(const double* p, const double* q, std::vector<Segment>* out) {
  Segment s{2, {}};
  int32_t status = 0;
  C_geom_ptlpt(p, q, s.record, &status);
  if (status != 0) return true;  // coincident points make no segment
  out->push_back(s);
  return true;
}

// The segments of a piece; false for a piece of a type that makes none.
bool segments_of(const ElemPtr& piece, std::vector<Segment>* out) {
  int32_t type = C_mgqry_getgt(&piece), sub = C_mgqry_getsgt(&piece);
  int32_t doubles = C_mgqry_getdleng(&piece) / 2;
  std::vector<double> d(static_cast<size_t>(doubles > 0 ? doubles : 0));
  if (!d.empty() && C_mgqry_retrve(&piece, doubles, 0, d.data()) != 0) return false;
  if ((type == 2 || type == 3) && doubles >= 5) {
    Segment s{type, {}};
    std::memcpy(s.record, d.data(), sizeof s.record);
    out->push_back(s);
    return true;
  }
  std::vector<double> points;
  if (type == 21 && doubles >= 1) {
    int64_t n = static_cast<int64_t>(d[0]);
    if (n < 2 || 1 + 2 * n > doubles) return false;
    points.assign(d.begin() + 1, d.begin() + 1 + 2 * n);
  } else if (type == 15 && sub == 3 && doubles >= 8) {
    points.assign(d.begin() + 4, d.begin() + 4 + (doubles - 4) / 2 * 2);
  } else {
    return false;
  }
  for (size_t k = 0; k + 3 < points.size(); k += 2) line_between(&points[k], &points[k + 2], out);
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
  std::vector<Segment> segments;
  if (!segments_of(*piece, &segments)) return 1;
  int32_t at = *position + (i == 1 ? 1 : 0);
  int32_t words = static_cast<int32_t>(segments.size()) * kArfSegmentWords;
  int32_t length = C_mgqry_getdleng(data_element);
  if (at + words > length && C_mgcrt_expdata(data_element, at + words - length) != 0) return 100;
  for (const Segment& s : segments) {
    int32_t record[kArfSegmentWords] = {};
    record[0] = s.type << 16 | kArfSegmentWords;
    std::memcpy(&record[1], s.record, sizeof s.record);
    record[11] = direction;
    if (C_mgrpl_replce_l(data_element, kArfSegmentWords, at, record) != 0) return 100;
    at += kArfSegmentWords;
  }
  *position = at;
  return 0;
}

}  // extern "C"
