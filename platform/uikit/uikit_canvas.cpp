// Attribute packets, canvases and the pictures drawn into canvas and list
// objects; list cells drawn through the list's draw handler; pictures
// written as bitmap files and SVG.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/uikit/uikit.h"
#include "platform/uikit/uikit_drawing.h"
#include "platform/uikit/uikit_journal.h"

// Keeps one 8-bit picture for a canvas or list object, draws into it through packets and canvases,
// and writes it out as a bitmap and an SVG. A canvas pairs an object with a packet and looks the
// picture up on each drawing call, so a picture resized between calls does no harm, but object and
// packet must outlive the canvas. Lines, rectangles, texts and images all end in canvas_plot,
// which clips and applies the draw mode. Lists take another path: draw_list sizes the picture from
// the rows and columns and has the registered handler draw each cell.
struct UiAttributePacket {
  int kind, flags;
  int background = 0, colour = 0, mode = 0, marker = 1, line = 0;
};

// Owns neither pointer. Packet values are read at the moment of drawing, so a colour changed while
// the canvas is open counts from the next call on.
struct UiCanvas {
  UiObject* object;
  UiAttributePacket* packet;
};

namespace uikit {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  // Guards against re-entry: a handler called from draw_cells may change the list, which can lead
  // back into draw_list.
  bool drawing = false;         // a list's cells are being drawn
  bool again = false;           // and changed meanwhile
  // Set once and never cleared, so the set-up event comes once in the life of the picture, not
  // once per drawing.
  bool set_up = false;          // the list's set-up call was made
  // Made on the first drawing of the cells and kept, so what the handler sets in it during set-up
  // still holds for later cells. The picture deletes it; a handler must not destroy it.
  UiAttributePacket* packet = nullptr;  // the list's own
  ~Picture() { delete packet; }
};

// Also frees the list's packet through the destructor; null does nothing. The delete stands here
// because Picture is a complete type in this file.
void drop_picture(Picture* picture) { delete picture; }

}  // namespace uikit

namespace {

constexpr int kCanvasSide = 150;
constexpr int kCellWidth = 160, kCellHeight = 170;

// 5 by 7 glyphs, rows from the top, bit 4 the leftmost column.
struct Glyph {
  char c;
  uint8_t rows[7];
};
constexpr Glyph kGlyphs[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'_', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F}}, {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'/', {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}}, {'\\', {0x10, 0x10, 0x08, 0x04, 0x02, 0x01, 0x01}},
    {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}}, {' ', {0, 0, 0, 0, 0, 0, 0}},
};
// A hollow box, drawn for characters without a glyph. The blank has an all-zero entry in the table
// so that it does not come out as this box.
constexpr uint8_t kUnknownGlyph[7] = {0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F};

// Lower case is folded to upper case, as the table holds capitals only. Never returns null, so
// callers need no check.
const uint8_t* canvas_glyph(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const Glyph& g : kGlyphs)
    if (g.c == c) return g.rows;
  return kUnknownGlyph;
}

// The 32-bit FNV-1a hash: exclusive-or the byte in first, then multiply, with unsigned
// wrap-around. Changing the order or the constants changes the checksums in the journal.
uint32_t canvas_checksum(const uint8_t* p, size_t n) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
  return h;
}

std::string canvas_name(UiObject* o) {
  return std::to_string(uikit::window_number(o)) + "/" + std::to_string(uikit::object_number(o));
}

// Makes the picture on first use. The reference points at the object's own slot, so assigning p
// stores the new picture there. The geometry is read only at that moment; a later change of it
// does not resize a canvas object's picture.
uikit::Picture* canvas_picture(UiObject* object) {
  uikit::Picture*& p = uikit::picture_of(object);
  if (p == nullptr) {
    p = new uikit::Picture;
    int g[4] = {0, 0, 0, 0};
    UI_uiapi_VaGetValues(object, UI_ATTR_GEOMETRY, g, 0);
    // Each side is settled alone: geometry 0 0 300 0 gives 300 by 150, and a width of 5000 is cut
    // to 4096.
    p->width = g[2] > 0 ? std::min(g[2], 4096) : kCanvasSide;
    p->height = g[3] > 0 ? std::min(g[3], 4096) : kCanvasSide;
    p->pixels.assign(static_cast<size_t>(p->width) * static_cast<size_t>(p->height), 0);
  }
  return p;
}

