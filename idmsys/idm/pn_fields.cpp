// The current part-number table and the texts laid out on it.
#include "idmsys/idm/pn_fields.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/sjis.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/idm_strings.h"
#include "idmsys/idm/model_record.h"
#include "idmsys/idm/registry_place.h"
#include "idmsys/idm/service_calls.h"

namespace {

// Fields end at the first width of 0, so the entries left zero close this table. It covers 16 + 4
// = 20 columns.
constexpr IdmPnFields kInitialTable = {{{"PN", 16}, {"FN", 4}}};

// Shared by the calls that take no table; IDM_idm_system_setpnfield replaces it and reset_pnfields
// restores it.
IdmPnFields g_table = kInitialTable;

int defined_fields(const IdmPnFields& t) {
  int n = 0;
  while (n < 8 && t.field[n].width != 0) ++n;
  return n;
}

// Reads the table of the record's volume and group: 0 or the error.
int read_table(const void* record, IdmPnFields* out) {
  idm::RegistryPlace place;
  int code = idm::enter_registry(static_cast<const uint8_t*>(record)[0], place);
  if (code != 0) return code;
  IdmPnFields fields{};
  code = idm_group_pnfields(place.host.c_str(), place.directory.c_str(), static_cast<const IdmModelS*>(record)->group,
                            place.logon.user_id, place.logon.password, &fields);
  idm::leave_registry(place);
  // Written only on success, so a failed lookup leaves the caller's table, g_table included, as it
  // was.
  if (code == 0) *out = fields;
  return code;
}

// Lays the text's fields over the work buffer (40 characters): true with
// the name in out, false for a syntax error.
bool format_fields(const IdmPnFields& t, char buf[kIdmPnTextMax], const char* text_in, std::string& out) {
  std::string text = text_in ? text_in : "";
  while (!text.empty() && text.back() == ' ') text.pop_back();
  size_t ti = 0;
  int pos = 0, widths = 0;
  // buf already holds the template, and only columns the text speaks for are changed. With widths
  // 16 and 4, "abc,2" writes ABC padded to column 15 and 2 in column 16 padded to 19; ",2" keeps
  // the template's first 16 columns.
  for (int i = 0; i < 8 && t.field[i].width != 0 && pos < kIdmPnTextMax; ++i) {
    int w = t.field[i].width;
    widths += w;
    int n = 0;
    for (; ti < text.size() && text[ti] != ','; ++ti, ++n) {
      if (n >= w || pos + n >= kIdmPnTextMax) return false;
      char c = text[ti];
      buf[pos + n] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    if (n > 0)
      for (int k = n; k < w && pos + k < kIdmPnTextMax; ++k) buf[pos + k] = ' ';
    pos += w;
    if (ti < text.size() && text[ti] == ',') {
      bool further = i + 1 < 8 && t.field[i + 1].width != 0;
      if (!further) return false;
      // A comma at the very end blanks the next field, whereas a field not reached at all keeps
      // the template: with the initial table "abc," clears FN and "abc" leaves it.
      if (ti + 1 == text.size())
        for (int k = 0; k < t.field[i + 1].width && pos + k < kIdmPnTextMax; ++k) buf[pos + k] = ' ';
      ++ti;
    }
  }
  if (ti < text.size()) return false;  // more than the fields hold
  int length = widths < kIdmPnLength ? kIdmPnLength : widths > kIdmPnTextMax ? kIdmPnTextMax : widths;
  bool blank = true;
  // The check covers template columns too, so a Shift-JIS lead byte from either source refuses the
  // name, as does a name of blanks alone.
  for (int k = 0; k < length; ++k) {
    if (sys::sjis_lead(static_cast<unsigned char>(buf[k]))) return false;
    blank = blank && buf[k] == ' ';
  }
  if (blank) return false;
  out.assign(buf, static_cast<size_t>(length));
  return true;
}

// text is both input and result and needs room for kIdmPnTextMax + 1 characters: on failure it
// gets the template back, cut to kIdmPnTextMax, or an empty string without one.
int format_or_refuse(const IdmPnFields& t, char buf[kIdmPnTextMax], const char* templ, char* text) {
  std::string name;
  if (format_fields(t, buf, text, name)) {
    std::memcpy(text, name.c_str(), name.size() + 1);
    return 1;
  }
  idm_set_error(IDM_INVALID_SYNTAX);
  size_t n = templ ? strnlen(templ, kIdmPnTextMax) : 0;
  std::memcpy(text, templ ? templ : "", n);
  text[n] = '\0';
  return 0;
}

}  // namespace

namespace idm {

void reset_pnfields() { g_table = kInitialTable; }

}  // namespace idm

extern "C" {

int IDM_idm_system_pnfields(const void* record, IdmPnFields* out) {
  idm_clear_error();
  int code = record && out ? read_table(record, out) : IDM_INVALID_ARG;
  if (code == 0) return 1;
  idm_set_error(code);
  return 0;
}

int IDM_idm_system_setpnfield(const void* record) { return IDM_idm_system_pnfields(record, &g_table); }

void idm_system_get_pnfields(IdmPnFields* out) { *out = g_table; }

int IDM_idm_system_pnfnck(const char* templ, char* text) {
  idm_clear_error();
  char buf[kIdmPnTextMax];
  std::memset(buf, ' ', sizeof buf);
  char laid[kIdmPnLength + 1];
  IDM_idm1_idmstr_filldwgname(templ ? templ : "", &g_table, laid);
  // Only the first kIdmPnLength columns come from the laid-out template; later ones stay blank.
  std::memcpy(buf, laid, kIdmPnLength);
  return format_or_refuse(g_table, buf, templ, text);
}

int idm_system_pnfnck_fields(const IdmPnFields* table, const char* templ, char* text) {
  char buf[kIdmPnTextMax];
  std::memset(buf, ' ', sizeof buf);
  // The template is taken column for column, so it must already be laid out on this table.
  if (templ) std::memcpy(buf, templ, strnlen(templ, kIdmPnTextMax));
  return format_or_refuse(*table, buf, templ, text);
}

int idm_system_pnfill(const char* pattern, char* out) {
  int defined = defined_fields(g_table);
  std::string p = pattern ? pattern : "";
  int fields = 1;
  for (char c : p) fields += c == ',';
  std::string all;
  for (int i = 0; i < defined; ++i) all += i ? ",*" : "*";
  // More fields than the table has cannot be matched up, so the pattern becomes all wildcards and
  // the return is 0: with two fields, "A,B,C" gives "*,*".
  if (fields > defined) {
    std::memcpy(out, all.c_str(), all.size() + 1);
    return 0;
  }
  // Fields left off become wildcards, "A" turning into "A,*", so the loop below finds exactly as
  // many fields as the table has.
  for (int i = fields; i < defined; ++i) p += ",*";
  size_t at = 0;
  for (int i = 0; i < defined; ++i) {
    size_t comma = p.find(',', at);
    size_t n = (comma == std::string::npos ? p.size() : comma) - at;
    if (n > static_cast<size_t>(g_table.field[i].width)) {
      std::memcpy(out, all.c_str(), all.size() + 1);
      return 0;
    }
    at += n + 1;
  }
  // A completion longer than a name pattern holds would be cut short where
  // it is stored, and a cut pattern asks for other models than the one
  // typed: it matches everything instead, as a field too wide does.
  if (p.size() > static_cast<size_t>(kIdmPnTextMax)) {
    std::memcpy(out, all.c_str(), all.size() + 1);
    return 0;
  }
  std::memcpy(out, p.c_str(), p.size() + 1);
  return 1;
}

int IDM_idm_system_wilddisp(const char* name, char* out) { return idm_system_wilddisp_fields(&g_table, name, out); }

int idm_system_wilddisp_fields(const IdmPnFields* table, const char* name, char* out) {
  char given[kIdmPnTextMax + 1], shown[kIdmPnTextMax + 1];
  size_t n = name ? strnlen(name, kIdmPnTextMax) : 0;
  std::memcpy(given, name ? name : "", n);
  given[n] = '\0';
  IDM_idm1_idmstr_sjtoeuc(shown, given);
  std::string text;
  size_t at = 0;
  // Cuts the converted name by the widths: with 16 and 4, an 18-byte name gives fields of 16 and 2
  // bytes, and bytes past the last width are left out.
  for (int i = 0; i < 8 && table->field[i].width != 0 && at < n; ++i) {
    size_t take = std::min(static_cast<size_t>(table->field[i].width), n - at);
    text.append(shown + at, take);
    at += take;
    text += ',';
  }
  // Each field was given a comma, so the one after the last is taken off.
  if (!text.empty() && text.back() == ',') text.pop_back();
  IDM_idm1_idmstr_euctosj(out, text.c_str());
  return 1;
}

}  // extern "C"
