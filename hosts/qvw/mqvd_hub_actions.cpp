/*
 * Runs a script's hub, logon, target, archive import or result list dialog. mqvd_hub_dialog picks
 * a branch by entry name, checks that the words fit before it calls the MQVD entry, and turns what
 * the call left in its options, destination or records into text for the transcript. A false
 * return means the entry was not called. mqvd_list_rows stands apart from this: it reads a list
 * object row by row into a file.
 */
#include "hosts/qvw/mqvd_hub_actions.h"

#include <cstdio>
#include <cstring>
#include <fstream>

#include "idmsys/idm/volume_table.h"
#include "idmsys/mqvd/archive_import_dialog.h"
#include "idmsys/mqvd/dialog_frame.h"
#include "idmsys/mqvd/logon_dialog.h"
#include "idmsys/mqvd/manage_dialog.h"
#include "idmsys/mqvd/result_list_dialog.h"
#include "idmsys/mqvd/target_dialog.h"
#include "platform/uikit/uikit_drawing.h"

namespace qvw {
namespace {

// The logon dialog's option toggles, and the empty label that ends them.
constexpr size_t kHubMaxOptions = 8;

// A volume without a name gives an empty first part, as in ":GRP,USER", because a std::string must
// not be built from a null pointer.
std::string hub_place(const IdmModelS& where) {
  const char* vol = IDM_idm_vvtbl_vvname(where.vol, 0);
  return std::string(vol ? vol : "") + ":" + where.group + "," + where.user;
}

std::string hub_words(const int32_t* words, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) out += (i ? "," : "") + std::to_string(words[i]);
  return out;
}

// Both target entries rely on this check: once it returns true the destination is not null and all
// six words are there, so the callers test neither again.
bool hub_target_options(const MqvdHubCall& call, MqvdTargetOptions* o, std::string* why) {
  if (call.options.size() != 6 || call.destination == nullptr) {
    *why = call.entry + " takes dest=VOL:GRP,USER and 6 option words";
    return false;
  }
  *o = MqvdTargetOptions{call.options[0], call.options[1], call.options[2],
                         call.options[3], call.options[4], call.options[5]};
  return true;
}

std::string hub_target_back(const MqvdTargetOptions& o) {
  return "opt=" + std::to_string(o.volume_field) + "," + std::to_string(o.group_field) + "," +
         std::to_string(o.user_field) + "," + std::to_string(o.filter) + "," + std::to_string(o.choice) + "," +
         std::to_string(o.kind);
}

}  // namespace

// A name added here needs its own branch in mqvd_hub_dialog, which takes whatever its branches do
// not match for the result list.
bool mqvd_is_hub_dialog(const std::string& entry) {
  return entry == "MQVD_mqvd_logon" || entry == "MQVD_mqvd_manage" || entry == "MQVD_mqvd_target" ||
         entry == "MQVD_mqvd_dmndwg" || entry == "MQVD_mqvd_qvcaps";
}

