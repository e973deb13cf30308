// The rows of the element data listings: a label and a value of text
// block 12 each, numbered from 1, and the point values a listing shows
// through the pick's view (its axis) and in space (its plane and space
// matrix).
#ifndef TARVEX_DRAFTFN_ANALYSIS_LISTING_ROWS_H
#define TARVEX_DRAFTFN_ANALYSIS_LISTING_ROWS_H

#include <cstdint>
#include <string>

#include "draftfn/analysis/analysis_listing.h"

namespace draftfn_analysis __attribute__((visibility("hidden"))) {

inline constexpr char kHeadingLabel[] = "--";

// The rows of one listing, numbered from 1; the text block is set for
// the listing's life.
class Rows {
 public:
  Rows() { DLM_text_setblock(kTextBlock); }
  ~Rows() { DLM_text_endblock(kTextBlock); }
  Rows(const Rows&) = delete;
  Rows& operator=(const Rows&) = delete;

  void number(int32_t label, int32_t value_text, double v) {
    char buf[512] = "";
    DLM_text_gettextx(value_text, sizeof buf, buf, 3, v, 0);
    put(label, buf, 1);
  }
  void integer(int32_t label, int32_t value_text, int32_t v) {
    char buf[512] = "";
    DLM_text_gettextx(value_text, sizeof buf, buf, 2, v, 0);
    put(label, buf, 1);
  }
  // An angle in degrees as degrees, minutes and seconds (text 83).
  void dms(int32_t label, double degrees) {
    double radians = 0.0;
    int32_t d[3] = {};
    C_func1_angcnv(2, &radians, &degrees, d);
    char buf[512] = "";
    DLM_text_gettextx(83, sizeof buf, buf, 2, d[0], 2, d[1], 2, d[2], 0);
    put(label, buf, 1);
  }
  void plain(int32_t label, int32_t text) { put(label, block_text(text).c_str(), 0); }
  void literal(int32_t label, const char* value) { put(label, value, 0); }
  // A label followed by a number (a vertex, text or knot number) in the
  // label column.
  void numbered(int32_t label, int32_t n, int32_t value_text, double v) {
    char buf[512] = "";
    DLM_text_gettextx(value_text, sizeof buf, buf, 3, v, 0);
    const char* value = buf;
    while (*value == ' ') ++value;
    ++row_;
    fkan_addrow(row_, (block_text(label) + " " + std::to_string(n)).c_str(), value, 0);
  }
  void heading(int32_t text) {
    ++row_;
    fkan_addrow(row_, kHeadingLabel, block_text(text).c_str(), 0);
  }

 private:
  static std::string block_text(int32_t n) {
    char buf[512] = "";
    DLM_text_gettext(n, sizeof buf, buf);
    return buf;
  }
  void put(int32_t label, const char* value, int32_t skip) {
    ++row_;
    fkan_addrow(row_, block_text(label).c_str(), value, skip);
  }
  int32_t row_ = 0;
};

inline double view_rotation(const ViewTransforms& t) { return C_func1_atanx(t.view[3], t.view[2]); }

inline void to_view(const ViewTransforms& t, const double* p, double* out) { C_geom_t2dpt(2, t.view, p, out); }

inline void to_space(const ViewTransforms& t, const double* p, double* out) {
  double q[3] = {0.0, 0.0, 0.0};
  C_geom_t2dpt(2, t.plane, p, q);
  q[2] = 0.0;
  C_geom_t3dpt(3, t.space, q, out);
}

inline void space_rows(Rows& r, const double* s) {
  r.heading(14);
  r.number(5, 80, s[0]);
  r.number(9, 80, s[1]);
  r.number(13, 80, s[2]);
}

inline void point_block(Rows& r, const ViewTransforms& t, const double* p) {
  double v[2], s[3];
  to_view(t, p, v);
  to_space(t, p, s);
  r.number(5, 80, v[0]);
  r.number(9, 80, v[1]);
  space_rows(r, s);
}

inline void view_point_rows(Rows& r, const ViewTransforms& t, int32_t lx, int32_t ly, const double* p) {
  double v[2];
  to_view(t, p, v);
  r.number(lx, 80, v[0]);
  r.number(ly, 80, v[1]);
}

}  // namespace draftfn_analysis

#endif
