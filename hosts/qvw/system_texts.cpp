#include "hosts/qvw/system_texts.h"

#include "platform/dlgmgr/dlgmgr_host.h"

namespace qvw {

extern const char kSystemTexts[];  // system_texts_def.cpp, made from system_texts.def

bool load_system_texts(std::string* error) {
  return dlgmgr_host::load_texts(kSystemTexts, "system_texts.def", error);
}

}  // namespace qvw
