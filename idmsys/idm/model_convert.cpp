/*
 * Copies drawings from servers to directories or back, with one step class and a direction flag.
 * conv_walk checks the record types and starts the walk; for a model, take fills the model and
 * file pair and the report, and run settles the file's full name and picks the direction. to_file
 * and to_model connect, check and open the source; their _open halves check the space, open the
 * target, patch the header in the first block and stream the rest. The outer halves close the
 * source, so the inner ones may return early. The directory list stands apart from this.
 */
#include "idmsys/idm/model_convert.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/idm/array_ops.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/privilege_memory.h"
#include "idmsys/idm/privilege_volume.h"
#include "idmsys/idm/runtime_config.h"
#include "idmsys/idm/service_calls.h"
#include "idmsys/idm/service_error_map.h"
#include "idmsys/idm/target_checks.h"
#include "idmsys/idm/volume_table.h"
#include "idmsys/sys/file_system.h"
#include "idmsys/sys/path_utils.h"

namespace {

constexpr int kConvBlock = 262144, kConvMargin = 16384;
constexpr int kConvBadName = 218, kConvUnknownStatus = 216;

// A file name that stays inside its directory: no separator, no "..".
bool conv_file_name_ok(const char* name) {
  // An empty name fails too, the colon bars a drive prefix, and ".." is refused anywhere in the
  // name, so "a..b" fails as well.
  return name[0] != '\0' && std::strpbrk(name, "\\/:") == nullptr && std::strstr(name, "..") == nullptr;
}

// A file of a client volume, taken apart.
struct ConvFile {
  IdmVolId vol = 0;
  char path[1025] = {}, name[41] = {};
  bool take(IdmMemArray* cursor) {
    *this = ConvFile{};
    return IDM_idm_array_breakdown(cursor, &vol, nullptr, nullptr, path, name) != 0;
  }
};

// The host and directory of a volume; the privilege host and directory.
bool conv_volume_place(int vol, std::string& host, std::string* dir) {
  const char* h = IDM_idm_vvtbl_vvname(vol, 1);
  const char* d = IDM_idm_vvtbl_vvname(vol, 2);
  // A null dir means that the caller has its own directory, so a missing one is no failure then.
  if (!h || (dir && !d)) return false;
  host = h;
  if (dir) *dir = d;
  return true;
}

bool conv_privilege_place(int vol, std::string& host, std::string& dir) {
  const char* ph = IDM_idm_qvpriv_name(vol, 1);
  if (!ph) return false;
  const char* pd = IDM_idm_qvpriv_name(vol, 2);
  host = ph;
  dir = pd ? pd : "";
  return true;
}

// The attribute text of an open for writing: the four flag bytes, zero
// bytes as blanks, and six ".".
void conv_attribute_text(const char* data, int n, char text[11]) {
  // A byte past the data read counts as zero: with n = 86 the bytes 84 and 85 are taken and the
  // last two become blanks.
  for (int i = 0; i < 4; ++i) {
    char c = n > 84 + i ? data[84 + i] : '\0';
    text[i] = c == '\0' ? ' ' : c;
  }
  std::memcpy(text + 4, "......", 7);
}

// Copies the rest of a drawing from one handle to another in blocks, the
// first block (already read, `n` bytes) patched before it is written.
// The model's code: 1, or the failure.
template <class Read, class Write>
int conv_copy(std::vector<char>& block, int n, int rc, Read read, Write write) {
  // The result of a read is judged at the top of the next round, so the caller's first read is
  // checked here too. Codes 1 to 99 are failures; with others the count decides, and zero ends the
  // copy. A drawing of 600000 bytes goes as 262144, 262144 and 75712, then a read of nothing gives
  // 1.
  for (;;) {
    if (rc >= 1 && rc <= 99) return idm_svcerr_file(2, rc);
    if (n <= 0) return 1;
    int written = 0;
    int wc = write(block.data(), n, &written);
    if (wc != 0) return idm_svcerr_file(3, wc);
    rc = read(block.data(), kConvBlock, &n);
  }
}

// Carries one model through the walk. model_ is the server side and file_ the directory side in
// both directions; take sets them and run sets os_name_ before to_file or to_model use them.
class ConvertSteps : public idm::WalkSteps {
 public:
  ConvertSteps(bool to_files, int32_t mode) : to_files_(to_files), mode_(mode) {
    const char* ext = IDMINI_idm_cfinfo_cfgext_os();
    ext_ = ext ? ext : "";
  }

