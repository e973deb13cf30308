// Half-width and full-width forms of Shift-JIS characters, the stored
// length of a text without its trailing blanks, and the dropping of
// out-of-scale marks.
#include <cstring>
#include <vector>

#include "common/sjis.h"
#include "platform/coreutil/coreutil.h"

namespace cu_forms {

// Full-width form of each ASCII character from the blank (0x20) to the
// tilde (0x7E), as Shift-JIS code.
constexpr uint16_t kAsciiWide[95] = {
    0x8140, 0x8149, 0x8168, 0x8194, 0x8190, 0x8193, 0x8195, 0x8166, 0x8169, 0x816A, 0x8196, 0x817B,
    0x8143, 0x817C, 0x8144, 0x815E, 0x824F, 0x8250, 0x8251, 0x8252, 0x8253, 0x8254, 0x8255, 0x8256,
    0x8257, 0x8258, 0x8146, 0x8147, 0x8183, 0x8181, 0x8184, 0x8148, 0x8197, 0x8260, 0x8261, 0x8262,
    0x8263, 0x8264, 0x8265, 0x8266, 0x8267, 0x8268, 0x8269, 0x826A, 0x826B, 0x826C, 0x826D, 0x826E,
    0x826F, 0x8270, 0x8271, 0x8272, 0x8273, 0x8274, 0x8275, 0x8276, 0x8277, 0x8278, 0x8279, 0x816D,
    0x815F, 0x816E, 0x814F, 0x8151, 0x814D, 0x8281, 0x8282, 0x8283, 0x8284, 0x8285, 0x8286, 0x8287,
    0x8288, 0x8289, 0x828A, 0x828B, 0x828C, 0x828D, 0x828E, 0x828F, 0x8290, 0x8291, 0x8292, 0x8293,
    0x8294, 0x8295, 0x8296, 0x8297, 0x8298, 0x8299, 0x829A, 0x816F, 0x8162, 0x8170, 0x8160};

constexpr uint16_t kWideBlank = 0x8140;
constexpr int32_t kSingleByteSet = 10;  // the character set of single-byte texts
constexpr unsigned char kOutOfScaleMark = 0xFF;  // marks a dimension text shown out of scale

// The full-width code of a single byte, 0 when it has none.
uint16_t wide_of(unsigned char c) {
  return c >= 0x20 && c <= 0x7E ? kAsciiWide[c - 0x20] : 0;
}

// The single byte whose full-width form is the code, 0 when there is none.
unsigned char narrow_of(uint16_t code) {
  for (int i = 0; i < 95; ++i)
    if (kAsciiWide[i] == code) return static_cast<unsigned char>(0x20 + i);
  return 0;
}

// A double-byte character at i of a text of n bytes (its lead byte and a
// trail byte inside the text).
bool wide_at(const unsigned char* t, int32_t i, int32_t n) { return sys::sjis_lead(t[i]) && i + 1 < n; }

}  // namespace cu_forms

extern "C" {

int32_t C_func1_kjchng(int32_t mode, char* text, int32_t* length) {
  using namespace cu_forms;
  if ((mode != 0 && mode != 2 && mode != 3) || !text || !length || *length < 0) return 1;
  // Mode 0 (numbers): the text keeps its characters.
  if (mode == 0) return 0;
  const auto* t = reinterpret_cast<const unsigned char*>(text);
  int32_t n = *length;
  std::vector<unsigned char> out;
  out.reserve(static_cast<size_t>(n) * 2);
  for (int32_t i = 0; i < n;) {
    if (wide_at(t, i, n)) {
      uint16_t code = static_cast<uint16_t>(t[i] << 8 | t[i + 1]);
      unsigned char narrow = mode == 3 ? narrow_of(code) : 0;
      if (narrow) {
        out.push_back(narrow);
      } else {
        out.push_back(t[i]);
        out.push_back(t[i + 1]);
      }
      i += 2;
      continue;
    }
    uint16_t wide = mode == 2 ? wide_of(t[i]) : 0;
    if (wide) {
      out.push_back(static_cast<unsigned char>(wide >> 8));
      out.push_back(static_cast<unsigned char>(wide & 0xFF));
    } else {
      out.push_back(t[i]);
    }
    ++i;
  }
  if (!out.empty()) std::memcpy(text, out.data(), out.size());
  *length = static_cast<int32_t>(out.size());
  return 0;
}

int32_t C_tool1_txtrlen(int32_t charset, int32_t length, const char* text) {
  using namespace cu_forms;
  if (!text || length <= 0) return 0;
  const auto* t = reinterpret_cast<const unsigned char*>(text);
  int32_t stored = 0, kept = 0;  // kept: the stored length up to the last character that is no blank
  for (int32_t i = 0; i < length;) {
    bool wide = wide_at(t, i, length);
    uint16_t code = wide ? static_cast<uint16_t>(t[i] << 8 | t[i + 1]) : t[i];
    stored += wide && !(charset == kSingleByteSet && narrow_of(code)) ? 2 : 1;
    if (code != ' ' && code != kWideBlank) kept = stored;
    i += wide ? 2 : 1;
  }
  return kept;
}

int32_t C_tool1_delff(int32_t mode, int32_t charset, int32_t length, char* text) {
  using namespace cu_forms;
  if (!text || length <= 0) return 0;
  if (mode != 4) return length;
  auto* t = reinterpret_cast<unsigned char*>(text);
  int32_t out = 0;
  for (int32_t i = 0; i < length;) {
    int32_t step = charset != kSingleByteSet && wide_at(t, i, length) ? 2 : 1;
    if (step == 1 && t[i] == kOutOfScaleMark) {
      ++i;
      continue;
    }
    for (int32_t k = 0; k < step; ++k) t[out++] = t[i++];
  }
  return out;
}

}  // extern "C"
