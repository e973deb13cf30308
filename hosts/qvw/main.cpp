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

#include "common/drive_table.h"
#include "common/program_args.h"
#include "hosts/qvw/pdm_server.h"
#include "hosts/qvw/session.h"
#include "pdmlaunch/queue_file.h"

namespace {

int kind_of(const char* argv0) {
  const char* slash = std::strrchr(argv0, '/');
  std::string name = slash ? slash + 1 : argv0;
  if (name == "qvviewer") return 2;
  if (name == "solid") return 3;
  return 1;
}

const char kUsage[] =
    "usage: qvw [-M module]... SCRIPT\n"
    "       qvw [-ID id] [-DWG drawing]\n";

const char kHelp[] =
    "\n"
    "The stand-in CAD main program (also started as qvviewer and solid).\n"
    "\n"
    "With a SCRIPT it loads the modules paramdes, partsfn and draftfn from the\n"
    "library folder beside it (and those named by -M or QVW_MODULES), runs the\n"
    "session script and prints its transcript.  A script holds one operator or\n"
    "host action a line (menu picks, element picks, key-ins; open, draw, svg,\n"
    "save, idm, expect ...; the words are listed at the top of\n"
    "platform/dlgmgr/session_script.h); '#' begins a comment.  Drawings it\n"
    "opens and saves are drawing files; svg writes a picture of a view.\n"
    "\n"
    "Without a script it stands in for the program the launch bridge\n"
    "(pdmlaunch) starts: it opens its main window, marks the entries of its\n"
    "queue file (PDMBASE.DAT, PDMVIEW.DAT or PDMSOLID.DAT in TEMP) done and\n"
    "ends after 120 idle looks half a second apart (QVW_IDLE_POLLS,\n"
    "QVW_PDM_OUTCOME=done|keep|exit).  It does so when -ID or -DWG is given\n"
    "(-DWG names a drawing file that must exist), or when its queue file\n"
    "exists; with no arguments and no queue file it prints this usage.\n"
    "\n"
    "A session that logs on to the data manager starts a drawing server\n"
    "(qvserverd) in the background when none answers, with its store under\n"
    "~/.local/share/tarvex/qvserver.  The modules' system directory is\n"
    "TARVEX on the drive QVVOL names, else on the drive of the current\n"
    "directory; drive X is the folder QVDRIVE_X.\n"
    "\n"
    "Exit status: 0 when every action was carried out, 1 when the session\n"
    "failed (the reason names the script line), 2 for a wrong use, a script\n"
    "or module that cannot be loaded.\n";

int usage(const std::string& message) { return program_args::usage_error("qvw", message, kUsage); }

// A -DWG value in the system's form (drive letter, backslashes) or a host
// path: "" when it names a readable drawing file, else what is wrong.
std::string drawing_problem(const std::string& dwg) {
  std::string host;
  if (!sys::path_to_host(dwg.c_str(), host)) return "no such drawing (its drive is not configured)";
  return program_args::unreadable(host.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  qvw::PdmServeOptions options;
  qvw::SessionOptions session;
  options.kind = kind_of(argc > 0 ? argv[0] : "qvw");
  bool id = false;
  for (int i = 1; i < argc; ++i) {
    if (program_args::is_help(argv[i])) return program_args::help(kUsage, kHelp);
    if (argv[i][0] != '-') {
      if (!session.script.empty()) return usage(std::string("one script at a time: ") + argv[i] + " is one word too many");
      session.script = argv[i];
      continue;
    }
    bool id_word = std::strcmp(argv[i], "-ID") == 0;
    bool dwg = std::strcmp(argv[i], "-DWG") == 0;
    bool module = std::strcmp(argv[i], "-M") == 0;
    if (!(id_word || dwg || module)) return usage(std::string("unknown option ") + argv[i]);
    if (i + 1 == argc) return usage(std::string(argv[i]) + " lacks its value");
    if (dwg) options.dwg = argv[i + 1];  // the session id is not used yet
    if (module) session.modules.push_back(argv[i + 1]);
    id = id || id_word;
    ++i;
  }
  if (!session.script.empty()) {
    if (std::string why = program_args::unreadable(session.script.c_str()); !why.empty())
      return usage(session.script + ": " + why);
    qvw::session_modules_from_env(&session);
    session.optional = {"paramdes", "partsfn", "draftfn"};
    return qvw::run_session(session, stdout, stderr);
  }
  if (!session.modules.empty()) return usage("-M needs a SCRIPT");
  if (!options.dwg.empty()) {
    if (std::string why = drawing_problem(options.dwg); !why.empty()) {
      std::fprintf(stderr, "qvw: %s: %s\n", options.dwg.c_str(), why.c_str());
      return 2;
    }
  }
  // The launch bridge writes the queue file before it starts the program,
  // and passes -ID and -DWG only when it was given them: a start without
  // arguments serves when the queue file is there.
  const std::string queue = pdm::pdm_queue_path(options.kind);
  if (!id && options.dwg.empty() && program_args::unreadable(queue.c_str()) == "no such file")
    return usage("");
  if (!qvw::pdm_serve_settings(&options)) {
    std::fprintf(stderr, "qvw: QVW_PDM_OUTCOME or QVW_IDLE_POLLS not understood\n");
    return 2;
  }
  std::fprintf(stderr, "qvw: serving the launch bridge's queue file %s until it has been idle for %d looks %d ms apart\n",
               queue.c_str(), options.idle_polls, options.poll_ms);
  return qvw::pdm_serve(options, stdout);
}
