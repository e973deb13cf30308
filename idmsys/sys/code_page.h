// Code pages: the language numbers of the system's code pages, and the copy
// between the system's and the host's texts (bytes are kept: no conversion).
//
// The code page follows the locale of the environment (LC_ALL, else
// LC_CTYPE, else LANG): its character set when the name gives one
// ("ja_JP.SJIS" is 932, "ru_RU.KOI8-R" 1251), else its language
// ("ja_JP.UTF-8" is 932, "C" and "en_US" 1252).  The ANSI, console and OEM
// code pages are the same code page here.
#ifndef TARVEX_IDMSYS_SYS_CODE_PAGE_H
#define TARVEX_IDMSYS_SYS_CODE_PAGE_H

extern "C" {

// Bounded copy: a source of n or more characters gives its first n-1 and a
// NUL, result 1; a shorter one is copied whole, result 0.  With n < 1 or a
// null text nothing is written and the result is 1.
int SYS_code_systoqv(char* dst, const char* src, int n);
int SYS_code_qvtosys(char* dst, const char* src, int n);

// Language number of the ANSI code page: 932 -> 1, 950 -> 2, 949 -> 3,
// 936 -> 4, 1252 -> 5, 1250 -> 6, 1251 -> 7, any other 0.  Also stored in
// *lang when it is not null.
int SYS_code_nlslang(int* lang);
// Language number of the console / OEM code page: 932 -> 10, 950 -> 20,
// 949 -> 30, any other 0.
int SYS_code_consolelang(int* lang);
int SYS_code_xlang(int* lang);

}  // extern "C"

#endif