// Also blanks the picture, so a list's cells are always drawn onto zeroed pixels. A side is at
// least 1.
void canvas_resize(uikit::Picture* p, int width, int height) {
  p->width = std::max(width, 1);
  p->height = std::max(height, 1);
  p->pixels.assign(static_cast<size_t>(p->width) * static_cast<size_t>(p->height), 0);
}

// The one place where drawing calls change single pixels. Points outside the picture are dropped
// silently, which lets callers pass negative or too large coordinates. Only the low byte of the
// value counts; in mode 1, plotting the same value twice restores the pixel.
void canvas_plot(UiCanvas* canvas, int x, int y, int value) {
  uikit::Picture* p = canvas_picture(canvas->object);
  if (x < 0 || y < 0 || x >= p->width || y >= p->height) return;
  uint8_t& px = p->pixels[static_cast<size_t>(y) * static_cast<size_t>(p->width) + static_cast<size_t>(x)];
  px = canvas->packet->mode == 1 ? static_cast<uint8_t>(px ^ value) : static_cast<uint8_t>(value);
}

// Bresenham's line for all directions, both ends included unless skipped. From 0,0 to 3,1: dx 3,
// dy -1, err 2, giving the points 0,0 1,0 2,1 3,1. The skip flags let a polyline leave out corners
// its neighbouring segments draw.
void canvas_line(UiCanvas* canvas, int x0, int y0, int x1, int y1, bool skip_first, bool skip_last) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (bool first = true;; first = false) {
    const bool last = x0 == x1 && y0 == y1;
    if (!(first && skip_first) && !(last && skip_last)) canvas_plot(canvas, x0, y0, canvas->packet->colour);
    if (last) break;
    // Taken once before both tests: the second must see the error as it was before the step in x,
    // or diagonal steps go wrong.
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
}

// Low byte first, as the bitmap format wants it, whatever the byte order of the machine.
void canvas_put16(std::string& s, uint32_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void canvas_put32(std::string& s, uint32_t v) {
  canvas_put16(s, v & 0xFFFF);
  canvas_put16(s, v >> 16);
}

std::string canvas_bmp(const uikit::Picture& p) {
  // Bitmap rows are padded to a multiple of four bytes: a width of 150 gives a stride of 152.
  const uint32_t stride = (static_cast<uint32_t>(p.width) + 3) / 4 * 4;
  // File header, info header and 256 palette entries of four bytes: the pixels begin at byte 1078.
  // The palette loop must therefore write all 256 entries, black where the colour table is
  // shorter.
  const uint32_t offset = 14 + 40 + 1024;
  std::string s = "BM";
  canvas_put32(s, offset + stride * static_cast<uint32_t>(p.height));
  canvas_put32(s, 0);
  canvas_put32(s, offset);
  canvas_put32(s, 40);
  canvas_put32(s, static_cast<uint32_t>(p.width));
  canvas_put32(s, static_cast<uint32_t>(p.height));
  canvas_put16(s, 1);
  canvas_put16(s, 8);
  canvas_put32(s, 0);
  canvas_put32(s, stride * static_cast<uint32_t>(p.height));
  canvas_put32(s, 2835);
  canvas_put32(s, 2835);
  canvas_put32(s, 256);
  canvas_put32(s, 0);
  const auto& colours = uikit::adaptive_colours();
  for (size_t i = 0; i < 256; ++i) {
    UiRgb c = i < colours.size() ? colours[i] : UiRgb{0, 0, 0};
    s.push_back(static_cast<char>(c.blue));
    s.push_back(static_cast<char>(c.green));
    s.push_back(static_cast<char>(c.red));
    s.push_back(0);
  }
  // A positive height in the header means rows are stored from the bottom up, while the picture
  // holds them from the top.
  for (int r = p.height - 1; r >= 0; --r) {
    const auto* row = p.pixels.data() + static_cast<size_t>(r) * static_cast<size_t>(p.width);
    s.append(reinterpret_cast<const char*>(row), static_cast<size_t>(p.width));
    s.append(stride - static_cast<uint32_t>(p.width), '\0');
  }
  return s;
}

// Each three bytes become four digits; a short last group is filled with "=". A lone "M" (0x4D)
// gives 19 and 16, thus "TQ==". The casts to uint8_t keep bytes above 127 from being sign-extended
// into the other digits.
std::string canvas_base64(const std::string& in) {
  static const char* const kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  for (size_t i = 0; i < in.size(); i += 3) {
    uint32_t v = static_cast<uint8_t>(in[i]) << 16;
    if (i + 1 < in.size()) v |= static_cast<uint8_t>(in[i + 1]) << 8;
    if (i + 2 < in.size()) v |= static_cast<uint8_t>(in[i + 2]);
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += i + 1 < in.size() ? kDigits[(v >> 6) & 63] : '=';
    out += i + 2 < in.size() ? kDigits[v & 63] : '=';
  }
  return out;
}

// A failed open leaves the stream in a failed state, so the one test after the flush covers
// opening, writing and flushing.
bool canvas_write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

}  // namespace

