// A configured workstation with a drawing server of the test's own: the
// system-file fixture's drives C and S (S the system drive), system file 2
// naming the volume K on host SRV1 (directory "K:") and L, M, N on hosts
// H2, H3, H4, the privilege volume K, and a daemon whose store knows them:
// groups GRP1 (users USR001, USR002) and GRP2 (USR003, part-number fields
// AB 5, CD 10, EF 5) on SRV1's registry, which governs H2 to H4 too; the
// accounts USER01 (kinds 1 to 5 on GRP1's users) and USER02 (no rights),
// and the local host QVLOCAL without logon.  The data manager's
// process-wide state starts afresh; the transport's journal and faults are
// reached through the library that the binding loads.
#ifndef TARVEX_TESTS_IDMSYS_IDM_SERVER_FIXTURE_H
#define TARVEX_TESTS_IDMSYS_IDM_SERVER_FIXTURE_H

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config_fixture.h"
#include "idmsys/dwgclient/transport.h"
#include "idmsys/idm/connection_pool.h"
#include "idmsys/idm/gx_transfer.h"
#include "idmsys/idm/logon.h"
#include "idmsys/idm/pn_fields.h"
#include "idmsys/idm/startup.h"
#include "platform/qvtcpt41/qvtcpt41.h"
#include "support/qv_daemon.h"

namespace testsupport {

class ServerFixture : public ConfigFixture {
 protected:
  void SetUp() override {
    ConfigFixture::SetUp();
    set_env("QVSVPATH", nullptr);
    set_env("IDMCONNECT", nullptr);
    std::vector<AdminStep> steps{{{"host", "add", "SRV1"}, ""}, {{"volume", "add", "SRV1", "K:"}, ""}};
    for (const char* h : {"H2", "H3", "H4"}) {
      steps.push_back({{"host", "add", h, "--registry", "SRV1"}, ""});
      steps.push_back({{"volume", "add", h, std::string(1, static_cast<char>('L' + (h[1] - '2'))) + ":"}, ""});
    }
    steps.insert(steps.end(),
                 {{{"host", "add", "QVLOCAL"}, ""},
                  {{"logon-required", "QVLOCAL", "no"}, ""},
                  {{"group", "add", "SRV1", "GRP1", "USR001", "USR002"}, ""},
                  {{"group", "add", "SRV1", "GRP2", "USR003", "--fields", "AB:5,CD:10,EF:5"}, ""},
                  {{"account", "add", "SRV1", "USER01"}, "pass01\n"},
                  {{"account", "add", "SRV1", "USER02"}, "pass02\n"},
                  {{"grant", "SRV1", "USER01", "GRP1", "*", "1", "2", "3", "4", "5"}, ""}});
    add_store_steps(steps);
    ProgramRun prepared = daemon_.prepare_store(steps);
    ASSERT_EQ(prepared.status, 0) << prepared.output;
    ASSERT_TRUE(daemon_.start());
    write_system_file("QVFILE4.SYS",
                      "QVSERVER=K:QVW_SRV1/K\nQVSERVER=L:QVW_H2/L\nQVSERVER=M:QVW_H3/M\nQVSERVER=N:QVW_H4/N\n" +
                          system_file_);
    write_system_file("TARVEX4.SYS", "");
    ASSERT_EQ(IDMINI_idm_initial(), 1) << IDM_idm_idmerr_get_error(nullptr);
    lib_ = dlopen(TARVEX_LIB_DIR "/libqvtcpt41.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib_, nullptr) << dlerror();
    proc<decltype(qvtcpt41_reset_journal)>("qvtcpt41_reset_journal")();
  }

  void TearDown() override {
    if (lib_) {
      // The library's connections end with this test's server.
      for (const char* host : {"SRV1", "H2", "H3", "H4", "QVLOCAL", "GX1"}) proc<decltype(_C_CTL03)>("_C_CTL03")(host);
      proc<decltype(qvtcpt41_reset_journal)>("qvtcpt41_reset_journal")();
      dlclose(lib_);
    }
    ConfigFixture::TearDown();
  }

  void reset() override {
    ConfigFixture::reset();
    idm::reset_connection_pool();
    idm::forget_logon();
    idm::forget_gx_logon();
    idm::reset_pnfields();
    idm::reset_startup();
  }

  // Further qvserveradm steps of a derived fixture, run on the store
  // before its daemon starts.
  virtual void add_store_steps(std::vector<AdminStep>&) {}

  void admin(const std::vector<std::string>& args, const std::string& input = "") {
    ProgramRun run = daemon_.admin(args, input);
    ASSERT_EQ(run.status, 0) << run.output;
  }

  template <class F>
  F* proc(const char* name) {
    return reinterpret_cast<F*>(dlsym(lib_, name));
  }
  int calls(const char* procedure) { return proc<decltype(qvtcpt41_call_count)>("qvtcpt41_call_count")(procedure); }
  // A fault stays until the journal is reset, which clears the counts too.
  void fault(const char* procedure, int code) { proc<decltype(qvtcpt41_set_fault)>("qvtcpt41_set_fault")(procedure, code); }
  void reset_journal() { proc<decltype(qvtcpt41_reset_journal)>("qvtcpt41_reset_journal")(); }

  static int last_error() { return IDM_idm_idmerr_get_error(nullptr); }
  static int vol(const char* name) { return IDM_idm_vvtbl_vvfind(name); }

  // Logs on with a logon of the test (never a password of the product).
  static int logon(const char* id, const char* password) {
    IdmPrivilegeId l{};
    std::memcpy(l.user_id, id, strnlen(id, 8));
    std::memcpy(l.password, password, strnlen(password, 8));
    return IDM_idm_system_setprivilege(&l);
  }

  static IdmModelS place(const char* volume, const char* group, const char* user) {
    IdmModelS r{};
    r.vol = static_cast<uint8_t>(vol(volume));
    std::snprintf(r.group, sizeof r.group, "%s", group);
    std::snprintf(r.user, sizeof r.user, "%s", user);
    return r;
  }

  // More lines of system file 2, changed before SetUp.
  std::string system_file_ = "PRPRPRPR=K\n";
  QvDaemon daemon_{false};
  void* lib_ = nullptr;
};

}  // namespace testsupport

#endif
