// The volume table build from system file 2, the drives and the current
// directory, and the check of a volume of the table as a drive.
#include "idmsys/idm/volume_build.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/sjis.h"
#include "idmsys/idm/system_settings.h"
#include "idmsys/idm/volume_paths.h"
#include "idmsys/idm/volume_table.h"
#include "idmsys/sys/file_system.h"
#include "idmsys/sys/path_utils.h"
#include "idmsys/sys/system_files.h"
#include "platform/envlib/product_info.h"

namespace {

// Turns configuration text into entries of the volume table. CFU_init_MakeVVTable clears the
// table, then adds server entries, local drives, connections and last the current directory; the
// order matters, because a name or host taken early keeps a later source from adding it again. The
// second state of a volume links the steps: add_local_drives sets it to 2 on a server volume that
// has a drive's letter, and CFU_init_CheckRemoteHost and CFU_init_chkdrv read it back.
constexpr int kAddedMax = 256;

// Above zero it also marks the table as built. Removals do not lower it, so a later
// CFU_init_MakeVVTable does not bring back what CFU_init_CheckRemoteHost dropped.
int g_added = 0;  // volumes added by the build in this process

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

std::string upper(std::string s) {
  sys::sjis_upper(s.data());
  return s;
}

bool is_upper_alnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// One to four upper-case letters or digits.
bool short_alnum(const std::string& s) {
  if (s.empty() || s.size() > 4) return false;
  for (char c : s)
    if (!is_upper_alnum(c)) return false;
  return true;
}

bool one_letter(const std::string& s) { return s.size() == 1 && s[0] >= 'A' && s[0] <= 'Z'; }

// Splits the text at the first sep: the part before goes to head, the rest
// stays in text.  False when sep is missing.
bool take(std::string& text, char sep, std::string& head) {
  // On failure text and head stay untouched, which lets add_server still read the whole rest as
  // the host. A leading sep succeeds with an empty head.
  size_t p = text.find(sep);
  if (p == std::string::npos) return false;
  head = trim(text.substr(0, p));
  text = text.substr(p + 1);
  return true;
}

int server_kind(const std::string& word) {
  std::string w = upper(word.substr(0, 3));
  if (w == "QVX") return IDM_HOST_QVX;
  if (w == "QV2") return IDM_HOST_QV2;
  if (w == "QVW") return IDM_HOST_QVW;
  if (w == "GXS") return IDM_HOST_GXS;
  if (w == "WDS") return IDM_HOST_WDS;
  // IDM_idm_vvtbl_vvadd refuses -1, so an entry with an unknown word adds no volume.
  return -1;
}

int connect_kind(const std::string& word) {
  std::string w = upper(word.substr(0, 3));
  if (w == "UNI") return IDM_HOST_QVX;
  if (w == "OS2") return IDM_HOST_QV2;
  if (w == "WIN") return IDM_HOST_QVW;
  return -1;
}

bool valid_volume_name(const std::string& name) {
  int type = CFU_init_prodtype();
  if (type == 35 || type == 39 || type == 40) return one_letter(name);
  return short_alnum(name);
}

std::string with_extra(const std::string& host, const char* extra) {
  // The blank keeps the extra text out of host comparisons, which use only the first word of the
  // host name.
  std::string e = trim(extra);
  return e.empty() ? host : host + " " + e;
}

// Stores directory, states and index kind of a volume just added.
void describe(int id, const std::string& directory, int state1, int index_kind) {
  // For host kinds 8 and 16 this call and vvqvidx store nothing; only the two states are kept.
  IDM_idm_vvtbl_vvqvdef(id, directory.c_str());
  IDM_idm_vvtbl_vvset(id, 2, state1);
  IDM_idm_vvtbl_vvset(id, 3, 1);
  IDM_idm_vvtbl_vvqvidx(id, index_kind);
}

// The first of *000 to *999 that names no volume, or "".
std::string free_star_name() {
  char name[16];  // room for any int, though the names stop at *999
  for (int i = 0; i < 1000; ++i) {
    std::snprintf(name, sizeof name, "*%03d", i);
    if (IDM_idm_vvtbl_vvfind(name) == 0) return name;
  }
  return "";
}

void add_server(const CfuValueArea area) {
  // "B:QVW_PC1/C" gives name "B", word "QVW", host "PC1" and place "C", stored as the directory
  // "C:".
  std::string text = area[0], name, word, host, place;
  if (!take(text, ':', name) || !take(text, '_', word)) return;
  name = upper(name);
  if (!valid_volume_name(name)) return;
  int kind = server_kind(word);
  bool gx = kind == IDM_HOST_GXS || kind == IDM_HOST_WDS;
  if (!take(text, '/', host)) {
    host = trim(text);
    text.clear();
    if (!gx) return;  // no place
  } else {
    place = upper(trim(text));
  }
  if (host.empty()) return;
  if (!gx) {
    bool ok = kind == IDM_HOST_QVX                              ? short_alnum(place)
              : (kind == IDM_HOST_QV2 || kind == IDM_HOST_QVW) ? one_letter(place)
                                                                : !place.empty();
    if (!ok) return;
    if (kind != IDM_HOST_QVX) place += ":";
  }
  host = with_extra(host, area[1]);
  // The first entry of a name wins; vvadd itself does not look for duplicate volume names.
  if (IDM_idm_vvtbl_vvfind(name.c_str()) != 0) return;
  int id = IDM_idm_vvtbl_vvadd(kind, name.c_str(), host.c_str());
  if (id == 0) return;
  describe(id, place, 1, 2);
  ++g_added;
}

void add_local_drives() {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (!SYS_file_isexist(letter)) continue;
    char name[2] = {letter, '\0'};
    int id = IDM_idm_vvtbl_vvfind(name);
    if (id != 0) {
      // The server volume keeps its host and place. The 2 lets CFU_init_chkdrv accept it without
      // CFU_DRV_SERVER and has CFU_init_CheckRemoteHost put the drive back.
      IDM_idm_vvtbl_vvset(id, 3, 2);  // a server entry took the drive's name
      continue;
    }
    id = IDM_idm_vvtbl_vvadd(IDM_HOST_QVW, name, CFU_LOCAL_HOST);
    if (id == 0) continue;
    // Index kind 2 keeps drives out of CFU_osut_getdrv, so they do not stop add_current_directory
    // from adding its volume.
    describe(id, std::string(1, letter) + ":", 2, 2);
    ++g_added;
  }
}

