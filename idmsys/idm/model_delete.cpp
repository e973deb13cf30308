/*
 * Deletes or renames the models of a selection, one at a time, on the drawing server that holds
 * each. The entry points hand a steps object to run_walk; its run answers 1 for a model done, else
 * the code that model fails with. Both operations first need the volume's server and the privilege
 * from reach_with_privilege, and call the drawing service just when that gave 0. Rename also
 * overrides take, since it pairs two lists and works on blank-filled names.
 */
#include "idmsys/idm/model_delete.h"

#include <cstring>

#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/idm_strings.h"
#include "idmsys/idm/service_calls.h"

namespace {

constexpr size_t kNameField = 20;

// A name as the server's 20-character field: cut after 20 characters and
// filled with blanks.
void name_field(const char* name, char field[kNameField + 1]) {
  // The blanks go in first and the name is laid over them without its zero byte: "AB" becomes AB
  // and 18 blanks.
  std::memset(field, ' ', kNameField);
  std::memcpy(field, name, strnlen(name, kNameField));
  field[kNameField] = '\0';
}

class DeleteSteps : public idm::ModelSteps {
 public:
  int run(idm::Walk& w, idm::WalkReport&) override {
    idm::VolumeServer v;
    int code = reach_with_privilege(4, w, v);
    if (code == 0) code = idm_dwg_delete(v.host.c_str(), v.dir.c_str(), m_.group, m_.user, m_.name, 1);
    return code == 0 ? 1 : code;
  }
};

class RenameSteps : public idm::ModelSteps {
 public:
  bool take(IdmMemArray* models, IdmMemArray* new_names, idm::WalkReport& r) override {
    idm::WalkModel n;
    if (!n.take(new_names) || !m_.take(models)) return false;
    // Emptiness is tested on the raw names, because the blank-filled fields are no longer empty
    // strings. run answers the failure, so the report still receives both records.
    empty_ = !n.name[0] || !m_.name[0];
    name_field(n.name, new_field_);
    IDM_idm1_idmstr_strupr(new_field_);
    name_field(m_.name, current_field_);
    idm_make_model_record(IDM_REC_X, &r.first, m_.vol, m_.group, m_.user, current_field_);
    idm_make_model_record(IDM_REC_X, &r.second, m_.vol, m_.group, m_.user, new_field_);
    r.second_present = true;
    return true;
  }

  int run(idm::Walk& w, idm::WalkReport&) override {
    // Tested before the volume is reached, so an empty name causes no server call.
    if (empty_) return IDM_INVALID_SYNTAX;
    idm::VolumeServer v;
    int code = reach_with_privilege(5, w, v);
    int32_t result[4] = {};
    if (code == 0)
      code = idm_dwg_rename(v.host.c_str(), v.dir.c_str(), m_.group, m_.user, current_field_, new_field_, 1, result);
    return code == 0 ? 1 : code;
  }

 private:
  bool empty_ = false;
  char current_field_[kNameField + 1] = {}, new_field_[kNameField + 1] = {};
};

}  // namespace

extern "C" {

int IDM_idm_model_delete(IdmMem* models, IdmModelCallback callback) {
  DeleteSteps steps;
  return idm::run_walk(idm::InterruptForm::Reporting, callback, false, models, nullptr, steps);
}

int IDM_idm_model_rename(IdmMem* models, IdmMem* new_names, IdmModelCallback callback) {
  RenameSteps steps;
  return idm::run_walk(idm::InterruptForm::Ending, callback, false, models, new_names, steps);
}

}  // extern "C"
