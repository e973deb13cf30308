// qvparts place, reference and rebuild: a part of a library drawing on a
// drawing server placed into a drawing file at a point, and reference
// parts to stored drawings made and rebuilt.
#ifndef TARVEX_TOOLS_QVPARTS_PLACE_COMMANDS_H
#define TARVEX_TOOLS_QVPARTS_PLACE_COMMANDS_H

namespace qvparts {

// args: LOCATION ID DRAWING VIEW X Y -o OUT [--svg SVG] --user USERID.
// LOCATION is the library drawing V:GROUP,USER/MODEL.  Exit code 0, or 1
// with a message that names the parts result code.
int place(int argc, char** argv);

// args: DRAWING VIEW LOCATION X Y -o OUT [--svg SVG] --user USERID: a
// reference part to the stored drawing at LOCATION made at X Y under the
// view and built from the drawing's views.
int reference(int argc, char** argv);

// args: DRAWING -o OUT [--svg SVG --view VIEW] --user USERID: every
// reference part of the drawing built again from its drawing, on the
// volume the configuration names for drawings.
int rebuild(int argc, char** argv);

}  // namespace qvparts

#endif
