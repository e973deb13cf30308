// qvparts applist: the parts list of a drawing written into a stored
// drawing's application data, and read back from it, against the drawing
// server through the data manager.
#ifndef TARVEX_TOOLS_QVPARTS_APPLIST_COMMANDS_H
#define TARVEX_TOOLS_QVPARTS_APPLIST_COMMANDS_H

namespace qvparts {

// args: "write" DRAWING LOCATION or "read" LOCATION, then --user USERID.
// LOCATION is V:GROUP,USER/MODEL.  Exit code 0, or 1 with a message that
// names the parts result code.
int applist(int argc, char** argv);

}  // namespace qvparts

#endif
