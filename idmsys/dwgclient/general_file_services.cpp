// The GFL family: general files and directories on a host.
#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/dwgclient/service_cells.h"
#include "idmsys/dwgclient/transport.h"

extern "C" {

// The handle travels through a local 32-bit cell instead of the caller's int. A null `handle` and
// an unbound entry point give the same DWG_ERR_MISSING, and in the second case `*handle` keeps its
// old value.
int C_gfl_open(DwgText host, DwgText path, int mode, int* handle) {
  if (!handle) return DWG_ERR_MISSING;
  int32_t cell = 0;
  // decltype takes only the function's type and doesn't evaluate the name; the kGFL01A code
  // selects the entry to bind.
  auto* fn = dwgtp::bind_as<decltype(_C_GFL01A)>(dwgtp::kGFL01A);
  if (!fn) return DWG_ERR_MISSING;
  // The cell is copied out whatever the result, so after a failed call the handle is 0 unless the
  // service stored something. Callers must test the return code first.
  int r = dwgtp::widen16(fn(host, path, mode, &cell));
  *handle = cell;
  return r;
}

int C_gfl_read(int handle, void* buffer, int length, int* count) {
  DWG_TP_FORWARD32(GFL01B, handle, buffer, length, count);
}

int C_gfl_write(int handle, const void* buffer, int length, int* count) {
  DWG_TP_FORWARD32(GFL01C, handle, buffer, length, count);
}

int C_gfl_seek(int handle, int origin, int offset, int* position) {
  DWG_TP_FORWARD(GFL01D, handle, origin, offset, position);
}

int C_gfl_close(int handle) { DWG_TP_FORWARD(GFL01E, handle); }

int C_gfl_rename(DwgText host, DwgText old_path, DwgText new_path) {
  DWG_TP_FORWARD(GFL02, host, old_path, new_path);
}

int C_gfl_delete(DwgText host, DwgText path) { DWG_TP_FORWARD(GFL03, host, path); }

// `times6` is both input and output: six ints go down as 16-bit cells and come back widened, so
// each value must fit -32768 to 32767.
int C_gfl_time(DwgText host, DwgText path, int option, int* times6) {
  if (!times6) return DWG_ERR_MISSING;
  int16_t cells[6];
  // Must run before the call, because `cells` starts uninitialised and the service receives all
  // six.
  dwgtp::narrow16(times6, cells, 6);
  auto* fn = dwgtp::bind_as<decltype(_C_GFL04)>(dwgtp::kGFL04);
  if (!fn) return DWG_ERR_MISSING;
  int r = dwgtp::widen16(fn(host, path, option, cells));
  // Runs after failed calls too; only the missing-transport return above leaves the caller's six
  // values as they were.
  dwgtp::widen16(cells, times6, 6);
  return r;
}

int C_gfl_gtname(DwgText host, DwgText dir, DwgText pattern, char* name_out) {
  DWG_TP_FORWARD(GFL05, host, dir, pattern, name_out);
}

int C_gfl_ckdir(DwgText host, DwgText dir) { DWG_TP_FORWARD(GFL06, host, dir); }

int C_gfl_sbdir(DwgText host, DwgText dir, DwgText pattern, int from, int to, int* count,
                void* names) {
  if (!count) return DWG_ERR_MISSING;
  int32_t cell = 0;
  auto* fn = dwgtp::bind_as<decltype(_C_GFL07)>(dwgtp::kGFL07);
  if (!fn) return DWG_ERR_MISSING;
  // `from` and `to` go down by value and only the count needs a cell; `names` is handed on
  // unchecked.
  int r = dwgtp::widen16(fn(host, dir, pattern, from, to, &cell, names));
  *count = cell;
  return r;
}

int C_gfl_namefind(DwgText host, DwgText dir, DwgText pattern, int option, char* name_out) {
  DWG_TP_FORWARD(GFL08, host, dir, pattern, option, name_out);
}

int C_gfl_getsize(DwgText host, DwgText path, int* size) {
  DWG_TP_FORWARD(GFL09, host, path, size);
}

int C_gfl_filemode(DwgText host, DwgText path, int operation, int a, int b, int c, int* out1,
                   int* out2, int* out3) {
  // All three outputs are required for every `operation`, even if the caller wants just one of
  // them.
  if (!out1 || !out2 || !out3) return DWG_ERR_MISSING;
  int32_t c1 = 0, c2 = 0, c3 = 0;
  auto* fn = dwgtp::bind_as<decltype(_C_GFL10)>(dwgtp::kGFL10);
  if (!fn) return DWG_ERR_MISSING;
  int r = dwgtp::widen16(fn(host, path, operation, a, b, c, &c1, &c2, &c3));
  *out1 = c1;
  *out2 = c2;
  *out3 = c3;
  return r;
}

int C_gfl_devcheck(DwgText host, void* record) { DWG_TP_FORWARD(GFL11, host, record); }

int C_gfl_access(DwgText host, DwgText path, int mode) {
  DWG_TP_FORWARD(GFL12, host, path, mode);
}

int C_gfl_gettmpdir(DwgText host, char* dir_out, int size, int* length) {
  if (!length) return DWG_ERR_MISSING;
  *length = 0;
  int32_t cell = 0;
  // The length was zeroed before this lookup, so a missing entry point leaves 0 there, whereas
  // C_gfl_open leaves its output alone.
  auto* fn = dwgtp::bind_as<decltype(_C_GFL13)>(dwgtp::kGFL13);
  if (!fn) return DWG_ERR_MISSING;
  int r = dwgtp::widen16(fn(host, dir_out, size, &cell));
  *length = cell;
  return r;
}

int C_gfl_mkdir(DwgText host, DwgText path) { DWG_TP_FORWARD(GFL14, host, path); }

int C_gfl_sbdirw(DwgText host, DwgText dir, DwgText pattern, int width, int from, int to,
                 int* count, void* names) {
  if (!count) return DWG_ERR_MISSING;
  int32_t cell = 0;
  auto* fn = dwgtp::bind_as<decltype(_C_GFL15)>(dwgtp::kGFL15);
  if (!fn) return DWG_ERR_MISSING;
  // Same exchange as C_gfl_sbdir, with `width` inserted between `pattern` and `from`.
  int r = dwgtp::widen16(fn(host, dir, pattern, width, from, to, &cell, names));
  *count = cell;
  return r;
}

int C_gfl_dspace(DwgText host, DwgText dir, void* space_out) {
  DWG_TP_FORWARD(GFL16, host, dir, space_out);
}

}  // extern "C"
