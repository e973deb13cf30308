// The drawing manager over a host backend of the test's own that keeps
// managed drawings as files of a folder: drawings called into instances
// and closed, the active model filed with its size phase, the checks and
// volume facts handed through, and every call without a backend.
#include "platform/coreutil/drawing_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "idmsys/dwgformat/drawing_header.h"
#include "model_fixture.h"
#include "support/temp_dir.h"

namespace {

// The managed drawings: STORE/<group>_<user>_<name>; a name starting with
// "DENY" is refused (65).
std::string g_store;
int g_stored = 0;

std::string managed_path(const char* group, const char* user, const char* name) {
  return g_store + "/" + group + "_" + user + "_" + name;
}

int fake_fetch(int32_t, const char* group, const char* user, const char* name, const char* host_path) {
  if (std::string(name).rfind("DENY", 0) == 0) return 65;
  std::string from = managed_path(group, user, name);
  if (!std::filesystem::exists(from)) return 1;
  testsupport::write_file(host_path, testsupport::read_file(from));
  return 0;
}

int fake_store(int32_t, const char* group, const char* user, const char* name, const char* host_path) {
  if (std::string(name).rfind("DENY", 0) == 0) return 65;
  ++g_stored;
  testsupport::write_file(managed_path(group, user, name), testsupport::read_file(host_path));
  return 0;
}

int fake_check(int32_t, const char*, const char*, const char* name, int32_t* flags, char* area) {
  std::snprintf(area, 9, "FR");
  if (std::string(name) == "OLD") *flags |= 4;
  return std::string(name) == "BUSY" ? 20 : 0;
}

int fake_reach(int32_t volume) { return volume == 3 ? 0 : 60; }
void fake_cut(int32_t) {}
int fake_kind(int32_t volume, char* data, char* detail) {
  if (volume != 3) return -1;
  std::snprintf(data, kDrmVolumeDataBytes, "SRV1");
  std::snprintf(detail, kDrmVolumeDetailBytes, "K");
  return 16;
}
int fake_privilege(int32_t privilege, int32_t, const char*, const char*) { return privilege == 1 ? 0 : 65; }

const coreutil_host::DrawingManager kFake = {fake_fetch, fake_store, fake_check, fake_reach,
                                             fake_cut,   fake_kind,  fake_privilege};

std::vector<std::pair<int32_t, int32_t>> g_phases;
int32_t g_answer = 1;
int32_t record_phase(int32_t phase, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t size) {
  g_phases.emplace_back(phase, size);
  return phase == 0 ? g_answer : 0;
}

class DrawingManagerTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    g_store = dir_.path();
    g_stored = 0;
    g_phases.clear();
    g_answer = 1;
    coreutil_host::set_drawing_manager(&kFake);
  }
  void TearDown() override {
    coreutil_host::set_drawing_manager(nullptr);
    ModelTest::TearDown();
  }
  testsupport::TempDir dir_;
};

