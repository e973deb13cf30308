// Builds version-3 drawings byte by byte, in either byte order, for the
// tests of the drawing body and of packing, and for the fuzzers' seeds.
#ifndef TARVEX_TESTS_IDMSYS_DWGCLIENT_DRAWING_BUILDER_H
#define TARVEX_TESTS_IDMSYS_DWGCLIENT_DRAWING_BUILDER_H

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "idmsys/dwgformat/compression_block.h"
#include "idmsys/dwgformat/drawing_header.h"

namespace dwgtest {

using Bytes = std::vector<uint8_t>;

struct Table {
  int32_t id;
  Bytes data;
};

struct DrawingLayout {
  bool big_endian = true;
  size_t data_bytes = 100;         // drawing data after the header
  std::vector<uint32_t> list1;     // words of list 1
  std::vector<uint32_t> list2;
  std::vector<Table> tables;       // no tables: no table area (word 0)
};

inline void put32(uint8_t* p, uint32_t v, bool big) {
  for (int i = 0; i < 4; ++i) p[big ? i : 3 - i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

inline void append32(Bytes& out, uint32_t v, bool big) {
  uint8_t w[4];
  put32(w, v, big);
  out.insert(out.end(), w, w + 4);
}

inline uint32_t get32(const uint8_t* p, bool big) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t{p[big ? i : 3 - i]} << (24 - 8 * i);
  return v;
}

// Bytes that are mostly zero, with a few small values, as drawing tables
// and lists hold them.
inline Bytes sparse_bytes(size_t n, uint32_t seed) {
  Bytes out(n, 0);
  uint32_t x = seed * 2654435761u + 1;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    if ((x >> 16) % 5 == 0) out[i] = static_cast<uint8_t>(1 + (x >> 8) % 250);
  }
  return out;
}

inline std::vector<uint32_t> sparse_words(size_t n, uint32_t seed) {
  std::vector<uint32_t> out(n, 0);
  uint32_t x = seed * 40503u + 7;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    if ((x >> 16) % 3 == 0) out[i] = (x >> 12) % 5000;
  }
  return out;
}

inline Bytes compress(const Bytes& in) {
  Bytes block(cmp_bound(static_cast<uint32_t>(in.size())));
  block.resize(cmp_compress(in.data(), block.data(), static_cast<uint32_t>(in.size())));
  return block;
}

inline Bytes words_bytes(const std::vector<uint32_t>& words, bool big) {
  Bytes out;
  for (uint32_t w : words) append32(out, w, big);
  return out;
}

// The version-3 header: version text "31", kind byte 1, the other bytes a
// pattern.
inline Bytes header_v3() {
  DwgHeaderV3 h;
  std::memset(&h, 0x41, sizeof h);
  std::memcpy(h.version_text, "31  ", 4);
  h.field_400.kind = 1;
  std::memcpy(h.name, "BRACKET             ", 20);
  Bytes out(sizeof h);
  std::memcpy(out.data(), &h, sizeof h);
  return out;
}

inline Bytes build_drawing(const DrawingLayout& s) {
  bool big = s.big_endian;
  Bytes out(20, 0);
  Bytes header = header_v3();
  out.insert(out.end(), header.begin(), header.end());
  for (size_t i = 0; i < s.data_bytes; ++i) out.push_back(static_cast<uint8_t>(i * 7 + 3));
  uint32_t head = static_cast<uint32_t>(out.size() - 24);
  for (uint32_t w : s.list1) append32(out, w, big);
  for (uint32_t w : s.list2) append32(out, w, big);
  uint32_t area = 0;
  if (!s.tables.empty()) {
    size_t d = out.size();
    append32(out, static_cast<uint32_t>(8 * s.tables.size() + 4), big);
    for (const Table& t : s.tables) {
      append32(out, static_cast<uint32_t>(t.data.size()), big);
      append32(out, static_cast<uint32_t>(t.id), big);
    }
    for (const Table& t : s.tables) out.insert(out.end(), t.data.begin(), t.data.end());
    area = static_cast<uint32_t>(out.size() - d);
  }
  uint32_t total = static_cast<uint32_t>(out.size());
  put32(&out[0], total | (big ? 0 : 0x80000000u), true);
  put32(&out[4], head, big);
  put32(&out[8], static_cast<uint32_t>(s.list1.size() + 1), big);
  put32(&out[12], static_cast<uint32_t>(s.list2.size() + 1), big);
  put32(&out[16], area, big);
  return out;
}

// FNV-1a over byte strings, each led by its length: one number that pins
// every byte of a whole table of results.
struct Digest {
  uint64_t h = 14695981039346656037ull;
  void add(const Bytes& b) {
    uint64_t n = b.size();
    for (int i = 0; i < 8; ++i) mix(uint8_t(n >> (8 * i)));
    for (uint8_t c : b) mix(c);
  }
  void mix(uint8_t c) { h = (h ^ c) * 1099511628211ull; }
};

// A drawing read back without the library: preamble words and directory.
struct Parsed {
  bool big = false;
  uint32_t total = 0, head = 0, list1 = 0, list2 = 0, area = 0;
  size_t dir = 0;  // offset of the table area
  std::vector<std::pair<int32_t, int32_t>> entries;  // (size, id)
  std::vector<Bytes> tables;
};

inline Parsed parse_drawing(const Bytes& b) {
  Parsed p;
  uint32_t w0 = get32(&b[0], true);
  p.big = !(w0 & 0x80000000u);
  p.total = w0 & 0x7FFFFFFFu;
  p.head = get32(&b[4], p.big);
  p.list1 = get32(&b[8], p.big);
  p.list2 = get32(&b[12], p.big);
  p.area = get32(&b[16], p.big);
  p.dir = p.head + 24 + 4 * (p.list1 - 1) + 4 * (p.list2 - 1);
  if (p.area >= 5 && p.dir + 4 <= b.size()) {
    uint32_t length = get32(&b[p.dir], p.big);
    size_t at = p.dir + length;
    for (uint32_t i = 0; i < (length - 4) / 8; ++i) {
      auto size = static_cast<int32_t>(get32(&b[p.dir + 4 + 8 * i], p.big));
      auto id = static_cast<int32_t>(get32(&b[p.dir + 8 + 8 * i], p.big));
      p.entries.push_back({size, id});
      p.tables.emplace_back(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + size));
      at += size;
    }
  }
  return p;
}

}  // namespace dwgtest

#endif
