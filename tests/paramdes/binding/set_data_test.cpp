// SetData words: headers, record positions and packing, the GeomConCode
// table, and the walk that stops at a broken group.
#include "paramdes/binding/set_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "paramdes/solver/ksl.h"

namespace {

// A header word holds the count in its upper half, then a byte for the format and a byte for the
// code. Code -1 is stored as 255 and must come back as -1, while a count of 65535 must come back
// positive although the whole word is then negative.
TEST(SetDataWords, HeadersPackAndUnpack) {
  struct Case {
    int32_t format, code, count;
    uint32_t word;
  };
  const Case cases[] = {
      {0, 0, 3, 0x00030000u},
      {1, -1, 1, 0x000101FFu},  // the set's own dimension: code byte 255
      {0, 6, 2, 0x00020006u},
      {0, 4, 65535, 0xFFFF0004u},
  };
  for (const Case& c : cases) {
    int32_t w = 0;
    pdu_sdata_sethdr(&w, c.format, c.code, c.count);
    EXPECT_EQ(static_cast<uint32_t>(w), c.word) << c.code;
    // None of the cases holds -9, so an output left unwritten shows up.
    int32_t f = -9, k = -9, n = -9;
    pdu_sdata_hdr(w, &f, &k, &n);
    EXPECT_EQ(f, c.format);
    EXPECT_EQ(k, c.code);
    EXPECT_EQ(n, c.count);
  }
  // The format is the whole upper byte of the low half, unsigned.
  int32_t f, k, n;
  pdu_sdata_hdr(static_cast<int32_t>(0x0001FF05u), &f, &k, &n);
  EXPECT_EQ(f, 255);
  EXPECT_EQ(k, 5);
}

// Positions count from the group's header at 0. Record i starts at 1 + 2*i in format 0 and 1 + 3*i
// in format 1, so record 2 of format 0 is at 5 and record 1 of format 1 at 4.
TEST(SetDataWords, RecordsAndTheirPositions) {
  EXPECT_EQ(pdu_sdata_pos(0, 0, 0), 1);
  EXPECT_EQ(pdu_sdata_pos(0, -1, 2), 5);
  EXPECT_EQ(pdu_sdata_pos(1, 0, 1), 4);
  int32_t rec[3] = {};
  // Each value takes a signed 16-bit half word. -3 is FFFD in the low half and 7 goes in the high
  // half, giving 0x0007FFFD; 32767 is the largest that fits.
  const int32_t values[4] = {-3, 7, -1, 32767};
  pdu_sdata_put(rec, 1, 42, values);
  EXPECT_EQ(rec[0], 42);
  EXPECT_EQ(static_cast<uint32_t>(rec[1]), 0x0007FFFDu);
  int32_t node = 0, back[4] = {};
  pdu_sdata_get(rec, 1, &node, back);
  EXPECT_EQ(node, 42);
  EXPECT_EQ(std::vector<int32_t>(back, back + 4), std::vector<int32_t>(values, values + 4));
  // The same words are read again as format 0; back still holds -1 and 32767 from the last read,
  // so the zeros must be written by the call.
  pdu_sdata_get(rec, 0, &node, back);
  EXPECT_EQ(back[2], 0) << "format 0 has no c and d";
  EXPECT_EQ(back[3], 0);
}

TEST(SetDataWords, GeomConCodesAnswerTheirTypes) {
  // Indexed by code, with one entry for each; a new code needs its entry here, or the loop below
  // reads past the array.
  const int32_t types[] = {ksl::KSL_COINCIDENT, ksl::KSL_TANGENT, ksl::KSL_CONCENTRIC, ksl::KSL_PARALLEL,
                           ksl::KSL_PERPENDICULAR, -1, -2};
  for (int32_t c = 0; c < kPduGeomConCodes; ++c) {
    ASSERT_NE(pdu_geomcon(c), nullptr);
    EXPECT_EQ(pdu_geomcon(c)->first, 0);
    EXPECT_EQ(pdu_geomcon(c)->type, types[c]);
  }
  EXPECT_EQ(pdu_geomcon(-1), nullptr);
  EXPECT_EQ(pdu_geomcon(7), nullptr);
}

// Runs a walk and what it printed.
std::vector<pdu::SetRecord> sdt_walk_of(const std::vector<int32_t>& words, bool first_only, std::string* printed) {
  std::vector<pdu::SetRecord> out;
  // Output buffered earlier would otherwise be flushed into the capture and taken for the walk's
  // own.
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  pdu::sdata_walk(words, first_only, [&](const pdu::SetRecord& r) { out.push_back(r); });
  *printed = testing::internal::GetCapturedStdout();
  return out;
}

// Builds one group as header plus records. A record needs at least two values; a missing third or
// fourth becomes 0, and the node word is 0.
std::vector<int32_t> sdt_group_words(int32_t format, int32_t code, std::vector<std::vector<int32_t>> records) {
  std::vector<int32_t> w(1);
  pdu_sdata_sethdr(&w[0], format, code, static_cast<int32_t>(records.size()));
  for (const auto& r : records) {
    int32_t rec[3] = {};
    const int32_t v[4] = {r[0], r[1], r.size() > 2 ? r[2] : 0, r.size() > 3 ? r[3] : 0};
    pdu_sdata_put(rec, format, 0, v);
    w.insert(w.end(), rec, rec + (format == 1 ? 3 : 2));
  }
  return w;
}

// One header word and two records of three words make 7, so the next group's header is at word 7
// and its record at 8. Offsets run over the whole set and do not restart with each group.
TEST(SetDataWalk, AFormatOneGroupOfTwoRecordsIsSevenWords) {
  std::vector<int32_t> words = sdt_group_words(1, -1, {{2, 4, 1, 0}, {4, 3, 0, 0}});
  ASSERT_EQ(words.size(), 7u);
  std::vector<int32_t> next = sdt_group_words(0, 3, {{4, 5}});
  words.insert(words.end(), next.begin(), next.end());
  std::string printed;
  std::vector<pdu::SetRecord> r = sdt_walk_of(words, false, &printed);
  EXPECT_EQ(printed, "");
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].offset, 1);
  EXPECT_EQ(r[1].offset, 4);
  EXPECT_EQ(r[1].values[0], 4);
  EXPECT_EQ(r[2].group, 1);
  EXPECT_EQ(r[2].code, 3);
  EXPECT_EQ(r[2].offset, 8) << "the second group's header is word 7";
  // With first_only the walk hands on the two records of group 0 and leaves out the group after
  // it.
  EXPECT_EQ(sdt_walk_of(words, true, &printed).size(), 2u);
}

