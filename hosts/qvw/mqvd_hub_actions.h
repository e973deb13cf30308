// The hub, logon, target, archive import and result list dialogs in the
// stand-in main program, as the CAD main program calls them (the words
// and the operator's input as for the other dialogs, hosts/qvw/
// mqvd_actions.h):
//
//   dialog MQVD_mqvd_logon opt=FLAGS[,STATE...]
//                            the logon dialog with its flags (1 ask for
//                            user id and password, 2 show the options)
//                            and an option toggle per further word (its
//                            state; labelled OPTION1, OPTION2, ...),
//                            the states written back
//   dialog MQVD_mqvd_manage VOL:GRP,USER opt=MODE[,W1,...] report=PATH
//                            the hub at the location, with the model
//                            selection's option words after the mode
//   dialog MQVD_mqvd_target dest=VOL:GRP,USER opt=W1,...,W6
//                            the target location dialog; the destination
//                            and options written back
//   dialog MQVD_mqvd_dmndwg archive=PATH dest=VOL:GRP,USER opt=W1,...,W6
//                            report=PATH
//                            the archive import from PATH (as C:\ARC\A.RUZ)
//   dialog MQVD_mqvd_qvcaps LOCATION... opt=MODE
//                            the result list of the models; the marks
//                            written back (1 chosen, 0 listed, 2 removed)
//   uirows WINDOW/OBJECT FILE
//                            the rows of a list object into FILE, one a
//                            line; also between the operator's events of
//                            an open dialog
#ifndef TARVEX_HOSTS_QVW_MQVD_HUB_ACTIONS_H
#define TARVEX_HOSTS_QVW_MQVD_HUB_ACTIONS_H

#include <cstdint>
#include <string>
#include <vector>

#include "idmsys/idm/mem_array.h"
#include "idmsys/idm/model_record.h"

namespace qvw {

// A dialog line's words as mqvd_actions.cpp has read them.
struct MqvdHubCall {
  std::string entry;
  IdmMem* locations = nullptr;             // server records
  const IdmModelS* destination = nullptr;  // dest=, or null
  std::vector<int32_t> options;            // opt=
  std::string archive;                     // archive=
  std::string report;                      // report=
};

bool mqvd_is_hub_dialog(const std::string& entry);
// Calls the entry: *returned its result and *written_back what it handed
// back; false with a reason when the words do not fit the entry.
bool mqvd_hub_dialog(const MqvdHubCall& call, int* returned, std::string* written_back, std::string* why);
// Writes the rows of the list object WINDOW/OBJECT into the file.
bool mqvd_list_rows(const std::string& where, const std::string& file, std::string* why);

}  // namespace qvw

#endif
