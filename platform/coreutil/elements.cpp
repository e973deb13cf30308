// Elements: headers, data, storing and erasing, step marks, bits and
// application data.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "platform/coredata/coredata.h"
#include "platform/coredata/drafting_blocks.h"
#include "platform/coreutil/compound_edits.h"
#include "platform/coreutil/part_copies.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/display_hooks.h"
#include "platform/coreutil/curve_elements.h"
#include "platform/coreutil/model_db.h"

using namespace cu;

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

int32_t store_doubles(const int32_t* tmpl, int32_t n, const double* data, bool temporary, ElemPtr* out,
                      int32_t* status) {
  int32_t rec[kElemAttrWords] = {};
  // Eleven words are taken from the template, so the caller must supply that many. Word 11, where
  // C_mgqry_retrvh reports the data length, stays zero.
  std::copy(tmpl, tmpl + 11, rec);
  // Word 2 of an attribute record is 0 for a temporary element and 1 for a permanent one.
  if (temporary) rec[2] = 0;
  int rc = kCoreStoreRefused;
  // The bound keeps n * 2, the count in words, well inside 32 bits. A refused count, or a missing
  // array for a count above zero, leaves the output pointer zero.
  if (n >= 0 && n <= (1 << 24) && (n == 0 || data)) {
    std::vector<int32_t> words(static_cast<size_t>(n) * 2);
    if (n) std::memcpy(words.data(), data, sizeof(double) * n);
    rc = create(MD.current_instance, rec, words.data(), n * 2, out);
  } else if (out) {
    *out = ElemPtr{0, 0};
  }
  if (status) *status = rc;
  return rc;
}

int32_t store_words(const int32_t* tmpl, int32_t n, const int32_t* words, bool temporary, ElemPtr* out,
                    int32_t* status) {
  int32_t rec[kElemAttrWords] = {};
  std::copy(tmpl, tmpl + 11, rec);
  if (temporary) rec[2] = 0;
  int rc = kCoreStoreRefused;
  // Here n already counts words, so the bound is larger than in store_doubles and nothing is
  // doubled.
  if (n >= 0 && n <= (1 << 26) && (n == 0 || words)) {
    rc = create(MD.current_instance, rec, words, n, out);
  } else if (out) {
    *out = ElemPtr{0, 0};
  }
  if (status) *status = rc;
  return rc;
}

// Application-data records: header word (code << 16 | length with header),
// then the words.  Finds the n-th record (1-based) of the code.
int32_t find_record(const int32_t* a, int32_t n, int32_t code, int32_t occurrence) {
  // A header word 0x00050003 is code 5 with length 3: itself and two words, so the next record
  // starts three words on. An occurrence below 1 matches nothing and gives -1.
  int32_t seen = 0;
  for (int32_t i = 0; i < n;) {
    int32_t len = a[i] & 0xFFFF;
    // A zero length would keep the walk on one spot forever, and a length past the end would lead
    // out of the array; both end the search.
    if (len <= 0 || i + len > n) return -1;
    if (((a[i] >> 16) & 0xFFFF) == (code & 0xFFFF) && ++seen == occurrence) return i;
    i += len;
  }
  return -1;
}

std::vector<int32_t> app_copy(const ElemPtr& e) {
  // Callers edit this copy and hand it back through set_app, so a record can grow or shrink
  // without disturbing the stored block. No application data gives an empty vector.
  int32_t* a = app_words(e);
  return a ? std::vector<int32_t>(a, a + app_len(e)) : std::vector<int32_t>();
}

// Spans of a smooth point curve (15/0) of n doubles: the four header
// doubles, ten a span from double 4, the last point, and the state and
// spare words when present.
size_t spline_spans(size_t n) { return n >= 16 ? (n - 6) / 10 : 0; }

// The factor by which lengths change between two axis frames: the ratio
// of their scales (1 when either is not positive).
double frame_scale(const double* f0, const double* f1) {
  // A frame is five doubles: origin x and y, cosine and sine of its axis, and scale. Scales 2 and
  // 1 give a factor of 0.5.
  return f0[4] > 0.0 && f1[4] > 0.0 ? f1[4] / f0[4] : 1.0;
}

// Map of a point between two axis frames: rigid between frames of one
// scale, a similarity between frames of different scales.
void map_point(const double* f0, const double* f1, const double* in, double* out) {
  // The point is expressed along the axes of the first frame, scaled, and laid out along those of
  // the second. From origin (0,0) with axis (1,0) to origin (10,0) with axis (0,1) at equal scale,
  // (2,0) becomes (10,2).
  double k = frame_scale(f0, f1);
  double dx = in[0] - f0[0], dy = in[1] - f0[1];
  double lx = k * (dx * f0[2] + dy * f0[3]), ly = k * (-dx * f0[3] + dy * f0[2]);
  double x = f1[0] + lx * f1[2] - ly * f1[3];
  double y = f1[1] + lx * f1[3] + ly * f1[2];
  // Written only after both results are known, because move_segment passes the same array as input
  // and output.
  out[0] = x;
  out[1] = y;
}

void map_dir(const double* f0, const double* f1, const double* in, double* out) {
  // Neither origin nor scale enters, so a unit direction stays a unit direction between frames
  // with unit axes.
  double lx = in[0] * f0[2] + in[1] * f0[3], ly = -in[0] * f0[3] + in[1] * f0[2];
  double x = lx * f1[2] - ly * f1[3];
  double y = lx * f1[3] + ly * f1[2];
  out[0] = x;
  out[1] = y;
}

double frame_turn(const double* f0, const double* f1) {
  // The difference is not brought into one turn: from -170 to 170 degrees it is 340, not -20. That
  // is harmless where it is added to both angles of an arc or reduced afterwards.
  return std::atan2(f1[3], f1[2]) - std::atan2(f0[3], f0[2]);
}

}  // namespace

