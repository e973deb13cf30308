// The DWG family: drawings on server volumes.
#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/dwgclient/service_cells.h"
#include "idmsys/dwgclient/transport.h"

namespace {

// Room of the value arrays of the two transfers and of the multiple delete.
constexpr int kTranRoom = 100;
// This limit is separate from the one above: 60 values are accepted by C_dwg_tran, but C_dwg_tran2
// refuses them with DWG_ERR_OVERFLOW.
constexpr int kTran2Room = 50;
// Sizes the result cells of C_dwg_mdelete; raising it is what lets more names through in one call.
constexpr int kMdeleteRoom = 100;

// The list calls of the first two generations share their copies.
template <class Fn>
int list_call(dwgtp::Proc proc, DwgText host, DwgText dir, DwgText group, DwgText user,
              DwgText pattern, int sort, int text_word, int* first, int* last, int* count,
              void* records) {
  // These three are copied through cells and must be present; records is not tested here and goes
  // to the procedure as given.
  if (!first || !last || !count) return DWG_ERR_MISSING;
  // first and last carry the caller's values in and the procedure's values out. count is an
  // out-value only, so whatever the caller had in it is not sent.
  int32_t c_first = *first, c_last = *last, c_count = 0;
  auto* fn = dwgtp::bind_as<Fn>(proc);
  // The answer for a missing procedure is asked of the transport by slot, where the other services
  // in this file return the fixed DWG_ERR_MISSING. Keep this when moving code between them.
  if (!fn) return dwgtp::missing_code(proc);
  int r = dwgtp::widen16(
      fn(host, dir, group, user, pattern, sort, text_word, &c_first, &c_last, &c_count, records));
  *first = c_first;
  *last = c_last;
  *count = c_count;
  return r;
}

}  // namespace

