/*
 * Copies or moves drawings model by model, the data passing through a local work file, so the
 * source drawing is closed before the target is opened. CopySteps::take fills the target's gaps
 * from the source, and run checks devices, statuses, privileges, the model limit and the options
 * before the transfer starts. The transfer answers 1, or 0 with its code recorded as the current
 * error, which run reads back for the walk. A move deletes the source only after the transfer has
 * succeeded. Destructors clean up the work file and open drawings, so the transfer may return at
 * any step.
 */
#include "idmsys/idm/model_copy.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/privilege_memory.h"
#include "idmsys/idm/privilege_volume.h"
#include "idmsys/idm/runtime_config.h"
#include "idmsys/idm/service_calls.h"
#include "idmsys/idm/service_error_map.h"
#include "idmsys/idm/volume_table.h"
#include "idmsys/sys/file_system.h"
#include "idmsys/sys/line_file.h"

namespace {

constexpr int kCopyBlock = 262144;
// Added to the drawing's size for the space test: a drawing of 100000 needs 116384 free.
constexpr int kCopySpaceMargin = 16384;
constexpr size_t kServerNameMax = 20;
// The code for failures of the local work file, be it the name, an open, a seek, a read or a
// write.
constexpr int kNoWorkFile = 999;

// Header offsets of the flag field and the name by the drawing's version
// code (200-299 a version-2 header, else version 3 behind its preamble).
struct CopyHeaderLayout {
  int attr_offset, name_offset;
};
// A version of 210 gives the offsets 50 and 24, one of 300 gives 84 and 40.
CopyHeaderLayout copy_layout(int version) {
  return version >= 200 && version <= 299 ? CopyHeaderLayout{50, 24} : CopyHeaderLayout{84, 40};
}

using CopyPlace = idm::WalkModel;

IdmModelS short_record(const CopyPlace& p) {
  IdmModelS s{};
  s.vol = static_cast<uint8_t>(p.vol);
  std::snprintf(s.group, sizeof s.group, "%s", p.group);
  std::snprintf(s.user, sizeof s.user, "%s", p.user);
  std::snprintf(s.name, sizeof s.name, "%s", p.name);
  return s;
}

// The work file of one transfer: closed and deleted when it goes.
struct CopyWorkFile {
  char path[SYS_PATH_SIZE] = {};
  int handle = 0;
  bool made = false;
  // Closes before it deletes, since some systems refuse to delete an open file. Code that has done
  // either itself clears handle or made, so nothing is done twice.
  ~CopyWorkFile() {
    if (handle) SYS_file_close(handle);
    if (made) SYS_file_delete(path);
  }
};

// An open server drawing, closed when it goes unless closed already.
struct CopyOpenDrawing {
  int handle = 0;
  bool open = false;
  ~CopyOpenDrawing() {
    if (open) idm_dwg_close(handle);
  }
  // Clears open first, so the destructor does not close again even if this close fails; calling it
  // by hand is the way to see that failure.
  int close() {
    open = false;
    return idm_dwg_close(handle);
  }
};

int transfer_fail(int code, int* outcome, int value = 1) {
  idm_set_error(code);
  if (outcome) *outcome = value;
  return 0;
}

// The read of a server drawing: 0 or the mapped code (results of 100 and
// more end the data and are no failure).
int copy_read(int handle, char* buffer, int length, int* count) {
  *count = 0;
  int rc = C_dwg_read(handle, buffer, length, count);
  if (rc != 0 && rc < 100) return idm_svcerr_file(2, rc);
  // The count becomes the length of a write out of the same buffer, so a value outside it is
  // refused.
  if (*count < 0 || *count > length) return IDM_READ_ERROR;
  return 0;
}

int seek_fail(int rc) { return idm_svcerr_file(2, rc); }

}  // namespace

