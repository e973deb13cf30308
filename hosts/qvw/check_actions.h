// Checks of the drawing in a session script, with which a script proves
// what a command did, allowed outside a command and while a command waits
// for the operator:
//
//   name NAME X Y [TYPE]       the element nearest the position (of that
//                              type when given: a number, or point, line,
//                              circle, text, dim) gets the name
//   name NAME last [TYPE [SUBTYPE]]  the live element stored last (of that
//                              type and sub-type when given)
//   dump FILE                  writes the model database's dump of the
//                              active drawing (its own instance written
//                              "@", so that it reads the same in whatever
//                              instance the drawing is opened)
//   expect dump FILE           the active drawing's dump equals the file
//   expect at NAME X Y         a point's position, a circle's or arc's
//                              centre, a text's origin
//   expect ends NAME X1 Y1 X2 Y2   start and end of a line, arc or curve
//   expect radius NAME R       a circle's or arc's radius
//   expect distance NAME1 NAME2 D  between two points (a circle by its
//                              centre)
//   expect value NAME V        a drafting dimension's value, taken absolute
//   expect text NAME TEXT      a text's characters, or a dimension's value
//                              text's
//   expect param NAME V        a parameter of the drawing's table, asked
//                              through the loaded paramdes
//   expect count TYPE SUBTYPE N    live elements of the drawing of that
//                              type and sub-type (* for any)
//   expect data NAME FIRST V...    the element's doubles from index FIRST
//   expect words NAME FIRST W...   its 32-bit data words from index FIRST
//   expect points NAME X1 Y1 ...   exactly the points of a polyline, or the
//                              defining points of a curve of type 15
//                              sub-type 0 (the points it runs through) or
//                              3 (the chain's points)
//   expect hidden NAME [X1 Y1 X2 Y2 ...]   the stretches of a line recorded
//                              as hidden, by their ends, in order along it
//                              (none given: nothing hidden)
//   expect on NAME X Y [TOL]   the point lies on the element as drawn
//                              (within TOL when given)
//   expect ellipse NAME CX CY A B DEGREES   an ellipse's centre, semi-axes
//                              and first axis direction (modulo a half turn)
//   expect segment NAME X1 Y1 X2 Y2   a line's or arc's two ends, in
//                              either order
//   expect tips NAME X1 Y1 ...    exactly the arrow tips of a drafting
//                              dimension (its members 3009 of sub-kind 3),
//                              in member order
//   expect touches NAME1 NAME2 a line, arc or circle touches a circle or
//                              arc at a point on both as drawn (worked out
//                              by the host from the data)
//   expect gone NAME           the named element no longer exists
//   expect shown NAME 0|1      drawn or not in the display record
//   expect header NAME WORD VALUE  a word (0-based) of the attribute record
//   expect block BLOCK OFFSET double|int V...  a field of a coredata block
//                              at a byte offset
//   expect row WINDOW LIST LINE COLUMN TEXT   the text of a column (from 1)
//                              of a list line (from 1) of a pop-up window,
//                              blanks at the ends of both ignored
//
// Numbers agree within 1e-6, relative above 1.  A dump taken while a
// command runs holds the solver handles the command linked: compare dumps
// taken at the same point of a run, or outside commands.  NAME is a name
// given by `name` or by the host's drawing actions.  A failed check names
// what was found.
#ifndef TARVEX_HOSTS_QVW_CHECK_ACTIONS_H
#define TARVEX_HOSTS_QVW_CHECK_ACTIONS_H

#include <functional>
#include <string>

#include "common/elem.h"
#include "platform/dlgmgr/session_script.h"

namespace qvw {

// Finds an exported symbol of the loaded modules (null when none has it).
using SymbolFinder = std::function<void*(const std::string& name)>;

// Carries out a check or a `name`/`dump` action: false with a reason when a
// check fails or the action cannot be carried out.  Answers whether the
// action was one of these in *handled.
bool check_host_action(const dlgmgr_host::Action& a, const SymbolFinder& find, bool* handled, std::string* why);

// The element of a name: one given by `name`, else one the resolver of
// the host's drawing actions knows (false: none).  Names given by `name`
// are forgotten at `new` and `open`.
using NameResolver = std::function<bool(const std::string& name, ElemPtr* element)>;
void set_drawn_names(NameResolver resolver);
// The element a drawn name was given, live or not (for `expect gone`).
void set_drawn_pointers(NameResolver resolver);
bool named_element(const std::string& name, ElemPtr* element);
void forget_given_names();

}  // namespace qvw

#endif
