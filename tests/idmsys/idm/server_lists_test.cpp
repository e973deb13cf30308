// Group, user, server directory, drive and volume lists across their pages
// and end codes, and the names of a page taken only within it.
#include "idmsys/idm/server_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/idm/list_append.h"
#include "idmsys/idm/privilege_volume.h"
#include "platform/qvtcpt41/server/bookkeeping.h"
#include "server_fixture.h"

namespace {

// These tests run the list calls against a live daemon and check the records, the error codes and,
// through the transport's journal, how many requests a list took. A typical test logs on, adds
// names or directories on the server, resets the journal so that only the list's own calls count,
// and then lists into a fresh buffer. The last test needs no server and checks how names are cut
// from a page of bytes.
class ServerLists : public testsupport::ServerFixture {
 protected:
  // Owns a record buffer for the length of a test. It must not be copied, since each copy would
  // free the same storage.
  struct List {
    IdmMem mem;
    explicit List(int type) { IDM_idm_idmmem_init(&mem, type); }
    ~List() { IDM_idm_idmmem_free(&mem); }
    // Reads the text at a byte offset of record i, stepping by the record size of the buffer's
    // type. Byte 0 is the volume number, byte 1 starts the group or the path, and byte 6 the user.
    std::string at(uint32_t i, size_t offset) const {
      const char* r = static_cast<const char*>(mem.storage) + i * idm_mem_record_size(static_cast<int>(mem.type));
      return r + offset;
    }
  };

  // Adds names to the SRV1 registry in one transaction.
  void add_to_registry(const std::string& group, int groups, int users) {
    // Writes straight into the daemon's database file while the daemon runs, which spares one
    // admin program run for each of hundreds of names.
    qvserver::Bookkeeping db;
    std::string error;
    ASSERT_TRUE(db.open(daemon_.root() + "/qvserver.db", qvserver::Bookkeeping::Make::none, false, error)) << error;
    qvserver::Bookkeeping::Transaction t(db);
    for (int i = 0; i < groups; ++i) db.add_group("SRV1", "G" + std::to_string(100 + i));
    // Starting at 10000 keeps the numbers equally long, so sorting by text matches the numeric
    // order: 201 users end with U10200.
    for (int i = 0; i < users; ++i) db.add_user("SRV1", group, "U" + std::to_string(10000 + i));
    ASSERT_TRUE(t.commit());
  }

  // Makes general files on SRV1 (so their directories exist).
  static void make_file(const std::string& path) {
    int h = 0;
    ASSERT_EQ(C_gfl_open("SRV1", path.c_str(), 1, &h), 0) << path;
    C_gfl_close(h);
  }

  static IdmModelSC directory(const char* volume, const char* dir) {
    IdmModelSC r{};
    r.vol = static_cast<uint8_t>(vol(volume));
    std::snprintf(r.path, sizeof r.path, "%s", dir);
    return r;
  }
};

}  // namespace

TEST_F(ServerLists, GroupsInBlocksOf100) {
  IdmModelS k = place("K", "", "");
  List groups(IDM_REC_S);
  // Nobody has logged on yet, so the list is refused.
  EXPECT_EQ(IDM_idm_group_list(&k, nullptr, &groups.mem), 0);
  EXPECT_EQ(last_error(), IDM_INVALID_USER_ID);
  // USER02 has no rights on any group, yet sees them all: listing groups takes a logon but no
  // grant.
  ASSERT_EQ(logon("USER02", "pass02"), 1);
  ASSERT_EQ(IDM_idm_group_list(&k, nullptr, &groups.mem), 1);
  ASSERT_EQ(groups.mem.used, 2u);
  EXPECT_EQ(groups.at(0, 1), "GRP1");
  EXPECT_EQ(groups.at(1, 1), "GRP2");
  EXPECT_EQ(groups.at(1, 6), "");  // only the group is filled
  // With GRP1 and GRP2 this makes 230 groups.
  add_to_registry("", 228, 0);
  reset_journal();
  List more(IDM_REC_X);
  ASSERT_EQ(IDM_idm_group_list(&k, nullptr, &more.mem), 1);
  EXPECT_EQ(more.mem.used, 230u);
  EXPECT_EQ(calls("_C_RPR04"), 4);  // 100, 100, 30 and the end
}