extern "C" {

// Same arguments and copies as C_dwg_list2; only the bound procedure, DWG01 against DWG17,
// differs, so a change in list_call reaches both.
int C_dwg_list(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText pattern,
               int sort, int text_word, int* first, int* last, int* count, void* records) {
  return list_call<decltype(_C_DWG01)>(dwgtp::kDWG01, host, dir, group, user, pattern, sort,
                                       text_word, first, last, count, records);
}

int C_dwg_list2(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText pattern,
                int sort, int text_word, int* first, int* last, int* count, void* records) {
  return list_call<decltype(_C_DWG17)>(dwgtp::kDWG17, host, dir, group, user, pattern, sort,
                                       text_word, first, last, count, records);
}

int C_dwg_shtxt(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name,
                void* text_out) {
  DWG_TP_FORWARD(DWG02, host, dir, group, user, name, text_out);
}

// times6 goes both ways: six integers are narrowed into cells, the procedure works on the cells,
// and all six are widened back.
int C_dwg_time(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name,
               int option, int* times6) {
  if (!times6) return DWG_ERR_MISSING;
  int16_t cells[6];
  // All six values are read whatever option says, so the caller's array must be set before the
  // call.
  dwgtp::narrow16(times6, cells, 6);
  auto* fn = dwgtp::bind_as<decltype(_C_DWG03)>(dwgtp::kDWG03);
  if (!fn) return DWG_ERR_MISSING;
  int r = dwgtp::widen16(fn(host, dir, group, user, name, option, cells));
  // The copy back does not depend on r; after an error result the array holds whatever the cells
  // hold, not necessarily the caller's own values.
  dwgtp::widen16(cells, times6, 6);
  return r;
}

int C_dwg_delete(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name,
                 int mode) {
  DWG_TP_FORWARD(DWG04, host, dir, group, user, name, mode);
}

int C_dwg_attr(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name,
               int operation, void* record, void* record2) {
  DWG_TP_FORWARD(DWG05, host, dir, group, user, name, operation, record, record2);
}

int C_dwg_rename(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText old_name,
                 DwgText new_name, int mode, void* record) {
  DWG_TP_FORWARD(DWG06, host, dir, group, user, old_name, new_name, mode, record);
}

// Later calls name the drawing only by this handle. It is taken in a 32-bit cell, so its type must
// not be shortened to match the 16-bit cells used elsewhere here.
int C_dwg_open(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name, int mode,
               DwgText kind, int one, int size, int* handle) {
  // A drawing opened without a place for the handle could not be closed, so the call is refused
  // first.
  if (!handle) return DWG_ERR_MISSING;
  int32_t cell = 0;
  auto* fn = dwgtp::bind_as<decltype(_C_DWG07A)>(dwgtp::kDWG07A);
  if (!fn) return DWG_ERR_MISSING;
  int r = dwgtp::widen16(fn(host, dir, group, user, name, mode, kind, one, size, &cell));
  *handle = cell;
  return r;
}

// Needs the 32-bit forwarder because the result may carry a count: 40000 bytes read at the end
// give 40100, which would not survive as a signed 16-bit number.
int C_dwg_read(int handle, void* buffer, int length, int* count) {
  DWG_TP_FORWARD32(DWG07B, handle, buffer, length, count);
}

int C_dwg_write(int handle, const void* buffer, int length, int* count) {
  DWG_TP_FORWARD32(DWG07C, handle, buffer, length, count);
}

// The result here is a plain code and the position has its own argument, so the ordinary forwarder
// is enough.
int C_dwg_seek(int handle, int origin, int offset, int* position) {
  DWG_TP_FORWARD(DWG07D, handle, origin, offset, position);
}

int C_dwg_close(int handle) { DWG_TP_FORWARD(DWG07E, handle); }

int C_dwg_idchg(void* id_record) { DWG_TP_FORWARD(DWG08, id_record); }

int C_dwg_fchk(DwgText host, DwgText dir, DwgText group, DwgText user, int* state) {
  if (!state) return DWG_ERR_MISSING;
  // The caller's state is sent in as well as brought back, cut to 16 bits on the way, so *state
  // must be set before the call.
  int16_t cell = static_cast<int16_t>(*state);
  auto* fn = dwgtp::bind_as<decltype(_C_DWG09)>(dwgtp::kDWG09);
  if (!fn) return DWG_ERR_MISSING;
  int r = dwgtp::widen16(fn(host, dir, group, user, &cell));
  *state = cell;
  return r;
}

// Only the number of names passes through a cell; the names themselves are written by the
// procedure straight into the caller's buffer.
int C_dwg_vol(DwgText host, int from, int to, int* count, void* names) {
  if (!count) return DWG_ERR_MISSING;
  int16_t cell = 0;
  auto* fn = dwgtp::bind_as<decltype(_C_DWG10)>(dwgtp::kDWG10);
  if (!fn) return DWG_ERR_MISSING;
  int r = dwgtp::widen16(fn(host, from, to, &cell, names));
  *count = cell;
  return r;
}

int C_dwg_mkdir(DwgText host, DwgText dir, DwgText group, DwgText user) {
  DWG_TP_FORWARD(DWG11, host, dir, group, user);
}

int C_dwg_rmdir(DwgText host, DwgText dir, DwgText group, DwgText user) {
  DWG_TP_FORWARD(DWG12, host, dir, group, user);
}

int C_dwg_ckdir(DwgText host, DwgText dir, DwgText group, DwgText user) {
  DWG_TP_FORWARD(DWG13, host, dir, group, user);
}

int C_dwg_gtfnm(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name,
                char* file_out) {
  DWG_TP_FORWARD(DWG14, host, dir, group, user, name, file_out);
}

int C_dwg_dspace(DwgText host, DwgText dir, void* space_out) {
  DWG_TP_FORWARD(DWG15, host, dir, space_out);
}

int C_dwg_fchk2(DwgText host, DwgText dir, DwgText group, void* buffer, void* buffer2) {
  DWG_TP_FORWARD(DWG16, host, dir, group, buffer, buffer2);
}

int C_dwg_shtxt2(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name,
                 void* record) {
  DWG_TP_FORWARD(DWG18, host, dir, group, user, name, record);
}

int C_dwg_dwgcnt(DwgText host, DwgText dir, DwgText group, DwgText user, int* counts2) {
  // Nothing is copied here, as DWG22 receives the caller's own array, but a null one is still
  // answered before the transport is reached.
  if (!counts2) return DWG_ERR_MISSING;
  DWG_TP_FORWARD(DWG22, host, dir, group, user, counts2);
}

int C_dwg_tran(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name,
               DwgText host2, DwgText dir2, DwgText group2, DwgText user2, DwgText name2, int n,
               int mode, int* values) {
  // The number of values is the low 16 bits of n read as signed, and this number, not n, governs
  // the copies below; the procedure itself receives n.
  int count = static_cast<int16_t>(n);
  // The limit is inclusive: 100 values fill the array exactly and 101 are refused. This test
  // precedes the null test, so too large a number gives DWG_ERR_OVERFLOW even without an array.
  if (count > kTranRoom) return DWG_ERR_OVERFLOW;
  if (!values) return DWG_ERR_MISSING;
  // Starts as zeros, so with 3 values the procedure finds 97 zero cells behind them and not
  // leftover stack contents.
  int16_t cells[kTranRoom] = {};
  dwgtp::narrow16(values, cells, count);
  auto* fn = dwgtp::bind_as<decltype(_C_DWG23)>(dwgtp::kDWG23);
  if (!fn) return DWG_ERR_MISSING;
  int r = dwgtp::widen16(
      fn(host, dir, group, user, name, host2, dir2, group2, user2, name2, n, mode, cells));
  // Only the first count entries are written back, so the caller's array needs no more room than
  // the number it announced.
  dwgtp::widen16(cells, values, count);
  return r;
}

// The procedure fills two separate 16-bit places, a pair and a single cell; the caller gets them
// as two integers in kind_version2 and one in third.
int C_dwg_getdwgv(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name,
                  int* kind_version2, int* third) {
  if (!kind_version2 || !third) return DWG_ERR_MISSING;
  int16_t pair[2] = {0, 0};
  int16_t cell = 0;
  auto* fn = dwgtp::bind_as<decltype(_C_DWG24)>(dwgtp::kDWG24);
  if (!fn) return DWG_ERR_MISSING;
  int r = dwgtp::widen16(fn(host, dir, group, user, name, pair, &cell));
  dwgtp::widen16(pair, kind_version2, 2);
  *third = cell;
  return r;
}

// Deletes several drawings in one call, with one result for each. The results only come out, so
// nothing is narrowed on the way in as in C_dwg_tran.
int C_dwg_mdelete(DwgText host, DwgText dir, DwgText group, DwgText user, int n,
                  const void* names, int mode, int* results) {
  int count = static_cast<int16_t>(n);
  if (count > kMdeleteRoom) return DWG_ERR_OVERFLOW;
  if (!results) return DWG_ERR_MISSING;
  // An entry the procedure does not write reads as 0 in results, because the cells start at zero.
  int16_t cells[kMdeleteRoom] = {};
  auto* fn = dwgtp::bind_as<decltype(_C_DWG27)>(dwgtp::kDWG27);
  if (!fn) return DWG_ERR_MISSING;
  int r = dwgtp::widen16(fn(host, dir, group, user, n, names, mode, cells));
  dwgtp::widen16(cells, results, count);
  return r;
}

// mode comes before n here, while C_dwg_tran has n before mode. Both are plain integers, so the
// compiler does not notice a swap.
int C_dwg_tran2(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name,
                DwgText host2, DwgText dir2, DwgText group2, DwgText user2, DwgText name2,
                int mode, int n, const void* record, int option, int* values) {
  int count = static_cast<int16_t>(n);
  // Checked before the cells are filled, since narrow16 would otherwise write past the 50 places;
  // 50 itself still fits.
  if (count > kTran2Room) return DWG_ERR_OVERFLOW;
  if (!values) return DWG_ERR_MISSING;
  int16_t cells[kTran2Room] = {};
  dwgtp::narrow16(values, cells, count);
  auto* fn = dwgtp::bind_as<decltype(_C_DWG28)>(dwgtp::kDWG28);
  if (!fn) return DWG_ERR_MISSING;
  int r = dwgtp::widen16(fn(host, dir, group, user, name, host2, dir2, group2, user2, name2,
                            mode, n, record, option, cells));
  // values served as input as well, so the caller's first count entries are replaced by what the
  // cells hold after the call.
  dwgtp::widen16(cells, values, count);
  return r;
}

int C_dwg_apipack1(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name,
                   void* record) {
  DWG_TP_FORWARD(DWG33, host, dir, group, user, name, record);
}

// First of three steps: this makes the list, C_dwg_list3g fetches entries by its number and
// C_dwg_list3c closes it.
int C_dwg_list3m(DwgText host, DwgText dir, DwgText group, DwgText user, const void* search,
                 int* count, int* list) {
  if (!count || !list) return DWG_ERR_MISSING;
  int32_t c_count = 0;
  // The list number is 16 bits in this generation but 32 in C_dwg_list4m; each cell must match its
  // procedure, or the write would miss or overrun it.
  int16_t c_list = 0;
  auto* fn = dwgtp::bind_as<decltype(_C_DWG36A)>(dwgtp::kDWG36A);
  if (!fn) return DWG_ERR_MISSING;
  int r = dwgtp::widen16(fn(host, dir, group, user, search, &c_count, &c_list));
  *count = c_count;
  *list = c_list;
  return r;
}

// May be called repeatedly with a higher first to walk a long list; *delivered tells how many
// entries this call brought.
int C_dwg_list3g(int list, int first, int wanted, int* delivered, void* entries) {
  if (!delivered) return DWG_ERR_MISSING;
  int32_t cell = 0;
  auto* fn = dwgtp::bind_as<decltype(_C_DWG36B)>(dwgtp::kDWG36B);
  if (!fn) return DWG_ERR_MISSING;
  int r = dwgtp::widen16(fn(list, first, wanted, &cell, entries));
  *delivered = cell;
  return r;
}

int C_dwg_list3c(int list) { DWG_TP_FORWARD(DWG36C, list); }

int C_dwg_drmacc(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name,
                 void* record) {
  DWG_TP_FORWARD(DWG37, host, dir, group, user, name, record);
}

// Brings back two kinds of out-value at once: a single 32-bit number, copied as it is, and six
// 16-bit cells that are widened one by one.
int C_dwg_chkindex(DwgText host, DwgText dir, DwgText group, DwgText user, int* value,
                   int* values6) {
  if (!value || !values6) return DWG_ERR_MISSING;
  int32_t cell = 0;
  int16_t cells[6] = {};
  auto* fn = dwgtp::bind_as<decltype(_C_DWG38)>(dwgtp::kDWG38);
  if (!fn) return DWG_ERR_MISSING;
  int r = dwgtp::widen16(fn(host, dir, group, user, &cell, cells));
  *value = cell;
  dwgtp::widen16(cells, values6, 6);
  return r;
}

int C_dwg_compress(DwgText host, DwgText dir, DwgText group, DwgText user, DwgText name,
                   int mode, int one, int option) {
  DWG_TP_FORWARD(DWG42, host, dir, group, user, name, mode, one, option);
}

// Uses the DWG43 procedures throughout, so its list goes to C_dwg_list4g and C_dwg_list4c and not
// to the list3 calls.
int C_dwg_list4m(DwgText host, DwgText dir, DwgText group, DwgText user, const void* search,
                 int* count, int* list) {
  if (!count || !list) return DWG_ERR_MISSING;
  int32_t c_count = 0, c_list = 0;
  auto* fn = dwgtp::bind_as<decltype(_C_DWG43A)>(dwgtp::kDWG43A);
  if (!fn) return DWG_ERR_MISSING;
  int r = dwgtp::widen16(fn(host, dir, group, user, search, &c_count, &c_list));
  *count = c_count;
  *list = c_list;
  return r;
}

int C_dwg_list4g(int list, int first, int wanted, int* delivered, void* entries) {
  if (!delivered) return DWG_ERR_MISSING;
  // The cell starts at 0, so a loop that ends on no delivered entries also ends when the procedure
  // writes nothing.
  int32_t cell = 0;
  auto* fn = dwgtp::bind_as<decltype(_C_DWG43B)>(dwgtp::kDWG43B);
  if (!fn) return DWG_ERR_MISSING;
  int r = dwgtp::widen16(fn(list, first, wanted, &cell, entries));
  *delivered = cell;
  return r;
}

int C_dwg_list4c(int list) { DWG_TP_FORWARD(DWG43C, list); }

}  // extern "C"
