/*
 * Runs the host directory and drawing file dialogs for a script line and describes what the
 * operator left in them. mqvd_file_dialog picks the entry; the two drawing selections go on to
 * files_selection, and the others are called directly. A directory returned by MQVD_mqvd_dirsel is
 * kept, and files_location puts it in where a later line says "chosen". A false return means that
 * the words were refused before a dialog ran; a dialog that was cancelled still gives true, with
 * its result in `returned`.
 */
#include "hosts/qvw/mqvd_file_actions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "idmsys/idm/mem_array.h"
#include "idmsys/idm/runtime_config.h"
#include "idmsys/idm/volume_paths.h"
#include "idmsys/idm/volume_table.h"
#include "idmsys/mqvd/directory_dialog.h"
#include "idmsys/mqvd/drawing_preview_dialog.h"
#include "idmsys/mqvd/drawing_selection_dialog.h"
#include "idmsys/mqvd/file_selection.h"
#include "platform/uikit/uikit_journal.h"

namespace qvw {
namespace {

// The directory the last directory selection returned.
IdmModelSC g_chosen{};

std::string files_host_dir(const IdmModelSC& where) {
  const char* host = IDM_idm_vvtbl_vvname(where.vol, 1);
  return std::string(host ? host : "?") + ":" + where.path;
}

// "HOST:DIR" (the first colon ends the host), or "chosen".
bool files_location(const std::string& word, IdmModelSC* out, std::string* why) {
  if (word == "chosen") {
    // Volume 0 marks that no directory selection has returned 1 yet, as files_location refuses
    // that volume for typed locations too.
    if (g_chosen.vol == 0) {
      *why = "no directory has been chosen";
      return false;
    }
    *out = g_chosen;
    return true;
  }
  const size_t colon = word.find(':');
  *out = IdmModelSC{};
  // The path is what follows the first colon, so HOST:D:\DIR gives D:\DIR. It must be shorter than
  // its field, or the copy below would cut it.
  if (colon == std::string::npos || colon == 0 || word.size() - colon - 1 >= sizeof out->path) {
    *why = "'" + word + "' is not HOST:DIRECTORY";
    return false;
  }
  out->vol = static_cast<uint8_t>(CFU_osut_getdrv(word.substr(0, colon).c_str()));
  if (out->vol == 0) {
    *why = "'" + word + "': no directory volume of that host";
    return false;
  }
  std::snprintf(out->path, sizeof out->path, "%s", word.substr(colon + 1).c_str());
  return true;
}

bool files_selection(const dlgmgr_host::Action& a, bool preview, int* returned, std::string* written_back,
                     std::string* why) {
  IdmModelSC where{};
  MqvdDrawingSelOptions o{};
  IdmSearchCriteria criteria{};
  std::strcpy(o.extension, ".DWG");
  std::strcpy(criteria.name, "*");
  int columns = 0;
  bool located = false;
  for (size_t i = 1; i < a.args.size(); ++i) {
    const std::string& w = a.args[i];
    if (w.rfind("pattern=", 0) == 0) {
      std::snprintf(criteria.name, sizeof criteria.name, "%s", w.substr(8).c_str());
      // A pattern of stars alone matches any name, so the name criterion is switched on only when
      // another character is present: "A*" sets it, "**" does not.
      if (w.substr(8).find_first_not_of('*') != std::string::npos) criteria.options |= IDM_SEARCH_NAME;
    } else if (w.rfind("ext=", 0) == 0) {
      if (w.size() - 4 >= sizeof o.extension) {
        *why = "the extension holds at most 7 characters";
        return false;
      }
      std::snprintf(o.extension, sizeof o.extension, "%s", w.substr(4).c_str());
    } else if (w.rfind("columns=", 0) == 0) {
      columns = std::atoi(w.c_str() + 8);
    } else if (w.rfind("opt=", 0) == 0) {
      std::stringstream list(w.substr(4));
      size_t n = 0;
      for (std::string item; std::getline(list, item, ','); ++n) {
        // Checked before the store, so a thirteenth value is refused instead of being written past
        // the twelve words; words not given stay 0.
        if (n >= 12) {
          *why = "at most 12 option words";
          return false;
        }
        o.words[n] = std::atoi(item.c_str());
      }
    } else if (located || !files_location(w, &where, why)) {
      // files_location gives its own reason, so an empty `why` here means a second location.
      if (why->empty()) *why = "one location";
      return false;
    } else {
      located = true;
    }
  }
  if (!located) {
    *why = a.args[0] + " takes HOST:DIRECTORY";
    return false;
  }
  IdmMem chosen{};
  // No path leaves the function between this and the free below, so the array is released whatever
  // the dialog returns.
  IDM_idm_idmmem_init(&chosen, IDM_REC_SC);
  if (preview) {
    if (columns > 0)
      UI_uiapi_VaSetValues(uikit::find_object(MQVD_QVDSELPV_WINDOW, MQVD_QVDSELPV_CELLS), UI_ATTR_LIST_COLUMNS,
                           columns, 0);
    *returned = MQVD_mqvd_qvdselpv(&o, &where, &criteria, nullptr, &chosen);
  } else {
    *returned = MQVD_mqvd_qvdsel(&o, &where, &criteria, nullptr, &chosen);
  }
  // The directory and pattern are printed from the records handed to the dialog, as they stand
  // after it.
  if (*returned == 1) {
    std::string names;
    for (uint32_t i = 0; i < chosen.used; ++i) {
      const IdmModelSC& r = static_cast<const IdmModelSC*>(chosen.storage)[i];
      names += std::string(i ? "," : "") + r.name;
    }
    *written_back = " (picked " + files_host_dir(where) + " " + names + ", pattern " + criteria.name + ")";
  }
  IDM_idm_idmmem_free(&chosen);
  return true;
}

}  // namespace

bool mqvd_is_file_dialog(const std::string& entry) {
  return entry == "MQVD_mqvd_hstdir" || entry == "MQVD_mqvd_dirsel" || entry == "MQVD_mqvd_qvdsel" ||
         entry == "MQVD_mqvd_qvdselpv" || entry == "MQVD_mqvd_filesel";
}

bool mqvd_file_dialog(const dlgmgr_host::Action& a, int* returned, std::string* written_back, std::string* why) {
  const std::string& entry = a.args[0];
  if (entry == "MQVD_mqvd_hstdir") {
    if (a.args.size() != 1) {
      *why = entry + " takes nothing";
      return false;
    }
    *returned = MQVD_mqvd_hstdir();
    IdmModelSC now{};
    // The directory is read back from the configuration after the dialog, whatever it returned, so
    // a cancelled one shows the setting in force.
    now.vol = static_cast<uint8_t>(IDMINI_idm_cfinfo_cfgvol_os());
    const char* dir = IDMINI_idm_cfinfo_cfgdir_os();
    std::snprintf(now.path, sizeof now.path, "%s", dir ? dir : "");
    *written_back = " (" + files_host_dir(now) + ")";
    return true;
  }
  if (entry == "MQVD_mqvd_dirsel") {
    IdmModelSC path{};
    // The count is tested first, so that args[1] is not read when it is absent.
    if (a.args.size() != 2 || !files_location(a.args[1], &path, why)) {
      if (why->empty()) *why = entry + " takes HOST:DIRECTORY";
      return false;
    }
    MqvdDirselOptions o{};
    *returned = MQVD_mqvd_dirsel(&o, &path);
    // Any other result keeps the directory chosen earlier.
    if (*returned == 1) {
      g_chosen = path;
      *written_back = " (path " + files_host_dir(path) + ")";
    }
    return true;
  }
  if (entry == "MQVD_mqvd_qvdsel" || entry == "MQVD_mqvd_qvdselpv")
    return files_selection(a, entry == "MQVD_mqvd_qvdselpv", returned, written_back, why);
  // MQVD_mqvd_filesel MODE DIR NAME
  if (a.args.size() != 4 || a.args[2].size() >= kMqvdFileDirSize || a.args[3].size() >= kMqvdFileNameSize) {
    *why = entry + " takes MODE DIRECTORY NAME";
    return false;
  }
  // The dialog gets these buffers to write in, and both are reported as it leaves them, also when
  // it does not return 1.
  char dir[kMqvdFileDirSize] = {}, name[kMqvdFileNameSize] = {};
  std::snprintf(dir, sizeof dir, "%s", a.args[2].c_str());
  std::snprintf(name, sizeof name, "%s", a.args[3].c_str());
  *returned = MQVD_mqvd_filesel(std::atoi(a.args[1].c_str()), dir, name);
  *written_back = std::string(" (directory ") + dir + ", name " + name + ")";
  return true;
}

}  // namespace qvw
