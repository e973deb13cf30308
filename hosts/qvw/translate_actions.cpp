// The translate actions of a session script.
#include "hosts/qvw/translate_actions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hosts/qvw/idm_actions.h"
#include "hosts/qvw/idm_walks.h"
#include "idmsys/idm/mem_array.h"
#include "idmsys/idm/model_record.h"
#include "idmsys/idm/translator/dfif_process.h"
#include "idmsys/idm/translator/dftr_driver.h"
#include "platform/dlgmgr/dlgmgr_host.h"

namespace qvw {

namespace {

// Outlives each action: translate defaults clears and refills it, while qvgx sets only the
// direction and gxqv the direction, volume, group and user. Whatever else an earlier action left
// here goes into the next translation.
KvtrParams g_translate_params{};

// A type-1 buffer freed at the end of the action.
struct TranslateRecords {
  // The destructor frees this buffer, so pass the struct by reference, as transfer_list does; a
  // copy would share the storage and free it twice.
  IdmMem mem;
  TranslateRecords() { IDM_idm_idmmem_init(&mem, 1); }
  ~TranslateRecords() { IDM_idm_idmmem_free(&mem); }
  void add(const IdmModelS& r) {
    // Room for one more record must exist before the write below, which also raises the count.
    IDM_idm_idmmem_reallocate(&mem, mem.used + 1);
    static_cast<IdmModelS*>(mem.storage)[mem.used++] = r;
  }
  const IdmModelS& at(uint32_t i) const { return static_cast<const IdmModelS*>(mem.storage)[i]; }
};

// Reads the driver's error after the call whose result it is given, so no other driver call may
// come between them. A negative listed means that the action has no count, and the line then
// leaves it out.
void note_translate(const dlgmgr_host::Action& a, int result, int listed = -1) {
  int error = DFTR_dftr_dftrerr_get_error(nullptr);
  idm_record_outcome(error, listed);
  dlgmgr_host::note(a.source.substr(a.source.find_first_not_of(" \t")) + ": result " + std::to_string(result) +
                    ", error " + std::to_string(error) +
                    (listed >= 0 ? ", " + std::to_string(listed) + " listed" : std::string()));
}

// The drawings of the kept transfer file.
int transfer_list(TranslateRecords& out) {
  char file[256] = {};
  DFTR_dftr_kvtrif_get_trfilename(file);
  IdmSearchCriteria criteria{};
  IDM_idm_idmmodel_putModelnameS(&criteria, "*");
  return DFTR_dftr_transfer_list(file, &criteria, &out.mem);
}

// Relies on the caller having checked that a location and at least one position follow the word
// gxqv.
bool translate_gxqv(const dlgmgr_host::Action& a, std::string* why) {
  const std::vector<std::string>& v = a.args;
  IdmModelS where{};
  if (!idm_location(v[1], &where, why)) return false;
  std::vector<int> positions;
  for (size_t i = 2; i < v.size(); ++i) {
    char* end = nullptr;
    long p = std::strtol(v[i].c_str(), &end, 10);
    // The whole argument must be a number: "3x", an empty text and "-1" are refused before the
    // transfer file is read.
    if (v[i].empty() || *end != '\0' || p < 0) return *why = "translate gxqv takes LOCATION POSITION...", false;
    positions.push_back(static_cast<int>(p));
  }
  // The selection: the listed drawings at the positions (0: all of them).
  TranslateRecords listed, chosen;
  if (!transfer_list(listed)) {
    // A failed listing is still an action carried out: it is recorded with result 0 and the
    // driver's error, and the session goes on.
    note_translate(a, 0);
    return true;
  }
  // Order and repeats are kept: with three drawings listed, the positions 2 0 choose drawings 2,
  // 1, 2, 3. A position past the end of the list adds nothing.
  for (int p : positions) {
    if (p == 0) {
      for (uint32_t i = 0; i < listed.mem.used; ++i) chosen.add(listed.at(i));
    } else if (static_cast<uint32_t>(p) <= listed.mem.used) {
      chosen.add(listed.at(static_cast<uint32_t>(p - 1)));
    }
  }
  g_translate_params.direction = 4;
  g_translate_params.volume = where.vol;
  std::memcpy(g_translate_params.group, where.group, sizeof g_translate_params.group);
  std::memcpy(g_translate_params.user, where.user, sizeof g_translate_params.user);
  note_translate(a, DFTR_dftr_kvtr_execute(&chosen.mem, &g_translate_params));
  return true;
}

}  // namespace

// Returns true for a word that is not its own, with *handled false; false always comes with a
// reason in why.
bool translate_host_action(const dlgmgr_host::Action& a, bool* handled, std::string* why) {
  *handled = a.word == "translate";
  if (!*handled) return true;
  const std::vector<std::string>& v = a.args;
  const std::string what = v.empty() ? "" : v[0];
  if (what == "check" && v.size() == 1) {
    note_translate(a, DFTR_dftr_kvtrif_kvtr_check());
  } else if (what == "version" && v.size() == 1) {
    note_translate(a, DFTR_dftr_kvtrif_version_check());
  } else if (what == "defaults" && v.size() == 1) {
    // Cleared first, so that no volume, group or user of an earlier gxqv stays behind.
    g_translate_params = KvtrParams{};
    note_translate(a, DFTR_dftr_kvtrif_get_defaults(&g_translate_params));
  } else if (what == "qvgx" && v.size() >= 2) {
    TranslateRecords selection;
    for (size_t i = 1; i < v.size(); ++i) {
      IdmModelS r{};
      // A bad location ends the action before anything is translated; the selection frees its
      // buffer on the way out.
      if (!idm_model_location(v[i], &r, why)) return false;
      selection.add(r);
    }
    g_translate_params.direction = 2;
    note_translate(a, DFTR_dftr_kvtr_execute(&selection.mem, &g_translate_params));
  } else if (what == "gxqv" && v.size() >= 3) {
    return translate_gxqv(a, why);
  } else if (what == "list" && v.size() == 1) {
    TranslateRecords listed;
    int result = transfer_list(listed);
    note_translate(a, result, static_cast<int>(listed.mem.used));
    for (uint32_t i = 0; i < listed.mem.used; ++i) dlgmgr_host::note("  " + std::string(listed.at(i).name));
  } else if (what == "free" && v.size() == 1) {
    note_translate(a, DFTR_dftr_kvtr_free_dll());
  } else if (what == "end" && v.size() == 1) {
    char host[33] = {}, port[33] = {};
    int error = 0;
    idmini_get_dfhost(host, port, &error);
    int code = DFIF_dfif_term(host, port);
    // The code comes straight from the end request rather than from the driver's stored error, so
    // note_translate is not used here.
    idm_record_outcome(code, -1);
    dlgmgr_host::note(a.source.substr(a.source.find_first_not_of(" \t")) + ": code " + std::to_string(code));
  } else {
    *why = "translate takes check, version, defaults, qvgx LOCATION..., gxqv LOCATION POSITION..., list, free or end";
    return false;
  }
  return true;
}

}  // namespace qvw
