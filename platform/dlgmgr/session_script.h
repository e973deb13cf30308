// The session script: one operator or host action a line, '#' begins a
// comment.
//
//   menu GROUP ITEM          menu pick (GROUP -1: outside the current menu)
//   pick X Y                 pick of the nearest element the traversal admits
//   pick @ELEMENT            pick of an element by pointer (@E or @MODEL/E)
//   pick @NAME [X Y]         pick of an element the host named (draw ...),
//                            at the pick position X Y when given
//   point X Y                indicated position
//   key VALUE...             key-in of numbers (or an angle, or a text)
//   text TEXT                key-in of a text (the rest of the line)
//   back                     reply key (step back)
//   end                      end of the command
//   ack                      acknowledgement of a message
//   interrupt                the interrupt key, seen by DLM_attn_peek
//   window WINDOW OBJECT KIND [VALUE]   pop-up event; KIND button, keyin,
//                            list, draw, scroll, resize, close or a number;
//                            focus and leave: the focus comes to a key-in
//                            field, or leaves it (with the text typed);
//                            VALUE the keyed text, the list line, X Y of a
//                            drawing area, a scroll bar's thumb position,
//                            or a button's flag (0 switches a toggle off)
//   expect message BLOCK NUMBER   the next message shown must be this one
//   cursor X Y               the cursor moves to the display position X Y
//   drag X1 Y1 X2 Y2         the operator drags the cursor from the model
//                            position X1 Y1 to X2 Y2 (DLM_attn_drag)
//   drag X Y                 the cursor moves to the model position X Y;
//                            both forms run the drag callbacks there
//   new [TYPE] | open FILE | run ENTRY [ARG...] | save FILE | svg VIEW FILE
//                            host actions (new TYPE: a model of another
//                            model type; run: an entry with its arguments;
//                            svg VIEW FILE [like EARLIER] [title TEXT...]:
//                            the picture at the scale of the session's
//                            picture EARLIER, with TEXT written above it)
//   draw WHAT NAME ...       host action: the main program draws an element
//   numitem NAME DRAWN RX RY [follow]   host action: a numbered library
//                            item on a drawn element
//                            (hosts/qvw/placement_actions.h)
//   catalogue FILE           host action: the catalogue of parametric
//                            programs (QVFILE byte 1184) for the session
//   fkey                     host action: a function-key event (runs the
//                            call-back of DLM_mbar_fkevent)
//   env NAME VALUE           sets an environment variable before anything
//                            else (only at the top of the script); a VALUE
//                            of the form ./P, ../P or P/Q is a path taken
//                            from the script's folder
//   choose ANSWER [TEXT]     host action: the drawing manager's next file or
//                            library-drawing choice answers ANSWER with TEXT
//                            (a file name, or VOLUME|GROUP|USER|NAME)
//   logon USERID | idm ACTION ARGS...         host actions of the data
//                            manager (the password never in the script)
//   expect idm CODE | expect listed N         checks of the host: the code
//                            of the last logon or idm action, the records
//                            of the last list
//   dialog ENTRY WORD...     host action: a model management dialog called
//                            as the CAD main program calls it (hosts/qvw/
//                            mqvd_actions.h)
//   ui WINDOW OBJECT EVENT [VALUE] | answer N   the operator's input to the
//                            toolkit's modal dialogs and message dialogs
//   file PATH | file cancel  the answer to the toolkit's next file dialog: the
//                            path chosen, or a cancel
//   uisave WINDOW/OBJECT FILE   writes what the toolkit drew into a canvas
//                            or list as a bitmap FILE and an SVG beside it
//   expect returned N | expect file FILE GOLDEN   checks of the last dialog's
//                            result and of a file it wrote
//   back outscale            reply key asking for out-of-scale (DLM_tin_outscale)
//   name NAME X Y [TYPE] | name NAME last [TYPE [SUBTYPE]] | dump FILE
//                            host actions on the drawing: name the nearest
//                            element or the one stored last, write the dump
//   expect dump FILE | at NAME X Y | ends NAME X1 Y1 X2 Y2 | radius NAME R
//          | distance NAME1 NAME2 D | value NAME V | text NAME TEXT
//          | param NAME V | count TYPE SUBTYPE N | data NAME FIRST V...
//          | words NAME FIRST W... | points NAME X1 Y1 ... | on NAME X Y [TOL]
//          | segment NAME X1 Y1 X2 Y2 | touches NAME1 NAME2 | gone NAME
//          | ellipse NAME CX CY A B DEGREES
//          | shown NAME 0|1 | header NAME WORD VALUE
//          | block BLOCK OFFSET double|int V...
//          | row WINDOW LIST LINE COLUMN TEXT     checks of the drawing by
//                            the host (hosts/qvw/check_actions.h)
//
// A line holding a NUL byte is refused, and so is a position (pick, point,
// drag, a drawing-area event, name, numitem), a pixel size or a key-in
// with a number that is not finite or whose magnitude is above 1e150, the
// range of a drawing (platform/coreutil/drawing_range.h).
#ifndef TARVEX_PLATFORM_DLGMGR_SESSION_SCRIPT_H
#define TARVEX_PLATFORM_DLGMGR_SESSION_SCRIPT_H

#include <cstdint>
#include <string>
#include <vector>

#include "common/elem.h"

namespace dlgmgr_host {

struct Action {
  enum Kind {
    kMenu, kPick, kPoint, kKey, kText, kBack, kEnd, kAck, kInterrupt, kWindow,
    kExpect,  // expect message BLOCK NUMBER
    kCursor,  // cursor X Y, drag ...: taken where the script reaches it, by an attention or a cursor query
    kHost,    // new, open, run, save, svg, logon, idm, expect idm|listed: the
              // host program's (expect idm and listed: item holds the number)
  };
  Kind kind = kEnd;
  int line = 0;            // 1-based line of the script
  std::string source;      // the line as written (without the comment)
  std::string word;        // the first word
  std::vector<std::string> args;  // the other words
  int32_t group = 0, item = 0;    // kMenu; kExpect: block, number
  double x = 0, y = 0;            // kPick by position, kPoint, kWindow draw, kCursor (whole numbers)
  bool by_pointer = false;        // kPick @ELEMENT
  ElemPtr elem{};                 // kPick by pointer (model 0: the current instance)
  std::string name;               // kPick by a name the host gave (by_pointer set, elem 0/0)
  bool named_at = false;          // kPick by a name at the pick position x, y
  std::string text;               // kKey and kText: what was keyed; kWindow: the value
  int32_t window = 0, object = 0, object_kind = 0;  // kWindow
  int32_t event = 0;  // kWindow list or draw: the event code given (0: 13 for a list, 1 for a drawing area);
                      // key-in: 11 focus, 12 leave (0: 10, completed)
};

// Parses a script.  False with a message naming the line for a line that
// is not understood.
bool parse_script(const std::string& text, std::vector<Action>* actions, std::string* error);

}  // namespace dlgmgr_host

#endif