TEST_F(ServerLists, ARegistryWithoutGroups) {
  admin({"host", "add", "E1"});
  admin({"volume", "add", "E1", "E:"});
  admin({"account", "add", "E1", "USER01"}, "pass01\n");
  int e = IDM_idm_vvtbl_vvadd(4, "E", "E1");
  IDM_idm_vvtbl_vvqvdef(e, "E:");
  // This comes before the logon, and E1 has a USER01 account of its own for it.
  ASSERT_EQ(IDM_idm_qvpriv_set(e, 1), 1);
  ASSERT_EQ(logon("USER01", "pass01"), 1);
  IdmModelS rec = place("E", "", "");
  List groups(IDM_REC_S);
  // Tracing is on for this one call and off again before the checks, so a failed check cannot
  // leave it on for later tests.
  idm_set_debug_mask(DEBUG_FUNC);
  testing::internal::CaptureStdout();
  EXPECT_EQ(IDM_idm_group_list(&rec, nullptr, &groups.mem), 0);
  std::string out = testing::internal::GetCapturedStdout();
  idm_set_debug_mask(0);
  EXPECT_EQ(last_error(), IDM_GROUP_NO_EXIST);
  EXPECT_NE(out.find("Error group_list  host <E1> vol <>\n"), std::string::npos) << out;
}

TEST_F(ServerLists, UsersInBlocksOf100) {
  ASSERT_EQ(logon("USER01", "pass01"), 1);
  IdmModelS rec = place("K", "GRP1", "");
  List users(IDM_REC_S);
  ASSERT_EQ(IDM_idm_user_list(&rec, nullptr, &users.mem), 1);
  ASSERT_EQ(users.mem.used, 2u);
  EXPECT_EQ(users.at(1, 6), "USR002");
  admin({"group", "add", "SRV1", "GRP3"});
  rec = place("K", "GRP3", "");
  // A group without users is an error and not an empty list.
  EXPECT_EQ(IDM_idm_user_list(&rec, nullptr, &users.mem), 0);
  EXPECT_EQ(last_error(), IDM_USER_NO_EXIST);
  add_to_registry("GRP3", 0, 201);
  reset_journal();
  List many(IDM_REC_X);
  ASSERT_EQ(IDM_idm_user_list(&rec, nullptr, &many.mem), 1);
  EXPECT_EQ(many.mem.used, 201u);
  EXPECT_EQ(many.at(200, 6), "U10200");
  // Pages of 100, 100 and 1, then the call that answers the end.
  EXPECT_EQ(calls("_C_RPR08"), 4);
}

// Buffers whose records cannot hold a user record (4 and 8 bytes against a
// user at byte 6) are refused before anything is asked or written; client
// records hold one.
TEST_F(ServerLists, UsersOnlyIntoRecordsThatHoldThem) {
  ASSERT_EQ(logon("USER01", "pass01"), 1);
  IdmModelS rec = place("K", "GRP1", "");
  for (int type : {5, 6}) {
    List small(type);
    // Storage is allocated beforehand, so the refusal comes from the record type and not from a
    // missing buffer.
    ASSERT_EQ(IDM_idm_idmmem_allocate(&small.mem, 1), 1);
    reset_journal();
    EXPECT_EQ(IDM_idm_user_list(&rec, nullptr, &small.mem), 0) << type;
    EXPECT_EQ(last_error(), IDM_INVALID_ARG) << type;
    EXPECT_EQ(small.mem.used, 0u) << type;
    // No request went out, so the type is checked before the server is asked.
    EXPECT_EQ(calls("_C_RPR08"), 0) << type;
  }
  List client(IDM_REC_SC);
  ASSERT_EQ(IDM_idm_user_list(&rec, nullptr, &client.mem), 1);
  ASSERT_EQ(client.mem.used, 2u);
  // The user lies at byte 6 here too, inside the bytes that a directory record uses for its path.
  EXPECT_EQ(client.at(1, 6), "USR002");
}

