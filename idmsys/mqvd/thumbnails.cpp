/*
 * Reads the small pictures kept in record 20000 of drawings and shows them either in a single
 * preview canvas or in the cells of a list grid. The grid is driven by its draw callback: drawing
 * a cell first fetches the page of names it belongs to, then loads the page of pictures, then
 * paints picture and name. Loaded pages sit in one heap block with the newest page first, and the
 * oldest is reused when all are taken. List positions count from 1, and 0 marks an empty cache
 * place. mqvd_pvlist_reset gives the names and pictures back.
 */
#include "idmsys/mqvd/thumbnails.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/idm/idm_strings.h"
#include "idmsys/mqvd/dialog_frame.h"
#include "idmsys/idm/model_record.h"
#include "idmsys/idm/volume_table.h"
#include "idmsys/mqvd/paged_list.h"
#include "idmsys/mqvd/thumbnail_source.h"

namespace {

constexpr int kThumbHeader = 4;
constexpr int kThumbPaletteAt = 36;       // in the record
constexpr int kThumbPreviewPalette = 32;  // in the preview buffer (the record from offset 4)
// The palette starts at byte 32 and takes 256 entries of 4 bytes, so the pixels start at 32 + 1024
// = 1056.
constexpr int kThumbPreviewBytes = 1056 + kMqvdThumbPixels;
constexpr int kThumbEntries = kMqvdThumbPages * kMqvdThumbPageCells;
constexpr int kThumbTextHeight = 20;

// Slot s describes one loaded page, and its cells are the entries from s * kMqvdThumbPageCells on;
// the two must move together. All addresses point into block, which the cache owns.
struct ThumbCache {
  uint8_t* block = nullptr;
  struct {
    int first;
    uint8_t* address;
  } slots[kMqvdThumbPages] = {};
  struct {
    int position;
    uint8_t* address;
  } entries[kThumbEntries] = {};
};

// One cache serves the whole library, so two grids shown at once would share its positions.
ThumbCache& thumbs() {
  static ThumbCache c;
  return c;
}

bool thumb_server(int type) { return type == IDM_REC_S || type == IDM_REC_X; }
bool thumb_client(int type) { return type == IDM_REC_SC || type == IDM_REC_XC; }

size_t thumb_record_size(int type) {
  switch (type) {
    case IDM_REC_S: return sizeof(IdmModelS);
    case IDM_REC_X: return sizeof(IdmModelX);
    case IDM_REC_SC: return sizeof(IdmModelSC);
    case IDM_REC_XC: return sizeof(IdmModelXC);
    default: return 0;
  }
}

// The name field of a record (types 1 to 4 begin with the short record).
char* thumb_name(int type, void* record) {
  return thumb_server(type) ? static_cast<IdmModelS*>(record)->name : static_cast<IdmModelSC*>(record)->name;
}
const char* thumb_name(int type, const void* record) { return thumb_name(type, const_cast<void*>(record)); }

// For volumes of kind 8 or 16 no record is opened. mqvd_thumb_read does not test this itself, so
// its callers have to.
bool thumb_gx(int vol) {
  const int kind = IDM_idm_vvtbl_vvtype(vol, 0);
  return kind == 8 || kind == 16;
}

// Record 20000 of a server model or a drawing file through the streamed
// application-data services.
class ThumbServiceSource : public mqvd::ThumbSource {
 public:
  ThumbServiceSource(bool client, int handle) : client_(client), handle_(handle) {}
  // The source owns the handle and closes it through the same family of services that opened it;
  // copying is deleted so that no handle is closed twice.
  ~ThumbServiceSource() override {
    int status = 0;
    client_ ? C_apl_c_clsapd(handle_, &status) : C_apl_clsapd(handle_, &status);
  }
  ThumbServiceSource(const ThumbServiceSource&) = delete;
  ThumbServiceSource& operator=(const ThumbServiceSource&) = delete;

