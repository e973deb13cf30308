// A Shift-JIS character code in another character set of the stand-in.
#include <iconv.h>

#include "platform/nlslib/nlslib.h"

extern "C" {

// Packs the code into one or two bytes, converts them with iconv and folds the output into an
// integer, first byte highest; a failed or incomplete conversion returns the code as given.
int32_t NLS_code_object(int32_t code, int32_t charset) {
  if (charset == NLS_CS_DOUBLE) return code;
  char in[2] = {static_cast<char>((code >> 8) & 0xFF), static_cast<char>(code & 0xFF)};
  char out[8] = {};
  iconv_t cd = iconv_open("EUC-JP", "SHIFT_JIS");
  if (cd == reinterpret_cast<iconv_t>(-1)) return code;
  char* ip = in;
  char* op = out;
  size_t il = code > 0xFF ? 2 : 1, ol = sizeof out;
  // A one-byte code was packed into the second byte, but iconv reads from the first.
  if (code <= 0xFF) in[0] = in[1];
  size_t rc = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1) || il != 0) return code;
  int32_t result = 0;
  // For example, 0x82A0 converts to the bytes A4 A2 and gives 0xA4A2.
  for (char* p = out; p < op; ++p) result = (result << 8) | static_cast<unsigned char>(*p);
  return result;
}

}  // extern "C"
