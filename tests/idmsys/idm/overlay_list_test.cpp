// Overlay lists of version-2 and version-3 drawings: read from bytes in
// memory, and from a drawing stored on a daemon.
#include "idmsys/idm/overlay_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "idmsys/dwgclient/dwgclient.h"
#include "overlay_drawings.h"
#include "server_fixture.h"
#include "support/temp_dir.h"

namespace {

using overlaytest::Entry;

// Serves a drawing from a string, so the readers can be tested without a daemon. A read that would
// leave the string fails and copies nothing, which is how a bad position inside a drawing shows
// itself to a reader.
class OverlayBytes : public idm::DrawingBytes {
 public:
  explicit OverlayBytes(std::string b) : bytes_(std::move(b)) {}
  bool read_at(int64_t at, void* out, int64_t length) override {
    // A read ending exactly at the last byte is allowed. The negative checks come first because
    // the casts to size_t below would turn such values into huge ones.
    if (at < 0 || length < 0 || at + length > static_cast<int64_t>(bytes_.size())) return false;
    std::memcpy(out, bytes_.data() + at, static_cast<size_t>(length));
    return true;
  }
  int64_t size() override { return static_cast<int64_t>(bytes_.size()); }

 private:
  std::string bytes_;
};

// The names that a reader listed, or "code N".
std::vector<std::string> overlays(const std::string& drawing, bool v2) {
  // The code is added before the names and the names are added even after a failure, so an
  // expected value of just "code 103" also proves that the reader left no records behind.
  IdmMem m;
  IDM_idm_idmmem_init(&m, IDM_REC_S);
  OverlayBytes b(drawing);
  int r = v2 ? idm::overlay_read_fields(b, &m) : idm::overlay_read_memory(b, &m);
  std::vector<std::string> out;
  if (r != 1) out.push_back("code " + std::to_string(r));
  // The cast fits because the memory was set up with IDM_REC_S; memory set up with IDM_REC_X holds
  // IdmModelX records instead.
  for (uint32_t i = 0; i < m.used; ++i) out.push_back(static_cast<const IdmModelS*>(m.storage)[i].name);
  IDM_idm_idmmem_free(&m);
  return out;
}

using Names = std::vector<std::string>;

TEST(OverlayList, BothReadersOverTheirDrawings) {
  // Entries of type 1 and 2 are listed; the one of type 9 and the one without a name are passed
  // over. The last name fills all 20 characters, so it has no padding to hide a cut.
  const std::vector<Entry> two = {{1, "BASE"}, {9, "SKIPPED"}, {1, ""}, {2, "GRID-OF-TWENTY-CHARS"}};
  const std::string base = overlaytest::name20("BASE"), grid = "GRID-OF-TWENTY-CHARS";
  // L carries the number of entries: 8 n + 1 in version 2 and 13 n + 2 in version 3. So 17 means
  // two entries, while 1 and 2 mean none and give 103, as does a claim of 201. A list whose
  // entries are all passed over is still a success with no names, and a drawing without the
  // overlay flag gives 215.
  struct OverlayCase {
    bool v2;
    std::string drawing;
    Names want;
  } cases[] = {
      {true, overlaytest::version2(two), {base, grid}},
      {true, overlaytest::version2(two, 17), {base}},  // L = 17: two entries, of which one counts
      {true, overlaytest::version2({{1, "A"}, {1, "B"}, {1, "C"}}, 17), {overlaytest::name20("A"), overlaytest::name20("B")}},
      {true, overlaytest::version2(two, 1), {"code 103"}},
      {true, overlaytest::version2(two, 8 * 201 + 1), {"code 103"}},
      {true, overlaytest::version2(two, -1, false), {"code 215"}},
      {true, overlaytest::version2({{9, "X"}, {1, ""}}), {}},
      {false, overlaytest::version3(two), {base, grid}},
      {false, overlaytest::version3(two, 2), {"code 103"}},
      {false, overlaytest::version3(two, 13 * 201 + 2), {"code 103"}},
      {false, overlaytest::version3(two, -1, false), {"code 215"}},
  };
  for (const OverlayCase& c : cases) EXPECT_EQ(overlays(c.drawing, c.v2), c.want);
}

TEST(OverlayList, PositionsOutsideTheDataAreRefused) {
  std::string v2 = overlaytest::version2({{1, "A"}});
  overlaytest::le16(v2, 272, 30000);  // A: the marker far beyond the end
  EXPECT_EQ(overlays(v2, true), Names{"code 103"});
  v2 = overlaytest::version2({{1, "A"}});
  // A negative number, stored as the bytes 0x9C 0xFF, must not lead to a position before the data.
  overlaytest::le16(v2, 272, -100);
  EXPECT_EQ(overlays(v2, true), Names{"code 103"});
  // L is 1601 here. The count has to be checked against the bytes present, not just against the
  // form of L.
  v2 = overlaytest::version2({{1, "A"}}, 8 * 200 + 1);  // 200 entries claimed, one there
  EXPECT_EQ(overlays(v2, true), Names{"code 103"});
  v2 = overlaytest::version2({{1, "A"}});
  // The builder writes 10 both at 272 and here, and the reader requires the two to agree.
  overlaytest::le16(v2, 338, 11);  // the copy of A differs
  EXPECT_EQ(overlays(v2, true), Names{"code 103"});

  // Version 3: N, T and U each sent beyond the data, or negative; the
  // marker as the bytes 0x0C 0x80 passes.
  for (size_t at : {size_t{8}, size_t{544}, size_t{848}}) {
    // INT32_MAX would overflow a byte position worked out in 32 bits, -3 points before its table,
    // and 1 << 20 lies far past the single entry, which ends at byte 1280.
    for (int32_t v : {INT32_MAX, -3, 1 << 20}) {
      // Built anew for each value, so exactly one number is wrong at a time.
      std::string v3 = overlaytest::version3({{1, "A"}});
      overlaytest::be32(v3, at, v);
      EXPECT_EQ(overlays(v3, false), Names{"code 103"}) << at << " " << v;
    }
  }
  std::string v3 = overlaytest::version3({{1, "A"}});
  // 3200 is 0x0C80, stored with the high byte first.
  EXPECT_EQ(static_cast<uint8_t>(v3[822]), 0x0C);
  EXPECT_EQ(static_cast<uint8_t>(v3[823]), 0x80);
  EXPECT_EQ(overlays(v3, false), Names{overlaytest::name20("A")});
  // L is 67; five entries of 52 bytes from 1228 would need 1488 bytes.
  v3 = overlaytest::version3({{1, "A"}}, 13 * 5 + 2);  // five entries claimed
  EXPECT_EQ(overlays(v3, false), Names{"code 103"});
  v3 = overlaytest::version3({{1, "A"}});
  // One more than the marker is enough for a refusal.
  overlaytest::be16(v3, 822, 3201);
  EXPECT_EQ(overlays(v3, false), Names{"code 103"});
}

TEST(OverlayList, ADrawingLargerThanTheLimitIsRefused) {
  // The bytes it serves are a valid drawing with one overlay, so the refusal can come from the
  // reported size alone.
  class Huge : public idm::DrawingBytes {
   public:
    std::string head = overlaytest::version3({{1, "A"}});
    bool read_at(int64_t at, void* out, int64_t length) override {
      if (at + length > static_cast<int64_t>(head.size())) return false;
      std::memcpy(out, head.data() + at, static_cast<size_t>(length));
      return true;
    }
    int64_t size() override { return idm::kOverlayDrawingMax + 1; }
  } huge;
  IdmMem m;
  IDM_idm_idmmem_init(&m, IDM_REC_S);
  EXPECT_EQ(idm::overlay_read_memory(huge, &m), IDM_READ_ERROR);
  EXPECT_EQ(m.used, 0u);
}

// examples/idm/BASE.DWG, the demo's drawing with two overlays, is what the
// builder makes; TARVEX_UPDATE_EXAMPLES=1 writes it again.
TEST(OverlayList, TheExampleDrawingIsCurrent) {
  const std::string path = std::string(TARVEX_SOURCE_DIR) + "/examples/idm/BASE.DWG";
  // The entry of type 9 belongs to the file's bytes but not to the list checked below.
  const std::string built = overlaytest::version3({{1, "PLAN1"}, {9, "REMOVED"}, {1, "PLAN1B"}});
  // The file is written before it is compared, so a run with the variable set passes the
  // comparison and later runs check against the new file.
  if (std::getenv("TARVEX_UPDATE_EXAMPLES")) testsupport::write_file(path, built);
  EXPECT_EQ(testsupport::read_file(path), built) << path << " is not what the builder makes";
  EXPECT_EQ(overlays(built, false), (Names{overlaytest::name20("PLAN1"), overlaytest::name20("PLAN1B")}));
}

using OverlayServer = testsupport::ServerFixture;

TEST_F(OverlayServer, TheOverlaysOfStoredDrawings) {
  ASSERT_EQ(logon("USER01", "pass01"), 1);
  const std::vector<Entry> two = {{1, "PLAN1"}, {1, "PLAN2"}};
  // The first pair spells out its type; the braced ones after it are converted to the type deduced
  // from it.
  for (const auto& [name, data] : {std::pair<std::string, std::string>{"V2", overlaytest::version2(two)},
                                   {"V3", overlaytest::version3(two)},
                                   {"PLAIN", overlaytest::version3(two, -1, false)}}) {
    int h = 0, n = 0;
    ASSERT_EQ(C_dwg_open("SRV1", "K:", "GRP1", "USR001", name.c_str(), 1, "0000......", 1, 0, &h), 0);
    // The bytes go to the server as built, in one write, and the close must succeed before the
    // drawing is listed.
    ASSERT_EQ(C_dwg_write(h, data.data(), static_cast<int>(data.size()), &n), 0);
    ASSERT_EQ(C_dwg_close(h), 0);
  }
  IdmModelS m = place("K", "GRP1", "USR001");
  for (const char* name : {"V2", "V3"}) {
    std::strcpy(m.name, name);
    IdmMem records;
    IDM_idm_idmmem_init(&records, IDM_REC_X);
    ASSERT_EQ(IDM_idm_overlay_list(&m, &records), 1) << name << " " << last_error();
    ASSERT_EQ(records.used, 2u);
    // An IdmModelX holds the plain model record as its member s, so the name is reached through
    // it.
    EXPECT_EQ(std::string(static_cast<const IdmModelX*>(records.storage)[1].s.name), overlaytest::name20("PLAN2"));
    IDM_idm_idmmem_free(&records);
  }
  std::strcpy(m.name, "PLAIN");
  IdmMem records;
  IDM_idm_idmmem_init(&records, IDM_REC_S);
  // PLAIN has the same entries as V3 but lacks the overlay flag, so it is refused as no parent and
  // its entries are not listed.
  EXPECT_EQ(IDM_idm_overlay_list(&m, &records), 0);
  EXPECT_EQ(last_error(), IDM_NOT_PARENT);
  EXPECT_EQ(records.used, 0u);
  // V3 was listed for USER01 above, so the failure now comes from the account and not from the
  // drawing.
  ASSERT_EQ(logon("USER02", "pass02"), 1);
  std::strcpy(m.name, "V3");
  EXPECT_EQ(IDM_idm_overlay_list(&m, &records), 0);
  EXPECT_EQ(last_error(), IDM_PRIVILEGE_ERROR);
  IDM_idm_idmmem_free(&records);
}

}  // namespace
