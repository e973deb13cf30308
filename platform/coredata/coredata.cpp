// The one definition of every shared data block.  Blocks start zeroed;
// the few with a working default get it here.
#include "platform/coredata/coredata.h"

extern "C" {

MdBlock MD;
int32_t* MD4D = nullptr;
int16_t* MD2D = nullptr;
int32_t* MD4H = nullptr;
int16_t* MD2H = nullptr;
ModelBlock MODEL;
GplistBlock GPLIST;
Gpcom2Block GPCOM2;
AvwdtlBlock AVWDTL;
DtlchkBlock DTLCHK;
SydtaBlock SYDTA;
// Lengths in model units; a distance tolerance of a thousandth and an angle
// tolerance of a ten-thousandth of a radian.
UnitsBlock UNITS = {1.0, 0.001, 0.0, 0.0001, {0.0, 0.0, 0.0, 0.0}};
KanjiBlock KANJI;
UtltyBlock UTLTY;
ModalBlock MODAL;
ColrBlock COLR;
QvfileBlock QVFILE;
DrvcmBlock DRVCM;
IueqvBlock IUEQV;
WildexBlock WILDEX;
Iobf2Block IOBF2;
SmtrnBlock SMTRN;
SetatBlock SETAT;
V2v3mdBlock V2V3MD;
Qvpf2Block QVPF2;
Qvpf3Block QVPF3;
MdlctlBlock MDLCTL;
ExcolBlock EXCOL = {255};
BftelBlock BFTEL;
RcssrBlock RCSSR;
DtcomBlock DTCOM;
BoundBlock BOUND;
Fkovy2Block FKOVY2;
OvlyBlock OVLY;
PdtolerBlock PDTOLER;
PdautoBlock PDAUTO;
PdfileBlock PDFILE;
DmspcBlock DMSPC;
DmdtaBlock DMDTA;
Dmcm2Block DMCM2;
GpcomBlock GPCOM;
PartscomBlock PARTSCOM;
Partsc1Block PARTSC1;
Partsc2Block PARTSC2 = {};
Partsc3Block PARTSC3;
PartslibBlock PARTSLIB;
PartssysBlock PARTSSYS;
PmncBlock PMNC;
TableBlock TABLE;
HiddenBlock HIDDEN;

}  // extern "C"

namespace {
// Placement scale starts at 1.
struct Partsc2Defaults {
  Partsc2Defaults() { PARTSC2.scale = 1.0; }
} partsc2_defaults;
}  // namespace