extern "C" {

// Copies in two passes, server to work file and work file to server. The caller must have
// connected both volumes and settled privileges and the fate of an existing target, as none of
// that is looked at here. The records come by value, so ending their strings does not touch the
// caller's.
int idm_copy_through_workfile(IdmModelS source, IdmModelS target, int* outcome) {
  const char* sh = IDM_idm_vvtbl_vvname(source.vol, 1);
  const char* sd = IDM_idm_vvtbl_vvname(source.vol, 2);
  const char* th = IDM_idm_vvtbl_vvname(target.vol, 1);
  const char* td = IDM_idm_vvtbl_vvname(target.vol, 2);
  if (!sh || !sd || !th || !td) return transfer_fail(IDM_VOL_NO_EXIST, outcome);
  std::string shost = sh, sdir = sd, thost = th, tdir = td;
  int source_kind = IDM_idm_vvtbl_vvtype(source.vol, 4);
  int target_kind = IDM_idm_vvtbl_vvtype(target.vol, 4);
  source.group[sizeof source.group - 1] = source.user[sizeof source.user - 1] = '\0';
  target.group[sizeof target.group - 1] = target.user[sizeof target.user - 1] = '\0';
  source.name[sizeof source.name - 1] = target.name[sizeof target.name - 1] = '\0';

  // The work file, empty, in the work volume's TARVEX directory.
  CopyWorkFile work;
  const char* wdir = IDM_idm_vvtbl_vvname(IDMINI_idm_cfinfo_cfgwvol(), 2);
  if (!wdir || std::strlen(wdir) > 1024) return transfer_fail(kNoWorkFile, outcome);
  std::string work_dir = std::string(wdir) + "\\TARVEX";
  if (SYS_file_wfname(work_dir.c_str(), ".XXX", 0, work.path) != 0) return transfer_fail(kNoWorkFile, outcome);
  work.made = true;
  int h = SYS_file_open(work.path, "w+b", 0);
  if (h == 0) return transfer_fail(kNoWorkFile, outcome);
  SYS_file_close(h);

  int code = 0;
  if (!idm_notify_filetype(shost.c_str(), sdir.c_str(), source_kind, &code)) return transfer_fail(code, outcome);
  int version = 0;
  code = idm_dwg_version(shost.c_str(), sdir.c_str(), source.group, source.user, source.name, &version);
  if (code != 0) return transfer_fail(code, outcome);
  CopyHeaderLayout layout = copy_layout(version);
  if (target_kind == 1 && !(version >= 200 && version <= 299)) return transfer_fail(IDM_INVALID_DWGTYPE, outcome);

  CopyOpenDrawing src;
  code = idm_dwg_open(shost.c_str(), sdir.c_str(), source.group, source.user, source.name, 2, "          ", 1, 0,
                      &src.handle);
  if (code != 0) return transfer_fail(code, outcome);
  src.open = true;
  std::vector<char> block(kCopyBlock);
  int count = 0;
  if ((code = copy_read(src.handle, block.data(), kCopyBlock, &count)) != 0) return transfer_fail(code, outcome);
  // The flag field and the name must lie inside the first block: a drawing
  // cut shorter is not copied.
  int needed = std::max(layout.attr_offset + 4, layout.name_offset + static_cast<int>(kServerNameMax));
  // needed is max(54, 44) = 54 for version 2 and max(88, 60) = 88 for version 3, so a version-3
  // drawing of 87 bytes fails.
  if (count < needed) return transfer_fail(IDM_READ_ERROR, outcome);
  char attr[11];
  for (int i = 0; i < 4; ++i) {
    char c = block[static_cast<size_t>(layout.attr_offset + i)];
    attr[i] = c == '\0' ? ' ' : c;
  }
  std::memcpy(attr + 4, "......", 7);

  int position = 0, size = 0;
  int rc = C_dwg_seek(src.handle, 0, 0, &position);
  // The seek to the end gives the size. The last seek returns to the start, because the first read
  // served the header alone and the loop below must copy from byte 0.
  if (rc == 0) rc = C_dwg_seek(src.handle, 2, 0, &size);
  if (rc == 0) rc = C_dwg_seek(src.handle, 0, 0, &position);
  if (rc != 0) return transfer_fail(seek_fail(rc), outcome);

  work.handle = SYS_file_open(work.path, "r+b", 0);
  if (work.handle == 0) return transfer_fail(kNoWorkFile, outcome);
  for (;;) {
    if ((code = copy_read(src.handle, block.data(), kCopyBlock, &count)) != 0) return transfer_fail(code, outcome);
    if (count == 0) break;
    if (SYS_file_write(work.handle, block.data(), count) != count) return transfer_fail(kNoWorkFile, outcome);
  }
  // Closed by hand to see a failure while the target is still untouched.
  if ((code = src.close()) != 0) return transfer_fail(code, outcome);
  if (SYS_file_seek(work.handle, 0, 0) != 0) return transfer_fail(kNoWorkFile, outcome);

  if (!idm_notify_filetype(thost.c_str(), tdir.c_str(), target_kind, &code)) return transfer_fail(code, outcome);
  int32_t space[4] = {};
  rc = C_dwg_dspace(thost.c_str(), tdir.c_str(), space);
  if (rc != 0) return transfer_fail(idm_svcerr(rc), outcome);
  if (static_cast<int64_t>(size) + kCopySpaceMargin > space[0]) return transfer_fail(IDM_DISK_FULL, outcome, IDM_DISK_FULL);

  CopyOpenDrawing dst;
  code = idm_dwg_open(thost.c_str(), tdir.c_str(), target.group, target.user, target.name, 1, attr, 1, size,
                      &dst.handle);
  if (code != 0) return transfer_fail(code, outcome);
  dst.open = true;
  bool first = true;
  for (;;) {
    int n = SYS_file_read(work.handle, block.data(), kCopyBlock);
    if (n < 0) return transfer_fail(kNoWorkFile, outcome);
    if (n == 0) break;
    if (first) {
      if (n < needed) return transfer_fail(IDM_READ_ERROR, outcome);
      // The target's name, blank filled to the whole field.
      char* field = block.data() + layout.name_offset;
      // The field holds no closing zero: "PLATE" becomes five letters and 15 blanks, and strnlen
      // stops at 20 for a name that fills it.
      std::memset(field, ' ', kServerNameMax);
      std::memcpy(field, target.name, strnlen(target.name, kServerNameMax));
      first = false;
    }
    int written = 0;
    rc = C_dwg_write(dst.handle, block.data(), n, &written);
    // A short write that comes back with 0 is given the code 31, so that it goes through the same
    // mapping as a failed one.
    if (rc == 0 && written != n) rc = 31;
    if (rc != 0) return transfer_fail(idm_svcerr_file(3, rc), outcome);
  }
  SYS_file_close(work.handle);
  work.handle = 0;
  SYS_file_delete(work.path);
  work.made = false;
  if ((code = dst.close()) != 0) return transfer_fail(code, outcome);
  return 1;
}

}  // extern "C"

