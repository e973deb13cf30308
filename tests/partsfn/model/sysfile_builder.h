// Builds parts system files for the tests: sections of items, with
// library and bill-of-materials records, written big-endian in the file's
// layout; the offsets of what was written let a test damage one word.
#ifndef TARVEX_TESTS_PARTSFN_MODEL_SYSFILE_BUILDER_H
#define TARVEX_TESTS_PARTSFN_MODEL_SYSFILE_BUILDER_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace sysfile_builder {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kCommon = 1, kBom = 2, kLibrary = 4, kPmn = 16, kHidden = 32;

inline void put32(Bytes& b, int32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> shift));
}
inline void set32(Bytes& b, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (24 - 8 * i));
}
inline void put_text(Bytes& b, const std::string& text, size_t width, char pad = ' ') {
  for (size_t i = 0; i < width; ++i) b.push_back(static_cast<uint8_t>(i < text.size() ? text[i] : pad));
}

struct Item {
  int32_t key = 0;
  Bytes value;
};
inline Item int_item(int32_t section, int32_t item, int32_t v) {
  Item i{section * 65536 + item, {}};
  put32(i.value, v);
  return i;
}
inline Item double_item(int32_t section, int32_t item, double v) {
  Item i{section * 65536 + item, {}};
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  for (int shift = 56; shift >= 0; shift -= 8) i.value.push_back(static_cast<uint8_t>(bits >> shift));
  return i;
}
inline Item text_item(int32_t section, int32_t item, const std::string& text, size_t width) {
  Item i{section * 65536 + item, {}};
  put_text(i.value, text, width);
  return i;
}

struct Record {
  std::string name;  // the library name (8) or format name (20)
  std::vector<Item> items;
};

struct Section {
  std::string name;  // blank-padded to 8
  std::vector<Item> items;
  bool has_records = false;  // BOM and LIBRARY
  std::vector<Record> records;
};

// Where things went in the file, for tests that damage a word.
struct Layout {
  std::vector<size_t> section_at;       // offset of each section's first length word
  std::vector<size_t> record_part_at;   // offset of each record part's length word (0 none)
  std::vector<std::vector<size_t>> record_at;  // offsets of each record's length word
};

inline void put_items(Bytes& b, const std::vector<Item>& items) {
  put32(b, static_cast<int32_t>(items.size()));
  for (const Item& i : items) {
    put32(b, i.key);
    put32(b, static_cast<int32_t>(i.value.size()));
    b.insert(b.end(), i.value.begin(), i.value.end());
  }
}

inline void put_block(Bytes& out, const Bytes& body) {
  put32(out, static_cast<int32_t>(body.size()) + 4);
  out.insert(out.end(), body.begin(), body.end());
}

// The whole file; `count` overrides the section count written (-1: the
// number of sections).
inline Bytes build(const std::vector<Section>& sections, Layout* layout = nullptr, int32_t count = -1) {
  Bytes out;
  put_text(out, "QV V4 PARTS SYS-FILE", 256, '\0');
  put32(out, count < 0 ? static_cast<int32_t>(sections.size()) : count);
  size_t directory = out.size();
  for (const Section& s : sections) {
    put_text(out, s.name, 8);
    put32(out, 0);
  }
  Layout l;
  for (size_t k = 0; k < sections.size(); ++k) {
    const Section& s = sections[k];
    set32(out, directory + 12 * k + 8, static_cast<int32_t>(out.size()) + 1);
    l.section_at.push_back(out.size());
    Bytes body;
    put_items(body, s.items);
    put_block(out, body);
    l.record_part_at.push_back(0);
    l.record_at.emplace_back();
    if (!s.has_records) continue;
    Bytes part;
    std::vector<size_t> at;
    for (const Record& r : s.records) {
      Bytes rec;
      put_text(rec, "", 8, '\0');
      put_text(rec, r.name, s.name == "BOM" ? 20 : 8);
      put_text(rec, "", 4, '\0');
      put_items(rec, r.items);
      at.push_back(part.size());
      put_block(part, rec);
    }
    l.record_part_at.back() = out.size();
    put32(out, static_cast<int32_t>(part.size()) + 8);
    put32(out, static_cast<int32_t>(s.records.size()));
    for (size_t& a : at) a += out.size();
    l.record_at.back() = at;
    out.insert(out.end(), part.begin(), part.end());
  }
  if (layout) *layout = l;
  return out;
}

// A library record: name, title, location and description lines.
inline Record library(const std::string& name, const std::string& title, const std::string& group,
                      const std::string& user, int lines) {
  Record r{name, {}};
  r.items.push_back(text_item(kLibrary, 501, name, 8));
  r.items.push_back(text_item(kLibrary, 601, title, 40));
  r.items.push_back(text_item(kLibrary, 701, group, 4));
  r.items.push_back(text_item(kLibrary, 702, user, 8));
  for (int i = 0; i < lines; ++i) {
    r.items.push_back(int_item(kLibrary, 301, 1 + 40 * i));
    r.items.push_back(int_item(kLibrary, 302, 40));
    r.items.push_back(int_item(kLibrary, 303, i + 1));
    r.items.push_back(text_item(kLibrary, 304, "LINE " + std::to_string(i + 1), 20));
    r.items.push_back(int_item(kLibrary, 400, i + 1));
  }
  return r;
}

