// Recorded type and kind, program names, program check, stand-alone
// decision, process look-up and program start.
#include "idmsys/idm/translator/dfif_module.h"
#include "idmsys/idm/translator/dfif_process.h"

#include <dirent.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "idmsys/dwgclient/port_settings.h"
#include "idmsys/dwgclient/transport.h"
#include "platform/envlib/envlib.h"

// Names the translator program from a recorded type and kind, checks whether it is installed or
// running, and starts it. The pair has to be recorded first through operation 0 of
// DFIF_dfif_kindofmodule; the program names and the program check read it back and fail without
// it. DFIF_dfif_spawn joins the parts: process look-up, name, directory, stand-alone decision,
// port, and then the new process. The recorded pair and the stand-alone decision are shared
// variables without a lock, and they last until reset_module_state.
extern char** environ;

namespace dfif {

bool is_unix_type(int type) { return type == 10 || type == 11; }

namespace {

int g_type = 0;        // 0 none recorded
int g_kind = -1;
int g_standalone = 0;  // 0 not decided, 1 stand-alone, 2 TCP/IP

// The operating-system type of this platform: the row whose socket
// library is loaded.
int platform_type() { return 1; }

// The row comes from name_row, the column is the kind: type 1 with kind 2 gives row 0 and
// \KVTRW_B.EXE. The entries start with a separator that callers skip with name + 1, so a new entry
// without one would lose its first letter.
const char* const kFiles[3][4] = {
    {"\\KVTRW_T.EXE", "\\KVTRW_C.EXE", "\\KVTRW_B.EXE", "\\KVTRW_C.EXE"},
    {"\\KVTR2_T.EXE", "\\KVTR2_C.EXE", "\\KVTR2_B.EXE", "\\KVTR2_C.EXE"},
    {"/kvtrx_t", "/kvtrx_c", "/kvtrx_b", "/kvtrx_c"},
};

// The type is judged before the kind, so type 0 gives -1 whatever the kind. The row is set even
// for a bad kind; index kFiles only after a result of 0.
int name_row(int type, int kind, int& row) {
  if (type == 0) return -1;
  int bad;
  if (type == 1 || type == 2) { row = 0; bad = -2; }
  else if (type == 3) { row = 1; bad = -3; }
  else if (is_unix_type(type)) { row = 2; bad = -4; }
  else return -5;
  return kind < 0 || kind > 3 ? bad : 0;
}

const char* const kAlonePorts[4] = {"DFMALONE", "DFIALONE", "DFBALONE", nullptr};

}  // namespace

int module_file_for(int type, int kind, char* name) {
  int row = 0;
  int r = name_row(type, kind, row);
  if (r != 0) return r;
  std::strcpy(name, kFiles[row][kind]);
  return 0;
}

// Takes the text between separator and dot: \KVTR2_C.EXE becomes KVTR2_C. The UNIX names have no
// dot and are taken whole.
int module_name_for(int type, int kind, char* name) {
  int row = 0;
  int r = name_row(type, kind, row);
  if (r != 0) return r;
  const char* file = kFiles[row][kind] + 1;
  const char* dot = std::strchr(file, '.');
  size_t n = dot ? static_cast<size_t>(dot - file) : std::strlen(file);
  std::memcpy(name, file, n);
  name[n] = '\0';
  return 0;
}

// A setting that fills all 255 characters may be cut short, so it is passed over for the default,
// as an unset one is. A relative setting does not fall back to the default but gives the empty
// result, which callers take as "no program".
std::string translator_dir() {
  char setting[256];
  int n = dwg_os_getenv("KVTRPATH", setting, sizeof setting - 1);
  std::string dir;
  if (n > 0 && n < static_cast<int>(sizeof setting) - 1) {
    dir.assign(setting);
  } else {
    dir = dwgtp::default_library_dir();
    if (dir.empty()) return {};
    dir += "../bin/";
  }
  if (dir.empty() || dir[0] != '/') return {};
  if (dir.back() != '/') dir += '/';
  return dir;
}

// chkhname keeps its own copy of type and kind, which this leaves alone; reset_multi_state is what
// makes it read them again.
void reset_module_state() {
  g_type = 0;
  g_kind = -1;
  g_standalone = 0;
}

}  // namespace dfif