namespace uikit {

namespace {

void draw_cells(UiObject* list, Picture* p);

}  // namespace

void draw_list(UiObject* list) {
  // Only a handler for event 25 counts here, since draw_cells sends both set-up and cells under
  // that kind.
  if (!list_shows(list) || !has_handler(list, UI_EV_LIST_DRAW_FIRST)) return;
  Picture* p = canvas_picture(list);
  if (p->drawing) {
    p->again = true;
    return;
  }
  // A list that its handler changes while it draws (names of a page read
  // for a cell) is drawn once more, as the change exposes it again.
  p->drawing = true;
  // At most three passes, so a handler that changes the list on every drawing cannot keep this
  // looping. A handler may also hide the list, which ends the passes early.
  for (int pass = 0; pass < 3; ++pass) {
    p->again = false;
    draw_cells(list, p);
    if (!p->again || !list_shows(list)) break;
  }
  p->drawing = false;
}

namespace {

void draw_cells(UiObject* list, Picture* p) {
  int columns = 0;
  UI_uiapi_VaGetValues(list, UI_ATTR_LIST_COLUMNS, &columns, 0);
  columns = std::max(columns, 1);
  int g[4] = {0, 0, 0, 0};
  UI_uiapi_VaGetValues(list, UI_ATTR_GEOMETRY, g, 0);
  UiListInfo first{};
  int rows = 0, top = 1;
  // Asked only for the row count and the first shown row. When it fails, rows stays 0 and no cell
  // is drawn.
  if (UI_uiapi_ListGetInfo(list, 1, 1, &first) == 0) {
    rows = first.words[3];
    top = std::max(1, first.words[5]);
    for (char* t : first.texts) std::free(t);
  }
  // A list with a height of 400 shows 2 whole rows. One lower than a cell shows everything from
  // top on: 5 rows from row 2 give 4. An empty list still gets a picture one row high.
  const int shown = g[3] >= kCellHeight ? g[3] / kCellHeight : std::max(rows - top + 1, 1);
  canvas_resize(p, columns * kCellWidth, shown * kCellHeight);
  if (p->packet == nullptr) p->packet = UI_uidsp_CreateAttributePacketEx(1, 0);
  if (!p->set_up) {
    // Set before the event goes out, so a handler that causes another pass does not get set-up
    // again.
    p->set_up = true;
    UiEvent ev{};
    ev.kind = UI_EV_LIST_DRAW_FIRST;
    ev.detail = 16;
    ev.packet = p->packet;
    deliver(list, &ev);
  }
  // Lives on the stack and is lent to the handler through the context; the handler must not close
  // it, as closing deletes.
  UiCanvas canvas{list, p->packet};
  const int cur_row = UI_uiapi_LBoxCurRow(list), cur_col = UI_uiapi_LBoxCurCol(list);
  int drawn = 0;
  for (int r = top; r < top + shown && r <= rows; ++r) {
    for (int k = 1; k <= columns; ++k) {
      UiListInfo info{};
      // Leaves this row only; the next row is still tried. The row may have gone since rows was
      // read, as handlers can change the list.
      if (UI_uiapi_ListGetInfo(list, r, k, &info) != 0) break;
      const bool exists = k <= info.words[4];
      // Copied before the texts are freed. The event points into this copy, so the handler may use
      // the text only until it returns.
      std::string text = info.texts[0] ? info.texts[0] : "";
      const bool selected = info.words[2] != 0;
      for (char* t : info.texts) std::free(t);
      if (!exists) break;
      UiDrawContext context{};
      // Relative to the first shown row: with top 2, the cell at row 3, column 2 lies at 160,170.
      context.rect = UiRect{(k - 1) * kCellWidth, (r - top) * kCellHeight, kCellWidth, kCellHeight};
      context.state = static_cast<uint8_t>((selected ? 1 : 0) | (r == cur_row && k == cur_col ? 2 : 0));
      context.action = 0;
      context.canvas = &canvas;
      UiEvent ev{};
      ev.kind = UI_EV_LIST_DRAW_FIRST;
      ev.detail = 17;
      ev.row = r;
      ev.column = k;
      ev.text = text.c_str();
      ev.text_length = static_cast<int32_t>(text.size());
      ev.context = &context;
      ev.packet = p->packet;
      deliver(list, &ev);
      ++drawn;
    }
  }
  note_line("cells " + canvas_name(list) + " " + std::to_string(drawn) + " from row " + std::to_string(top));
}

}  // namespace

// Copies the pixels out. It looks at the slot directly instead of through canvas_picture, so
// asking does not create a picture; the outputs stay untouched on false.
bool picture_pixels(UiObject* object, int* width, int* height, std::vector<uint8_t>* pixels) {
  if (object == nullptr || picture_of(object) == nullptr) return false;
  const Picture* p = picture_of(object);
  *width = p->width;
  *height = p->height;
  *pixels = p->pixels;
  return true;
}

bool save_picture(UiObject* object, const std::string& file, std::string* why) {
  if (object == nullptr || picture_of(object) == nullptr) {
    *why = "nothing was drawn into that object";
    return false;
  }
  const std::string bmp = canvas_bmp(*picture_of(object));
  std::string svg_path = file;
  const size_t slash = svg_path.rfind('/'), dot = svg_path.rfind('.');
  // A dot counts as an extension only after the last slash: "out/p.bmp" becomes "out/p.svg", but
  // "out.d/p" becomes "out.d/p.svg".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) svg_path.resize(dot);
  svg_path += ".svg";
  const Picture& p = *picture_of(object);
  const std::string w = std::to_string(p.width), h = std::to_string(p.height);
  // The bitmap is embedded whole as a data URI, so the SVG does not depend on the other file.
  const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
                          "\" viewBox=\"0 0 " + w + " " + h + "\">\n<image width=\"" + w + "\" height=\"" + h +
                          "\" style=\"image-rendering:pixelated\" href=\"data:image/bmp;base64," +
                          canvas_base64(bmp) + "\"/>\n</svg>\n";
  // The SVG is not tried when the bitmap fails; when only the SVG fails, the bitmap stays on disk.
  if (!canvas_write(file, bmp) || !canvas_write(svg_path, svg)) {
    *why = "cannot write " + file + " or " + svg_path;
    return false;
  }
  note_line("save " + canvas_name(object) + " " + file);
  return true;
}

}  // namespace uikit