bool mqvd_hub_dialog(const MqvdHubCall& call, int* returned, std::string* written_back, std::string* why) {
  const std::vector<int32_t>& opt = call.options;
  const uint32_t located = call.locations != nullptr ? call.locations->used : 0;
  // Stays null when there are no locations, so a branch has to test located before it indexes
  // records.
  const auto* records = located != 0 ? static_cast<const IdmModelS*>(call.locations->storage) : nullptr;
  if (call.entry == "MQVD_mqvd_logon") {
    // The first word is the flags, so eight words mean seven toggles. The last slot of options
    // then stays zeroed, and its empty label ends the list.
    if (opt.empty() || opt.size() > kHubMaxOptions || located != 0) {
      *why = "MQVD_mqvd_logon takes opt=FLAGS and at most " + std::to_string(kHubMaxOptions - 1) + " states";
      return false;
    }
    MqvdLogonOption options[kHubMaxOptions] = {};
    // Word i lands in slot i - 1: opt=3,1,0 gives flags 3, OPTION1 with state 1 and OPTION2 with
    // state 0.
    for (size_t i = 1; i < opt.size(); ++i) {
      options[i - 1].state = opt[i];
      std::snprintf(options[i - 1].label, sizeof options[i - 1].label, "OPTION%zu", i);
    }
    *returned = MQVD_mqvd_logon(nullptr, opt[0], options);
    if (opt.size() > 1) {
      int32_t states[kHubMaxOptions] = {};
      for (size_t i = 1; i < opt.size(); ++i) states[i - 1] = options[i - 1].state;
      *written_back = " (opt=" + hub_words(states, opt.size() - 1) + ")";
    }
    return true;
  }
  if (call.entry == "MQVD_mqvd_manage") {
    if (located != 1 || opt.empty() || opt.size() > 16) {
      *why = "MQVD_mqvd_manage takes one location and opt=MODE with at most 15 option words";
      return false;
    }
    MqvdModelSelOptions o{};
    // Moves the words down past the mode: opt=2,5,7 calls with mode 2, words[0] = 5 and words[1] =
    // 7. Words not given stay 0.
    for (size_t i = 1; i < opt.size(); ++i) o.words[i - 1] = opt[i];
    IdmSearchCriteria criteria{};
    *returned = MQVD_mqvd_manage(opt[0], &o, &records[0], &criteria, call.report.c_str());
    return true;
  }
  if (call.entry == "MQVD_mqvd_target") {
    MqvdTargetOptions o{};
    if (!hub_target_options(call, &o, why)) return false;
    // The entry gets a copy because the call's destination is const; the copy is also what is
    // written back.
    IdmModelS to = *call.destination;
    *returned = MQVD_mqvd_target(&o, &to);
    // For a result other than 1, *written_back keeps what the caller had in it.
    if (*returned == 1) *written_back = " (dest=" + hub_place(to) + " " + hub_target_back(o) + ")";
    return true;
  }
  if (call.entry == "MQVD_mqvd_dmndwg") {
    MqvdTargetOptions o{};
    if (!hub_target_options(call, &o, why)) return false;
    if (call.archive.empty()) {
      *why = "MQVD_mqvd_dmndwg takes archive=PATH";
      return false;
    }
    *returned = MQVD_mqvd_dmndwg(&o, call.destination, call.archive.c_str(), call.report.c_str());
    if (*returned == 1) *written_back = " (" + hub_target_back(o) + ")";
    return true;
  }
  // The result list.
  if (located == 0 || opt.size() != 1) {
    *why = "MQVD_mqvd_qvcaps takes models and opt=MODE";
    return false;
  }
  *returned = MQVD_mqvd_qvcaps(opt[0], call.locations);
  // Read after the call from the same records the dialog was given, in their order; three models
  // may give "1,0,2".
  std::string marks;
  for (uint32_t i = 0; i < located; ++i) marks += (i ? "," : "") + std::to_string(records[i].apldata1);
  *written_back = " (marks " + marks + ")";
  return true;
}

bool mqvd_list_rows(const std::string& where, const std::string& file, std::string* why) {
  const size_t slash = where.find('/');
  int window = 0, object = 0;
  if (slash == std::string::npos || std::sscanf(where.c_str(), "%d/%d", &window, &object) != 2) {
    *why = "uirows takes WINDOW/OBJECT FILE";
    return false;
  }
  UiObject* list = uikit::find_object(window, object);
  if (list == nullptr) {
    *why = "no object " + where;
    return false;
  }
  UiListInfo info{};
  std::ofstream out(file, std::ios::binary);
  // Rows count from 1 and the first nonzero result ends the list. Each row's text is written
  // before mqvd_listinfo_free, as info is used again for the next row. A null text still gives an
  // empty line, so line n of the file stays row n.
  for (int row = 1; UI_uiapi_ListGetInfo(list, row, 1, &info) == 0; ++row) {
    out << (info.texts[1] ? info.texts[1] : "") << "\n";
    mqvd_listinfo_free(&info);
  }
  // A failed open shows up here too: writing to a stream that did not open does nothing but leave
  // it in the failed state.
  if (!out) {
    *why = "cannot write " + file;
    return false;
  }
  return true;
}

}  // namespace qvw