  bool take(IdmMemArray* sources, IdmMemArray* targets, idm::WalkReport& r) override {
    bool ok = to_files_ ? model_.take(sources) && file_.take(targets) : file_.take(sources) && model_.take(targets);
    if (!ok) return false;
    if (to_files_ && !file_.name[0]) CFU_osut_cvname(model_.name, file_.name);
    if (!to_files_ && !model_.name[0]) std::snprintf(model_.name, sizeof model_.name, "%s", file_.name);
    idm_make_model_record(IDM_REC_X, &r.first, model_.vol, model_.group, model_.user, model_.name);
    // A member and not a local, because the report keeps its address after take returns.
    report_file_ = IdmModelXC{};
    IDM_idm_idmmodel_putVol(IDM_REC_XC, &report_file_, file_.vol);
    IDM_idm_idmmodel_putPath(IDM_REC_XC, &report_file_, file_.path);
    IDM_idm_idmmodel_putModelname(IDM_REC_XC, &report_file_, file_.name);
    if (to_files_) {
      r.second_out = &report_file_;
    } else {
      // The server record was built in first, so for this direction it moves to second and the
      // file's record is reported as the source.
      r.second = r.first;
      r.second_present = true;
      r.first_out = &report_file_;
    }
    return true;
  }

  int run(idm::Walk& w, idm::WalkReport&) override {
    if (to_files_ && CFU_osut_ckname(file_.name) != 0) return kConvBadName;
    if (!conv_file_name_ok(file_.name)) return kConvBadName;
    char os_name[80] = {};
    // The two lengths together must stay below 80: a name of 40 passes with an extension of 39 and
    // fails with one of 40.
    if (std::strlen(file_.name) + ext_.size() >= sizeof os_name) return kConvBadName;
    CFU_osut_addext(file_.name, ext_.c_str(), os_name);
    os_name_ = os_name;
    return to_files_ ? to_file(w) : to_model(w);
  }

 private:
  // Connects the source's volume (a failure fails the model) and the
  // target's (a failure also sets outcome 2).
  int connect(idm::Walk& w, int source_vol, int target_vol) {
    int code = 0;
    if (!IDM_idm_qvsocket_manager(source_vol, &w.logon, &code)) return code != 0 ? code : IDM_NETWORK_ERROR;
    if (!IDM_idm_qvsocket_manager(target_vol, &w.logon, &code)) {
      w.model_outcome = 2;
      return code != 0 ? code : IDM_NETWORK_ERROR;
    }
    return 0;
  }

