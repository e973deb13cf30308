// Facts about the environment: time, date, host name and system level.
#ifndef TARVEX_IDMSYS_SYS_ENVIRONMENT_H
#define TARVEX_IDMSYS_SYS_ENVIRONMENT_H

extern "C" {

// 0: never a remote-login environment.
int SYS_env_isrlog(void);
// 1: a floating-point unit is always present.
int SYS_env_hasfpu(void);
// The system's version word split: *low gets its low 16 bits (major version
// in the low byte, minor in the high byte), *high its high 16 bits (the
// patch level); returns the high part.  Either pointer may be null.
int SYS_env_oslevel(int* low, int* high);
// Local time of day in milliseconds since midnight.
int SYS_env_time(void);
// Local year, month, day (mode 1: day of the year), hour, minute, second.
void SYS_env_date(int mode, int fields[6]);
// The computer name, at most 15 characters, into a buffer of 16 bytes;
// returns the buffer ("" when the name cannot be read).
char* SYS_env_gethost(char* buf);
// The number of mouse buttons.
int SYS_env_buttonpd(void);

}  // extern "C"

#endif
