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
#include "platform/qvtcpt41/qvtcpt41.h"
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

// A parts registry in the test's memory, for counting the calls of a
// large filing without a drawing server: searches by id and suffix (a part
// filled with the separator matches any), adds (5001 for an id and suffix
// held by a registration that is no backup copy), backup copies and
// changes; the re-keys and deletions are only counted.
std::vector<std::string> g_held;
bool held_backup(const std::string& r) { return static_cast<unsigned char>(r[12]) == 0xF7; }
int32_t fake_find(QvText, QvText, QvText, QvText, QvText, int32_t first, int32_t last, int32_t separator, QvText key,
                  int32_t* count, void* records) {
  ++g_calls.find;
  *count = 0;
  const std::string k(key, 20);
  auto part = [&](size_t at, size_t n, const std::string& r) {
    return k.find_first_not_of(static_cast<char>(separator), at) >= at + n || k.compare(at, n, r, 52 + at, n) == 0;
  };
  int32_t n = 0;
  for (const std::string& r : g_held) {
    if (!part(0, 16, r) || !part(16, 4, r)) continue;
    if (++n < first || n > last) continue;
    std::memcpy(static_cast<char*>(records) + 340 * (*count)++, r.data(), 340);
  }
  return 0;
}
int32_t fake_add(QvText, QvText, QvText, QvText, QvText, int32_t operation, int32_t count, const void* records,
                 void* results) {
  ++g_calls.add;
  for (int32_t i = 0; i < count; ++i) {
    const std::string r(static_cast<const char*>(records) + 340 * i, 340);
    int32_t found = -1;
    for (size_t j = 0; j < g_held.size() && found < 0; ++j)
      if (g_held[j].compare(52, 20, r, 52, 20) == 0 && !held_backup(g_held[j])) found = static_cast<int32_t>(j);
    int32_t result = 0;
    if (operation == 1 && found >= 0) result = 5001;
    else if (operation == 3 && found >= 0) g_held[static_cast<size_t>(found)] = r;
    else g_held.push_back(r);
    static_cast<int32_t*>(results)[i] = result;
  }
  return 0;
}
int32_t fake_rekey(QvText, QvText, QvText, QvText, QvText, QvText, QvText, int32_t* count) {
  ++g_calls.other;
  *count = 0;
  return 0;
}
int32_t fake_delete(QvText, QvText, QvText, QvText, QvText, QvText, int32_t* count) {
  ++g_calls.other;
  *count = 0;
  return 0;
}

class RegistrationCallsTest : public RegistrationPassTest {
 protected:
  void SetUp() override {
    RegistrationPassTest::SetUp();
    for (dwgtp::Proc p : {dwgtp::kPAR02, dwgtp::kPAR04, dwgtp::kPAR06, dwgtp::kPAR07}) dwgtp::bind(p);
    dwgtp::set_cell_for_tests(dwgtp::kPAR02, reinterpret_cast<void*>(&fake_find));
    dwgtp::set_cell_for_tests(dwgtp::kPAR04, reinterpret_cast<void*>(&fake_add));
    dwgtp::set_cell_for_tests(dwgtp::kPAR06, reinterpret_cast<void*>(&fake_rekey));
    dwgtp::set_cell_for_tests(dwgtp::kPAR07, reinterpret_cast<void*>(&fake_delete));
    g_held.clear();
    g_calls = RegistryCalls{};
  }
};

// The registry calls of a filing grow with the parts: one search a part
// and one add a batch of ten into an empty library, and a fixed number a
// part when every part is filed again.
TEST_F(RegistrationCallsTest, RegistryCallsGrowLinearlyWithTheParts) {
  constexpr int kParts = 1000;
  for (int i = 0; i < kParts; ++i) part("Q" + std::to_string(i) + "|A");
  Pass p = pass(1, 1);
  ASSERT_EQ(p.result, 0);
  EXPECT_EQ(p.count, kParts);
  std::printf("filing %d parts into an empty library: %d searches, %d adds\n", kParts, g_calls.find, g_calls.add);
  EXPECT_EQ(g_calls.find, kParts);
  EXPECT_EQ(g_calls.add, kParts / 10);
  // The registrations made plain registrations of NEW, as a commit leaves
  // them; the same parts, own parts again, filed again in replace mode.
  for (std::string& r : g_held) r.replace(12, 40, padded("NEW") + std::string(20, '\0'));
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