  int to_file(idm::Walk& w) {
    int code = connect(w, model_.vol, file_.vol);
    if (code != 0) return code;
    std::string shost, sdir, thost, phost, pdir;
    if (!conv_volume_place(model_.vol, shost, &sdir) || !conv_volume_place(file_.vol, thost, nullptr))
      return IDM_VOL_NO_EXIST;
    if (!conv_privilege_place(model_.vol, phost, pdir)) return IDM_HOST_NO_EXIST;
    if (!IDM_idm1_client_devcheck(shost.c_str(), sdir.c_str(), &code) && code != 121) return code;
    if (!IDM_idm1_client_devcheck(thost.c_str(), file_.path, &code)) return code;
    if (!idm_notify_filetype(shost.c_str(), sdir.c_str(), IDM_idm_vvtbl_vvtype(model_.vol, 4), &code)) return code;
    char attr[64] = {}, status[4] = {};
    int rc = C_dwg_attr(shost.c_str(), sdir.c_str(), model_.group, model_.user, model_.name, 1, attr, status);
    if (rc != 0) return idm_svcerr(rc);
    if (idm::status_of(status) == 0) return kConvUnknownStatus;
    if ((rc = C_gfl_ckdir(thost.c_str(), file_.path)) != 0) return idm_svcerr_dir(rc);
    // The source's status has been judged by now, so attr and status are used again. Success means
    // that the file exists, a code mapped to IDM_DWG_NO_EXIST that the name is free, and other
    // codes end the model.
    rc = C_dwg_c_attr(thost.c_str(), file_.path, os_name_.c_str(), 1, attr, status);
    bool exists = rc == 0;
    if (rc != 0 && idm_svcerr(rc) != IDM_DWG_NO_EXIST) return idm_svcerr(rc);
    if ((code = idm_check_privilege(1, phost.c_str(), pdir.c_str(), model_.group, model_.user)) != 0) return code;
    int version = 0;
    code = idm_dwg_version(shost.c_str(), sdir.c_str(), model_.group, model_.user, model_.name, &version);
    if (code != 0) return code;
    // Codes 200 to 299 are version-2 drawings, whose header is not laid out as the patch in
    // to_file_open expects.
    if (version >= 200 && version <= 299) return IDM_INVALID_DWGTYPE;
    int source = 0;
    code = idm_dwg_open(shost.c_str(), sdir.c_str(), model_.group, model_.user, model_.name, 2, "", 1, 0, &source);
    if (code != 0) return code;
    code = to_file_open(w, source, thost, exists);
    idm_dwg_close(source);
    return code;
  }

  int to_file_open(idm::Walk& w, int source, const std::string& thost, bool exists) {
    int size = 0;
    C_dwg_seek(source, 2, 0, &size);
    int at = 0;
    C_dwg_seek(source, 0, 0, &at);
    int32_t space[4] = {};
    int rc = C_gfl_dspace(thost.c_str(), file_.path, space);
    if (rc != 0) return idm_svcerr(rc);
    // Widened to 64 bits because a size near the 32-bit limit would overflow with the margin
    // added.
    if (static_cast<int64_t>(size) + kConvMargin > space[0]) {
      w.model_outcome = IDM_DISK_FULL;
      return IDM_DISK_FULL;
    }
    if (mode_ == 1 && exists) return IDM_FAILED_EXISTS;
    std::vector<char> block(kConvBlock);
    int n = 0;
    // Read before the target is opened, as that open needs the flag bytes out of this block; rc
    // and n go on to conv_copy.
    rc = C_dwg_read(source, block.data(), kConvBlock, &n);
    char attribute[11];
    conv_attribute_text(block.data(), n, attribute);
    int target = 0;
    int code = idm_osdwg_open(thost.c_str(), file_.path, os_name_.c_str(), 1, attribute, 1, size, &target);
    if (code != 0) return code;
    // The version-3 header at 20: the name of the file, read status free.
    if (n >= 86) {
      // The guard of 86 covers index 85, the last byte patched; a shorter first block is written
      // as read. The blanks at 20 clear the field where to_model puts the user, and a name longer
      // than 20 characters is cut.
      char name[64] = {};
      CFU_osut_delext(os_name_.c_str(), ext_.c_str(), name);
      std::memset(block.data() + 20, ' ', 4);
      std::memset(block.data() + 28, ' ', 8);
      std::memcpy(block.data() + 40, name, 20);
      block[85] = '1';
    }
    code = conv_copy(
        block, n, rc, [&](void* b, int len, int* got) { return C_dwg_read(source, b, len, got); },
        [&](const void* b, int len, int* put) { return C_dwg_c_write(target, b, len, put); });
    // The target is closed after a failed copy too. The copy's failure goes ahead of the close's,
    // and a failed close turns a finished copy into a failure.
    int closed = idm_osdwg_close(target);
    if (code != 1) return code;
    return closed != 0 ? closed : 1;
  }

