// The run-time configuration, its start-up and the keyword handlers of the
// system files.
#include "idmsys/idm/runtime_config.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/sjis.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/privilege_volume.h"
#include "idmsys/idm/system_settings.h"
#include "idmsys/idm/volume_build.h"
#include "idmsys/idm/volume_table.h"
#include "idmsys/sys/file_system.h"
#include "idmsys/sys/path_utils.h"
#include "idmsys/sys/system_files.h"

namespace {

// Volumes are one-byte ids with 0 for none. The char arrays are padded with blanks and carry no
// terminator when full, so they must be read through word_of or the directory getter, not as C
// strings.
struct Config {
  uint8_t system_volume = 0;
  uint8_t work_volume = 0;
  uint8_t symbol_volume = 0;
  uint8_t current_volume = 0;
  uint8_t os_volume = 0;
  char group[IDMINI_GROUP_WIDTH];
  char user[IDMINI_USER_WIDTH];
  char os_dir[IDMINI_DIR_WIDTH];
  char extension[IDMINI_EXT_WIDTH];
  char df_host[IDMINI_DF_WIDTH];
  char df_port[IDMINI_DF_WIDTH];
  int sort = 0, start = 0, end = 0, short_text = 0, date = 0, preview = 0, user_list = 0;
  std::string drawing_volume;
  std::string drawing_host;

