// The code buffer of a flowed text and the line table of its frame: the
// buffers are set up on the first use and kept; a frame outline of
// horizontal and vertical edges is cut into lines one line pitch high,
// each line getting the part of the frame's inside that its band crosses.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "draftfn/text/flow_text.h"
#include "platform/coredata/coredata.h"

namespace {

constexpr int32_t kFirstCodes = 30;
constexpr int32_t kFirstLines = 12;
constexpr double kMinPitchFactor = 10.0;  // tolerances a line pitch must exceed
constexpr double kNudgeLow = 0.001;       // a cut on a vertex moves into the band by this share of a pitch
constexpr int32_t kCellLimit = 255;       // cells of the widest line
constexpr int32_t kScanCrossings = 10;

double tol() { return UNITS.distance_tol; }

// Zero-filled tables of n entries in place of both line tables, the first
// `keep` entries copied over; 10 when memory cannot be had.
int32_t replace_tables(int32_t n, int32_t keep) {
  FlowLine* a = static_cast<FlowLine*>(calloc(static_cast<size_t>(n), sizeof(FlowLine)));
  FlowLine* b = static_cast<FlowLine*>(calloc(static_cast<size_t>(n), sizeof(FlowLine)));
  if (!a || !b) {
    free(a);
    free(b);
    return 10;
  }
  if (keep > 0 && FKTXL2.table) memcpy(a, FKTXL2.table, static_cast<size_t>(keep) * sizeof(FlowLine));
  if (keep > 0 && FKTXL4.table) memcpy(b, FKTXL4.table, static_cast<size_t>(keep) * sizeof(FlowLine));
  free(FKTXL2.table);
  free(FKTXL4.table);
  FKTXL2.table = a;
  FKTXL4.table = b;
  FKTXL1.table_capacity = n;
  return 0;
}

uint16_t* zeroed_codes(int32_t n) { return static_cast<uint16_t*>(calloc(static_cast<size_t>(n), sizeof(uint16_t))); }

// Closed intervals [a0, a1] and [b0, b1] (in any order) share a point.
bool overlaps(double a0, double a1, double b0, double b1) {
  return std::max(std::min(a0, a1), std::min(b0, b1)) <= std::min(std::max(a0, a1), std::max(b0, b1)) + tol();
}

int32_t saved_pair[2] = {1, 1};

}  // namespace

