// Thumbnails from outside: each input is record 20000 of a drawing, put
// into a drawing file around it and read from that file by the thumbnail
// readers, into a cache slot and into a single preview.  Whatever the
// record announces, nothing may be read or written past the slot or the
// preview's buffer, and only a record of exactly 150 x 150 at 8 bits with
// all its pixel bytes is a thumbnail.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/result_codes.h"
#include "fuzz/fuzz_file.h"
#include "idmsys/dwgformat/drawing_body.h"
#include "idmsys/dwgformat/drawing_builder.h"
#include "idmsys/idm/model_record.h"
#include "idmsys/mqvd/thumbnail_source.h"
#include "idmsys/mqvd/thumbnails.h"
#include "platform/uikit/uikit.h"

namespace {

const std::string& drawing_path() {
  static const std::string path = fuzzfile::path("thumbnail.dwg");
  return path;
}

// Record 20000 of the scratch drawing, read through the drawing format.
class FileSource : public mqvd::ThumbSource {
 public:
  bool read(void* buffer, int n) override {
    int32_t count = 0;
    if (dwg_tbl_read(drawing_path().c_str(), kMqvdThumbRecord, at_, n, buffer, &count) != DWG_OK) return false;
    at_ += count;
    return count == n;
  }
  bool seek(int offset) override {
    if (offset < 0) return false;
    at_ = offset;
    return true;
  }

 private:
  int32_t at_ = 0;
};

UiObject* preview_canvas() {
  static UiObject* canvas = [] {
    std::ofstream(fuzzfile::path("thumbs.res")) << "window 1 200 200\nobject 1 1 canvas\n";
    UI_uiapi_SetResourceSearchPath(fuzzfile::dir().c_str(), "");
    mqvd::set_thumb_opener([](int, const void*) -> std::unique_ptr<mqvd::ThumbSource> {
      int32_t size = 0;
      if (dwg_tbl_size(drawing_path().c_str(), kMqvdThumbRecord, &size) != DWG_OK) return nullptr;
      return std::make_unique<FileSource>();
    });
    return UI_uiapi_FindObjectByWin(UI_uiapi_FindWinById(UI_uiapi_LoadResourceFile("thumbs"), 1), 1);
  }();
  return canvas;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  UiObject* canvas = preview_canvas();
  if (canvas == nullptr) std::abort();
  dwgtest::DrawingLayout layout;
  layout.tables.push_back({kMqvdThumbRecord, dwgtest::Bytes(data, data + size)});
  const dwgtest::Bytes drawing = dwgtest::build_drawing(layout);
  fuzzfile::write(drawing_path(), drawing.data(), drawing.size());

  const bool thumbnail = size >= 1060 + 22500 && data[0] == 150 && data[1] == 150 && data[2] == 8;
  IdmModelS record{};
  std::strcpy(record.name, "FUZZ");
  // The slot exactly as large as a cache slot, so that a read past it is
  // caught.
  std::unique_ptr<uint8_t[]> slot(new uint8_t[kMqvdThumbSlot]);
  const int read = mqvd_thumb_read(IDM_REC_S, &record, slot.get());
  if (read != (thumbnail ? 1 : 0)) std::abort();
  if (read && std::memcmp(slot.get(), data + 36, kMqvdThumbSlot) != 0) std::abort();
  if (mqvd_preview_draw(canvas, IDM_REC_S, &record) != (thumbnail ? 1 : 0)) std::abort();
  return 0;
}
