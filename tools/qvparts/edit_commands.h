// qvparts copy, erase, share, activate, library and local: a part of a
// drawing file copied to a point under a view, erased with every part
// nested in it, made a shared use of another, made the active part, made a
// library part or an own part again, and the drawing saved.
#ifndef TARVEX_TOOLS_QVPARTS_EDIT_COMMANDS_H
#define TARVEX_TOOLS_QVPARTS_EDIT_COMMANDS_H

namespace qvparts {

// args: DRAWING ID VIEW X Y -o OUT: the first part carrying ID copied
// under the view and moved from its placement's origin to X Y.
int copy(int argc, char** argv);
// args: DRAWING ID -o OUT: the first part carrying ID erased bottom up
// with its header.
int erase(int argc, char** argv);
// args: DRAWING ID OTHER -o OUT: the part carrying OTHER becomes a shared
// use of the part carrying ID, and takes its contents.
int share(int argc, char** argv);
// args: DRAWING ID -o OUT: the own part carrying ID becomes the active part
// of its view or detail (part mode).
int activate(int argc, char** argv);
// args: DRAWING ID LIBRARY -o OUT: the own part carrying ID becomes a
// library part of the library LIBRARY (up to 8 characters).
int library(int argc, char** argv);
// args: DRAWING ID -o OUT: the library part carrying ID and the parts
// enclosing it become own parts again.
int local(int argc, char** argv);

}  // namespace qvparts

#endif
