// The walks that write managed drawings to an archive and restore them
// from one (model_walk.h, ending interrupt form).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/idm/array_ops.h"
#include "idmsys/idm/idm_dates.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/idm_strings.h"
#include "idmsys/idm/privilege_memory.h"
#include "idmsys/idm/privilege_volume.h"
#include "idmsys/idm/ruzuzo.h"
#include "idmsys/idm/service_calls.h"
#include "idmsys/idm/service_error_map.h"
#include "idmsys/idm/target_checks.h"
#include "idmsys/idm/volume_table.h"
#include "idmsys/sys/file_system.h"
#include "idmsys/sys/line_file.h"

namespace {

constexpr int kRuzuzoNotReady = 120, kRuzuzoProtected = 121, kRuzuzoUnknownStatus = 216;
// The margin is in bytes and equals the 16 KB that write_model adds when it compares in kilobytes.
constexpr int kRuzuzoBlock = 16384, kRuzuzoPiece = 1048576, kRuzuzoMargin = 16384;

// An open archive file, closed with its owner.
struct RuzuzoFile {
  int handle = 0;
  ~RuzuzoFile() { close(); }
  void close() {
    if (handle) SYS_file_close(handle);
    handle = 0;
  }
};

// Opens an archive for reading ("rb") or restoring ("rb+"): 0 or 100, 101,
// 102.
int ruzuzo_open_existing(const char* path, const char* mode, RuzuzoFile& f) {
  char dir[SYS_PATH_SIZE];
  if (!idm::ruzuzo_directory(path, dir, sizeof dir) || SYS_file_chkdir(dir) != 0) return IDM_PATH_NO_EXIST;
  if (SYS_file_chkfile(path) != 0) return IDM_FILE_NO_EXIST;
  sys::FileDemands demands;
  demands.regular_only = true;
  f.handle = sys::file_open_checked(path, mode, 0, demands);
  return f.handle ? 0 : IDM_OPEN_ERROR;
}

// --- Writing -------------------------------------------------------------

class ArchiveWriteSteps : public idm::ModelSteps {
 public:
  ArchiveWriteSteps(const char* path, bool fresh) : path_(path), fresh_(fresh) {}

  bool take(IdmMemArray* models, IdmMemArray* other, idm::WalkReport& r) override {
    // A model taken again keeps its place: the archive opens again first
    // when it was closed for the operator.
    repeated_ = taken_ && models->position == last_position_;
    // The position is noted before the base class reads from the cursor, so that it stands for the
    // model about to be taken.
    last_position_ = models->position;
    taken_ = true;
    return ModelSteps::take(models, other, r);
  }

  int run(idm::Walk& w, idm::WalkReport&) override {
    int code = 0;
    // The archive is opened by the first model, not before the walk. Later a closed archive means
    // that a question was asked: if the same model comes again it is reopened, and if another
    // model comes the walk ends.
    if (!archive_.handle) {
      // The medium was left to the operator and not taken again.
      if (!first_ && !repeated_) return end(w, IDM_WRITE_ERROR);
      code = open_archive();
    }
    if (code == 0) {
      // Cleared once the archive has been opened, not once a model is written: a medium that was
      // not ready at the first try still counts as the first opening.
      first_ = false;
      code = write_model(w);
    }
    // Questions to the operator, who may change the medium and answer 3:
    // the archive is closed and the walk not marked failed.
    if (code == kRuzuzoNotReady || code == kRuzuzoProtected || code == IDM_DISK_FULL) {
      archive_.close();
      w.model_outcome = w.outcome;
    }
    return code;
  }

  int end_error() const { return end_error_; }

 private:
  // Stops the whole walk, not just this model. The code is kept aside because ruzuzo_finish sets
  // it again after finish_walk.
  int end(idm::Walk& w, int code) {
    archive_.close();
    w.end_now = true;
    w.outcome = 2;
    end_error_ = code;
    return code;
  }

