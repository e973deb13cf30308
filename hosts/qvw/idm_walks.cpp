/*
 * Runs the script's actions over selections of models: copying, deleting, flags, passwords,
 * conversions and archives. idm_walk_action recognises the word, clears the file flags and either
 * runs the walk or passes it on to idm_transfer_action, which in turn hands archives to
 * idm_archive_action. Locations are parsed into selections first, then the library walks them and
 * calls walk_report for its reports and questions. The callback has no context argument, so the
 * g_walk_ variables carry its state and must be set before a walk starts. The selections are
 * static so that the library's last error outlives the walk.
 */
#include "hosts/qvw/idm_walks.h"

#include <string.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "idmsys/idm/idm_strings.h"
#include "idmsys/idm/mem_array.h"
#include "idmsys/idm/model_compress.h"
#include "idmsys/idm/model_convert.h"
#include "idmsys/idm/model_copy.h"
#include "idmsys/idm/model_delete.h"
#include "idmsys/idm/model_flags.h"
#include "idmsys/idm/model_password.h"
#include "idmsys/idm/ruzuzo.h"
#include "idmsys/idm/volume_table.h"

namespace qvw {

namespace {

// What the report callback answers next (0: go on), the code of the model
// reported last (-1 before any), the lines of the running walk and whether
// it is the read-status walk.
int32_t g_walk_answer = 0;
// Not reset when a walk starts: one that reports nothing leaves the code of an earlier walk for
// "expect report".
int g_walk_last_code = -1;
// Borrowed from the caller and set only while a walk runs; it is nulled afterwards because the
// vector does not outlive the action.
std::vector<std::string>* g_walk_lines = nullptr;
bool g_walk_statuses = false;
// Which report records are drawing files of a directory (IdmModelXC).
bool g_walk_first_file = false, g_walk_second_file = false;

// The flag decides how the untyped record is read, so it must match what the running walk passes.
// A file with path C:\DWG and name A1 gives "C:\DWG\A1" and two blanks.
std::string walk_prefix(void* record, bool file) {
  if (file) {
    const auto* xc = static_cast<const IdmModelXC*>(record);
    return std::string(xc->sc.path) + "\\" + xc->sc.name + "  ";
  }
  char prefix[48] = {};
  IDM_idm1_idmstr_msgformat(IDM_REC_X, record, prefix);
  return prefix;
}

// Called by the library during a walk: it writes one line, keeps the code and returns the script's
// answer.
int32_t walk_report(void* first, int32_t, void* second, int32_t, int32_t* code) {
  // A question before any model has none (the medium of an archive).
  std::string line = first ? walk_prefix(first, g_walk_first_file) : "medium ";
  if (second) line += "-> " + walk_prefix(second, g_walk_second_file);
  line += "code " + std::to_string(*code);
  // Both records are read as IdmModelX here, which is why the flag is on for the password and
  // flags walks alone.
  if (g_walk_statuses && second)
    line += " status " + std::to_string(static_cast<IdmModelX*>(first)->x.read_status) + " -> " +
            std::to_string(static_cast<IdmModelX*>(second)->x.read_status);
  if (g_walk_lines) g_walk_lines->push_back(line);
  g_walk_last_code = *code;
  int32_t answer = g_walk_answer;
  // An answer serves once: after "idm answer 3" the next report returns 3 and those after it 0.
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
  // Frees the storage but does not initialise again; add() goes on with the record type set by the
  // constructor.
  void empty() { IDM_idm_idmmem_free(&mem); }
  // Appends one record, or nothing when the text is no model location; records added earlier stay
  // until the next empty().
  bool add(const std::string& text, std::string* why) {
    IdmModelS rec{};
    if (!idm_model_location(text, &rec, why)) return false;
    // Room is made before the storage pointer is read, since growing may move the buffer, and used
    // goes up only as the record is written.
    IDM_idm_idmmem_reallocate(&mem, mem.used + 1);
    static_cast<IdmModelS*>(mem.storage)[mem.used++] = rec;
    return true;
  }
};

// The client volume of this workstation's directories.
int walk_client_volume() {
  // Steps through the volume table from its start until vvnext gives 0 and takes the first match;
  // 0 means that there is none.
  for (int v = IDM_idm_vvtbl_vvnext(0); v != 0; v = IDM_idm_vvtbl_vvnext(v)) {
    const char* host = IDM_idm_vvtbl_vvname(v, 1);
    if (IDM_idm_vvtbl_vvtype(v, 0) == 4 && host && std::strcmp(host, "QVLOCAL") == 0) return v;
  }
  return 0;
}

// A selection of one drawing file of a directory.
struct WalkFiles {
  IdmMem mem{};
  WalkFiles() { IDM_idm_idmmem_init(&mem, IDM_REC_SC); }
  ~WalkFiles() { IDM_idm_idmmem_free(&mem); }
  WalkFiles(const WalkFiles&) = delete;
  WalkFiles& operator=(const WalkFiles&) = delete;
  // An empty file name makes the record stand for the directory alone, as the qvos target needs.
  // Paths and names too long for their fields are cut.
  void add(const std::string& dir, const std::string& file) {
    IdmModelSC r{};
    r.vol = static_cast<uint8_t>(walk_client_volume());
    std::snprintf(r.path, sizeof r.path, "%s", dir.c_str());
    std::snprintf(r.name, sizeof r.name, "%s", file.c_str());
    IDM_idm_idmmem_reallocate(&mem, mem.used + 1);
    static_cast<IdmModelSC*>(mem.storage)[mem.used++] = r;
  }
};

// Accepts a decimal number that fills the whole text: "12" and "-3" pass, "12x" does not. *out is
// written only on success, so a caller's default survives a refusal.
bool walk_number(const std::string& text, int* out) {
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  // The empty test is needed on its own: strtol leaves end at the terminator of an empty text,
  // which would otherwise pass as 0.
  if (text.empty() || *end != '\0') return false;
  *out = static_cast<int>(v);
  return true;
}

// idm archive write FILE [new] LOCATION..., list FILE, restore FILE
// ORDINAL LOCATION [MODE].
bool idm_archive_action(const dlgmgr_host::Action& a, int* result, std::vector<std::string>* lines,
                        std::string* why) {
  const std::vector<std::string>& v = a.args;
  // Separate from the selections of the same names in idm_transfer_action, and emptied on entry,
  // so what a former action left cannot slip into this one.
  static WalkSelection models, targets;
  models.empty();
  targets.empty();
  const std::string sub = v.size() > 1 ? v[1] : "";
  if (sub == "write" && v.size() >= 4) {
    bool fresh = v[3] == "new";
    // The locations start after the file name, or one word later when "new" is given. All are
    // parsed before the archive is touched.
    for (size_t i = fresh ? 4 : 3; i < v.size(); ++i)
      if (!models.add(v[i], why)) return false;
    g_walk_lines = lines;
    *result = IDM_idm_ruzuzo_tofile(&models.mem, v[2].c_str(), fresh ? 1 : 0, walk_report);
  } else if (sub == "list" && v.size() == 3) {
    // WalkSelection sets itself up for type-1 records, while this list needs the longer IdmModelX,
    // so the buffer is initialised again for it and turned back at the end.
    static WalkSelection listed;
    listed.empty();
    IDM_idm_idmmem_free(&listed.mem);
    IDM_idm_idmmem_init(&listed.mem, IDM_REC_X);
    *result = IDM_idm_ruzuzo_filelist(v[2].c_str(), nullptr, &listed.mem);
    for (uint32_t i = 0; i < listed.mem.used; ++i) {
      const auto* x = static_cast<const IdmModelX*>(listed.mem.storage) + i;
      char line[96];
      // The first number, apldata1, is the ordinal that "idm archive restore" takes.
      std::snprintf(line, sizeof line, "%u %-4.4s %-6.6s %-20.20s size %d", x->s.apldata1, x->s.group, x->s.user,
                    x->s.name, x->x.dwgsize);
      lines->push_back(line);
    }
    // Freeing the list would clear the error of the listing, so it is saved first and put back
    // after.
    int code = IDM_idm_idmerr_get_error(nullptr);
    IDM_idm_idmmem_free(&listed.mem);
    IDM_idm_idmmem_init(&listed.mem, IDM_REC_S);
    idm_set_error(code);
  } else if (sub == "restore" && (v.size() == 5 || v.size() == 6)) {
    int ordinal = 0, mode = 0;
    // A negative ordinal is refused because it is stored unsigned below. The mode is parsed only
    // when given and is otherwise 0.
    if (!walk_number(v[3], &ordinal) || ordinal < 0 || (v.size() == 6 && !walk_number(v[5], &mode)))
      return *why = "idm archive restore takes FILE ORDINAL LOCATION [MODE]", false;
    // The archived drawing is chosen by its ordinal alone, so this record is built by hand rather
    // than through add(), which demands a location.
    IdmModelS chosen{};
    chosen.apldata1 = static_cast<uint32_t>(ordinal);
    IDM_idm_idmmem_reallocate(&models.mem, 1);
    static_cast<IdmModelS*>(models.mem.storage)[0] = chosen;
    models.mem.used = 1;
    if (!targets.add(v[4], why)) return false;
    g_walk_lines = lines;
    *result = IDM_idm_ruzuzo_fromfile(v[2].c_str(), &models.mem, &targets.mem, mode, walk_report);
  } else {
    return *why = "idm archive takes write FILE [new] LOCATION..., list FILE or restore FILE ORDINAL LOCATION [MODE]",
           false;
  }
  g_walk_lines = nullptr;
  return true;
}

// The walks of passwords, texts, conversions and archives.
bool idm_transfer_action(const dlgmgr_host::Action& a, int* result, std::vector<std::string>* lines,
                         std::string* why) {
  const std::vector<std::string>& v = a.args;
  const std::string& what = v[0];
  static WalkSelection models, targets;
  models.empty();
  targets.empty();
  int mode = 0;
  // Set for every action that comes through here, archives included, so that the flag of an
  // earlier password or flags walk does not linger.
  g_walk_statuses = what == "password";
  if (what == "password") {
    if (v.size() < 3 || (v[1] != "set" && v[1] != "remove"))
      return *why = "idm password takes set or remove and LOCATION...", false;
    for (size_t i = 2; i < v.size(); ++i)
      if (!models.add(v[i], why)) return false;
    // The password comes from the environment only and is wiped after use.
    const char* env = std::getenv("TARVEX_DWGPASSWORD");
    // Holds 8 characters and a terminator: a longer password is cut, and an unset variable gives
    // an empty one.
    char password[9] = {};
    std::snprintf(password, sizeof password, "%s", env ? env : "");
    g_walk_lines = lines;
    *result = v[1] == "set" ? IDM_idm_password_set(&models.mem, password, walk_report)
                            : IDM_idm_password_remove(&models.mem, password, walk_report);
    // Unlike a plain memset just before the end of a buffer's use, this wipe may not be optimised
    // away.
    explicit_bzero(password, sizeof password);
  } else if (what == "text") {
    if (v.size() < 3) return *why = "idm text takes LOCATION TEXT", false;
    IdmModelS rec{};
    if (!idm_model_location(v[1], &rec, why)) return false;
    std::string text = v[2];
    for (size_t i = 3; i < v.size(); ++i) text += " " + v[i];
    // This walk needs the longer record with room for the text, so it uses a local buffer instead
    // of the type-1 selections.
    IdmMem sel{};
    IDM_idm_idmmem_init(&sel, IDM_REC_X);
    IDM_idm_idmmem_allocate(&sel, 1);
    auto* x = static_cast<IdmModelX*>(sel.storage);
    x->s = rec;
    IDM_idm_idmmodel_putModeltext(IDM_REC_X, x, text.c_str());
    sel.used = 1;
    g_walk_lines = lines;
    *result = idm_model_settext(&sel, walk_report);
    // The buffer is freed here and not kept, so the walk's error has to be carried over the
    // freeing by hand.
    int code = IDM_idm_idmerr_get_error(nullptr);
    IDM_idm_idmmem_free(&sel);
    idm_set_error(code);
  } else if (what == "qvos") {
    if ((v.size() != 3 && v.size() != 4) || (v.size() == 4 && !walk_number(v[3], &mode)))
      return *why = "idm qvos takes LOCATION DIRECTORY [MODE]", false;
    if (!models.add(v[1], why)) return false;
    static WalkFiles files;
    IDM_idm_idmmem_free(&files.mem);
    files.add(v[2], "");
    // The targets are files, so walk_report must read the second record as IdmModelXC; for osqv it
    // is the first one. idm_walk_action clears both flags before the next walk.
    g_walk_second_file = true;
    g_walk_lines = lines;
    *result = IDM_idm_convert_qvos(&models.mem, &files.mem, mode, walk_report);
  } else if (what == "osqv") {
    if ((v.size() != 4 && v.size() != 5) || (v.size() == 5 && !walk_number(v[4], &mode)))
      return *why = "idm osqv takes DIRECTORY FILE LOCATION [MODE]", false;
    if (!models.add(v[3], why)) return false;
    static WalkFiles files;
    IDM_idm_idmmem_free(&files.mem);
    files.add(v[1], v[2]);
    g_walk_first_file = true;
    g_walk_lines = lines;
    *result = IDM_idm_convert_osqv(&files.mem, &models.mem, mode, walk_report);
  } else if (what == "dirlist") {
    if (v.size() != 2) return *why = "idm dirlist takes DIRECTORY", false;
    static WalkFiles dirs;
    IDM_idm_idmmem_free(&dirs.mem);
    *result = IDM_idm_dir_list(v[1].c_str(), &dirs.mem);
    for (uint32_t i = 0; i < dirs.mem.used; ++i)
      lines->push_back(std::string("dir ") + static_cast<IdmModelSC*>(dirs.mem.storage)[i].path);
  } else {
    // Only "archive" can arrive here, as the caller passes on no other word; that function sets
    // and clears g_walk_lines itself.
    return idm_archive_action(a, result, lines, why);
  }
  g_walk_lines = nullptr;
  return true;
}

}  // namespace

bool idm_walk_action(const dlgmgr_host::Action& a, bool* handled, int* result, std::vector<std::string>* lines,
                     std::string* why) {
  const std::vector<std::string>& v = a.args;
  const std::string& what = v[0];
  *handled = what == "copy" || what == "move" || what == "delete" || what == "rename" || what == "flags" ||
             what == "compress" || what == "answer" || what == "password" || what == "text" || what == "qvos" ||
             what == "osqv" || what == "dirlist" || what == "archive";
  // True with *handled false means "not a walk", and idm_action goes on to its own lists.
  if (!*handled) return true;
  g_walk_first_file = g_walk_second_file = false;
  if (what == "password" || what == "text" || what == "qvos" || what == "osqv" || what == "dirlist" ||
      what == "archive")
    return idm_transfer_action(a, result, lines, why);
  if (what == "answer") {
    int n = 0;
    if (v.size() != 2 || !walk_number(v[1], &n)) return *why = "idm answer takes a number", false;
    // Starts no walk: the number waits until a later walk's first report takes it.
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
    // Used when the script gives no options; a given number replaces it.
    int options = 1;
    if ((v.size() != 3 && v.size() != 4) || (v.size() == 4 && !walk_number(v[3], &options)))
      return *why = "idm " + what + " takes SOURCE TARGET [OPTIONS]", false;
    if (!first.add(v[1], why) || !second.add(v[2], why)) return false;
    g_walk_lines = lines;
    *result = what == "copy" ? IDM_idm_model_copy(&first.mem, &second.mem, options, walk_report)
                             : IDM_idm_model_move(&first.mem, &second.mem, options, walk_report);
  } else if (what == "rename") {
    if (v.size() != 3) return *why = "idm rename takes LOCATION NEWNAME", false;
    // The target is the source's place with the new name: "3:GRP,USR/OLD" and "NEW" give
    // "3:GRP,USR/NEW". A source without a slash is already refused by the first add, so the second
    // is not tried.
    if (!first.add(v[1], why) || !second.add(v[1].substr(0, v[1].find('/') + 1) + v[2], why)) return false;
    g_walk_lines = lines;
    *result = IDM_idm_model_rename(&first.mem, &second.mem, walk_report);
  } else {
    // For flags and compress the first argument is the number, so their locations start one place
    // later than for delete.
    size_t from = what == "delete" ? 1 : 2;
    if (v.size() <= from || (from == 2 && !walk_number(v[1], &number)))
      return *why = "idm " + what + (from == 2 ? " takes a number and LOCATION..." : " takes LOCATION..."), false;
    // A single bad location ends the action before the walk starts, so none of the models named
    // before it is changed.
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

// Compares only the last report's code; codes of models reported earlier in the walk are seen in
// the transcript lines alone.
bool idm_expect_report(const dlgmgr_host::Action& a, std::string* why) {
  if (g_walk_last_code == a.item) return true;
  *why = g_walk_last_code < 0 ? "no model was reported"
                              : "the model reported last carried " + std::to_string(g_walk_last_code) + ", not " +
                                    std::to_string(a.item);
  return false;
}

}  // namespace qvw
