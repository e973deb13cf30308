// System files: the system volume, the cache of KEY=VALUE entries, lookups
// with value shaping, and the application of keyword records.
#include "idmsys/sys/system_files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/drive_table.h"
#include "idmsys/sys/file_system.h"
#include "idmsys/sys/line_file.h"
#include "common/sjis.h"
#include "platform/envlib/envlib.h"

namespace {

// Indexed by file number minus 1, so the order must follow the numbers of the system files.
constexpr const char* kFileNames[] = {"TARVEX4.SYS", "QVFILE4.SYS", "QVHC4.SYS",
                                      "TARVEX4.DEF", "QVFILE4.DEF", "QVHC4.DEF"};
constexpr int kFiles = 6;
constexpr int kSlots = 8;
// Both limits are one less than the arrays in CfuFileEntry, which leaves room for the closing
// zero.
constexpr size_t kKeyMax = 11;
constexpr size_t kValueMax = 255;

struct Slot {
  int file = 0;  // 0: the slot is free
  std::vector<CfuFileEntry> entries;
};

Slot g_slots[kSlots];
// One position serves all files and keys: a lookup with k above 0 goes on from here, whatever key
// or file matched last. Two searches must therefore not be interleaved.
size_t g_scan = 0;  // index of the entry after the last match

struct SystemVolume {
  bool determined = false;
  char name = 0;
  int state = CFU_SVOL_NO_TARVEX;
};
SystemVolume g_svol;

char upper_letter(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// 1 when the drive cannot be trusted to be ready, 2 when it has no TARVEX
// directory, else 0.
int drive_state(char letter) {
  if (SYS_file_isnrdy(letter)) return CFU_SVOL_NOT_READY;
  if (SYS_file_chkdir(cfu::tarvex_dir(letter).c_str()) != 0) return CFU_SVOL_NO_TARVEX;
  return CFU_SVOL_OK;
}

char current_directory_drive() {
  char cwd[SYS_PATH_SIZE];
  SYS_file_getcwd(cwd);
  if (std::isalpha(static_cast<unsigned char>(cwd[0])) && cwd[1] == ':') return upper_letter(cwd[0]);
  return sys::current_drive();
}

// QVVOL counts only when it is a single letter and that drive is usable: "d" is tried as "D:".
// Otherwise the current directory's drive is taken even when it is not usable, and its state tells
// callers so. The result is kept until it is set anew or forgotten.
void determine_system_volume() {
  if (g_svol.determined) return;
  char chosen = 0;
  const char* setting = C_regist_GetModuleKey("COMMON", "QVVOL");
  if (setting && std::strlen(setting) == 1) {
    char v[3] = {upper_letter(setting[0]), ':', '\0'};
    if (CFU_init_CheckVname(v) == 0 && drive_state(v[0]) == CFU_SVOL_OK) chosen = v[0];
  }
  if (chosen == 0) chosen = current_directory_drive();
  g_svol.name = chosen;
  g_svol.state = drive_state(chosen);
  g_svol.determined = true;
}

Slot* slot_of(int n) {
  for (auto& s : g_slots)
    if (s.file == n) return &s;
  return nullptr;
}

bool is_lead_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Turns a line of a system file into an entry; false when the line is
// skipped (empty after cleaning, or no "=").
bool parse_line(const char* line, CfuFileEntry& entry) {
  std::string raw(line);
  // The comment is cut before two-byte characters are dropped. Shift-JIS second bytes start at
  // 0x40, so neither "*" nor a newline can be half of such a character. A "*" inside a value ends
  // it as well.
  size_t cut = raw.find_first_of("\n*");
  if (cut != std::string::npos) raw.resize(cut);
  // Two-byte characters are dropped whole.
  std::string l;
  l.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    if (sys::sjis_lead(static_cast<unsigned char>(raw[i]))) {
      ++i;
      continue;
    }
    l.push_back(raw[i]);
  }
  if (l.empty()) return false;
  size_t eq = l.find('=');
  if (eq == std::string::npos) return false;
  size_t k = 0;
  while (k < eq && is_lead_blank(l[k])) ++k;
  size_t v = eq + 1;
  while (v < l.size() && is_lead_blank(l[v])) ++v;
  // Leading blanks do not count towards the 11 characters, but a leading "#" does. Blanks before
  // the "=" stay in the key; lookups ignore them because they compare up to the first blank.
  std::string key = l.substr(k, std::min(eq - k, kKeyMax));
  std::string value = l.substr(v, kValueMax);
  std::memset(&entry, 0, sizeof entry);
  // Keys compare as upper case.
  for (char& c : key) c = upper_letter(c);
  std::memcpy(entry.key, key.data(), key.size());
  std::memcpy(entry.value, value.data(), value.size());
  entry.mark = key[0] == '#' ? 1 : 0;
  return true;
}

// Length of a text up to its first blank.
size_t key_length(const char* s) {
  const char* b = std::strchr(s, ' ');
  return b ? static_cast<size_t>(b - s) : std::strlen(s);
}

// Upper-cases, trims trailing blanks, removes the other blanks if asked, then splits. The area is
// zeroed first, so unused fields are empty and each copy of at most 255 bytes is terminated.
void shape(const char* value, bool no_blanks, bool upper, bool split, CfuValueArea area) {
  std::string v(value);
  if (upper) sys::sjis_upper(v.data());
  while (!v.empty() && v.back() == ' ') v.pop_back();
  if (no_blanks) std::erase(v, ' ');
  std::memset(area, 0, sizeof(CfuValueArea));
  if (!split) {
    std::memcpy(area[0], v.data(), std::min(v.size(), kValueMax));
    return;
  }
  size_t i = 0;
  int field = 0;
  // ",A,,B" gives an empty field 0, "A" in field 1 and "B" in field 2.
  if (!v.empty() && v[0] == ',') {
    field = 1;  // a leading comma leaves the first field empty
    while (i < v.size() && v[i] == ',') ++i;
  }
  // Text after the sixth field is dropped.
  while (i < v.size() && field < CFU_VALUE_FIELDS) {
    size_t end = v.find(',', i);
    if (end == std::string::npos) end = v.size();
    std::memcpy(area[field++], v.data() + i, std::min(end - i, kValueMax));
    // A run of commas counts as one separator, so only the first field can be left empty in front
    // of a filled one.
    i = end;
    while (i < v.size() && v[i] == ',') ++i;
  }
}

// The count is clamped to 0 to 6, and at most 79 bytes of each default are copied, so a default
// without a closing zero is not read past its end.
void fill_defaults(const CfuKeywordRecord& rec, CfuValueArea area) {
  std::memset(area, 0, sizeof(CfuValueArea));
  int count = rec.defaults_count < 0 ? 0 : std::min(rec.defaults_count, int32_t{CFU_VALUE_FIELDS});
  for (int i = 0; i < count; ++i)
    std::memcpy(area[i], rec.defaults[i], strnlen(rec.defaults[i], CFU_DEFAULT_SIZE - 1));
}

bool flag(const CfuKeywordRecord& rec, CfuKeywordFlag f) { return rec.flags[f] != 0; }

int record_lookup(int n, const CfuKeywordRecord& rec, int k, CfuValueArea area) {
  return cfu::lookup(n, rec.name, k, flag(rec, CFU_KW_NO_BLANKS), flag(rec, CFU_KW_UPPER),
                     flag(rec, CFU_KW_SPLIT), area);
}

}  // namespace

