#include "idmsys/idm/volume_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class VolumeTableTest : public ::testing::Test {
 protected:
  void SetUp() override { IDM_idm_vvtbl_vvinit(); }
  void TearDown() override { IDM_idm_vvtbl_vvinit(); }

  static std::vector<std::string> chain() {
    std::vector<std::string> names;
    for (int v = IDM_idm_vvtbl_vvnext(0); v != 0; v = IDM_idm_vvtbl_vvnext(v)) names.push_back(IDM_idm_vvtbl_vvname(v, 0));
    return names;
  }
};

TEST_F(VolumeTableTest, ChainOrderIsLengthThenBytes) {
  for (const char* n : {"B", "AA", "A", "*001", "Z", "*000", "SV1", "\xB1"})
    ASSERT_NE(IDM_idm_vvtbl_vvadd(4, n, "QVLOCAL"), 0) << n;
  EXPECT_EQ(chain(), (std::vector<std::string>{"A", "B", "Z", "\xB1", "AA", "SV1", "*000", "*001"}));
  // Ids are entry indexes in order of addition, whatever the chain order.
  EXPECT_EQ(IDM_idm_vvtbl_vvfind("B"), 1);
  EXPECT_EQ(IDM_idm_vvtbl_vvfind("A"), 3);
  EXPECT_EQ(IDM_idm_vvtbl_vvfind("a"), 0);  // names compare with case

  // Removing the first, a middle and the last volume keeps the chain whole.
  IDM_idm_vvtbl_vvdel(IDM_idm_vvtbl_vvfind("A"));
  IDM_idm_vvtbl_vvdel(IDM_idm_vvtbl_vvfind("SV1"));
  IDM_idm_vvtbl_vvdel(IDM_idm_vvtbl_vvfind("*001"));
  EXPECT_EQ(chain(), (std::vector<std::string>{"B", "Z", "\xB1", "AA", "*000"}));
  EXPECT_EQ(IDM_idm_vvtbl_vvdel(0), 0);
  EXPECT_EQ(IDM_idm_vvtbl_vvdel(3), 1);  // already free: nothing changes
  EXPECT_EQ(chain().size(), 5u);
}

TEST_F(VolumeTableTest, FullTableAndReuseOfTheLowestFreeEntry) {
  char name[8];
  for (int i = 0; i < 255; ++i) {
    std::snprintf(name, sizeof name, "V%03d", i);
    ASSERT_EQ(IDM_idm_vvtbl_vvadd(1, name, "host"), i + 1);
  }
  EXPECT_EQ(IDM_idm_vvtbl_vvadd(1, "X", "host"), 0);
  EXPECT_EQ(IDM_idm_vvtbl_vvfndh("host"), 255);
  IDM_idm_vvtbl_vvdel(17);
  IDM_idm_vvtbl_vvdel(9);
  EXPECT_EQ(IDM_idm_vvtbl_vvadd(1, "X", "host"), 9);
  EXPECT_EQ(IDM_idm_vvtbl_vvadd(1, "Y", "host"), 17);
  EXPECT_EQ(IDM_idm_vvtbl_vvadd(1, "Z", "host"), 0);
}

TEST_F(VolumeTableTest, RefusesBadKindsAndNamesThatDoNotFit) {
  for (int kind : {0, 3, 5, 24, 32, -1}) EXPECT_EQ(IDM_idm_vvtbl_vvadd(kind, "A", "h"), 0) << kind;
  EXPECT_EQ(IDM_idm_vvtbl_vvadd(1, "ABCDEFGH", "h"), 0);                 // 8 characters
  EXPECT_EQ(IDM_idm_vvtbl_vvadd(1, "A", std::string(32, 'h').c_str()), 0);  // 32 characters
  EXPECT_NE(IDM_idm_vvtbl_vvadd(1, "ABCDEFG", std::string(31, 'h').c_str()), 0);
  int v = IDM_idm_vvtbl_vvfind("ABCDEFG");
  EXPECT_EQ(IDM_idm_vvtbl_vvqvdef(v, std::string(1024, 'd').c_str()), 0);
  EXPECT_EQ(IDM_idm_vvtbl_vvqvdef(v, std::string(1023, 'd').c_str()), 1);
}

TEST_F(VolumeTableTest, HostsAreSharedAndKeepTheirFirstKind) {
  int a = IDM_idm_vvtbl_vvadd(4, "A", "ws1");
  int b = IDM_idm_vvtbl_vvadd(1, "B", "ws1");
  IDM_idm_vvtbl_vvadd(2, "C", "ws2");
  EXPECT_EQ(IDM_idm_vvtbl_vvfndh("ws1"), 2);
  EXPECT_EQ(IDM_idm_vvtbl_vvtype(b, 0), 4);
  EXPECT_EQ(IDM_idm_vvtbl_vvtype(a, 1), 2);  // not connected
  IDM_idm_vvtbl_vvset(a, 1, 1);
  EXPECT_EQ(IDM_idm_vvtbl_vvtype(b, 1), 1);  // the state is the host's
  IDM_idm_vvtbl_vvdel(a);
  EXPECT_EQ(IDM_idm_vvtbl_vvfndh("ws1"), 1);
  EXPECT_EQ(IDM_idm_vvtbl_vvfndh("WS1"), 0);

  IdmHostEntry* h = IDM_idm_vvtbl_vvnxth("");
  ASSERT_NE(h, nullptr);
  EXPECT_STREQ(h->name, "ws1");
  h = IDM_idm_vvtbl_vvnxth("ws1");
  ASSERT_NE(h, nullptr);
  EXPECT_STREQ(h->name, "ws2");
  EXPECT_EQ(IDM_idm_vvtbl_vvnxth("ws2"), nullptr);
}

