// The remembered privilege checks: a walk over many models of one group and
// user asks the privilege registry once.  Each check reads the registry's
// header first (every call, operation 0 too), answers an operation, host,
// group and user equal to those of the last allowed check at once, and
// otherwise asks the registry with the current logon.  Operation 0 empties
// the memory.  The directories are kept but not compared.  Results: 0 when
// allowed, else an IdmErrorCode (182 or 183 without a logon, the registry's
// mapped codes); the last error is left alone.
#ifndef TARVEX_IDMSYS_IDM_PRIVILEGE_MEMORY_H
#define TARVEX_IDMSYS_IDM_PRIVILEGE_MEMORY_H

extern "C" {

int idm_check_privilege(int operation, const char* host, const char* directory, const char* group,
                        const char* user);
// The same for an operation between two locations (copy, move).
int idm_check_privilege2(int operation, const char* source_host, const char* source_directory,
                         const char* source_group, const char* source_user, const char* target_host,
                         const char* target_directory, const char* target_group,
                         const char* target_user);

}  // extern "C"

#endif