extern "C" {

UiAttributePacket* UI_uidsp_CreateAttributePacketEx(int kind, int flags) {
  // Braces set kind and flags only; the other members take their defaults, so drawing starts in
  // colour 0 and copy mode.
  return new UiAttributePacket{kind, flags};
}

int UI_uidsp_DestroyAttributePacket(UiAttributePacket* packet) {
  delete packet;
  return 0;
}

int UI_uidsp_SetBackgroundValue(UiAttributePacket* packet, int value) {
  if (packet == nullptr) return 1;
  packet->background = value;
  return 0;
}

int UI_uidsp_SetColorValue(UiAttributePacket* packet, int value) {
  if (packet == nullptr) return 1;
  packet->colour = value;
  return 0;
}

int UI_uidsp_SetDrawMode(UiAttributePacket* packet, int mode) {
  if (packet == nullptr) return 1;
  packet->mode = mode;
  return 0;
}

int UI_uidsp_SetMarkerSize(UiAttributePacket* packet, int size) {
  if (packet == nullptr) return 1;
  packet->marker = size;
  return 0;
}

int UI_uidsp_SetLineWidth(UiAttributePacket* packet, int width) {
  if (packet == nullptr) return 1;
  packet->line = width;
  return 0;
}

UiCanvas* UI_uidsp_OpenCanvas(UiObject* canvas_object, UiAttributePacket* packet) {
  if (canvas_object == nullptr || packet == nullptr) return nullptr;
  // Called for its side effect: the picture exists from opening on, so it can be saved even if
  // nothing is drawn.
  canvas_picture(canvas_object);
  return new UiCanvas{canvas_object, packet};
}

int UI_uidsp_CloseCanvas(UiCanvas* canvas) {
  delete canvas;
  return 0;
}

int UI_uidsp_GetCanvasRect(UiCanvas* canvas, UiRect* rect) {
  if (canvas == nullptr || rect == nullptr) return 1;
  const uikit::Picture* p = canvas_picture(canvas->object);
  *rect = UiRect{0, 0, static_cast<int16_t>(p->width), static_cast<int16_t>(p->height)};
  return 0;
}

int UI_uidsp_ClearCanvas(UiCanvas* canvas) {
  if (canvas == nullptr) return 1;
  uikit::Picture* p = canvas_picture(canvas->object);
  // Writes the pixels directly, so the draw mode plays no part and even exclusive-or mode clears
  // fully.
  std::fill(p->pixels.begin(), p->pixels.end(), static_cast<uint8_t>(canvas->packet->background));
  uikit::note_line("clear " + canvas_name(canvas->object));
  return 0;
}

int UI_uidsp_DrawDSImage(UiCanvas* canvas, const UiDsImage* image, int x, int y, int width, int height) {
  if (canvas == nullptr || image == nullptr || image->pixels == nullptr || image->width < 0 || image->height < 0)
    return 1;
  // Crops, never scales: a 200 by 100 image in a 150 by 150 rectangle draws its left 150 columns
  // and all 100 rows.
  const int w = std::min(width, image->width), h = std::min(height, image->height);
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c)
      canvas_plot(canvas, x + c, y + r,
                  image->pixels[static_cast<size_t>(r) * static_cast<size_t>(image->width) + static_cast<size_t>(c)]);
  char sum[16];
  std::snprintf(sum, sizeof sum, "%08x",
                canvas_checksum(image->pixels,
                                static_cast<size_t>(image->width) * static_cast<size_t>(image->height)));
  uikit::note_line("draw " + canvas_name(canvas->object) + " " + std::to_string(width) + "x" +
                   std::to_string(height) + " at " + std::to_string(x) + "," + std::to_string(y) + " " + sum);
  return 0;
}

