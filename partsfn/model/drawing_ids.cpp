// Drawing-id conversions between the fixed form, the comma form, the
// field-code ruler and the labels of the drawing list.
#include "partsfn/model/drawing_ids.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/sjis.h"
#include "idmsys/idm/model_record.h"
#include "idmsys/idm/search_criteria.h"
#include "partsfn/model/part_model.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace parts_dwgid {

constexpr int32_t kLibrarySlot = 6;  // the wildcard slot of the library list
static_assert(sizeof(IdmSearchCriteria) == kFlutWildRecordBytes, "a wildcard slot holds search criteria");

// Writes a text into out, cut to 40 bytes of whole characters, terminated.
void put(char* out, const std::string& text) {
  size_t n = sys::sjis_cut(text.data(), text.size(), kPartsDwgIdChars);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

// The text cut to the width (whole characters) and blank-padded to it.
std::string padded(const std::string& text, int32_t width) {
  std::string field = text.substr(0, sys::sjis_cut(text.data(), text.size(), static_cast<size_t>(width)));
  field.resize(static_cast<size_t>(width), ' ');
  return field;
}

// The pieces of a text between commas (a comma is never part of a
// double-byte character: trail bytes start at 0x40).
std::vector<std::string> split_commas(const std::string& text) {
  std::vector<std::string> pieces(1);
  for (size_t i = 0; i < text.size(); ++i) {
    if (sys::sjis_lead(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
      pieces.back() += text.substr(i, 2);
      ++i;
    } else if (text[i] == ',') {
      pieces.emplace_back();
    } else {
      pieces.back() += text[i];
    }
  }
  return pieces;
}

std::string ruler(const PartsNameFields& f) {
  std::string line;
  for (int32_t i = 0; i < f.count; ++i) {
    std::string field(static_cast<size_t>(f.width[i]) + 1, ' ');
    std::memcpy(field.data(), f.code[i], static_cast<size_t>(std::min(f.width[i], 2)));
    line += field;
  }
  return line;
}

std::string comma_form(const PartsNameFields& f, const std::string& fixed) {
  std::string line;
  size_t at = 0;
  for (int32_t i = 0; i < f.count; ++i) {
    if (i > 0) line += ',';
    if (at < fixed.size()) line += fixed.substr(at, static_cast<size_t>(f.width[i]));
    at += static_cast<size_t>(f.width[i]);
  }
  return line;
}

int32_t fixed_form(const PartsNameFields& f, const std::string& commas, std::string* line) {
  std::vector<std::string> pieces = split_commas(commas);
  if (static_cast<int32_t>(pieces.size()) > f.count) return PARTS_ID_PATTERN;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (static_cast<int32_t>(pieces[i].size()) > f.width[i]) return PARTS_ID_PATTERN;
    *line += padded(pieces[i], f.width[i]);
  }
  return PARTS_OK;
}

// The model-name pattern of the library location: each field's piece of
// the stored name, and "*" for a field the name does not reach.
std::string pattern_form(const PartsNameFields& f, const char* name) {
  std::vector<std::string> pieces = name ? split_commas(name) : std::vector<std::string>();
  if (name && name[0] == '\0') pieces.clear();
  std::string line;
  for (int32_t i = 0; i < f.count; ++i) {
    if (i > 0) line += ',';
    line += padded(static_cast<size_t>(i) < pieces.size() ? pieces[static_cast<size_t>(i)] : "*", f.width[i]);
  }
  return line;
}

// The drawing list's state field: the data manager's read status in the
// second character.
std::string protection_label(const char* in) {
  switch (in[1]) {
    case '2': return "PW";  // password
    case '3': return "RO";  // read-only
    case '4': return "LK";  // locked
    case '5': return "BD";
    default: return "  ";
  }
}

// The version of the drawing's format in the fourth to sixth characters
// ("3" and a digit, or "LD" and a digit), "*" in the eleventh when the list
// could not read the drawing.
std::string version_label(const char* in) {
  if (in[10] == '*') return "**";
  if (in[3] == 'L' && in[4] == 'D') return "LD";
  if (in[3] >= '0' && in[3] <= '9' && in[4] >= '0' && in[4] <= '9') return std::string(in + 3, 2);
  return "  ";
}

}  // namespace parts_dwgid

extern "C" {

void parts_name_fields(PartsNameFields* out) {
  int32_t widths[kPartsNameFields] = {};
  char codes[2 * kPartsNameFields] = {};
  char group[sizeof PARTSC2.group + 1] = {};
  std::memcpy(group, PARTSC2.group, sizeof PARTSC2.group);
  *out = PartsNameFields{};
  if (C_flut_ptnflds(PARTSC2.volume_id, group, widths, codes) != 0) {
    *out = PartsNameFields{2, {16, 4}, {{'P', 'N'}, {'F', 'N'}}};
    return;
  }
  for (int32_t i = 0; i < kPartsNameFields && widths[i] > 0; ++i) {
    out->width[i] = std::min(widths[i], kPartsDwgIdChars);  // no field is wider than an id
    std::memcpy(out->code[i], codes + 2 * i, 2);
    out->count = i + 1;
  }
}

int32_t C_parts_cvtdwid(int32_t kind, const char* text, char* out) {
  using namespace parts_dwgid;
  char in[kPartsDwgIdBytes] = {};
  if (text) std::memcpy(in, text, strnlen(text, kPartsDwgIdChars));
  std::memset(out, 0, kPartsDwgIdBytes);
  PartsNameFields fields;
  parts_name_fields(&fields);
  std::string line;
  switch (kind) {
    case 0:
      line = ruler(fields);
      break;
    case 1:
      line = comma_form(fields, in);
      break;
    case 2:
      if (int32_t rc = fixed_form(fields, in, &line); rc != PARTS_OK) return rc;
      break;
    case 3:
      line = in[0] == 'P' ? "P" : " ";
      break;
    case 4:
      line = in[2] == 'O' ? "O" : " ";
      break;
    case 5:
      line = protection_label(in);
      break;
    case 6:
      line = version_label(in);
      break;
    case 7:
    case 8: {
      IdmSearchCriteria criteria{};
      int32_t rc = kind == 7 ? C_flut_wildrtrv(kLibrarySlot, &criteria) : C_flut_wildrtrv_os(kLibrarySlot, &criteria);
      if (rc != 0) return PARTS_NO_MEMORY;
      const char* name = IDM_idm_idmmodel_getModelnameS(&criteria);
      line = kind == 7 ? pattern_form(fields, name) : std::string(name ? name : "");
      break;
    }
    default:
      return PARTS_BAD_ARG;
  }
  put(out, line);
  return PARTS_OK;
}

}  // extern "C"