  bool read(void* buffer, int n) override {
    int count = 0;
    const int rc = client_ ? C_apl_c_redapd(handle_, buffer, n, &count) : C_apl_redapd(handle_, buffer, n, &count);
    // A short read counts as a failure even when the service reports none.
    return rc == 0 && count == n;
  }
  bool seek(int offset) override {
    int position = 0;
    return (client_ ? C_apl_c_sekapd(handle_, 0, offset, &position) : C_apl_sekapd(handle_, 0, offset, &position)) ==
           0;
  }

 private:
  bool client_;
  int handle_;
};

std::unique_ptr<mqvd::ThumbSource> thumb_open_services(int type, const void* record) {
  const int vol = IDM_idm_idmmodel_getVol(type, record);
  const char* host = IDM_idm_vvtbl_vvname(vol, 1);
  const char* dir = IDM_idm_vvtbl_vvname(vol, 2);
  // Both names are required for client files too, although their directory comes from the record's
  // own path.
  if (host == nullptr || dir == nullptr) return nullptr;
  int handle = 0, rc = 0;
  const bool client = thumb_client(type);
  if (client) {
    const auto* r = static_cast<const IdmModelSC*>(record);
    rc = C_apl_c_opnapd(host, r->path, r->name, kMqvdThumbRecord, 1, 0, 0, &handle);
  } else {
    const auto* r = static_cast<const IdmModelS*>(record);
    rc = C_apl_opnapd(host, dir, r->group, r->user, r->name, kMqvdThumbRecord, 1, 0, 0, &handle);
  }
  if (rc != 0) return nullptr;
  return std::make_unique<ThumbServiceSource>(client, handle);
}

// Held in a function so that it is constructed at first use, even when an opener is set during
// static initialisation.
mqvd::ThumbOpener& thumb_opener() {
  static mqvd::ThumbOpener opener;
  return opener;
}

std::unique_ptr<mqvd::ThumbSource> thumb_open(int type, const void* record) {
  return thumb_opener() ? thumb_opener()(type, record) : thumb_open_services(type, record);
}

// The header, when it announces a thumbnail of the one size the pictures
// hold (anything else would not fit them).
bool thumb_header(mqvd::ThumbSource& source) {
  // Reading the header leaves the position at offset 4, where mqvd_preview_draw reads on without a
  // seek. The fourth byte is not tested.
  uint8_t h[kThumbHeader];
  return source.read(h, kThumbHeader) && h[0] == kMqvdThumbSide && h[1] == kMqvdThumbSide && h[2] == 8;
}

// Maps palette indices through the colour table into a fresh buffer and
// draws them as the 150 by 150 picture into the rectangle.
void thumb_draw_pixels(UiCanvas* canvas, const uint8_t* pixels, const int32_t colours[256], int x, int y, int width,
                       int height) {
  // The pixels are copied because cached ones must keep their palette indices: each redraw maps
  // them again through newly set colours.
  std::vector<uint8_t> mapped(pixels, pixels + kMqvdThumbPixels);
  for (uint8_t& b : mapped) b = static_cast<uint8_t>(colours[b] & 0xFF);
  UiDsImage image{kMqvdThumbSide, kMqvdThumbSide, 1, nullptr, mapped.data()};
  UI_uidsp_DrawDSImage(canvas, &image, x, y, width, height);
}

void thumb_clear_canvas(UiObject* object) {
  UiAttributePacket* packet = UI_uidsp_CreateAttributePacketEx(1, 0);
  if (packet == nullptr) return;
  // Has to come before the background is set, as it sets the background to 0 itself.
  mqvd_canvas_attr(packet, nullptr, nullptr);
  UI_uidsp_SetBackgroundValue(packet, UI_uidsp_SetAdaptiveRGBValue(0, 0, 0));
  if (UiCanvas* canvas = UI_uidsp_OpenCanvas(object, packet)) {
    UI_uidsp_ClearCanvas(canvas);
    UI_uidsp_CloseCanvas(canvas);
  }
  UI_uidsp_DestroyAttributePacket(packet);
}

int thumb_columns(UiObject* list) {
  int columns = 0;
  UI_uiapi_VaGetValues(list, UI_ATTR_LIST_COLUMNS, &columns, 0);
  // Never less than 1, because the position arithmetic divides by it.
  return columns > 0 ? columns : 1;
}

// The closed line two pixels inside the rectangle, from `top` pixels below
// its top edge on.
int thumb_frame(UiCanvas* canvas, UiAttributePacket* packet, const UiRect* rect, int top) {
  if (rect == nullptr) return 1;
  const int32_t x = rect->x, y = rect->y, w = rect->width, h = rect->height;
  // Five points, the last equal to the first, close the line. With x 10 and width 150 the sides
  // are at 12 and 157, leaving two pixels free on either side.
  const int32_t points[10] = {x + 2, y + top, x + w - 3, y + top, x + w - 3, y + h - 3, x + 2, y + h - 3, x + 2, y + top};
  UI_uidsp_SetColorValue(packet, 2);
  UI_uidsp_SetDrawMode(packet, 1);
  UI_uidsp_DrawPolyline(canvas, points, 5);
  // Puts the mode back to 0 so that later drawing with the same packet is not affected.
  UI_uidsp_SetDrawMode(packet, 0);
  return 1;
}

// The name area below a cell's picture, in blue or white with the name in
// yellow or black; or the name alone in a colour.
void thumb_text_area(const UiEvent* ev, const MqvdThumbList* dlg, bool background, int text_colour) {
  const UiDrawContext* ctx = ev->context;
  const UiRect& r = ctx->rect;
  // The name gets what the picture leaves: in a cell 170 high with a picture of 150, the lowest 20
  // rows.
  const int y = r.y + kMqvdThumbSide, h = r.height - kMqvdThumbSide;
  UiCanvas* canvas = ctx->canvas;
  if (background) {
    UI_uidsp_SetColorValue(ev->packet, dlg->cell_colours[(ctx->state & 1) ? 3 : 1]);
    UI_uidsp_FillRectangle(canvas, r.x, y, r.width, h);
  }
  UI_uidsp_SetColorValue(ev->packet, text_colour);
  UI_uidsp_DrawText(canvas, r.x, y, r.width, h, ev->text, ev->text_length);
}

}  // namespace

