// qvparts copy and erase: a part of a drawing file copied to a point under
// a view, or erased with every part nested in it, and the drawing saved.
#ifndef TARVEX_TOOLS_QVPARTS_EDIT_COMMANDS_H
#define TARVEX_TOOLS_QVPARTS_EDIT_COMMANDS_H

namespace qvparts {

// args: DRAWING ID VIEW X Y -o OUT: the first part carrying ID copied
// under the view and moved from its placement's origin to X Y.
int copy(int argc, char** argv);
// args: DRAWING ID -o OUT: the first part carrying ID erased bottom up
// with its header.
int erase(int argc, char** argv);

}  // namespace qvparts

#endif
