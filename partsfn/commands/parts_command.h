// The parts command that the CAD main program runs on the parts function
// key: it opens the parts menu, message and text blocks, refuses a model
// that is no drawing (25/436), sets the default library drawing name and,
// once per model file, the placement values, writes the library list's
// name pattern, runs the main menu (menu 1) and closes the blocks again.
#ifndef TARVEX_PARTSFN_COMMANDS_PARTS_COMMAND_H
#define TARVEX_PARTSFN_COMMANDS_PARTS_COMMAND_H

#include <cstdint>

extern "C" {

// Always 1.
int32_t C_parts_mainpa(void);

}  // extern "C"

#endif