void mqvd::set_thumb_opener(ThumbOpener opener) { thumb_opener() = std::move(opener); }

extern "C" {

// Sets the drawing attributes and, when both palette and colours are given, turns the palette into
// 256 colour values. Each entry takes 4 bytes, of which the first three are used: entry 10 comes
// from bytes 40, 41 and 42.
void mqvd_canvas_attr(UiAttributePacket* packet, const uint8_t* palette, int32_t colours[256]) {
  UI_uidsp_SetBackgroundValue(packet, 0);
  UI_uidsp_SetMarkerSize(packet, 1);
  UI_uidsp_SetLineWidth(packet, 0);
  if (palette == nullptr || colours == nullptr) return;
  for (int i = 0; i < 256; ++i)
    colours[i] = UI_uidsp_SetAdaptiveRGBValue(palette[4 * i], palette[4 * i + 1], palette[4 * i + 2]);
}

// Returns 1 once a thumbnail has been read, even if no packet or canvas could be had to draw it,
// and 0 after clearing the canvas instead.
int mqvd_preview_draw(UiObject* canvas_object, int type, const void* record) {
  if (record == nullptr || thumb_record_size(type) == 0 || thumb_gx(IDM_idm_idmmodel_getVol(type, record))) {
    thumb_clear_canvas(canvas_object);
    return 0;
  }
  std::vector<uint8_t> buffer(kThumbPreviewBytes);
  {
    // The source lives only in this inner block, so the record is closed before drawing starts.
    std::unique_ptr<mqvd::ThumbSource> source = thumb_open(type, record);
    if (!source || !thumb_header(*source) || !source->read(buffer.data(), kThumbPreviewBytes)) {
      thumb_clear_canvas(canvas_object);
      return 0;
    }
  }
  UiAttributePacket* packet = UI_uidsp_CreateAttributePacketEx(1, 0);
  if (packet == nullptr) return 1;
  int32_t colours[256];
  mqvd_canvas_attr(packet, buffer.data() + kThumbPreviewPalette, colours);
  if (UiCanvas* canvas = UI_uidsp_OpenCanvas(canvas_object, packet)) {
    UiRect rect{};
    UI_uidsp_GetCanvasRect(canvas, &rect);
    thumb_draw_pixels(canvas, buffer.data() + 1056, colours, rect.x, rect.y, rect.width, rect.height);
    UI_uidsp_CloseCanvas(canvas);
  }
  UI_uidsp_DestroyAttributePacket(packet);
  return 1;
}

// Fills a cache slot of kMqvdThumbSlot bytes with the palette and the pixels after it, skipping
// the 32 bytes between header and palette. A failed read may leave the slot partly written, so
// only a result of 1 makes it usable.
int mqvd_thumb_read(int type, const void* record, uint8_t* slot) {
  if (record == nullptr || slot == nullptr || thumb_record_size(type) == 0) return 0;
  std::unique_ptr<mqvd::ThumbSource> source = thumb_open(type, record);
  if (!source) return 0;
  return thumb_header(*source) && source->seek(kThumbPaletteAt) && source->read(slot, kMqvdThumbSlot) ? 1 : 0;
}

// Gives null both for a position that is not loaded and for a loaded one without a picture;
// mqvd_thumb_cached tells the two apart.
void mqvd_thumb_find(int position, uint8_t** address) {
  if (address == nullptr) return;
  *address = nullptr;
  // Empty entries carry position 0, so a search for 0 would match one of them.
  if (position < 1) return;
  for (const auto& e : thumbs().entries)
    if (e.position == position) {
      *address = e.address;
      return;
    }
}

// Goes by the page and not by the picture, so a cell whose picture could not be read is not tried
// again at every redraw while its page stays loaded.
int mqvd_thumb_cached(int position) {
  for (const auto& s : thumbs().slots)
    if (s.first != 0 && position >= s.first && position < s.first + kMqvdThumbPageCells) return 1;
  return 0;
}

void mqvd_thumb_slot_get(int slot, int* first, uint8_t** address) {
  // Slots count from 1 here; a number out of range leaves the caller's variables untouched.
  if (slot < 1 || slot > kMqvdThumbPages) return;
  if (first) *first = thumbs().slots[slot - 1].first;
  if (address) *address = thumbs().slots[slot - 1].address;
}

void mqvd_thumb_slot_set(int slot, int first, uint8_t* address) {
  if (slot < 1 || slot > kMqvdThumbPages) return;
  thumbs().slots[slot - 1] = {first, address};
}

// Moves each page one slot back and forgets the last one. The first slot and its entries keep
// their old contents, which the caller must overwrite, and the last slot's address must be taken
// before the call or its memory is lost to the cache.
void mqvd_thumb_shift(void) {
  ThumbCache& c = thumbs();
  // Runs from the back so that each page is copied before it is overwritten.
  for (int s = kMqvdThumbPages - 1; s > 0; --s) {
    c.slots[s] = c.slots[s - 1];
    for (int i = 0; i < kMqvdThumbPageCells; ++i)
      c.entries[s * kMqvdThumbPageCells + i] = c.entries[(s - 1) * kMqvdThumbPageCells + i];
  }
}

// Only forgets the pages; the block itself stays allocated.
void mqvd_thumb_clear(void) {
  ThumbCache& c = thumbs();
  for (auto& s : c.slots) s = {0, nullptr};
  for (auto& e : c.entries) e = {0, nullptr};
}

// With 4 columns, row 3 and column 2 give position 2 * 4 + 2 = 10.
int mqvd_thumb_position(UiObject* list, int row, int column) {
  return (row - 1) * thumb_columns(list) + column;
}

// The reverse of mqvd_thumb_position: with 4 columns, position 10 gives row 9 / 4 + 1 = 3 and
// column 9 % 4 + 1 = 2.
void mqvd_thumb_cell_of(UiObject* list, int position, int* row, int* column) {
  const int c = thumb_columns(list);
  *row = (position - 1) / c + 1;
  *column = (position - 1) % c + 1;
}

int mqvd_thumb_grid_rows(UiObject* list, int count) {
  const int c = thumb_columns(list);
  // Rounds up: 9 items in 4 columns need 12 / 4 = 3 rows, and no items need none.
  return (count + c - 1) / c;
}

int mqvd_thumb_selected(UiObject* list, int position) {
  int row = 0, column = 0;
  mqvd_thumb_cell_of(list, position, &row, &column);
  UiListInfo info{};
  const bool on =
      UI_uiapi_ListGetInfo(list, row, column, &info) == 0 && column <= info.words[4] && info.words[2] != 0;
  mqvd_listinfo_free(&info);
  return on ? 1 : 0;
}

// Goes over whole rows, so with 9 items in 4 columns the cells 10 to 12 are handled as well.
void mqvd_thumb_deselect_all(UiObject* list, int count) {
  const int columns = thumb_columns(list), rows = mqvd_thumb_grid_rows(list, count);
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= columns; ++c) UI_uiapi_ListSelectItems(list, &r, 1, 0, c);
}

