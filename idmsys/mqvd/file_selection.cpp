/*
 * Hands the caller's two buffers to the toolkit's file dialog as its starting values, then splits
 * the path that comes back into them again.
 */
#include "idmsys/mqvd/file_selection.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "idmsys/mqvd/dialog_frame.h"
#include "platform/uikit/uikit.h"

namespace {

// The path the toolkit took, freed with the call.
struct FileselPath {
  char* text = nullptr;
  ~FileselPath() { std::free(text); }
};

}  // namespace

extern "C" {

int MQVD_mqvd_filesel(int mode, char* directory, char* name) {
  if (directory == nullptr || name == nullptr) return 0;
  UiObject* owner = nullptr;
  MQVD_mqvd_parwin_get(&owner);
  static char title[] = "File Selection";
  UiFileRequest request{};
  request.directory = directory;
  request.title = title;
  request.value = 1;
  request.file = name;
  request.file_again = name;
  request.kind = mode == 1 ? 0 : 1;
  request.owner = owner;
  const int status = UI_uiapi_FileDialog(&request);
  // Taking the path over before the first return means it is freed after a cancel or a failure
  // too.
  FileselPath chosen{request.path};
  if (status != 0 || request.chosen == 0) return 0;
  if (chosen.text == nullptr) return 1;

  const std::string path = chosen.text;
  const size_t cut = path.rfind('\\');
  std::string dir, file = path;
  bool keep_dir = cut == std::string::npos;
  if (!keep_dir) {
    dir = path.substr(0, cut);
    file = path.substr(cut + 1);
    // A bare drive names its root.
    if (dir.size() == 2) dir += '\\';
  }
  // Both lengths are tested before either copy, so a refusal leaves neither buffer half updated.
  // The longest text that fits is 259 characters, as the terminator takes the last byte.
  if (dir.size() >= kMqvdFileDirSize || file.size() >= kMqvdFileNameSize) return 0;
  if (!keep_dir) std::memcpy(directory, dir.c_str(), dir.size() + 1);
  std::memcpy(name, file.c_str(), file.size() + 1);
  return 1;
}

}  // extern "C"
