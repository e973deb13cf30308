// The text listing's rows: the record read by words (D0, D1, E0 to E2 as
// the text record keeps them) and the attributes through coreutil's two
// decoders, on a text of one position and one of three, against hand
// values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "draftfn/draftfn.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "tests/draftfn/analysis/listing_fixture.h"

namespace text_rows_test {

using listing_fixture::row;
using listing_fixture::Row;

class TextRows : public ListingTest {
 protected:
  // A text record as the store keeps it: height, origin, width, up to three
  // positions and the TextParams with the switches and mode in words 6-8.
  ElemPtr text(const std::vector<double>& positions, float height, float width, int32_t p, int32_t q, int32_t m,
               const std::string& chars) {
    int32_t params[kTextParamWords] = {};
    std::memcpy(&params[0], &height, sizeof height);
    std::memcpy(&params[1], &width, sizeof width);
    params[6] = p;
    params[7] = q;
    params[8] = m;
    std::vector<int32_t> w(kTextCharWord + (chars.size() + 3) / 4, 0);
    const double h = height, wd = width;
    std::memcpy(&w[0], &h, sizeof h);
    std::memcpy(&w[3], positions.data(), sizeof(double) * 2);
    std::memcpy(&w[7], &wd, sizeof wd);
    w[9] = static_cast<int32_t>(chars.size());
    for (size_t i = 2; i < positions.size(); i += 2)
      std::memcpy(&w[10 + 2 * (i - 2)], positions.data() + i, sizeof(double) * 2);
    w[18] = static_cast<int32_t>(positions.size() / 2);
    std::memcpy(&w[19], params, sizeof params);
    std::memcpy(&w[kTextCharWord], chars.data(), chars.size());
    int32_t tmpl[kElemAttrWords] = {1000, 0, 1}, st = 1;
    ElemPtr e{};
    C_mgcrt_stoelm_l(tmpl, static_cast<int32_t>(w.size()), w.data(), &e, &st);
    EXPECT_EQ(st, 0);
    return e;
  }
};

TEST_F(TextRows, RecordWordsAndDecodedAttributes) {
  const struct {
    const char* name;
    std::vector<double> positions;
    float height, width;
    int32_t p, q, m;
    const char* chars;
    std::vector<Row> want;
  } cases[] = {
      // One position: E0..E2 are 0; the mode keeps its low two bits (6 -> 2).
      {"one position", {3, 4}, 2.5f, 1.5f, 1, 0, 6, "PLATE",
       {row(5, "3.0000"), row(9, "4.0000"), {"--", "T12/14"}, row(5, "3.0000"), row(9, "4.0000"),
        row(13, "0.0000"), row(38, "T12/54"), row(55, "T12/53"), row(56, "T12/59"), row(61, "2.5000"),
        row(62, "1.5000"), row(63, "0.0000"), row(18, "2.5000"), row(64, "1.5000"), row(65, "5.0000"),
        row(66, "1.5000"), row(67, "2.5000")}},
      // Three positions: E0, E1 the second position, E2 the third's x.
      {"three positions", {10, -2, 20, 5, 7, 8}, 4.0f, 3.0f, 0, 9, 3, "ABC",
       {row(5, "10.0000"), row(9, "-2.0000"), {"--", "T12/14"}, row(5, "10.0000"), row(9, "-2.0000"),
        row(13, "0.0000"), row(38, "T12/53"), row(55, "T12/54"), row(56, "T12/60"), row(61, "4.0000"),
        row(62, "3.0000"), row(63, "7.0000"), row(18, "4.0000"), row(64, "3.0000"), row(65, "3.0000"),
        row(66, "23.0000"), row(67, "9.0000")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ElemPtr e = text(c.positions, c.height, c.width, c.p, c.q, c.m, c.chars);
    EXPECT_EQ(list("@" + std::to_string(e.elem)), c.want);
  }
}

}  // namespace text_rows_test