  int to_model(idm::Walk& w) {
    int code = connect(w, file_.vol, model_.vol);
    if (code != 0) return code;
    std::string shost, thost, tdir, phost, pdir;
    if (!conv_volume_place(file_.vol, shost, nullptr) || !conv_volume_place(model_.vol, thost, &tdir))
      return IDM_VOL_NO_EXIST;
    if (!conv_privilege_place(model_.vol, phost, pdir)) return IDM_HOST_NO_EXIST;
    if (!IDM_idm1_client_devcheck(shost.c_str(), file_.path, &code) && code != 121) return code;
    int index_kind = IDM_idm_vvtbl_vvtype(model_.vol, 4);
    // Such a volume takes only version-2 drawings.
    if (index_kind == 1) return IDM_INVALID_DWGTYPE;
    if (!IDM_idm1_client_devcheck(thost.c_str(), tdir.c_str(), &code)) return code;
    if (!idm_notify_filetype(thost.c_str(), tdir.c_str(), index_kind, &code)) return code;
    if (!conv_privilege_place(model_.vol, phost, pdir)) return IDM_VOL_NO_EXIST;
    if ((code = idm_check_privilege(1, phost.c_str(), pdir.c_str(), model_.group, model_.user)) != 0) return code;
    char attr[64] = {}, status[4] = {};
    int rc = C_dwg_c_attr(shost.c_str(), file_.path, os_name_.c_str(), 1, attr, status);
    if (rc != 0) return idm_svcerr(rc);
    if (idm::status_of(status) == 0) return kConvUnknownStatus;
    // t borrows the host and directory text, so thost and tdir must stay unchanged while it is
    // used, in to_model_open as well.
    idm::TargetModel t{thost.c_str(), tdir.c_str(), model_.group, model_.user, model_.name};
    // The order matters: the presence check tells whether the directory is missing, and a missing
    // one is made before the count. A directory made here stays even when a later step fails the
    // model.
    if ((code = idm::target_presence(t)) != 0) return code;
    if (t.no_directory && (code = idm::target_make_directory(t)) != 0) return code;
    if ((code = idm::target_count(t)) != 0) return code;
    int source = 0;
    code = idm_osdwg_open(shost.c_str(), file_.path, os_name_.c_str(), 2, "", 1, 0, &source);
    if (code != 0) return code;
    code = to_model_open(w, source, t, phost, pdir);
    idm_osdwg_close(source);
    return code;
  }

  int to_model_open(idm::Walk& w, int source, const idm::TargetModel& t, const std::string& phost,
                    const std::string& pdir) {
    int size = 0, at = 0;
    C_dwg_c_seek(source, 2, 0, &size);
    C_dwg_c_seek(source, 0, 0, &at);
    int32_t space[4] = {};
    int rc = C_dwg_dspace(t.host, t.dir, space);
    if (rc != 0) return idm_svcerr(rc);
    if (static_cast<int64_t>(size) + kConvMargin > space[0]) {
      w.model_outcome = IDM_DISK_FULL;
      return IDM_DISK_FULL;
    }
    int code = idm::target_mode(t, mode_);
    if (code != 0) return code;
    std::vector<char> block(kConvBlock);
    int n = 0;
    rc = C_dwg_c_read(source, block.data(), kConvBlock, &n);
    char attribute[11];
    conv_attribute_text(block.data(), n, attribute);
    code = idm_check_privilege(t.exists ? 3 : 2, phost.c_str(), pdir.c_str(), model_.group, model_.user);
    if (code != 0) return code;
    int target = 0;
    code = idm_dwg_open(t.host, t.dir, model_.group, model_.user, model_.name, 1, attribute, 1, size, &target);
    if (code != 0) return code;
    // The name field ends at 40 + 20 = 60, so a shorter first block stays unpatched. The formats
    // cut and blank-fill: a user "AB" becomes "AB" and two blanks, "ABCDE" becomes "ABCD", and the
    // closing zeros are not copied.
    if (n >= 60) {
      char user[8] = {}, name[24] = {};
      std::snprintf(user, sizeof user, "%-4.4s", model_.user);
      std::snprintf(name, sizeof name, "%-20.20s", model_.name);
      std::memcpy(block.data() + 20, user, 4);
      std::memcpy(block.data() + 40, name, 20);
    }
    code = conv_copy(
        block, n, rc, [&](void* b, int len, int* got) { return C_dwg_c_read(source, b, len, got); },
        [&](const void* b, int len, int* put) { return C_dwg_write(target, b, len, put); });
    int closed = idm_dwg_close(target);
    if (code != 1) return code;
    return closed != 0 ? closed : 1;
  }

