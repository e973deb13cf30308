// The numbered texts of the system's text blocks (system_texts.def, built
// into qvw), given to the dialog manager before a session runs.
#ifndef TARVEX_HOSTS_QVW_SYSTEM_TEXTS_H
#define TARVEX_HOSTS_QVW_SYSTEM_TEXTS_H

#include <string>

namespace qvw {

// False with a message naming the line when the built-in file is damaged.
bool load_system_texts(std::string* error);

}  // namespace qvw

#endif