namespace cfu {

std::string tarvex_dir(char letter) { return std::string(1, letter) + ":\\TARVEX"; }

// Scans the entries in file order and leaves g_scan just behind the match. Only k = 0 rewinds; the
// size of any other k does not matter. On failure neither area nor g_scan moves on, which the
// callers that want the last value rely on.
int lookup(int n, const char* key, int k, bool no_blanks, bool upper, bool split, CfuValueArea area) {
  Slot* slot = slot_of(n);
  if (slot == nullptr || key == nullptr) return -1;
  if (k == 0) g_scan = 0;
  size_t qlen = key_length(key);
  for (size_t i = g_scan; i < slot->entries.size(); ++i) {
    const CfuFileEntry& e = slot->entries[i];
    // Only the cached key loses its "#", and only the cached key was upper-cased. The key asked
    // for is compared as given, so one with lower-case letters finds nothing.
    const char* ek = e.key[0] == '#' ? e.key + 1 : e.key;
    // Comparing the lengths first keeps "AB" from matching "ABC".
    if (key_length(ek) != qlen || std::memcmp(ek, key, qlen) != 0) continue;
    g_scan = i + 1;
    shape(e.value, no_blanks, upper, split, area);
    return 0;
  }
  return k == 0 ? -2 : -3;
}

void forget_system_volume() { g_svol = SystemVolume{}; }

}  // namespace cfu

