// The launch bridge's run: read the command line, queue the request, bring
// up or start the target program, wait until the request is done, and
// report the outcome.
#ifndef TARVEX_PDMLAUNCH_LAUNCH_H
#define TARVEX_PDMLAUNCH_LAUNCH_H

namespace pdm {

// One run over argv[0..argc-1] (argv[0] is the program): 0 or an exit code
// from 10001 to 10009.  The result file is written first when -ERR was
// given.
int pdm_main(int argc, const char* const* argv);

}  // namespace pdm

#endif