void mqvd_thumb_evict(UiObject* list, int count, int first) {
  // The first cell missing from the list ends the loop, as the last page may be shorter than
  // count.
  for (int p = first; p < first + count; ++p) {
    int row = 0, column = 0;
    mqvd_thumb_cell_of(list, p, &row, &column);
    UiListInfo info{};
    if (UI_uiapi_ListGetInfo(list, row, column, &info) != 0 || column > info.words[4]) {
      for (char* t : info.texts) std::free(t);
      break;
    }
    // Word 9 of the item is its data word.
    if (info.more[0] != 0) {
      // The cell is set again with its own text, which must stay allocated until the call is done
      // and is freed after it.
      const char* texts[1] = {info.texts[0] ? info.texts[0] : ""};
      UI_uiapi_ListAddItems(list, texts, 1, 0, 3, row, column);
    }
    for (char* t : info.texts) std::free(t);
  }
}

// Loads the page of pictures that holds the position and makes it the newest in the cache. The
// names come from the list cells, so these must be filled first; volume and directory or group and
// user come from location. Returns 1 also when the list ends within the page, and 0 for bad
// arguments, failed allocation or a cell without a name.
int mqvd_thumb_load(UiObject* list, int type, const void* location, const char* extension, int position) {
  if (thumb_record_size(type) == 0 || location == nullptr || position < 1) return 0;
  ThumbCache& c = thumbs();
  uint8_t* area = nullptr;
  if (c.block == nullptr) {
    c.block = static_cast<uint8_t*>(std::malloc(kMqvdThumbBlock));
    if (c.block == nullptr) return 0;
    mqvd_thumb_clear();
    area = c.block;
  } else {
    if (c.slots[kMqvdThumbPages - 1].first == 0) {
      // While the last slot is still empty, pages are handed out in order, so the next unused one
      // follows the newest.
      area = c.slots[0].address ? c.slots[0].address + kMqvdThumbPageBytes : c.block;
    } else {
      // The oldest page gives up its memory; its slot must be read before the shift drops it.
      mqvd_thumb_evict(list, kMqvdThumbPageCells, c.slots[kMqvdThumbPages - 1].first);
      area = c.slots[kMqvdThumbPages - 1].address;
    }
    mqvd_thumb_shift();
  }
  // First position of the page: with 20 cells a page, position 25 gives 20 * (44 / 20 - 1) + 1 =
  // 21, and position 20 gives 1.
  const int first = kMqvdThumbPageCells * ((position + kMqvdThumbPageCells - 1) / kMqvdThumbPageCells - 1) + 1;
  mqvd_thumb_slot_set(1, first, area);
  // After the shift these still hold the previous page. Clearing them keeps cells that are not
  // reached below from showing old pictures.
  for (int i = 0; i < kMqvdThumbPageCells; ++i) c.entries[i] = {0, nullptr};

  // mqvd_pvlist_getname clears and fills a whole record here, so the buffer must hold the largest
  // of the four types.
  alignas(8) unsigned char work[sizeof(IdmModelXC)];
  const int vol = IDM_idm_idmmodel_getVol(type, location);
  const bool gx = thumb_gx(vol);
  uint8_t* slot = area;
  for (int i = 0; i < kMqvdThumbPageCells; ++i, slot += kMqvdThumbSlot) {
    const int p = first + i;
    if (!mqvd_pvlist_getname(list, p, type, work)) return 1;
    char* name = thumb_name(type, work);
    if (!idm_text_present(name, 40)) return 0;
    bool read = false;
    if (!gx) {
      if (thumb_server(type)) {
        auto* r = reinterpret_cast<IdmModelS*>(work);
        const auto* l = static_cast<const IdmModelS*>(location);
        r->vol = l->vol;
        std::memcpy(r->group, l->group, sizeof r->group);
        std::memcpy(r->user, l->user, sizeof r->user);
      } else {
        auto* r = reinterpret_cast<IdmModelSC*>(work);
        const auto* l = static_cast<const IdmModelSC*>(location);
        r->vol = l->vol;
        std::memcpy(r->path, l->path, sizeof r->path);
        const size_t len = std::strlen(r->name);
        // The list shows client names without their extension, so it is put back to name the file;
        // snprintf cuts the result to the field.
        if (extension != nullptr) std::snprintf(r->name + len, sizeof r->name - len, "%s", extension);
      }
      read = mqvd_thumb_read(type, work, slot) == 1;
    }
    // The position is noted without an address when there is no picture, and the cell is then
    // drawn filled.
    c.entries[i] = {p, read ? slot : nullptr};
  }
  return 1;
}

