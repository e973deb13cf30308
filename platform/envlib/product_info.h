// envlib's product information: product type, version, build date and the
// distributor's configuration flavour.
//
// Each is a value at the suite's own key of the settings file (read through
// C_regist_GetKey, so the environment variable of the same name overrides
// it), with a default when it is missing or malformed:
//
//   QVPRODTYPE  product type number                   default 0
//   QVVERSION   "V<version>R<release>M<modification>"  default V4R1M0
//   QVBLTDATE   build date "<yy>-<mm>-<dd>"            default 98-04-01
//   QVKWTORZE   configuration flavour number           default 0
#ifndef TARVEX_PLATFORM_ENVLIB_PRODUCT_INFO_H
#define TARVEX_PLATFORM_ENVLIB_PRODUCT_INFO_H

extern "C" {

// The product type number (35, 39 and 40 are the products whose server
// volumes have one-letter names).
int CFU_init_prodtype(void);

// Version, release and modification numbers; 0.
int CFU_init_version(int* version, int* release, int* modification);

// The three numbers of the build date (year of the century, month, day); 0.
int CFU_init_bltdate(int* year, int* month, int* day);

// The distributor's configuration flavour (0 the standard one).
int CFU_init_KWTorZE(void);

// Copies the pattern into out with its first "???" replaced by the version,
// release and modification digits ("mqvd???" -> "mqvd410").  out needs the
// pattern's length plus one.  0, or 1 for a null argument.
int CFU_init_setverstr(const char* pattern, char* out);

}  // extern "C"

#endif
