// The steps of a filing.  A filing is one transaction over the model and
// the parts registry: the model is saved as scratch model 7001 before the
// registration and every registration carries the filing's temporary key;
// the commit makes the keys plain after the drawing was filed, the
// rollback drops them and restores the model while the copy exists.
#include "partsfn/commands/filing_steps.h"

#include <cstring>
#include <initializer_list>

#include "idmsys/dwgclient/dwgclient.h"
#include "partsfn/commands/filing_keys.h"
#include "partsfn/commands/registration_pass.h"
#include "partsfn/display/list_sources.h"
#include "partsfn/model/drawing_calls.h"
#include "partsfn/model/part_displays.h"
#include "partsfn/model/part_model.h"
#include "partsfn/model/part_queries.h"
#include "partsfn/model/part_searches.h"
#include "partsfn/model/upper_calls.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/model_filing.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

constexpr int32_t kScratchCopy = 7001, kConvertModel = 9000;
constexpr int32_t kFileConflict = 2032, kFileSearchFailed = 101, kFileNoMemory = 212, kFileNotPrepared = 600;
constexpr int32_t kFileVolumeRefused = 2001, kFilePrivilege0 = 2036, kFilePrivilege1 = 2038;
constexpr int32_t kFileKnownId = 5001, kFileRegistryFailure = 5003, kFileNoLibraryPart = 100;
constexpr int32_t kFileFileSize = 2060;
constexpr int32_t kBusyFiling = 50;

// What every step shares: the outputs, the library location and the
// drawing name as a 20-character field.
struct Filing {
  int32_t model, volume, conflict_mode, kind;
  LibRecord lib;
  const char* name;
  int32_t *service_result, *count;
  PartId* id;
  ElemPtr *first, *second;
  char data[kDrmVolumeDataBytes + 1] = {}, detail[kDrmVolumeDetailBytes + 1] = {};
  char group[5] = {}, user[7] = {};

  int32_t save_model() const { return model != 0 ? model : MD.current_instance; }
  bool selected_parts() const { return DLM_menu_query(2) == 2; }
};

int32_t step_run(Filing& f, int32_t step);

int32_t filing_volume(Filing& f, int32_t step) {
  const int32_t flags = step == 0 || step == PARTS_FILE_REGISTER ? 0x30001 : 0x10001;
  return C_parts_dwghtvol(flags, f.volume, f.data, f.detail) == 0 ? 0 : kFileVolumeRefused;
}

int32_t filing_keys(Filing& f, int32_t step) {
  int32_t n = 0;
  const int32_t rc = parts_file_key_step(step, f.data, f.detail, f.lib, f.name, &n);
  *f.count += n;
  return rc == 0 ? 0 : kFileRegistryFailure;
}

// The checks of steps 11 to 15 (no volume access).
int32_t filing_check(Filing& f, int32_t step) {
  int32_t found = 0, rc = 0;
  char library[9] = {};
  std::memcpy(library, f.lib.name, 8);
  switch (step) {
    case PARTS_FILE_SAME_IDS:
      rc = parts_find_same_id_pair(3, 1, f.model, &found, f.id, f.first, f.second);
      break;
    case PARTS_FILE_TWIN_LIB:
      rc = parts_find_imported_twin(0x61, f.model, library, &found, f.id, f.first, f.second);
      break;
    case PARTS_FILE_SAME_ID_LIB:
      rc = parts_find_imported_twin(0x23, f.model, library, &found, f.id, f.first, f.second);
      break;
    case PARTS_FILE_NESTED_LIB: {
      PartsNestedLibRecord r{0x23, f.model, {}, &found, f.id, f.second, f.first};
      std::memcpy(r.library, f.lib.name, 8);
      rc = parts_find_nested_libpart(r);
      break;
    }
    case PARTS_FILE_NOT_FILED: {
      char record[kPartsRegistryRecordBytes];
      int32_t conflict = 0, n = 0;
      ElemPtr refused{0, 0};
      if (parts_reg_register(f.model != 0, f.model != 0 ? 0 : 10, 1, f.data, f.detail, f.lib, f.name, &conflict,
                             record, &n, &refused) != 0)
        return kFileNoMemory;
      if (conflict == 0) return 0;
      std::memcpy(f.id->id, record + 52, kPartIdChars);
      std::memcpy(f.id->suffix, record + 68, kPartSuffixChars);
      f.id->id_length = kPartIdChars;
      f.id->suffix_length = kPartSuffixChars;
      *f.first = refused;
      return conflict;
    }
    default:
      return 0;
  }
  if (rc != 0) return kFileSearchFailed;
  return found ? kFileConflict : 0;
}

