// The stand-in main program's drawing files: a plain text form of a model
// (views, elements with their data words, sets by member, and the header
// words that matter), kept until drawings are packed in the drawing format.
//
//   view ID OX OY COS SIN SCALE          a view with its axis record
//   elem VIEW TYPE SUB d VALUE...        an element from doubles
//   elem VIEW TYPE SUB w WORD...         an element from 32-bit words
//   elem VIEW 1000 SUB t X Y HEIGHT DEGREES TEXT...   a text (to the
//                                        end of the line or a '#')
//   set VIEW TYPE SUB MEMBER...          a set of elements named by their
//                                        number (1-based order of elem and
//                                        set lines)
//   attr STYLE COLOUR DISPLAY PEN END BITS FLAGWORD   header words of the
//                                        element above (record words 3, 4,
//                                        5, 7, 8, 9, 10)
// '#' begins a comment.
#ifndef TARVEX_HOSTS_QVW_MODEL_FILE_H
#define TARVEX_HOSTS_QVW_MODEL_FILE_H

#include <cstdint>
#include <string>

namespace qvw {

// Opens a new drawing instance and fills it from the file; its number, or
// 0 with a message naming the line.
int32_t model_load(const std::string& path, std::string* error);

// Writes the current instance to the file; false with a message.
bool model_save(const std::string& path, std::string* error);

}  // namespace qvw

#endif
