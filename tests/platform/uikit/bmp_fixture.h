// Writes small Windows bitmap files (palette, uncompressed, rows from the
// bottom) for the picture tests.
#ifndef TARVEX_TESTS_PLATFORM_UIKIT_BMP_FIXTURE_H
#define TARVEX_TESTS_PLATFORM_UIKIT_BMP_FIXTURE_H

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct Rgb {
  uint8_t r, g, b;
};

// pixels: palette indexes, rows from the top, width * height of them.
inline std::string make_bmp(int width, int height, int bits, const std::vector<Rgb>& palette,
                            const std::vector<uint8_t>& pixels) {
  // Bitmap fields are little-endian; shifting the bytes out gives the same file on any host.
  auto put32 = [](std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  auto put16 = [](std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
  };
  // Rows are padded to a multiple of 4 bytes: 3 pixels of 8 bits give (24 + 31) / 32 * 4 = 4.
  uint32_t stride = ((width * bits + 31) / 32) * 4;
  // Pixels start after the 14-byte file header, the 40-byte info header and 4 bytes per colour, so
  // at 66 for three colours.
  uint32_t offset = 14 + 40 + 4 * static_cast<uint32_t>(palette.size());
  std::string s = "BM";
  put32(s, offset + stride * height);
  put32(s, 0);
  put32(s, offset);
  put32(s, 40);
  put32(s, static_cast<uint32_t>(width));
  put32(s, static_cast<uint32_t>(height));
  put16(s, 1);
  put16(s, static_cast<uint16_t>(bits));
  put32(s, 0);
  put32(s, stride * height);
  put32(s, 2835);
  put32(s, 2835);
  put32(s, static_cast<uint32_t>(palette.size()));
  put32(s, 0);
  // Palette entries are stored blue first with a zero fourth byte, the reverse of the order in
  // Rgb.
  for (const auto& c : palette) {
    s.push_back(static_cast<char>(c.b));
    s.push_back(static_cast<char>(c.g));
    s.push_back(static_cast<char>(c.r));
    s.push_back('\0');
  }
  for (int row = height - 1; row >= 0; --row) {
    std::string line(stride, '\0');
    for (int col = 0; col < width; ++col) {
      uint32_t bit = static_cast<uint32_t>(col * bits);
      uint8_t v = pixels[row * width + col];
      // The leftmost pixel takes the highest bits: at 4 bits, column 0 shifts by 4 and column 1 by
      // 0. An index must fit in bits, or the OR spills into the neighbouring pixel.
      line[bit / 8] = static_cast<char>(line[bit / 8] | (v << (8 - bits - bit % 8)));
    }
    s += line;
  }
  return s;
}

}  // namespace testsupport

#endif
