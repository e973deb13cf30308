// The APL family: application data of drawings on server volumes, and
// application-data streams.
#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/dwgclient/transport.h"

namespace {

// A stream call whose last argument is a 32-bit out-value.
template <class Fn, class... Args>
int stream_call(dwgtp::Proc proc, int* out, Args... args) {
  // The test comes before the binding and the call, so a caller without an out-pointer gets
  // DWG_ERR_MISSING and the stream is left as it was.
  if (!out) return DWG_ERR_MISSING;
  // The procedure writes to this cell and not to the caller's integer; it starts at 0, so a call
  // that leaves it unwritten yields 0.
  int32_t cell = 0;
  auto* fn = dwgtp::bind_as<Fn>(proc);
  if (!fn) return DWG_ERR_MISSING;
  // The cell follows the caller's arguments, so a seek becomes fn(stream, origin, offset, &cell).
  // Any procedure used here must take its out-value last.
  int r = dwgtp::widen16(fn(args..., &cell));
  *out = cell;
  // An error result does not stop the copy above, so callers must look at the result before they
  // use the value.
  return r;
}

}  // namespace

extern "C" {

int C_apl_getnum(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name,
                 int* number) {
  if (!number) return DWG_ERR_MISSING;
  int16_t cell = 0;
  auto* fn = dwgtp::bind_as<decltype(_C_APL01)>(dwgtp::kAPL01);
  if (!fn) return DWG_ERR_MISSING;
  // The count returns in 16 bits and keeps its sign: a cell of 0xFFFF reaches the caller as -1.
  int r = dwgtp::widen16(fn(host, dir, group, user, name, &cell));
  *number = cell;
  return r;
}

int C_apl_getlen(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name, int id,
                 int* length) {
  DWG_TP_FORWARD(APL02, host, dir, group, user, name, id, length);
}

int C_apl_getida(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name,
                 void* ids) {
  DWG_TP_FORWARD(APL03, host, dir, group, user, name, ids);
}

int C_apl_getadt(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name, int id,
                 int offset, int length, void* buffer, int* count) {
  DWG_TP_FORWARD(APL04, host, dir, group, user, name, id, offset, length, buffer, count);
}

int C_apl_putadt(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name, int id,
                 int length, const void* buffer, int mode) {
  DWG_TP_FORWARD(APL05, host, dir, group, user, name, id, length, buffer, mode);
}

int C_apl_deladt(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name, int id) {
  DWG_TP_FORWARD(APL06, host, dir, group, user, name, id);
}

int C_apl_getcmi(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name,
                 int item, void* info) {
  DWG_TP_FORWARD(APL07, host, dir, group, user, name, item, info);
}

// The stream number stored here is what the read, write, seek and close calls below take. It comes
// back in a 16-bit cell, which is why this call does not use stream_call with its 32-bit cell.
int C_apl_opnapd(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name,
                 int record_id, int a, int b, int c, int* stream) {
  if (!stream) return DWG_ERR_MISSING;
  int16_t cell = 0;
  auto* fn = dwgtp::bind_as<decltype(_C_APL08)>(dwgtp::kAPL08);
  if (!fn) return DWG_ERR_MISSING;
  int r = dwgtp::widen16(fn(host, dir, group, user, name, record_id, a, b, c, &cell));
  *stream = cell;
  return r;
}

int C_apl_redapd(int stream, void* buffer, int length, int* count) {
  return stream_call<decltype(_C_APL09)>(dwgtp::kAPL09, count, stream, buffer, length);
}

// A write has no out-value, so it needs no cell and the result code is all that comes back.
int C_apl_wrtapd(int stream, const void* buffer, int length) {
  DWG_TP_FORWARD(APL10, stream, buffer, length);
}

int C_apl_sekapd(int stream, int origin, int offset, int* position) {
  return stream_call<decltype(_C_APL11)>(dwgtp::kAPL11, position, stream, origin, offset);
}

// A status pointer is required even if its value is of no interest: with a null one the close
// procedure is not called and the stream stays open.
int C_apl_clsapd(int stream, int* status) {
  return stream_call<decltype(_C_APL12)>(dwgtp::kAPL12, status, stream);
}

}  // extern "C"
