/*
 * Packs a generated drawing in memory, then checks that the size query and the unpack both give
 * the original length, that a plain drawing passes through byte for byte, and that 300 zero bytes
 * are refused with 59.
 */
#include "idmsys/idm/memory_unpack.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "idmsys/dwgformat/drawing_builder.h"
#include "idmsys/dwgformat/drawing_pack.h"

namespace {

TEST(MemoryUnpack, DrawingsHeldInMemory) {
  dwgtest::DrawingLayout layout;
  layout.list1 = dwgtest::sparse_words(400, 5);
  dwgtest::Bytes plain = dwgtest::build_drawing(layout);
  void* packed = nullptr;
  int32_t packed_length = 0;
  ASSERT_EQ(dwg_pack_mem(plain.data(), static_cast<int32_t>(plain.size()), 1, 0, &packed, &packed_length), 0);
  // Strictly smaller shows that packing took place; with equal lengths the size checks below could
  // not tell unpacking from a plain copy.
  ASSERT_LT(static_cast<size_t>(packed_length), plain.size());

  int size = 0, kinds = -1;
  EXPECT_EQ(cfu_dwg_unpack_mem_size(packed, packed_length, &size, &kinds), 0);
  EXPECT_EQ(size, static_cast<int>(plain.size()));
  EXPECT_EQ(kinds, 1);  // list 1 is held packed
  void* block = nullptr;
  int length = 0;
  EXPECT_EQ(cfu_dwg_unpack_mem(packed, packed_length, 0, &block, &length), 0);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(length, static_cast<int>(plain.size()));
  // The caller owns the unpacked block, and it must go before the second unpack stores a new
  // pointer in the same variable.
  std::free(block);
  std::free(packed);

  // A drawing that is not packed comes back as itself.
  EXPECT_EQ(cfu_dwg_unpack_mem_size(plain.data(), static_cast<int>(plain.size()), &size, &kinds), 0);
  EXPECT_EQ(size, static_cast<int>(plain.size()));
  EXPECT_EQ(cfu_dwg_unpack_mem(plain.data(), static_cast<int>(plain.size()), 0, &block, &length), 0);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::memcmp(block, plain.data(), plain.size()), 0);
  std::free(block);

  // Not a drawing.
  char junk[300] = {};
  EXPECT_EQ(cfu_dwg_unpack_mem_size(junk, sizeof junk, &size, &kinds), 59);
}

}  // namespace
