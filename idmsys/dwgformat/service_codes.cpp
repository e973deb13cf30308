/*
 * Holds the process's last service code and maps codes to fixed texts: a code stored by
 * dwg_errcode_set stays until the next set, and dwg_perror looks it up through dwg_errtext when it
 * prints.
 */
#include "idmsys/dwgformat/service_codes.h"

#include <cstdio>

namespace {

int g_last_code = DWG_OK;

struct CodeText {
  int code;
  const char* text;
};

constexpr CodeText kTexts[] = {
    {0, "Error is none"},
    {3, "Path is not found"},
    {18, "No More!"},
    {31, "File I/O Error"},
    {32, "File is busy"},
    {40, "End of list"},
    {41, "Division(Drive) is not found"},
    {42, "TARVEX is not found"},
    {43, "Group is not found"},
    {44, "User is not found"},
    {45, "Drawing's attribute is invalid"},
    {46, "Password is invalid"},
    {47, "Data is nothing"},
    {48, "Overflow"},
    {49, "Time error"},
    {50, "EXT01 error"},
    {51, "EXT02 error"},
    {52, "EXT03 error"},
    {53, "Still Active"},
    {55, "Parameter is invalid"},
    {56, "No Disk or Memory!"},
    {57, "Format is invalid"},
    {59, "This file is not QV-Drawing"},
    {60, "Socket I/O Error"},
    {61, "Login error"},
    {65, "Access Permission is denied"},
    {80, "File is already exist"},
    {95, "Function is not found"},
    {96, "Server execution error"},
    {97, "Error"},
    {99, "Debug"},
};

}  // namespace

void dwg_errcode_set(int code) { g_last_code = code; }

int dwg_errcode_get() { return g_last_code; }

const char* dwg_errtext(int code) {
  // The codes have gaps, so the table is searched, not indexed; 54, for instance, runs through to
  // the fallback text.
  for (const CodeText& t : kTexts)
    if (t.code == code) return t.text;
  return "Undefined Error";
}

int dwg_perror(const char* label) {
  // A null label prints as an empty one, so code 31 then gives ":File I/O Error".
  return std::fprintf(stderr, "%s:%s\n", label ? label : "", dwg_errtext(g_last_code));
}
