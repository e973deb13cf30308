// The translator program around its conversation: the recorded operating-
// system type and module kind, the program names, the program check and
// start, the socket library loaded by name with its nine procedures, and
// the bridge's trace.
//
// On this platform the recorded type is 1; the program is taken from the
// translator directory (the setting KVTRPATH, an absolute directory, by
// default the bin folder of this build) and started with the argument
// vector [program path, port name], without a shell.
#ifndef TARVEX_IDMSYS_IDM_TRANSLATOR_DFIF_MODULE_H
#define TARVEX_IDMSYS_IDM_TRANSLATOR_DFIF_MODULE_H

#include <cstdint>
#include <string>

#include "platform/wxlsock/wxlsock.h"

extern "C" {

// Operation 0 records type and kind (once); any other operation reads them.
int DFIF_dfif_kindofmodule(int operation, int kind, int* type_out, int* kind_out);
// The program file name of the recorded type and kind, with its leading
// separator, and the module name without separator and extension.  0, or
// -1 (no type), -2/-3/-4 (kind outside 0..3 for the rows 1-2, 3, 10-11),
// -5 (another type).
int dfif_module_file(char* name);
int dfif_module_name(char* name);
// 0 found (TCP/IP), -1 found (stand-alone), 10 no name or no file.
int DFIF_dfif_dfcheck(void);
// 1 stand-alone, 0 TCP/IP; decided once.
int chkstandalone(void);
// 0 another process of the program runs, 1 none, -1 the look-up failed.
int dfif_find_process(const char* port);
// 0 runs or started, 10 no program file, 60 any other failure.
int DFIF_dfif_spawn(char* port);
// 1 loads the socket library and starts its sockets, 2 frees it.
int DFIF_dfif_dflodfre(int operation);

int DFIF_dfif_connect(const char* host, const char* port, WxlHandle* handle);
int16_t DFIF_dfif_send(int32_t length, const char* buffer, WxlHandle handle);
int16_t DFIF_dfif_recv(int32_t* length, char* buffer, WxlHandle handle);
void DFIF_dfif_close(WxlHandle handle);
int DFIF_dfif_gethostname(char* buffer, int size);
int sockstartup(void);
int sockcleanup(void);
int DFIF_dfif_getservbyname(const char* port, const char* protocol);
struct hostent* DFIF_dfif_gethostbyname(const char* host);

// One formatted trace line to the target of the kind's trace variable.
void dfif_trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // extern "C"

namespace dfif {

// The UNIX rows of the name tables (10, 11): no socket library there.
bool is_unix_type(int type);

// Program and module names of a type and kind (the tables), as the two
// functions above give them for the recorded pair.
int module_file_for(int type, int kind, char* name);
int module_name_for(int type, int kind, char* name);
// The translator directory, ending in "/"; empty when the setting is not
// an absolute directory or no default is known.
std::string translator_dir();
// The name of the socket library last chosen by DFIF_dfif_dflodfre (for
// the tests), or empty.
const char* loaded_library_name();
// Start and end banners of an operation: "NAME : " and a rule of thirty
// RULE characters around ">Start" / "<" ... "End"; RULE '>' gives thirty-one
// '>' and "Start", '<' thirty '<' and "End".
void banner_start(const char* op, char rule);
void banner_end(const char* op, char rule);
// The stand-alone decision without banners.
int decide_standalone();
void reset_module_state();
void reset_trace_state();
void reset_socket_state();
// Forgets every remembered state of the bridge (for the tests).
void reset_for_tests();

}  // namespace dfif

#endif