TEST_F(ServerLists, ServerDirectoriesTenACall) {
  ASSERT_EQ(logon("USER01", "pass01"), 1);
  int error = 0;
  // The connection is made first, because make_file calls the client library directly with the
  // host's name.
  ASSERT_EQ(IDM_idm_qvsocket_manager(vol("K"), nullptr, &error), 1);
  for (int i = 0; i < 10; ++i) make_file("K:\\DWG\\S" + std::to_string(10 + i) + "\\F");
  make_file("K:\\EMPTY\\F");
  IdmModelSC dwg = directory("K", "K:\\DWG");
  // The last two numbers are how many directories to skip and how many to take, where 0 takes all.
  IdmListPos all{1, 0, 0};
  List dirs(IDM_REC_SC);
  reset_journal();
  ASSERT_EQ(IDM_idm_svdir_list(&dwg, nullptr, &all, &dirs.mem), 1);
  EXPECT_EQ(dirs.mem.used, 10u);
  EXPECT_EQ(dirs.at(9, 1), "S19");
  EXPECT_EQ(calls("_C_GFL15"), 2);  // the second answers 18: the end
  // An eleventh directory no longer fits the first page of ten, so the list must carry on into the
  // second.
  make_file("K:\\DWG\\S20\\F");
  List more(IDM_REC_XC);
  ASSERT_EQ(IDM_idm_svdir_list(&dwg, nullptr, &all, &more.mem), 1);
  EXPECT_EQ(more.mem.used, 11u);
  // Skips S10 and S11 and takes S12 to S14.
  IdmListPos some{1, 2, 3};
  List three(IDM_REC_SC);
  ASSERT_EQ(IDM_idm_svdir_list(&dwg, nullptr, &some, &three.mem), 1);
  ASSERT_EQ(three.mem.used, 3u);
  EXPECT_EQ(three.at(0, 1), "S12");
  // The pattern is passed as a flag saying that one is given, followed directly by its text. Of
  // S10 to S20 only S20 matches.
  struct {
    int32_t given;
    char text[8];
  } pattern = {1, "S2*"};
  List matching(IDM_REC_SC);
  ASSERT_EQ(IDM_idm_svdir_list(&dwg, &pattern, &all, &matching.mem), 1);
  EXPECT_EQ(matching.mem.used, 1u);
  // This directory holds a file but no subdirectory, which is reported as a missing path.
  IdmModelSC empty = directory("K", "K:\\EMPTY");
  EXPECT_EQ(IDM_idm_svdir_list(&empty, nullptr, &all, &dirs.mem), 0);
  EXPECT_EQ(last_error(), IDM_PATH_NO_EXIST);
  List wrong(IDM_REC_S);
  EXPECT_EQ(IDM_idm_svdir_list(&dwg, nullptr, &all, &wrong.mem), 0);
  EXPECT_EQ(last_error(), IDM_INVALID_ARG);
}