  int open_archive() {
    int code = idm::ruzuzo_medium(path_.c_str(), true);
    if (code != 0) return code;
    bool fresh = fresh_;
    if (!fresh) {
      IdmMem scratch{};
      IDM_idm_idmmem_init(&scratch, IDM_REC_S);
      IDM_idm_idmmem_allocate(&scratch, 1);
      // Listing without criteria serves as the check of the existing archive: each entry is read,
      // and damage shows before anything is appended.
      int listed = IDM_idm_ruzuzo_filelist(path_.c_str(), nullptr, &scratch);
      // The error is read before the scratch list is freed, which might change it.
      code = IDM_idm_idmerr_get_error(nullptr);
      IDM_idm_idmmem_free(&scratch);
      if (!listed) {
        // An empty file starts anew; any other damage keeps the file as it
        // is.
        if (code == IDM_FILE_NO_EXIST || (code == IDM_RUZUZO_FILE_ERROR && first_ && empty_file())) fresh = true;
        else return code;
      } else if (ends_in_cut_entry()) {
        // Entries appended behind an entry that runs past the end would be
        // read as its bytes.
        return IDM_RUZUZO_FILE_ERROR;
      }
    }
    archive_.handle = SYS_file_open(path_.c_str(), fresh ? "wb+" : "ab+", 0);
    return archive_.handle ? 0 : IDM_OPEN_ERROR;
  }

  // The listing answers success for an archive whose last entry is cut, so the index, which
  // reports the cut, has to be built as well.
  bool ends_in_cut_entry() const {
    // This handle is closed on return, before open_archive opens the file for appending.
    RuzuzoFile f;
    if (ruzuzo_open_existing(path_.c_str(), "rb", f) != 0) return false;
    IdmMem index{};
    IDM_idm_idmmem_init(&index, IDM_REC_S);
    bool cut = false;
    if (IDM_idm_idmmem_allocate(&index, 50)) idm::ruzuzo_index(f.handle, &index, &cut);
    IDM_idm_idmmem_free(&index);
    return cut;
  }

  bool empty_file() const {
    int h = SYS_file_open(path_.c_str(), "rb", 0);
    if (!h) return false;
    int length = SYS_file_length(h);
    SYS_file_close(h);
    // A failed length query does not count as empty, so the file is not overwritten on that
    // account.
    return length == 0;
  }

  // Answers 1 when the drawing is written and another code otherwise. All checks on the drawing
  // and on free space come before the first write, so a model refused by them leaves no bytes in
  // the archive.
  int write_model(idm::Walk& w) {
    idm::VolumeServer v;
    int code = reach_with_privilege(1, w, v);
    if (code != 0) return code;
    // These pointers lead into the strings of v, which must neither change nor go away before the
    // drawing is closed.
    const char *host = v.host.c_str(), *dir = v.dir.c_str();
    unsigned char text[256] = {};
    int rc = C_dwg_shtxt2(host, dir, m_.group, m_.user, m_.name, text);
    if (rc != 0 && rc != 40) return idm_svcerr(rc);
    if (text[1] < '1' || text[1] > '4') return kRuzuzoUnknownStatus;
    int32_t size = 0;
    std::memcpy(&size, text + 168, sizeof size);
    if (size < 0) return kRuzuzoUnknownStatus;
    int version = 0;
    if ((code = idm_dwg_version(host, dir, m_.group, m_.user, m_.name, &version)) != 0) return code;
    double free_kb = SYS_file_dspace(path_.c_str());
    // The free space is in kilobytes. A drawing of 100000 bytes needs 97 + 16 = 113 KB; the 16
    // cover the header and the rounding down.
    if (free_kb < static_cast<double>(size / 1024 + 16)) return IDM_DISK_FULL;
    int h = 0;
    // The drawing is opened last, so that the checks above can return freely; from here on each
    // way out has to close h.
    if ((code = idm_dwg_open(host, dir, m_.group, m_.user, m_.name, 2, "", 1, 0, &h)) != 0) return code;
    unsigned char head[IDM_RUZUZO_HEADER] = {};
    // Least significant byte first, as ruzuzo_le32 reads it back: 256 is written as 00 01 00 00.
    for (int i = 0; i < 4; ++i) head[i] = static_cast<unsigned char>(static_cast<uint32_t>(size) >> (8 * i));
    // The 15 bytes are the 14 characters and their NUL. Versions 200 to 299 get the first text,
    // all others the second.
    std::memcpy(head + 16, version >= 200 && version <= 299 ? "RUZUZO(V-1.60)" : "RUZUZO(V-3.00)", 15);
    // Copying at most 4 and 6 characters keeps the bytes at 36 and 46 zero; ruzuzo_field takes a
    // field as present just with that terminator.
    std::memcpy(head + 32, m_.group, strnlen(m_.group, 4));
    std::memcpy(head + 40, m_.user, strnlen(m_.user, 6));
    // A partly written entry leaves the archive without a sound end, and entries behind it could
    // not be found. The walk therefore ends instead of going on to the next model.
    if (SYS_file_write(archive_.handle, head, sizeof head) != static_cast<int>(sizeof head)) {
      idm_dwg_close(h);
      return end(w, IDM_WRITE_ERROR);
    }
    std::vector<char> block(kRuzuzoBlock);
    for (;;) {
      int count = 0;
      rc = C_dwg_read(h, block.data(), kRuzuzoBlock, &count);
      // The last block is announced by 100 plus its byte count: 500 final bytes answer 600, and
      // 100 means the end with no bytes. Testing for exactly this sum keeps other codes as errors.
      bool last = rc == 100 + count;
      if (rc != 0 && !last) {
        idm_dwg_close(h);
        return end(w, idm_svcerr_gfile(2, rc));
      }
      // The final block may still carry bytes, so it is written before the loop is left.
      if (count > 0 && SYS_file_write(archive_.handle, block.data(), count) != count) {
        idm_dwg_close(h);
        return end(w, IDM_WRITE_ERROR);
      }
      // A read that succeeds with no bytes ends the copy too; otherwise the loop could run for
      // ever.
      if (last || count == 0) break;
    }
    idm_dwg_close(h);
    return 1;
  }

