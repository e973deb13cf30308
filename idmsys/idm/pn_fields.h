// Part-number fields: the table of the current group (up to eight fields
// of a two-character label and a width; "PN" 16 and "FN" 4 until one is
// read), read from a group's registry, and the text operations on it:
// formatting a comma-separated part-number text into a model name,
// completing a search pattern to the number of fields, and showing a model
// name as its comma-separated fields.
#ifndef TARVEX_IDMSYS_IDM_PN_FIELDS_H
#define TARVEX_IDMSYS_IDM_PN_FIELDS_H

#include "idmsys/idm/pn_layout.h"

extern "C" {

// Longest name the operations handle.
constexpr int kIdmPnTextMax = 40;

// The fields of the record's volume and group (a type 1 or 2 record) into
// *out, or into the current table; 1, or 0 with the error (187, 182, 183,
// 200 for a GX volume without logon or host, the connection pool's, the
// registry's mapped codes).  A failed read leaves the table as it was.
int IDM_idm_system_pnfields(const void* record, IdmPnFields* out);
int IDM_idm_system_setpnfield(const void* record);
// Copies the current table.
void idm_system_get_pnfields(IdmPnFields* out);

// Formats the comma-separated text (in place, room for 41 bytes) over the
// template laid out with the current table: 1 and the name, or 0 with
// error 161 and the template copied into the text.
int IDM_idm_system_pnfnck(const char* templ, char* text);
// The same against a given table, the template taken as it is.
int idm_system_pnfnck_fields(const IdmPnFields* table, const char* templ, char* text);

// Completes a pattern to the current table's fields (out: kIdmPnTextMax + 1
// bytes): 1 when it keeps the pattern, 0 when it became the match-all
// pattern ("*" per field), as a pattern whose completion is longer than
// kIdmPnTextMax does.
int idm_system_pnfill(const char* pattern, char* out);

// The model name as comma-separated fields (out: 49 bytes); 1.
int IDM_idm_system_wilddisp(const char* name, char* out);
int idm_system_wilddisp_fields(const IdmPnFields* table, const char* name, char* out);

}  // extern "C"

namespace idm {

// Takes the current table back to its value at load (for tests).
void reset_pnfields();

}  // namespace idm

#endif