extern "C" {

// The first recording wins: a later operation 0 returns 0 and keeps the old pair, even when it
// brings another kind. Only kinds 0 to 3 are recorded, which lets DFIF_dfif_spawn index its port
// table by kind without a check.
int DFIF_dfif_kindofmodule(int operation, int kind, int* type_out, int* kind_out) {
  if (operation == 0) {
    if (dfif::g_type != 0) return 0;
    if (kind < 0 || kind > 9) return -1;
    int type = dfif::platform_type();
    if (type != 1 && type != 2 && type != 3 && type != 10 && type != 11 && type != 19) return -1;
    if (kind > 3) return -1;
    dfif::g_type = type;
    dfif::g_kind = kind;
    return 0;
  }
  if (dfif::g_type == 0 || dfif::g_type == 19) return -1;
  if (type_out) *type_out = dfif::g_type;
  if (kind_out) *kind_out = dfif::g_kind;
  return 0;
}

int dfif_module_file(char* name) {
  int type = 0, kind = -1;
  if (DFIF_dfif_kindofmodule(1, 0, &type, &kind) != 0) return -1;
  return dfif::module_file_for(type, kind, name);
}

int dfif_module_name(char* name) {
  int type = 0, kind = -1;
  if (DFIF_dfif_kindofmodule(1, 0, &type, &kind) != 0) return -1;
  return dfif::module_name_for(type, kind, name);
}

int chkstandalone(void) {
  dfif::banner_start("chkstandalone", '-');
  int result = dfif::decide_standalone();
  dfif::banner_end("chkstandalone", '-');
  return result;
}

}  // extern "C"

namespace dfif {

// The first full decision is kept, so a later change of QVSTANDALONE has no effect until
// reset_module_state. When no type is recorded yet, the 0 is not kept and the next call decides
// anew. A null value or one not starting with Y or y means TCP/IP.
int decide_standalone() {
  if (dfif::g_standalone != 0) {
    dfif_trace("chkstandalone : Environment Check  already Ended");
    dfif_trace(dfif::g_standalone == 1 ? "chkstandalone : Out :Stand Alone Environment"
                                       : "chkstandalone : Out :TCP/IP Environment");
    return dfif::g_standalone == 1 ? 1 : 0;
  }
  dfif_trace("chkstandalone : First Check Environment");
  int type = 0, kind = 0;
  if (DFIF_dfif_kindofmodule(1, 0, &type, &kind) != 0) {
    dfif_trace("chkstandalone : Couldn't Get OS Type");
    return 0;
  }
  if (dfif::is_unix_type(type)) {
    dfif_trace("chkstandalone : OS is UNIX");
    dfif::g_standalone = 2;
    return 0;
  }
  const char* value = C_regist_GetModuleKey("COMMON", "QVSTANDALONE");
  if (value && (value[0] == 'Y' || value[0] == 'y')) {
    dfif_trace("chkstandalone : Out :Stand Alone Environment");
    dfif::g_standalone = 1;
    return 1;
  }
  dfif_trace("chkstandalone : Out :TCP/IP Environment");
  dfif::g_standalone = 2;
  return 0;
}

}  // namespace dfif

extern "C" {

int DFIF_dfif_dfcheck(void) {
  dfif::banner_start("dfcheck", '-');
  int result = 0;
  char name[32];
  int r = dfif_module_file(name);
  std::string dir = dfif::translator_dir();
  if (r != 0) {
    dfif_trace("dfcheck : set_name iret = %d", r);
    result = 10;
  } else {
    dfif_trace("dfcheck : Check [%s] module", name);
    dfif_trace("dfcheck : get_cwd = [%s]", dir.c_str());
    // The directory already ends in "/", so the separator at the start of the name is dropped.
    std::string path = dir.empty() ? std::string() : dir + (name + 1);
    dfif_trace("dfcheck : dfpath = [%s]", path.c_str());
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      dfif_trace("dfcheck : Out :File[%s] is Not Found", path.c_str());
      result = 10;
    } else if (chkstandalone() == 1) {
      dfif_trace("dfcheck : Out :File[%s] is Exist & Stand Alone Environment", path.c_str());
      result = -1;
    }
  }
  dfif::banner_end("dfcheck", '-');
  return result;
}