  // The arrays have no initialisers of their own; filling them with blanks makes each one read
  // back as an empty text.
  Config() {
    std::memset(group, ' ', sizeof group);
    std::memset(user, ' ', sizeof user);
    std::memset(os_dir, ' ', sizeof os_dir);
    std::memset(extension, ' ', sizeof extension);
    std::memset(df_host, ' ', sizeof df_host);
    std::memset(df_port, ' ', sizeof df_port);
  }
};

// The one configuration that the keyword handlers, setters and getters below share; there is no
// locking around it.
Config g;

// The getters' answers, one per text so that one answer survives another
// getter's call.
char g_group_text[IDMINI_GROUP_WIDTH + 1];
char g_user_text[IDMINI_USER_WIDTH + 1];
char g_dir_text[IDMINI_DIR_WIDTH + 1];
char g_ext_text[IDMINI_EXT_WIDTH + 1];
char g_dfh_text[IDMINI_DF_WIDTH + 1];
char g_dfp_text[IDMINI_DF_WIDTH + 1];

// Copies at most the width and pads with blanks.
template <size_t N>
int set_padded(char (&field)[N], const char* text) {
  // strnlen stops at N, so a text of exactly N characters fills the field without a terminator and
  // a longer one is cut. A null text leaves the field all blanks.
  size_t n = text ? strnlen(text, N) : 0;
  std::memset(field, ' ', N);
  if (n) std::memcpy(field, text, n);
  return 1;
}

// The field cut at its first blank.
template <size_t N>
const char* word_of(const char (&field)[N], char (&out)[N + 1]) {
  // Stopping at N matters for a completely filled field, which has no blank or terminator to end
  // the scan; out has one byte more than the field for that case.
  size_t n = 0;
  while (n < N && field[n] != ' ' && field[n] != '\0') ++n;
  std::memcpy(out, field, n);
  out[n] = '\0';
  return out;
}

// Keeps the low byte so that the id fits the uint8_t members: 256 becomes 0, which means no
// volume.
int vol_id(int vol) { return vol & 0xFF; }

bool starts_with(const char* s, char c) { return s[0] == c; }

// A whole decimal number (digits only) of at most max_digits digits.
bool parse_digits(const char* s, size_t max_digits, int* out) {
  // The length limit also protects the conversion: callers allow at most nine digits, and
  // 999999999 still fits an int. On false, *out is untouched.
  size_t n = std::strlen(s);
  if (n == 0 || n > max_digits) return false;
  for (size_t i = 0; i < n; ++i)
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  *out = std::atoi(s);
  return true;
}

// ---- keyword handlers (call kind 1 only; field 0 the value, field 1 the
// second value) ----

void kw_dwflex(int kind, CfuValueArea area) {
  if (kind != 1) return;
  std::string v = area[0];
  std::string ext = ".QVD";
  // One to three letters or digits replace the default: "abc" gives ".ABC", while "a-b", an empty
  // value or four characters keep ".QVD".
  if (!v.empty() && v.size() <= 3) {
    sys::sjis_upper(v.data());
    bool ok = true;
    for (char c : v) ok = ok && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
    if (ok) ext = "." + v;
  }
  IDMINI_idm_cfinfo_cfsext_os(ext.c_str());
}

void kw_ndflst(int kind, CfuValueArea area) {
  if (kind != 1) return;
  const char* v = area[0];
  // The sort code is the column digit times ten plus 1 for A or 2 for D: "1A" gives 11 and "3D"
  // gives 32. "00" gives 0, and every other value keeps 21.
  int sort = 21;
  if (v[0] == '0' && v[1] == '0') sort = 0;
  else if (v[0] >= '1' && v[0] <= '3' && (v[1] == 'A' || v[1] == 'D')) sort = (v[0] - '0') * 10 + (v[1] == 'A' ? 1 : 2);
  int start = 1, end = 20;
  // The second value is read as a range only for column 1. It must be two plain numbers around a
  // dash, with the end above the start and at most 20: "5-12" is taken, while "12-5", "5-5" and
  // "3-21" keep 1 to 20.
  if (sort == 11 || sort == 12) {
    std::string range = area[1];
    size_t dash = range.find('-');
    int s, e;
    if (dash != std::string::npos && parse_digits(range.substr(0, dash).c_str(), 9, &s) &&
        parse_digits(range.substr(dash + 1).c_str(), 9, &e) && !(e <= s || e >= 21)) {
      start = s;
      end = e;
    }
  }
  IDMINI_idm_mminfo_mmssort(sort);
  IDMINI_idm_mminfo_mmsstart(start);
  IDMINI_idm_mminfo_mmsend(end);
}

void kw_shotxt(int kind, CfuValueArea area) {
  if (kind != 1) return;
  // With an empty first value both settings stay 1 and the second value is not looked at.
  // Otherwise only first letters count: "Y" shows the text, and "C" as second value selects date
  // 4.
  int shown = 1, date = 1;
  if (area[0][0] != '\0') {
    shown = starts_with(area[0], 'Y') ? 1 : 0;
    date = starts_with(area[1], 'C') ? 4 : 1;
  }
  IDMINI_idm_mminfo_mmsshotxt(shown);
  IDMINI_idm_mminfo_mmsdate(date);
}

void kw_prvlst(int kind, CfuValueArea area) {
  if (kind != 1) return;
  IDMINI_idm_mminfo_mmspview(starts_with(area[0], 'Y') ? 1 : 0);
}

void kw_usrlst(int kind, CfuValueArea area) {
  if (kind != 1) return;
  int n = 0;
  // One digit is accepted, and 3 to 9 fall back to 0 just as text does.
  if (!parse_digits(area[0], 1, &n) || n > 2) n = 0;
  IDMINI_idm_mminfo_mmsusrlst(n);
}

// The named volume when the configuration may use it, else the system
// volume.
int usable_volume_or_system(const char* name) {
  // CFU_init_chkdrv answering 0 accepts the name. An empty or refused name needs g.system_volume,
  // so the system volume must be set before the handlers run.
  if (name[0] != '\0' && CFU_init_chkdrv(name, CFU_DRV_REMOTE | CFU_DRV_SERVER) == 0)
    return IDM_idm_vvtbl_vvfind(name);
  return g.system_volume;
}

void kw_prprprpr(int kind, CfuValueArea area) {
  if (kind != 1) return;
  const char* v = area[0];
  // A leading "%" selects mode 1 for the named volume, and without it the mode is 0. "%" alone
  // leaves an empty name and takes the fallback below.
  bool percent = v[0] == '%';
  if (percent) ++v;
  if (v[0] == '\0' || CFU_init_chkdrv(v, CFU_DRV_REMOTE | CFU_DRV_SERVER) != 0) {
    // Without a usable name the system volume is stored with mode 1, so the registry is looked for
    // on the volume in use.
    IDM_idm_qvpriv_set(g.system_volume, 1);
  } else {
    IDM_idm_qvpriv_set(IDM_idm_vvtbl_vvfind(v), percent ? 1 : 0);
  }
}

void kw_drwvol(int kind, CfuValueArea area) {
  // An empty value is not passed on, so the text already stored stays.
  if (kind == 1 && area[0][0] != '\0') IDMINI_idm_buffer_setdrwvol(area[0]);
}

void kw_drwhst(int kind, CfuValueArea area) {
  if (kind == 1 && area[0][0] != '\0') IDMINI_idm_buffer_setdrwhst(area[0]);
}

void kw_wrkvol(int kind, CfuValueArea area) {
  if (kind == 1) IDMINI_idm_cfinfo_cfswvol(usable_volume_or_system(area[0]));
}

void kw_symvol(int kind, CfuValueArea area) {
  if (kind == 1) IDMINI_idm_cfinfo_cfssymvol(usable_volume_or_system(area[0]));
}

void set_index_kind_of_listed(const char* list, int index_kind) {
  std::string s = list;
  size_t i = 0;
  // The bound is inclusive so that the piece after the last comma is handled too. For "A,,B" the
  // pieces are "A", an empty one that is skipped, and "B"; then i passes the size and the loop
  // ends. Names the volume table does not know are skipped.
  while (i <= s.size()) {
    size_t comma = s.find(',', i);
    if (comma == std::string::npos) comma = s.size();
    std::string name = s.substr(i, comma - i);
    if (!name.empty())
      if (int id = IDM_idm_vvtbl_vvfind(name.c_str())) IDM_idm_vvtbl_vvqvidx(id, index_kind);
    i = comma + 1;
  }
}

void kw_v2xvol(int kind, CfuValueArea area) {
  if (kind == 1) set_index_kind_of_listed(area[0], 1);
}

void kw_v3xvol(int kind, CfuValueArea area) {
  if (kind == 1) set_index_kind_of_listed(area[0], 3);
}

// A word of the system mask: a number of at most five digits (a sign may
// come first), made positive; 0, an empty value or anything that is not
// such a number gives -1.  A longer number is refused rather than cut to a
// different id.
void set_mask_word(int word, const char* value) {
  // One sign is stepped over and forgotten, so "-12" gives 12; "+0" and "123456" both end as -1.
  const char* digits = value[0] == '-' || value[0] == '+' ? value + 1 : value;
  int n = 0;
  if (!parse_digits(digits, 5, &n) || n == 0) n = -1;
  IdmSystemMask mask;
  // IDM_idm_system_setmask takes the whole mask, so the current one is fetched first and the two
  // other words go back unchanged.
  IDM_idm_system_getmask(&mask);
  int32_t* words[3] = {&mask.user_id, &mask.group_id, &mask.control};
  *words[word] = n;
  IDM_idm_system_setmask(&mask);
}

void kw_qvsusrid(int kind, CfuValueArea area) {
  if (kind == 1) set_mask_word(0, area[0]);
}

void kw_qvsgrpid(int kind, CfuValueArea area) {
  if (kind == 1) set_mask_word(1, area[0]);
}

void kw_qvsctmsk(int kind, CfuValueArea area) {
  if (kind == 1) set_mask_word(2, area[0]);
}

// Copies a text of at most max characters into out; false when it is empty
// or longer.
bool take_part(const std::string& part, size_t max, std::string& out) {
  // On false, out keeps its former value.
  if (part.empty() || part.size() > max) return false;
  out = part;
  return true;
}

}  // namespace

