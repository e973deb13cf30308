/*
 * Carries out the session script's dialog lines and checks what they left behind. mqvd_host_action
 * hands a dialog line to mqvd_dialog, which turns the line's words into record arrays and option
 * words, runs the entry and has mqvd_transcript note the result. While the entry runs, the
 * toolkit's modal loop calls back into mqvd_operator_input, which takes the script lines that
 * follow, so one dialog line can use up several lines after it. The last result and the last
 * picked models stay in file-level variables for later lines. mqvd_session_start must come first,
 * as it installs that callback and the script's path.
 */
#include "hosts/qvw/mqvd_actions.h"

#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <vector>

#include "hosts/qvw/mqvd_file_actions.h"
#include "hosts/qvw/mqvd_hub_actions.h"
#include "idmsys/idm/mem_array.h"
#include "idmsys/idm/volume_paths.h"
#include "idmsys/idm/volume_table.h"
#include "idmsys/mqvd/compress_dialog.h"
#include "idmsys/mqvd/copy_move_dialog.h"
#include "idmsys/mqvd/delete_dialog.h"
#include "idmsys/mqvd/dialog_frame.h"
#include "idmsys/mqvd/flags_dialog.h"
#include "idmsys/mqvd/list_dialog.h"
#include "idmsys/mqvd/model_preview_dialog.h"
#include "idmsys/mqvd/model_selection_dialog.h"
#include "idmsys/mqvd/osqv_dialog.h"
#include "idmsys/mqvd/password_dialog.h"
#include "idmsys/mqvd/qvos_dialog.h"
#include "idmsys/mqvd/rename_dialog.h"
#include "idmsys/mqvd/search_command.h"
#include "idmsys/mqvd/size_dialog.h"
#include "idmsys/mqvd/text_dialog.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "platform/uikit/uikit_drawing.h"
#include "platform/uikit/uikit_journal.h"