TEST_F(ServerLists, DirectoryChecksAndDrives) {
  ASSERT_EQ(logon("USER01", "pass01"), 1);
  int error = 0;
  ASSERT_EQ(IDM_idm_qvsocket_manager(vol("K"), nullptr, &error), 1);
  // Creating the file also creates DWG, which the first check below needs.
  make_file("K:\\DWG\\F");
  IdmModelSC dwg = directory("K", "K:\\DWG"), unix_form = directory("K", "/usr/dwg"),
             none = directory("K", "K:\\NONE");
  EXPECT_EQ(idm_svdir_check(&dwg), 1);
  EXPECT_EQ(idm_svdir_check(&unix_form), 0);
  EXPECT_EQ(last_error(), IDM_PATH_NO_EXIST);
  EXPECT_EQ(idm_svdir_check(&none), 0);
  EXPECT_EQ(last_error(), IDM_PATH_NO_EXIST);

  IdmModelSC srv = directory("K", ""), local = directory("S", "");
  IdmListPos all{1, 0, 0};
  List drives(IDM_REC_SC);
  // An empty path is enough here, as the volume alone picks the host. SRV1 has the one volume K:.
  ASSERT_EQ(IDM_idm_svdrv_list(&srv, &all, &drives.mem), 1);
  ASSERT_EQ(drives.mem.used, 1u);
  EXPECT_EQ(drives.at(0, 1), "K:");
  List own(IDM_REC_SC);
  ASSERT_EQ(IDM_idm_svdrv_list(&local, &all, &own.mem), 1);  // the drive table's: C and S
  ASSERT_EQ(own.mem.used, 2u);
  EXPECT_EQ(own.at(1, 1), "S:");
}

TEST_F(ServerLists, VolumesByTheBuffersKind) {
  // The record type chooses the list: model records get the whole volume table, client records
  // only the current directory's volume.
  List servers(IDM_REC_S), dirs(IDM_REC_XC);
  ASSERT_EQ(IDM_idm_vol_list(&servers.mem), 1);
  ASSERT_EQ(IDM_idm_vol_list(&dirs.mem), 1);
  std::string names;
  // Goes through unsigned char so that a volume number above 127 does not turn negative. A number
  // of 0 gives an empty string, whose [0] is still a valid zero.
  for (uint32_t i = 0; i < servers.mem.used; ++i)
    names += IDM_idm_vvtbl_vvname(static_cast<uint8_t>(servers.at(i, 0)[0]), 0) + std::string(" ");
  EXPECT_EQ(names, "C K L M N S ");
  ASSERT_EQ(dirs.mem.used, 1u);  // the current directory's volume alone
  EXPECT_EQ(IDM_idm_vvtbl_vvtype(static_cast<uint8_t>(dirs.at(0, 0)[0]), 4), 4);
  // Empties the volume table, after which the list fails instead of returning no records.
  IDM_idm_vvtbl_vvinit();
  EXPECT_EQ(IDM_idm_vol_list(&servers.mem), 0);
  EXPECT_EQ(last_error(), IDM_VOL_NO_EXIST);
}

TEST(PageNames, TakenOnlyWithinThePageAndTheField) {
  std::vector<std::string> names;
  // The size passed is 8, which leaves out the terminator that the compiler adds behind "F".
  const char page[] = "AB\0CDE\0F";
  EXPECT_TRUE(idm::take_page_names(page, 8, 2, true, 0, 1024, &names));
  EXPECT_EQ(names, (std::vector<std::string>{"AB", "CDE"}));
  EXPECT_FALSE(idm::take_page_names(page, 8, 3, true, 0, 1024, &names));  // "F" has no end in the page
  EXPECT_FALSE(idm::take_page_names(page, 8, 2, true, 0, 2, &names));     // "CDE" does not fit
  // Fixed fields have no terminators: each name takes four bytes and loses its trailing blanks, so
  // "GR  " gives "GR".
  const char fixed[] = "GRP1GR  ";
  EXPECT_TRUE(idm::take_page_names(fixed, 8, 2, false, 4, 4, &names));
  // AB and CDE from the earlier call are gone: the names are replaced, not appended.
  EXPECT_EQ(names, (std::vector<std::string>{"GRP1", "GR"}));
  // Three fields of four bytes need 12, but the page has 8.
  EXPECT_FALSE(idm::take_page_names(fixed, 8, 3, false, 4, 4, &names));  // more than the page holds
}