namespace cfu {

//                  name        re  -- bl  up  sp  handler       n  defaults
const CfuKeywordRecord kKeywordTable[18] = {
    {"DWFLEX",   {0, 0, 1, 1, 1}, kw_dwflex,   1, {"QVD"}},
    {"NDFLST",   {1, 0, 1, 1, 1}, kw_ndflst,   1, {"2A"}},
    {"SHOTXT",   {1, 0, 1, 1, 1}, kw_shotxt,   2, {"No", "J"}},
    {"PRVLST",   {1, 0, 1, 1, 1}, kw_prvlst,   1, {"No"}},
    {"USRLST",   {1, 0, 1, 1, 1}, kw_usrlst,   1, {"0"}},
    {"QVSERVER", {0, 0, 1, 0, 1}, nullptr,     1, {""}},
    {"CONNECT",  {0, 0, 1, 0, 1}, nullptr,     1, {""}},
    {"PRPRPRPR", {0, 0, 1, 1, 1}, kw_prprprpr, 1, {""}},
    {"DRWVOL",   {0, 0, 0, 1, 0}, kw_drwvol,   1, {""}},
    {"DRWHST",   {0, 0, 0, 0, 1}, kw_drwhst,   1, {""}},
    {"WRKVOL",   {0, 0, 1, 1, 1}, kw_wrkvol,   1, {""}},
    {"SYMVOL",   {0, 0, 1, 1, 1}, kw_symvol,   1, {""}},
    {"V2XVOL",   {0, 0, 1, 1, 0}, kw_v2xvol,   1, {""}},
    {"V3XVOL",   {0, 0, 1, 1, 0}, kw_v3xvol,   1, {""}},
    {"QVSCTMSK", {0, 0, 1, 1, 1}, kw_qvsctmsk, 1, {""}},
    {"QVSGRPID", {0, 0, 1, 1, 1}, kw_qvsgrpid, 1, {""}},
    {"QVSUSRID", {0, 0, 1, 1, 1}, kw_qvsusrid, 1, {""}},
    {"DFMODULE", {0, 0, 1, 0, 0}, nullptr,     1, {""}},
};

// Resets only g; the volume table, the system mask and the privilege volume are held elsewhere and
// stay as they are.
void reset_runtime_config() { g = Config{}; }

}  // namespace cfu

