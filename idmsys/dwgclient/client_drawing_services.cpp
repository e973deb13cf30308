// The DWGC family: drawing files in operating-system directories.
#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/dwgformat/text_utils.h"
#include "idmsys/dwgclient/transport.h"

namespace {

// Makes a list for C_dwg_c_list3m and C_dwg_c_list4m, which differ just in the procedure they
// bind. The number left in *list is what the matching get and close calls take.
template <class Fn>
int list_m(dwgtp::Proc proc, DwgText host, DwgText dir, const void* search, int* count,
           int* list) {
  // Both pointers are needed before the call, because a list whose number could not be stored
  // could not be read or closed later.
  if (!count || !list) return DWG_ERR_MISSING;
  // Both cells are 32 bits here, while C_dwg_list3m for server volumes takes its list number in 16
  // bits; the widths follow the bound procedure and are not interchangeable.
  int32_t c_count = 0, c_list = 0;
  auto* fn = dwgtp::bind_as<Fn>(proc);
  if (!fn) return DWG_ERR_MISSING;
  int r = dwgtp::widen16(fn(host, dir, search, &c_count, &c_list));
  *count = c_count;
  *list = c_list;
  return r;
}

// Fetches part of a list, from first on and wanted entries at a time. Only the delivered number
// passes through a cell; the procedure fills entries directly.
template <class Fn>
int list_g(dwgtp::Proc proc, int list, int first, int wanted, int* delivered, void* entries) {
  if (!delivered) return DWG_ERR_MISSING;
  int32_t cell = 0;
  auto* fn = dwgtp::bind_as<Fn>(proc);
  if (!fn) return DWG_ERR_MISSING;
  int r = dwgtp::widen16(fn(list, first, wanted, &cell, entries));
  *delivered = cell;
  return r;
}

}  // namespace

extern "C" {

int C_dwg_c_attr(DwgText host, DwgText dir, DwgText file, int operation, void* record,
                 void* record2) {
  DWG_TP_FORWARD(DWGC05, host, dir, file, operation, record, record2);
}

// The handle is a full 32-bit value and serves the read, write, seek and close calls below, which
// no longer name the file.
int C_dwg_c_open(DwgText host, DwgText dir, DwgText file, int mode, DwgText kind, int one,
                 int size, int* handle) {
  if (!handle) return DWG_ERR_MISSING;
  int32_t cell = 0;
  auto* fn = dwgtp::bind_as<decltype(_C_DWGC07A)>(dwgtp::kDWGC07A);
  if (!fn) return DWG_ERR_MISSING;
  int r = dwgtp::widen16(fn(host, dir, file, mode, kind, one, size, &cell));
  *handle = cell;
  return r;
}

// At the end of the data the result is 100 + count, so a last block of 40000 bytes gives 40100,
// more than a signed 16-bit number holds. Hence the 32-bit forwarder, where the seek and the close
// use the ordinary one.
int C_dwg_c_read(int handle, void* buffer, int length, int* count) {
  DWG_TP_FORWARD32(DWGC07B, handle, buffer, length, count);
}

int C_dwg_c_write(int handle, const void* buffer, int length, int* count) {
  DWG_TP_FORWARD32(DWGC07C, handle, buffer, length, count);
}

int C_dwg_c_seek(int handle, int origin, int offset, int* position) {
  DWG_TP_FORWARD(DWGC07D, handle, origin, offset, position);
}

int C_dwg_c_close(int handle) { DWG_TP_FORWARD(DWGC07E, handle); }

int C_dwg_c_fchk(DwgText host, DwgText dir, DwgText file) {
  DWG_TP_FORWARD(DWGC09, host, dir, file);
}

int C_dwg_c_list2(DwgText host, DwgText dir, DwgText pattern, int sort, int text_word,
                  int* first, int* last, int* count, void* records) {
  if (!first || !last || !count) return DWG_ERR_MISSING;
  // All three cells start from the caller's values, so first, last and count must be set before
  // the call. The server-volume lists differ: they start count at 0.
  int32_t c_first = *first, c_last = *last, c_count = *count;
  auto* fn = dwgtp::bind_as<decltype(_C_DWGC17)>(dwgtp::kDWGC17);
  if (!fn) return DWG_ERR_MISSING;
  int r = dwgtp::widen16(
      fn(host, dir, pattern, sort, text_word, &c_first, &c_last, &c_count, records));
  *first = c_first;
  *last = c_last;
  *count = c_count;
  return r;
}

int C_dwg_c_shtxt2(DwgText host, DwgText dir, DwgText file, void* record) {
  DWG_TP_FORWARD(DWGC18, host, dir, file, record);
}

int C_dwg_c_dwgcnt(DwgText host, DwgText dir, DwgText pattern, int* counts2) {
  DWG_TP_FORWARD(DWGC22, host, dir, pattern, counts2);
}

int C_dwg_c_list3m(DwgText host, DwgText dir, const void* search, int* count, int* list) {
  return list_m<decltype(_C_DWGC36A)>(dwgtp::kDWGC36A, host, dir, search, count, list);
}

int C_dwg_c_list3g(int list, int first, int wanted, int* delivered, void* entries) {
  return list_g<decltype(_C_DWGC36B)>(dwgtp::kDWGC36B, list, first, wanted, delivered, entries);
}

int C_dwg_c_list3c(int list) { DWG_TP_FORWARD(DWGC36C, list); }

int C_dwg_c_drmacc(DwgText host, DwgText dir, DwgText file, void* record) {
  DWG_TP_FORWARD(DWGC37, host, dir, file, record);
}

int C_dwg_c_compress(DwgText host, DwgText dir, DwgText file, int mode, int one, int option) {
  DWG_TP_FORWARD(DWGC42, host, dir, file, mode, one, option);
}

// The list belongs to the DWGC43 procedures, so it is read with C_dwg_c_list4g and closed with
// C_dwg_c_list4c, not with the list3 calls.
int C_dwg_c_list4m(DwgText host, DwgText dir, const void* search, int* count, int* list) {
  return list_m<decltype(_C_DWGC43A)>(dwgtp::kDWGC43A, host, dir, search, count, list);
}

int C_dwg_c_list4g(int list, int first, int wanted, int* delivered, void* entries) {
  return list_g<decltype(_C_DWGC43B)>(dwgtp::kDWGC43B, list, first, wanted, delivered, entries);
}

int C_dwg_c_list4c(int list) { DWG_TP_FORWARD(DWGC43C, list); }

// Takes the general-file route: the directory and the file are joined to one path, and C_gfl_time
// does the work and gives the result.
int C_dwg_c_time(DwgText host, DwgText dir, DwgText file, int option, int* times6) {
  // The join happens on this side and needs both texts, so a null one is a parameter error here
  // rather than DWG_ERR_MISSING.
  if (!dir || !file) return DWG_ERR_PARAM;
  char path[kDwgPathJoinDirMax + 1 + 256];
  // A negative answer means there is no usable path, and the host is not asked at all.
  if (dwg_path_join(path, sizeof path, dir, file) < 0) return DWG_ERR_PARAM;
  return C_gfl_time(host, path, option, times6);
}

// An operating-system directory has no group or user, so dir fills the directory, group and user
// places of the server-volume call.
int C_dwg_c_srtmod(DwgText host, DwgText dir, void* block1, void* block2, void* block3) {
  return C_dwg_srtmod(host, dir, dir, dir, block1, block2, block3);
}

}  // extern "C"