int dfif_find_process(const char* /*port*/) {
  if (const dfif::PeerSeam* seam = dfif::peer_seam(); seam && seam->find_process) return seam->find_process(seam->ctx);
  char name[32];
  if (dfif_module_file(name) != 0) return -1;
  // The program runs under its file name (the module name with ".EXE").
  const char* prog = name + 1;
  char module[32];
  if (dfif_module_name(module) != 0) return -1;
  // Length of the name part to compare. KVTRW_T has 7 characters and is compared whole, so a
  // process named KVTRW_T.EXE matches and KVTRW_C.EXE does not; a name of 8 would be compared on
  // 6.
  size_t compared = std::strlen(module);
  if (compared >= 8) compared -= 2;
  DIR* proc = opendir("/proc");
  if (!proc) return -1;
  uid_t me = getuid();
  pid_t self = getpid();
  int result = 1;
  while (dirent* e = readdir(proc)) {
    char* end = nullptr;
    long pid = std::strtol(e->d_name, &end, 10);
    // Entries of /proc that are not plain numbers are no processes. A process may also end between
    // the steps below, so a failed stat or open skips it and does not end the search.
    if (!end || *end != '\0' || pid <= 0 || pid == self) continue;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld", pid);
    struct stat st {};
    if (stat(path, &st) != 0 || st.st_uid != me) continue;
    // The command name and state from the stat line: "PID (COMM) STATE ...".
    // An ended program that nobody waited for (state Z) no longer runs.
    std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    FILE* f = std::fopen(path, "re");
    if (!f) continue;
    char stat_line[512] = {};
    bool got = std::fgets(stat_line, sizeof stat_line, f) != nullptr;
    std::fclose(f);
    const char* open_paren = std::strchr(stat_line, '(');
    // The last parenthesis is taken because a command name may itself contain ")".
    const char* close_paren = std::strrchr(stat_line, ')');
    if (!got || !open_paren || !close_paren || close_paren < open_paren || close_paren[1] != ' ') continue;
    if (close_paren[2] == 'Z') continue;
    const char* comm = open_paren + 1;
    if (static_cast<size_t>(close_paren - comm) >= compared && std::strncmp(comm, prog, compared) == 0) {
      result = 0;
      break;
    }
  }
  closedir(proc);
  return result;
}

// Returns 0 at once, with the port untouched, when the program already runs. Otherwise port is
// both input and output: the stand-alone case overwrites it with an 8-letter name, so it needs
// room for at least 9 bytes.
int DFIF_dfif_spawn(char* port) {
  if (const dfif::PeerSeam* seam = dfif::peer_seam(); seam && seam->spawn) return seam->spawn(seam->ctx, port);
  dfif::banner_start("spawn", '>');
  int result = 0;
  do {
    if (dfif_find_process(port) == 0) {
      dfif_trace("spawn : Process of KVTR Module is Found ");
      break;
    }
    dfif_trace("spawn : Process of KVTR Module is not Found ");
    char name[32];
    int type = 0, kind = -1;
    if (dfif_module_file(name) != 0 || DFIF_dfif_kindofmodule(1, 0, &type, &kind) != 0) {
      dfif_trace("spawn : Couldn't get KVTR module name");
      result = 60;
      break;
    }
    std::string dir = dfif::translator_dir();
    if (dir.empty()) {
      dfif_trace("spawn : Couldn't get path of KVTR module for BASE");
      result = 10;
      break;
    }
    if (dir.size() >= 260 - std::strlen(name)) {
      dfif_trace("spawn : Length of module path is too long");
      result = 60;
      break;
    }
    if (chkstandalone() == 1) {
      dfif_trace("spawn : Use  Standalone  Portname ");
      const char* alone = dfif::kAlonePorts[kind];
      if (!alone) {
        dfif_trace("spawn : Called by Illegal module");
        dfif_trace("spawn : Standalone Portname[%s] Error ", port);
        result = 60;
        break;
      }
      std::strcpy(port, alone);
      dfif_trace("spawn : Use Port Name = [%s]", port);
    } else if (DFIF_dfif_getservbyname(port, "tcp") == 0) {
      dfif_trace("spawn : (Servby)Portname[%s] Error ", port);
      result = 60;
      break;
    }
    std::string path = dir + (name + 1);
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      dfif_trace("spawn : KVTR Module[%s] is not Exist (Couldn't Get Module Path)", path.c_str());
      result = 10;
      break;
    }
    // Two arguments whatever they hold: no shell sees them.
    char* argv[] = {path.data(), port, nullptr};
    pid_t pid = 0;
    // The program gets the standard streams only: no descriptor of this
    // process (connections, files) reaches it.
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
      result = 60;
      break;
    }
    // A result of 0 means the process was created, not that it accepts connections yet; prepare
    // waits for that. Nobody waits for the pid here, so an ended program can stay behind in state
    // Z, which dfif_find_process passes over.
    if (posix_spawn_file_actions_addclosefrom_np(&actions, 3) != 0 ||
        posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ) != 0)
      result = 60;
    posix_spawn_file_actions_destroy(&actions);
  } while (false);
  dfif::banner_end("spawn", '<');
  return result;
}

}  // extern "C"
