// A whole filing through C_parts_filepa against a drawing server's parts
// registry and a drawing manager of the test's own: committed, the
// registry holds plain registrations of the filed drawing; rolled back
// after any step that fails, the registry and the model are as they were,
// and a second rollback changes nothing.
#include "partsfn/commands/filing_steps.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "partsfn/commands/registration_pass.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/work_lists.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/coreutil/drawing_manager.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "tests/partsfn/commands/registry_fixture.h"
#include "tests/partsfn/model/parts_fixture.h"

namespace {

namespace rf = registry_fixture;

// Volume 3 is the library location H1 /dwg; drawings are kept by name.
std::map<std::string, size_t> g_filed;
int32_t g_store_code = 0;
int filing_store(int32_t, const char*, const char*, const char* name, const char* path) {
  if (g_store_code != 0) return g_store_code;
  FILE* f = std::fopen(path, "rb");
  std::fseek(f, 0, SEEK_END);
  g_filed[name] = static_cast<size_t>(std::ftell(f));
  std::fclose(f);
  return 0;
}
int filing_fetch(int32_t, const char*, const char*, const char*, const char*) { return 1; }
int filing_check(int32_t, const char*, const char*, const char*, int32_t* flags, char* area) {
  *flags = 0;
  area[0] = '\0';
  return 0;
}
int filing_reach(int32_t volume) { return volume == 3 ? 0 : 60; }
void filing_cut(int32_t) {}
int filing_kind(int32_t volume, char* data, char* detail) {
  std::snprintf(data, kDrmVolumeDataBytes, "H1");
  std::snprintf(detail, kDrmVolumeDetailBytes, "/dwg");
  return volume == 3 ? 2 : -1;
}
int filing_privilege(int32_t, int32_t, const char*, const char*) { return 0; }
const coreutil_host::DrawingManager kFilingDrm = {filing_fetch, filing_store, filing_check,    filing_reach,
                                                  filing_cut,   filing_kind,  filing_privilege};

// The registrations in a fixed order (the registry's own order changes
// as registrations are re-keyed).
std::string sorted_registry() {
  std::vector<std::string> entries;
  std::istringstream in(rf::registry());
  for (std::string e; in >> e;) entries.push_back(e);
  std::sort(entries.begin(), entries.end());
  std::string out;
  for (const std::string& e : entries) out += (out.empty() ? "" : " ") + e;
  return out;
}

class FilingStepsTest : public PartsTest {
 protected:
  void SetUp() override {
    PartsTest::SetUp();
    coreutil_host::set_drawing_manager(&kFilingDrm);
    dlgmgr_host::reset();
    g_filed.clear();
    g_store_code = 0;
  }
  void TearDown() override {
    coreutil_host::set_drawing_manager(nullptr);
    *parts_reg_batch_state() = PartsRegPassState{};
    C_parts_clrarea(3);
    dwgtp::reset_for_tests();
    PartsTest::TearDown();
  }
  Part part(const char* text) {
    const Part p = make_part(PART_KIND_OWN);
    PartId id{};
    EXPECT_EQ(C_parts_divideid(PARTS_ID_AND_SUFFIX, text, &id), 0);
    EXPECT_EQ(C_parts_stpartid(PARTS_ID_AND_SUFFIX, &p.element, id), 0);
    return p;
  }
  int32_t step(int32_t code, int32_t conflict_mode, PartId* id = nullptr, ElemPtr* first = nullptr) {
    int32_t service = 0, count = 0;
    PartId pid{};
    ElemPtr a{}, b{};
    return C_parts_filepa(code, MD.current_instance, 3, rf::mech(), conflict_mode, 2, rf::padded("NEW").c_str(), &service,
                          id ? id : &pid, &count, first ? first : &a, &b);
  }
};

TEST_F(FilingStepsTest, AFilingIsCommittedWholeOrRolledBackWhole) {
  struct Case {
    const char* name;
    const char* fault;
    int32_t store_code;
    bool registered_id;  // the model holds P2 A, which the library registers
    int32_t conflict_mode, result;
    const char* after;  // empty: as before
  } cases[] = {
      {"filed", nullptr, 0, false, 1, 0, "P1A:NEW P2A:DWG1 P2B:DWG2 P3A:NEW"},
      {"filed again", nullptr, 0, true, 2, 0, "P1A:NEW P2A:NEW P2B:DWG2 P3A:NEW"},
      {"registered id", nullptr, 0, true, 1, 5001, ""},
      {"drawing not stored", nullptr, 1, false, 1, -1, ""},
      // Filed again over DWG1's registration of P2 A, then rolled back:
      // the registration taken over comes back from its backup, and the
      // backup of P2 B, which was not changed, does not make it twice.
      {"filed again, drawing not stored", nullptr, 1, true, 2, -1, ""},
      {"registry refuses the batch", "60:add1", 0, false, 1, 5003, ""},
      {"registry refuses the re-keys", "60:rekey", 0, false, 1, 5003, "P1A:E0NEW P2A:DWG1 P2B:DWG2 P3A:E0NEW"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PartsTest::SetUp();
    coreutil_host::set_drawing_manager(&kFilingDrm);
    g_filed.clear();
    g_store_code = c.store_code;
    *parts_reg_batch_state() = PartsRegPassState{};
    testsupport::QvDaemon daemon(false);
    rf::registry_with(daemon, rf::registration("P2", "A", rf::padded("DWG1")) +
                                  rf::registration("P2", "B", rf::padded("DWG2")));
    testsupport::EnvList env;
    if (c.fault) env.emplace_back("QVSERVER_REGISTRY_FAULT", c.fault);
    ASSERT_TRUE(daemon.start(env));
    dwgtp::reset_for_tests();
    part("P1|A");
    if (c.registered_id) part("P2|A");
    part("P3|A");
    const std::string before = sorted_registry();
    const std::string model = coreutil_host::dump(MD.current_instance);
    PartId id{};
    ElemPtr first{};
    const int32_t rc = step(0, c.conflict_mode, &id, &first);
    if (c.result >= 0) {
      EXPECT_EQ(rc, c.result);
    } else {
      EXPECT_NE(rc, 0);
    }
    EXPECT_EQ(C_mltmi_mifind(7001), 0) << "the scratch copy is closed";
    EXPECT_EQ(C_mltmi_mifind(9000), 0) << "the conversion's work model is closed";
    EXPECT_EQ(sorted_registry(), *c.after ? std::string(c.after) : before);
    const bool committed = rc == 0 || *c.after != '\0';  // a failed commit leaves the drawing filed
    EXPECT_EQ(g_filed.count("NEW"), committed ? 1u : 0u);
    if (c.result == 5001) {
      EXPECT_EQ(std::string(id.id, 2), "P2");
    }
    if (!committed) {
      EXPECT_EQ(coreutil_host::dump(MD.current_instance), model) << "the model is restored";
    }
    // A second rollback finds no scratch copy and leaves the model alone.
    const std::string now = coreutil_host::dump(MD.current_instance);
    daemon.stop();
    dwgtp::reset_for_tests();
    step(92, 1);
    EXPECT_EQ(coreutil_host::dump(MD.current_instance), now);
  }
}

// Steps 21 and 22 as the filing command runs them: the first pass stops
// at the registered id, the second files it again; the commit then leaves
// plain registrations only.
TEST_F(FilingStepsTest, TheCommandsStepsStopAtARegisteredIdAndGoOn) {
  testsupport::QvDaemon daemon;
  rf::registry_with(daemon, rf::registration("P2", "A", rf::padded("DWG1")));
  part("P1|A");
  part("P2|A");
  for (int32_t code : {11, 15, 12, 13, 14}) EXPECT_EQ(step(code, 1), 0) << code;
  EXPECT_EQ(step(21, 1), 5001);
  EXPECT_EQ(step(22, 2), 0);
  EXPECT_EQ(step(23, 1), 0);
  EXPECT_EQ(step(24, 1), 0);
  EXPECT_EQ(rf::registry(), "P2A:E1NEW P1A:E0NEW P2A:F7DWG1");
  for (int32_t code : {41, 73, 75, 64, 72, 66, 67, 91, 81}) EXPECT_EQ(step(code, 1), 0) << code;
  EXPECT_EQ(rf::registry(), "P2A:NEW P1A:NEW");
  EXPECT_EQ(C_mltmi_mifind(7001), 0);
}

}  // namespace
