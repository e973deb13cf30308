// qvw: the stand-in main program of the CAD system.
//
//   qvw [-ID id] [-DWG drawing]
//   qvw [-M module]... SCRIPT
//
// Started under the name qvw it is the base program, as qvviewer the
// viewer, as solid the solid modeller.  Without a script it opens its main
// window and serves the launch bridge's queue file of its kind until it has
// been idle for a while (see pdm_server.h for the settings).  With a script
// it loads the system's modules paramdes, partsfn and draftfn where present
// in the library folder beside its own (see module_loader.h), then the
// modules named by -M and QVW_MODULES from that folder or the loader's
// path, runs the session script and prints its transcript (see session.h).
// The modules' system directory is TARVEX on the system volume: the drive
// QVVOL names, else the drive of the current directory (drives are folders
// named by QVDRIVE_<letter>, which a script's `env` line may set).
#include <cstdio>
#include <cstring>
#include <string>

#include "hosts/qvw/pdm_server.h"
#include "hosts/qvw/session.h"

namespace {

int kind_of(const char* argv0) {
  const char* slash = std::strrchr(argv0, '/');
  std::string name = slash ? slash + 1 : argv0;
  if (name == "qvviewer") return 2;
  if (name == "solid") return 3;
  return 1;
}

int usage() {
  std::fprintf(stderr,
               "usage: qvw [-ID id] [-DWG drawing]\n       qvw [-M module]... SCRIPT\n"
               "system directory: TARVEX on drive QVVOL, else on the drive of the current directory;\n"
               "drive X is the folder QVDRIVE_X\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  qvw::PdmServeOptions options;
  qvw::SessionOptions session;
  options.kind = kind_of(argc > 0 ? argv[0] : "qvw");
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] != '-') {
      if (!session.script.empty()) return usage();
      session.script = argv[i];
      continue;
    }
    bool id = std::strcmp(argv[i], "-ID") == 0;
    bool dwg = std::strcmp(argv[i], "-DWG") == 0;
    bool module = std::strcmp(argv[i], "-M") == 0;
    if (!(id || dwg || module) || i + 1 == argc) return usage();
    if (dwg) options.dwg = argv[i + 1];  // the session id is not used yet
    if (module) session.modules.push_back(argv[i + 1]);
    ++i;
  }
  if (!session.script.empty()) {
    qvw::session_modules_from_env(&session);
    session.optional = {"paramdes", "partsfn", "draftfn"};
    return qvw::run_session(session, stdout, stderr);
  }
  if (!session.modules.empty()) return usage();
  if (!qvw::pdm_serve_settings(&options)) {
    std::fprintf(stderr, "qvw: QVW_PDM_OUTCOME or QVW_IDLE_POLLS not understood\n");
    return 2;
  }
  return qvw::pdm_serve(options, stdout);
}
