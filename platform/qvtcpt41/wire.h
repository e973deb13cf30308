// The wire between the transport library and the drawing server qvserverd:
// length-prefixed binary frames on a Unix-domain stream socket, one answer
// for each request, in order.
//
// A frame is a 32-bit length (little-endian, the bytes that follow, at most
// kMaxFrame) and a body:
//   request: u16 procedure, u16 field count, the fields
//   answer:  i32 result,    u16 field count, the fields
// A field is a type byte and its value: kInt a little-endian i32; kText and
// kBlock a u32 length and that many bytes (a text at most kMaxText bytes and
// without NUL, a block at most kMaxBlock).  Every length and count is checked
// before it decides what is read or allocated; a body that is not exactly
// its fields is malformed, and a malformed frame ends its connection.
//
// The fields of each procedure are positional and listed beside it below;
// the library and the server agree on them through these names alone.
// Results are DwgServiceCode values, or the counts and negative codes of
// the registry family; 16-bit cells travel as kInt fields and are narrowed
// by the library.
#ifndef TARVEX_PLATFORM_QVTCPT41_WIRE_H
#define TARVEX_PLATFORM_QVTCPT41_WIRE_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace qvwire {

constexpr uint32_t kMaxBlock = 1u << 20;          // data of one read or write
constexpr uint32_t kMaxText = 4096;               // a text field
constexpr uint16_t kMaxFields = 24;
constexpr uint32_t kMaxFrame = kMaxBlock + 64 * 1024;  // a body with its fields
constexpr uint32_t kMinBody = 4;                  // procedure or result, count

enum FieldType : uint8_t { kInt = 1, kText = 2, kBlock = 3 };

// Procedures, with their request fields -> answer fields.  T text, I int,
// B block.  The address of a drawing is the five texts host, volume
// directory, group, user, model name ("addr" below); "root" is the host
// directory of a volume of the local host QVLOCAL, as the client's drive
// table maps it, and empty for every other host.
enum Proc : uint16_t {
  kHello = 1,       // -> (none): the server answers
  kCltVer = 10,     // T host, I major, I minor
  kSvType = 11,     // T host -> I type, I major, I minor
  kIdSet = 12,      // T host, I word0, I word1, I word2
  kIdChg = 13,      // T host, T id
  kDwgDelete = 20,  // addr, T root, I mode
  kDwgAttr = 21,    // addr, T root, I operation, B record (8 bytes) -> B status (4 bytes)
  kDwgRename = 22,  // addr, T root, T new name, I mode
  kDwgOpen = 23,    // addr, T root, I mode, T kind, I size -> I handle
  kFileOpen = 24,   // T host, T directory, T file ("" for a general file's path
                    // alone), I kind (kClientFile or kGeneralFile), I mode -> I handle
  kDwgMkdir = 25,   // addr (an empty model name), T root
  kDwgSpace = 26,   // T host, T volume directory, T root -> I free bytes (at most
                    //   2^31 - 1)
  kDwgCompress = 27,  // addr, T root, I mode (0 compress, 1 expand), I one, I option
  kDwgText = 28,   // addr, T root, B text write record (104 bytes: i16 2, i16 1, the
                    //   model text blank padded to 57 bytes, zero bytes)
  kRead = 30,       // I handle, I kind, I length -> B data
  kWrite = 31,      // I handle, I kind, B data -> I count
  kSeek = 32,       // I handle, I kind, I origin, I offset -> I position
  kClose = 33,      // I handle, I kind
  kCkHed = 40,      // T host, T directory -> T flag
  kGtUid = 41,      // T host, T directory, I option -> T user id, T password
  kFnUid = 42,      // T host, T directory, T user id, T password -> I class
  kInfUid = 43,     // T host, T user id, T password
  kCkPrv = 44,      // T host, T directory, T user id, T password, I kind, T group, T user
  kCkPr2 = 45,      // the same, then T host2, T directory2, T group2, T user2
  kGtGrp = 46,      // T host, T directory, T user id, T password, I start, I wanted
                    //   -> B names (4 bytes each); the result is their number
  kCkGrp = 47,      // T host, T directory, T user id, T password, T group
                    //   -> B widths (8 i32), B labels (8 x 2 bytes); result: fields
  kFnUsr = 48,      // T host, T directory, T user id, T password, T group, T user
  kGtUsr = 49,      // T host, T directory, T user id, T password, T group, I start,
                    //   I wanted -> B names (6 bytes each); the result is their number
  kRegistryEnd = 60,  // 40 up to here: the registry family

