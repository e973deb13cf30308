// The registration pass of a filing against a drawing server's parts
// registry: batches of ten, library parts once and only of the library,
// the stop at a registered id and the continuation after it, and the
// number of registry calls as the drawing grows.
#include "partsfn/commands/registration_pass.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_ids.h"
#include "partsfn/model/work_lists.h"
#include "tests/partsfn/commands/registry_fixture.h"
#include "tests/partsfn/model/parts_fixture.h"

namespace {

using namespace registry_fixture;

// Registry calls counted by operation: searches, adds (any operation),
// re-keys and deletions.
struct RegistryCalls {
  int find = 0, add = 0, other = 0;
};
RegistryCalls g_calls;

template <dwgtp::Proc P, typename F>
struct Counted;
template <dwgtp::Proc P, typename R, typename... A>
struct Counted<P, R(A...)> {
  static inline R (*original)(A...) = nullptr;
  static R call(A... a) {
    (P == dwgtp::kPAR02 ? g_calls.find : P == dwgtp::kPAR04 ? g_calls.add : g_calls.other)++;
    return original(a...);
  }
  static void install() {
    original = reinterpret_cast<R (*)(A...)>(dwgtp::bind(P));
    ASSERT_NE(original, nullptr);
    dwgtp::set_cell_for_tests(P, reinterpret_cast<void*>(&call));
  }
};

void count_registry_calls() {
  Counted<dwgtp::kPAR02, decltype(_C_PAR02)>::install();
  Counted<dwgtp::kPAR04, decltype(_C_PAR04)>::install();
  Counted<dwgtp::kPAR06, decltype(_C_PAR06)>::install();
  Counted<dwgtp::kPAR07, decltype(_C_PAR07)>::install();
  g_calls = RegistryCalls{};
}

class RegistrationPassTest : public PartsTest {
 protected:
  void TearDown() override {
    *parts_reg_batch_state() = PartsRegPassState{};
    C_parts_clrarea(3);
    dwgtp::reset_for_tests();
    PartsTest::TearDown();
  }

  // A part "ID|SUFFIX" of the kind; a library part of the library named.
  Part part(const std::string& text, int32_t kind = PART_KIND_OWN, const char* library = "MECH    ") {
    const Part p = make_part(kind);
    PartId id{};
    EXPECT_EQ(C_parts_divideid(PARTS_ID_AND_SUFFIX, text.c_str(), &id), 0);
    EXPECT_EQ(C_parts_stpartid(PARTS_ID_AND_SUFFIX, &p.element, id), 0);
    if (kind == PART_KIND_LIBRARY) {
      EXPECT_EQ(C_parts_stlibnam(&p.element, library), 0);
    }
    return p;
  }

  struct Pass {
    int32_t result = 0, conflict = 0, count = 0;
    std::string conflict_id;
    ElemPtr resume{};
  };
  Pass pass(int32_t mode, int32_t conflict_mode) {
    Pass p;
    char record[340];
    p.result = parts_reg_register(1, mode, conflict_mode, "H1", "/dwg", mech(), padded("NEW").c_str(), &p.conflict,
                                  record, &p.count, &p.resume);
    p.conflict_id = std::string(record + 52, 20);
    p.conflict_id = p.conflict_id.substr(0, p.conflict_id.find_first_of(std::string(" \0", 2)));
    return p;
  }
};

std::string own_keys(int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i) s += (s.empty() ? "" : " ") + ("P" + std::to_string(i)) + "A:E0NEW";
  return s;
}

// Ten own parts go in one batch, an eleventh starts another; a library
// part of the library met twice is sent once, one of another library not
// at all, and library parts go first.
TEST_F(RegistrationPassTest, PartsGoInBatchesOfTenLibraryPartsOnce) {
  struct Case {
    int own;
    bool libraries;
    int adds, made;
    std::string after;
  } cases[] = {
      {10, false, 1, 10, own_keys(1, 10)},
      {11, false, 2, 11, own_keys(1, 11)},
      // The library part trades places with the first own part.
      {9, true, 1, 9, "L1A:EFNEW " + own_keys(4, 9) + " " + own_keys(1, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.own);
    testsupport::QvDaemon daemon;
    registry_with(daemon, "");
    PartsTest::SetUp();
    for (int i = 1; i <= c.own; ++i) part("P" + std::to_string(i) + "|A");
    if (c.libraries) {
      part("L1|A", PART_KIND_LIBRARY);
      part("L1|A", PART_KIND_LIBRARY);
      part("L2|A", PART_KIND_LIBRARY, "OTHER   ");
    }
    dwgtp::reset_for_tests();
    count_registry_calls();
    const Pass p = pass(1, 1);
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.count, c.made);
    EXPECT_EQ(g_calls.add, c.adds);
    EXPECT_EQ(registry(), c.after);
  }
}