namespace qvw {
namespace {

using dlgmgr_host::Action;

// Path of the session script; it names the script in error messages and is the base for relative
// golden file paths.
std::string g_script;
int g_returned = 0;
// Tells a dialog that returned 0 from no dialog at all, as g_returned starts at 0.
bool g_dialog_ran = false;

std::string mqvd_where(const Action& a) {
  return g_script + " line " + std::to_string(a.line) + " '" + a.source + "'";
}

// The root's own slash is kept: "/run.txt" gives "/", where cutting at position 0 would leave an
// empty string. "/a/run.txt" gives "/a", and a bare "run.txt" gives ".".
std::string mqvd_script_folder() {
  size_t slash = g_script.rfind('/');
  return slash == std::string::npos ? std::string(".") : g_script.substr(0, slash == 0 ? 1 : slash);
}

// The operator's input to the toolkit: the next script line when it is a
// ui or answer line (only ui lines when just the due events are asked).
bool mqvd_uisave(const Action& a, std::string* why) {
  const std::string& where = a.args[0];
  const size_t slash = where.find('/');
  int window = 0, object = 0;
  // "3/12" gives window 3 and object 12. Text that std::stoi cannot read, or a number too large
  // for an int, throws and ends in the usage message.
  try {
    window = std::stoi(where.substr(0, slash));
    object = std::stoi(where.substr(slash + 1));
  } catch (const std::exception&) {
    *why = "uisave takes WINDOW/OBJECT FILE";
    return false;
  }
  UiObject* target = uikit::find_object(window, object);
  if (target == nullptr) {
    *why = "no object " + where;
    return false;
  }
  if (!uikit::save_picture(target, a.args[1], why)) return false;
  dlgmgr_host::note("uisave " + where + " " + a.args[1]);
  return true;
}

// A line is peeked at first and taken only once it has been used, so a false return leaves it in
// the script, either for a later call or for the main program to carry out when the dialog has
// ended.
bool mqvd_operator_input(uikit::OperatorInput* in, bool due_only) {
  const Action* a = dlgmgr_host::peek_action();
  // Pictures asked for while a dialog waits for the operator.
  while (a != nullptr && !dlgmgr_host::failed() && (a->word == "uisave" || a->word == "uirows")) {
    std::string why;
    if (!(a->word == "uisave" ? mqvd_uisave(*a, &why) : mqvd_list_rows(a->args[0], a->args[1], &why))) {
      // The callback has no way to hand a reason back to the toolkit, so a picture that cannot be
      // made fails the run here, with the script line named.
      dlgmgr_host::fail(mqvd_where(*a) + ": " + why);
      return false;
    }
    dlgmgr_host::take_action();
    a = dlgmgr_host::peek_action();
  }
  if (a == nullptr || dlgmgr_host::failed()) return false;
  // A ui line passes in both cases; answer and file lines pass only when the toolkit waits for the
  // operator, not when it asks for due events. Any other word, such as expect, ends the input and
  // stays in the script.
  if (a->word != "ui" && (due_only || (a->word != "answer" && a->word != "file"))) return false;
  *in = uikit::OperatorInput{};
  in->where = mqvd_where(*a);
  if (a->word == "answer") {
    in->answer = true;
    in->value = a->item;
  } else if (a->word == "file") {
    in->file = true;
    // A cancelled file dialog is told by `file` being set while `values` stays empty.
    if (a->args[0] != "cancel") in->values.push_back(a->args[0]);
  } else {
    in->window = std::stoi(a->args[0]);
    in->object = std::stoi(a->args[1]);
    in->action = a->args[2];
    // What follows the event name is its values: with the arguments 3, 12, select, 4, 5 the action
    // is select and the values are 4 and 5.
    in->values.assign(a->args.begin() + 3, a->args.end());
    // Only events for a window that is open are due.
    if (due_only && !uikit::window_mapped(*in)) return false;
  }
  // Taken last, after everything needed has been copied out of `a` and after the check above,
  // which must be able to leave the line waiting for its window.
  dlgmgr_host::take_action();
  return true;
}

// A selection array of one record type, freed with the action.
struct SelectionArray {
  // Zeroed, so that type 0 means no location has been added yet; mqvd_add_location sets the type
  // from the first word.
  IdmMem mem{};
  ~SelectionArray() { IDM_idm_idmmem_free(&mem); }
};

// The models the last selection dialog returned; the location word
// "picked" stands for them in a later dialog.
SelectionArray g_picked;

// "A1,A2,A3": the names of the picked models, blanks cut.
std::string mqvd_picked_names() {
  std::string out;
  for (uint32_t i = 0; i < g_picked.mem.used; ++i) {
    std::string name = static_cast<const IdmModelS*>(g_picked.mem.storage)[i].name;
    // A name of blanks alone becomes empty: find_last_not_of gives npos, and npos + 1 wraps round
    // to 0.
    name.resize(name.find_last_not_of(' ') + 1);
    out += (i ? "," : "") + name;
  }
  return out;
}

// Appends what a location word stands for to `sel`. The first word fixes the array's record type
// and a word of the other kind is refused, because the storage is read as one record type
// throughout.
bool mqvd_add_location(SelectionArray& sel, const std::string& word, std::string* why) {
  // With nothing picked yet, or in an array of client files, the word falls through to the parsing
  // below and is refused there for having no colon.
  if (word == "picked" && g_picked.mem.used != 0 && (sel.mem.type == 0 || sel.mem.type == IDM_REC_S)) {
    if (sel.mem.type == 0) IDM_idm_idmmem_init(&sel.mem, IDM_REC_S);
    for (uint32_t i = 0; i < g_picked.mem.used; ++i) {
      // Room for one more record is made before `used` goes up, and the storage pointer is read
      // again after the call, as reallocating may move the array.
      IDM_idm_idmmem_reallocate(&sel.mem, sel.mem.used + 1);
      static_cast<IdmModelS*>(sel.mem.storage)[sel.mem.used++] = static_cast<const IdmModelS*>(g_picked.mem.storage)[i];
    }
    return true;
  }
  size_t colon = word.find(':');
  if (colon == std::string::npos || colon == 0) {
    *why = "'" + word + "' is not a location";
    return false;
  }
  // The split is at the first colon, so HOST:D:\DIR\FILE leaves D:\DIR\FILE as the rest, with its
  // drive.
  std::string head = word.substr(0, colon), rest = word.substr(colon + 1);
  // A file of a client host: a UNIX path, or a DOS path with its drive.
  bool client = !rest.empty() && (rest[0] == '/' || (rest.size() > 2 && rest[1] == ':' && rest[2] == '\\'));
  int type = client ? IDM_REC_SC : IDM_REC_S;
  if (sel.mem.type == 0) IDM_idm_idmmem_init(&sel.mem, type);
  if (static_cast<int>(sel.mem.type) != type) {
    *why = "'" + word + "': the locations of one dialog are of one kind";
    return false;
  }
  IDM_idm_idmmem_reallocate(&sel.mem, sel.mem.used + 1);
  if (client) {
    IdmModelSC r{};
    r.vol = static_cast<uint8_t>(CFU_osut_getdrv(head.c_str()));
    size_t slash = rest.find_last_of(rest[0] == '/' ? "/" : "\\");
    const bool root = rest[0] == '/' ? slash == 0 : slash == 2;
    std::string dir = rest.substr(0, root ? slash + 1 : slash), file = rest.substr(slash + 1);
    // A text as long as its field is refused too, so that a zero byte of the cleared record is
    // left to end it.
    if (r.vol == 0 || dir.size() >= sizeof r.path || file.size() >= sizeof r.name) {
      *why = "'" + word + "': no client volume of that host, or too long";
      return false;
    }
    std::memcpy(r.path, dir.data(), dir.size());
    std::memcpy(r.name, file.data(), file.size());
    static_cast<IdmModelSC*>(sel.mem.storage)[sel.mem.used++] = r;
    return true;
  }
  IdmModelS r{};
  r.vol = static_cast<uint8_t>(IDM_idm_vvtbl_vvfind(head.c_str()));
  std::string place = rest, name, group, user;
  // The slash is cut before the comma, so a comma inside a model name stays in the name.
  // "GRP,USER/PART" gives the name PART, then the user USER, then the group GRP; a part that is
  // not written stays empty.
  if (size_t slash = place.find('/'); slash != std::string::npos) name = place.substr(slash + 1), place.resize(slash);
  if (size_t comma = place.find(','); comma != std::string::npos) user = place.substr(comma + 1), place.resize(comma);
  group = place;
  // A model needs its user and a user needs its group, so parts can be left off only from the
  // right; "VOL:" alone stands for the volume. Volume 0 means that the name was not found.
  if (r.vol == 0 || group.size() > 4 || user.size() > 6 || name.size() > 40 || (!name.empty() && user.empty()) ||
      (!user.empty() && group.empty())) {
    *why = "'" + word + "' is not a location of a known volume";
    return false;
  }
  std::memcpy(r.group, group.data(), group.size());
  std::memcpy(r.user, user.data(), user.size());
  std::memcpy(r.name, name.data(), name.size());
  static_cast<IdmModelS*>(sel.mem.storage)[sel.mem.used++] = r;
  return true;
}

bool mqvd_transcript(const Action& a, const std::string& written_back, std::string* why);

// For the entries called here, the words are read and checked before the dialog starts, so a
// refused line leaves the last result and the picked models as they were. `why` must be empty on
// entry, since a second dest= is recognised by its still being empty.
bool mqvd_dialog(const Action& a, std::string* why) {
  // The file dialogs read their words by rules of their own, so they branch off before the
  // location parsing below.
  if (mqvd_is_file_dialog(a.args[0])) {
    if (mqvd_resource_handle() <= 0 && !MQVD_mqvd_init()) {
      *why = "the dialogs' resource file cannot be loaded";
      return false;
    }
    // Emptied just before the call, so that the transcript shows this dialog's lines and not those
    // of an earlier one.
    uikit::clear_journal();
    std::string written_back;
    if (!mqvd_file_dialog(a, &g_returned, &written_back, why)) return false;
    g_dialog_ran = true;
    return mqvd_transcript(a, written_back, why);
  }
  SelectionArray sel, dest;
  std::string report, archive;
  std::vector<int32_t> options;
  int columns = 0;
  IdmModelSC directory{};  // dir=HOST:DIR
  for (size_t i = 1; i < a.args.size(); ++i) {
    const std::string& w = a.args[i];
    if (w.rfind("report=", 0) == 0) {
      report = w.substr(7);
    } else if (w.rfind("archive=", 0) == 0) {
      archive = w.substr(8);
    } else if (w.rfind("dir=", 0) == 0) {
      const size_t colon = w.find(':', 4);
      // "dir=HOST:/out" has its colon at 8, so the host is the 4 characters from position 4 and
      // the path is /out. The path must be shorter than its field, to leave room for the ending
      // zero.
      if (colon == std::string::npos || w.size() - colon - 1 >= sizeof directory.path ||
          (directory.vol = static_cast<uint8_t>(CFU_osut_getdrv(w.substr(4, colon - 4).c_str()))) == 0) {
        *why = "'" + w + "': dir= takes HOST:DIRECTORY of a client volume";
        return false;
      }
      std::snprintf(directory.path, sizeof directory.path, "%s", w.c_str() + colon + 1);
    } else if (w.rfind("dest=", 0) == 0) {
      if (dest.mem.used != 0 || !mqvd_add_location(dest, w.substr(5), why)) {
        if (why->empty()) *why = "a dialog takes one dest=";
        return false;
      }
    } else if (w.rfind("columns=", 0) == 0) {
      columns = std::stoi(w.substr(8));
    } else if (w.rfind("opt=", 0) == 0) {
      std::stringstream list(w.substr(4));
      // Values are appended in order, so "opt=1,0,2" gives three option words, and a second opt=
      // adds to the first.
      for (std::string item; std::getline(list, item, ',');) options.push_back(std::stoi(item));
    } else if (!mqvd_add_location(sel, w, why)) {
      return false;
    }
  }
  // Without location words the array still gets a type, so that the type checks below pass and the
  // dialog is handed a valid empty model array.
  if (sel.mem.type == 0) IDM_idm_idmmem_init(&sel.mem, IDM_REC_S);
  const std::string& entry = a.args[0];
  if (mqvd_is_hub_dialog(entry)) {
    if (sel.mem.type != IDM_REC_S || (dest.mem.used != 0 && dest.mem.type != IDM_REC_S)) {
      *why = entry + " takes locations on drawing servers";
      return false;
    }
    if (mqvd_resource_handle() <= 0 && !MQVD_mqvd_init()) {
      *why = "the dialogs' resource file cannot be loaded";
      return false;
    }
    MqvdHubCall call;
    call.entry = entry;
    call.locations = &sel.mem;
    // Points into dest's storage, which is freed when this function returns; the call must be over
    // by then.
    if (dest.mem.used != 0) call.destination = static_cast<const IdmModelS*>(dest.mem.storage);
    call.options = options;
    call.archive = archive;
    call.report = report;
    uikit::clear_journal();
    std::string written_back;
    if (!mqvd_hub_dialog(call, &g_returned, &written_back, why)) return false;
    g_dialog_ran = true;
    return mqvd_transcript(a, written_back, why);
  }
  // The entries and the number of option words each takes.
  const bool flags = entry == "MQVD_mqvd_flags", copymove = entry == "MQVD_mqvd_copymove";
  const bool list = entry == "MQVD_mqvd_list", size = entry == "MQVD_mqvd_size";
  // The model selections take the location first and up to fifteen option
  // words (the others 0).
  const bool pick = entry == "MQVD_mqvd_mdlsel", pickpv = entry == "MQVD_mqvd_mdlselpv";
  const bool password = entry == "MQVD_mqvd_password", compress = entry == "MQVD_mqvd_compress";
  const bool text = entry == "MQVD_mqvd_text", qvos = entry == "MQVD_mqvd_qvos", osqv = entry == "MQVD_mqvd_osqv";
  if (entry != "MQVD_mqvd_delete" && entry != "MQVD_mqvd_rename" && entry != "MQVD_mqvd_search" && !flags &&
      !copymove && !list && !size && !pick && !pickpv && !password && !compress && !text && !qvos && !osqv) {
    *why = "no dialog entry " + entry;
    return false;
  }
  // The option structs further down are filled by fixed index, so the count must match exactly.
  // Delete, rename, search and text take none; the model selections have a looser rule, as words
  // left out stay 0.
  const size_t words = flags ? 2u
                       : (copymove || osqv) ? 6u
                       : list ? 5u
                       : (size || qvos) ? 3u
                       : (password || compress) ? 1u
                                                : 0u;
  if ((pick || pickpv) ? (options.size() > 15 || sel.mem.used != 1) : options.size() != words) {
    if (pick || pickpv) {
      *why = entry + " takes one location and at most 15 option words";
      return false;
    }
    *why = entry + " takes " + std::to_string(words) + " option words";
    return false;
  }
  // An empty selection passes this check for the model entries, as its type was set above; osqv
  // needs at least one client file.
  if (osqv ? sel.mem.used == 0 || sel.mem.type != IDM_REC_SC : sel.mem.type != IDM_REC_S) {
    *why = entry + (osqv ? " takes files of client hosts" : " takes models on drawing servers");
    return false;
  }
  if (dest.mem.used != 0 && dest.mem.type != IDM_REC_S) {
    *why = entry + " takes a destination on a drawing server";
    return false;
  }
  if (qvos && directory.vol == 0) {
    *why = entry + " takes dir=HOST:DIRECTORY";
    return false;
  }
  if (mqvd_resource_handle() <= 0 && !MQVD_mqvd_init()) {
    *why = "the dialogs' resource file cannot be loaded";
    return false;
  }
  uikit::clear_journal();
  std::string written_back;
  if (pick || pickpv) {
    MqvdModelSelOptions o{};
    for (size_t i = 0; i < options.size(); ++i) o.words[i] = options[i];
    IdmModelS location = static_cast<IdmModelS*>(sel.mem.storage)[0];
    IdmSearchCriteria criteria{};
    // The earlier picks are dropped before the dialog runs, so that "picked" cannot later stand
    // for models of an older selection. A "picked" word on this same line is not affected, as its
    // record was already copied into `sel`.
    IDM_idm_idmmem_free(&g_picked.mem);
    IDM_idm_idmmem_init(&g_picked.mem, IDM_REC_S);
    // Set before the call, because the entry returns only when its dialog is over. Without
    // columns= the value is 0 and the list keeps its own setting.
    if (pickpv && columns > 0)
      UI_uiapi_VaSetValues(uikit::find_object(MQVD_MDLSELPV_WINDOW, MQVD_MDLSELPV_CELLS), UI_ATTR_LIST_COLUMNS,
                           columns, 0);
    g_returned = pick ? MQVD_mqvd_mdlsel(&o, &location, &criteria, nullptr, &g_picked.mem)
                      : MQVD_mqvd_mdlselpv(&o, &location, &criteria, nullptr, &g_picked.mem);
    if (g_returned == 1) written_back = " (picked " + mqvd_picked_names() + ")";
  } else if (flags) {
    MqvdFlagsOptions o{options[0], options[1]};
    g_returned = MQVD_mqvd_flags(&o, &sel.mem, report.c_str());
  } else if (copymove) {
    MqvdCopyMoveOptions o{options[0], options[1], options[2], options[3], options[4], options[5]};
    IdmModelS to{};
    // The dialog works on the copies `to` and `o`, and the transcript prints them as they stand
    // after the call. Without dest= the destination starts out all zero.
    if (dest.mem.used != 0) to = static_cast<IdmModelS*>(dest.mem.storage)[0];
    g_returned = MQVD_mqvd_copymove(&o, &to, &sel.mem, report.c_str());
    // Looked up after the call, as the dialog may have changed the volume; a null name is printed
    // as empty.
    const char* vol = IDM_idm_vvtbl_vvname(to.vol, 0);
    if (g_returned == 1)
      written_back = " (dest=" + std::string(vol ? vol : "") + ":" + to.group + "," + to.user +
                     " opt=" + std::to_string(o.command) + "," + std::to_string(o.volume_field) + "," +
                     std::to_string(o.group_field) + "," + std::to_string(o.user_field) + "," +
                     std::to_string(o.choice) + "," + std::to_string(o.locked) + ")";
  } else if (list || size) {
    // The options as the operator left them.
    std::vector<int32_t> kept;
    if (list) {
      MqvdListOptions o{options[0], options[1], options[2], options[3], options[4]};
      g_returned = MQVD_mqvd_list(&o, &sel.mem, report.c_str());
      kept = {o.volume_depth, o.group_depth, o.overlays, o.texts, o.sort};
    } else {
      MqvdSizeOptions o{options[0], options[1], options[2]};
      g_returned = MQVD_mqvd_size(&o, &sel.mem, report.c_str());
      kept = {o.volumes, o.groups, o.users};
    }
    if (g_returned == 1) {
      written_back = " (opt=";
      for (size_t i = 0; i < kept.size(); ++i) written_back += (i ? "," : "") + std::to_string(kept[i]);
      written_back += ")";
    }
  } else if (password || compress) {
    int32_t word = options[0];
    // The password entry gets the address of the word and can change it, while compress gets only
    // its value; so just the password word is written back.
    g_returned = password ? MQVD_mqvd_password(&word, &sel.mem, report.c_str())
                          : MQVD_mqvd_compress(word, &sel.mem, report.c_str());
    if (g_returned == 1 && password) written_back = " (opt=" + std::to_string(word) + ")";
  } else if (text) {
    g_returned = MQVD_mqvd_text(&sel.mem, report.c_str());
  } else if (qvos) {
    MqvdQvosOptions o{options[0], options[1], options[2]};
    // `directory` goes in by address, so the volume and path printed below are those the dialog
    // left, with the volume turned back into a host name.
    g_returned = MQVD_mqvd_qvos(&o, &directory, &sel.mem, report.c_str());
    const char* host = IDM_idm_vvtbl_vvname(directory.vol, 1);
    if (g_returned == 1)
      written_back = " (dir=" + std::string(host ? host : "") + ":" + directory.path + " opt=" +
                     std::to_string(o.dirsel) + "," + std::to_string(o.directory_field) + "," +
                     std::to_string(o.choice) + ")";
  } else if (osqv) {
    // The two fields named unused still take a place in opt= and in the transcript, so the
    // positions of the six words match in both.
    MqvdOsqvOptions o{options[0], options[1], options[2], options[3], options[4], options[5]};
    IdmModelS to{};
    if (dest.mem.used != 0) to = static_cast<IdmModelS*>(dest.mem.storage)[0];
    g_returned = MQVD_mqvd_osqv(&o, &to, &sel.mem, report.c_str());
    const char* vol = IDM_idm_vvtbl_vvname(to.vol, 0);
    if (g_returned == 1)
      written_back = " (dest=" + std::string(vol ? vol : "") + ":" + to.group + "," + to.user + " opt=" +
                     std::to_string(o.volume_field) + "," + std::to_string(o.group_field) + "," +
                     std::to_string(o.user_field) + "," + std::to_string(o.unused1) + "," +
                     std::to_string(o.choice) + "," + std::to_string(o.unused2) + ")";
  } else if (entry == "MQVD_mqvd_search") {
    IdmSearchCriteria criteria{};
    g_returned = MQVD_mqvd_search(&sel.mem, &criteria, report.c_str());
  } else if (entry == "MQVD_mqvd_rename") {
    g_returned = MQVD_mqvd_rename(&sel.mem, report.c_str());
  } else {
    // Only MQVD_mqvd_delete gets this far, as unknown entries were refused above.
    g_returned = MQVD_mqvd_delete(&sel.mem, report.c_str());
  }
  g_dialog_ran = true;
  return mqvd_transcript(a, written_back, why);
}

// The operator's input and the messages as the toolkit recorded them, the
// dialog's result with what it handed back, and a failure of the input.
bool mqvd_transcript(const Action& a, const std::string& written_back, std::string* why) {
  // Journal lines are chosen by their first word; those of other kinds stay out of the transcript.
  for (const std::string& line : uikit::journal())
    if (line.rfind("operator ", 0) == 0 || line.rfind("message ", 0) == 0 || line.rfind("answer ", 0) == 0 ||
        line.rfind("help ", 0) == 0 || line.rfind("filedialog ", 0) == 0 || line.rfind("file ", 0) == 0)
      dlgmgr_host::note("  " + line);
  dlgmgr_host::note(a.source.substr(a.source.find_first_not_of(" \t")) + ": returned " + std::to_string(g_returned) +
                    written_back);
  // Asked for after the notes, so that the transcript already shows the input and the result when
  // the run fails.
  if (std::string failure = uikit::take_failure(); !failure.empty()) {
    *why = failure;
    return false;
  }
  return true;
}

// Read in binary, so that line ends are compared as they stand. `ok` tells a file that cannot be
// opened from an empty one, as both give "".
std::string mqvd_read(const std::string& path, bool* ok) {
  std::ifstream in(path, std::ios::binary);
  *ok = static_cast<bool>(in);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool mqvd_expect_file(const Action& a, std::string* why) {
  std::string golden_path = a.args[2];
  if (golden_path.empty() || golden_path[0] != '/') golden_path = mqvd_script_folder() + "/" + golden_path;
  bool have_file = false, have_golden = false;
  std::string file = mqvd_read(a.args[1], &have_file), golden = mqvd_read(golden_path, &have_golden);
  // "{TODAY}" in a golden file stands for the date the session runs on
  // (MM/DD/YYYY): the drawings it reports on were filed today.
  char today[16] = "";
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r is not required to read the TZ setting by itself, so tzset does it first.
  tzset();
  localtime_r(&now, &local);
  std::strftime(today, sizeof today, "%m/%d/%Y", &local);
  // The search resumes where the date was put in; the date holds no "{TODAY}", so the loop comes
  // to an end.
  for (size_t at = golden.find("{TODAY}"); at != std::string::npos; at = golden.find("{TODAY}", at))
    golden.replace(at, 7, today);
  if (!have_file || !have_golden) {
    *why = "cannot read " + (have_file ? golden_path : a.args[1]);
    return false;
  }
  if (file == golden) return true;
  std::istringstream f(file), g(golden);
  std::string fl, gl;
  for (int line = 1;; ++line) {
    bool more_f = static_cast<bool>(std::getline(f, fl)), more_g = static_cast<bool>(std::getline(g, gl));
    if (!more_f || !more_g || fl != gl) {
      *why = a.args[1] + " differs from " + a.args[2] + " at line " + std::to_string(line) + ": '" +
             (more_f ? fl : "(end)") + "' against '" + (more_g ? gl : "(end)") + "'";
      return false;
    }
  }
}

}  // namespace

// Call before the first dialog line; without the callback an open dialog would get no input from
// the script.
void mqvd_session_start(const std::string& script) {
  g_script = script;
  uikit::set_operator_source(mqvd_operator_input);
}

bool mqvd_host_action(const Action& a, bool* handled, std::string* why) {
  *handled = true;
  if (a.word == "dialog") return mqvd_dialog(a, why);
  if (a.word == "uisave") return mqvd_uisave(a, why);
  if (a.word == "uirows") return mqvd_list_rows(a.args[0], a.args[1], why);
  // Lines meant for an open dialog are taken by mqvd_operator_input while it runs. A ui, answer or
  // file line that arrives here found no dialog to take it, and fails.
  if (a.word == "ui") {
    *why = "window " + a.args[0] + " is not mapped";
    return false;
  }
  if (a.word == "answer") {
    *why = "no message dialog is open";
    return false;
  }
  if (a.word == "file") {
    *why = "no file dialog is open";
    return false;
  }
  if (a.word == "expect" && a.args[0] == "returned") {
    if (!g_dialog_ran) {
      *why = "no dialog has run";
      return false;
    }
    if (g_returned != a.item) {
      *why = "the last dialog returned " + std::to_string(g_returned) + ", not " + std::to_string(a.item);
      return false;
    }
    return true;
  }
  if (a.word == "expect" && a.args[0] == "file") return mqvd_expect_file(a, why);
  *handled = false;
  return false;
}

}  // namespace qvw