int mqvd_pvlist_blank(UiObject* list, int count) {
  static const char* const kBlank[1] = {" "};
  UI_uiapi_ListSetDisplay(list, 1);
  int ok = 1;
  // A failed add ends the loop through its condition, so the closing ListSetDisplay call below is
  // still reached.
  for (int p = 1; p <= count && ok; ++p) {
    int row = 0, column = 0;
    mqvd_thumb_cell_of(list, p, &row, &column);
    ok = UI_uiapi_ListAddItems(list, kBlank, 1, 0, 3, row, column) == 0;
  }
  UI_uiapi_ListSetDisplay(list, 0);
  return ok ? 1 : 0;
}

int mqvd_pvlist_additem(UiObject* list, int position, int type, const void* record, int32_t data) {
  (void)data;  // the toolkit keeps no data word of its own for a cell set by text
  if (record == nullptr || thumb_record_size(type) == 0 || position < 1) return 0;
  char text[kMqvdThumbNameWidth + 1] = {};
  const char* name = thumb_name(type, record);
  // The name may fill its field without a terminator; the length is bounded, and the zeroed array
  // supplies the end.
  std::memcpy(text, name, strnlen(name, kMqvdThumbNameWidth));
  if (thumb_client(type))
    if (char* dot = std::strchr(text, '.')) *dot = '\0';
  // Twice the width, because a half-width kana of one byte in Shift-JIS takes two in EUC.
  char converted[2 * kMqvdThumbNameWidth + 1];
  IDM_idm1_idmstr_sjtoeuc(converted, text);
  const char* texts[1] = {converted};
  int row = 0, column = 0;
  mqvd_thumb_cell_of(list, position, &row, &column);
  return UI_uiapi_ListAddItems(list, texts, 1, 0, 3, row, column) == 0 ? 1 : 0;
}

