// The drawing server and workstation that the data manager's benchmarks run
// against: drives C and S in a directory of the benchmark's own, the system
// files that name server SRV1 on volume K:, a settings registry, the server
// set up with qvserveradm and started, and the data manager logged on as
// BENCH1.
#ifndef TARVEX_BENCH_IDM_BENCH_SERVER_H
#define TARVEX_BENCH_IDM_BENCH_SERVER_H

#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/idm/logon.h"
#include "idmsys/idm/runtime_config.h"
#include "support/qv_daemon.h"
#include "support/temp_dir.h"

namespace idmbench {

using AdminCommand = std::vector<std::string>;

inline bool admin(testsupport::QvDaemon& daemon, const AdminCommand& args, const std::string& input = "") {
  testsupport::ProgramRun run = daemon.admin(args, input);
  if (run.status != 0) std::fprintf(stderr, "qvserveradm failed: %s\n", run.output.c_str());
  return run.status == 0;
}

// Sets up SRV1 with volume K:, runs `commands` (groups, the account BENCH1
// with password "bench01" and its grants), starts the server and logs the
// data manager on.  False when any step fails.
inline bool start_server(testsupport::TempDir& dir, testsupport::QvDaemon& daemon,
                         const std::vector<AdminCommand>& commands) {
  for (char drive : {'C', 'S'}) std::filesystem::create_directories(dir.file(std::string("drive_") + drive));
  std::filesystem::create_directories(dir.file("drive_S/TARVEX"));
  testsupport::write_file(dir.file("drive_S/TARVEX/QVFILE4.SYS"), "QVSERVER=K:QVW_SRV1/K\nPRPRPRPR=K\n");
  testsupport::write_file(dir.file("drive_S/TARVEX/TARVEX4.SYS"), "");
  setenv("QVDRIVE_C", dir.file("drive_C").c_str(), 1);
  setenv("QVDRIVE_S", dir.file("drive_S").c_str(), 1);
  setenv("QVVOL", "S", 1);
  setenv("TARVEX_REGISTRY", dir.file("settings.ini").c_str(), 1);
  if (!admin(daemon, {"host", "add", "SRV1"}) || !admin(daemon, {"volume", "add", "SRV1", "K:"}))
    return false;
  for (const AdminCommand& c : commands) {
    bool account = c.size() > 2 && c[0] == "account";
    if (!admin(daemon, c, account ? "bench01\n" : "")) return false;
  }
  if (!daemon.start() || !IDMINI_idm_initial()) return false;
  IdmPrivilegeId logon{};
  std::strcpy(logon.user_id, "BENCH1");
  std::strcpy(logon.password, "bench01");
  return IDM_idm_system_setprivilege(&logon);
}

// Stores `data` as model `name` of GRP1 USR001 through the server and
// gives the path of the file the server keeps it in ("" on failure).
inline std::string store_model(testsupport::QvDaemon& daemon, const char* name, const std::string& data) {
  int h = 0, n = 0;
  if (C_dwg_open("SRV1", "K:", "GRP1", "USR001", name, 1, "0000......", 1, 0, &h) != 0 ||
      C_dwg_write(h, data.data(), static_cast<int>(data.size()), &n) != 0 || C_dwg_close(h) != 0)
    return "";
  const std::string file = std::string(name) + ".dwg";
  for (const auto& e : std::filesystem::recursive_directory_iterator(daemon.root()))
    if (e.path().filename() == file) return e.path().string();
  return "";
}

}  // namespace idmbench

#endif