  // Facts of a group and user, and of one drawing ("place" is addr
  // without the model name, then T root).
  kDwgCount = 61,   // place -> I count, I limit (-1 for none); 2 when no model
  kDwgFchk = 62,    // place -> I count; 2 when no model
  kDwgFchk2 = 63,   // T host, T directory, T group, T root, B users (6 bytes each)
                    //   -> B counts (i32 each; -1 for a user the host does not
                    //   know or the account may not read)
  kDwgVersion = 64, // addr, T root -> I kind (2, 3, or 4 for LD), I number, I kind digit
  kFileType = 65,   // T host, I drive, I type -> I the type the host keeps
  kShortText = 66,  // addr, T root -> B the 200-byte short text
  kAplCount = 67,   // addr, T root -> I the number of application-data tables
  kAplIds = 68,     // addr, T root -> B pairs (i32 id, i32 size) of the tables
  kAplItem = 69,    // addr, T root, I id -> B the table's information (20 bytes)
  kAplRead = 130,   // addr, T root, I id, I offset, I length -> B the bytes read
  kAplPut = 131,    // addr, T root, I id, I mode (0 replace, 1 append), B data
  kAplDelete = 132, // addr, T root, I id
  // The same for a drawing file of a directory ("file" is T host, T
  // directory, T file name, T root: the directory's host path when the
  // host is QVLOCAL, "" for every other host).
  kFileAplCount = 150,   // file -> I the number of tables
  kFileAplIds = 151,     // file -> B pairs (i32 id, i32 size)
  kFileAplItem = 152,    // file, I id -> B information (20 bytes)
  kFileAplRead = 153,    // file, I id, I offset, I length -> B the bytes read
  kFileAplPut = 154,     // file, I id, I mode, B data
  kFileAplDelete = 155,  // file, I id

  // Lists of models.  A list lives in its session until it is closed.
  kSrtMod = 70,     // T host, B sort (i16 order, i16 key), B range (i16 first, i16 last)
  kListMake = 71,   // place, I layout (3 or 4), B list parameters -> I count, I list
  kListGet = 72,    // I list, I first (1-based), I wanted -> B records (220 bytes each);
                    //   40 when first lies beyond the list
  kListClose = 73,  // I list
  kCListMake = 74,  // T host, T directory, T root, I layout, B parameters, B sort,
                    //   B range -> I count, I list
  kCListGet = 75,   // as kListGet, records of 240 bytes
  kCListClose = 76, // I list
  kGxList = 77,     // T GX host, T group, T user, T pattern (20 positions, "?" any
                    //   character), I first, I last -> B records (180 bytes each);
                    //   40 when fewer than asked, 2 when none

  // Directories of a host's files and its drives.
  kCkDir = 80,      // T host, T directory
  kSubDirs = 81,    // T host, T directory, T pattern, I width, I from, I to
                    //   -> B names (NUL-terminated, one after another); 18 beyond the last
  kDrives = 82,     // T host, I from, I to -> B drive letters (one byte each); 18 beyond
  kFileAttr = 83,   // T host, T directory, T file -> B status text (4 bytes) of the
                    //   drawing file's header
  kDirSpace = 84,   // T host, T directory -> I free bytes (at most 2^31 - 1)

  // GX hosts: the drawings of their groups and users, copied to and from a
  // managed host.  The request goes on the managed host's connection, so
  // that the managed side acts for the logon verified there.
  kGxNew = 90,      // T GX host, T group, T user
  kGxToGx = 91,     // T GX host, T host, T directory, T root, T group, T user, T model
  kGxFromGx = 92,   // T GX host, T GX user id, T GX password, T GX group, T GX user,
                    //   T host, T directory, T root, T group, T user, B names (20 each)
                    //   -> B codes (i32 each)

  // The parts registry of a library location: addr with the library's name
  // (at most 8 characters) as the model name, then T root.  Reading it takes
  // privilege kind 1 on the group and user.
  kParCount = 100,  // addr, T root -> I the number of registrations
  kParFind = 101,   // addr, T root, I first, I last (1-based, at most 10 apart),
                    //   I separator, B key (16-byte id, 4-byte suffix; one filled
                    //   with the separator matches any) -> B records (340 bytes
                    //   each) of the matches first to last
  // Writing it takes kind 2 (adding), 3 (changing) or 4 (deleting).
  kParAdd = 102,    // addr, T root, I operation (1 add, 2 backup copy, 3
                    //   change), B records (340 bytes each) -> B results
                    //   (i32 each; operation 1: 0 added, 5001 the id and
                    //   suffix are registered already)
  kParRekey = 103,  // addr, T root, B from key, B to key (40 bytes each) -> I
                    //   the number of registrations whose key was changed
  kParDelete = 104, // addr, T root, B key (40 bytes) -> I the number deleted
};

// Kinds of open files, also checked on every handle call.
enum FileKind : int32_t { kDrawing = 1, kClientFile = 2, kGeneralFile = 3 };

struct Field {
  uint8_t type = kInt;
  int32_t value = 0;
  std::string bytes;
};

// A decoded request (proc set) or answer (result set).
struct Message {
  uint16_t proc = 0;
  int32_t result = 0;
  std::vector<Field> fields;

  bool is(size_t i, uint8_t type) const { return i < fields.size() && fields[i].type == type; }
  int32_t num(size_t i) const { return i < fields.size() ? fields[i].value : 0; }
  const std::string& str(size_t i) const {
    static const std::string empty;
    return i < fields.size() ? fields[i].bytes : empty;
  }
};

