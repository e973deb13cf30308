// Where the thumbnail readers take record 20000 of a drawing from: the
// streamed application-data services of the drawing-file client, unless a
// test or fuzz target puts another source in their place.
#ifndef TARVEX_IDMSYS_MQVD_THUMBNAIL_SOURCE_H
#define TARVEX_IDMSYS_MQVD_THUMBNAIL_SOURCE_H

#include <functional>
#include <memory>

namespace mqvd {

// An open record, closed when it goes.
class ThumbSource {
 public:
  virtual ~ThumbSource() = default;
  // Reads exactly n bytes from the read position on; false otherwise.
  virtual bool read(void* buffer, int n) = 0;
  // Moves the read position to a byte offset from the record's start.
  virtual bool seek(int offset) = 0;
};

// Opens record 20000 of the model record (types 1 to 4): null when the
// record cannot be opened.
using ThumbOpener = std::function<std::unique_ptr<ThumbSource>(int type, const void* record)>;
// Puts an opener in place of the services (null: the services again).
void set_thumb_opener(ThumbOpener opener);

}  // namespace mqvd

#endif
