/*
 * Keeps outline elements (types 2110 and 3130) in step with the drawing lines and circles their
 * segments lie on. outlines_start opens an empty list, and outline_add reads an element, finds a
 * carrier for each segment and records carriers and corner codes in one flat word list held in the
 * file-wide g_ol. After the carriers have moved, outlines_rebuild takes their current records,
 * recomputes the corners from the stored codes and writes the segments back only if each loop with
 * carriers still closes. The other entry points query that list or swap element words in it, so
 * they depend on outlines_start and outline_add having run first.
 */
#include "paramdes/binding/outlines.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>

#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/model_link.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace {

constexpr double kOlTurn = 2.0 * std::numbers::pi;
constexpr int32_t kOlType2110 = 2110;  // a compound boundary element
constexpr int32_t kOlType3130 = 3130;  // a part contour
// One segment takes a type word, ten words holding five doubles, and an orientation word.
constexpr int32_t kOlSegWords = 12;
// The words before the first loop include a bounding circle in words 1 to 6, which ol_rebuild
// rewrites.
constexpr int32_t kOl2110FirstLoop = 17;
// Added to a segment's orientation in its code when its start corner is the second of two
// crossings. Code 11 means orientation 1 and second crossing: 11 % 10 gives the 1, and 11 >= 10
// gives the choice.
constexpr int32_t kOlCorner = 10;
// Carrier value of a tiny line with no carrier of its own. It differs from 0, which marks a loop
// that is not followed at all.
constexpr int32_t kOlFree = -1;

double ol_tol() { return UNITS.distance_tol; }
double ol_atol() { return UNITS.angle_tol; }

// The unsigned cast keeps the sign bit from spreading, so a count or type read this way lies in 0
// to 65535.
int32_t ol_upper(int32_t w) { return static_cast<int32_t>((static_cast<uint32_t>(w) >> 16) & 0xFFFFu); }

// For a line, rec holds a unit normal (rec[0], rec[1]), the distance along it and the two end
// parameters. For a circle it holds centre, radius, start angle and end angle. The range runs from
// rec[3] to rec[4] whatever the direction; orient 1 means the segment is travelled from rec[4] to
// rec[3].
struct OlSeg {
  int32_t type = 2;
  double rec[5] = {};
  int32_t orient = 0;
  int32_t word = 0;  // index of its type word in the element's data
};

struct OlElement {
  int32_t type = 0;
  std::vector<int32_t> words;
  std::vector<std::vector<OlSeg>> loops;
};

// Reads an outline element, every count checked against its data.
bool ol_read(const ElemPtr& e, OlElement* out) {
  out->type = C_mgqry_getgt(&e);
  if (out->type != kOlType2110 && out->type != kOlType3130) return false;
  int32_t n = C_mgqry_getdleng(&e);
  if (n < 1) return false;
  out->words.assign(static_cast<size_t>(n), 0);
  if (C_mgqry_retrve_l(&e, n, 0, out->words.data()) != 0) return false;
  const std::vector<int32_t>& w = out->words;
  int64_t loops = 0, pos = 0;
  if (out->type == kOlType3130) {
    loops = w[0];
    pos = 1;
  } else {
    if (n < kOl2110FirstLoop) return false;
    loops = ol_upper(w[0]);
    pos = kOl2110FirstLoop;
  }
  // Each loop needs at least its own header word, so a count above the words left cannot be
  // genuine.
  if (loops < 0 || loops > n - pos) return false;
  out->loops.clear();
  for (int64_t l = 0; l < loops; ++l) {
    if (pos >= n) return false;
    int64_t k = ol_upper(w[static_cast<size_t>(pos)]);
    ++pos;
    // Bounds the count before any segment is read: with 30 words left, at most 2 segments fit.
    if (k > (n - pos) / kOlSegWords) return false;
    std::vector<OlSeg> segs;
    for (int64_t i = 0; i < k; ++i) {
      OlSeg s;
      s.word = static_cast<int32_t>(pos);
      s.type = ol_upper(w[static_cast<size_t>(pos)]);
      if (s.type != ELEM_LINE && s.type != ELEM_CIRCLE) return false;
      // Copied bytewise because the doubles start at any word and need not be aligned for direct
      // access.
      std::memcpy(s.rec, &w[static_cast<size_t>(pos + 1)], sizeof s.rec);
      s.orient = (w[static_cast<size_t>(pos + 11)] % kOlCorner) != 0 ? 1 : 0;
      segs.push_back(s);
      pos += kOlSegWords;
    }
    out->loops.push_back(std::move(segs));
  }
  return true;
}