int mqvd_pvlist_fill(UiObject* list, IdmMem* buffer, int first) {
  if (buffer == nullptr) return 0;
  const size_t size = thumb_record_size(static_cast<int>(buffer->type));
  if (size == 0) return 0;
  UI_uiapi_ListSetDisplay(list, 1);
  const auto* records = static_cast<const unsigned char*>(buffer->storage);
  // Record i goes to position first + i; a record that cannot be added is passed over without
  // changing the result.
  for (uint32_t i = 0; i < buffer->used; ++i)
    mqvd_pvlist_additem(list, first + static_cast<int>(i), static_cast<int>(buffer->type), records + i * size, 0);
  UI_uiapi_ListSetDisplay(list, 0);
  return 1;
}

int mqvd_pvlist_page(UiObject* list, int type, const void* location, int position) {
  if (position < 1) return 0;
  IdmMem buffer{};
  if (!IDM_idm_idmmem_init(&buffer, type) || !IDM_idm_idmmem_allocate(&buffer, 1)) return 0;
  // First position of the name page: with 50 rows a page, position 120 gives 119 / 50 * 50 + 1 =
  // 101.
  const int first = (position - 1) / kMqvdPageRows * kMqvdPageRows + 1;
  const int ok = mqvd_pagelist_fetch(type, location, &buffer, first);
  if (ok) mqvd_pvlist_fill(list, &buffer, first);
  IDM_idm_idmmem_free(&buffer);
  return ok;
}