// The registration in mode 1 (step 21) or 2 (step 22): its failures roll
// the filing back; 212 and 100 stay, any other is the registry's (5003).
int32_t filing_register(Filing& f, int32_t mode, bool roll_back_on_stop) {
  char record[kPartsRegistryRecordBytes];
  int32_t conflict = 0, n = 0;
  ElemPtr resume{0, 0};
  char drawing[kPartsDrawingNameChars];
  std::memcpy(drawing, f.name, kPartsDrawingNameChars);
  int32_t rc = parts_reg_register(f.model != 0, mode, f.conflict_mode, f.data, f.detail, f.lib, drawing, &conflict,
                                  record, &n, &resume);
  *f.count += n;
  if (rc == kFileKnownId && mode == 2) rc = 0;
  if (rc == kFileKnownId) {
    std::memcpy(f.id->id, record + 52, kPartIdChars);
    std::memcpy(f.id->suffix, record + 68, kPartSuffixChars);
    f.id->id_length = kPartIdChars;
    f.id->suffix_length = kPartSuffixChars;
    *f.first = resume;
    if (roll_back_on_stop) step_run(f, PARTS_FILE_ROLLBACK);
    return rc;
  }
  if (rc == 0) return 0;
  step_run(f, PARTS_FILE_ROLLBACK);
  return rc == kFileNoMemory || rc == kFileNoLibraryPart ? rc : kFileRegistryFailure;
}

// Step 21: the selection shown normal, the model saved as the scratch
// copy, the stale keys of this process deleted, the first pass.
int32_t filing_first_pass(Filing& f, bool roll_back_on_stop) {
  if (f.selected_parts()) {
    ElemPtr at{0, 0}, next{0, 0};
    while (C_group_sbnxttmp(&at, &next) == 0 && next.elem != 0) {
      ElemPtr header{0, 0};
      if (C_meqry_getpahdr(&next, &header) == 0) C_parts_paelmbrt(1, 1, &header);
      at = next;
    }
  }
  if (C_mdlut_mdlsave(f.save_model(), kScratchCopy) != 0) return kFileNoMemory;
  for (int32_t step : {72, 74, 75, 76, 77})
    if (filing_keys(f, step) != 0) {
      step_run(f, PARTS_FILE_ROLLBACK);
      return kFileRegistryFailure;
    }
  return filing_register(f, 1, roll_back_on_stop);
}

// Step 23: the model checked, packed when the settings ask, and converted
// for filing when it needs it.
int32_t filing_prepare() {
  int32_t rc = C_mgqry_mdlchk();
  if (rc != 0 && rc != 20) return rc;
  if (QVPF2.packing != 0) {
    MDLCTL.control = 0;
    int32_t status = 0;
    C_mgrpl_pack();
    C_mgrpl_hdpack(2, &status);
    rc = C_mgqry_mdlchk();
    if (rc != 0 && rc != 20) return rc;
    MDLCTL.control = 0;
  }
  // The four words of the active instance (16 bytes each) kept across the
  // conversion.
  int32_t kept[4] = {};
  const size_t at = static_cast<size_t>(MD.active_instance) * sizeof kept;
  const bool keep = MD.active_instance >= 0 && at + sizeof kept <= sizeof GPCOM;
  if (keep) std::memcpy(kept, reinterpret_cast<const char*>(&GPCOM) + at, sizeof kept);
  bool convert = false;
  const ElemPtr first{MD.active_instance, 1};
  int32_t start = 0, length = 0;
  if (C_sgldbl_qrymtype() != 3 && C_mgqry_ptrck2(&first, &start, &length) == 0) convert = true;
  if (V2V3MD.feature[0] || V2V3MD.feature[1] || V2V3MD.feature[2] || C_parts_ckexstrp() || C_group_chkgpvu() ||
      C_meqry_chksym() || QVPF3.feature)
    convert = true;
  if (!convert) return 0;
  if (int32_t failed = C_cmpat_drmfldl(); failed != 0) return failed;
  if (keep && C_mltmi_mifind(kConvertModel) != 0) std::memcpy(reinterpret_cast<char*>(&GPCOM) + at, kept, sizeof kept);
  return 0;
}

void filing_close_copy() {
  if (int32_t k = C_mltmi_mifind(kScratchCopy); k != 0) C_parts_dwgclose(k);
}

// The rollback: the temporary keys made final and dropped, the backups
// made plain again, the model restored while its copy exists.
void filing_rollback(Filing& f, bool volume_ok) {
  if (C_mltmi_mifind(kConvertModel) != 0) C_cmpat_drmmdlut(2);
  if (volume_ok) {
    int32_t n = 0;
    parts_file_rollback_keys(f.data, f.detail, f.lib, f.name, &n);
    *f.count += n;
  }
  if (C_mltmi_mifind(kScratchCopy) != 0) C_mdlut_mdlrstr(f.save_model(), kScratchCopy);
  filing_close_copy();
  if (f.selected_parts()) C_group_sbclrtmp();
}

