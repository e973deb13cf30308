/*
 * Tests the remembered pair of volume and mode: it is set for the server volume, refused for the
 * local one and for unknown numbers, and no longer given once its volume leaves the table.
 */
#include "idmsys/idm/privilege_volume.h"

#include <gtest/gtest.h>

#include "idmsys/idm/volume_table.h"

namespace {

TEST(PrivilegeVolume, SetRefusesWhatIsNotAVolumeAndGetNoticesRemoval) {
  IDM_idm_vvtbl_vvinit();
  int vol = -1, mode = -1;
  int a = IDM_idm_vvtbl_vvadd(4, "A", "QVLOCAL");
  int b = IDM_idm_vvtbl_vvadd(1, "SV1", "host1");
  EXPECT_EQ(IDM_idm_qvpriv_set(0, 0), 0);
  EXPECT_EQ(IDM_idm_qvpriv_set(77, 0), 0);  // no such volume
  EXPECT_EQ(IDM_idm_qvpriv_set(a, 2), 0);
  EXPECT_EQ(IDM_idm_qvpriv_set(b, 1), 1);
  EXPECT_EQ(IDM_idm_qvpriv_set(a, 2), 0);  // a refused call changes nothing
  ASSERT_EQ(IDM_idm_qvpriv_get(&vol, &mode), 1);
  EXPECT_EQ(vol, b);
  EXPECT_EQ(mode, 1);
  IDM_idm_vvtbl_vvdel(b);
  EXPECT_EQ(IDM_idm_qvpriv_get(&vol, &mode), 0);
  // Empties the shared volume table for whatever runs next.
  IDM_idm_vvtbl_vvinit();
}

}  // namespace
