// The host directory and drawing file dialogs in the stand-in main
// program, as the CAD main program calls them (the operator's input comes
// from the session script as for the other dialogs, hosts/qvw/
// mqvd_actions.h):
//
//   dialog MQVD_mqvd_hstdir            sets the current OS volume and
//                                      directory; the transcript shows them
//   dialog MQVD_mqvd_dirsel HOST:DIR   the directory selection from HOST's
//                                      directory DIR (as C:\DWG or /usr)
//   dialog MQVD_mqvd_qvdsel|MQVD_mqvd_qvdselpv HOST:DIR [pattern=P]
//          [ext=.EXT] [columns=N] [opt=W0,W1,...]
//                                      the drawing selection of the
//                                      directory (ext .DWG unless given;
//                                      columns: the preview grid's)
//   dialog MQVD_mqvd_filesel MODE DIR NAME   the file selection
//
// The location word "chosen" stands for the directory the last directory
// selection returned.  The transcript shows what each dialog handed back.
#ifndef TARVEX_HOSTS_QVW_MQVD_FILE_ACTIONS_H
#define TARVEX_HOSTS_QVW_MQVD_FILE_ACTIONS_H

#include <string>

#include "platform/dlgmgr/session_script.h"

namespace qvw {

// Whether the entry is one of the dialogs above.
bool mqvd_is_file_dialog(const std::string& entry);
// Calls the entry with the action's words: *returned its result and
// *written_back what it handed back (for the transcript); false with a
// reason when the words do not fit the entry.
bool mqvd_file_dialog(const dlgmgr_host::Action& a, int* returned, std::string* written_back, std::string* why);

}  // namespace qvw

#endif