// Records before the broken group are still handed on, and the message is printed once.
TEST(SetDataWalk, ABrokenGroupStopsTheSetThere) {
  struct Case {
    const char* what;
    std::vector<int32_t> words;
    size_t records;
  };
  std::vector<int32_t> good = sdt_group_words(0, 0, {{1, 2}});
  std::vector<int32_t> bad_format = good;
  bad_format.push_back(static_cast<int32_t>(0x00010200u));  // format 2, one record
  bad_format.insert(bad_format.end(), {0, 0x00030001});
  // A sound group follows the broken one; the expected single record shows that the walk does not
  // pick up again behind it.
  bad_format.insert(bad_format.end(), good.begin(), good.end());
  std::vector<int32_t> long_count = good;
  // 32767 records would need 65534 words and two follow. They would hold one record, yet it is not
  // handed on: the count is checked against the data before the group's records are read.
  long_count.push_back(static_cast<int32_t>(0x7FFF0000u));  // 32767 records of format 0
  long_count.insert(long_count.end(), {0, 0x00030001});
  const Case cases[] = {
      {"format 2", bad_format, 1},
      {"a count past the data", long_count, 1},
      {"a header alone at the end", {static_cast<int32_t>(0x00010000u)}, 0},
  };
  for (const Case& c : cases) {
    std::string printed;
    EXPECT_EQ(sdt_walk_of(c.words, false, &printed).size(), c.records) << c.what;
    EXPECT_EQ(printed, "set data broken!\n") << c.what;
  }
}

}  // namespace
