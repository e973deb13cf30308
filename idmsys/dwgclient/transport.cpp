/*
 * Finds the transport library's file, loads it once and hands out procedure addresses by enum
 * value. A call to bind loads on demand, clears the family's stale cells if its flag is still up,
 * then looks the procedure up by name and keeps the address. Handle, flags and cells are plain
 * globals without locking, so calls must stay on one thread. The path helpers work without a
 * loaded library.
 */
#include "idmsys/dwgclient/transport.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>

#include "idmsys/dwgclient/port_settings.h"
#include "common/drive_table.h"
#include "idmsys/sys/library.h"

namespace dwgtp {

namespace {

struct ProcInfo {
  const char* name;
  Family family;
};

// Built from the same list as the Proc enum, so a Proc value indexes its own row here and its own
// cell in g_cells.
constexpr ProcInfo kProcInfo[kProcs] = {
#define TP_PROC(name, family) {"_C_" #name, family},
#include "idmsys/dwgclient/transport_procs.def"
#undef TP_PROC
};

// Process-wide binding state; the services run on one thread.
void* g_library = nullptr;
bool g_loaded = false;
bool g_connected = false;
bool g_family_flag[kFamilies] = {};
void* g_cells[kProcs] = {};

// Lowers the flag too, so the family's next bind looks its procedure up afresh without clearing
// the cells a second time.
void reset_family(Family f) {
  for (int p = 0; p < kProcs; ++p)
    if (kProcInfo[p].family == f) g_cells[p] = nullptr;
  g_family_flag[f] = false;
}

}  // namespace

// Asks the dynamic linker which file holds this very function; a path that is not absolute gives
// an empty result, which library_file refuses.
std::string default_library_dir() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&default_library_dir), &info) || !info.dli_fname)
    return {};
  std::string file(info.dli_fname);
  size_t slash = file.find_last_of('/');
  if (slash == std::string::npos || file[0] != '/') return {};
  return file.substr(0, slash + 1);
}

bool library_file(const char* dir_setting, const char* name, std::string& out) {
  out.clear();
  std::string dir = dir_setting && *dir_setting ? dir_setting : default_library_dir();
  if (dir.empty()) return false;
  // A host directory takes a slash, a directory in the system's form a
  // backslash.
  if (dir.back() != '\\' && dir.back() != '/') dir += dir[0] == '/' ? '/' : '\\';
  std::string file = dir + name + ".dll";
  // At most 255 characters pass, which leaves room for the terminator in a 256-byte buffer.
  if (file.size() >= static_cast<size_t>(kLibPathSize)) return false;
  std::string host;
  if (!sys::path_to_host(file.c_str(), host) || host.empty() || host[0] != '/') return false;
  // The caller gets the unmapped name; the host form served only to check that it is absolute.
  out = file;
  return true;
}

const char* proc_name(Proc p) { return kProcInfo[p].name; }
Family proc_family(Proc p) { return kProcInfo[p].family; }
bool loaded() { return g_loaded; }
bool connected() { return g_connected; }
void set_connected() { g_connected = true; }

void* bind(Proc p) {
  dwg_tp_load();
  if (!g_loaded) return nullptr;
  Family f = kProcInfo[p].family;
  if (g_family_flag[f]) reset_family(f);
  // A failed lookup leaves the cell null, so the next call tries again.
  if (!g_cells[p]) g_cells[p] = SYS_mem_symfind(g_library, kProcInfo[p].name);
  return g_cells[p];
}

State state_for_tests() {
  State s{g_loaded, g_connected, {}};
  for (int f = 0; f < kFamilies; ++f) s.family_flag[f] = g_family_flag[f];
  return s;
}

void* cell_for_tests(Proc p) { return g_cells[p]; }
// With the library loaded, a cell forced while its family's flag is up is cleared by the next bind
// of that family.
void set_cell_for_tests(Proc p, void* proc) { g_cells[p] = proc; }

void reset_for_tests() {
  if (g_library) SYS_mem_unload(g_library);
  g_library = nullptr;
  g_loaded = false;
  g_connected = false;
  for (int f = 0; f < kFamilies; ++f) g_family_flag[f] = false;
  for (void*& c : g_cells) c = nullptr;
}

}  // namespace dwgtp

namespace dwgtp {

namespace {

// The library file of `name` in the directory of the setting QVSVPATH (or
// the default directory); false when it is refused.
bool configured_file(const char* name, std::string& file) {
  char setting[255];
  int n = dwg_os_getenv("QVSVPATH", setting, 254);
  if (n >= 254) return false;  // a directory this long leaves no room for the name
  return library_file(setting, name, file);
}

}  // namespace

void* load_library(const char* name) {
  std::string file, host;
  if (!name || !configured_file(name, file) || !sys::path_to_host(file.c_str(), host))
    return nullptr;
  return SYS_mem_load(host.c_str());
}

}  // namespace dwgtp

void dwg_tp_libpath(char* buffer) {
  std::string file;
  buffer[0] = '\0';
  if (dwgtp::configured_file(dwgtp::kLibraryName, file))
    std::memcpy(buffer, file.c_str(), file.size() + 1);
}

int16_t dwg_tp_load() {
  // Returning early keeps the flags down, so cells already bound survive repeated calls from bind.
  if (dwgtp::g_loaded) return 0;
  void* library = dwgtp::load_library(dwgtp::kLibraryName);
  // Nothing has changed yet, so a later call can retry the load.
  if (!library) return 2;
  dwgtp::g_library = library;
  dwgtp::g_loaded = true;
  for (bool& flag : dwgtp::g_family_flag) flag = true;
  return 0;
}

void dwg_tp_reset_dwg() { dwgtp::reset_family(dwgtp::Dwg); }
void dwg_tp_reset_ctl() { dwgtp::reset_family(dwgtp::Ctl); }
void dwg_tp_reset_dwgc() { dwgtp::reset_family(dwgtp::Dwgc); }
void dwg_tp_reset_aplc() { dwgtp::reset_family(dwgtp::Aplc); }
void dwg_tp_reset_dwgh() { dwgtp::reset_family(dwgtp::Dwgh); }
void dwg_tp_reset_gfl() { dwgtp::reset_family(dwgtp::Gfl); }
void dwg_tp_reset_rpr() { dwgtp::reset_family(dwgtp::Rpr); }
void dwg_tp_reset_apl() { dwgtp::reset_family(dwgtp::Apl); }
void dwg_tp_reset_par() { dwgtp::reset_family(dwgtp::Par); }
void dwg_tp_reset_dll() { dwgtp::reset_family(dwgtp::Dll); }