  bool to_files_;
  int32_t mode_;
  std::string ext_, os_name_;
  idm::WalkModel model_;
  ConvFile file_;
  IdmModelXC report_file_{};
};

int conv_walk(bool to_files, IdmMem* sources, IdmMem* targets, int32_t mode, IdmModelCallback callback) {
  bool server_sources = sources && (sources->type == IDM_REC_S || sources->type == IDM_REC_X);
  bool file_sources = sources && (sources->type == IDM_REC_SC || sources->type == IDM_REC_XC);
  bool server_targets = targets && (targets->type == IDM_REC_S || targets->type == IDM_REC_X);
  bool file_targets = targets && (targets->type == IDM_REC_SC || targets->type == IDM_REC_XC);
  // A null selection leaves both its flags false and is refused here, before the walk starts and
  // without a call of the callback.
  if (to_files ? !(server_sources && file_targets) : !(file_sources && server_targets)) {
    idm_set_error(IDM_INVALID_ARG);
    return 0;
  }
  ConvertSteps steps(to_files, mode);
  return idm::run_walk(idm::InterruptForm::Ending, callback, false, sources, targets, steps);
}

}  // namespace

extern "C" {

int IDM_idm_convert_qvos(IdmMem* sources, IdmMem* targets, int32_t mode, IdmModelCallback callback) {
  return conv_walk(true, sources, targets, mode, callback);
}

int IDM_idm_convert_osqv(IdmMem* sources, IdmMem* targets, int32_t mode, IdmModelCallback callback) {
  return conv_walk(false, sources, targets, mode, callback);
}

int IDM_idm_dir_list(const char* directory, IdmMem* buffer) {
  idm_clear_error();
  if (!buffer || (buffer->type != IDM_REC_SC && buffer->type != IDM_REC_XC) || !directory) {
    idm_set_error(IDM_INVALID_ARG);
    return 0;
  }
  SysDir* dir = SYS_file_opendir(directory, 0);
  // A directory that cannot be opened counts as an empty list, not as an error.
  if (!dir) return 1;
  size_t size = idm_mem_record_size(static_cast<int>(buffer->type));
  char name[SYS_PATH_SIZE];
  uint32_t growths = 0;
  int result = 1;
  while (SYS_file_readdir(dir, name) == 0) {
    std::string full = std::string(directory) + "\\" + name;
    int flags[4] = {};
    if (SYS_file_stat(full.c_str(), 0, flags) != 2 || flags[3] != 0) continue;
    if (std::strlen(name) > 1024) continue;
    // The step grows by 100 records at each growth: an empty buffer goes to 100, then 100 + 200 =
    // 300, then 300 + 300 = 600.
    if (buffer->used >= buffer->allocated || !buffer->storage) {
      ++growths;
      if (!(buffer->storage ? IDM_idm_idmmem_reallocate(buffer, buffer->used + 100 * growths)
                            : IDM_idm_idmmem_allocate(buffer, 100 * growths))) {
        // Leaves through the loop's end and not by a return, so that the directory is still
        // closed.
        idm_set_error(IDM_MEMORY_ALLOCATE_ERROR);
        result = 0;
        break;
      }
    }
    // The name starts at byte 1, the path field; byte 0, the volume, stays zero from the clearing.
    char* rec = static_cast<char*>(buffer->storage) + size * buffer->used;
    std::memset(rec, 0, size);
    std::memcpy(rec + 1, name, std::strlen(name) + 1);
    ++buffer->used;
  }
  SYS_file_closedir(dir);
  return result;
}

}  // extern "C"
