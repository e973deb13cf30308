/*
 * Sets or removes drawing passwords and writes model texts on the drawing servers, one model at a
 * time. Each entry point hands a steps object to run_walk: its take prepares the pair of report
 * records, its run does the server work. Both run methods first reach the volume with the
 * privilege needed, then read the drawing's status, and send the change only when that status
 * allows it. They answer 1 for a model that was done and an error code otherwise.
 */
#include "idmsys/idm/model_password.h"

#include <string.h>

#include <cstdio>
#include <cstring>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/idm_strings.h"
#include "idmsys/idm/model_record.h"
#include "idmsys/idm/service_error_map.h"

namespace {

constexpr int kNoPassword = 240, kUnknownStatus = 216;
constexpr int kPrivSetPassword = 13, kPrivRemovePassword = 14, kPrivWriteText = 3;
constexpr int kAttrRead = 1, kAttrSetPassword = 31, kAttrRemovePassword = 32;

class PasswordSteps : public idm::ModelSteps {
 public:
  PasswordSteps(bool set, const char* password) : set_(set) {
    // The field the server takes: the password cut or blank padded to 8.
    std::memset(field_, ' ', 8);
    size_t n = password ? strnlen(password, 8) : 0;
    std::memcpy(field_, password, n);
    field_[8] = '\0';
  }
  // explicit_bzero is not optimized away as a plain memset before the end of an object's life may
  // be.
  ~PasswordSteps() override { explicit_bzero(field_, sizeof field_); }
  // No copies, so the password field exists once and the one destructor clears it.
  PasswordSteps(const PasswordSteps&) = delete;
  PasswordSteps& operator=(const PasswordSteps&) = delete;

  bool take(IdmMemArray* models, IdmMemArray* other, idm::WalkReport& r) override {
    if (!ModelSteps::take(models, other, r)) return false;
    r.second = r.first;
    r.second_present = true;
    return true;
  }

  int run(idm::Walk& w, idm::WalkReport& r) override {
    idm::VolumeServer v;
    int code = reach_with_privilege(set_ ? kPrivSetPassword : kPrivRemovePassword, w, v);
    if (code != 0) return code;
    char attr[64] = {}, status[4] = {};
    int rc = C_dwg_attr(v.host.c_str(), v.dir.c_str(), m_.group, m_.user, m_.name, kAttrRead, attr, status);
    if (rc != 0) return idm_svcerr(rc);
    int found = idm::status_of(status);
    // The report shows an unknown status 0 as 5, while the tests below still use the 0 and end in
    // 216.
    r.first.x.read_status = found != 0 ? found : 5;
    // Setting needs a free drawing (1), removal one that holds a password (2). So case 1 below is
    // reached only in a removal and case 2 only when setting.
    int wanted = set_ ? 1 : 2;
    if (found != wanted) {
      switch (found) {
        case 1: return kNoPassword;
        case 2: return IDM_FAILED_PW;
        case 3: return IDM_FAILED_RO;
        case 4: return IDM_FAILED_LK;
        default: return kUnknownStatus;
      }
    }
    char record[64] = {};
    std::memcpy(record, field_, 8);
    rc = C_dwg_attr(v.host.c_str(), v.dir.c_str(), m_.group, m_.user, m_.name,
                    set_ ? kAttrSetPassword : kAttrRemovePassword, record, nullptr);
    // Cleared before rc is tested, so the failing path leaves no password on the stack either.
    explicit_bzero(record, sizeof record);
    if (rc != 0) return idm_svcerr(rc);
    r.second.x.read_status = set_ ? 2 : 1;
    return 1;
  }

 private:
  bool set_;
  char field_[9];
};

class TextSteps : public idm::ModelSteps {
 public:
  bool take(IdmMemArray* models, IdmMemArray* other, idm::WalkReport& r) override {
    IdmModelX* rec = idm_memarray_peekx(models);
    if (!rec) return false;
    // Copied by value before the base class takes the record, so the report does not depend on
    // what the buffer holds afterwards.
    IdmModelX selected = *rec;
    if (!ModelSteps::take(models, other, r)) return false;
    r.first = selected;
    r.second = selected;
    r.second_present = true;
    return true;
  }

  int run(idm::Walk& w, idm::WalkReport& r) override {
    idm::VolumeServer v;
    int code = reach_with_privilege(kPrivWriteText, w, v);
    if (code != 0) return code;
    // The text the drawing holds now, for the report.
    char current[160] = {};
    // Emptied first: when the read below fails, the report shows no old text instead of the new
    // one copied from the selection. That failure does not stop the write.
    r.second.x.text[0] = '\0';
    if (C_dwg_shtxt(v.host.c_str(), v.dir.c_str(), m_.group, m_.user, m_.name, current) == 0) {
      // The text is bytes 28 to 127 of the reply; the terminator goes into the last byte of the
      // 101-byte field.
      std::memcpy(r.second.x.text, current + 28, 100);
      r.second.x.text[100] = '\0';
      idm_str_upper_cut(r.second.x.text);
    }
    char attr[64] = {}, status[4] = {};
    int rc = C_dwg_attr(v.host.c_str(), v.dir.c_str(), m_.group, m_.user, m_.name, kAttrRead, attr, status);
    if (rc != 0) return idm_svcerr(rc);
    // Only 2, 3 and 4 stop the write; a free drawing and an unknown status both go on.
    switch (idm::status_of(status)) {
      case 2: return IDM_FAILED_PW;
      case 3: return IDM_FAILED_RO;
      case 4: return IDM_FAILED_LK;
      default: break;
    }
    // i16 2, i16 1, the text blank padded to 57 bytes, 43 zero bytes.
    unsigned char record[104] = {2, 0, 1, 0};
    std::memset(record + 4, ' ', 57);
    std::memcpy(record + 4, r.first.x.text, strnlen(r.first.x.text, 57));
    rc = C_dwg_drmacc(v.host.c_str(), v.dir.c_str(), m_.group, m_.user, m_.name, record);
    return rc != 0 ? idm_svcerr(rc) : 1;
  }
};

int password_walk(bool set, IdmMem* models, const char* password, IdmModelCallback callback) {
  PasswordSteps steps(set, password);
  return idm::run_walk(idm::InterruptForm::Reporting, callback, false, models, nullptr, steps);
}

}  // namespace

extern "C" {

int IDM_idm_password_set(IdmMem* models, const char* password, IdmModelCallback callback) {
  return password_walk(true, models, password, callback);
}

int IDM_idm_password_remove(IdmMem* models, const char* password, IdmModelCallback callback) {
  return password_walk(false, models, password, callback);
}

int idm_model_settext(IdmMem* models, IdmModelCallback callback) {
  if (models && models->type != IDM_REC_X) {
    // The set-up runs first; a selection of another type then ends the
    // walk without an error of its own.
    idm::Walk w(idm::InterruptForm::Reporting, callback);
    // Even a set-up that succeeds ends in 0 here; only the last error tells the two cases apart.
    int code = idm::start_walk(w, false);
    if (code != 0) idm_set_error(code);
    else idm_clear_error();
    return 0;
  }
  TextSteps steps;
  return idm::run_walk(idm::InterruptForm::Reporting, callback, false, models, nullptr, steps);
}

}  // extern "C"
