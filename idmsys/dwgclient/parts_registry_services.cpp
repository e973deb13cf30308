// The PAR family: the parts registry.
#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/dwgclient/transport.h"

extern "C" {

// The caller's `count` pointer goes down as it is, with no local cell between, so the service
// works directly on the caller's int.
int C_par_gqrypcnt(DwgText volume, DwgText library, DwgText dir, DwgText group, DwgText user,
                   int* count) {
  DWG_TP_FORWARD(PAR01, volume, library, dir, group, user, count);
}

// `first`, `last` and `separator` are neighbouring ints: swapping two of them in the forward would
// still compile, so keep the order in step with PAR02.
int C_par_gfndpid(DwgText volume, DwgText library, DwgText dir, DwgText group, DwgText user,
                  int first, int last, int separator, DwgText key, int* count, void* records) {
  DWG_TP_FORWARD(PAR02, volume, library, dir, group, user, first, last, separator, key, count,
                 records);
}

// Differs from C_par_gfndpid in taking three keys and a `mode` after them.
int C_par_gfnddesc(DwgText volume, DwgText library, DwgText dir, DwgText group, DwgText user,
                   int first, int last, int separator, DwgText key1, DwgText key2,
                   DwgText key3, int mode, int* count, void* records) {
  DWG_TP_FORWARD(PAR03, volume, library, dir, group, user, first, last, separator, key1, key2,
                 key3, mode, count, records);
}

// Here `count` is passed by value, as an input beside the const `records`; anything per record can
// come back only through `results`.
int C_par_gaddinf(DwgText volume, DwgText library, DwgText dir, DwgText group, DwgText user,
                  int operation, int count, const void* records, void* results) {
  DWG_TP_FORWARD(PAR04, volume, library, dir, group, user, operation, count, records, results);
}

// Same argument shape as C_par_gaddinf, so the PAR05 code is what separates deleting from adding.
int C_par_gdelpid(DwgText volume, DwgText library, DwgText dir, DwgText group, DwgText user,
                  int operation, int count, const void* keys, void* results) {
  DWG_TP_FORWARD(PAR05, volume, library, dir, group, user, operation, count, keys, results);
}

int C_par_grepdwg(DwgText volume, DwgText library, DwgText dir, DwgText group, DwgText user,
                  DwgText from_key, DwgText to_key, int* count) {
  DWG_TP_FORWARD(PAR06, volume, library, dir, group, user, from_key, to_key, count);
}

int C_par_gdeldwg(DwgText volume, DwgText library, DwgText dir, DwgText group, DwgText user,
                  DwgText key, int* count) {
  DWG_TP_FORWARD(PAR07, volume, library, dir, group, user, key, count);
}

}  // extern "C"
