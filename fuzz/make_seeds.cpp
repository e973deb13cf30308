// Writes the seed corpus of the fuzz targets from the tests' drawing
// builder: small drawings in both byte orders, plain, packed and cut short
// (as a killed writer used to leave a target), and compression blocks.  Run from the top of the tree:
//   build-fuzz/bin/fuzz_seeds fuzz/corpus
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "idmsys/dwgformat/drawing_pack.h"
#include "tests/idmsys/dwgformat/drawing_builder.h"
#include "tests/idmsys/idm/archive_samples.h"
#include "tests/idmsys/idm/overlay_drawings.h"

namespace {

using dwgtest::Bytes;

// The directory is created on demand, so a new target needs only a new name. A file that cannot be
// opened is reported and left out, and the run goes on to the next seed.
void save(const std::string& dir, const std::string& name, const Bytes& b) {
  std::filesystem::create_directories(dir);
  std::string path = dir + "/" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::perror(path.c_str());
    return;
  }
  std::fwrite(b.data(), 1, b.size(), f);
  std::fclose(f);
}

// Packs in memory from the caller's bytes, without copying them first. When dwg_pack answers
// nonzero the plain bytes come back instead, so the caller gets a usable seed either way.
Bytes packed(const Bytes& plain) {
  DwgPackSource src{nullptr, plain.data(), static_cast<int32_t>(plain.size())};
  DwgPackTarget tgt{};
  if (dwg_pack(DWG_SRC_MEM, &src, 1, 0, DWG_TGT_MEM, &tgt) != 0) return plain;
  // The packed drawing lies in memory that this function must free, so it is copied out before the
  // address is released.
  Bytes out(static_cast<uint8_t*>(tgt.address), static_cast<uint8_t*>(tgt.address) + tgt.length);
  std::free(tgt.address);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::string root = argc > 1 ? argv[1] : "fuzz/corpus";
  std::vector<std::pair<std::string, Bytes>> drawings;
  for (bool big : {true, false}) {
    std::string order = big ? "be" : "le";
    // The base for both layouts below: each copies it and so keeps the same byte order and data
    // size.
    dwgtest::DrawingLayout bare;
    bare.big_endian = big;
    bare.data_bytes = 8;
    drawings.push_back({"bare_" + order, dwgtest::build_drawing(bare)});

    dwgtest::DrawingLayout s = bare;
    s.list1 = dwgtest::sparse_words(12, 1);
    s.list2 = dwgtest::sparse_words(5, 2);
    s.tables = {{7, dwgtest::sparse_bytes(64, 3)}, {42, Bytes{1, 2, 3}}, {100, dwgtest::sparse_bytes(40, 4)}};
    // Kept in a variable because three seeds come from it: plain, packed and cut.
    Bytes plain = dwgtest::build_drawing(s);
    drawings.push_back({"plain_" + order, plain});
    drawings.push_back({"packed_" + order, packed(plain)});

    dwgtest::DrawingLayout all = bare;
    all.list1 = {1, 0, 2};
    all.tables = {{10000, dwgtest::sparse_bytes(20, 5)}, {20000, Bytes(9, 0)}};
    drawings.push_back({"kinds_" + order, packed(dwgtest::build_drawing(all))});

    Bytes cut = packed(plain);
    // Half of the packed size, rounded down: 301 bytes would leave 150.
    cut.resize(cut.size() / 2);
    drawings.push_back({"cut_" + order, cut});
  }
  // A version-2 drawing: its 256-byte header and some data.
  Bytes v2(300, 0x20);
  v2[0] = 0;
  v2[1] = 1;
  // Copies exactly six bytes, so no terminator lands in the header and the bytes around the
  // signature keep their 0x20 fill.
  std::memcpy(&v2[54], DWG_HDR_SIGNATURE, 6);
  std::memcpy(&v2[124], "1234", 4);
  std::memcpy(&v2[128], "95123 ", 6);
  drawings.push_back({"version2", v2});

  // Every target gets the same set: five drawings for each of two byte orders and the version-2
  // one, 11 in all, so 44 files.
  for (const char* target : {"header", "table_dir", "unpack", "pack_file"})
    for (const auto& [name, bytes] : drawings) save(root + "/" + target, name, bytes);

  // Drawings with overlays, and the records of model lists.
  const std::vector<overlaytest::Entry> overlays = {{1, "PLAN1"}, {9, "SKIPPED"}, {1, ""}, {2, "GRID"}};
  // Goes by the string's length and not by a terminator, so zero bytes inside a record are kept.
  auto bytes_of = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
  save(root + "/overlay", "version2", bytes_of(overlaytest::version2(overlays)));
  save(root + "/overlay", "version3", bytes_of(overlaytest::version3(overlays)));
  save(root + "/overlay", "version3_packed", packed(bytes_of(overlaytest::version3(overlays))));
  save(root + "/overlay", "no_flag", bytes_of(overlaytest::version3(overlays, -1, false)));
  std::string record(220, '\0');
  record.replace(0, 20, "PLAN1               ");
  record.replace(20, 6, "P2O131");
  record.replace(48, 7, "A MODEL");
  record.replace(148, 12, "2024133\0" "1729");
  record.replace(160, 8, "USER01  ");
  record.replace(168, 12, "97100\0\0\0" "0800");
  save(root + "/idm_listrec", "w3", bytes_of(record));
  // The explicit length of 8 keeps the zero bytes, which would otherwise end the text. Bytes 23 to
  // 30 are overwritten in place, so the client and short seeds below carry this change too.
  record.replace(23, 8, std::string("M\x20 \0\0\0\0\x80", 8));
  save(root + "/idm_listrec", "w23", bytes_of(record));
  // The name takes 9 + 31 = 40 bytes here in place of the record's first 20; the rest follows
  // unchanged.
  std::string client = "plan1.qvd" + std::string(31, '\0') + record.substr(20);
  save(root + "/idm_listrec", "client", bytes_of(client));
  save(root + "/idm_listrec", "gx", bytes_of("GXMODEL             P6" + std::string(158, '\0')));
  // Ends two bytes into the text that starts at offset 148.
  save(root + "/idm_listrec", "short", bytes_of(record.substr(0, 150)));

  // Archives of the tests: whole, with a second header cut short, with an
  // entry running past the end.
  {
    using archivesamples::entry;
    std::string v3 = entry(archivesamples::drawing_v3("THREE"), archivesamples::kV3);
    std::string ld = entry(archivesamples::drawing_v3("LDX", {.version_text = "LD21"}), archivesamples::kV3);
    std::string v2 = entry(archivesamples::drawing_v2("TWO"), archivesamples::kV2, "", "");
    save(root + "/ruzuzo", "three", bytes_of(v3 + ld + v2));
    // A whole entry comes first, so a reader has to step over it to reach the damaged one.
    save(root + "/ruzuzo", "cut_header", bytes_of(v3 + v2.substr(0, 60)));
    save(root + "/ruzuzo", "past_end", bytes_of(v2 + entry(archivesamples::drawing_v3("P"), archivesamples::kV3, "G", "U", 1 << 20)));
  }

  save(root + "/compression", "sparse", dwgtest::compress(dwgtest::sparse_bytes(100, 9)));
  save(root + "/compression", "zeros", dwgtest::compress(Bytes(40, 0)));
  // Nine bytes with no zero among them, a length that is no multiple of four.
  save(root + "/compression", "dense", dwgtest::compress(Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  save(root + "/compression", "empty", dwgtest::compress(Bytes{}));
  return 0;
}