namespace cu {

void move_segment(int32_t type, double* d, const double* f0, const double* f1) {
  // A line record is a unit normal (d0, d1), the distance d2 along it, and two parameters d3 and
  // d4 along (d1, -d0). Normal (0,1), distance 5 and parameters 0 and 10 is the line from (0,5) to
  // (10,5).
  if (type == 1) {
    map_point(f0, f1, d, d);
  } else if (type == 2) {
    // Move the two end points and rebuild the record from them.
    double p1[2] = {d[2] * d[0] + d[3] * d[1], d[2] * d[1] - d[3] * d[0]};
    double p2[2] = {d[2] * d[0] + d[4] * d[1], d[2] * d[1] - d[4] * d[0]};
    double q1[2], q2[2], n[2];
    map_point(f0, f1, p1, q1);
    map_point(f0, f1, p2, q2);
    map_dir(f0, f1, d, n);
    d[0] = n[0];
    d[1] = n[1];
    // Distance and parameters are projections of the moved ends on the new normal and direction.
    // Shifted by (3,1), the line from (0,5) to (10,5) becomes distance 6 with parameters 3 and 13.
    d[2] = n[0] * q1[0] + n[1] * q1[1];
    d[3] = q1[0] * n[1] - q1[1] * n[0];
    d[4] = q2[0] * n[1] - q2[1] * n[0];
  } else if (type == 3) {
    map_point(f0, f1, d, d);
    d[2] *= frame_scale(f0, f1);
    double t = frame_turn(f0, f1);
    // A full circle keeps its angles: turning it changes nothing drawn, and its span stays exactly
    // as stored. Other arcs get the turn on both angles, so their sweep is kept though the angles
    // may leave 0 to 2 pi.
    bool full = std::fabs((d[4] - d[3]) - kTwoPi) < 1e-12;
    if (!full) {
      d[3] += t;
      d[4] += t;
    }
  }
}

}  // namespace cu

namespace {

// Moves the element's data rigidly from frame F0 to frame F1.
int move_element(const double* f0, const double* f1, const ElemPtr& e) {
  int32_t* h = hdr(e);
  if (!h) return 1;
  int32_t type = h[kHType], sub = h[kHSubtype] & 0xFFFF;
  int32_t nw = data_len(e);
  // The data is held twice: d as doubles for the geometry, and words as the raw block that is
  // stored at the end. An odd last word is not in d and survives through words.
  std::vector<double> d(static_cast<size_t>(nw / 2));
  if (!d.empty()) std::memcpy(d.data(), data_words(e), sizeof(double) * d.size());
  std::vector<int32_t> words(data_words(e), data_words(e) + nw);
  auto pt = [&](size_t i) {
    // A pair that would reach past the data is skipped, so a short block is moved as far as it
    // goes.
    if (i + 1 >= d.size()) return;
    double p[2] = {d[i], d[i + 1]};
    map_point(f0, f1, p, &d[i]);
  };
  auto dir = [&](size_t i) {
    if (i + 1 >= d.size()) return;
    double v[2] = {d[i], d[i + 1]};
    map_dir(f0, f1, v, &d[i]);
  };
  // A curve's derivatives grow with its lengths.
  auto deriv = [&](size_t i) {
    if (i + 1 >= d.size()) return;
    // dir only turns the pair; the scale is applied here, since a derivative is a length per
    // parameter and must follow the size of the curve.
    dir(i);
    d[i] *= frame_scale(f0, f1);
    d[i + 1] *= frame_scale(f0, f1);
  };
  switch (type) {
    case 1:
      if (d.size() >= 2) pt(0);
      break;
    case 2:
    case 3:
      if (d.size() >= 5) cu::move_segment(type, d.data(), f0, f1);
      break;
    case 21:
      if (!d.empty()) {
        // Double 0 is the number of points and the points start at double 1. A negative count is
        // raised to 0 before the conversion to an unsigned size, and the loop also stops at the
        // end of the block.
        size_t n = static_cast<size_t>(std::max(0.0, d[0]));
        for (size_t i = 0; i < n && 2 + 2 * i < d.size(); ++i) pt(1 + 2 * i);
      }
      break;
    case 15:
      if (sub == 0 && d.size() >= 16) {
        // With 26 doubles there are (26 - 6) / 10 = 2 spans, at doubles 4 and 14, and the closing
        // point is at 24.
        size_t spans = spline_spans(d.size());
        for (size_t i = 0; i < spans; ++i) {
          size_t b = 4 + 10 * i;
          // In each span the pair at b is a point and the pairs at b + 2 and b + 8 are turned and
          // scaled; the four doubles between them stay as stored.
          pt(b);
          deriv(b + 2);
          deriv(b + 8);
        }
        pt(4 + 10 * spans);
      } else if (sub == 3 && d.size() >= 4) {
        // After four header doubles come plain points: 12 doubles make 4 points, at 4, 6, 8 and
        // 10.
        size_t m = (d.size() - 4) / 2;
        for (size_t k = 0; k < m; ++k) pt(4 + 2 * k);
      } else {
        // Other sub-types, split pieces among them, are refused before anything is touched, so the
        // element stays unchanged.
        return 1;
      }
      break;
    case 1000: {
      // Positions at words 3-6, 10-13 and 14-17; the angle in tenths at word 2.
      auto wpt = [&](int32_t w) {
        // Positions are copied in and out by memcpy at word indexes: the one at word 3 starts in
        // the middle of a double of d and cannot be reached through it.
        if (w + 3 >= nw) return;
        double p[2];
        std::memcpy(p, &words[w], sizeof p);
        map_point(f0, f1, p, p);
        std::memcpy(&words[w], p, sizeof p);
      };
      // Word 18 says how many of the three positions are in use; a block too short to have it is
      // taken to have one.
      int32_t count = nw > 18 ? words[18] : 1;
      wpt(3);
      if (count >= 2) wpt(10);
      if (count >= 3) wpt(14);
      if (nw > 2) {
        // The turn is converted from radians to tenths of a degree, so a quarter turn adds 900. An
        // angle of 3500 becomes 4400 and is stored as 800; 100 less 900 is -800 and is stored as
        // 2800.
        double tenths = frame_turn(f0, f1) * 1800.0 / std::numbers::pi;
        int32_t a = static_cast<int32_t>(std::lround(words[2] + tenths)) % 3600;
        words[2] = a < 0 ? a + 3600 : a;
      }
      touch(e);
      // Returns here because words holds the result; the common ending below would copy the
      // unmoved d over it.
      return set_data(e, words.data(), nw) ? 1 : 0;
    }
    case 2000: case 2001: case 2002:
      if (d.size() >= 4) {
        pt(0);
        dir(2);
      }
      break;
    default:
      return 1;
  }
  touch(e);
  // The moved doubles go back over the raw words, and the block is stored with its old length,
  // since a move neither adds nor drops data.
  std::memcpy(words.data(), d.data(), sizeof(double) * d.size());
  return set_data(e, words.data(), nw) ? 1 : 0;
}

}  // namespace