namespace {

// Copy and move, one model a step.
class CopySteps : public idm::WalkSteps {
 public:
  CopySteps(int32_t options, bool move) : options_(options), move_(move) {}

  bool take(IdmMemArray* sources, IdmMemArray* targets, idm::WalkReport& r) override {
    if (!src_.take(sources) || !dst_.take(targets)) return false;
    // What the target leaves out is taken from the source; its name is not, so an empty one stays
    // empty.
    if (dst_.vol == 0) dst_.vol = src_.vol;
    if (!dst_.group[0]) std::memcpy(dst_.group, src_.group, sizeof dst_.group);
    if (!dst_.user[0]) std::memcpy(dst_.user, src_.user, sizeof dst_.user);
    // Cuts the name to the 20 characters of the header field, so that the report, the target's
    // directory and its header agree.
    dst_.name[kServerNameMax] = '\0';
    idm_make_model_record(IDM_REC_X, &r.first, src_.vol, src_.group, src_.user, src_.name);
    idm_make_model_record(IDM_REC_X, &r.second, dst_.vol, dst_.group, dst_.user, dst_.name);
    r.second_present = true;
    return true;
  }

  int run(idm::Walk& w, idm::WalkReport&) override {
    int code = 0;
    if (!IDM_idm_qvsocket_manager(src_.vol, &w.logon, &code)) return code != 0 ? code : IDM_NETWORK_ERROR;
    if (!IDM_idm_qvsocket_manager(dst_.vol, &w.logon, &code)) return code != 0 ? code : IDM_NETWORK_ERROR;
    const char* sh = IDM_idm_vvtbl_vvname(src_.vol, 1);
    const char* sd = IDM_idm_vvtbl_vvname(src_.vol, 2);
    const char* th = IDM_idm_vvtbl_vvname(dst_.vol, 1);
    const char* td = IDM_idm_vvtbl_vvname(dst_.vol, 2);
    if (!sh || !sd || !th || !td) return IDM_VOL_NO_EXIST;
    std::string shost = sh, sdir = sd, thost = th, tdir = td;
    int skind = IDM_idm_vvtbl_vvtype(src_.vol, 4), tkind = IDM_idm_vvtbl_vvtype(dst_.vol, 4);
    if (!IDM_idm1_client_devcheck(shost.c_str(), sdir.c_str(), &code) && code != 121) return code;
    if (!IDM_idm1_client_devcheck(thost.c_str(), tdir.c_str(), &code)) return code;
    // Compared after take has filled the gaps, so a target that gives just the source's own name
    // ends here with 255.
    if (src_.vol == dst_.vol && std::strcmp(src_.group, dst_.group) == 0 && std::strcmp(src_.user, dst_.user) == 0 &&
        std::strcmp(src_.name, dst_.name) == 0)
      return 255;
    if (!idm_notify_filetype(shost.c_str(), sdir.c_str(), skind, &code)) return code;
    char attr[64] = {}, status[4] = {};
    int rc = C_dwg_attr(shost.c_str(), sdir.c_str(), src_.group, src_.user, src_.name, 1, attr, status);
    if (rc != 0) return idm_svcerr(rc);
    int source_status = idm::status_of(status);
    if (source_status == 0) return 216;
    if (!idm_notify_filetype(thost.c_str(), tdir.c_str(), tkind, &code)) return code;
    const char* tph = IDM_idm_qvpriv_name(dst_.vol, 1);
    if (!tph) return IDM_VOL_NO_EXIST;
    const char* tpd = IDM_idm_qvpriv_name(dst_.vol, 2);
    std::string tphost = tph, tpdir = tpd ? tpd : "";
    code = idm_check_privilege(1, tphost.c_str(), tpdir.c_str(), dst_.group, dst_.user);
    if (code != 0) return code;
    char tstatus[4] = {};
    rc = C_dwg_attr(thost.c_str(), tdir.c_str(), dst_.group, dst_.user, dst_.name, 1, attr, tstatus);
    bool exists = rc == 0, no_directory = false;
    if (rc != 0) {
      code = idm_svcerr(rc);
      // Two codes mean that the target is free: its directory is missing or the drawing is. The
      // first leads to the directory being made below; other codes end the model.
      if (code != IDM_GRPUSR_NO_EXIST && code != IDM_DWG_NO_EXIST) return code;
      no_directory = code == IDM_GRPUSR_NO_EXIST;
    }
    int target_status = exists ? idm::status_of(tstatus) : 0;
    const char* sph = IDM_idm_qvpriv_name(src_.vol, 1);
    const char* spd = IDM_idm_qvpriv_name(src_.vol, 2);
    tph = IDM_idm_qvpriv_name(dst_.vol, 1);
    tpd = IDM_idm_qvpriv_name(dst_.vol, 2);
    if (!sph || !tph) return IDM_HOST_NO_EXIST;
    std::string sphost = sph, spdir = spd ? spd : "";
    tphost = tph;
    tpdir = tpd ? tpd : "";
    // Copying asks for kind 6 and moving for kind 8, each one higher when the target exists.
    int kind = move_ ? (exists ? 9 : 8) : (exists ? 7 : 6);
    code = idm_check_privilege2(kind, sphost.c_str(), spdir.c_str(), src_.group, src_.user, tphost.c_str(),
                                tpdir.c_str(), dst_.group, dst_.user);
    if (code != 0) return code;
    // Made after both privilege checks, so a refused user leaves no new directory behind.
    if (no_directory) {
      rc = C_dwg_mkdir(thost.c_str(), tdir.c_str(), dst_.group, dst_.user);
      if (rc != 0) return idm_svcerr(rc);
    }
    int counts[2] = {0, 0};
    // Result 2 is taken as no models yet. A replaced model adds none, so the limit below concerns
    // new ones: with 50 of 50 in place, 50 + 1 > 50 is refused.
    rc = C_dwg_dwgcnt(thost.c_str(), tdir.c_str(), dst_.group, dst_.user, counts);
    if (rc != 0 && rc != 2) return idm_svcerr(rc);
    if (rc == 2) counts[0] = 0;
    // The transport gives a negative limit when there is none.
    if (counts[1] > 0 && !exists && counts[0] + 1 > counts[1]) return IDM_MODEL_LIMIT;
    if ((code = options_check(source_status, exists, target_status)) != 0) return code;

    IdmModelS s = short_record(src_), t = short_record(dst_);
    if (!move_) return idm_copy_through_workfile(s, t, &w.model_outcome) ? 1 : recorded_error();
    if (!idm_notify_filetype(shost.c_str(), sdir.c_str(), skind, &code)) return code;
    if (!idm_notify_filetype(thost.c_str(), tdir.c_str(), tkind, &code)) return code;
    if (!idm_copy_through_workfile(s, t, &w.model_outcome)) return recorded_error();
    // The transfer announced the target's kind last, so the source's is announced again before the
    // delete. A failed delete leaves the model in both places and gives its code.
    if (!idm_notify_filetype(shost.c_str(), sdir.c_str(), skind, &code)) return code;
    code = idm_dwg_delete(shost.c_str(), sdir.c_str(), src_.group, src_.user, src_.name, 2);
    return code != 0 ? code : 1;
  }

