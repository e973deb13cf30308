// Drawings with an overlay-reference record, built byte by byte for the
// tests of the overlay list, its fuzzer's seeds and the examples: a
// version-2 drawing (16-bit little-endian numbers read field by field) and
// a version-3 one (big-endian numbers, read whole).
#ifndef TARVEX_TESTS_IDMSYS_IDM_OVERLAY_DRAWINGS_H
#define TARVEX_TESTS_IDMSYS_IDM_OVERLAY_DRAWINGS_H

#include <cstdint>
#include <string>
#include <vector>

#include "idmsys/dwgformat/drawing_builder.h"
#include "platform/qvtcpt41/server/drawing_samples.h"

namespace overlaytest {

struct Entry {
  int type = 1;
  std::string name;  // blank padded to 20
};

inline std::string name20(const std::string& n) {
  std::string s = n.substr(0, 20);
  s.resize(20, ' ');
  return s;
}

inline void le16(std::string& b, size_t at, int v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
inline void be16(std::string& b, size_t at, int v) {
  b[at] = static_cast<char>((v >> 8) & 0xFF);
  b[at + 1] = static_cast<char>(v & 0xFF);
}
inline void be32(std::string& b, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((static_cast<uint32_t>(v) >> (24 - 8 * i)) & 0xFF);
}

// Version 2: D = 0 at 256, A = 10 at 272, the marker at 302, B = 20 at
// 314, L (default 8 n + 1) and A at 336, the entries of 32 bytes from 340.
inline std::string version2(const std::vector<Entry>& entries, int l = -1, bool overlay = true) {
  drawingsamples::Sample s;
  s.version = 2;
  s.updated = "24133";
  s.created = "24100";
  s.flags = overlay ? "01O0" : "0100";
  std::string b = drawingsamples::drawing(s);
  b.resize(340 + 32 * entries.size() + 16, '\0');
  le16(b, 256, 0);
  le16(b, 272, 10);
  le16(b, 302, 3200);
  le16(b, 314, 20);
  le16(b, 336, l >= 0 ? l : static_cast<int>(8 * entries.size() + 1));
  le16(b, 338, 10);
  for (size_t i = 0; i < entries.size(); ++i) {
    le16(b, 340 + 32 * i, entries[i].type);
    b.replace(340 + 32 * i + 12, 20, name20(entries[i].name));
  }
  return b;
}

// Version 3 (not packed): N = 1 (the preamble's list-1 word), T = 100 at
// 544, the marker at 822, U = 200 at 848, L (default 13 n + 2) and T at
// 1220, the entries of 52 bytes from 1228.
inline std::string version3(const std::vector<Entry>& entries, int l = -1, bool overlay = true) {
  dwgtest::DrawingLayout layout;
  layout.data_bytes = 1228 - 420 + 52 * entries.size() + 16;
  dwgtest::Bytes built = dwgtest::build_drawing(layout);
  std::string b(built.begin(), built.end());
  b.replace(20 + 64, 4, overlay ? "01O0" : "0100");
  be32(b, 544, 100);
  be16(b, 822, 3200);
  be32(b, 848, 200);
  be32(b, 1220, l >= 0 ? l : static_cast<int>(13 * entries.size() + 2));
  be32(b, 1224, 100);
  for (size_t i = 0; i < entries.size(); ++i) {
    be16(b, 1228 + 52 * i, entries[i].type);
    b.replace(1228 + 52 * i + 12, 20, name20(entries[i].name));
  }
  return b;
}

}  // namespace overlaytest

#endif
