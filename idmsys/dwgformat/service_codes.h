// The drawing-file client's last service code and the texts of the codes
// (DwgServiceCode, common/result_codes.h).
#ifndef TARVEX_IDMSYS_DWGCLIENT_SERVICE_CODES_H
#define TARVEX_IDMSYS_DWGCLIENT_SERVICE_CODES_H

#include "common/result_codes.h"

// Records the last service code (one process-wide value, 0 at load).
void dwg_errcode_set(int code);
// The last service code; reading does not clear it.
int dwg_errcode_get();
// The fixed text of a code, "Undefined Error" for any code without one.
const char* dwg_errtext(int code);
// Writes "label:text of the last code" and a line end to standard error;
// returns what the print returns.
int dwg_perror(const char* label);

#endif
