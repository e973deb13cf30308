// The RPR family: users, groups and privileges of a host.  Results are
// counts and negative codes; -2 when the transport is missing.
#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/dwgclient/service_cells.h"
#include "idmsys/dwgclient/transport.h"

extern "C" {

// All three outputs go straight to the service, without a null check or a local copy in this
// function.
int C_rpr_ckhed(DwgText host, DwgText dir, char* flag, void* out1, void* out2) {
  DWG_TP_FORWARD(RPR01, host, dir, flag, out1, out2);
}

// `option` stands before the credentials here, unlike `operation` in the later privilege calls,
// which follows them.
int C_rpr_gtuid(DwgText host, DwgText dir, int option, DwgText user_id, DwgText password,
                void* out) {
  DWG_TP_FORWARD(RPR02, host, dir, option, user_id, password, out);
}

int C_rpr_fnuid(DwgText host, DwgText dir, DwgText user_id, DwgText password, int* user_class) {
  DWG_TP_FORWARD(RPR03, host, dir, user_id, password, user_class);
}

// `start` and `wanted` are passed by value, so a caller reading in portions has to advance `start`
// itself between calls.
int C_rpr_gtgrp(DwgText host, DwgText dir, DwgText user_id, DwgText password, int start,
                int wanted, void* names) {
  DWG_TP_FORWARD(RPR04, host, dir, user_id, password, start, wanted, names);
}

int C_rpr_fngrp(DwgText host, DwgText dir, DwgText user_id, DwgText password, DwgText group) {
  DWG_TP_FORWARD(RPR05, host, dir, user_id, password, group);
}

// The one call in this family written out by hand, because its eight widths are ints for the
// caller but 16-bit cells for the service. They are input and output at once, so the caller must
// fill all eight before calling.
int C_rpr_ckgrp(DwgText host, DwgText dir, DwgText user_id, DwgText password, DwgText group,
                int* widths8, void* labels) {
  if (!widths8) return DWG_ERR_MISSING;  // 99 here, not the family's -2
  int16_t cells[8];
  // Fills the otherwise uninitialised cells; a width outside -32768 to 32767 can't be held in one.
  dwgtp::narrow16(widths8, cells, 8);
  auto* fn = dwgtp::bind_as<decltype(_C_RPR06)>(dwgtp::kRPR06);
  // Returning here skips the copy back, so `widths8` still holds the caller's own values.
  if (!fn) return DWG_RPR_MISSING;
  int r = dwgtp::widen16(fn(host, dir, user_id, password, group, cells, labels));
  // Done whatever `r` says, so after a failed call the widths are those left in the cells.
  dwgtp::widen16(cells, widths8, 8);
  return r;
}

int C_rpr_fnusr(DwgText host, DwgText dir, DwgText user_id, DwgText password, DwgText group,
                DwgText user) {
  DWG_TP_FORWARD(RPR07, host, dir, user_id, password, group, user);
}

int C_rpr_gtusr(DwgText host, DwgText dir, DwgText user_id, DwgText password, DwgText group,
                int start, int wanted, void* names) {
  DWG_TP_FORWARD(RPR08, host, dir, user_id, password, group, start, wanted, names);
}

// The only call here that takes a user id and password without a directory.
int C_rpr_infuid(DwgText host, DwgText user_id, DwgText password) {
  DWG_TP_FORWARD(RPR09, host, user_id, password);
}

// Has exactly the parameter list of C_rpr_gtprv, so the compiler can't notice if RPR10 and RPR13
// are mixed up.
int C_rpr_gtusrprv(DwgText host, DwgText dir, DwgText user_id, DwgText password, DwgText group,
                   DwgText user, int start, int wanted, void* records) {
  DWG_TP_FORWARD(RPR10, host, dir, user_id, password, group, user, start, wanted, records);
}

// Fills two record buffers from one `start` and `wanted` pair, so the caller provides both.
int C_rpr_ckgrpx(DwgText host, DwgText dir, DwgText user_id, DwgText password, DwgText group,
                 int start, int wanted, void* records, void* records2) {
  DWG_TP_FORWARD(RPR11, host, dir, user_id, password, group, start, wanted, records, records2);
}

// Extends the list of C_rpr_gtprv with `operation` ahead of `start` and a second buffer at the
// end. Three ints in a row make a wrong order easy to miss.
int C_rpr_gtprvx(DwgText host, DwgText dir, DwgText user_id, DwgText password, DwgText group,
                 DwgText user, int operation, int start, int wanted, void* records,
                 void* records2) {
  DWG_TP_FORWARD(RPR12, host, dir, user_id, password, group, user, operation, start, wanted,
                 records, records2);
}

int C_rpr_gtprv(DwgText host, DwgText dir, DwgText user_id, DwgText password, DwgText group,
                DwgText user, int start, int wanted, void* records) {
  DWG_TP_FORWARD(RPR13, host, dir, user_id, password, group, user, start, wanted, records);
}

int C_rpr_fnprv(DwgText host, DwgText dir, DwgText user_id, DwgText password, int operation,
                DwgText group, DwgText user) {
  DWG_TP_FORWARD(RPR14, host, dir, user_id, password, operation, group, user);
}

// Takes the same arguments in the same order as C_rpr_fnprv; RPR15 instead of RPR14 is the whole
// difference.
int C_rpr_ckprv(DwgText host, DwgText dir, DwgText user_id, DwgText password, int operation,
                DwgText group, DwgText user) {
  DWG_TP_FORWARD(RPR15, host, dir, user_id, password, operation, group, user);
}

// Adds a second host, directory, group and user to the arguments of C_rpr_ckprv, while one user id
// and password serve both sets.
int C_rpr_ckpr2(DwgText host, DwgText dir, DwgText user_id, DwgText password, int operation,
                DwgText group, DwgText user, DwgText host2, DwgText dir2, DwgText group2,
                DwgText user2) {
  DWG_TP_FORWARD(RPR16, host, dir, user_id, password, operation, group, user, host2, dir2,
                 group2, user2);
}

// There is no output parameter, so the return value carries both the count and the negative codes;
// test the sign before using it.
int C_rpr_gtgrpct(DwgText host, DwgText dir, DwgText user_id, DwgText password) {
  DWG_TP_FORWARD(RPR17, host, dir, user_id, password);
}

int C_rpr_gtusrct(DwgText host, DwgText dir, DwgText user_id, DwgText password, DwgText group) {
  DWG_TP_FORWARD(RPR18, host, dir, user_id, password, group);
}

int C_rpr_pnew(DwgText host, void* record) { DWG_TP_FORWARD(RPRH1, host, record); }

}  // extern "C"
