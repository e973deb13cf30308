// The check made after a command stored new elements and the display was
// updated: 2 tells the command that what it stored is not on the display
// (it went where nothing is drawn), 0 that it is shown.  The stand-in
// answers 0 unless fnlib2_aftsto_answer set an answer.
#include "platform/fnlib2/fnlib2.h"

namespace {
int32_t g_aftsto_answer = 0;
}

extern "C" {

int32_t C_ovut2_aftsto(void) { return g_aftsto_answer; }
void fnlib2_aftsto_answer(int32_t answer) { g_aftsto_answer = answer; }

}  // extern "C"
