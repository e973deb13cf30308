// Laying part-number texts and wildcards out over a table of field widths.
#include "idmsys/idm/pn_layout.h"

#include <cstring>

namespace {

// Start of each field and the end of the last, clamped to the 20 positions
// so that a table whose widths add up to more (or holds a negative width)
// never moves writing outside the out text.
void pn_field_starts(const IdmPnFields* fields, int starts[9]) {
  starts[0] = 0;
  for (int i = 0; i < 8; ++i) {
    int width = fields->field[i].width > 0 ? fields->field[i].width : 0;
    starts[i + 1] = starts[i] + (width < kIdmPnLength - starts[i] ? width : kIdmPnLength - starts[i]);
  }
}

char* pn_lay_out(const char* text, const IdmPnFields* fields, char* out, bool wildcard) {
  std::memset(out, ' ', kIdmPnLength);
  out[kIdmPnLength] = '\0';
  int starts[9];
  pn_field_starts(fields, starts);
  int field = 0;
  int pos = 0;
  for (const char* p = text; *p;) {
    int end = starts[field + 1];
    if (*p == ',') {
      // What ran over the field's end into the next field's room is cut.
      for (int i = end; i < pos; ++i) out[i] = ' ';
      if (++field == 8) break;
      pos = starts[field];
      ++p;
    } else if (pos >= kIdmPnLength) {
      break;
    } else if (wildcard && *p == '*') {
      const char* comma = std::strchr(p, ',');
      int fill_end = comma ? end : kIdmPnLength;
      while (pos < fill_end) out[pos++] = ',';
      if (!comma) break;
      p = comma;
    } else {
      out[pos++] = wildcard && *p == '?' ? ',' : *p;
      ++p;
    }
  }
  return out;
}

}  // namespace

extern "C" {

char* IDM_idm1_idmstr_filldwgname(const char* text, const IdmPnFields* fields, char* out) {
  return pn_lay_out(text, fields, out, false);
}

char* IDM_idm1_idmstr_wildtostr(const char* pattern, const IdmPnFields* fields, char* out) {
  return pn_lay_out(pattern, fields, out, true);
}

}  // extern "C"
