// The drawing manager: managed drawings called (read) from a drawing
// server into model instances and filed back, the checks made before, and
// the volume facts that the parts module asks.  The drawings travel
// through the host program's data manager, which hands in how it reaches
// them (coreutil_host::set_drawing_manager); without it every call answers
// 60, as when the server cannot be reached.
//
// Service codes: 0 done; 1 no such drawing; 20 the drawing is in use; 31 a
// drawing that cannot be written; 40 one that cannot be read or loaded; 60
// the server cannot be reached; 65 the account may not; 200 no room for a
// model instance.
#ifndef TARVEX_PLATFORM_COREUTIL_DRAWING_MANAGER_H
#define TARVEX_PLATFORM_COREUTIL_DRAWING_MANAGER_H

#include <cstddef>
#include <cstdint>

extern "C" {

// The progress callback: a phase (0 before the drawing moves, with its
// size in the seventh argument; 1 after), five words of 0, the size.
typedef int32_t (*DrmProgress)(int32_t phase, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                               int32_t size);

// Calls the managed drawing (volume, group, user, name) into a new model
// instance, which becomes active and current; *instance receives it (0
// first).  The callback, when given, sees phase 0 with the drawing's size
// and phase 1 when it is loaded; its answers do not change the call.
int32_t C_dwgut_dwgcall(int32_t zero, int32_t volume, const char* group, const char* user, const char* name,
                        int32_t option, DrmProgress progress, int32_t* instance, int32_t* work);
// The pop-up call: the same call.
int32_t C_dwgut_popcal_pre(int32_t mode, int32_t volume, const char* group, const char* user, const char* name,
                           int32_t option, int32_t kind, DrmProgress progress, int32_t* instance);
// Closes a called drawing's instance (or a scratch model): 0, or 1 when
// there is no such instance.
int32_t C_dwgut_dwgclose(int32_t instance);

// The service check before a call (mode 30 or 20): 0, or 1, 20, 60, 65.
// *flags: bit 2 (4) for a drawing that cannot be called (not a version-3
// drawing of a model); area (9 bytes) receives the drawing's read-status
// label, terminated.
int32_t C_drm_drmchk(int32_t mode, int32_t volume, const char* group, const char* user, const char* name,
                     int32_t* flags, char* area);
// 0 when the volume can be reached, else 60.
int32_t C_drm_volchk(int32_t volume);
// Lets go of the volume's connection after a call or a filing: 0.
int32_t C_drm_volcut(int32_t volume);
// Volume kinds: 2, 3, 6 volumes of the workstation's own host; 12, 13, 16
// volumes of a drawing server (by its kind of place: letters or digits,
// drive letter, drive); 4 GX, 5 the further service, 7 a directory volume.
// Mode 2 answers the kind; mode 0 fills data (kDrmVolumeDataBytes: the
// host name, terminated) and detail (kDrmVolumeDetailBytes: the volume
// name, terminated) and answers 0; -1 for an unknown volume.
constexpr size_t kDrmVolumeDataBytes = 64;
constexpr size_t kDrmVolumeDetailBytes = 16;
int32_t C_drm_dcgethv(int32_t mode, int32_t volume, void* data, void* detail);
// 0 when the current logon holds the privilege on the group and user.
int32_t C_drm_chkprv1(int32_t privilege, int32_t volume, const char* group, const char* user);
// Files the model instance as the managed drawing: saved through the
// drawing format, its size handed to the callback in phase 0 (an answer of
// 2 asks for the size alone: nothing is written), then written to the
// server, which keeps it in a temporary file and renames it into place at
// the end; phase 1 after.  A service code.
int32_t C_drm_flfile(int32_t instance, int32_t volume, const char* group, const char* user, const char* name,
                     int32_t options, DrmProgress progress);
// 0 when parts may be filed into the library (the host's setting).
int32_t C_drm_cfgsys(void);

}  // extern "C"

namespace coreutil_host {

// How the host's data manager reaches managed drawings.  Each answers a
// service code of drawing_manager.h.
struct DrawingManager {
  // Copies the managed drawing into the host file.
  int (*fetch)(int32_t volume, const char* group, const char* user, const char* name, const char* host_path);
  // Writes the host file as the managed drawing.
  int (*store)(int32_t volume, const char* group, const char* user, const char* name, const char* host_path);
  // The service check: *flags and the read-status label (9 bytes).
  int (*check)(int32_t volume, const char* group, const char* user, const char* name, int32_t* flags, char* area);
  int (*volume_reach)(int32_t volume);
  void (*volume_cut)(int32_t volume);
  // The kind (as C_drm_dcgethv) and the texts, -1 for an unknown volume.
  int (*volume_kind)(int32_t volume, char* data, char* detail);
  int (*privilege)(int32_t privilege, int32_t volume, const char* group, const char* user);
};
// Null takes it away.  reset() keeps it.
void set_drawing_manager(const DrawingManager* manager);
// What C_drm_cfgsys answers (0 at load).
void set_drm_cfgsys(int32_t value);

}  // namespace coreutil_host

#endif
