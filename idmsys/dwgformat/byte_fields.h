// Integer fields of stored records, read and written byte by byte in an
// explicit byte order, so that the host's own order never matters.
#ifndef TARVEX_IDMSYS_DWGCLIENT_BYTE_FIELDS_H
#define TARVEX_IDMSYS_DWGCLIENT_BYTE_FIELDS_H

#include <cstdint>

namespace dwgfmt {

inline uint32_t load_be32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

inline void store_be32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

inline uint32_t load_le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

inline void store_le32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// A signed 32-bit word in the order a drawing's preamble gives (big: most
// significant byte first).
inline int32_t load32(const uint8_t* p, bool big) {
  return static_cast<int32_t>(big ? load_be32(p) : load_le32(p));
}

inline void store32(uint8_t* p, int32_t v, bool big) {
  if (big) store_be32(p, static_cast<uint32_t>(v));
  else store_le32(p, static_cast<uint32_t>(v));
}

inline int16_t load_be16(const uint8_t* p) {
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] << 8 | p[1]));
}

inline int16_t load_le16(const uint8_t* p) {
  return static_cast<int16_t>(static_cast<uint16_t>(p[1] << 8 | p[0]));
}

inline void store_be16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}

}  // namespace dwgfmt

#endif