void add_connection(const CfuValueArea area) {
  std::string text = area[0], os, host;
  if (!take(text, '_', os) || !take(text, ':', host) || host.empty()) return;
  std::string dir = trim(text);
  std::string clean(dir.size() + 2, '\0');
  if (CFU_osut_clndir(dir.c_str(), clean.data()) != 0) return;
  clean.resize(std::strlen(clean.c_str()));
  // One client volume per host: a second CONNECT entry for the same host, in upper or lower case,
  // is dropped.
  if (CFU_osut_getdrv(host.c_str()) != 0) return;
  std::string name = free_star_name();
  if (name.empty()) return;
  std::string full_host = with_extra(host, area[1]);
  int id = IDM_idm_vvtbl_vvadd(connect_kind(os), name.c_str(), full_host.c_str());
  if (id == 0) return;
  describe(id, clean, 1, 4);
  ++g_added;
}

void add_current_directory() {
  // A CONNECT entry for QVLOCAL already serves as this machine's client volume and takes
  // precedence.
  if (CFU_osut_getdrv(CFU_LOCAL_HOST) != 0) return;
  std::string name = free_star_name();
  if (name.empty()) return;
  char cwd[SYS_PATH_SIZE];
  SYS_file_getcwd(cwd);
  int id = IDM_idm_vvtbl_vvadd(IDM_HOST_QVW, name.c_str(), CFU_LOCAL_HOST);
  if (id == 0) return;
  describe(id, cwd, 2, 4);
  ++g_added;
}

}  // namespace

