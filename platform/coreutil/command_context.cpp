// What the CAD main program keeps around a command: the model type, the
// view or detail made current again, the view id, the menu bar's groups
// and the writes of the wildcard slots; and the host-name and directory
// texts of the service layer under their coreutil names.
#include <cstring>
#include <string>

#include "idmsys/sys/path_utils.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/coreutil/model_db.h"

using namespace cu;

namespace cu_context {

void (*note_sink)(const char*) = nullptr;

void note(const std::string& text) {
  if (note_sink) note_sink(text.c_str());
}

int32_t take_wildcard(int form, int32_t slot, const void* record) {
  DrmConfig& drm = db().drm;
  if (!record) return 1;
  if (drm.wildcard_write_refusals > 0) {
    --drm.wildcard_write_refusals;
    return 1;
  }
  const auto* bytes = static_cast<const uint8_t*>(record);
  drm.wildcards[{form, slot}] = std::vector<uint8_t>(bytes, bytes + kFlutWildRecordBytes);
  return 0;
}

}  // namespace cu_context

extern "C" {

int32_t C_flut_wildrplc(int32_t slot, const void* record) { return cu_context::take_wildcard(0, slot, record); }
int32_t C_flut_wildrplc_os(int32_t slot, const void* record) { return cu_context::take_wildcard(1, slot, record); }

int32_t C_sgldbl_qrymtype(void) {
  Instance* in = instance(MD.current_instance);
  return in ? in->model_type : 0;
}

int32_t C_mgoper_activdp(const int32_t* saved) { return C_meoper_setvdp(saved); }

int32_t C_meqry_vuid(int32_t kind, char* id) {
  id[0] = '\0';
  int32_t view = 0;
  if (kind != 2 || C_meqry_getax(&view, nullptr) != 0) return 1;
  return coreutil_host::view_info(ElemPtr{MD.current_instance, view}, id, nullptr) ? 0 : 1;
}

int32_t C_mnbar_utatchg(int32_t on, int32_t group) {
  cu_context::note("menu bar group " + std::to_string(group) + (on ? " on" : " off"));
  return 0;
}
int32_t C_mnbar_chkovly(void) {
  cu_context::note("menu bar overlay items");
  return 0;
}
int32_t C_mnbar_chkorgn(void) {
  cu_context::note("menu bar origin items");
  return 0;
}
int32_t C_mnbar_chkview(void) {
  cu_context::note("menu bar view items");
  return 0;
}

int32_t C_parts_modmsg(void) {
  cu_context::note("mode message");
  return 0;
}

int32_t C_osut_clnhost(const char* host, char* out) { return CFU_osut_clnhost(host, out); }

// The drive joins the directory, in the system's own form (1).
int32_t C_osut_cvtdir(const char* drive, const char* directory, int32_t room, char* out) {
  std::string path = std::string(drive ? drive : "") + ":" + (directory ? directory : "");
  return CFU_osut_cvtdir(1, path.c_str(), room, out);
}

}  // extern "C"

namespace coreutil_host {

void fail_wildcard_writes(int n) { db().drm.wildcard_write_refusals = n; }

void set_model_type(int32_t k, int32_t type) {
  if (Instance* in = instance(k)) in->model_type = type;
}

void set_note_sink(void (*sink)(const char*)) { cu_context::note_sink = sink; }

}  // namespace coreutil_host