extern "C" {

int32_t C_mgqry_ptrchk(const ElemPtr* e, int32_t* status) {
  // Null is accepted and counts as not live. The return value and the status are the same: 0 for a
  // live element and 1 otherwise.
  int32_t s = (e && hdr(*e)) ? 0 : 1;
  if (status) *status = s;
  return s;
}

int32_t C_mgqry_ptrck2(const ElemPtr* e, int32_t* start, int32_t* length) {
  if (start) *start = 0;
  if (length) *length = 0;
  int32_t* h = e ? hdr(*e) : nullptr;
  if (!h) return 1;
  // A live element without application data returns 0 with start and length both zero. Otherwise
  // the length is two more than app_len: 6 words of records give 8.
  if (h[kHAppData] > 0 && app_len(*e) > 0) {
    if (start) *start = h[kHAppData];
    if (length) *length = app_len(*e) + 2;
  }
  return 0;
}

int32_t C_mgqry_gethdr(const ElemPtr* e, int32_t* type, int32_t* subtype, int32_t* third, int32_t* length) {
  int32_t* h = e ? hdr(*e) : nullptr;
  if (!h) return 1;
  if (type) *type = h[kHType];
  if (subtype) *subtype = h[kHSubtype] & 0xFFFF;
  // Coded as word 2 of the attribute record: 0 for temporary, 1 for permanent.
  if (third) *third = (h[kHFlags] & kFTemporary) ? 0 : 1;
  if (length) *length = data_len(*e);
  return 0;
}

int32_t C_mgqry_getgt(const ElemPtr* e) {
  int32_t* h = e ? hdr(*e) : nullptr;
  // A null or dead pointer gives 0, so callers can compare the result with a type without checking
  // the element first.
  return h ? (h[kHType] & 0xFFFF) : 0;
}

int32_t C_mgqry_getsgt(const ElemPtr* e) {
  int32_t* h = e ? hdr(*e) : nullptr;
  return h ? (h[kHSubtype] & 0xFFFF) : 0;
}

// The length is in 32-bit words, twice the number of doubles. Zero means either no data or no live
// element.
int32_t C_mgqry_getdleng(const ElemPtr* e) { return (e && hdr(*e)) ? data_len(*e) : 0; }

int32_t C_mgqry_getdtptr(const ElemPtr* e) {
  int32_t* h = e ? hdr(*e) : nullptr;
  return h ? h[kHData] : 0;
}

int32_t C_mgqry_getd2ptr(const ElemPtr* e) {
  int32_t* h = e ? hdr(*e) : nullptr;
  return h ? h[kHAppData] : 0;
}

int32_t C_mgqry_retrvh(const ElemPtr* e, int32_t* a) {
  int32_t* h = e ? hdr(*e) : nullptr;
  if (!h) return 1;
  a[0] = h[kHType];
  a[1] = h[kHSubtype] & 0xFFFF;
  a[2] = (h[kHFlags] & kFTemporary) ? 0 : 1;
  a[3] = h[kHStyle];
  a[4] = h[kHColour];
  a[5] = h[kHDisplay];
  a[6] = h[kHOwner];
  a[7] = h[kHPen];
  // The upper half of the sub-type word, with both header-end values, travels as one number;
  // C_mgrpl_replch puts it back in the same place.
  a[8] = (h[kHSubtype] >> 16) & 0xFFFF;
  // The in-use, erased and temporary bits are left out: the first two describe the record and not
  // its look, and the last is given by word 2.
  a[9] = h[kHFlags] & ~(kFInUse | kFErased | kFTemporary);
  a[10] = h[kHFlagWord];
  // With the length in word 11, the caller's array must have room for twelve words.
  a[11] = data_len(*e);
  return 0;
}

int32_t C_mgrpl_replch(const ElemPtr* e, const int32_t* a) {
  int32_t* h = e ? hdr(*e) : nullptr;
  if (!h) return 1;
  touch(*e);
  // The header address is taken again after touch, so the writes do not depend on the one from
  // before the call; the other header edits do the same.
  h = hdr(*e);
  h[kHSubtype] = (a[1] & 0xFFFF) | ((a[8] & 0xFFFF) << 16);
  h[kHStyle] = a[3];
  h[kHColour] = a[4];
  h[kHDisplay] = a[5];
  h[kHPen] = a[7];
  // In-use and erased come from the header and not from the caller, so a record read from one
  // element can be written to another. Type, owner and length (words 0, 6 and 11) are not written.
  int32_t keep = h[kHFlags] & (kFInUse | kFErased);
  h[kHFlags] = keep | (a[9] & ~(kFInUse | kFErased | kFTemporary)) | (a[2] == 0 ? kFTemporary : 0);
  h[kHFlagWord] = a[10];
  return 0;
}

int32_t C_mgrpl_chgsgt(const ElemPtr* e, int32_t subtype) {
  int32_t* h = e ? hdr(*e) : nullptr;
  if (!h) return 1;
  touch(*e);
  h = hdr(*e);
  // Only the low half changes, so the header-end values above it survive a change of sub-type.
  h[kHSubtype] = (h[kHSubtype] & ~0xFFFF) | (subtype & 0xFFFF);
  return 0;
}

int32_t C_mgqry_gethend1(const ElemPtr* e) {
  int32_t* h = e ? hdr(*e) : nullptr;
  // The sub-type word is packed as one byte, one byte and 16 bits: 0x12340003 has first end value
  // 0x12, second 0x34 and sub-type 3. The mask after the shift removes the copied sign bits of a
  // negative word.
  return h ? ((h[kHSubtype] >> 24) & 0xFF) : 0;
}

int32_t C_mgqry_gethend2(const ElemPtr* e) {
  int32_t* h = e ? hdr(*e) : nullptr;
  return h ? ((h[kHSubtype] >> 16) & 0xFF) : 0;
}

int32_t C_mgrpl_chghend1(const ElemPtr* e, int32_t value) {
  int32_t* h = e ? hdr(*e) : nullptr;
  if (!h) return 1;
  touch(*e);
  h = hdr(*e);
  // Only the low 8 bits of the value are kept; the second end value and the sub-type are left
  // alone.
  h[kHSubtype] = (h[kHSubtype] & 0x00FFFFFF) | ((value & 0xFF) << 24);
  return 0;
}

int32_t C_mgrpl_chghend2(const ElemPtr* e, int32_t value) {
  int32_t* h = e ? hdr(*e) : nullptr;
  if (!h) return 1;
  touch(*e);
  h = hdr(*e);
  h[kHSubtype] = (h[kHSubtype] & ~0x00FF0000) | ((value & 0xFF) << 16);
  return 0;
}

int32_t C_mgqry_gethcolr(const ElemPtr* e) {
  int32_t* h = e ? hdr(*e) : nullptr;
  return h ? h[kHColour] : 0;
}

int32_t C_mgrpl_chghcolr(const ElemPtr* e, int32_t colour) {
  int32_t* h = e ? hdr(*e) : nullptr;
  if (!h) return 1;
  touch(*e);
  hdr(*e)[kHColour] = colour;
  return 0;
}

int32_t C_mgqry_gethlw(const ElemPtr* e) { return (e && hdr(*e)) ? extra(*e).marker : 0; }

int32_t C_mgrpl_chghlw(const ElemPtr* e, int32_t value) {
  if (!e || !hdr(*e)) return 1;
  touch(*e);
  // The marker is kept in the extra record and not in the header, so C_mgqry_retrvh and
  // C_mgrpl_replch do not carry it.
  extra(*e).marker = value;
  return 0;
}

int32_t C_mgqry_retrve(const ElemPtr* e, int32_t count, int32_t first, double* out) {
  if (!e || !hdr(*e) || count < 0 || first < 0) return 1;
  int64_t have = data_len(*e) / 2;
  // Count and first are in doubles. A 10-word block holds 5, so two from index 3 fit and two from
  // index 4 are refused as a whole, with nothing copied.
  if (first + static_cast<int64_t>(count) > have) return 1;
  if (count) std::memcpy(out, data_words(*e) + 2 * first, sizeof(double) * count);
  return 0;
}

int32_t C_mgqry_retrve_l(const ElemPtr* e, int32_t count, int32_t first, int32_t* out) {
  // Here count and first are in words, and first may go down to -2.
  if (!e || !hdr(*e) || count < 0 || first < -2) return 1;
  int32_t idx = hdr(*e)[kHData];
  int64_t have = data_len(*e);
  // An element without a data block is refused even for count 0, since there is no block to index
  // from.
  if (idx <= 0 || first + static_cast<int64_t>(count) > have) return 1;
  // Negative word indexes reach the block's length and owner words.
  const int32_t* base = MD.instance[e->model - 1].data_area + idx + 2;
  std::copy(base + first, base + first + count, out);
  return 0;
}

int32_t C_mgrpl_replce(const ElemPtr* e, int32_t count, int32_t first, const double* in) {
  if (!e || !hdr(*e) || count < 0 || first < 0) return 1;
  // Overwrites within the present length only; C_mgrpl_expdata must make room first when more is
  // to be written.
  if (first + static_cast<int64_t>(count) > data_len(*e) / 2) return 1;
  touch(*e);
  if (count) std::memcpy(data_words(*e) + 2 * first, in, sizeof(double) * count);
  return 0;
}

int32_t C_mgrpl_replce_l(const ElemPtr* e, int32_t count, int32_t first, const int32_t* in) {
  if (!e || !hdr(*e) || count < 0 || first < 0) return 1;
  // The same rule in words: a range that runs past the end is refused before touch, so nothing is
  // partly written.
  if (first + static_cast<int64_t>(count) > data_len(*e)) return 1;
  touch(*e);
  std::copy(in, in + count, data_words(*e) + first);
  return 0;
}

int32_t C_mgqry_endpts(const ElemPtr* e, double* start, double* end, double* t1, double* t2, int32_t* status) {
  *status = 1;
  int32_t* h = e ? hdr(*e) : nullptr;
  if (!h) return 1;
  int32_t type = h[kHType];
  std::vector<double> d(static_cast<size_t>(data_len(*e) / 2));
  if (!d.empty()) std::memcpy(d.data(), data_words(*e), sizeof(double) * d.size());
  double a[2], b[2], u[2], v[2];
  auto unit = [](double* w) {
    double l = std::hypot(w[0], w[1]);
    // A zero vector, as from two equal points, becomes (1,0), so a tangent handed out has length
    // 1.
    if (l > 0) { w[0] /= l; w[1] /= l; } else { w[0] = 1; w[1] = 0; }
  };
  if (type == 2 && d.size() >= 5) {
    a[0] = d[2] * d[0] + d[3] * d[1]; a[1] = d[2] * d[1] - d[3] * d[0];
    b[0] = d[2] * d[0] + d[4] * d[1]; b[1] = d[2] * d[1] - d[4] * d[0];
    // The record's direction is (d1, -d0); the sign turns it when the second parameter is the
    // smaller, so the tangent runs from start to end.
    double s = d[4] >= d[3] ? 1.0 : -1.0;
    u[0] = s * d[1]; u[1] = -s * d[0];
    v[0] = u[0]; v[1] = u[1];
  } else if (type == 3 && d.size() >= 5) {
    // Returns before any output is written, so start, end and tangents keep the caller's values
    // and the status stays 1.
    if (std::fabs(d[4] - d[3]) >= 2.0 * std::numbers::pi - 1e-12) return 1;  // full circle
    a[0] = d[0] + d[2] * std::cos(d[3]); a[1] = d[1] + d[2] * std::sin(d[3]);
    b[0] = d[0] + d[2] * std::cos(d[4]); b[1] = d[1] + d[2] * std::sin(d[4]);
    // Both tangents point counter-clockwise, along the run of the arc, so the one at the end leads
    // out of the arc.
    u[0] = -std::sin(d[3]); u[1] = std::cos(d[3]);
    v[0] = -std::sin(d[4]); v[1] = std::cos(d[4]);
  } else if (type == 21 && !d.empty() && d[0] >= 2 && d.size() >= 1 + 2 * static_cast<size_t>(d[0])) {
    size_t n = static_cast<size_t>(d[0]);
    a[0] = d[1]; a[1] = d[2];
    // With the count at double 0, the last of n points is at 2n - 1 and 2n: for 3 points, doubles
    // 5 and 6. The end tangent comes from the last two points and the start tangent from the first
    // two.
    b[0] = d[2 * n - 1]; b[1] = d[2 * n];
    u[0] = d[3] - d[1]; u[1] = d[4] - d[2];
    v[0] = d[2 * n - 1] - d[2 * n - 3]; v[1] = d[2 * n] - d[2 * n - 2];
    unit(u); unit(v);
  } else if (type == 15) {
    // Curves: the ends of the shown range (the curve library).
    if (!cu_curve::end_points(*e, a, b, u, v)) return 1;
  } else if (type == 2002 && (h[kHSubtype] & 0xFFFF) == 7 && d.size() >= 4) {
    // A 2002 of sub-type 7 holds its two ends as its first two pairs.
    a[0] = d[0]; a[1] = d[1];
    b[0] = d[2]; b[1] = d[3];
    u[0] = b[0] - a[0]; u[1] = b[1] - a[1];
    unit(u);
    v[0] = u[0]; v[1] = u[1];
  } else {
    return 1;
  }
  // The outputs are written only once a case has succeeded.
  start[0] = a[0]; start[1] = a[1];
  end[0] = b[0]; end[1] = b[1];
  if (t1) { t1[0] = u[0]; t1[1] = u[1]; }
  if (t2) { t2[0] = v[0]; t2[1] = v[1]; }
  *status = 0;
  return 0;
}

void C_tool1_dpsto(const double* from, double* to, int32_t count) {
  // memmove allows the two ranges to overlap; a count of zero or less does nothing.
  if (count > 0) std::memmove(to, from, sizeof(double) * count);
}

void C_geom_v2sto(const double* from, double* to) { C_tool1_dpsto(from, to, 2); }

int32_t C_mgcrt_stoelm(const int32_t* tmpl, int32_t n, const double* data, const int32_t*, ElemPtr* out,
                       int32_t* status) {
  return store_doubles(tmpl, n, data, false, out, status);
}

int32_t C_mgcrt_stoelm_l(const int32_t* tmpl, int32_t n, const int32_t* words, ElemPtr* out, int32_t* status) {
  return store_words(tmpl, n, words, false, out, status);
}

int32_t C_mgcrt_stoelt(const int32_t* tmpl, int32_t n, const double* data, const int32_t*, ElemPtr* out,
                       int32_t* status) {
  return store_doubles(tmpl, n, data, true, out, status);
}

int32_t C_mgcrt_stoelt_l(const int32_t* tmpl, int32_t n, const int32_t* words, ElemPtr* out, int32_t* status) {
  return store_words(tmpl, n, words, true, out, status);
}

int32_t C_mgcrt_stodata(const int32_t* tmpl, int32_t n, const int32_t* words, ElemPtr* out, int32_t* status) {
  int32_t rc = store_words(tmpl, n, words, false, out, status);
  // A data element is stored like any other and then loses its shown bit, so C_mgrpl_elmsho
  // answers 0 for it.
  if (rc == 0) hdr(*out)[kHFlags] &= ~kFShown;
  return rc;
}

int32_t C_mgcrt_expdata(const ElemPtr* e, int32_t words) {
  if (!e || !hdr(*e) || words < 0 || words > (1 << 24)) return 1;
  touch(*e);
  int32_t n = data_len(*e);
  // The added words are zeros at the end, and the present data keeps its positions. The argument
  // is the number of words to add, not the new length.
  std::vector<int32_t> w(static_cast<size_t>(n) + words, 0);
  if (n) std::copy(data_words(*e), data_words(*e) + n, w.begin());
  return set_data(*e, w.data(), static_cast<int32_t>(w.size()));
}

int32_t C_mgcrt_cpyelt(const ElemPtr* src, ElemPtr* copy, int32_t* status) {
  *copy = ElemPtr{0, 0};
  int32_t a[kElemAttrWords];
  if (!src || C_mgqry_retrvh(src, a) != 0) {
    if (status) *status = 1;
    return 1;
  }
  // The copy is temporary whatever the source was, and it is made in the current instance even
  // when the source is in another model.
  a[2] = 0;
  int32_t n = data_len(*src);
  std::vector<int32_t> w(data_words(*src) ? data_words(*src) : nullptr,
                         data_words(*src) ? data_words(*src) + n : nullptr);
  int32_t rc = create(MD.current_instance, a, w.data(), static_cast<int32_t>(w.size()), copy);
  if (rc == 0) {
    std::vector<int32_t> app = app_copy(*src);
    // Application data is copied after the element exists, because set_app needs its pointer. Sets
    // and attachments are not copied here.
    if (!app.empty()) rc = set_app(*copy, app);
  }
  if (status) *status = rc;
  return rc;
}

int32_t C_mecrt_stospl(const int32_t* tmpl, int32_t n, const double* data, ElemPtr* out, int32_t* status) {
  int32_t rec[kElemAttrWords] = {};
  // Only eight words are read from this template, fewer than the other stores need. The type is
  // forced to 15, and words 8 to 10 go in as zero.
  std::copy(tmpl, tmpl + 8, rec);
  rec[0] = 15;
  return store_doubles(rec, n, data, false, out, status);
}

int32_t C_mecrt_ststoelm(const ElemPtr* e) {
  Instance* in = instance(MD.current_instance);
  if (!in) return 1;
  // Null or element 0 ends storing under an element; this is a valid call and returns 0.
  if (!e || e->elem == 0) {
    in->store_elem = 0;
    return 0;
  }
  // The storing element must be live and in the current instance, since only its number is
  // remembered.
  if (e->model != MD.current_instance || !hdr(*e)) return 1;
  in->store_elem = e->elem;
  return 0;
}

int32_t C_meqry_gtstoelm(ElemPtr* e) {
  Instance* in = instance(MD.current_instance);
  *e = ElemPtr{0, 0};
  if (!in) return 1;
  // Having no storing element is not an error: the result is 0 with a zero pointer.
  int32_t p = store_owner(*in);
  if (p) *e = ElemPtr{MD.current_instance, p};
  return 0;
}

int32_t C_mgoper_setmcurp(const ElemPtr* header, int32_t k) {
  Instance* in = instance(k);
  if (!in) return 1;
  // A null header means no current part. The change is published at once for instance k, which
  // need not be the current one.
  in->current_part = header ? header->elem : 0;
  publish(k);
  return 0;
}

int32_t C_mgqry_getmcurp(int32_t k) {
  Instance* in = instance(k);
  return in ? in->current_part : 0;
}

int32_t C_mgers_erasez(const ElemPtr* e, int32_t* status) {
  int32_t* h = e ? hdr(*e) : nullptr;
  if (!h) {
    if (status) *status = 1;
    return 1;
  }
  touch(*e);
  // The element leaves its sets, and a set lets go of its members.
  Extra x = extra(*e);
  // The loops walk x, a copy of the links, so the lists can be changed while they run. Both sides
  // are cleaned: the sets lose this member, and the members lose this parent but are not erased
  // themselves.
  for (const ElemPtr& s : x.parents) {
    if (!hdr_any(s)) continue;
    touch(s);
    auto& m = extra(s).members;
    m.erase(std::remove(m.begin(), m.end(), *e), m.end());
  }
  for (const ElemPtr& m : x.members) {
    if (!hdr_any(m)) continue;
    touch(m);
    auto& p = extra(m).parents;
    p.erase(std::remove(p.begin(), p.end(), *e), p.end());
  }
  extra(*e).parents.clear();
  extra(*e).members.clear();
  // Erasing sets a bit; this function does not free the header or the data block.
  hdr_any(*e)[kHFlags] |= kFErased;
  Instance* in = instance(e->model);
  // An erased element must not go on receiving what is stored next.
  if (in && in->store_elem == e->elem) in->store_elem = 0;
  if (status) *status = 0;
  return 0;
}

int32_t C_mgers_erasee(const ElemPtr* e, int32_t* status) {
  int32_t* h = e ? hdr(*e) : nullptr;
  // Protection is tested only here: C_mgers_erasez erases a protected element too. Result 2 tells
  // a protected element from a missing one, which gives 1.
  if (h && (h[kHFlags] & kFEraseProtect)) {
    if (status) *status = 2;
    return 2;
  }
  return C_mgers_erasez(e, status);
}

int32_t C_mgqry_update(int32_t mode) {
  // While the active word is 1, an update only marks the step and does not commit it. A mode other
  // than 1 rolls back what is running.
  if (mode == 1 && FKCMC2.active == 1) {
    mark_step();
  } else if (mode == 1) {
    commit_step();
  } else {
    rollback_running();
  }
  return 0;
}

int32_t C_mgoper_modset(int32_t op, int32_t mode) {
  // An operation other than 1 resets the mode to 0, whatever mode is passed.
  db().modset_mode = op == 1 ? mode : 0;
  return 0;
}

int32_t C_mgrpl_trelem(int32_t code, const double* old_axis, const double* new_axis, const ElemPtr* src,
                       ElemPtr* result, int32_t* status) {
  *result = ElemPtr{0, 0};
  if (!src || !hdr(*src)) {
    *status = 1;
    return 1;
  }
  ElemPtr target = *src;
  int32_t rc = 0;
  // This test must come first: codes 31, 1021 and 1121 have another meaning further down for
  // elements that are not parts, or when a frame is missing.
  if ((code == 31 || code == 121 || code == 1021 || code == 1121) && hdr(*src)[kHType] == 2003 && old_axis &&
      new_axis) {
    // A part is copied whole, its nested parts with it (121: from its own
    // placement to a copy record's position, rotation and scale; 1021 an
    // independent copy and 1121 a shared use, which the caller shares,
    // both in no set of the original).
    rc = copy_part(*src, old_axis, new_axis, result, code != 1021 && code != 1121);
    *status = rc;
    return rc;
  }
  if ((code == 1010 || code == 2) && old_axis && new_axis) {
    // Moved in place: code 1010 between two axis frames (a part with
    // everything of it), code 2 from one point to another (a part element
    // alone: its members are moved by their own calls).
    double f0[5] = {old_axis[0], old_axis[1], 1.0, 0.0, 1.0}, f1[5] = {new_axis[0], new_axis[1], 1.0, 0.0, 1.0};
    // For code 2 only the first two doubles of each argument are read, as points. The frames then
    // have equal axes and scale 1, so the move is a plain shift.
    if (code == 1010) {
      std::copy(old_axis, old_axis + 5, f0);
      std::copy(new_axis, new_axis + 5, f1);
    }
    rc = hdr(*src)[kHType] == 2003 ? move_part(*src, f0, f1, code == 1010) : C_geom_telem(f0, f1, src);
    *result = *src;
    *status = rc;
    return rc;
  }
  if (code == 11 || code == 21 || code == 1021 || code == 1121) {
    int32_t a[kElemAttrWords];
    C_mgqry_retrvh(src, a);
    // The copy is permanent even when the source was temporary.
    a[2] = 1;
    int32_t n = data_len(*src);
    std::vector<int32_t> w(data_words(*src), data_words(*src) + n);
    rc = create(MD.current_instance, a, w.data(), n, &target);
    if (rc != 0) {
      *status = rc;
      return rc;
    }
    std::vector<int32_t> app = app_copy(*src);
    if (!app.empty()) set_app(target, app);
    // Codes 11 and 21 also copy the members of a compound; 1021 and 1121 copy the element alone.
    if (code == 11 || code == 21) {
      rc = copy_compound_members(*src, target, old_axis, new_axis);
      if (rc != 0) {
        // If a member fails, the part already built goes with it, so no half compound is left
        // behind.
        remove_with_members(target);
        *status = rc;
        return rc;
      }
    }
  } else if (code == 131 || code == 31) {
    // Move under the current storing element, to the end of its members.
    Instance* in = instance(src->model);
    move_under(*src, store_owner(*in));
  }
  if (old_axis && new_axis) {
    int32_t type = hdr(target)[kHType];
    // Other types keep their data and the call still succeeds, whereas C_geom_telem, which has no
    // such filter, returns 1 for them. A code not named above, given both frames, moves the source
    // itself.
    bool movable = type == 1 || type == 2 || type == 3 || type == 15 || type == 21 || type == 1000 ||
                   (type >= 2000 && type <= 2002);
    if (movable) rc = move_element(old_axis, new_axis, target);
  }
  *result = target;
  *status = rc;
  return rc;
}

int32_t C_geom_telem(const double* f0, const double* f1, const ElemPtr* e) {
  if (!e) return 1;
  // Moves this one element in place; members of a compound are not followed.
  return move_element(f0, f1, *e);
}

int32_t C_mgrpl_fixelm(const ElemPtr* e) {
  double arc[5];
  if (C_mgqry_getgt(e) != 3 || C_mgqry_retrve(e, 5, 0, arc) != 0) return 1;
  double sweep = arc[4] - arc[3];
  // A full circle is left as it is: reducing its sweep could round to nearly nothing.
  if (std::fabs(sweep - kTwoPi) < 1e-12) return 0;
  double a = std::fmod(arc[3], kTwoPi);
  if (a < 0) a += kTwoPi;
  sweep = std::fmod(sweep, kTwoPi);
  // Start 3 pi/2 and end pi/2 give a sweep of -pi, which becomes pi, so the end is stored as 5
  // pi/2. The start lies within one turn and the end lies above it, possibly beyond 2 pi. Equal
  // angles become a full turn.
  if (sweep <= 0) sweep += kTwoPi;
  arc[3] = a;
  arc[4] = a + sweep;
  // Writes doubles 3 and 4 only; centre and radius stay.
  return C_mgrpl_replce(e, 2, 3, arc + 3);
}

int32_t C_mgrpl_pack() { return pack_data(MD.current_instance); }

int32_t C_mgqry_retadta(const ElemPtr* e, int32_t max_words, int32_t occurrence, int32_t code, int32_t* words,
                        int32_t* buffer) {
  if (words) *words = 0;
  if (!e || !hdr(*e) || occurrence < 1) return 1;
  std::vector<int32_t> a = app_copy(*e);
  int32_t i = find_record(a.data(), static_cast<int32_t>(a.size()), code, occurrence);
  if (i < 0) return 1;
  int32_t len = (a[i] & 0xFFFF) - 1;
  int32_t n = std::min(len, std::max(max_words, 0));
  if (n && buffer) std::copy(a.begin() + i + 1, a.begin() + i + 1 + n, buffer);
  // Reports the full length of the record, not what was copied: for 5 words and room for 3, three
  // are copied and 5 is returned. With room 0 and no buffer, this asks for the size.
  if (words) *words = len;
  return 0;
}

int32_t C_mgrpl_repadta(const ElemPtr* e, int32_t occurrence, int32_t code, int32_t words, const int32_t* buffer) {
  // The limit is 0xFFFE because the stored length includes the header word and must fit in 16
  // bits.
  if (!e || !hdr(*e) || words < 0 || words > 0xFFFE || (words && !buffer)) return 1;
  std::vector<int32_t> a = app_copy(*e);
  std::vector<int32_t> rec;
  rec.push_back(((code & 0xFFFF) << 16) | (words + 1));
  rec.insert(rec.end(), buffer, buffer + words);
  // An occurrence below 1, or one that is not found, adds a new record at the end. A found one is
  // replaced where it stands, so the order of the records is kept even if its length changes.
  int32_t i = occurrence >= 1 ? find_record(a.data(), static_cast<int32_t>(a.size()), code, occurrence) : -1;
  if (i >= 0) {
    int32_t old = a[i] & 0xFFFF;
    a.erase(a.begin() + i, a.begin() + i + old);
    a.insert(a.begin() + i, rec.begin(), rec.end());
  } else {
    a.insert(a.end(), rec.begin(), rec.end());
  }
  touch(*e);
  return set_app(*e, a) ? kCoreStoreRefused : 0;
}

int32_t C_meers_deladta(const ElemPtr* e, int32_t occurrence, int32_t code) {
  if (!e || !hdr(*e)) return 1;
  std::vector<int32_t> a = app_copy(*e);
  bool any = false;
  for (;;) {
    // With an occurrence below 1, the first match is deleted again and again until none is left,
    // which removes every record of the code. Otherwise just the one asked for goes.
    int32_t i = find_record(a.data(), static_cast<int32_t>(a.size()), code, occurrence >= 1 ? occurrence : 1);
    if (i < 0) break;
    a.erase(a.begin() + i, a.begin() + i + (a[i] & 0xFFFF));
    any = true;
    if (occurrence >= 1) break;
  }
  // Nothing found returns 1 before touch, so the element is not changed.
  if (!any) return 1;
  touch(*e);
  return set_app(*e, a) ? 1 : 0;
}

int32_t C_mgqry_rtsbdt_l(const ElemPtr* e, int32_t occurrence, int32_t code, int32_t word, int32_t* value) {
  if (!e || !hdr(*e)) return 1;
  std::vector<int32_t> a = app_copy(*e);
  int32_t i = find_record(a.data(), static_cast<int32_t>(a.size()), code, occurrence);
  // Words are counted from 0 after the header: a record of length 3 has words 0 and 1.
  if (i < 0 || word < 0 || word >= (a[i] & 0xFFFF) - 1) return 1;
  *value = a[i + 1 + word];
  return 0;
}

int32_t C_mgrpl_rpsbdt_l(const ElemPtr* e, int32_t occurrence, int32_t code, int32_t word, int32_t value) {
  if (!e || !hdr(*e)) return 1;
  std::vector<int32_t> a = app_copy(*e);
  int32_t i = find_record(a.data(), static_cast<int32_t>(a.size()), code, occurrence);
  if (i < 0 || word < 0 || word >= (a[i] & 0xFFFF) - 1) return 1;
  touch(*e);
  // The length does not change, so the word is written straight into the block, with no set_app.
  // The address is taken after touch, and index i from the copy still fits.
  app_words(*e)[i + 1 + word] = value;
  return 0;
}

int32_t C_mgrpl_setpdb(int32_t flag, const ElemPtr* e) { return set_flag(e, kFParametric, flag); }
int32_t C_mgqry_getpdb(const ElemPtr* e) { return get_flag(e, kFParametric); }
int32_t C_merpl_setersb(int32_t flag, const ElemPtr* e) { return set_flag(e, kFEraseProtect, flag); }
int32_t C_mgqry_getersb(const ElemPtr* e) { return get_flag(e, kFEraseProtect); }
// kFHidden and kFHiddenMark are separate bits: setting one does not show in the query of the
// other.
int32_t C_mgrpl_sethidb(int32_t flag, const ElemPtr* e) { return set_flag(e, kFHidden, flag); }
int32_t C_mgqry_gethidb(const ElemPtr* e) { return get_flag(e, kFHidden); }
int32_t C_merpl_sthiden(int32_t flag, const ElemPtr* e) { return set_flag(e, kFHiddenMark, flag); }
int32_t C_mgqry_gthiden(const ElemPtr* e) { return get_flag(e, kFHiddenMark); }
int32_t C_mgrpl_setbrtb(int32_t flag, const ElemPtr* e) { return set_flag(e, kFBright, flag); }
int32_t C_mgqry_getbrtb(const ElemPtr* e) { return get_flag(e, kFBright); }
// Sets kFShowb alone, so C_mgqry_getshob can still answer 0 afterwards for an element taken off
// the display.
int32_t C_mgrpl_setshob(int32_t flag, const ElemPtr* e) { return set_flag(e, kFShowb, flag); }
// Shown: the display mark is on (it is from the store on) and the element
// was not taken off the display (C_mgrpl_sho 2).
int32_t C_mgqry_getshob(const ElemPtr* e) { return get_flag(e, kFShowb) && !get_flag(e, kFOffDisplay) ? 1 : 0; }
int32_t C_mgrpl_setshob2(int32_t flag, const ElemPtr* e) { return set_flag(e, kFShowb2, flag); }
int32_t C_mgqry_getshob2(const ElemPtr* e) { return get_flag(e, kFShowb2); }

int32_t C_mgrpl_chgwork(const ElemPtr* e, int32_t value) {
  if (!e || !hdr(*e)) return 1;
  touch(*e);
  // The work value is a separate field of the extra record and has nothing to do with the bits of
  // the work buffers.
  extra(*e).work = value;
  return 0;
}

int32_t C_mgqry_getwork(const ElemPtr* e) { return (e && hdr(*e)) ? extra(*e).work : 0; }

int32_t C_mgrpl_elmsho(const ElemPtr* e) {
  int32_t* h = e ? hdr(*e) : nullptr;
  // Only asks and changes nothing. It tests kFShown, not the kFShowb bit that C_mgqry_getshob
  // reads, but both need the element to be on the display.
  return (h && (h[kHFlags] & kFShown) && !(h[kHFlags] & kFOffDisplay)) ? 1 : 0;
}

int32_t C_mgrpl_sho(int32_t mode, const ElemPtr* e) {
  std::vector<ElemPtr> targets;
  if (!e || e->elem == 0) {
    // Without an element, the targets are the live ones that the journal lists as created and not
    // marked. They are collected first, so the journal is not being walked while mode 3 erases.
    for (const Snapshot& s : db().journal)
      if (s.created && !s.marked && hdr(s.e)) targets.push_back(s.e);
  } else if (hdr(*e)) {
    targets.push_back(*e);
  } else {
    return 1;
  }
  for (const ElemPtr& t : targets) {
    int32_t* h = hdr(t);
    switch (mode) {
      // Modes 1 and 12 turn the element on fully. Mode 11 only takes back mode 2, so an element
      // that was not shown before stays so.
      case 1: case 12: h[kHFlags] = (h[kHFlags] | kFShown) & ~kFOffDisplay; break;
      case 2: h[kHFlags] |= kFOffDisplay; break;
      case 11: h[kHFlags] &= ~kFOffDisplay; break;
      case 3:
        // Mode 3 erases only what was taken off the display and leaves the other targets alone.
        if (h[kHFlags] & kFOffDisplay) {
          int32_t st;
          C_mgers_erasez(&t, &st);
        }
        break;
      default: return 1;
    }
  }
  return 0;
}

int32_t C_disp_bright(int32_t mode, const ElemPtr* e) {
  int32_t* h = e ? hdr(*e) : nullptr;
  if (!h) return 1;
  // Modes 1 and 3 return the element to normal drawing and mark it shown; any other mode
  // highlights it and leaves the shown bit as it was.
  if (mode == 1 || mode == 3) h[kHFlags] = (h[kHFlags] & ~kFHighlight) | kFShown;
  else h[kHFlags] |= kFHighlight;
  // Drawn on the display again: an element taken off it while it was
  // worked on comes back.
  cu::element_drawn(*e);
  return 0;
}

int32_t C_disp_rub_disp(const ElemPtr* e) {
  int32_t* h = e ? hdr(*e) : nullptr;
  if (!h) return 1;
  // Does not clear the off-display bit, so an element taken off by C_mgrpl_sho mode 2 still counts
  // as not shown.
  h[kHFlags] |= kFShown;
  return 0;
}

}  // extern "C"
