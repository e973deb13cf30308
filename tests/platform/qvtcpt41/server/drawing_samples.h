// Drawing files for the tests of lists: the header fields a list reads,
// laid out as a version-2 header (256 bytes) or a version-3 one (a 20-byte
// preamble and 400 bytes), with some body behind it.
#ifndef TARVEX_TESTS_PLATFORM_QVTCPT41_SERVER_DRAWING_SAMPLES_H
#define TARVEX_TESTS_PLATFORM_QVTCPT41_SERVER_DRAWING_SAMPLES_H

#include <algorithm>
#include <cstring>
#include <string>

#include "idmsys/dwgformat/drawing_header.h"

namespace drawingsamples {

struct Sample {
  int version = 3;                 // 2 or 3
  std::string version_text = "31"; // version 3: "3x" or "LDxx"
  uint8_t kind_bits = 0;           // version 2: byte 168 (0x20 W23, 0x80 W2D)
  std::string flags = "0100";      // "P" plot, status, "O" overlay, "1" raster
  std::string text = "A MODEL";
  std::string updated = "2024133";  // YYYYDDD (version 2: YYDDD)
  std::string update_time = "1729";
  std::string updater = "USER01";
  std::string created = "2024100";
  std::string create_time = "0800";
  std::string creator = "USER01";
};

inline void put(char* field, size_t width, const std::string& text, char pad = ' ') {
  std::memset(field, pad, width);
  std::memcpy(field, text.data(), std::min(width, text.size()));
}

// The bytes of a drawing file with the sample's header.
inline std::string drawing(const Sample& s) {
  if (s.version == 2) {
    DwgHeaderV2 h{};
    h.one = 1;
    std::memcpy(h.signature, DWG_HDR_SIGNATURE, sizeof h.signature);
    put(h.flags, 4, s.flags);
    put(h.model_text, sizeof h.model_text, s.text);
    put(h.create_user, sizeof h.create_user, s.creator);
    put(h.create_time, 4, s.create_time);
    put(h.create_date, sizeof h.create_date, s.created);
    put(h.update_date, sizeof h.update_date, s.updated);
    put(h.update_time, 4, s.update_time);
    put(h.update_user, sizeof h.update_user, s.updater);
    h.field_100[0] = s.kind_bits;
    return std::string(reinterpret_cast<const char*>(&h), sizeof h) + std::string(200, 'b');
  }
  DwgHeaderV3 h{};
  put(h.version_text, 4, s.version_text);
  h.field_400.kind = s.version_text[0] == 'L' ? 16 : 1;
  put(h.flags, 4, s.flags);
  put(h.model_text, sizeof h.model_text, s.text);
  put(h.create_user, sizeof h.create_user, s.creator);
  put(h.create_time, 4, s.create_time);
  put(h.create_date, sizeof h.create_date, s.created);
  put(h.update_user, sizeof h.update_user, s.updater);
  put(h.update_time, 4, s.update_time);
  put(h.update_date, sizeof h.update_date, s.updated);
  return std::string(DWG_HDR_V3_OFFSET, '\0') + std::string(reinterpret_cast<const char*>(&h), sizeof h) +
         std::string(100, 'b');
}

// A version-3 sample whose preamble describes the file: its length, and a
// head that ends where the file ends, so that tables can be put behind it.
// (A zero preamble would place the table area inside the header.)
inline std::string drawing_with_tables_room(const Sample& s) {
  std::string d = drawing(s);
  auto be32 = [&d](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) d[at + i] = static_cast<char>(v >> (24 - 8 * i));
  };
  be32(0, static_cast<uint32_t>(d.size()));
  be32(4, static_cast<uint32_t>(d.size() - 24));
  return d;
}

}  // namespace drawingsamples

#endif