// Parameter (t or angle) at the start and end of a segment by orientation.
double ol_start_param(const OlSeg& s) { return s.orient == 0 ? s.rec[3] : s.rec[4]; }
double ol_end_param(const OlSeg& s) { return s.orient == 0 ? s.rec[4] : s.rec[3]; }

// The line direction is the normal turned by a quarter, (rec[1], -rec[0]). With normal (0, 1),
// distance 5 and t = 3 the point is (3, 5), and ol_param_of gives 3 back for it.
void ol_point(const OlSeg& s, double t, double p[2]) {
  if (s.type == ELEM_LINE) {
    p[0] = s.rec[2] * s.rec[0] + t * s.rec[1];
    p[1] = s.rec[2] * s.rec[1] - t * s.rec[0];
  } else {
    p[0] = s.rec[0] + s.rec[2] * std::cos(t);
    p[1] = s.rec[1] + s.rec[2] * std::sin(t);
  }
}

// Inverse of ol_point for a point on the carrier. An angle comes from atan2 and so lies between
// -pi and pi, which is why callers pass arcs through ol_fix_arc afterwards.
double ol_param_of(const OlSeg& s, const double p[2]) {
  if (s.type == ELEM_LINE) return s.rec[1] * p[0] - s.rec[0] * p[1];
  return std::atan2(p[1] - s.rec[1], p[0] - s.rec[0]);
}

double ol_dist(const double a[2], const double b[2]) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

void ol_set_start(OlSeg* s, double t) { (s->orient == 0 ? s->rec[3] : s->rec[4]) = t; }
void ol_set_end(OlSeg* s, double t) { (s->orient == 0 ? s->rec[4] : s->rec[3]) = t; }

// Changing one end alone can leave the angles a turn apart or out of order, so both are rewritten
// as a start and that start plus the sweep. Lines are left alone.
void ol_fix_arc(OlSeg* s) {
  if (s->type != ELEM_CIRCLE) return;
  double a1 = 0.0, sweep = 0.0;
  C_func1_angfix(0, s->rec[3], s->rec[4] - s->rec[3], &a1, &sweep);
  s->rec[3] = a1;
  s->rec[4] = a1 + sweep;
}

// A drawing line or circle that may carry segments.
struct OlCarrier {
  ElemPtr element;
  int32_t type;
  double rec[5];
};

// Takes the drawing as it stands at the call; an element whose record cannot be read is left out.
std::vector<OlCarrier> ol_carriers(int32_t all_views) {
  std::vector<OlCarrier> out;
  for (const ElemPtr& cur : pdu::traversal_elements({2, 3}, all_views)) {
    int32_t type = C_mgqry_getgt(&cur);
    if (type != ELEM_LINE && type != ELEM_CIRCLE) continue;
    if (C_meqry_cmpchk(&cur) != 0 || C_mgrpl_elmsho(&cur) != 1 || C_mgqry_gethidb(&cur) != 0) continue;
    OlCarrier c{cur, type, {}};
    if (C_mgqry_retrve(&cur, 5, 0, c.rec) == 0) out.push_back(c);
  }
  return out;
}

bool ol_near(double a, double b) { return std::fabs(a - b) <= ol_atol(); }