// A bill-of-materials format with two columns.
inline Record bom_format(const std::string& name, double width) {
  Record r{name, {}};
  r.items.push_back(text_item(kBom, 101, "NO.", 50));
  r.items.push_back(text_item(kBom, 201, "PART ID", 50));
  r.items.push_back(text_item(kBom, 501, "QTY", 50));
  r.items.push_back(int_item(kBom, 1001, 1));
  r.items.push_back(int_item(kBom, 1002, 2));
  r.items.push_back(double_item(kBom, 1101, 3.5));
  r.items.push_back(int_item(kBom, 1201, 1));
  r.items.push_back(double_item(kBom, 1202, 7.0));
  r.items.push_back(text_item(kBom, 300, "MATERIAL", 50));
  for (int c = 0; c < 2; ++c) {
    r.items.push_back(int_item(kBom, 700, c));
    r.items.push_back(double_item(kBom, 800, width * (c + 1)));
    r.items.push_back(int_item(kBom, 900, c + 1));
  }
  r.items.push_back(int_item(kBom, 1301, 5));
  return r;
}

// A bill-of-materials format as a drafter would set one up: the sequence
// number, the part id, the first field of the library data (MATERIAL) and
// the quantity, with widths for 4, 18, 12 and 4 characters of the text
// height 3.5 times `scale`.
inline Record example_bom_format(const std::string& name, double scale) {
  Record r{name, {}};
  const double height = 3.5 * scale;
  r.items.push_back(text_item(kBom, 101, "NO.", 50));
  r.items.push_back(text_item(kBom, 201, "PART ID", 50));
  r.items.push_back(text_item(kBom, 501, "QTY", 50));
  r.items.push_back(int_item(kBom, 1001, 1));
  r.items.push_back(int_item(kBom, 1002, 2));
  r.items.push_back(double_item(kBom, 1101, height));
  r.items.push_back(int_item(kBom, 1201, 1));
  r.items.push_back(double_item(kBom, 1202, 2.0 * height));
  r.items.push_back(text_item(kBom, 300, "MATERIAL", 50));
  const struct {
    int32_t code;
    int32_t characters;
    int32_t alignment;
  } columns[] = {{10000, 4, 2}, {1001, 18, 1}, {0, 12, 1}, {10001, 4, 3}};
  for (const auto& c : columns) {
    r.items.push_back(int_item(kBom, 700, c.code));
    r.items.push_back(double_item(kBom, 800, height * c.characters));
    r.items.push_back(int_item(kBom, 900, c.alignment));
  }
  r.items.push_back(int_item(kBom, 1301, 5));
  return r;
}

// The file the tests and the examples share: COMMON (millimetres, the
// separator '|', a test level), HIDDEN, PMN, two BOM formats and three
// libraries.
inline std::vector<Section> standard_sections() {
  Section common{"COMMON", {}, false, {}};
  common.items.push_back(text_item(kCommon, 201, "|", 4));
  common.items.push_back(int_item(kCommon, 1901, 0));
  common.items.push_back(int_item(kCommon, 2501, 2));
  common.items.push_back(text_item(kCommon, 801, "PARTS TREE", 20));
  common.items.push_back(text_item(kCommon, 2601, "*", 4));
  common.items.push_back(int_item(kCommon, 2821, 0));
  Section hidden{"HIDDEN", {text_item(kHidden, 101, "HIDDEN LINES", 20), int_item(kHidden, 201, 3)}, false, {}};
  Section pmn{"PMN", {text_item(kPmn, 201, "PMN TEXT", 80)}, false, {}};
  Section bom{"BOM", {text_item(kBom, 1401, "PARTS LIST", 20), int_item(kBom, 1501, 2)}, true, {}};
  bom.records = {bom_format("STANDARD", 10.0), bom_format("WIDE", 25.0)};
  Section lib{"LIBRARY", {int_item(kLibrary, 101, 7), text_item(kLibrary, 801, "LIBRARIES", 20)}, true, {}};
  lib.records = {library("MECH", "MECHANICAL PARTS", "G1", "USER01", 2),
                 library("ELEC", "ELECTRICAL PARTS", "G2", "USER02", 1),
                 library("Pipe", "PIPING", "G3", "USER03", 3)};
  return {common, hidden, pmn, bom, lib};
}

// The example sessions' file: the standard one with formats that list
// sequence numbers, part ids and quantities.
inline std::vector<Section> example_sections() {
  std::vector<Section> s = standard_sections();
  s[3].records = {example_bom_format("STANDARD", 1.0), example_bom_format("WIDE", 1.5)};
  return s;
}

}  // namespace sysfile_builder

#endif
