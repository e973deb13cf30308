// The session's pictures of a view: `svg VIEW FILE [like EARLIER] [title
// TEXT...]` writes the view as an SVG picture; `like` draws it at the scale
// of the session's earlier picture EARLIER (round a frame grown to hold
// both), `title` writes the rest of the line above the drawing.
#ifndef TARVEX_HOSTS_QVW_PICTURE_ACTIONS_H
#define TARVEX_HOSTS_QVW_PICTURE_ACTIONS_H

#include <string>
#include <vector>

#include "common/elem.h"

namespace qvw {

// Writes the picture of the view to args[1]; args are the action's words
// (VIEW FILE ...).  False with the reason.
bool write_picture(const ElemPtr& view, const std::vector<std::string>& args, std::string* why);

}  // namespace qvw

#endif
