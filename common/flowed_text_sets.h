// The named sets that tie the texts of a flowed text together: a frame set
// named by the frame-set prefix and the text's identifier, carrying the
// frame in application data, and its line sets named by the line-set
// prefix, the identifier and a paragraph number.  Writers and readers of
// flowed texts (the text family, the erase family's owner check) use these
// names alone.
#ifndef TARVEX_COMMON_FLOWED_TEXT_SETS_H
#define TARVEX_COMMON_FLOWED_TEXT_SETS_H

#include <cstdint>

namespace flowed_text {

inline constexpr char kLineSetPrefix[] = "FTL";         // 3 characters
inline constexpr char kFrameSetPrefix[] = "FTXFRAME";   // 8 characters
inline constexpr int kLineSetPrefixLength = 3;
inline constexpr int kFrameSetPrefixLength = 8;
inline constexpr int kIdentifierLength = 12;
// The frame set's application data: the vertex count n (a double) and the
// n vertices, 4 n + 2 words.
inline constexpr int32_t kFrameDataCode = 5200;

static_assert(sizeof(kLineSetPrefix) == kLineSetPrefixLength + 1 && sizeof(kFrameSetPrefix) == kFrameSetPrefixLength + 1);

}  // namespace flowed_text

#endif
