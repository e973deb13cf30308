// The DWGH family: transfers between drawing servers and GX servers.
#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/dwgclient/transport.h"

extern "C" {

int C_dwg_lnew(DwgText host, DwgText dir, DwgText group, DwgText user) {
  DWG_TP_FORWARD(DWGH1, host, dir, group, user);
}

int C_dwg_qvgx(DwgText host, DwgText arg1, DwgText arg2, int option) {
  DWG_TP_FORWARD(DWGH2, host, arg1, arg2, option);
}

int C_dwg_gxqv(DwgText host, QvGxRecord request) { DWG_TP_FORWARD(DWGH3, host, request); }

int C_dwg_irqv(DwgText host, QvIrRecord request) { DWG_TP_FORWARD(DWGH4, host, request); }

}  // extern "C"