 private:
  static int recorded_error() { return IDM_idm_idmerr_get_error(nullptr); }

  static int status_code(int status) {
    switch (status) {
      case 2: return IDM_FAILED_PW;
      case 3: return IDM_FAILED_RO;
      case 4: return IDM_FAILED_LK;
      default: return 216;
    }
  }

  // The first rule that fits gives the code, so the order counts. Bit 8 refuses a status 4 on
  // either side; bits 1 and 2 let a move take only a source of status 1; bit 1 refuses an existing
  // target and bit 2 one of status 2 to 4. With a source of status 1, options 9 and an existing
  // target of status 4 give IDM_FAILED_LK, not IDM_FAILED_EXISTS; options 2 let a target of status
  // 1 be replaced.
  int options_check(int source_status, bool exists, int target_status) const {
    if ((options_ & 8) && source_status == 4) return IDM_FAILED_LK;
    if (move_ && (options_ & 3) && source_status != 1) return status_code(source_status);
    if ((options_ & 8) && exists && target_status == 4) return IDM_FAILED_LK;
    if ((options_ & 1) && exists) return IDM_FAILED_EXISTS;
    if ((options_ & 2) && exists && target_status >= 2 && target_status <= 4) return status_code(target_status);
    return 0;
  }

  int32_t options_;
  bool move_;
  CopyPlace src_, dst_;
};

// steps lives on this frame and carries the model from take to run for the length of the walk;
// copy and move differ in the flag alone.
int copy_or_move(IdmMem* sources, IdmMem* targets, int32_t options, IdmModelCallback callback, bool move) {
  CopySteps steps(options, move);
  return idm::run_walk(idm::InterruptForm::Ending, callback, true, sources, targets, steps);
}

}  // namespace

extern "C" {

int IDM_idm_model_copy(IdmMem* sources, IdmMem* targets, int32_t options, IdmModelCallback callback) {
  return copy_or_move(sources, targets, options, callback, false);
}

int IDM_idm_model_move(IdmMem* sources, IdmMem* targets, int32_t options, IdmModelCallback callback) {
  return copy_or_move(sources, targets, options, callback, true);
}

}  // extern "C"