int UI_uidsp_FillRectangle(UiCanvas* canvas, int x, int y, int width, int height) {
  if (canvas == nullptr) return 1;
  const uikit::Picture* p = canvas_picture(canvas->object);
  // Clipped before the loops, so a huge rectangle costs no more than the picture: x -5 with width
  // 10 fills columns 0 to 4.
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + width, p->width), y1 = std::min(y + height, p->height);
  for (int r = y0; r < y1; ++r)
    for (int c = x0; c < x1; ++c) canvas_plot(canvas, c, r, canvas->packet->colour);
  return 0;
}

int UI_uidsp_DrawText(UiCanvas* canvas, int x, int y, int width, int height, const char* text, int length) {
  if (canvas == nullptr || (length > 0 && text == nullptr)) return 1;
  // Centres the 7 rows in the height: 20 leaves 6 above. A lower rectangle starts at its top and
  // loses the bottom rows.
  const int top = y + std::max(0, (height - 7) / 2);
  for (int i = 0; i < length && text[i] != '\0'; ++i) {
    const int left = x + 2 + 6 * i;
    // Characters are 6 pixels apart after a margin of 2, and one that does not fit whole is left
    // out: 160 wide holds 26.
    if (left + 5 > x + width) break;
    const uint8_t* glyph = canvas_glyph(text[i]);
    for (int r = 0; r < 7 && top + r < y + height; ++r)
      for (int c = 0; c < 5; ++c)
        if (glyph[r] & (0x10 >> c)) canvas_plot(canvas, left + c, top + r, canvas->packet->colour);
  }
  return 0;
}

int UI_uidsp_DrawPolyline(UiCanvas* canvas, const int32_t* points, int count) {
  if (canvas == nullptr || count < 0 || (count > 0 && points == nullptr)) return 1;
  // The segment loop does not run for a single point, so it is plotted here.
  if (count == 1) canvas_plot(canvas, points[0], points[1], canvas->packet->colour);
  // Every point is drawn once (a closed line's end is its start), so that
  // an exclusive-or line leaves no gaps at its corners.
  const bool closed = count > 2 && points[0] == points[2 * count - 2] && points[1] == points[2 * count - 1];
  // Each segment after the first skips its start, which the one before drew. A triangle given as 4
  // points also skips the end of its third segment, the start of the first.
  for (int i = 1; i < count; ++i)
    canvas_line(canvas, points[2 * i - 2], points[2 * i - 1], points[2 * i], points[2 * i + 1], i > 1,
                closed && i == count - 1);
  return 0;
}

}  // extern "C"
