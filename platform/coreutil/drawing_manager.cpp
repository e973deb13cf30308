// Managed drawings through the host's data manager, moved as drawing
// files in a temporary folder of this process.
#include "platform/coreutil/drawing_manager.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/coreutil/model_db.h"

namespace {

// When no manager is installed, or it lacks the callback needed, the calls that return a status
// give kDrmUnreachable. Codes from the manager's own callbacks pass through unchanged, so callers
// may see values outside this list.
constexpr int32_t kDrmDone = 0, kDrmUnreachable = 60, kDrmUnreadable = 40, kDrmNoRoom = 200, kDrmUnwritable = 31;
// The scratch number under which a called drawing is closed.
constexpr int32_t kDrmClosing = 0x7FFFFFFF;
constexpr size_t kDrmNameMax = 40;

// Only the pointer is kept, so the table must outlive its use here. Each callback is tested before
// it is called, so a table may leave some of them null.
const coreutil_host::DrawingManager* g_manager = nullptr;
int32_t g_cfgsys = 0;

// A private folder for one drawing on its way; removed with its file.
class DrmTempFile {
 public:
  // mkdtemp overwrites the six X's in place, which is why it gets the string's own buffer. If it
  // fails, dir_ stays empty: ok() is then false and the destructor removes nothing.
  explicit DrmTempFile(const char* name) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tarvex-drm-XXXXXX";
    if (!mkdtemp(pattern.data())) return;
    dir_ = pattern;
    // The file is named for the drawing: a saved header takes its name.
    std::string base;
    // Slashes become underscores so that the name stays a single path component, and at most 40
    // characters are taken. "A/B  " gives "A_B"; a blank name, "." or ".." gives "DRAWING".
    for (const char* c = name; c && *c && base.size() < kDrmNameMax; ++c) base.push_back(*c == '/' ? '_' : *c);
    while (!base.empty() && base.back() == ' ') base.pop_back();
    path_ = dir_ + "/" + (base.empty() || base == "." || base == ".." ? std::string("DRAWING") : base);
  }
  // The file goes first because rmdir removes only an empty folder. An unlink of a file that was
  // never written fails harmlessly.
  ~DrmTempFile() {
    if (dir_.empty()) return;
    unlink(path_.c_str());
    rmdir(dir_.c_str());
  }
  // A copy would own the same folder, and whichever object died first would delete it under the
  // other.
  DrmTempFile(const DrmTempFile&) = delete;
  DrmTempFile& operator=(const DrmTempFile&) = delete;
  bool ok() const { return !dir_.empty(); }
  const char* path() const { return path_.c_str(); }
  int32_t size() const {
    struct stat st;
    return stat(path_.c_str(), &st) == 0 ? static_cast<int32_t>(st.st_size) : 0;
  }

 private:
  std::string dir_, path_;
};

// Fetches into the temporary folder, then loads from there; the file is removed on every return
// after its folder was made. The instance number is 0 until the load succeeds.
int32_t call_drawing(int32_t volume, const char* group, const char* user, const char* name, DrmProgress progress,
                     int32_t* instance) {
  if (instance) *instance = 0;
  if (!g_manager || !g_manager->fetch) return kDrmUnreachable;
  if (!group || !user || !name || !instance) return kDrmUnreadable;
  DrmTempFile file(name);
  if (!file.ok()) return kDrmUnreadable;
  int code = g_manager->fetch(volume, group, user, name, file.path());
  if (code != kDrmDone) return code;
  // Phase 0 reports the fetched size before loading and phase 1 repeats it afterwards. The
  // callback's answer is ignored here, unlike in C_drm_flfile.
  if (progress) progress(0, 0, 0, 0, 0, 0, file.size());
  int32_t k = 0;
  int loaded = coreutil_host::load_drawing(file.path(), &k);
  if (loaded == coreutil_host::kDrawingNoRoom) return kDrmNoRoom;
  if (loaded != coreutil_host::kDrawingOk) return kDrmUnreadable;
  *instance = k;
  if (progress) progress(1, 0, 0, 0, 0, 0, file.size());
  return kDrmDone;
}

}  // namespace