extern "C" {

int CFU_init_GetSvol(char* name) {
  determine_system_volume();
  if (name) {
    name[0] = g_svol.name;
    name[1] = '\0';
  }
  return g_svol.state;
}

// Replaces any earlier choice without looking at QVVOL; later calls keep this drive, even when its
// state is not usable.
int CFU_init_SetSvol(const char* drive) {
  char letter = drive && *drive ? upper_letter(drive[0]) : '\0';
  g_svol.name = letter;
  g_svol.state = drive_state(letter);
  g_svol.determined = true;
  return g_svol.state;
}

int CFU_init_SetSvol_Defaults(const char* drive) {
  char letter = drive && *drive ? upper_letter(drive[0]) : '\0';
  g_svol.name = letter;
  g_svol.determined = true;
  int result = 0;
  // Only removable drives are probed, and the directory is looked for only when the probe raised
  // no objection.
  if (SYS_file_isrmvbl(letter) == 1) {
    int probe = SYS_file_chkfloppy(letter);
    if (probe == 1) result = 3;
    else if (probe == 3) result = 2;
  }
  if (result == 0 && SYS_file_chkdir(cfu::tarvex_dir(letter).c_str()) != 0) result = 2;
  // The return codes differ from the kept states: 3 becomes CFU_SVOL_NOT_READY (1), while 2 stays
  // CFU_SVOL_NO_TARVEX (2).
  g_svol.state = result == 0 ? CFU_SVOL_OK : result == 3 ? CFU_SVOL_NOT_READY : CFU_SVOL_NO_TARVEX;
  return result;
}

int CFU_init_MakePath(int n, char* path) {
  // Emptied first, so that a failing call leaves an empty path.
  path[0] = '\0';
  if (n < 1 || n > kFiles) return -1;
  determine_system_volume();
  if (g_svol.state != CFU_SVOL_OK) return -1;
  std::snprintf(path, 32, "%c:\\TARVEX\\%s", g_svol.name, kFileNames[n - 1]);
  return 0;
}

int CFU_init_ReadFileData(int n) {
  Slot* slot = slot_of(n);
  // A file that was read but gave no entries does not count as cached here and is read again.
  if (slot && !slot->entries.empty()) return -1;
  if (slot == nullptr) {
    for (auto& s : g_slots) {
      // A slot without entries may be taken over from another file, which then is no longer
      // cached.
      if (s.file == 0 || s.entries.empty()) {
        slot = &s;
        break;
      }
    }
  }
  if (slot == nullptr) return -4;
  // The slot is given its number only after the whole file is read, so a failed open leaves the
  // file uncached.
  slot->file = 0;
  slot->entries.clear();
  char path[32];
  if (CFU_init_MakePath(n, path) != 0) return -4;
  int h = SYS_file_open(path, "r", 0);
  if (h == 0) return -4;
  std::vector<CfuFileEntry> entries;
  entries.reserve(200);
  char line[1024];
  while (SYS_file_getln(h, line, sizeof line) == 0) {
    CfuFileEntry e;
    if (parse_line(line, e)) entries.push_back(e);
  }
  SYS_file_close(h);
  slot->file = n;
  slot->entries = std::move(entries);
  return 0;
}

int CFU_init_QueryFileData(int n, const char* key, char* value) {
  CfuValueArea area;
  value[0] = '\0';
  int rc = cfu::lookup(n, key, 0, false, false, false, area);
  if (rc == -1) return -1;
  // Each match overwrites the one before, so the last line of the key remains. A missing key (-2)
  // skips the loop and still returns 0 with an empty value.
  for (int k = 1; rc == 0; ++k) {
    std::memcpy(value, area[0], CFU_VALUE_FIELD_SIZE);
    rc = cfu::lookup(n, key, k, false, false, false, area);
  }
  return 0;
}

int CFU_init_QueryFileData2(int n, const char* key, int k, char* value) {
  CfuValueArea area;
  int rc = cfu::lookup(n, key, k, false, false, false, area);
  // On failure the caller's value is left as it was.
  if (rc == 0) std::memcpy(value, area[0], CFU_VALUE_FIELD_SIZE);
  return rc;
}

int CFU_init_InitSystemFile(int n, const CfuKeywordRecord* records, int count) {
  for (int i = 0; i < count; ++i) {
    const CfuKeywordRecord& rec = records[i];
    CfuValueArea area;
    if (record_lookup(n, rec, 0, area) != 0) {
      fill_defaults(rec, area);
    } else {
      // The last line of the key wins; a failed lookup leaves the area alone.
      for (int k = 1; record_lookup(n, rec, k, area) == 0; ++k) {
      }
    }
    // The search for this key has ended, so a handler may query system files itself without
    // disturbing it.
    if (rec.handler) rec.handler(1, area);
  }
  return 0;
}

int CFU_init_ReInitSystemFile(int n, const CfuKeywordRecord* records, int count) {
  for (int i = 0; i < count; ++i) {
    const CfuKeywordRecord& rec = records[i];
    // This flag must be exactly 1, while the shaping flags count as set with any nonzero value.
    if (rec.flags[CFU_KW_REAPPLY] != 1) continue;
    CfuValueArea area;
    // The handler runs between two lookups of one search; if it queries a system file itself, it
    // moves g_scan and the loop goes on from the wrong place.
    for (int k = 0; record_lookup(n, rec, k, area) == 0; ++k)
      if (rec.handler) rec.handler(1, area);
  }
  return 0;
}

int CFU_init_ResetFileData(int n) {
  if (Slot* slot = slot_of(n)) {
    slot->file = 0;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<CfuFileEntry>().swap(slot->entries);
  }
  return 0;
}

// Drops the cached files and the scan position, but the system volume stays as determined.
int CFU_init_Reset(void) {
  for (auto& s : g_slots) {
    s.file = 0;
    std::vector<CfuFileEntry>().swap(s.entries);
  }
  g_scan = 0;
  return 0;
}

int CFU_init_Initial(void) { return 0; }

int CFU_init_CheckVname(const char* volume) {
  if (volume == nullptr || std::strlen(volume) != 2) return -1;
  unsigned char c = static_cast<unsigned char>(volume[0]);
  bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  return letter && volume[1] == ':' ? 0 : -1;
}

}  // extern "C"