// A first pass stops at an own part whose id the library registers; the
// operator skips such parts (conflict mode 1) or files them again (2).
TEST_F(RegistrationPassTest, AStoppedPassGoesOnAsTheOperatorDecides) {
  struct Case {
    int32_t conflict_mode;
    int32_t count;
    std::string after;
    int32_t p2_kind;
  } cases[] = {
      {1, 2, "P2A:DWG1 P1A:E0NEW P3A:E0NEW", PART_KIND_OWN},
      {2, 3, "P2A:E1NEW P1A:E0NEW P3A:E0NEW P2A:F7DWG1", PART_KIND_LIBRARY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.conflict_mode);
    testsupport::QvDaemon daemon;
    registry_with(daemon, registration("P2", "A", padded("DWG1")));
    PartsTest::SetUp();
    part("P1|A");
    const Part p2 = part("P2|A");
    part("P3|A");
    const Pass first = pass(1, 1);
    EXPECT_EQ(first.result, 5001);
    EXPECT_EQ(first.conflict_id, "P2");
    EXPECT_EQ(first.resume, p2.element);
    EXPECT_EQ(first.count, 1);
    const Pass again = pass(2, c.conflict_mode);
    EXPECT_EQ(again.result, 0);
    EXPECT_EQ(first.count + again.count, c.count);
    EXPECT_EQ(registry(), c.after);
    EXPECT_EQ(C_mgqry_getsgt(&p2.element), c.p2_kind);
    // Mode 2 without a stopped pass starts from the first part.
    if (c.conflict_mode == 2) {
      *parts_reg_batch_state() = PartsRegPassState{};
      EXPECT_EQ(pass(2, 1).result, 0);
    }
    dwgtp::reset_for_tests();
  }
}

// The check modes report a part the collection refuses with its id and
// element, and register nothing; a registry that cannot be searched fails
// the pass instead of letting an id be filed twice.
TEST_F(RegistrationPassTest, ChecksReportRefusedPartsAndASearchFailureFails) {
  testsupport::QvDaemon daemon;
  registry_with(daemon, registration("P1", "A", padded("DWG1")));
  const Part blank = make_part(PART_KIND_OWN);
  part("P1|A");
  const Pass check = pass(0, 1);
  EXPECT_EQ(check.result, 0);
  EXPECT_EQ(check.conflict, 53);
  EXPECT_EQ(check.resume, blank.element);
  EXPECT_EQ(registry(), "P1A:DWG1");
  daemon.stop();
  dwgtp::reset_for_tests();
  EXPECT_EQ(pass(2, 2).result, 5003);
}

// The registry calls of a filing grow with the parts: one search a part
// and one add a batch of ten into an empty library, and a fixed number a
// part when every part is filed again.
class RegistrationCallsTest : public RegistrationPassTest {};

TEST_F(RegistrationCallsTest, RegistryCallsGrowLinearlyWithTheParts) {
  testsupport::QvDaemon daemon;
  registry_with(daemon, "");
  constexpr int kParts = 1000;
  for (int i = 0; i < kParts; ++i) part("Q" + std::to_string(i) + "|A");
  dwgtp::reset_for_tests();
  count_registry_calls();
  Pass p = pass(1, 1);
  ASSERT_EQ(p.result, 0);
  EXPECT_EQ(p.count, kParts);
  std::printf("filing %d parts into an empty library: %d searches, %d adds\n", kParts, g_calls.find, g_calls.add);
  EXPECT_EQ(g_calls.find, kParts);
  EXPECT_EQ(g_calls.add, kParts / 10);
  // Committed as plain registrations of NEW, then filed again in replace
  // mode from own parts.
  int32_t n = 0;
  for (int32_t type : {0xE0}) {
    char from[40] = {}, to[40] = {};
    from[0] = static_cast<char>(type);
    char tag[20] = {};
    parts_process_tag(1, tag);
    std::memcpy(from + 1, tag, 19);
    std::memcpy(from + 20, padded("NEW").data(), 20);
    ASSERT_EQ(C_par_grepdwg("H1", "MECH", "/dwg", "GRP", "U1", from, to, &n), 0);
  }
  PartsTest::SetUp();
  for (int i = 0; i < kParts; ++i) part("Q" + std::to_string(i) + "|A");
  g_calls = RegistryCalls{};
  p = pass(2, 2);
  ASSERT_EQ(p.result, 0);
  EXPECT_EQ(p.count, kParts);
  std::printf("filing them again in replace mode: %d searches, %d adds, %d others\n", g_calls.find, g_calls.add,
              g_calls.other);
  EXPECT_LE(g_calls.find + g_calls.add + g_calls.other, 5 * kParts);
}

}  // namespace
