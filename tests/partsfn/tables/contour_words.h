// Contour words for the hiding tests: loops of line, arc, point-list and
// curve pieces in the contour element's word layout, and the elements to be
// hidden.
#ifndef TARVEX_TESTS_PARTSFN_TABLES_CONTOUR_WORDS_H
#define TARVEX_TESTS_PARTSFN_TABLES_CONTOUR_WORDS_H

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/elem.h"
#include "platform/coreutil/coreutil.h"

namespace contour_words {

constexpr double kPi = 3.141592653589793;

// The five doubles of the line from p to q.
inline std::vector<double> line_record(double px, double py, double qx, double qy) {
  const double l = std::hypot(qx - px, qy - py), dx = (qx - px) / l, dy = (qy - py) / l;
  const double nx = -dy, ny = dx;
  return {nx, ny, nx * px + ny * py, dx * px + dy * py, dx * qx + dy * qy};
}

class Contour {
 public:
  Contour() : w_{0} {}
  const std::vector<int32_t>& words() const { return w_; }
  const int32_t* data() const { return w_.data(); }
  int32_t size() const { return static_cast<int32_t>(w_.size()); }

  Contour& loop() {
    ++w_[0];
    hdr_ = w_.size();
    w_.push_back(0);
    return *this;
  }
  Contour& line(double px, double py, double qx, double qy, int32_t dir = 0) {
    piece(2, 0);
    for (double d : line_record(px, py, qx, qy)) put(d);
    w_.push_back(dir);
    return *this;
  }
  Contour& arc(double cx, double cy, double r, double a1, double a2, int32_t dir = 0) {
    piece(3, 0);
    for (double d : {cx, cy, r, a1, a2}) put(d);
    w_.push_back(dir);
    return *this;
  }
  Contour& points(const std::vector<double>& xy, int32_t dir = 0) {
    piece(21, 0);
    put(static_cast<double>(xy.size() / 2));
    for (double d : xy) put(d);
    w_.push_back(dir);
    return *this;
  }
  // A type-15 piece: its four boundary doubles, the curve data, direction.
  Contour& curve(int32_t sub, const std::vector<double>& head, const std::vector<double>& data, int32_t dir = 0) {
    piece(15, sub);
    w_.push_back(static_cast<int32_t>(2 * (head.size() + data.size()) + 1));
    for (double d : head) put(d);
    for (double d : data) put(d);
    w_.push_back(dir);
    return *this;
  }
  // A closed polygon as one loop of line pieces.
  Contour& polygon(const std::vector<double>& xy) {
    loop();
    const size_t n = xy.size() / 2;
    for (size_t i = 0; i < n; ++i) {
      const size_t j = (i + 1) % n;
      line(xy[2 * i], xy[2 * i + 1], xy[2 * j], xy[2 * j + 1]);
    }
    return *this;
  }
  Contour& square(double x0, double y0, double x1, double y1) { return polygon({x0, y0, x1, y0, x1, y1, x0, y1}); }

 private:
  void piece(int32_t type, int32_t sub) {
    w_[hdr_] += 1 << 16;
    w_.push_back(static_cast<int32_t>((static_cast<uint32_t>(type) << 16) | static_cast<uint32_t>(sub)));
  }
  void put(double d) {
    int32_t x[2];
    std::memcpy(x, &d, sizeof d);
    w_.push_back(x[0]);
    w_.push_back(x[1]);
  }
  std::vector<int32_t> w_;
  size_t hdr_ = 0;
};

inline ElemPtr store(int32_t type, int32_t sub, const std::vector<double>& d) {
  int32_t tmpl[kElemAttrWords] = {type, sub, 1}, st = -1;
  ElemPtr e{};
  C_mgcrt_stoelm(tmpl, static_cast<int32_t>(d.size()), d.data(), nullptr, &e, &st);
  return e;
}

}  // namespace contour_words

#endif