// The carrier of a segment: its element word, or 0; `reversed` when it
// runs against the segment (the segment is then turned round).
int32_t ol_find_carrier(OlSeg* s, const std::vector<OlCarrier>& carriers, bool* reversed) {
  *reversed = false;
  const double range = s->rec[4] - s->rec[3];
  for (const OlCarrier& c : carriers) {
    // A carrier shorter than the segment cannot hold it, so it is dropped before the geometry is
    // compared.
    if (c.type != s->type || c.rec[4] - c.rec[3] < range - 2.0 * ol_atol()) continue;
    const double* e = c.rec;
    const double* r = s->rec;
    if (s->type == ELEM_LINE) {
      if (ol_near(r[0], e[0]) && ol_near(r[1], e[1]) && ol_near(r[2], e[2])) {
        if (e[3] <= r[3] + ol_tol() && e[4] >= r[4] - ol_tol()) return c.element.elem;
      } else if (ol_near(r[0], -e[0]) && ol_near(r[1], -e[1]) && ol_near(r[2], -e[2])) {
        if (-e[3] > r[3] + ol_tol() && -e[4] < r[4] - ol_tol()) {
          // r points into s->rec, so both ends are saved before they are overwritten. Turning the
          // line round negates its parameters: the range 2 to 5 becomes -5 to -2. Flipping orient
          // as well keeps the same start point, since the start 2 is now -2 in the other slot.
          double t1 = r[3], t2 = r[4];
          s->rec[0] = -r[0];
          s->rec[1] = -r[1];
          s->rec[2] = -r[2];
          s->rec[3] = -t2;
          s->rec[4] = -t1;
          s->orient ^= 1;
          *reversed = true;
          return c.element.elem;
        }
      }
      continue;
    }
    if (std::hypot(r[0] - e[0], r[1] - e[1]) > ol_tol() || std::fabs(r[2] - e[2]) > ol_tol()) continue;
    // A full circle carries an arc at any angle, so the range comparison below is not needed.
    if (e[4] - e[3] >= kOlTurn - 2.0 * ol_atol()) return c.element.elem;
    double ea1 = e[3], ea2 = e[4];
    // Moves the carrier's range by whole turns until it starts at or before the segment. A carrier
    // of 6.0 to 7.0 becomes about -0.28 to 0.72 and so holds a segment of 0.1 to 0.5. Starts that
    // agree within the tolerance are not moved, since a carrier starting a hair later would
    // otherwise drop back a whole turn.
    if (std::fabs(ea1 - r[3]) > ol_atol()) {
      while (ea1 > r[3]) ea1 -= kOlTurn, ea2 -= kOlTurn;
      while (r[3] >= ea1 + kOlTurn) ea1 += kOlTurn, ea2 += kOlTurn;
    }
    if (r[4] - ol_atol() <= ea2 && ea2 >= r[3] - ol_atol() && r[4] + ol_atol() >= ea1) return c.element.elem;
  }
  return 0;
}

// The two crossings of two carriers, one of them an arc: 0, or non-zero
// when the model reports none (status -2 marks that report).
int32_t ol_cross(const OlSeg& a, const OlSeg& b, double x1[2], double x2[2], int32_t* status) {
  *status = 0;
  // Two lines have a single crossing, so there is no choice to report. In the mixed cases below
  // the line is passed first, whichever side it came from.
  if (a.type == ELEM_LINE && b.type == ELEM_LINE) return 1;
  if (a.type == ELEM_LINE) return C_intsc_lnxcr3(a.rec, b.rec, x1, x2, status);
  if (b.type == ELEM_LINE) return C_intsc_lnxcr3(b.rec, a.rec, x1, x2, status);
  return C_bnd_crxcr2(a.rec, b.rec, x1, x2, status);
}

// The outline list and its cursor.
struct OlEntry {
  int32_t offset;  // of the element word in the list
  int32_t view;
};

// For each entry, words holds the element word, the loop count and then, per loop, k, k carrier
// words and k codes. Entries refer to it by offset because the vector may move as it grows. There
// is one model for the whole list, taken from the element added last.
struct OlList {
  bool exists = false;
  int32_t model = 0;
  std::vector<int32_t> words;
  std::vector<OlEntry> entries;
  size_t cursor = 0;
};

OlList g_ol;

// Used both to stamp a new entry and to pick entries, so the two compare the same view word.
int32_t ol_current_view() {
  int32_t flag = 0;
  ElemPtr v{};
  C_meqry_getvdt(&flag, &v);
  return v.elem;
}