// Step 0: the whole filing.
int32_t filing_all(Filing& f) {
  for (int32_t step : {11, 15, 12, 13, 14})
    if (int32_t rc = filing_check(f, step); rc != 0) return rc;
  if (filing_volume(f, 0) != 0) return kFileVolumeRefused;
  if (C_parts_ckdwgprv(1, f.volume, f.group, f.user) != 0) return kFilePrivilege1;
  if (C_parts_ckdwgprv(0, f.volume, f.group, f.user) != 0) return kFilePrivilege0;
  // Filing again at once (conflict mode 2) also keeps the model first:
  // its registration turns own parts into library parts, which only the
  // restore from the scratch copy takes back when the filing fails.
  int32_t rc = 0;
  if (f.conflict_mode == 1) {
    rc = filing_first_pass(f, true);
  } else {
    if (C_mdlut_mdlsave(f.save_model(), kScratchCopy) != 0) return kFileNoMemory;
    rc = filing_register(f, 2, true);
  }
  if (rc != 0) return rc;
  if (filing_prepare() != 0) {
    filing_rollback(f, true);
    return kFileNotPrepared;
  }
  int32_t code = 0, size = 0;
  rc = parts_file_drawing(f.kind, f.volume, f.lib, f.name, nullptr, &code, &size);
  *f.service_result = rc == kFileFileSize ? size : code;
  if (rc != 0) {
    filing_rollback(f, true);
    return rc;
  }
  if (C_mltmi_mifind(kConvertModel) != 0) C_cmpat_drmmdlut(2);
  int32_t n = 0;
  rc = parts_file_commit_keys(f.data, f.detail, f.lib, f.name, nullptr, &n);
  *f.count += n;
  filing_close_copy();
  return rc;
}

int32_t step_run(Filing& f, int32_t step) {
  if (step >= 11 && step <= 15) return filing_check(f, step);
  if (step == 0 || step >= 21) {
    const bool volume_ok = filing_volume(f, step) == 0;
    if (step == PARTS_FILE_ROLLBACK) {
      filing_rollback(f, volume_ok);
      return volume_ok ? 0 : kFileVolumeRefused;
    }
    if (!volume_ok) return kFileVolumeRefused;
  }
  switch (step) {
    case PARTS_FILE_ALL:
      return filing_all(f);
    case PARTS_FILE_REGISTER:
      if (C_parts_ckdwgprv(1, f.volume, f.group, f.user) != 0) return kFilePrivilege1;
      if (C_parts_ckdwgprv(0, f.volume, f.group, f.user) != 0) return kFilePrivilege0;
      return filing_first_pass(f, false);
    case PARTS_FILE_REGISTER_ON:
      return filing_register(f, 2, false);
    case PARTS_FILE_PREPARE:
      return filing_prepare() == 0 ? 0 : kFileNotPrepared;
    case PARTS_FILE_END_CONVERT:
      if (C_mltmi_mifind(kConvertModel) != 0) C_cmpat_drmmdlut(2);
      return 0;
    case 41: case 51: case 62: case 64: case 65: case 66: case 67:
    case 71: case 72: case 73: case 74: case 75: case 76: case 77:
      return filing_keys(f, step);
    case PARTS_FILE_CLOSE_COPY:
      filing_close_copy();
      return 0;
    default:
      return 0;
  }
}

}  // namespace

extern "C" {

int32_t parts_file_drawing(int32_t kind, int32_t volume, LibRecord lib, const char* name, DrmProgress progress,
                           int32_t* service_code, int32_t* size) {
  // The drawing manager takes terminated names without the padding.
  auto trimmed = [](const char* from, size_t n, char* to) {
    std::memcpy(to, from, n);
    to[n] = '\0';
    while (n > 0 && (to[n - 1] == ' ' || to[n - 1] == '\0')) to[--n] = '\0';
  };
  char group[5], user[7], drawing[kPartsDrawingNameChars + 1];
  trimmed(lib.group, 4, group);
  trimmed(lib.user, 6, user);
  trimmed(name, kPartsDrawingNameChars, drawing);
  return C_parts_dwgfile(kind, volume, group, user, drawing, progress, service_code, size);
}

int32_t C_parts_filepa(int32_t step, int32_t model, int32_t volume, LibRecord lib, int32_t conflict_mode,
                       int32_t kind, const char* name, int32_t* service_result, PartId* id, int32_t* count,
                       ElemPtr* first, ElemPtr* second) {
  *service_result = 0;
  *count = 0;
  std::memset(id, 0, sizeof *id);
  *first = ElemPtr{0, 0};
  *second = ElemPtr{0, 0};
  Filing f{model, volume, conflict_mode, kind, lib, name, service_result, count, id, first, second};
  std::memcpy(f.group, lib.group, 4);
  std::memcpy(f.user, lib.user, 6);
  C_parts_busycurs(kBusyFiling, step, 21);
  const int32_t rc = step_run(f, step);
  C_parts_busycurs(kBusyFiling, step, 11);
  return rc;
}

}  // extern "C"
