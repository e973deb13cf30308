// Exit codes of the launch bridge.  The result file tells each in full; the
// process status carries the code modulo 256 (10001 to 10009 arrive as 17
// to 25).
#ifndef TARVEX_PDMLAUNCH_EXIT_CODES_H
#define TARVEX_PDMLAUNCH_EXIT_CODES_H

namespace pdm {

enum ExitCode : int {
  PDM_EXIT_OK = 0,
  PDM_EXIT_BAD_OPTION = 10001,  // an unknown option (text: the word)
  PDM_EXIT_BAD_VALUE = 10002,   // an invalid option value (text: the value)
  PDM_EXIT_NO_VALUE = 10003,    // an option lacks its value (text: the option)
  PDM_EXIT_NO_MEMORY = 10004,
  PDM_EXIT_OPEN = 10005,        // the queue file cannot be opened
  PDM_EXIT_CLOSE = 10006,       // the queue file cannot be closed
  PDM_EXIT_WRITE = 10007,       // the queue file cannot be written
  PDM_EXIT_START = 10008,       // the target program cannot be started
  PDM_EXIT_NOT_FOUND = 10009,   // the target program's file is not found
};

}  // namespace pdm

#endif
