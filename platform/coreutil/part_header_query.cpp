// The reference-part header query of the analysis listing and the text
// conversion that readies such names and dimension texts for showing.
#include <algorithm>
#include <cstring>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace {

constexpr int32_t kPhHeaderType = 3410;
constexpr int32_t kPhReferenceKind = 30;
constexpr int32_t kPhIndexCode = 5044;  // the reference index record of a part header
constexpr int32_t kPhIndexWords = 13;   // group 4, user 8, drawing 40 bytes
constexpr int32_t kPhRecordBytes = 52;

}  // namespace

extern "C" {

int32_t C_meqry_rphdrq(const ElemPtr* part_element, char* record) {
  std::memset(record, ' ', kPhRecordBytes);
  ElemPtr header{0, 0};
  if (!part_element || C_mgqry_getgt(part_element) != 2003 || C_meqry_getpahdr(part_element, &header) != 0 ||
      C_mgqry_getgt(&header) != kPhHeaderType || C_mgqry_getsgt(&header) != kPhReferenceKind)
    return 1;
  int32_t words[kPhIndexWords] = {}, got = 0;
  if (C_mgqry_retadta(&header, kPhIndexWords, 1, kPhIndexCode, &got, words) != 0 || got < kPhIndexWords) return 1;
  const char* item = reinterpret_cast<const char*>(words);
  // NULs in the stored fields read as blanks.
  for (int32_t i = 0; i < kPhRecordBytes; ++i) record[i] = item[i] ? item[i] : ' ';
  std::memset(record + 10, ' ', 2);  // the user field holds six characters
  return 0;
}

int32_t C_cptxt_txtcnv(int32_t mode, const char* in, int32_t in_length, char* out, int32_t out_size) {
  if (out_size <= 0) return 0;
  out[0] = '\0';
  if (!in || in_length <= 0 || (mode != 1 && mode != 4)) return 0;
  int32_t n = 0;
  for (int32_t i = 0; i < in_length && in[i] != '\0' && n < out_size - 1; ++i)
    out[n++] = mode == 4 && (in[i] == '\n' || in[i] == '\r') ? ' ' : in[i];
  if (mode == 1)
    while (n > 0 && out[n - 1] == ' ') --n;
  out[n] = '\0';
  return n;
}

}  // extern "C"