  std::string path_;
  bool fresh_;
  RuzuzoFile archive_;
  bool first_ = true, taken_ = false, repeated_ = false;
  uint32_t last_position_ = 0;
  int end_error_ = 0;
};

// --- Restoring -----------------------------------------------------------

class ArchiveRestoreSteps : public idm::WalkSteps {
 public:
  // The archive handle is borrowed and the index is held by reference, so both must outlive the
  // walk.
  ArchiveRestoreSteps(int archive, const IdmMem& index, bool cut, int32_t mode)
      : archive_(archive), index_(index), cut_(cut), mode_(mode) {}

  // Each call takes one chosen entry and one target, which pairs them by position; when either
  // list runs out, the walk gets false. Faults found here are kept in pending_ for run to answer,
  // so that the model is still reported with its name.
  bool take(IdmMemArray* chosen, IdmMemArray* targets, idm::WalkReport& r) override {
    void* rec = idm::mem_read_pointer(chosen, static_cast<int>(chosen->buffer->type));
    if (!rec) return false;
    uint32_t ordinal = IDM_idm_idmmodel_getApldata1(static_cast<int>(chosen->buffer->type), rec);
    if (!t_.take(targets)) return false;
    // The same object serves all entries, so the fault of the one before has to be cleared.
    pending_ = 0;
    if (ordinal >= index_.used) {
      // With three complete entries and a fourth that is cut, ordinal 3 means the damaged entry
      // and gives the archive error. Ordinal 4, or 3 when nothing was cut, is a bad argument.
      pending_ = ordinal == index_.used && cut_ ? IDM_RUZUZO_FILE_ERROR : IDM_INVALID_ARG;
    } else {
      // The cast holds because the caller builds the index with type-2 records.
      entry_ = static_cast<const IdmModelX*>(index_.storage)[ordinal];
      if (!t_.group[0]) std::memcpy(t_.group, entry_.s.group, sizeof entry_.s.group);
      if (!t_.user[0]) std::memcpy(t_.user, entry_.s.user, sizeof entry_.s.user);
      if (!t_.name[0] || std::strlen(t_.name) > 20) {
        // The stored name is a fixed field of 20 characters, so the length is limited here rather
        // than trusting a terminator; its padding is then stripped.
        std::snprintf(t_.name, sizeof t_.name, "%.20s", entry_.s.name);
        IDM_idm1_strblnks_Strip_BlanksB(t_.name);
      }
      // Group and user can still be empty at this point, since the index leaves them so when the
      // entry header carries none.
      if (!t_.group[0]) pending_ = IDM_GROUP_NO_EXIST;
      else if (!t_.user[0]) pending_ = IDM_USER_NO_EXIST;
      else if (!t_.name[0] || t_.name[0] == ' ') pending_ = IDM_DWG_NO_EXIST;
    }
    idm_make_model_record(IDM_REC_X, &r.first, t_.vol, t_.group, t_.user, t_.name);
    return true;
  }