// Every volume of a host deleted and one added back with another kind: the
// host is found again by its name, so a walk over the hosts by name ends and
// meets each name once.
TEST_F(VolumeTableTest, HostWithoutVolumesIsFoundByNameAndTheWalkEnds) {
  int a = IDM_idm_vvtbl_vvadd(4, "A", "first");
  int h1 = IDM_idm_vvtbl_vvadd(4, "H1", "ws");
  int h2 = IDM_idm_vvtbl_vvadd(4, "H2", "ws");
  IDM_idm_vvtbl_vvdel(a);  // a lower free host entry
  IDM_idm_vvtbl_vvdel(h1);
  IDM_idm_vvtbl_vvdel(h2);
  EXPECT_EQ(IDM_idm_vvtbl_vvfndh("ws"), 0);
  int v = IDM_idm_vvtbl_vvadd(1, "V", "ws");
  ASSERT_NE(v, 0);
  EXPECT_EQ(IDM_idm_vvtbl_vvfndh("ws"), 1);
  EXPECT_EQ(IDM_idm_vvtbl_vvtype(v, 0), 1);  // a host without volumes takes the new kind

  std::vector<std::string> hosts;
  for (IdmHostEntry* h = IDM_idm_vvtbl_vvnxth(""); h != nullptr && hosts.size() < 10;
       h = IDM_idm_vvtbl_vvnxth(h->name))
    hosts.push_back(h->name);
  EXPECT_EQ(hosts, (std::vector<std::string>{"first", "ws"}));

  // The entry of a host without volumes is free for another name too.
  IDM_idm_vvtbl_vvadd(4, "B", "other");
  EXPECT_EQ(IDM_idm_vvtbl_vvfndh("other"), 1);
  EXPECT_EQ(IDM_idm_vvtbl_vvnxth("ws"), nullptr);
  EXPECT_STREQ(IDM_idm_vvtbl_vvnxth("")->name, "other");
}

TEST_F(VolumeTableTest, StatesKindsAndNames) {
  int s = IDM_idm_vvtbl_vvadd(1, "SV1", "host1");
  int g = IDM_idm_vvtbl_vvadd(8, "G1", "gxhost");
  EXPECT_EQ(IDM_idm_vvtbl_vvset(s, 2, 3), 0);
  EXPECT_EQ(IDM_idm_vvtbl_vvtype(s, 2), 0);
  EXPECT_EQ(IDM_idm_vvtbl_vvset(s, 7, 1), 1);
  EXPECT_EQ(IDM_idm_vvtbl_vvset(s, 2, 1), 1);
  EXPECT_EQ(IDM_idm_vvtbl_vvset(s, 3, 2), 1);
  EXPECT_EQ(IDM_idm_vvtbl_vvtype(s, 2), 1);
  EXPECT_EQ(IDM_idm_vvtbl_vvtype(s, 3), 2);
  EXPECT_EQ(IDM_idm_vvtbl_vvset(0, 2, 1), 0);

  EXPECT_EQ(IDM_idm_vvtbl_vvqvidx(s, 2), 1);
  EXPECT_EQ(IDM_idm_vvtbl_vvqvidx(s, 5), 0);
  EXPECT_EQ(IDM_idm_vvtbl_vvtype(s, 4), 2);
  EXPECT_EQ(IDM_idm_vvtbl_vvqvdef(s, "ABC"), 1);
  EXPECT_STREQ(IDM_idm_vvtbl_vvname(s, 2), "ABC");
  EXPECT_EQ(IDM_idm_vvtbl_vvname(s, 3), nullptr);
  EXPECT_EQ(IDM_idm_vvtbl_vvname(s, 7), nullptr);
  EXPECT_EQ(IDM_idm_vvtbl_vvtype(s, 6), 0);
  EXPECT_EQ(IDM_idm_vvtbl_vvtype(s, 5), 0);

  // A GX volume has a logon instead of a directory and index kind.
  EXPECT_EQ(IDM_idm_vvtbl_vvname(g, 2), nullptr);
  EXPECT_EQ(IDM_idm_vvtbl_vvqvdef(g, "X"), 0);
  EXPECT_EQ(IDM_idm_vvtbl_vvqvidx(g, 2), 0);
  EXPECT_EQ(IDM_idm_vvtbl_vvtype(g, 4), 0);
  EXPECT_EQ(IDM_idm_vvtbl_vvtype(g, 5), 0);
  EXPECT_EQ(IDM_idm_vvtbl_vvgxlog(g, "uid", "pw"), 1);
  EXPECT_EQ(IDM_idm_vvtbl_vvgxgrp(g, "grp", "usr"), 1);
  EXPECT_EQ(IDM_idm_vvtbl_vvtype(g, 5), 1);
  EXPECT_STREQ(IDM_idm_vvtbl_vvname(g, 3), "uid");
  EXPECT_STREQ(IDM_idm_vvtbl_vvname(g, 5), "grp");
  EXPECT_STREQ(IDM_idm_vvtbl_vvname(g, 6), "usr");
  EXPECT_EQ(IDM_idm_vvtbl_vvgxlog(s, "uid", "pw"), 0);

  // Id 0 and free entries.
  EXPECT_EQ(IDM_idm_vvtbl_vvname(0, 0), nullptr);
  EXPECT_STREQ(IDM_idm_vvtbl_vvname(200, 0), "");
  EXPECT_EQ(IDM_idm_vvtbl_vvname(200, 1), nullptr);
  EXPECT_EQ(IDM_idm_vvtbl_vvtype(200, 0), 0);
  // The id is the low byte of the argument.
  EXPECT_STREQ(IDM_idm_vvtbl_vvname(0x100 | s, 0), "SV1");
}

}  // namespace
