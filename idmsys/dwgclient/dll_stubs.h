// Stubs of the transport's start-up and helper procedures _C_DLL01 to
// _C_DLL34.  Only dwg_tp_dll33 and dwg_tp_dll16 have a caller
// (C_dwg_socket).  Each answers a fixed value when the library is not
// loaded or the procedure is missing (see dll_stubs.cpp).
#ifndef TARVEX_IDMSYS_DWGCLIENT_DLL_STUBS_H
#define TARVEX_IDMSYS_DWGCLIENT_DLL_STUBS_H

#include <cstdint>

using DwgWord = intptr_t;

int dwg_tp_dll01(DwgWord a);
int32_t dwg_tp_dll02(DwgWord a, DwgWord b);
int dwg_tp_dll03(DwgWord a);
int dwg_tp_dll04(DwgWord a, DwgWord b);
int dwg_tp_dll05(DwgWord a);
int32_t dwg_tp_dll06(DwgWord a);
int dwg_tp_dll07(DwgWord a, DwgWord b);
int dwg_tp_dll08();
int32_t dwg_tp_dll09(DwgWord a);
int dwg_tp_dll10(DwgWord a, DwgWord b);
int dwg_tp_dll11(DwgWord a, DwgWord b);
int dwg_tp_dll12(DwgWord a, DwgWord b, DwgWord c);
int dwg_tp_dll13(DwgWord a, DwgWord b, DwgWord c, DwgWord d);
int32_t dwg_tp_dll14(DwgWord a);
int dwg_tp_dll15(DwgWord a, DwgWord b);
int dwg_tp_dll16();
int dwg_tp_dll17();
int dwg_tp_dll18(DwgWord a, DwgWord b, DwgWord c);
int32_t dwg_tp_dll19(DwgWord a);
int32_t dwg_tp_dll20(DwgWord a, int length, void* buffer);
int32_t dwg_tp_dll21(DwgWord a, int length, void* buffer);
int32_t dwg_tp_dll22(DwgWord a, int length, void* buffer);
int32_t dwg_tp_dll23(DwgWord a);
int dwg_tp_dll24(void* buffer, int length);
int32_t dwg_tp_dll25(DwgWord a);
int32_t dwg_tp_dll26(DwgWord a, DwgWord b);
int dwg_tp_dll27(DwgWord a, DwgWord b);
int dwg_tp_dll28(DwgWord a, DwgWord b);
int dwg_tp_dll29(DwgWord a, DwgWord b, DwgWord c);
int dwg_tp_dll30(DwgWord a, DwgWord b, DwgWord c);
int dwg_tp_dll31(DwgWord a, DwgWord b, DwgWord c, DwgWord d);
int32_t dwg_tp_dll32(DwgWord a);
int dwg_tp_dll34(DwgWord a, DwgWord b);
void dwg_tp_dll33();

#endif