// The entry of an element, searched from the cursor: its index, or -2
// without a list, -3 when it is not listed.
int32_t ol_find(int32_t element) {
  // An empty list skips the loop, so the remainder by n is not taken with n = 0. A hit moves the
  // cursor, which makes repeated lookups of one element, or of neighbours in turn, short.
  if (!g_ol.exists) return -2;
  const size_t n = g_ol.entries.size();
  for (size_t i = 0; i < n; ++i) {
    size_t j = (g_ol.cursor + i) % n;
    if (g_ol.words[static_cast<size_t>(g_ol.entries[j].offset)] == element) {
      g_ol.cursor = j;
      return static_cast<int32_t>(j);
    }
  }
  return -3;
}

// Calls visit(loop, first carrier offset, k) for every loop group of an
// entry.
template <typename Visit>
void ol_each_loop(const OlEntry& entry, Visit visit) {
  size_t pos = static_cast<size_t>(entry.offset) + 1;
  int32_t loops = g_ol.words[pos++];
  for (int32_t l = 0; l < loops; ++l) {
    int32_t k = g_ol.words[pos++];
    visit(l, pos, k);
    pos += 2 * static_cast<size_t>(k);
  }
}

bool ol_has_constrained_carrier(const OlEntry& entry) {
  bool found = false;
  ol_each_loop(entry, [&](int32_t, size_t pos, int32_t k) {
    for (int32_t i = 0; i < k && !found; ++i) {
      ElemPtr c{g_ol.model, g_ol.words[pos + static_cast<size_t>(i)]};
      // Zero and the free marker are not elements and must not reach the query.
      if (c.elem > 0 && C_pdu_qrycsp(0, &c) != 0) found = true;
    }
  });
  return found;
}