extern "C" {

int32_t C_dwgut_dwgcall(int32_t, int32_t volume, const char* group, const char* user, const char* name, int32_t,
                        DrmProgress progress, int32_t* instance, int32_t*) {
  return call_drawing(volume, group, user, name, progress, instance);
}

int32_t C_dwgut_popcal_pre(int32_t, int32_t volume, const char* group, const char* user, const char* name, int32_t,
                           int32_t, DrmProgress progress, int32_t* instance) {
  return call_drawing(volume, group, user, name, progress, instance);
}

int32_t C_dwgut_dwgclose(int32_t k) {
  cu::Instance* in = cu::instance(k);
  if (!in) return 1;
  if (in->scratch_number == 0) in->scratch_number = kDrmClosing;
  return C_mltmi_miclos(k) == 0 ? 0 : 1;
}

// Both outputs are cleared before the manager is looked at, so they are defined even when it is
// unreachable. The area buffer needs 9 bytes: up to 8 of label, with the ninth left zero as
// terminator.
int32_t C_drm_drmchk(int32_t, int32_t volume, const char* group, const char* user, const char* name, int32_t* flags,
                     char* area) {
  if (flags) *flags = 0;
  if (area) std::memset(area, 0, 9);
  if (!g_manager || !g_manager->check) return kDrmUnreachable;
  int32_t f = 0;
  char label[9] = {};
  int code = g_manager->check(volume, group ? group : "", user ? user : "", name ? name : "", &f, label);
  if (flags) *flags = f;
  if (area) std::memcpy(area, label, sizeof label - 1);
  return code;
}

int32_t C_drm_volchk(int32_t volume) {
  return g_manager && g_manager->volume_reach ? g_manager->volume_reach(volume) : kDrmUnreachable;
}

int32_t C_drm_volcut(int32_t volume) {
  if (g_manager && g_manager->volume_cut) g_manager->volume_cut(volume);
  return 0;
}

// Mode 2 returns the volume kind itself and leaves both buffers alone. Any other mode copies the
// two texts at their full fixed sizes and returns 0, or -1 with nothing copied when the kind is
// negative.
int32_t C_drm_dcgethv(int32_t mode, int32_t volume, void* data, void* detail) {
  char host[kDrmVolumeDataBytes] = {}, name[kDrmVolumeDetailBytes] = {};
  int kind = g_manager && g_manager->volume_kind ? g_manager->volume_kind(volume, host, name) : -1;
  // Forces an end on both texts, in case the callback filled a buffer completely.
  host[sizeof host - 1] = name[sizeof name - 1] = '\0';
  if (mode == 2) return kind;
  if (kind < 0) return -1;
  if (data) std::memcpy(data, host, sizeof host);
  if (detail) std::memcpy(detail, name, sizeof name);
  return 0;
}

int32_t C_drm_chkprv1(int32_t privilege, int32_t volume, const char* group, const char* user) {
  if (!g_manager || !g_manager->privilege) return kDrmUnreachable;
  return g_manager->privilege(privilege, volume, group ? group : "", user ? user : "");
}

int32_t C_drm_flfile(int32_t k, int32_t volume, const char* group, const char* user, const char* name, int32_t,
                     DrmProgress progress) {
  if (!g_manager || !g_manager->store) return kDrmUnreachable;
  if (!group || !user || !name) return kDrmUnwritable;
  cu::Instance* in = cu::instance(k);
  if (!in) return kDrmUnwritable;
  DrmTempFile file(name);
  if (!file.ok()) return kDrmUnwritable;
  // The drawing is filed under its new name, by the account logged on (none
  // logged on: the save's own user).  The instance keeps the header it had
  // until the drawing is filed.
  char account[kDrmUserIdChars + 1] = {};
  coreutil_host::DrawingFiling filing;
  filing.name = name;
  // The filing holds a pointer into the local account buffer, so that buffer has to live until
  // save_drawing returns.
  filing.account = C_drm_cfguid(account) == 0 && account[0] != '\0' ? account : nullptr;
  const std::vector<uint8_t> header = in->drawing_header;
  int saved = coreutil_host::save_drawing(k, file.path(), &filing);
  if (saved == coreutil_host::kDrawingNoRoom) return kDrmNoRoom;
  if (saved != coreutil_host::kDrawingOk) return kDrmUnwritable;
  // Phase 0: the size; 2 asks for it alone, and nothing is filed.
  const bool size_only = progress && progress(0, 0, 0, 0, 0, 0, file.size()) == 2;
  int code = size_only ? kDrmDone : g_manager->store(volume, group, user, name, file.path());
  if (size_only || code != kDrmDone) {
    // The instance is looked up again because the callbacks have run since the first lookup and
    // the old pointer may no longer hold. If it still exists, a size query or a refused store
    // gives it back its earlier header.
    if ((in = cu::instance(k)) != nullptr) in->drawing_header = header;
    return code;
  }
  if (progress) progress(1, 0, 0, 0, 0, 0, file.size());
  return code;
}

int32_t C_drm_cfgsys(void) { return g_cfgsys; }

}  // extern "C"

namespace coreutil_host {

void set_drawing_manager(const DrawingManager* manager) { g_manager = manager; }
void set_drm_cfgsys(int32_t value) { g_cfgsys = value; }

}  // namespace coreutil_host