extern "C" {

// The order is binding: the volume table must exist before the system volume can be looked up, and
// the system volume must be stored before the keyword handlers run, because several fall back to
// it. Answers 1, or 0 with the error set, in which case no keyword handler has run.
int IDMINI_idm_initial(void) {
  idm_clear_error();
  char svol[2];
  int state = CFU_init_GetSvol(svol);
  if (state == CFU_SVOL_NOT_READY) {
    idm_set_error(IDM_SYSVOL_NO_EXIST);
    return 0;
  }
  if (state == CFU_SVOL_NO_TARVEX) {
    idm_set_error(IDM_ERR_NO_SYSVOL_DIR);
    return 0;
  }
  // An unreadable file 2 leaves the volume table to the drives and every
  // keyword to its default.
  CFU_init_ReadFileData(CFU_FILE_QVFILE4);
  CFU_init_MakeVVTable();
  if (IDM_idm_system_getservermode() == 0) CFU_init_CheckRemoteHost();
  // Reads the DFMODULE entries of CFU_FILE_QVFILE4, so it has to follow the reading of that file.
  // It is called directly because the keyword's table record has no handler.
  IDMINI_idm_dfmodule();
  int id = IDM_idm_vvtbl_vvfind(svol);
  if (id == 0) {
    idm_set_error(IDM_SYSVOL_NO_EXIST);
    return 0;
  }
  // Must come before both CFU_init_InitSystemFile calls: kw_wrkvol, kw_symvol and kw_prprprpr use
  // this id as their fallback.
  IDMINI_idm_cfinfo_cfssvol(id);
  // One table serves both files: the first kFile1Keywords records belong to CFU_FILE_TARVEX4 and
  // the kFile2Keywords after them to this file. Moving a record across that border changes the
  // file it is looked for in.
  CFU_init_InitSystemFile(CFU_FILE_QVFILE4, cfu::kKeywordTable + cfu::kFile1Keywords, cfu::kFile2Keywords);
  CFU_init_ReadFileData(CFU_FILE_TARVEX4);
  CFU_init_InitSystemFile(CFU_FILE_TARVEX4, cfu::kKeywordTable, cfu::kFile1Keywords);
  return 1;
}

// Stores the values as given, without the range checks of the keyword handlers; the user list
// setting is not among them.
int IDMINI_idm_system_set_defaults(int sort, int start, int end, int preview, int short_text, int date,
                                   const void* mask) {
  g.sort = sort;
  g.start = start;
  g.end = end;
  g.preview = preview;
  g.short_text = short_text;
  g.date = date;
  IDM_idm_system_setmask(mask);
  return 1;
}

// A result of 0 concerns the TARVEX directory only: the other members of *out are filled by then,
// and tarvex_dir is an empty text.
int IDMINI_idm_system_get_defaults(IdminiDefaults* out) {
  idm_clear_error();
  out->sort = g.sort;
  out->start = g.start;
  out->end = g.end;
  out->preview = g.preview;
  out->short_text = g.short_text;
  out->date = g.date;
  IDM_idm_system_getmask(out->mask);
  char cwd[SYS_PATH_SIZE];
  SYS_file_getcwd(cwd);
  // Zero-filling first and copying one byte less than the size keeps current_dir terminated even
  // when the path is cut.
  std::memset(out->current_dir, 0, sizeof out->current_dir);
  std::strncpy(out->current_dir, cwd, sizeof out->current_dir - 1);
  out->tarvex_dir[0] = '\0';
  // The work volume is tried before the system volume, so its directory wins when both have one.
  // An id of 0 or a volume without a directory is passed over.
  for (int vol : {static_cast<int>(g.work_volume), static_cast<int>(g.system_volume)}) {
    const char* d = vol ? IDM_idm_vvtbl_vvname(vol, 2) : nullptr;
    if (d == nullptr) continue;
    std::string candidate = std::string(d) + (IDM_idm_vvtbl_vvtype(vol, 0) == IDM_HOST_QVX ? "/TARVEX" : "\\TARVEX");
    // The strict comparison leaves room for the terminator; a path that is too long is skipped
    // rather than cut. SYS_file_chkdir answering 0 counts as found.
    if (candidate.size() < sizeof out->tarvex_dir && SYS_file_chkdir(candidate.c_str()) == 0) {
      std::memcpy(out->tarvex_dir, candidate.c_str(), candidate.size() + 1);
      return 1;
    }
  }
  idm_set_error(IDM_SYSTEM_FILE_ERROR);
  return 0;
}

// The volume setters keep the low byte and do not ask the volume table whether the id is in use.
int IDMINI_idm_cfinfo_cfssvol(int vol) { g.system_volume = static_cast<uint8_t>(vol_id(vol)); return 1; }
int IDMINI_idm_cfinfo_cfgsvol(void) { return g.system_volume; }
int IDMINI_idm_cfinfo_cfswvol(int vol) { g.work_volume = static_cast<uint8_t>(vol_id(vol)); return 1; }
int IDMINI_idm_cfinfo_cfgwvol(void) { return g.work_volume; }
int IDMINI_idm_cfinfo_cfssymvol(int vol) { g.symbol_volume = static_cast<uint8_t>(vol_id(vol)); return 1; }
int IDMINI_idm_cfinfo_cfgsymvol(void) { return g.symbol_volume; }
int IDMINI_idm_cfinfo_cfsvol(int vol) { g.current_volume = static_cast<uint8_t>(vol_id(vol)); return 1; }
int IDMINI_idm_cfinfo_cfgvol(void) { return g.current_volume; }
int IDMINI_idm_cfinfo_cfsvol_os(int vol) { g.os_volume = static_cast<uint8_t>(vol_id(vol)); return 1; }
int IDMINI_idm_cfinfo_cfgvol_os(void) { return g.os_volume; }

// Each text setter pads or cuts to its field's width, and the getter answers up to the first
// blank: "AB CD" comes back as "AB". The answer lies in a static buffer that the next call of the
// same getter overwrites.
int IDMINI_idm_cfinfo_cfsgrp(const char* group) { return set_padded(g.group, group); }
const char* IDMINI_idm_cfinfo_cfggrp(void) { return word_of(g.group, g_group_text); }
int IDMINI_idm_cfinfo_cfssgp(const char* user) { return set_padded(g.user, user); }
const char* IDMINI_idm_cfinfo_cfgsgp(void) { return word_of(g.user, g_user_text); }
int IDMINI_idm_cfinfo_cfsext_os(const char* extension) { return set_padded(g.extension, extension); }
const char* IDMINI_idm_cfinfo_cfgext_os(void) { return word_of(g.extension, g_ext_text); }
int IDMINI_idm_cfinfo_cfsdfh(const char* host) { return set_padded(g.df_host, host); }
const char* IDMINI_idm_cfinfo_cfgdfh(void) { return word_of(g.df_host, g_dfh_text); }
int IDMINI_idm_cfinfo_cfsdfp(const char* port) { return set_padded(g.df_port, port); }
const char* IDMINI_idm_cfinfo_cfgdfp(void) { return word_of(g.df_port, g_dfp_text); }

// Unlike the other texts, a directory loses only its trailing blanks when read, so "/my dir" comes
// back whole.
int IDMINI_idm_cfinfo_cfsdir_os(const char* directory) { return set_padded(g.os_dir, directory); }
const char* IDMINI_idm_cfinfo_cfgdir_os(void) {
  size_t n = sizeof g.os_dir;
  while (n > 0 && (g.os_dir[n - 1] == ' ' || g.os_dir[n - 1] == '\0')) --n;
  std::memcpy(g_dir_text, g.os_dir, n);
  g_dir_text[n] = '\0';
  return g_dir_text;
}

// The plain setters store any value; limits such as an end of at most 20 are applied in kw_ndflst.
int IDMINI_idm_mminfo_mmssort(int value) { g.sort = value; return 1; }
int IDMINI_idm_mminfo_mmgsort(void) { return g.sort; }
int IDMINI_idm_mminfo_mmsstart(int value) { g.start = value; return 1; }
int IDMINI_idm_mminfo_mmgstart(void) { return g.start; }
int IDMINI_idm_mminfo_mmsend(int value) { g.end = value; return 1; }
int IDMINI_idm_mminfo_mmgend(void) { return g.end; }
int IDMINI_idm_mminfo_mmsshotxt(int value) { g.short_text = value; return 1; }
int IDMINI_idm_mminfo_mmgshotxt(void) { return g.short_text; }
int IDMINI_idm_mminfo_mmsdate(int value) { g.date = value; return 1; }
int IDMINI_idm_mminfo_mmgdate(void) { return g.date; }
int IDMINI_idm_mminfo_mmspview(int value) { g.preview = value; return 1; }
int IDMINI_idm_mminfo_mmgpview(void) { return g.preview; }
int IDMINI_idm_mminfo_mmsusrlst(int value) { g.user_list = value; return 1; }
int IDMINI_idm_mminfo_mmgusrlst(void) { return g.user_list; }

int IDMINI_idm_buffer_setdrwvol(const char* text) {
  // The limit leaves room for the terminator in a buffer of IDMINI_BUFFER_TEXT_SIZE bytes. A null
  // or longer text answers 0 and the old one stays.
  if (text == nullptr || std::strlen(text) >= IDMINI_BUFFER_TEXT_SIZE) return 0;
  g.drawing_volume = text;
  return 1;
}

// out needs room for IDMINI_BUFFER_TEXT_SIZE bytes, the most that the setter lets in with its
// terminator.
int IDMINI_idm_buffer_getdrwvol(char* out) {
  std::memcpy(out, g.drawing_volume.c_str(), g.drawing_volume.size() + 1);
  return 1;
}

int IDMINI_idm_buffer_setdrwhst(const char* text) {
  if (text == nullptr || std::strlen(text) >= IDMINI_BUFFER_TEXT_SIZE) return 0;
  g.drawing_host = text;
  return 1;
}

int IDMINI_idm_buffer_getdrwhst(char* out) {
  std::memcpy(out, g.drawing_host.c_str(), g.drawing_host.size() + 1);
  return 1;
}

// Walks the DFMODULE values by index until the query fails. The last well-formed "DFI_" entry
// wins: "DFI_host1,5000,x" gives host "host1" and port "5000". With none, both fields are set to
// blanks.
int IDMINI_idm_dfmodule(void) {
  std::string host, port;
  char value[CFU_VALUE_FIELD_SIZE];
  for (int k = 0; CFU_init_QueryFileData2(CFU_FILE_QVFILE4, "DFMODULE", k, value) == 0; ++k) {
    // The prefix is tested on the upper-case copy, while host and port are cut from v and so keep
    // their spelling.
    std::string v = value, up = value;
    sys::sjis_upper(up.data());
    if (up.rfind("DFI_", 0) != 0) continue;
    std::string rest = v.substr(v.find('_') + 1);
    size_t comma = rest.find(',');
    // A malformed "DFI_" entry ends the walk, and what an earlier entry gave stays. Entries with
    // another prefix are just skipped.
    if (comma == std::string::npos) break;
    std::string after = rest.substr(comma + 1);
    std::string h, p;
    // Both parts go to locals first, so host and port change together or not at all.
    if (!take_part(rest.substr(0, comma), IDMINI_DF_WIDTH, h) ||
        !take_part(after.substr(0, after.find(',')), IDMINI_DF_WIDTH, p))
      break;
    host = h;
    port = p;
  }
  IDMINI_idm_cfinfo_cfsdfh(host.c_str());
  IDMINI_idm_cfinfo_cfsdfp(port.c_str());
  return 1;
}

// Accepts "A:GRP,USR", "A:GRP" and "GRP,USR", and ignores everything from the first slash on. A
// bare "GRP" is refused, since without a comma the volume is required. On 0 all three texts are
// empty.
int IDMINI_idm_grpusr(const char* text, char* volume, char* group, char* user) {
  volume[0] = group[0] = user[0] = '\0';
  std::string t = text ? text : "";
  t = t.substr(0, t.find('/'));
  size_t colons = std::count(t.begin(), t.end(), ':');
  size_t commas = std::count(t.begin(), t.end(), ',');
  if (colons > 1 || commas > 1) return 0;
  size_t group_start = 0;
  if (colons == 1 || commas == 0) {
    if (t.size() < 2 || t[1] != ':') return 0;
    char v[3] = {t[0], ':', '\0'};
    // A letter that CFU_init_CheckVname refuses does not fail the call: volume stays empty and the
    // rest is still parsed.
    if (CFU_init_CheckVname(v) == 0) {
      volume[0] = t[0];
      volume[1] = '\0';
    }
    group_start = 2;
  }
  size_t comma = t.find(',', group_start);
  std::string g_text = t.substr(group_start, comma == std::string::npos ? std::string::npos : comma - group_start);
  std::string u_text = comma == std::string::npos ? "" : t.substr(comma + 1);
  // A group or user that does not fit its field is a bad form, not an
  // empty one.
  if (g_text.size() > IDMINI_GROUP_WIDTH) {
    volume[0] = '\0';
    return 0;
  }
  // A comma must be followed by a user: "A:GRP," is refused. Only volume has to be cleared again,
  // because group and user are written after the last check.
  if (comma != std::string::npos && (u_text.empty() || u_text.size() > IDMINI_USER_WIDTH)) {
    volume[0] = '\0';
    return 0;
  }
  std::memcpy(group, g_text.c_str(), g_text.size() + 1);
  std::memcpy(user, u_text.c_str(), u_text.size() + 1);
  return 1;
}

// A text without any separator is a host alone: "SRV" gives that host and an empty directory.
// "SRV:/a/b" gives both, and "/a/b" gets CFU_LOCAL_HOST as its host.
int IDMINI_idm_hstdir(const char* text, char* host, char* directory) {
  host[0] = directory[0] = '\0';
  std::string t = text ? text : "";
  while (!t.empty() && t.back() == ' ') t.pop_back();
  if (t.empty()) return 0;
  bool back = t.find('\\') != std::string::npos;
  bool slash = t.find('/') != std::string::npos;
  if (!back && !slash) {
    std::memcpy(host, t.c_str(), t.size() + 1);
    return 1;
  }
  // A path must use one kind of separator throughout; "/a\b" is refused.
  if (back && slash) return 0;
  char sep = back ? '\\' : '/';
  std::string h = CFU_LOCAL_HOST, path = t;
  size_t colon = t.find(':');
  if (colon != std::string::npos) {
    // A colon at either end would leave the host or the path empty, so ":/a" answers 0.
    if (colon == 0 || colon == t.size() - 1) return 0;
    h = t.substr(0, colon);
    path = t.substr(colon + 1);
  }
  std::string dir;
  size_t last = path.rfind(sep);
  if (last != std::string::npos) {
    dir = path;
    // A dot in the last component marks it as a file name, which is cut off: "/a/b.c" leaves
    // "/a/", while "/a/b" is kept whole.
    if (path.find('.', last + 1) != std::string::npos) dir = path.substr(0, last + 1);
  }
  std::memcpy(host, h.c_str(), h.size() + 1);
  if (!dir.empty()) {
    std::string clean(dir.size() + 2, '\0');
    // When CFU_osut_clndir does not answer 0, directory stays empty, but the host is still given
    // and the result is 1.
    if (CFU_osut_clndir(dir.c_str(), clean.data()) == 0) std::strcpy(directory, clean.c_str());
  }
  return 1;
}

}  // extern "C"
