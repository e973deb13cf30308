// Every procedure that the local service does not offer yet: each answers
// "Function is not found" (95), or -2 in the registry family, whose
// results are counts and negative codes.  The start-up helpers of the DLL
// family that nothing calls answer 0.
//
// Built with QVTCPT41_PARTIAL, the library leaves out _C_DWG24
// (model_fact_procs.cpp), _C_RPR03 (registry_procs.cpp) and _C_GFL04
// altogether (a test build for missing procedures).
#include "common/result_codes.h"
#include "platform/qvtcpt41/local_store.h"
#include "platform/qvtcpt41/qvtcpt41.h"

// One line a procedure: its name, its parameters, and the answer of its
// family.  The entry check runs first, so that a fault set on a procedure
// by the tests is answered as for a served one.
#define QV_UNSERVED(result, name, ...) \
  int32_t name(__VA_ARGS__) {          \
    QV_ENTER(#name);                   \
    return result;                     \
  }
// For example, QV_NO_FUNCTION(_C_DWG08, void*) becomes int32_t _C_DWG08(void*) with
// QV_ENTER("_C_DWG08") and then the return of DWG_ERR_NO_FUNCTION. The parameters stay unnamed, so
// the body cannot read an argument or write through a pointer: whatever an output argument pointed
// to keeps the caller's value, and only the returned code tells that nothing was filled in.
#define QV_NO_FUNCTION(name, ...) QV_UNSERVED(DWG_ERR_NO_FUNCTION, name, __VA_ARGS__)
// The registry family needs an answer of its own because a caller takes a result of 0 or more as a
// count: 95 from here would read as 95 entries, while -2 cannot be mistaken for a number of them.
#define QV_RPR_MISSING(name, ...) QV_UNSERVED(DWG_RPR_MISSING, name, __VA_ARGS__)
// DWG_OK lets a caller's start-up go on as if the step had been done. The comma before __VA_ARGS__
// stays when a procedure has no parameters, so QV_START_UP(_C_DLL08) hands QV_UNSERVED an empty
// last argument and defines int32_t _C_DLL08(). _C_DLL16, which starts the transport, must not be
// given a line of this kind, since it would then report success without a server.
#define QV_START_UP(name, ...) QV_UNSERVED(DWG_OK, name, __VA_ARGS__)

extern "C" {

// Each line expands to a whole function definition, hence no semicolon after it. Inside extern "C"
// the symbol is the bare name without parameter types: the linker cannot notice a list that
// differs from what a caller passes, and two definitions of one name clash even when their
// parameters differ. So when a procedure gets a real body elsewhere in the library, its line here
// has to go in the same change. Taking a line out without such a body removes the symbol itself,
// and a caller then finds no procedure instead of getting the family's code, as _C_GFL04 does
// under QVTCPT41_PARTIAL.
QV_NO_FUNCTION(_C_DWG03, QvText, QvText, QvText, QvText, QvText, int32_t, int16_t*)
QV_NO_FUNCTION(_C_DWG08, void*)
QV_NO_FUNCTION(_C_DWG12, QvText, QvText, QvText, QvText)
QV_NO_FUNCTION(_C_DWG13, QvText, QvText, QvText, QvText)
QV_NO_FUNCTION(_C_DWG14, QvText, QvText, QvText, QvText, QvText, char*)
QV_NO_FUNCTION(_C_DWG17, QvText, QvText, QvText, QvText, QvText, int32_t, int32_t, int32_t*, int32_t*, int32_t*, void*)
QV_NO_FUNCTION(_C_DWG23, QvText, QvText, QvText, QvText, QvText, QvText, QvText, QvText, QvText, QvText, int32_t, int32_t, int16_t*)
QV_NO_FUNCTION(_C_DWG27, QvText, QvText, QvText, QvText, int32_t, const void*, int32_t, int16_t*)
QV_NO_FUNCTION(_C_DWG28, QvText, QvText, QvText, QvText, QvText, QvText, QvText, QvText, QvText, QvText, int32_t, int32_t, const void*, int32_t, int16_t*)
QV_NO_FUNCTION(_C_DWG33, QvText, QvText, QvText, QvText, QvText, void*)
QV_NO_FUNCTION(_C_DWG38, QvText, QvText, QvText, QvText, int32_t*, int16_t*)
QV_NO_FUNCTION(_C_CTL02, QvText, int32_t, int16_t*, int16_t*)
QV_NO_FUNCTION(_C_CTL12A, QvText)
QV_NO_FUNCTION(_C_CTL12B, QvText)
QV_NO_FUNCTION(_C_CTL14, QvText, int32_t)
QV_NO_FUNCTION(_C_DWGC09, QvText, QvText, QvText)
QV_NO_FUNCTION(_C_DWGC17, QvText, QvText, QvText, int32_t, int32_t, int32_t*, int32_t*, int32_t*, void*)
QV_NO_FUNCTION(_C_DWGC18, QvText, QvText, QvText, void*)
QV_NO_FUNCTION(_C_DWGC22, QvText, QvText, QvText, int32_t*)
QV_NO_FUNCTION(_C_DWGC37, QvText, QvText, QvText, void*)
QV_NO_FUNCTION(_C_DWGC42, QvText, QvText, QvText, int32_t, int32_t, int32_t)
QV_NO_FUNCTION(_C_DWGH4, QvText, QvIrRecord)
QV_NO_FUNCTION(_C_GFL02, QvText, QvText, QvText)
QV_NO_FUNCTION(_C_GFL03, QvText, QvText)
#ifndef QVTCPT41_PARTIAL
QV_NO_FUNCTION(_C_GFL04, QvText, QvText, int32_t, int16_t*)
#endif
QV_NO_FUNCTION(_C_GFL05, QvText, QvText, QvText, char*)
QV_NO_FUNCTION(_C_GFL07, QvText, QvText, QvText, int32_t, int32_t, int32_t*, void*)
QV_NO_FUNCTION(_C_GFL08, QvText, QvText, QvText, int32_t, char*)
QV_NO_FUNCTION(_C_GFL09, QvText, QvText, int32_t*)
QV_NO_FUNCTION(_C_GFL10, QvText, QvText, int32_t, int32_t, int32_t, int32_t, int32_t*, int32_t*, int32_t*)
QV_NO_FUNCTION(_C_GFL12, QvText, QvText, int32_t)
QV_NO_FUNCTION(_C_GFL13, QvText, char*, int32_t, int32_t*)
QV_NO_FUNCTION(_C_GFL14, QvText, QvText)
QV_RPR_MISSING(_C_RPR05, QvText, QvText, QvText, QvText, QvText)
QV_RPR_MISSING(_C_RPR10, QvText, QvText, QvText, QvText, QvText, QvText, int32_t, int32_t, void*)
QV_RPR_MISSING(_C_RPR11, QvText, QvText, QvText, QvText, QvText, int32_t, int32_t, void*, void*)
QV_RPR_MISSING(_C_RPR12, QvText, QvText, QvText, QvText, QvText, QvText, int32_t, int32_t, int32_t, void*, void*)
QV_RPR_MISSING(_C_RPR13, QvText, QvText, QvText, QvText, QvText, QvText, int32_t, int32_t, void*)
QV_RPR_MISSING(_C_RPR14, QvText, QvText, QvText, QvText, int32_t, QvText, QvText)
QV_RPR_MISSING(_C_RPR17, QvText, QvText, QvText, QvText)
QV_RPR_MISSING(_C_RPR18, QvText, QvText, QvText, QvText, QvText)
QV_RPR_MISSING(_C_RPRH1, QvText, void*)
QV_NO_FUNCTION(_C_APL02, QvText, QvText, QvText, QvText, QvText, int32_t, int32_t*)
QV_NO_FUNCTION(_C_PAR03, QvText, QvText, QvText, QvText, QvText, int32_t, int32_t, int32_t, QvText, QvText, QvText, int32_t, int32_t*, void*)
QV_NO_FUNCTION(_C_PAR05, QvText, QvText, QvText, QvText, QvText, int32_t, int32_t, const void*, void*)
QV_START_UP(_C_DLL01, QvWord)
QV_START_UP(_C_DLL02, QvWord, QvWord)
QV_START_UP(_C_DLL03, QvWord)
QV_START_UP(_C_DLL04, QvWord, QvWord)
QV_START_UP(_C_DLL05, QvWord)
QV_START_UP(_C_DLL06, QvWord)
QV_START_UP(_C_DLL07, QvWord, QvWord)
QV_START_UP(_C_DLL08)
QV_START_UP(_C_DLL09, QvWord)
QV_START_UP(_C_DLL10, QvWord, QvWord)
QV_START_UP(_C_DLL11, QvWord, QvWord)
QV_START_UP(_C_DLL12, QvWord, QvWord, QvWord)
QV_START_UP(_C_DLL13, QvWord, QvWord, QvWord, QvWord)
QV_START_UP(_C_DLL14, QvWord)
QV_START_UP(_C_DLL15, QvWord, QvWord)
QV_START_UP(_C_DLL17)
QV_START_UP(_C_DLL18, QvWord, QvWord, QvWord)
QV_START_UP(_C_DLL19, QvWord)
QV_START_UP(_C_DLL20, QvWord, int32_t, void*)
QV_START_UP(_C_DLL21, QvWord, int32_t, void*)
QV_START_UP(_C_DLL22, QvWord, int32_t, void*)
QV_START_UP(_C_DLL23, QvWord)
QV_START_UP(_C_DLL24, void*, int32_t)
QV_START_UP(_C_DLL25, QvWord)
QV_START_UP(_C_DLL26, QvWord, QvWord)
QV_START_UP(_C_DLL27, QvWord, QvWord)
QV_START_UP(_C_DLL28, QvWord, QvWord)
QV_START_UP(_C_DLL29, QvWord, QvWord, QvWord)
QV_START_UP(_C_DLL30, QvWord, QvWord, QvWord)
QV_START_UP(_C_DLL31, QvWord, QvWord, QvWord, QvWord)
QV_START_UP(_C_DLL32, QvWord)
QV_START_UP(_C_DLL34, QvWord, QvWord)

}  // extern "C"