namespace cfu {

void forget_volume_build() { g_added = 0; }

}  // namespace cfu

extern "C" {

int CFU_init_MakeVVTable(void) {
  if (g_added > 0) return 0;
  IDM_idm_vvtbl_vvinit();
  CfuValueArea area;
  // k also counts entries that add_server drops, so a malformed one does not end the loop; the
  // first failing lookup does.
  for (int k = 0; g_added <= kAddedMax && cfu::lookup(CFU_FILE_QVFILE4, "QVSERVER", k, false, false, true, area) == 0; ++k)
    add_server(area);
  add_local_drives();
  for (int k = 0; g_added <= kAddedMax && cfu::lookup(CFU_FILE_QVFILE4, "CONNECT", k, false, false, true, area) == 0; ++k)
    add_connection(area);
  add_current_directory();
  return 0;
}

int CFU_init_CheckRemoteHost(void) {
  if (IDM_idm_system_getservermode() == 1) return 0;
  int removed = 0;
  bool again = true;
  while (again) {
    again = false;
    // Deleting clears the entry, and vvnext of a cleared entry gives 0, which would end the walk
    // early. Restarting comes to an end because volumes added back belong to QVLOCAL and are
    // skipped.
    for (int v = IDM_idm_vvtbl_vvnext(0); v != 0; v = IDM_idm_vvtbl_vvnext(v)) {
      std::string host = upper(cfu::host_word(IDM_idm_vvtbl_vvname(v, 1)));
      if (host == CFU_LOCAL_HOST) continue;
      // Name and state are copied before vvdel, which zeroes the entry they come from.
      std::string name = IDM_idm_vvtbl_vvname(v, 0);
      bool stood_for_drive = IDM_idm_vvtbl_vvtype(v, 3) == 2;
      IDM_idm_vvtbl_vvdel(v);
      ++removed;
      if (stood_for_drive) {
        int id = IDM_idm_vvtbl_vvadd(IDM_HOST_QVW, name.c_str(), CFU_LOCAL_HOST);
        if (id != 0) describe(id, name + ":", 2, 2);
      }
      again = true;  // the walk starts again from the first volume
      break;
    }
  }
  return removed;
}

int CFU_init_chkdrv(const char* volume, int mode) {
  if (volume == nullptr) return -1;
  int id = IDM_idm_vvtbl_vvfind(volume);
  if (id == 0) return -1;
  // Only a one-letter volume stands for a drive of this machine.
  bool drive = std::strlen(volume) == 1 && std::isalpha(static_cast<unsigned char>(volume[0]));
  // -1 means no drive letter: both the removable test and the directory test below are then passed
  // over.
  int removable = drive ? SYS_file_isrmvbl(volume[0]) : -1;
  int remote = drive ? SYS_file_isremote(volume[0]) : 0;
  if (removable == 1 && !(mode & CFU_DRV_REMOVABLE)) return -1;
  if (remote && !(mode & CFU_DRV_REMOTE)) return -1;
  // First state 1 marks a server or connection volume; a second state of 2 exempts one that shares
  // its name with a local drive.
  if (IDM_idm_vvtbl_vvtype(id, 2) == 1 && !(mode & CFU_DRV_SERVER) && IDM_idm_vvtbl_vvtype(id, 3) == 1)
    return -1;
  if (removable == 0 && (mode & CFU_DRV_TARVEX)) {
    std::string dir = cfu::tarvex_dir(static_cast<char>(std::toupper(static_cast<unsigned char>(volume[0]))));
    if (SYS_file_chkdir(dir.c_str()) != 0) {
      // With the directory missing, mode 8 gives -1, while mode 136 (8 + 128) makes it and gives 0
      // if that succeeds.
      if (!(mode & CFU_DRV_CREATE)) return -1;
      return SYS_file_mkdir(dir.c_str()) == 0 ? 0 : -1;
    }
  }
  return 0;
}

}  // extern "C"