// Rebuilds one loop on its carriers' records: false gives up.
bool ol_rebuild_loop(std::vector<OlSeg>& segs, std::vector<int32_t>& carriers, std::vector<int32_t>& codes) {
  const size_t k = segs.size();
  for (size_t i = 0; i < k; ++i) {
    // A placeholder only: the real position depends on the neighbours and is set once their
    // corners are known.
    if (carriers[i] == kOlFree) {
      segs[i].type = ELEM_LINE;
      double zero[5] = {1.0, 0.0, 0.0, 0.0, 0.0};
      std::memcpy(segs[i].rec, zero, sizeof zero);
      continue;
    }
    ElemPtr c{g_ol.model, carriers[i]};
    int32_t type = C_mgqry_getgt(&c);
    // Loads the carrier's entire range, not the segment's part of it. The steps below cut it down
    // to the corners.
    if ((type != ELEM_LINE && type != ELEM_CIRCLE) || C_mgqry_retrve(&c, 5, 0, segs[i].rec) != 0) return false;
    segs[i].type = type;
    segs[i].orient = codes[i] % kOlCorner;
  }
  // Corners between carried neighbours on different carriers.
  std::vector<size_t> carried;
  for (size_t i = 0; i < k; ++i)
    if (carriers[i] != kOlFree) carried.push_back(i);
  // Without a carried segment there is nothing to hold the loop in place.
  if (carried.empty()) return false;
  for (size_t n = 0; n < carried.size(); ++n) {
    OlSeg& s = segs[carried[n]];
    OlSeg& p = segs[carried[(n + carried.size() - 1) % carried.size()]];
    // Neighbours on one carrier have no corner to compute and are divided up later. This also
    // covers a single carried segment, which is its own predecessor here.
    if (carriers[carried[n]] == carriers[carried[(n + carried.size() - 1) % carried.size()]]) continue;
    // Ends that already touch.
    double pe[2][2], ss[2][2];
    ol_point(p, p.rec[3], pe[0]);
    ol_point(p, p.rec[4], pe[1]);
    ol_point(s, s.rec[3], ss[0]);
    ol_point(s, s.rec[4], ss[1]);
    int bi = 0, bj = 0;
    double best = 1e300;
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j)
        if (ol_dist(pe[i], ss[j]) < best) best = ol_dist(pe[i], ss[j]), bi = i, bj = j;
    // When carriers already meet at their ends, that point is the corner and the records stay as
    // they are. Only the directions are set, so that p ends and s starts there: p touching with
    // its rec[4] end gets orientation 0.
    if (best <= ol_tol()) {
      // Both ends of a full circle are the same point, so the nearest pair says nothing about its
      // direction and the stored one is kept.
      auto near_full = [](const OlSeg& g) {
        return g.type == ELEM_CIRCLE && g.rec[4] - g.rec[3] >= kOlTurn - 2.0 * ol_atol();
      };
      if (!near_full(p)) p.orient = bi == 1 ? 0 : 1;
      if (!near_full(s)) s.orient = bj == 0 ? 0 : 1;
      continue;
    }
    double x[2];
    if (p.type == ELEM_LINE && s.type == ELEM_LINE) {
      int32_t err = 0;
      if (C_intsc_lnxln2(p.rec, s.rec, x, &err) != 0) return false;
    } else {
      double x1[2], x2[2];
      int32_t status = 0;
      if (ol_cross(p, s, x1, x2, &status) != 0) return false;
      // The stored code picks the same one of the two crossings as when the element was added, so
      // a corner does not jump to the other side of the arc.
      bool second = codes[carried[n]] >= kOlCorner || status == -2;
      x[0] = second ? x2[0] : x1[0];
      x[1] = second ? x2[1] : x1[1];
    }
    ol_set_end(&p, ol_param_of(p, x));
    ol_set_start(&s, ol_param_of(s, x));
    for (OlSeg* g : {&p, &s}) {
      // Swapping the ends and flipping orient together keeps the travelled path: start 5 and end 2
      // become the range 2 to 5 with orientation 1, which still starts at 5.
      if (g->type == ELEM_LINE && g->rec[3] > g->rec[4]) {
        std::swap(g->rec[3], g->rec[4]);
        g->orient ^= 1;
      }
      ol_fix_arc(g);
    }
  }
  // Runs on one carrier share their outer span evenly.
  size_t first = 0;
  // Finds a segment whose carrier differs from its predecessor's, so that a run crossing the end
  // of the loop is not split. With carriers 7, 9, 7, 7 it stops at index 1, and the last run is
  // then indices 2, 3 and 0.
  while (first < k && k > 1 && carriers[first] != kOlFree && carriers[first] == carriers[(first + k - 1) % k]) {
    ++first;
    if (first == k) break;
  }
  if (first == k) {
    // The whole loop on one carrier shares a full turn.
    double start = ol_start_param(segs[0]);
    // Four segments on one circle get a quarter turn each, negative when the loop runs against the
    // angle.
    double share = (segs[0].orient == 0 ? 1.0 : -1.0) * kOlTurn / static_cast<double>(k);
    for (size_t i = 0; i < k; ++i) {
      segs[i].orient = segs[0].orient;
      ol_set_start(&segs[i], start + share * static_cast<double>(i));
      ol_set_end(&segs[i], start + share * static_cast<double>(i + 1));
      ol_fix_arc(&segs[i]);
      codes[i] = segs[0].orient;
    }
  } else {
    for (size_t n = 0; n < k;) {
      size_t i = (first + n) % k;
      size_t m = 1;
      while (n + m < k && carriers[i] != kOlFree && carriers[(i + m) % k] == carriers[i]) ++m;
      if (m > 1) {
        OlSeg& a = segs[i];
        OlSeg& b = segs[(i + m - 1) % k];
        // Only the outer ends of the run were fixed by corners; the segments between still have
        // the carrier's whole range. A run of three lines from 0 to 6 is cut into 0 to 2, 2 to 4
        // and 4 to 6.
        double start = ol_start_param(a), end = ol_end_param(b);
        if (a.type == ELEM_CIRCLE) {
          // The two angles may come from separate corners, so they are brought to one continuous
          // range before it is divided. Start and end are then put back in the direction of
          // travel.
          double lo = std::min(start, end), hi = std::max(start, end);
          double a1 = 0.0, sweep = 0.0;
          C_func1_angfix(0, lo, hi - lo, &a1, &sweep);
          if (start <= end) start = a1, end = a1 + sweep;
          else end = a1, start = a1 + sweep;
        }
        double share = (end - start) / static_cast<double>(m);
        for (size_t r = 0; r < m; ++r) {
          OlSeg& g = segs[(i + r) % k];
          g.orient = a.orient;
          ol_set_start(&g, start + share * static_cast<double>(r));
          ol_set_end(&g, start + share * static_cast<double>(r + 1));
          codes[(i + r) % k] = a.orient;
        }
      }
      n += m;
    }
  }
  // Free segments collapse onto the end of their predecessor.
  for (size_t i = 0; i < k; ++i) {
    if (carriers[i] != kOlFree) continue;
    double at[2];
    // The last segment sits on the start of the first one instead, where the loop has to close.
    if (i + 1 == k) ol_point(segs[0], ol_start_param(segs[0]), at);
    else ol_point(segs[(i + k - 1) % k], ol_end_param(segs[(i + k - 1) % k]), at);
    OlSeg& s = segs[i];
    // A zero-length line through the point: with normal (1, 0), distance x and parameter -y,
    // ol_point gives (x, y).
    s.rec[0] = 1.0;
    s.rec[1] = 0.0;
    s.rec[2] = at[0];
    s.rec[3] = s.rec[4] = -at[1];
  }
  // The loop must close and no carried line may have collapsed.
  for (size_t i = 0; i < k; ++i) {
    const OlSeg& s = segs[i];
    const OlSeg& p = segs[(i + k - 1) % k];
    double a[2], b[2];
    ol_point(p, ol_end_param(p), a);
    ol_point(s, ol_start_param(s), b);
    // For index 0 the predecessor is the last segment, so this also tests the closing of the loop.
    // It catches corners that ended up on the wrong end of a carrier.
    if (ol_dist(a, b) > ol_tol()) return false;
    if (carriers[i] != kOlFree && s.type == ELEM_LINE && std::fabs(s.rec[4] - s.rec[3]) <= ol_tol()) return false;
  }
  return true;
}

