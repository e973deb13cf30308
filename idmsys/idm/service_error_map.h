// The six maps from a non-zero drawing-service code to the data manager's
// error code that the caller records, one per kind of service.
#ifndef TARVEX_IDMSYS_IDM_SERVICE_ERROR_MAP_H
#define TARVEX_IDMSYS_IDM_SERVICE_ERROR_MAP_H

extern "C" {

// Drawing services in general (default 185).
int idm_svcerr(int code);
// Opening (kind 1), reading (2), writing (3) and closing (4) drawings and
// drawing files (default 185).
int idm_svcerr_file(int kind, int code);
// The same kinds on general files (default 185).
int idm_svcerr_gfile(int kind, int code);
// Directory services (default 185).
int idm_svcerr_dir(int code);
// Registry services, whose codes are negative (default 185).
int idm_svcerr_registry(int code);
// The GX logon and transfers (default 193).
int idm_svcerr_gx(int code);

}  // extern "C"

#endif