// Turns a cell's text back into a record that is zero except for its name; the caller adds the
// location. A cell not in the list gives 0 and leaves the record untouched.
int mqvd_pvlist_getname(UiObject* list, int position, int type, void* record) {
  const size_t size = thumb_record_size(type);
  if (record == nullptr || size == 0 || position < 1) return 0;
  int row = 0, column = 0;
  mqvd_thumb_cell_of(list, position, &row, &column);
  UiListInfo info{};
  const bool found = UI_uiapi_ListGetInfo(list, row, column, &info) == 0 && column <= info.words[4];
  if (found) {
    std::memset(record, 0, size);
    char text[kMqvdThumbNameWidth + 1] = {};
    const char* cell = info.texts[0] ? info.texts[0] : "";
    std::memcpy(text, cell, strnlen(cell, kMqvdThumbNameWidth));
    // Trailing blanks must go from client names, or an extension added later would follow them.
    if (thumb_client(type))
      for (size_t n = std::strlen(text); n > 0 && text[n - 1] == ' ';) text[--n] = '\0';
    IDM_idm1_idmstr_euctosj(thumb_name(type, record), text);
  }
  for (char* t : info.texts) std::free(t);
  return found ? 1 : 0;
}

void mqvd_pvlist_reset(UiObject* list) {
  UI_uiapi_ListSetDisplay(list, 1);
  mqvd_pagelist_table_free();
  std::free(thumbs().block);
  // The null pointer makes the next mqvd_thumb_load allocate a new block, and the entries are
  // cleared because they pointed into the freed one.
  thumbs().block = nullptr;
  mqvd_thumb_clear();
  UiListInfo info{};
  if (UI_uiapi_ListGetInfo(list, 1, 1, &info) == 0) UI_uiapi_ListDeleteItems(list, 1, 0);
  for (char* t : info.texts) std::free(t);
  UI_uiapi_ListSetDisplay(list, 0);
}

int mqvd_pagelist_focus(UiCanvas* canvas, UiAttributePacket* packet, const UiRect* rect) {
  return thumb_frame(canvas, packet, rect, 2);
}

