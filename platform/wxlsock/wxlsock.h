// The procedures a translator socket library exports, looked up by name
// ("C_DFFUNC1" .. "C_DFFUNC9") in libWXLP410.so (stand-alone: Unix-domain
// sockets in the user's private runtime directory) or libWXLT410.so
// (TCP/IP: loopback TCP, port names from the setting DFSERVICES).
// Both refuse a peer that runs as another user.
#ifndef TARVEX_PLATFORM_WXLSOCK_WXLSOCK_H
#define TARVEX_PLATFORM_WXLSOCK_WXLSOCK_H

#include <netdb.h>

#include <cstdint>

extern "C" {

// A connection handle as the libraries hand it out.
typedef int32_t WxlHandle;

typedef int (*WxlConnectFn)(const char* host, const char* port, WxlHandle* handle);   // C_DFFUNC1
typedef int16_t (*WxlSendFn)(int32_t length, const char* buffer, WxlHandle handle);  // C_DFFUNC2
typedef int16_t (*WxlRecvFn)(int32_t* length, char* buffer, WxlHandle handle);       // C_DFFUNC3
typedef void (*WxlCloseFn)(WxlHandle handle);                                         // C_DFFUNC4
typedef int (*WxlHostNameFn)(char* buffer, int size);                                 // C_DFFUNC5
typedef int (*WxlStartupFn)(void);                                                    // C_DFFUNC6
typedef int (*WxlCleanupFn)(void);                                                    // C_DFFUNC7
typedef int (*WxlServByNameFn)(const char* port, const char* protocol);               // C_DFFUNC8
typedef struct hostent* (*WxlHostByNameFn)(const char* host);                         // C_DFFUNC9

// A receive gets at most this many bytes: the messages are 256 bytes, the
// data blocks that follow some answers at most 4096.
enum { WXL_MAX_BLOCK = 4096 };

}  // extern "C"

#endif
