// The socket library of the translator bridge: loaded from the configured
// library directory (never by bare name), its nine procedures bound on
// first use and again after every load.
#include <cstring>

#include "idmsys/dwgclient/transport.h"
#include "idmsys/idm/translator/dfif_module.h"
#include "idmsys/idm/translator/dfif_process.h"
#include "idmsys/sys/library.h"

namespace dfif {

namespace {

// Loads and unloads the socket library and forwards calls to its procedures. DFIF_dfif_dflodfre
// with operation 1 loads it and runs its startup, and operation 2 runs its cleanup and unloads it;
// in between, the wrappers fetch their procedure through bound() and call it. Connect, send,
// receive and close first look for a replacement in the peer seam. With no library, as on the UNIX
// types, where nothing is loaded, a wrapper without a seam call gives its failure value: 60, 0 or
// null, while close does nothing.
void* g_library = nullptr;
bool g_rebind = false;
const char* g_library_name = "";

// A slot's value indexes both kProcNames and g_slots, so kRecv, which is 2, means "C_DFFUNC3". A
// new slot has to go before kSlots and at the same place in the name table.
enum Slot { kConnect, kSend, kRecv, kClose, kHostName, kStartup, kCleanup, kServByName, kHostByName, kSlots };
const char* const kProcNames[kSlots] = {"C_DFFUNC1", "C_DFFUNC2", "C_DFFUNC3", "C_DFFUNC4", "C_DFFUNC5",
                                        "C_DFFUNC6", "C_DFFUNC7", "C_DFFUNC8", "C_DFFUNC9"};
void* g_slots[kSlots] = {};

const PeerSeam* g_seam = nullptr;

// The procedure of a slot, bound when empty; null without a library or
// when the library lacks it.
template <class Fn>
Fn bound(Slot slot) {
  if (!g_library) return nullptr;
  // Addresses bound from an earlier library are stale once another is loaded. They are dropped
  // here, at the first lookup after the load; until then the null g_library keeps them from being
  // used.
  if (g_rebind) {
    for (void*& s : g_slots) s = nullptr;
    g_rebind = false;
  }
  // A failed lookup leaves the slot null, so the next call tries it again.
  if (!g_slots[slot]) g_slots[slot] = SYS_mem_symfind(g_library, kProcNames[slot]);
  return reinterpret_cast<Fn>(g_slots[slot]);
}

}  // namespace

const char* loaded_library_name() { return g_library_name; }

void set_peer_seam(const PeerSeam* seam) { g_seam = seam; }
const PeerSeam* peer_seam() { return g_seam; }

void reset_socket_state() {
  if (g_library) SYS_mem_unload(g_library);
  g_library = nullptr;
  g_rebind = false;
  g_library_name = "";
  for (void*& s : g_slots) s = nullptr;
}

void reset_for_tests() {
  reset_socket_state();
  reset_module_state();
  reset_trace_state();
  reset_multi_state();
}

}  // namespace dfif

extern "C" {

int DFIF_dfif_dflodfre(int operation) {
  dfif::banner_start("dflodfre", '=');
  int result = 0;
  int type = 0, kind = 0;
  if (DFIF_dfif_kindofmodule(1, 0, &type, &kind) != 0) {
    dfif_trace("dflodfre : Couldn't get OS type ");
    result = -1;
  } else if (dfif::is_unix_type(type)) {
    // nothing is loaded on these systems
  } else if (operation == 1 && !dfif::g_library) {
    dfif_trace("dflodfre : OS isn't UNIX and Load DLL");
    const char* name = chkstandalone() == 1 ? "WXLP410" : "WXLT410";
    void* library = dwgtp::load_library(name);
    if (!library) {
      // A zero error code would make the failed load look like success to the caller, so it is
      // replaced.
      int error = SYS_mem_error();
      if (error == 0) error = SYS_LIB_NOT_LOADED;
      dfif_trace("dflodfre : SYS_mem_load Error() ret = %d", error);
      result = error;
    } else {
      dfif::g_library = library;
      dfif::g_library_name = name;
      dfif::g_rebind = true;
      // Startup is reached through bound(), so g_library and g_rebind must be set before this
      // call. On failure the library is unloaded and g_library is null again, which lets a later
      // operation 1 try afresh.
      if (sockstartup() != 0) {
        dfif_trace("dflodfre : Socket Initial Error ");
        SYS_mem_unload(dfif::g_library);
        dfif::g_library = nullptr;
        result = -1;
      }
    }
  } else if (operation == 2 && dfif::g_library) {
    dfif_trace("dflodfre : OS isn't UNIX and Free DLL");
    // Cleanup lives in the library and bound() needs g_library, so this must come before the
    // unload.
    sockcleanup();
    SYS_mem_unload(dfif::g_library);
    dfif::g_library = nullptr;
  }
  dfif::banner_end("dflodfre", '=');
  return result;
}

int DFIF_dfif_connect(const char* host, const char* port, WxlHandle* handle) {
  if (dfif::g_seam && dfif::g_seam->connect) return dfif::g_seam->connect(dfif::g_seam->ctx, host, port, handle);
  auto fn = dfif::bound<WxlConnectFn>(dfif::kConnect);
  return fn ? fn(host, port, handle) : 60;
}

int16_t DFIF_dfif_send(int32_t length, const char* buffer, WxlHandle handle) {
  if (dfif::g_seam && dfif::g_seam->send) return dfif::g_seam->send(dfif::g_seam->ctx, length, buffer, handle);
  auto fn = dfif::bound<WxlSendFn>(dfif::kSend);
  return fn ? fn(length, buffer, handle) : static_cast<int16_t>(60);
}

int16_t DFIF_dfif_recv(int32_t* length, char* buffer, WxlHandle handle) {
  if (dfif::g_seam && dfif::g_seam->recv) return dfif::g_seam->recv(dfif::g_seam->ctx, length, buffer, handle);
  auto fn = dfif::bound<WxlRecvFn>(dfif::kRecv);
  return fn ? fn(length, buffer, handle) : static_cast<int16_t>(60);
}

void DFIF_dfif_close(WxlHandle handle) {
  if (dfif::g_seam && dfif::g_seam->close) return dfif::g_seam->close(dfif::g_seam->ctx, handle);
  if (auto fn = dfif::bound<WxlCloseFn>(dfif::kClose)) fn(handle);
}

int DFIF_dfif_gethostname(char* buffer, int size) {
  auto fn = dfif::bound<WxlHostNameFn>(dfif::kHostName);
  return fn ? fn(buffer, size) : 60;
}

int sockstartup(void) {
  if (!dfif::g_library) {
    dfif_trace("sockstartup : Error of not Load DLL yet");
    return 60;
  }
  auto fn = dfif::bound<WxlStartupFn>(dfif::kStartup);
  int result = fn ? fn() : 60;
  dfif_trace("sockstartup : Call sockstartup_X() ");
  return result;
}

int sockcleanup(void) {
  auto fn = dfif::bound<WxlCleanupFn>(dfif::kCleanup);
  return fn ? fn() : 60;
}

int DFIF_dfif_getservbyname(const char* port, const char* protocol) {
  auto fn = dfif::bound<WxlServByNameFn>(dfif::kServByName);
  // The failure value here is 0, not the 60 of the neighbouring wrappers.
  return fn ? fn(port, protocol) : 0;
}

struct hostent* DFIF_dfif_gethostbyname(const char* host) {
  auto fn = dfif::bound<WxlHostByNameFn>(dfif::kHostByName);
  return fn ? fn(host) : nullptr;
}

}  // extern "C"