  int run(idm::Walk& w, idm::WalkReport&) override {
    if (pending_ != 0) return pending_;
    const idm::RuzuzoLayout& l = idm::ruzuzo_layout(entry_.x.dwgtype);
    long offset = static_cast<long>(entry_.s.apldata1);
    int32_t size = entry_.x.dwgsize;
    unsigned char prefix[420] = {};
    // The seek is needed for each entry, because the chosen ones may come in any order. Reading
    // the prefix leaves the position right behind it, where copy_entry goes on; nothing between
    // may move it.
    if (SYS_file_seek(archive_, 0, static_cast<int>(offset + IDM_RUZUZO_HEADER)) != 0 ||
        SYS_file_read(archive_, prefix, l.prefix) != l.prefix)
      return IDM_RUZUZO_FILE_ERROR;
    const idm::WalkModel& m = t_;
    int code = 0;
    if (!IDM_idm_qvsocket_manager(m.vol, &w.logon, &code)) return code != 0 ? code : IDM_NETWORK_ERROR;
    const char* h = IDM_idm_vvtbl_vvname(m.vol, 1);
    const char* d = IDM_idm_vvtbl_vvname(m.vol, 2);
    if (!h || !d) return IDM_VOL_NO_EXIST;
    std::string host = h, dir = d;
    int index_kind = IDM_idm_vvtbl_vvtype(m.vol, 4);
    // The device and the file type are questions to the operator.
    if (!IDM_idm1_client_devcheck(host.c_str(), dir.c_str(), &code) ||
        !idm_notify_filetype(host.c_str(), dir.c_str(), index_kind, &code)) {
      // Leaves the model not marked failed, as the lack of disk space does below.
      w.model_outcome = w.outcome;
      return code;
    }
    std::string phost, pdir;
    // The place where privileges are looked up comes from a table of its own and may differ from
    // the host and directory of the drawings.
    if (!privilege_place(m.vol, phost, pdir)) return IDM_VOL_NO_EXIST;
    if ((code = idm_check_privilege(1, phost.c_str(), pdir.c_str(), m.group, m.user)) != 0) return code;
    idm::TargetModel t{host.c_str(), dir.c_str(), m.group, m.user, m.name};
    // Finds out whether the target exists and whether its directory is missing. The second
    // privilege check depends on the first answer, so it cannot be made earlier.
    if ((code = idm::target_presence(t)) != 0) return code;
    if (!privilege_place(m.vol, phost, pdir)) return IDM_HOST_NO_EXIST;
    code = idm_check_privilege(t.exists ? 3 : 2, phost.c_str(), pdir.c_str(), m.group, m.user);
    if (code != 0) return code;
    // The directory is made after the privilege check, so that a refused user leaves none behind.
    if (t.no_directory && (code = idm::target_make_directory(t)) != 0) return code;
    if ((code = idm::target_count(t)) != 0) return code;
    int32_t space[4] = {};
    int rc = C_dwg_dspace(host.c_str(), dir.c_str(), space);
    if (rc != 0) {
      // When the space cannot be found out, the whole walk ends; too little space, below, concerns
      // this model alone.
      w.end_now = true;
      w.outcome = 2;
      end_error_ = idm_svcerr(rc);
      return end_error_;
    }
    // The sum is taken in 64 bits because a size near the 32-bit limit would overflow with the
    // margin. A drawing of 100000 bytes needs 116384.
    if (static_cast<int64_t>(size) + kRuzuzoMargin > space[0]) {
      w.model_outcome = w.outcome;
      return IDM_DISK_FULL;
    }
    if ((code = idm::target_mode(t, mode_)) != 0) return code;
    char attribute[11];
    // The text is made before the prefix is changed below: the version-2 flags begin at 50, close
    // to the bytes 54 to 59 that are overwritten.
    idm::target_attribute_text(prefix + l.flags, attribute);
    if (entry_.x.dwgtype == 7) {
      std::memset(prefix + 44, 0, 6);
      std::memcpy(prefix + 54, "KWT QV", 6);
    } else if (index_kind == 1) {
      // An entry of version 3 is refused for a volume of index kind 1; version-2 entries went
      // through the branch above and are not tested.
      return IDM_INVALID_DWGTYPE;
    }
    int handle = 0;
    code = idm_dwg_open(host.c_str(), dir.c_str(), m.group, m.user, m.name, 1, attribute, 1, size, &handle);
    if (code != 0) return code;
    // This changes the copy in memory; the archive itself keeps its blank dates.
    complete_dates(l, entry_.x.dwgtype == 7, prefix);
    code = copy_entry(w, handle, prefix, l.prefix, size);
    // The drawing is closed whether or not the copy succeeded. A copy error takes precedence over
    // a close error.
    int closed = idm_dwg_close(handle);
    if (code != 1) return code;
    return closed != 0 ? closed : 1;
  }