TEST_F(DrawingManagerTest, AModelFiledCalledBackAndClosed) {
  store(ELEM_LINE, 0, {0, 0, 10, 0});
  // A size query writes nothing.
  g_answer = 2;
  EXPECT_EQ(C_drm_flfile(model, 3, "GRP1", "USR001", "PLAN1", 0x8003E, record_phase), 0);
  EXPECT_EQ(g_stored, 0);
  ASSERT_EQ(g_phases.size(), 1u);
  int32_t size = g_phases[0].second;
  EXPECT_GT(size, 0);
  g_answer = 1;
  g_phases.clear();
  EXPECT_EQ(C_drm_flfile(model, 3, "GRP1", "USR001", "PLAN1", 0x8003E, record_phase), 0);
  EXPECT_EQ(g_stored, 1);
  EXPECT_EQ(g_phases, (std::vector<std::pair<int32_t, int32_t>>{{0, size}, {1, size}}));
  EXPECT_EQ(static_cast<int32_t>(std::filesystem::file_size(managed_path("GRP1", "USR001", "PLAN1"))), size);

  g_phases.clear();
  int32_t k = -1, work = 0;
  ASSERT_EQ(C_dwgut_dwgcall(0, 3, "GRP1", "USR001", "PLAN1", 2048, record_phase, &k, &work), 0);
  EXPECT_NE(k, 0);
  EXPECT_NE(k, model);
  EXPECT_EQ(MD.active_instance, k);
  EXPECT_EQ(g_phases, (std::vector<std::pair<int32_t, int32_t>>{{0, size}, {1, size}}));
  // The called drawing keeps the name it was filed under.
  char attributes[kDrmAttrTextBytes + 1] = {};
  C_mltmi_drmatr(2, k, attributes);
  EXPECT_EQ(std::string(attributes, 5), "PLAN1");
  EXPECT_EQ(C_dwgut_dwgclose(k), 0);
  EXPECT_EQ(C_dwgut_dwgclose(k), 1);

  EXPECT_EQ(C_dwgut_popcal_pre(32, 3, "GRP1", "USR001", "PLAN1", 2048, 2, nullptr, &k), 0);
  EXPECT_NE(k, 0);
}

TEST_F(DrawingManagerTest, RefusalsAndDrawingsThatDoNotLoad) {
  int32_t k = -1, work = 0;
  EXPECT_EQ(C_dwgut_dwgcall(0, 3, "GRP1", "USR001", "NONE", 2048, nullptr, &k, &work), 1);
  EXPECT_EQ(k, 0);
  EXPECT_EQ(C_dwgut_dwgcall(0, 3, "GRP1", "USR001", "DENY1", 2048, nullptr, &k, &work), 65);
  EXPECT_EQ(C_drm_flfile(model, 3, "GRP1", "USR001", "DENY1", 0x8003E, nullptr), 65);
  testsupport::write_file(managed_path("GRP1", "USR001", "JUNK"), "not a drawing");
  EXPECT_EQ(C_dwgut_dwgcall(0, 3, "GRP1", "USR001", "JUNK", 2048, nullptr, &k, &work), 40);
  EXPECT_EQ(k, 0);
  EXPECT_EQ(C_drm_flfile(0, 3, "GRP1", "USR001", "PLAN1", 0x8003E, nullptr), 31);  // no such model
}

TEST_F(DrawingManagerTest, ChecksAndVolumeFactsAreTheBackendsAnswers) {
  int32_t flags = -1;
  char area[9];
  EXPECT_EQ(C_drm_drmchk(30, 3, "GRP1", "USR001", "OLD", &flags, area), 0);
  EXPECT_EQ(flags, 4);
  EXPECT_STREQ(area, "FR");
  EXPECT_EQ(C_drm_drmchk(20, 3, "GRP1", "USR001", "BUSY", &flags, area), 20);
  EXPECT_EQ(C_drm_volchk(3), 0);
  EXPECT_EQ(C_drm_volchk(4), 60);
  EXPECT_EQ(C_drm_volcut(3), 0);
  char data[kDrmVolumeDataBytes], detail[kDrmVolumeDetailBytes];
  EXPECT_EQ(C_drm_dcgethv(2, 3, data, detail), 16);
  EXPECT_EQ(C_drm_dcgethv(0, 3, data, detail), 0);
  EXPECT_STREQ(data, "SRV1");
  EXPECT_STREQ(detail, "K");
  EXPECT_EQ(C_drm_dcgethv(2, 9, data, detail), -1);
  EXPECT_EQ(C_drm_dcgethv(0, 9, data, detail), -1);
  EXPECT_EQ(C_drm_chkprv1(1, 3, "GRP1", "USR001"), 0);
  EXPECT_EQ(C_drm_chkprv1(3, 3, "GRP1", "USR001"), 65);
  EXPECT_EQ(C_drm_cfgsys(), 0);
  coreutil_host::set_drm_cfgsys(1);
  EXPECT_EQ(C_drm_cfgsys(), 1);
  coreutil_host::set_drm_cfgsys(0);
}

