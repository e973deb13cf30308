#include "hosts/qvw/idm_walks.h"

#include <cstdio>
#include <cstdlib>

#include "idmsys/idm/idm_strings.h"
#include "idmsys/idm/mem_array.h"
#include "idmsys/idm/model_compress.h"
#include "idmsys/idm/model_copy.h"
#include "idmsys/idm/model_delete.h"
#include "idmsys/idm/model_flags.h"

namespace qvw {

namespace {

// What the report callback answers next (0: go on), the code of the model
// reported last (-1 before any), the lines of the running walk and whether
// it is the read-status walk.
int32_t g_walk_answer = 0;
int g_walk_last_code = -1;
std::vector<std::string>* g_walk_lines = nullptr;
bool g_walk_statuses = false;

std::string walk_prefix(void* record) {
  char prefix[48] = {};
  IDM_idm1_idmstr_msgformat(IDM_REC_X, record, prefix);
  return prefix;
}

int32_t walk_report(void* first, int32_t, void* second, int32_t, int32_t* code) {
  std::string line = walk_prefix(first);
  if (second) line += "-> " + walk_prefix(second);
  line += "code " + std::to_string(*code);
  if (g_walk_statuses && second)
    line += " status " + std::to_string(static_cast<IdmModelX*>(first)->x.read_status) + " -> " +
            std::to_string(static_cast<IdmModelX*>(second)->x.read_status);
  if (g_walk_lines) g_walk_lines->push_back(line);
  g_walk_last_code = *code;
  int32_t answer = g_walk_answer;
  g_walk_answer = 0;
  return answer;
}

// A selection of type-1 records.  The two of the walks live on, emptied
// before each walk: freeing one after the walk would clear the last error
// the walk left.
struct WalkSelection {
  IdmMem mem{};
  WalkSelection() { IDM_idm_idmmem_init(&mem, IDM_REC_S); }
  ~WalkSelection() { IDM_idm_idmmem_free(&mem); }
  WalkSelection(const WalkSelection&) = delete;
  WalkSelection& operator=(const WalkSelection&) = delete;
  void empty() { IDM_idm_idmmem_free(&mem); }
  bool add(const std::string& text, std::string* why) {
    IdmModelS rec{};
    if (!idm_model_location(text, &rec, why)) return false;
    IDM_idm_idmmem_reallocate(&mem, mem.used + 1);
    static_cast<IdmModelS*>(mem.storage)[mem.used++] = rec;
    return true;
  }
};

bool walk_number(const std::string& text, int* out) {
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0') return false;
  *out = static_cast<int>(v);
  return true;
}

}  // namespace

bool idm_walk_action(const dlgmgr_host::Action& a, bool* handled, int* result, std::vector<std::string>* lines,
                     std::string* why) {
  const std::vector<std::string>& v = a.args;
  const std::string& what = v[0];
  *handled = what == "copy" || what == "move" || what == "delete" || what == "rename" || what == "flags" ||
             what == "compress" || what == "answer";
  if (!*handled) return true;
  if (what == "answer") {
    int n = 0;
    if (v.size() != 2 || !walk_number(v[1], &n)) return *why = "idm answer takes a number", false;
    g_walk_answer = n;
    *result = 1;
    return true;
  }
  static WalkSelection first, second;
  first.empty();
  second.empty();
  int number = 0;
  g_walk_statuses = what == "flags";
  if (what == "copy" || what == "move") {
    int options = 1;
    if ((v.size() != 3 && v.size() != 4) || (v.size() == 4 && !walk_number(v[3], &options)))
      return *why = "idm " + what + " takes SOURCE TARGET [OPTIONS]", false;
    if (!first.add(v[1], why) || !second.add(v[2], why)) return false;
    g_walk_lines = lines;
    *result = what == "copy" ? IDM_idm_model_copy(&first.mem, &second.mem, options, walk_report)
                             : IDM_idm_model_move(&first.mem, &second.mem, options, walk_report);
  } else if (what == "rename") {
    if (v.size() != 3) return *why = "idm rename takes LOCATION NEWNAME", false;
    if (!first.add(v[1], why) || !second.add(v[1].substr(0, v[1].find('/') + 1) + v[2], why)) return false;
    g_walk_lines = lines;
    *result = IDM_idm_model_rename(&first.mem, &second.mem, walk_report);
  } else {
    size_t from = what == "delete" ? 1 : 2;
    if (v.size() <= from || (from == 2 && !walk_number(v[1], &number)))
      return *why = "idm " + what + (from == 2 ? " takes a number and LOCATION..." : " takes LOCATION..."), false;
    for (size_t i = from; i < v.size(); ++i)
      if (!first.add(v[i], why)) return false;
    g_walk_lines = lines;
    *result = what == "delete"  ? IDM_idm_model_delete(&first.mem, walk_report)
              : what == "flags" ? IDM_idm_model_updateflags(&first.mem, number, 0, walk_report)
                                : IDM_idm_model_compress(&first.mem, number, walk_report);
  }
  g_walk_lines = nullptr;
  return true;
}

bool idm_expect_report(const dlgmgr_host::Action& a, std::string* why) {
  if (g_walk_last_code == a.item) return true;
  *why = g_walk_last_code < 0 ? "no model was reported"
                              : "the model reported last carried " + std::to_string(g_walk_last_code) + ", not " +
                                    std::to_string(a.item);
  return false;
}

}  // namespace qvw