  int end_error() const { return end_error_; }

 private:
  // A missing host means there is no such place and gives false; a missing directory is accepted
  // as an empty text.
  static bool privilege_place(int vol, std::string& host, std::string& dir) {
    const char* ph = IDM_idm_qvpriv_name(vol, 1);
    if (!ph) return false;
    const char* pd = IDM_idm_qvpriv_name(vol, 2);
    host = ph;
    dir = pd ? pd : "";
    return true;
  }

  // A blank creation or update takes the other's date and time; both
  // blank take today's.
  static void complete_dates(const idm::RuzuzoLayout& l, bool v2, unsigned char* p) {
    // The width counts the digits and one byte behind them: 5 + 1 with a two-digit year, 7 + 1
    // with a four-digit one.
    int date_width = v2 ? 6 : 8;
    auto blank = [&](int date_at, int time_at) {
      char date[9] = {}, time[5] = {};
      std::memcpy(date, p + date_at, static_cast<size_t>(date_width - 1));
      std::memcpy(time, p + time_at, 4);
      return !idm_str_filled(date, date_width - 1) || !idm_str_filled(time, 4);
    };
    bool created = !blank(l.cdate, l.ctime), updated = !blank(l.udate, l.utime);
    if (!created && updated) {
      std::memcpy(p + l.cdate, p + l.udate, static_cast<size_t>(date_width));
      std::memcpy(p + l.ctime, p + l.utime, 4);
    } else if (created && !updated) {
      std::memcpy(p + l.udate, p + l.cdate, static_cast<size_t>(date_width));
      std::memcpy(p + l.utime, p + l.ctime, 4);
    } else if (!created && !updated) {
      IdmDate today{};
      IDM_idm1_idmdate_localidmdate(&today);
      char date[16], time[16];
      std::snprintf(date, sizeof date, "%ld", static_cast<long>(today.date));
      // Four digits always: a time before 10 o'clock keeps its leading zero.
      std::snprintf(time, sizeof time, "%04ld", static_cast<long>(today.time));
      // Version 2 takes the last five digits: 2024123 is stored as "24123", and version 3 keeps
      // all seven.
      const char* digits = v2 ? date + std::strlen(date) - 5 : date;
      for (int at : {l.cdate, l.udate}) {
        std::memcpy(p + at, digits, static_cast<size_t>(date_width - 1));
        p[at + date_width - 1] = ' ';
      }
      std::memcpy(p + l.ctime, time, 4);
      std::memcpy(p + l.utime, time, 4);
    }
  }

  int copy_entry(idm::Walk& w, int handle, const unsigned char* prefix, int prefix_len, int32_t size) {
    int count = 0;
    // The prefix is written from memory because it was completed there; the rest goes from the
    // archive to the drawing unchanged.
    int rc = C_dwg_write(handle, prefix, prefix_len, &count);
    if (rc != 0) return idm_svcerr_file(3, rc);
    // The index holds no entry smaller than its prefix, so this is not negative; at 0 the loop is
    // skipped.
    int64_t left = static_cast<int64_t>(size) - prefix_len;
    while (left > 0) {
      // A version-2 drawing of 2500000 bytes leaves 2499744 behind its prefix, copied as two
      // pieces of 1048576 and one of 402592.
      int piece = static_cast<int>(left < kRuzuzoPiece ? left : kRuzuzoPiece);
      if (scratch_.size() != static_cast<size_t>(piece)) scratch_.resize(static_cast<size_t>(piece));
      // A short read points to the archive, which later entries need as well, so it ends the walk.
      // A failed write to the drawing, below, fails this model alone.
      if (SYS_file_read(archive_, scratch_.data(), piece) != piece) {
        w.end_now = true;
        w.outcome = 2;
        end_error_ = IDM_RUZUZO_FILE_ERROR;
        return end_error_;
      }
      rc = C_dwg_write(handle, scratch_.data(), piece, &count);
      if (rc != 0) return idm_svcerr_file(3, rc);
      left -= piece;
    }
    return 1;
  }

