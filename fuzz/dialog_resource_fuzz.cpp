// The toolkit's dialog resource files: the input is a resource file, loaded
// by name through the search path as a module loads its dialogs; its
// windows, objects and strings are then looked up, copied and deleted.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_file.h"
#include "platform/uikit/uikit.h"
#include "platform/uikit/uikit_journal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = fuzzfile::dir();
  fuzzfile::write(fuzzfile::path("fuzz.res"), data, size);
  uikit::reset();
  if (UI_uiapi_SetResourceSearchPath(dir.c_str(), "E") != 0) return 0;
  const int handle = UI_uiapi_LoadResourceFile("fuzz");
  if (handle == 0) return 0;
  for (int n = -1; n <= 64; ++n) (void)UI_uiapi_FindStringById(handle, n);
  int windows = 0;
  for (UiObject* w = UI_uiapi_GetNextWin(nullptr); w && windows < 32; w = UI_uiapi_GetNextWin(w), ++windows) {
    UI_uiapi_FindWinById(handle, uikit::window_number(w));
    for (int n = 0; n <= 16; ++n) {
      UiObject* o = UI_uiapi_FindObjectByWin(w, n);
      if (!o || n == 0) continue;
      if (UiObject* copy = UI_uiapi_DupObject(o)) UI_uiapi_DeleteObject(copy);
    }
  }
  UI_uiapi_UnloadResourceFile(handle);
  return 0;
}