// Builds the body of one frame; frame() prefixes the length.
class Builder {
 public:
  static Builder request(uint16_t proc) {
    Builder b(2);
    b.put(proc, 2);
    b.put(0, 2);
    return b;
  }
  static Builder answer(int32_t result) {
    Builder b(4);
    b.put(static_cast<uint32_t>(result), 4);
    b.put(0, 2);
    return b;
  }
  Builder& num(int32_t v) {
    begin(kInt);
    put(static_cast<uint32_t>(v), 4);
    return *this;
  }
  // Texts are cut at kMaxText bytes (and at a NUL, as C texts are).
  Builder& text(const char* s) {
    std::string_view t = s ? std::string_view(s) : std::string_view();
    if (t.size() > kMaxText) t = t.substr(0, kMaxText);
    begin(kText);
    put(static_cast<uint32_t>(t.size()), 4);
    body_.append(t);
    return *this;
  }
  Builder& text(const std::string& s) { return text(s.c_str()); }
  // A block longer than kMaxBlock is the caller's fault; it is cut.
  Builder& block(const void* data, size_t n) {
    if (n > kMaxBlock) n = kMaxBlock;
    begin(kBlock);
    put(static_cast<uint32_t>(n), 4);
    if (n) body_.append(static_cast<const char*>(data), n);
    return *this;
  }
  std::string frame() const {
    std::string out;
    uint32_t n = static_cast<uint32_t>(body_.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
    return out + body_;
  }

 private:
  explicit Builder(size_t count_at) : count_at_(count_at) {}
  // One more field: its type byte, and the count behind the head raised.
  void begin(uint8_t type) {
    body_.push_back(static_cast<char>(type));
    uint16_t c = static_cast<uint16_t>(static_cast<uint8_t>(body_[count_at_]) |
                                       (static_cast<uint8_t>(body_[count_at_ + 1]) << 8));
    ++c;
    body_[count_at_] = static_cast<char>(c & 0xFF);
    body_[count_at_ + 1] = static_cast<char>(c >> 8);
  }
  void put(uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) body_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  std::string body_;
  size_t count_at_;
};

// Reads little-endian values from a body, never past its end.
class Reader {
 public:
  Reader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
  bool u8(uint8_t& v) {
    if (n_ - at_ < 1) return false;
    v = p_[at_++];
    return true;
  }
  bool u16(uint16_t& v) {
    if (n_ - at_ < 2) return false;
    v = static_cast<uint16_t>(p_[at_] | (p_[at_ + 1] << 8));
    at_ += 2;
    return true;
  }
  bool u32(uint32_t& v) {
    if (n_ - at_ < 4) return false;
    v = static_cast<uint32_t>(p_[at_]) | (static_cast<uint32_t>(p_[at_ + 1]) << 8) |
        (static_cast<uint32_t>(p_[at_ + 2]) << 16) | (static_cast<uint32_t>(p_[at_ + 3]) << 24);
    at_ += 4;
    return true;
  }
  bool bytes(size_t len, std::string& out) {
    if (n_ - at_ < len) return false;
    out.assign(reinterpret_cast<const char*>(p_ + at_), len);
    at_ += len;
    return true;
  }
  bool done() const { return at_ == n_; }

 private:
  const uint8_t* p_;
  size_t n_;
  size_t at_ = 0;
};

// The fields behind the head of a body; false for a malformed body.
inline bool decode_fields(Reader& r, Message& m) {
  uint16_t count = 0;
  if (!r.u16(count) || count > kMaxFields) return false;
  m.fields.clear();
  m.fields.reserve(count);
  for (uint16_t i = 0; i < count; ++i) {
    Field f;
    uint32_t v = 0;
    if (!r.u8(f.type)) return false;
    if (f.type == kInt) {
      if (!r.u32(v)) return false;
      f.value = static_cast<int32_t>(v);
    } else if (f.type == kText || f.type == kBlock) {
      if (!r.u32(v) || v > (f.type == kText ? kMaxText : kMaxBlock)) return false;
      if (!r.bytes(v, f.bytes)) return false;
      if (f.type == kText && f.bytes.find('\0') != std::string::npos) return false;
    } else {
      return false;
    }
    m.fields.push_back(std::move(f));
  }
  return r.done();
}

inline bool decode_request(const uint8_t* body, size_t n, Message& m) {
  Reader r(body, n);
  return r.u16(m.proc) && decode_fields(r, m);
}

inline bool decode_answer(const uint8_t* body, size_t n, Message& m) {
  Reader r(body, n);
  uint32_t result = 0;
  if (!r.u32(result)) return false;
  m.result = static_cast<int32_t>(result);
  return decode_fields(r, m);
}

// Looks at the start of a byte stream: 1 and the body length when a whole
// frame is there, 0 when more bytes are needed, -1 when the length is bad.
inline int frame_ready(const uint8_t* p, size_t n, uint32_t& body) {
  if (n < 4) return 0;
  body = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  if (body < kMinBody || body > kMaxFrame) return -1;
  return n - 4 >= body ? 1 : 0;
}

}  // namespace qvwire

#endif