  int archive_;
  const IdmMem& index_;
  bool cut_;
  int32_t mode_;
  idm::WalkModel t_;  // the target, completed from the entry
  IdmModelX entry_{};
  int pending_ = 0, end_error_ = 0;
  std::vector<char> scratch_;
};

// The walk's result; a walk ended by a failure keeps that failure's code.
int ruzuzo_finish(const idm::Walk& w, int end_error) {
  int result = idm::finish_walk(w);
  // Set after finish_walk so that the failure's own code is what the caller finds as the last
  // error.
  if (w.end_now && end_error != 0) idm_set_error(end_error);
  return result;
}

}  // namespace

extern "C" {

int IDM_idm_ruzuzo_tofile(IdmMem* selection, const char* path, int32_t new_archive, IdmModelCallback callback) {
  idm::Walk w(idm::InterruptForm::Ending, callback);
  int code = idm::start_walk(w, false);
  if (code != 0) return idm_set_error(code), 0;
  if (!selection || !path || (selection->type != IDM_REC_S && selection->type != IDM_REC_X) ||
      selection->used == 0)
    return 0;
  IdmMemArray* cursor = IDM_idm_memarray_open(selection);
  if (!cursor) return 0;
  // Nothing is opened yet: the first model's run opens the archive, and the destructor of steps
  // closes it if it is still open.
  ArchiveWriteSteps steps(path, new_archive != 0);
  idm::walk_models(w, cursor, nullptr, steps);
  IDM_idm_memarray_close(cursor);
  return ruzuzo_finish(w, steps.end_error());
}

int IDM_idm_ruzuzo_fromfile(const char* path, IdmMem* chosen, IdmMem* targets, int32_t mode,
                            IdmModelCallback callback) {
  idm::Walk w(idm::InterruptForm::Ending, callback);
  int code = idm::start_walk(w, false);
  if (code != 0) return idm_set_error(code), 0;
  if (!path || !chosen || !targets || (chosen->type != IDM_REC_S && chosen->type != IDM_REC_X) ||
      (targets->type != IDM_REC_S && targets->type != IDM_REC_X))
    return idm_set_error(IDM_INVALID_ARG), 0;
  // A removable medium is asked for until it is ready.
  while (idm::ruzuzo_medium(path, false) != 0) {
    int32_t question = kRuzuzoNotReady;
    // Without a callback nobody can change the medium, so the call gives up at once; with one,
    // each answer but stop leads to another look at the drive.
    if (!callback || callback(nullptr, 0, nullptr, 0, &question) == IDM_ANSWER_STOP)
      return idm_set_error(kRuzuzoNotReady), 0;
  }
  RuzuzoFile archive;
  // The archive stays open for the whole walk and is closed by its owner on each return from here
  // on.
  if ((code = ruzuzo_open_existing(path, "rb+", archive)) != 0) return idm_set_error(code), 0;
  IdmMem index{};
  IDM_idm_idmmem_init(&index, IDM_REC_X);
  bool cut = false;
  if (!IDM_idm_idmmem_allocate(&index, 50)) return idm_set_error(IDM_MEMORY_ALLOCATE_ERROR), 0;
  if ((code = idm::ruzuzo_index(archive.handle, &index, &cut)) != 0) {
    IDM_idm_idmmem_free(&index);
    return idm_set_error(code), 0;
  }
  idm_check_privilege(0, "", "", "", "");
  IdmMemArray* first = IDM_idm_memarray_open(chosen);
  IdmMemArray* second = first ? IDM_idm_memarray_open(targets) : nullptr;
  ArchiveRestoreSteps steps(archive.handle, index, cut, mode);
  if (first && second) idm::walk_models(w, first, second, steps);
  if (second) IDM_idm_memarray_close(second);
  if (first) IDM_idm_memarray_close(first);
  // Freed after the walk, since the steps refer to the index throughout.
  IDM_idm_idmmem_free(&index);
  if (!first || !second) return idm_set_error(IDM_INVALID_ARG), 0;
  return ruzuzo_finish(w, steps.end_error());
}

}  // extern "C"