int mqvd_pvlist_focus(UiCanvas* canvas, UiAttributePacket* packet, const UiRect* rect) {
  // Starts two pixels below the picture, so the frame surrounds only the name area.
  return thumb_frame(canvas, packet, rect, kMqvdThumbSide + 2);
}

// Draws a grid cell by the event's detail and action. Detail 17 paints the whole cell (action 0),
// the name area alone (1) or the focus frame alone (2); details 8 and 24 write just the name, in
// yellow or black.
void mqvd_thumb_cell_draw(UiObject* list, UiEvent* ev, void* client) {
  auto* dlg = static_cast<MqvdThumbList*>(client);
  if (ev == nullptr || dlg == nullptr) return;
  UiDrawContext* ctx = ev->context;
  // Changes the event's own rectangle, so that picture, name and frame all keep to the picture's
  // width.
  if (ctx != nullptr) ctx->rect.width = kMqvdThumbSide;
  // Sets up the four colours the other branches use, so this event has to arrive before the first
  // cell is drawn.
  if (ev->detail == 16) {
    dlg->cell_colours[0] = UI_uidsp_SetAdaptiveRGBValue(0, 0, 0);
    dlg->cell_colours[1] = UI_uidsp_SetAdaptiveRGBValue(255, 255, 255);
    dlg->cell_colours[2] = UI_uidsp_SetAdaptiveRGBValue(255, 255, 0);
    dlg->cell_colours[3] = UI_uidsp_SetAdaptiveRGBValue(0, 0, 255);
    return;
  }
  if (ctx == nullptr || ctx->canvas == nullptr) return;
  const bool has_text = ev->text != nullptr && ev->text_length > 0;
  const bool selected = (ctx->state & 1) != 0;
  const UiRect& r = ctx->rect;
  if (ev->detail == 17 && ctx->action == 0) {
    const int p = mqvd_thumb_position(list, ev->row, ev->column);
    // The names must be fetched first, since mqvd_thumb_load reads them from the list.
    if (mqvd_pagelist_loaded(p) == 0) mqvd_pvlist_page(list, dlg->type, dlg->location, p);
    if (!mqvd_thumb_cached(p)) mqvd_thumb_load(list, dlg->type, dlg->location, dlg->extension, p);
    if (has_text) {
      uint8_t* thumb = nullptr;
      mqvd_thumb_find(p, &thumb);
      if (thumb != nullptr) {
        // Each picture has its own palette, and the colour table is shared by all cells, so it is
        // set anew for each one.
        mqvd_canvas_attr(ev->packet, thumb, dlg->colours);
        thumb_draw_pixels(ctx->canvas, thumb + kMqvdThumbPalette, dlg->colours, r.x, r.y, kMqvdThumbSide,
                          r.height - kThumbTextHeight);
      } else {
        UI_uidsp_SetColorValue(ev->packet, dlg->cell_colours[0]);
        UI_uidsp_FillRectangle(ctx->canvas, r.x, r.y, r.width, r.height);
      }
      // Comes after the picture because the plain fill above covers the name area too.
      thumb_text_area(ev, dlg, true, dlg->cell_colours[selected ? 2 : 0]);
    }
    // The frame is drawn last, or the name's background would cover it.
    if (ctx->state & 2) mqvd_pvlist_focus(ctx->canvas, ev->packet, &ctx->rect);
  } else if (ev->detail == 17 && ctx->action == 1) {
    if (has_text) thumb_text_area(ev, dlg, true, dlg->cell_colours[selected ? 2 : 0]);
  } else if (ev->detail == 17 && ctx->action == 2) {
    mqvd_pvlist_focus(ctx->canvas, ev->packet, &ctx->rect);
  } else if (ev->detail == 8 || ev->detail == 24) {
    if (has_text) thumb_text_area(ev, dlg, false, dlg->cell_colours[ev->detail == 8 ? 2 : 0]);
  }
}

}  // extern "C"
