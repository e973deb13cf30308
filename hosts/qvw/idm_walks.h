// The data manager's walks over selections of models in the stand-in main
// program's session scripts:
//
//   idm copy SOURCE TARGET [OPTIONS]   one model copied (OPTIONS the options
//   idm move SOURCE TARGET [OPTIONS]   word, 1 when left out) or moved
//   idm delete LOCATION...             the models deleted
//   idm rename LOCATION NEWNAME        one model renamed
//   idm flags OPERATION LOCATION...    read statuses changed (1 free, 7 free
//                                      from read-only, 3 read-only, 4 lock)
//   idm compress MODE LOCATION...      compressed (0) or expanded (1)
//   idm answer N                       the report callback answers N to the
//                                      next report (2 stop, 3 again; other
//                                      values, and every report after it, go
//                                      on)
//   idm password set LOCATION...       drawing passwords set or removed, the
//   idm password remove LOCATION...    password taken from the environment
//                                      variable TARVEX_DWGPASSWORD only
//   idm text LOCATION TEXT             the model text written
//   idm qvos LOCATION DIRECTORY [MODE] a model converted to a drawing file
//   idm osqv DIRECTORY FILE LOCATION [MODE]
//                                      a drawing file converted to a model
//   idm dirlist DIRECTORY              the subdirectories, one line each
//   idm archive write FILE [new] LOCATION...
//                                      models written to an archive file
//   idm archive list FILE              its entries, one line each with the
//                                      entry's ordinal
//   idm archive restore FILE ORDINAL LOCATION [MODE]
//                                      an entry restored as a model
//   expect report CODE                 the model reported last carried CODE
//
// Directories and files are in the system's form (drive letter, colon,
// backslashes) and lie on this workstation's client volume.
// A LOCATION is "VOL:GROUP,USER/MODEL".  Each walk reports every model on
// a line of its own: the report prefix of the first record, "-> " and the
// prefix of the second where the walk gives two, the model's code, and for
// the read-status walk the statuses before and after.
#ifndef TARVEX_HOSTS_QVW_IDM_WALKS_H
#define TARVEX_HOSTS_QVW_IDM_WALKS_H

#include <string>
#include <vector>

#include "idmsys/idm/model_record.h"
#include "platform/dlgmgr/session_script.h"

namespace qvw {

// Carries out a walk or idm answer: *handled when `a` is one of them; the
// walk's result and the report lines in *result and *lines.  False with a
// reason when its words are not understood.
bool idm_walk_action(const dlgmgr_host::Action& a, bool* handled, int* result, std::vector<std::string>* lines,
                     std::string* why);

// Checks expect report CODE.
bool idm_expect_report(const dlgmgr_host::Action& a, std::string* why);

// "VOL:GROUP,USER/MODEL" as a type-1 record (idm_actions.cpp).
bool idm_model_location(const std::string& text, IdmModelS* rec, std::string* why);

}  // namespace qvw

#endif