extern "C" {

int32_t fktx_lninit(void) {
  if (!FKTXL1.codes) {
    FKTXL1.codes = zeroed_codes(kFirstCodes);
    if (!FKTXL1.codes) return 10;
    FKTXL1.capacity = kFirstCodes;
  }
  if (!FKTXL1.second) {
    FKTXL1.second = zeroed_codes(kFirstCodes);
    if (!FKTXL1.second) return 10;
    FKTXL1.second_capacity = kFirstCodes;
  }
  if (!FKTXL2.table || !FKTXL4.table) {
    if (replace_tables(kFirstLines, 0)) return 10;
  }
  if (!FKTXL5.codes) {
    FKTXL5.codes = zeroed_codes(kFirstCodes);
    if (!FKTXL5.codes) return 10;
    FKTXL5.capacity = kFirstCodes;
  }
  memset(FKTXL1.codes, 0, static_cast<size_t>(FKTXL1.capacity) * sizeof(uint16_t));
  memset(FKTXL1.second, 0, static_cast<size_t>(FKTXL1.second_capacity) * sizeof(uint16_t));
  memset(FKTXL5.codes, 0, static_cast<size_t>(FKTXL5.capacity) * sizeof(uint16_t));
  memset(FKTXL2.table, 0, static_cast<size_t>(FKTXL1.table_capacity) * sizeof(FlowLine));
  memset(FKTXL4.table, 0, static_cast<size_t>(FKTXL1.table_capacity) * sizeof(FlowLine));
  FKTXL1.count = 0;
  FKTXL1.lines = 0;
  FKTXL1.appended = 0;
  FKTXL1.second_count = 0;
  FKTXL5.count = 0;
  return 0;
}

int32_t fktx_cdgrow(int32_t n) {
  if (FKTXL1.codes && FKTXL1.count + n < FKTXL1.capacity) return 0;
  int32_t want = 2 * std::max(FKTXL1.capacity, 1);
  if (want <= FKTXL1.count + n) want = 2 * (FKTXL1.count + n);
  uint16_t* grown = zeroed_codes(want);
  if (!grown) return 10;
  if (FKTXL1.codes && FKTXL1.count > 0)
    memcpy(grown, FKTXL1.codes, static_cast<size_t>(FKTXL1.count) * sizeof(uint16_t));
  free(FKTXL1.codes);
  FKTXL1.codes = grown;
  FKTXL1.capacity = want;
  return 0;
}

int32_t fktx_cdappend(const uint16_t* codes, int32_t n) {
  if (!codes || n < 1 || n > 257) return 1;
  if (n == 257 && codes[256] != kFlowParagraphEnd) return 1;
  if (fktx_cdgrow(n)) return 10;
  memcpy(FKTXL1.codes + FKTXL1.count, codes, static_cast<size_t>(n) * sizeof(uint16_t));
  FKTXL1.count += n;
  FKTXL1.appended = 10;
  return 0;
}

// Every edge horizontal or vertical (exactly one of the two), the outline
// closed, and no two edges that are not neighbours touching.
int32_t fktx_frmchk(const double* xy, int32_t segments) {
  const double t = tol();
  if (std::fabs(xy[0] - xy[2 * segments]) >= t || std::fabs(xy[1] - xy[2 * segments + 1]) >= t) return 2;
  for (int32_t i = 0; i < segments; ++i) {
    bool flat_x = std::fabs(xy[2 * i + 2] - xy[2 * i]) < t;
    bool flat_y = std::fabs(xy[2 * i + 3] - xy[2 * i + 1]) < t;
    if (flat_x == flat_y) return 2;
  }
  // Axis-parallel edges touch exactly when their boxes do.
  for (int32_t i = 0; i < segments; ++i) {
    for (int32_t j = i + 2; j < segments; ++j) {
      if (i == 0 && j == segments - 1) continue;
      const double* a = xy + 2 * i;
      const double* b = xy + 2 * j;
      if (overlaps(a[0], a[2], b[0], b[2]) && overlaps(a[1], a[3], b[1], b[3])) return 2;
    }
  }
  return 0;
}

// The highest and the lowest vertex (the first wins a tie); 2 when the
// outline has no height.
int32_t fktx_frmext(const double* xy, int32_t segments, int32_t* highest, int32_t* lowest) {
  int32_t hi = 0, lo = 0;
  for (int32_t i = 1; i < segments; ++i) {
    if (xy[2 * i + 1] > xy[2 * hi + 1]) hi = i;
    if (xy[2 * i + 1] < xy[2 * lo + 1]) lo = i;
  }
  *highest = hi;
  *lowest = lo;
  return xy[2 * lo + 1] < xy[2 * hi + 1] ? 0 : 2;
}

// The crossings of the outline with the horizontal line at y, sorted: 0,
// or 100 when an edge lies on the line (its ends are recorded), 12 when
// there are more than `count`.
int32_t fktx_lnscan(const double* xy, int32_t segments, double y, int32_t count, double* xs, int32_t* found) {
  const double t = tol();
  int32_t n = 0, rc = 0;
  for (int32_t i = 0; i < segments; ++i) {
    double x1 = xy[2 * i], y1 = xy[2 * i + 1], x2 = xy[2 * i + 2], y2 = xy[2 * i + 3];
    if (std::fabs(y2 - y1) > t) {
      if ((y1 - y) * (y2 - y) < 0.0) {
        if (n >= count) return 12;
        xs[n++] = x1;
      }
    } else if (std::fabs(y1 - y) <= t) {
      if (n + 2 > count) return 12;
      xs[n++] = x1;
      xs[n++] = x2;
      rc = 100;
    }
  }
  std::sort(xs, xs + n);
  *found = n;
  return rc;
}

// The x range of the frame's inside that the band from y to y + pitch
// crosses; 2 when a cut fails, crosses the outline more than twice, or the
// two cuts give no common range.
int32_t fktx_lnband(const double* xy, int32_t segments, double y, double pitch, double* left, double* right) {
  double low[kScanCrossings], high[kScanCrossings];
  int32_t nl = 0, nh = 0;
  // A cut on a vertex moves into the band, by more than the tolerance that
  // finds an edge on the cut (a small pitch alone would not get off it).
  const double nudge = std::max(pitch * kNudgeLow, 2.0 * tol());
  int32_t rc = fktx_lnscan(xy, segments, y, kScanCrossings, low, &nl);
  if (rc == 100) rc = fktx_lnscan(xy, segments, y + nudge, kScanCrossings, low, &nl);
  if (rc != 0) return 2;
  rc = fktx_lnscan(xy, segments, y + pitch, kScanCrossings, high, &nh);
  if (rc == 100) rc = fktx_lnscan(xy, segments, y + pitch - nudge, kScanCrossings, high, &nh);
  if (rc != 0) return 2;
  if (nl % 2 || nh % 2 || nl > 2 || nh > 2) return 2;
  if (nl != 2 || nh != 2) return 2;
  if (high[1] < low[0] || low[1] < high[0]) return 2;
  *left = std::max(low[0], high[0]);
  *right = std::min(low[1], high[1]);
  return 0;
}

// The ranges of every line under `top`.  A text line that finds no range
// refuses the frame; the closing entry, whose band lies below the frame,
// keeps the range of the line above.
int32_t fktx_lnrange(const double* xy, int32_t segments, double top) {
  double leftmost = xy[0], rightmost = xy[0];
  for (int32_t i = 1; i < segments; ++i) {
    leftmost = std::min(leftmost, xy[2 * i]);
    rightmost = std::max(rightmost, xy[2 * i]);
  }
  const double pitch = FKTXL1.line_pitch, cp = FKTXL1.char_pitch;
  const double defleft = leftmost + FKTXL1.char_spacing;
  int32_t result = 0;
  for (int32_t i = 0; i < FKTXL1.lines; ++i) {
    FlowLine& ln = FKTXL2.table[i];
    ln.y = top - (i + 1) * pitch;
    ln.start = 0;
    double l = 0.0, r = 0.0;
    if (fktx_lnband(xy, segments, ln.y, pitch, &l, &r) != 0) {
      if (i == FKTXL1.lines - 1 && i > 0) {
        const FlowLine& above = FKTXL2.table[i - 1];
        ln.left = ln.start_x = above.start_x;
        ln.right = above.right;
      } else {
        ln.left = ln.start_x = ln.right = defleft;
        result = 2;
      }
      continue;
    }
    if (l < defleft || l > rightmost) l = defleft;
    if (r < defleft || r > rightmost) r = rightmost;
    if (r - l >= 256 * cp) r = l + cp * kCellLimit;
    if (r - l <= cp) result = 2;
    ln.left = ln.start_x = l;
    ln.right = r;
  }
  return result;
}

int32_t fktx_lnbuild(const double* xy, int32_t segments, double height, double width, double spacing, double gap) {
  // Settings that are no numbers lay out nothing (a frame's are read
  // from drawings).
  if (!std::isfinite(height) || !std::isfinite(width) || !std::isfinite(spacing) || !std::isfinite(gap)) return 1;
  if (!xy || segments < 3 || tol() * kMinPitchFactor > height + gap) return 1;
  FKTXL1.line_pitch = height + gap;
  FKTXL1.char_pitch = width + spacing;
  FKTXL1.line_gap = gap;
  FKTXL1.char_spacing = spacing;
  if (FKTXL1.char_pitch <= 0.0) return 2;  // no line could hold a character
  if (fktx_frmchk(xy, segments)) return 2;
  int32_t hi = 0, lo = 0;
  if (fktx_frmext(xy, segments, &hi, &lo)) return 2;
  const double top = xy[2 * hi + 1], bottom = xy[2 * lo + 1];
  double span = (top - bottom) / FKTXL1.line_pitch;
  if (span > kFlowMaxLines) return 14;
  int32_t lines = std::max(static_cast<int32_t>(span) + 1, 2);
  if (lines > kFlowMaxLines) return 14;
  if (FKTXL1.table_capacity <= lines || !FKTXL2.table || !FKTXL4.table) {
    if (replace_tables(lines + 10, 0)) return 10;
  } else if (FKTXL1.table_capacity > kFirstLines && lines < kFirstLines) {
    if (replace_tables(kFirstLines, 0)) return 10;
  } else {
    memset(FKTXL2.table, 0, static_cast<size_t>(FKTXL1.table_capacity) * sizeof(FlowLine));
    memset(FKTXL4.table, 0, static_cast<size_t>(FKTXL1.table_capacity) * sizeof(FlowLine));
  }
  FKTXL1.lines = lines;
  return fktx_lnrange(xy, segments, top);
}

int32_t fktx_lnextend(int32_t count) {
  if (count < 1) return 1;
  const int32_t old = FKTXL1.lines;
  if (count <= old) return 0;
  if (FKTXL1.table_capacity < count + 2 || !FKTXL2.table) {
    if (replace_tables(count + 2, std::min(old, FKTXL1.table_capacity))) return 10;
  }
  FlowLine* t = FKTXL2.table;
  // The new lines repeat the last text line, one pitch lower each.
  FlowLine model{};
  if (old >= 2) {
    model = t[old - 2];
  } else if (old == 1) {
    model = t[0];
    model.y += FKTXL1.line_pitch;
  }
  const int32_t end = old >= 1 ? t[old - 1].start : 0;
  double y = model.y;
  for (int32_t i = std::max(old - 1, 0); i < count; ++i) {
    y -= FKTXL1.line_pitch;
    t[i].start = end;
    t[i].left = model.left;
    t[i].right = model.right;
    t[i].start_x = model.start_x;
    t[i].y = y;
  }
  FKTXL1.lines = count;
  return 0;
}

int32_t fktx_lnpos(int32_t line, int32_t column, double* x, double* y, uint16_t* codes, int32_t* n) {
  if (line < 1 || line > FKTXL1.lines + 15 || column < 1 || column > 256) return 0;
  if (line >= kFlowMaxLines) return 14;
  if (line >= FKTXL1.lines) {
    int32_t rc = fktx_lnextend(line + 1);
    if (rc) return rc;
  }
  const FlowLine& ln = FKTXL2.table[line - 1];
  *x = ln.left + (column - 1) * FKTXL1.char_pitch;
  *y = ln.y;
  int32_t from = ln.start + column - 1, to = FKTXL2.table[line].start;
  if (from >= to) {
    *n = 0;
    return 13;
  }
  int32_t copied = std::min(*n, to - from);
  if (copied > 0) memcpy(codes, FKTXL1.codes + from, static_cast<size_t>(copied) * sizeof(uint16_t));
  int32_t rc = copied < to - from ? 12 : 0;
  *n = std::max(copied, 0);
  return rc;
}

int32_t fktx_lnget(int32_t line, double* x, double* y, uint16_t* codes, int32_t* n) {
  if (line < 1 || *n < 1) return 1;
  if (line > 999) return 14;
  if (line >= FKTXL1.lines) return 7;
  const FlowLine& ln = FKTXL2.table[line - 1];
  int32_t have = FKTXL2.table[line].start - ln.start;
  if (*n < have) return 12;
  *x = ln.left;
  *y = ln.y;
  if (have > 0) memcpy(codes, FKTXL1.codes + ln.start, static_cast<size_t>(have) * sizeof(uint16_t));
  *n = have;
  return 0;
}

int32_t C_fktx_stlist(int32_t a, int32_t b, int32_t c) {
  FKTXL3.words[0] = a;
  FKTXL3.words[1] = b;
  FKTXL3.words[2] = c;
  if (FKTXL1.table_capacity > 0 && FKTXL2.table && FKTXL4.table)
    memcpy(FKTXL4.table, FKTXL2.table, static_cast<size_t>(FKTXL1.table_capacity) * sizeof(FlowLine));
  return 0;
}

int32_t C_fktx_svpair(int32_t mode, int32_t* pair) {
  if (!pair) return 0;
  if (mode == 0 && pair[0] > 0 && pair[1] > 0) {
    saved_pair[0] = pair[0];
    saved_pair[1] = pair[1];
  } else if (mode == 1) {
    pair[0] = saved_pair[0];
    pair[1] = saved_pair[1];
  } else if (mode == 2) {
    saved_pair[0] = saved_pair[1] = 1;
  }
  return 0;
}

}  // extern "C"
