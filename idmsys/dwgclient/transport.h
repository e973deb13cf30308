// Binding of the drawing-file services to the transport library qvtcpt41.
//
// The library is loaded by the first service call that manages to load
// it and stays loaded.  Its procedures form ten families; loading sets
// every family flag, and the first call of a family afterwards clears the
// procedure cells of that whole family before it binds its own procedure.
// Each procedure is looked up by name at its first call and stays bound.
//
// The library file is "qvtcpt41" in the directory named by the setting
// QVSVPATH.  When that setting is empty, the directory of the installed
// libraries of this build (the one that holds idmsys) is used; the library
// is never searched for by bare name, so a library planted in the working
// directory or on the loader's path cannot take its place.  A directory
// that is not absolute, or too long, fails the load.
#ifndef TARVEX_IDMSYS_DWGCLIENT_TRANSPORT_H
#define TARVEX_IDMSYS_DWGCLIENT_TRANSPORT_H

#include <cstdint>
#include <string>

#include "common/result_codes.h"
#include "platform/qvtcpt41/qvtcpt41.h"

namespace dwgtp {

enum Family : int { Dwg, Ctl, Dwgc, Aplc, Dwgh, Gfl, Rpr, Apl, Par, Dll, kFamilies };

enum Proc : int {
#define TP_PROC(name, family) k##name,
#include "idmsys/dwgclient/transport_procs.def"
#undef TP_PROC
  kProcs
};

// Name of the transport library file, without directory or suffix.
constexpr const char* kLibraryName = "qvtcpt41";
// Room for the library's file name.
constexpr int kLibPathSize = 256;

// The directory libraries of this build are loaded from when no setting
// names one: the directory that holds the idmsys library (ends in "/").
std::string default_library_dir();
// The file name of a library of this build that is loaded by name: the
// directory (with a separator) and "<name>.dll", as the service layer's
// loader takes it.  Returns false for a directory that is not absolute
// (after drive mapping) or a name that does not fit kLibPathSize.
bool library_file(const char* dir_setting, const char* name, std::string& out);

// Loads a library of this build by name ("qvtcpt41", "WXLP410") from the
// directory that QVSVPATH names, or the default directory: its handle, or
// null (SYS_mem_error tells why, unless the directory was refused).
void* load_library(const char* name);

// Procedure name ("_C_DWG09") and family of a procedure.
const char* proc_name(Proc p);
Family proc_family(Proc p);
// True once the library is loaded.
bool loaded();
// Loads the library when needed, resets the procedure's family on its
// first call, binds the procedure: its address, or null when the library
// or the procedure is missing.
void* bind(Proc p);
template <class F>
F* bind_as(Proc p) {
  return reinterpret_cast<F*>(bind(p));
}
// The family's result when the library or a procedure is missing.
inline int missing_code(Proc p) {
  return proc_family(p) == Rpr ? DWG_RPR_MISSING : DWG_ERR_MISSING;
}
// A procedure's result taken as a signed 16-bit number.
inline int widen16(int32_t r) { return static_cast<int16_t>(r); }

// Test seams: the state of the binding, a forced cell, and a full reset
// (unloads the library; the process never does this by itself).
struct State {
  bool loaded;
  bool connected;
  bool family_flag[kFamilies];
};
State state_for_tests();
void* cell_for_tests(Proc p);
void set_cell_for_tests(Proc p, void* proc);
void reset_for_tests();

}  // namespace dwgtp

// The file name of the transport library into a buffer of 256 bytes
// (empty when the configured directory is refused).
void dwg_tp_libpath(char* buffer);
// 0 when the library is loaded (now or before), 2 when loading failed.
int16_t dwg_tp_load();
void dwg_tp_reset_dwg();
void dwg_tp_reset_ctl();
void dwg_tp_reset_dwgc();
void dwg_tp_reset_aplc();
void dwg_tp_reset_dwgh();
void dwg_tp_reset_gfl();
void dwg_tp_reset_rpr();
void dwg_tp_reset_apl();
void dwg_tp_reset_par();
void dwg_tp_reset_dll();

// Sets or reads the connected flag (C_dwg_socket).
namespace dwgtp {
bool connected();
void set_connected();
}  // namespace dwgtp

// Forwards a service call to its procedure: returns the missing code when
// it cannot be bound, else the procedure's result as a signed 16-bit
// number.
#define DWG_TP_FORWARD(PROC, ...)                                                \
  do {                                                                           \
    auto* tp_fn_ = dwgtp::bind_as<decltype(_C_##PROC)>(dwgtp::k##PROC);          \
    if (!tp_fn_) return dwgtp::missing_code(dwgtp::k##PROC);                     \
    return dwgtp::widen16(tp_fn_(__VA_ARGS__));                                  \
  } while (0)

// The same for the read and write procedures, whose results are whole.
#define DWG_TP_FORWARD32(PROC, ...)                                              \
  do {                                                                           \
    auto* tp_fn_ = dwgtp::bind_as<decltype(_C_##PROC)>(dwgtp::k##PROC);          \
    if (!tp_fn_) return dwgtp::missing_code(dwgtp::k##PROC);                     \
    return tp_fn_(__VA_ARGS__);                                                  \
  } while (0)

#endif
