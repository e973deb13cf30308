/*
 * Turns model records of a server into file records on a client. Volume and path come from one
 * client record, the file name from the model name and a suffix. The fixture fills a source with
 * two models, and each test then allocates a target of the type and room it needs. A refused call
 * answers 0 and leaves the target's used count at 0.
 */
#include "idmsys/idm/target_records.h"

#include <gtest/gtest.h>

#include <cstring>

#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/volume_table.h"
#include "local_volume_fixture.h"

namespace {

class TargetRecordsTest : public LocalVolumeTest {
 protected:
  void SetUp() override {
    LocalVolumeTest::SetUp();
    server_ = IDM_idm_vvtbl_vvadd(1, "SV1", "server");
    client_.vol = static_cast<uint8_t>(vol_);
    std::strcpy(client_.path, "C:\\OUT");
    IDM_idm_idmmem_init(&source_, IDM_REC_X);
    IDM_idm_idmmem_allocate(&source_, 2);
    IdmMemArray* c = IDM_idm_memarray_open(&source_);
    for (const char* name : {"PLAN A  ", "B"}) {
      IdmModelX x{};
      IDM_idm_idmmodel_putVol(2, &x, server_);
      IDM_idm_idmmodel_putModelname(2, &x, name);
      IDM_idm_memarray_writex(c, &x, 1);
    }
    IDM_idm_memarray_close(c);
  }
  void TearDown() override {
    IDM_idm_idmmem_free(&source_);
    IDM_idm_idmmem_free(&target_);
    LocalVolumeTest::TearDown();
  }

  void target(int type, uint32_t room) {
    IDM_idm_idmmem_init(&target_, type);
    IDM_idm_idmmem_allocate(&target_, room);
  }

  int server_ = 0;
  IdmModelSC client_{};
  IdmMem source_{}, target_{};
};

TEST_F(TargetRecordsTest, FileNamesFromModelNames) {
  target(IDM_REC_XC, 3);
  // The planted 999 must survive, as a success leaves the last error alone.
  idm_set_error(999);
  ASSERT_EQ(IDM_idm1_target_qvos(&source_, &client_, '_', ".DWG", &target_), 1);
  EXPECT_EQ(IDM_idm_idmerr_get_error(nullptr), 999);
  ASSERT_EQ(target_.used, 2u);
  IdmModelXC* out = static_cast<IdmModelXC*>(target_.storage);
  // Trailing blanks are dropped and the inner one becomes the fill character: "PLAN A  " gives
  // PLAN_A.DWG.
  EXPECT_STREQ(out[0].sc.name, "PLAN_A.DWG");
  EXPECT_STREQ(out[1].sc.name, "B.DWG");
  EXPECT_EQ(out[0].sc.vol, client_.vol);
  EXPECT_STREQ(out[1].sc.path, "C:\\OUT");
}

TEST_F(TargetRecordsTest, RefusedWithoutWriting) {
  // Room for 1 record against 2 allocated in the source: nothing is written, not even the first
  // record.
  target(IDM_REC_SC, 1);  // less room than the source's allocation
  EXPECT_EQ(IDM_idm1_target_qvos(&source_, &client_, '_', ".DWG", &target_), 0);
  EXPECT_EQ(target_.used, 0u);
  IDM_idm_idmmem_free(&target_);
  target(IDM_REC_X, 4);  // a server buffer as target
  EXPECT_EQ(IDM_idm1_target_qvos(&source_, &client_, '_', ".DWG", &target_), 0);
  // With the buffers swapped the target is again of server type, so this is refused too.
  EXPECT_EQ(IDM_idm1_target_qvos(&target_, &client_, '_', ".DWG", &source_), 0);
  EXPECT_EQ(target_.used, 0u);
}

}  // namespace
