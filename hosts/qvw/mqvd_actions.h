// The model management dialogs in the stand-in main program, as the CAD
// main program calls them, run by the operator's input from the session
// script:
//
//   dialog ENTRY WORD...     calls the dialog entry (MQVD_mqvd_delete,
//                            _rename, _flags, _copymove, _list, _size,
//                            _search with empty criteria, _password,
//                            _compress, _text, _qvos, _osqv) with
//                            a selection array of its location words
//                            (VOL:GRP,USER/MODEL a model, VOL:GRP,USER a
//                            user, VOL:GRP a group, VOL: a volume,
//                            HOST:/DIRECTORY/FILE or HOST:D:\DIR\FILE a
//                            drawing file, the selection of _osqv),
//                            opt=W1,W2,... option words (the password
//                            mode, the compress direction; written back
//                            for _list, _size, _password, _qvos and _osqv),
//                            dest=VOL:GRP,USER the destination
//                            (_copymove, _osqv, written back into the
//                            transcript), dir=HOST:DIRECTORY the target
//                            directory of _qvos (written back) and
//                            report=PATH; the dialogs' resource file is
//                            loaded before the first dialog
//   ui WINDOW OBJECT EVENT [VALUE]   an operator event for the open modal
//                            window: press, text TEXT, confirm [TEXT] (the
//                            field's text confirmed), password VARIABLE
//                            (the environment variable's value typed, never
//                            recorded), select ITEM..., activate ITEM (an
//                            item ROW, or ROW:COLUMN a cell of a list of
//                            several items a row),
//                            spin up|down, toggle, help ITEM, close (the
//                            window's frame closed; WINDOW 0)
//   answer N                 the answer to the next message dialog
//   file PATH | file cancel  the answer to the next file dialog
//   dialog MQVD_mqvd_hstdir, _dirsel, _qvdsel, _qvdselpv, _filesel
//                            the host directory and drawing file dialogs
//                            (hosts/qvw/mqvd_file_actions.h)
//   dialog MQVD_mqvd_logon, _manage, _target, _dmndwg, _qvcaps
//                            the logon, hub, target, archive import and
//                            result list dialogs, and uirows WINDOW/OBJECT
//                            FILE (hosts/qvw/mqvd_hub_actions.h)
//   uisave WINDOW/OBJECT FILE   what the toolkit drew into a canvas or list
//                            object as a bitmap FILE (from the working
//                            directory) and an SVG beside it; also between
//                            the operator's events of an open dialog
//   expect returned N        the last dialog returned N
//   expect file FILE GOLDEN  FILE (from the working directory) holds what
//                            GOLDEN (from the script's folder) holds
//
// The transcript gets a line per dialog with its result and the option
// words written back, and the operator's input and the messages shown as
// the toolkit recorded them.  An event for a window that is not mapped, a
// dialog left waiting, or an answer with no message dialog open fails the
// run, naming the script line.
#ifndef TARVEX_HOSTS_QVW_MQVD_ACTIONS_H
#define TARVEX_HOSTS_QVW_MQVD_ACTIONS_H

#include <string>

#include "platform/dlgmgr/session_script.h"

namespace qvw {

// Lets the toolkit's modal loops take their input from the script.
void mqvd_session_start(const std::string& script);
// Carries out a dialog, ui, answer, expect returned or expect file action:
// *handled when `a` is one of them; false with a reason when it fails.
bool mqvd_host_action(const dlgmgr_host::Action& a, bool* handled, std::string* why);

}  // namespace qvw

#endif