// Rebuilds one listed element: false leaves it as it was.
bool ol_rebuild(const OlEntry& entry, int32_t mode) {
  ElemPtr e{g_ol.model, g_ol.words[static_cast<size_t>(entry.offset)]};
  OlElement data;
  // The element is read afresh, so loops without carriers keep their present geometry and the
  // write positions match its present data.
  if (!ol_read(e, &data)) return false;
  bool ok = true, any = false;
  ol_each_loop(entry, [&](int32_t l, size_t pos, int32_t k) {
    if (!ok) return;
    // The stored carriers match segments by position, so a changed loop or segment count makes
    // them useless and the element is not rebuilt.
    if (static_cast<size_t>(l) >= data.loops.size() || data.loops[static_cast<size_t>(l)].size() != static_cast<size_t>(k)) {
      ok = false;
      return;
    }
    std::vector<int32_t> carriers(g_ol.words.begin() + static_cast<std::ptrdiff_t>(pos),
                                  g_ol.words.begin() + static_cast<std::ptrdiff_t>(pos) + k);
    // A loop that is not followed stays as read and does not stop the others from being rebuilt.
    // An empty loop also leaves here.
    if (std::all_of(carriers.begin(), carriers.end(), [](int32_t c) { return c == 0; })) return;
    std::vector<int32_t> codes(g_ol.words.begin() + static_cast<std::ptrdiff_t>(pos) + k,
                               g_ol.words.begin() + static_cast<std::ptrdiff_t>(pos) + 2 * k);
    std::vector<OlSeg>& segs = data.loops[static_cast<size_t>(l)];
    if (!ol_rebuild_loop(segs, carriers, codes)) {
      ok = false;
      return;
    }
    std::copy(codes.begin(), codes.end(), g_ol.words.begin() + static_cast<std::ptrdiff_t>(pos) + k);
    any = true;
  });
  // Nothing is written to the element until each loop has passed, so a failure in a later loop
  // cannot leave it half rebuilt.
  const bool rebuilt = ok && any;
  if (rebuilt) {
    double box[4] = {1e300, 1e300, -1e300, -1e300};
    auto grow = [&](const double p[2]) {
      box[0] = std::min(box[0], p[0]);
      box[1] = std::min(box[1], p[1]);
      box[2] = std::max(box[2], p[0]);
      box[3] = std::max(box[3], p[1]);
    };
    for (const std::vector<OlSeg>& loop : data.loops) {
      for (const OlSeg& s : loop) {
        // Ten words of doubles and the orientation, written from the word after the type word,
        // which stays untouched.
        int32_t w[11];
        std::memcpy(w, s.rec, sizeof s.rec);
        w[10] = s.orient;
        C_mgrpl_replce_l(&e, 11, s.word + 1, w);
        double p[2];
        ol_point(s, s.rec[3], p);
        grow(p);
        ol_point(s, s.rec[4], p);
        grow(p);
        if (s.type != ELEM_CIRCLE) continue;
        // An arc can reach beyond its end points only where it passes 0, 90, 180 or 270 degrees,
        // so those points join the box when they lie on the arc.
        for (int q = 0; q < 4; ++q) {
          double a = q * std::numbers::pi / 2.0;
          if (C_geom_crangchk(s.rec, a) == 0) continue;
          ol_point(s, a, p);
          grow(p);
        }
      }
    }
    if (data.type == kOlType2110) {
      // The circle round the box: a box from (0, 0) to (6, 8) gives centre (3, 4) and radius 5.
      double circle[3] = {(box[0] + box[2]) / 2.0, (box[1] + box[3]) / 2.0,
                          std::hypot(box[2] - box[0], box[3] - box[1]) / 2.0};
      int32_t w[6];
      std::memcpy(w, circle, sizeof circle);
      C_mgrpl_replce_l(&e, 6, 1, w);
    }
  }
  // Mode 20 also sets the value to 0 when a readable element could not be rebuilt, so it follows
  // the outcome both ways.
  if (mode == 20 && data.type == kOlType2110) C_mgrpl_setshob(rebuilt ? 1 : 0, &e);
  return rebuilt;
}

