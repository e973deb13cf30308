// Text utilities of the data manager.
#include "idmsys/idm/idm_strings.h"

#include <cstdio>
#include <cstring>

#include "idmsys/idm/model_record.h"
#include "idmsys/idm/volume_table.h"
#include "common/sjis.h"

namespace {

// The cast matters where char is signed: a byte such as 0x81 would otherwise arrive as a negative
// number.
bool sjis_lead_char(char c) { return sys::sjis_lead(static_cast<unsigned char>(c)); }

const char* blank_if_empty(const char* text) { return text && *text ? text : " "; }

}  // namespace

extern "C" {

// The destination needs room for the copied characters and the terminator, as no length is checked
// here. With stop '.', "PART.DWG" gives "PART" and 4; a stop of 0 copies the whole text.
int IDM_idm1_idmstr_strccpy(char* destination, const char* source, int stop) {
  int n = 0;
  while (source[n] != '\0' && source[n] != static_cast<char>(stop)) {
    destination[n] = source[n];
    ++n;
  }
  destination[n] = '\0';
  return n;
}

char* IDM_idm1_idmstr_strupr(char* text) {
  sys::sjis_upper(text);
  return text;
}

char* IDM_idm1_idmstr_replace(char* text, int old_char, int new_char) {
  for (char* p = text; *p; ++p)
    if (*p == static_cast<char>(old_char)) *p = static_cast<char>(new_char);
  return text;
}

char* IDM_idm1_idmstr_remove(char* text, int character) {
  // The original worked through a 256-byte copy; longer texts stay as they are.
  if (strnlen(text, 256) >= 256) return text;
  // The write position never passes the read position, so the text can be closed up in place
  // without a second buffer.
  char* out = text;
  for (const char* p = text; *p; ++p)
    if (*p != static_cast<char>(character)) *out++ = *p;
  *out = '\0';
  return text;
}

// The walk has to start at the first byte, because a second byte can have the same value as a lead
// byte. For 'A' followed by one double-byte character, n = 2 gives 1 (the cut falls after the lead
// byte) and n = 3 gives 0.
int IDM_idm1_idmstr_chkduble(const char* text, int n) {
  for (int i = 0; i < n && text[i] != '\0';) {
    if (!sjis_lead_char(text[i])) {
      ++i;
    } else if (i == n - 1) {
      return 1;
    } else {
      // A lead byte right before the terminator advances by one only, so that the walk stops at
      // the terminator instead of stepping over it.
      i += text[i + 1] != '\0' ? 2 : 1;
    }
  }
  return 0;
}

int IDM_idm1_idmstr_chrsearch(const char* text, int character) {
  const char* p = std::strchr(text, static_cast<char>(character));
  // strchr also finds the terminator when asked for character 0; the test of *p turns that case
  // into -1.
  return p && *p ? static_cast<int>(p - text) : -1;
}

char* IDM_idm1_idmstr_sjtoeuc(char* destination, const char* source) { return std::strcpy(destination, source); }

char* IDM_idm1_idmstr_euctosj(char* destination, const char* source) { return std::strcpy(destination, source); }

int IDM_idm1_idmstr_chk2byte(const char* text) {
  if (strnlen(text, 2) < 2) return 0;
  // Plain byte steps are enough here: the first byte in the lead range cannot be the second half
  // of a character, since its lead byte would have ended the loop already.
  for (const char* p = text; *p; ++p)
    if (sjis_lead_char(*p)) return 1;
  return 0;
}

int idm_str_upper_cut(char* text) {
  size_t len = std::strlen(text);
  if (len < 2) return 1;
  // The value len stands for no lead byte seen; it can equal neither len - 1 nor len - 2, so the
  // repair at the end is then skipped.
  size_t last_lead = len;  // none
  for (size_t i = 0; i < len;) {
    if (sjis_lead_char(text[i])) {
      last_lead = i;
      // The second byte is passed over unchanged, as it may have the value of a lower-case letter.
      // After a lead byte in last place i goes beyond len, which ends the loop.
      i += 2;
    } else {
      if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
      ++i;
    }
  }
  // A blank is never a valid second byte in Shift-JIS, so a lead byte before a final blank is half
  // a character. "AB", a lead byte and a blank become "AB" and two blanks.
  if (last_lead == len - 1 || (last_lead == len - 2 && text[len - 1] == ' ')) text[last_lead] = ' ';
  return 1;
}

int idm_str_filled(const char* text, int n) {
  // strnlen looks at no more than n bytes, so a fixed field without a terminator may be passed.
  if (n <= 0 || strnlen(text, static_cast<size_t>(n)) < static_cast<size_t>(n)) return 0;
  for (int i = 0; i < n; ++i)
    if (text[i] != ' ') return 1;
  return 0;
}

int IDM_idm1_strblnks_Strip_BlanksA(char* text) {
  char* out = text;
  for (const char* p = text; *p; ++p)
    if (*p != ' ') *out++ = *p;
  *out = '\0';
  return static_cast<int>(out - text);
}

int IDM_idm1_strblnks_Strip_BlanksF(char* text) {
  char* blank = std::strchr(text, ' ');
  if (!blank) return 0;
  *blank = '\0';
  return 1;
}

int IDM_idm1_strblnks_Strip_BlanksB(char* text) {
  size_t len = std::strlen(text);
  if (len == 0 || text[len - 1] != ' ') return 0;
  size_t end = len;
  while (end > 0 && text[end - 1] == ' ') --end;
  // A text of blanks only is left as it is and answers 0, so it does not become empty.
  if (end == 0) return 0;  // blanks only
  text[end] = '\0';
  return 1;
}

char* IDM_idm1_idmstr_msgformat(int type, void* rec, char* out) {
  if (type != IDM_REC_S && type != IDM_REC_X) return out;
  // The widths both pad and cut, so the result has a fixed length: 4 + 1 + 4 + 1 + 6 + 1 + 20 + 2
  // = 39 characters, and the terminator makes 40.
  std::snprintf(out, 40, "%-4.4s %-4.4s %-6.6s %-20.20s  ",
                blank_if_empty(IDM_idm_vvtbl_vvname(IDM_idm_idmmodel_getVol(type, rec), 0)),
                blank_if_empty(IDM_idm_idmmodel_getGroup(type, rec)), blank_if_empty(IDM_idm_idmmodel_getUser(type, rec)),
                blank_if_empty(IDM_idm_idmmodel_getModelname(type, rec)));
  return out;
}

}  // extern "C"
