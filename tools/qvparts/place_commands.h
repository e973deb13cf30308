// qvparts place: a part of a library drawing on a drawing server placed
// into a drawing file at a point.
#ifndef TARVEX_TOOLS_QVPARTS_PLACE_COMMANDS_H
#define TARVEX_TOOLS_QVPARTS_PLACE_COMMANDS_H

namespace qvparts {

// args: LOCATION ID DRAWING VIEW X Y -o OUT [--svg SVG] --user USERID.
// LOCATION is the library drawing V:GROUP,USER/MODEL.  Exit code 0, or 1
// with a message that names the parts result code.
int place(int argc, char** argv);

}  // namespace qvparts

#endif