// Modes below 10 take only entries with a carrier for which C_pdu_qrycsp answers non-zero; higher
// modes skip that test. With `single` the view is not compared.
bool ol_wanted(const OlEntry& entry, int32_t mode, bool single) {
  if (!single && entry.view != ol_current_view()) return false;
  return mode >= 10 || ol_has_constrained_carrier(entry);
}

}  // namespace

namespace pdu {

// Leaves `exists` false, so lookups answer -2 from here on, unlike with a started list that is
// still empty.
void outlines_free() { g_ol = OlList{}; }

void outlines_start() {
  g_ol = OlList{};
  g_ol.exists = true;
}

// Reads the element before touching the list, so a failure (-1) adds nothing. An element whose
// loops find no carriers is still listed, with zeros.
int32_t outline_add(const ElemPtr& element, int32_t all_views) {
  OlElement data;
  if (!ol_read(element, &data)) return -1;
  std::vector<OlCarrier> carriers = ol_carriers(all_views);
  OlEntry entry{static_cast<int32_t>(g_ol.words.size()), ol_current_view()};
  g_ol.model = element.model;
  g_ol.words.push_back(element.elem);
  // The loop count starts at 0 and is raised as each loop is appended.
  g_ol.words.push_back(0);
  for (std::vector<OlSeg>& segs : data.loops) {
    const size_t k = segs.size();
    if (k > 0) {
      double a[2], b[2];
      ol_point(segs[k - 1], ol_end_param(segs[k - 1]), a);
      ol_point(segs[0], ol_start_param(segs[0]), b);
      // The stored direction of the first segment may not fit the rest. A gap between the end of
      // the last segment and this start shows it, and the segment is turned round.
      if (ol_dist(a, b) > ol_tol()) segs[0].orient ^= 1;
    }
    std::vector<int32_t> carrier(k, 0), code(k, 0);
    bool followed = true;
    for (size_t i = 0; i < k && followed; ++i) {
      bool reversed = false;
      carrier[i] = ol_find_carrier(&segs[i], carriers, &reversed);
      if (carrier[i] != 0) continue;
      // A line no longer than the tolerance may lack a carrier if the segment before it has one
      // and the loop has more than two segments. Two in a row are not accepted, because the first
      // would be marked free, not carried.
      bool short_free = k > 2 && segs[i].type == ELEM_LINE && i > 0 && carrier[i - 1] > 0 &&
                        segs[i].rec[4] - segs[i].rec[3] <= ol_atol();
      if (short_free) carrier[i] = kOlFree;
      else followed = false;
    }
    // Taken only after the carrier search, which may have turned segments round.
    for (size_t i = 0; i < k; ++i) code[i] = segs[i].orient;
    if (!followed) {
      // Following is all or nothing per loop: one segment without a carrier clears those already
      // found.
      std::fill(carrier.begin(), carrier.end(), 0);
    } else {
      // The corner of every carried segment with the carried one before it,
      // the first with the last.
      std::vector<size_t> carried;
      for (size_t i = 0; i < k; ++i)
        if (carrier[i] > 0) carried.push_back(i);
      for (size_t n = 0; n < carried.size() && carried.size() > 1; ++n) {
        const OlSeg& s = segs[carried[n]];
        const OlSeg& p = segs[carried[(n + carried.size() - 1) % carried.size()]];
        double x1[2], x2[2], st[2];
        int32_t status = 0;
        int32_t rc = ol_cross(p, s, x1, x2, &status);
        if (p.type == ELEM_LINE && s.type == ELEM_LINE) continue;
        ol_point(s, ol_start_param(s), st);
        // Compares both crossings with the segment's present start. If the second is nearer, an
        // orientation of 1 is stored as 11, and ol_rebuild_loop then takes the second crossing
        // again.
        if (status == -2 || (rc == 0 && ol_dist(x2, st) < ol_dist(x1, st))) code[carried[n]] += kOlCorner;
      }
    }
    g_ol.words.push_back(static_cast<int32_t>(k));
    g_ol.words.insert(g_ol.words.end(), carrier.begin(), carrier.end());
    g_ol.words.insert(g_ol.words.end(), code.begin(), code.end());
    ++g_ol.words[static_cast<size_t>(entry.offset) + 1];
  }
  g_ol.entries.push_back(entry);
  return 0;
}

// Goes on after an entry that cannot be rebuilt; the answer is 1 as soon as one entry was.
int32_t outlines_rebuild(int32_t mode, bool single) {
  int32_t changed = 0;
  for (const OlEntry& entry : g_ol.entries)
    if (ol_wanted(entry, mode, single) && ol_rebuild(entry, mode)) changed = 1;
  return changed;
}

// Selects entries by the same test as outlines_rebuild but leaves out type 3130. An entry is
// returned whether or not its rebuild succeeded.
std::vector<ElemPtr> outlines_to_show(int32_t mode, bool single) {
  std::vector<ElemPtr> out;
  for (const OlEntry& entry : g_ol.entries) {
    ElemPtr e{g_ol.model, g_ol.words[static_cast<size_t>(entry.offset)]};
    if (C_mgqry_getgt(&e) != kOlType3130 && ol_wanted(entry, mode, single)) out.push_back(e);
  }
  return out;
}

// The loops are joined end to end, so the two vectors match index by index but do not show where a
// loop begins. When the element is not listed, both are left untouched.
bool outline_carriers(const ElemPtr& element, std::vector<int32_t>* carriers, std::vector<int32_t>* codes) {
  int32_t i = ol_find(element.elem);
  if (i < 0) return false;
  carriers->clear();
  codes->clear();
  ol_each_loop(g_ol.entries[static_cast<size_t>(i)], [&](int32_t, size_t pos, int32_t k) {
    for (int32_t j = 0; j < k; ++j) {
      carriers->push_back(g_ol.words[pos + static_cast<size_t>(j)]);
      codes->push_back(g_ol.words[pos + static_cast<size_t>(k + j)]);
    }
  });
  return true;
}

}  // namespace pdu

extern "C" {

// An element may be listed as an outline and also serve as carrier in several loops, so the whole
// list is searched and each match replaced. The answer is -2 without a list and -3 when nothing
// matched.
int32_t C_pdu_varyutl_ptrswp(const ElemPtr* old_element, const ElemPtr* new_element) {
  if (!g_ol.exists) return -2;
  bool replaced = false;
  for (const OlEntry& entry : g_ol.entries) {
    int32_t& word = g_ol.words[static_cast<size_t>(entry.offset)];
    if (word == old_element->elem) word = new_element->elem, replaced = true;
    ol_each_loop(entry, [&](int32_t, size_t pos, int32_t k) {
      for (int32_t j = 0; j < k; ++j) {
        int32_t& c = g_ol.words[pos + static_cast<size_t>(j)];
        // The test for a positive word keeps the 0 and free markers from being overwritten as if
        // they were elements.
        if (c == old_element->elem && c > 0) c = new_element->elem, replaced = true;
      }
    });
  }
  return replaced ? 0 : -3;
}

}  // extern "C"