TEST_F(DrawingManagerTest, WithoutABackendTheServerCannotBeReached) {
  coreutil_host::set_drawing_manager(nullptr);
  int32_t k = -1, work = 0, flags = 0;
  char area[9];
  EXPECT_EQ(C_dwgut_dwgcall(0, 3, "GRP1", "USR001", "PLAN1", 2048, nullptr, &k, &work), 60);
  EXPECT_EQ(k, 0);
  EXPECT_EQ(C_drm_flfile(model, 3, "GRP1", "USR001", "PLAN1", 0x8003E, nullptr), 60);
  EXPECT_EQ(C_drm_drmchk(30, 3, "GRP1", "USR001", "PLAN1", &flags, area), 60);
  EXPECT_EQ(C_drm_volchk(3), 60);
  EXPECT_EQ(C_drm_chkprv1(1, 3, "GRP1", "USR001"), 60);
  EXPECT_EQ(C_drm_dcgethv(2, 3, nullptr, nullptr), -1);
}

// The name, creator and updater in the header of a managed drawing.
std::string header_users(const char* name) {
  const std::string file = testsupport::read_file(managed_path("GRP1", "USR001", name));
  if (file.size() < DWG_HDR_V3_OFFSET + sizeof(DwgHeaderV3)) return "no header";
  DwgHeaderV3 h;
  std::memcpy(&h, file.data() + DWG_HDR_V3_OFFSET, sizeof h);
  std::ostringstream out;
  out.write(h.name, sizeof h.name).put('|').write(h.create_user, sizeof h.create_user).put('|');
  out.write(h.update_user, sizeof h.update_user);
  return out.str();
}

// A drawing filed under a new name carries that name, and the account
// logged on as its updater; the creator is the account of its first
// filing.  A filing that fails leaves the model's header as it was.
TEST_F(DrawingManagerTest, FilingWritesTheNameAndTheAccountIntoTheHeader) {
  store(ELEM_LINE, 0, {0, 0, 10, 0});
  coreutil_host::set_drm_item(1, "USER01");
  ASSERT_EQ(C_drm_flfile(model, 3, "GRP1", "USR001", "A1", 0x8003E, nullptr), 0);
  coreutil_host::set_drm_item(1, "USER0002");
  ASSERT_EQ(C_drm_flfile(model, 3, "GRP1", "USR001", "A2", 0x8003E, nullptr), 0);
  const std::string a1 = "A1                  |USER01  |USER01  ";
  EXPECT_EQ(header_users("A1"), a1);
  EXPECT_EQ(header_users("A2"), "A2                  |USER01  |USER0002");

  // Refused, or asked for its size alone: the model keeps the name it was
  // filed under last.
  EXPECT_EQ(C_drm_flfile(model, 3, "GRP1", "USR001", "DENY1", 0x8003E, nullptr), 65);
  g_answer = 2;
  EXPECT_EQ(C_drm_flfile(model, 3, "GRP1", "USR001", "A9", 0x8003E, record_phase), 0);
  char attributes[kDrmAttrTextBytes + 1] = {};
  C_mltmi_drmatr(2, model, attributes);
  EXPECT_EQ(std::string(attributes, 3), "A2 ");

  // Called back by another account and filed under a third name.
  coreutil_host::set_drm_item(1, "USER03");
  int32_t k = 0, work = 0;
  ASSERT_EQ(C_dwgut_dwgcall(0, 3, "GRP1", "USR001", "A1", 2048, nullptr, &k, &work), 0);
  ASSERT_EQ(C_drm_flfile(k, 3, "GRP1", "USR001", "A3", 0x8003E, nullptr), 0);
  EXPECT_EQ(header_users("A3"), "A3                  |USER01  |USER03  ");
  EXPECT_EQ(header_users("A1"), a1);
}

}  // namespace
