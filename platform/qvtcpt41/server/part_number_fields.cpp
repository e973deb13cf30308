#include "platform/qvtcpt41/server/part_number_fields.h"

namespace qvserver {

bool part_number_fields(const std::string& text, std::vector<PartNumberField>* out) {
  std::vector<PartNumberField> fields;
  int total = 0;
  size_t at = 0;
  while (at <= text.size()) {
    size_t comma = text.find(',', at);
    if (comma == std::string::npos) comma = text.size();
    std::string item = text.substr(at, comma - at);
    size_t colon = item.find(':');
    if (colon == std::string::npos || colon < 1 || colon > 2 || colon + 1 >= item.size() ||
        item.size() - colon - 1 > 2)
      return false;
    PartNumberField f;
    f.label = item.substr(0, colon);
    for (char c : f.label)
      if (static_cast<unsigned char>(c) <= ' ' || c == ',' || c == ':') return false;
    for (size_t i = colon + 1; i < item.size(); ++i) {
      if (item[i] < '0' || item[i] > '9') return false;
      f.width = f.width * 10 + (item[i] - '0');
    }
    total += f.width;
    if (f.width < 1 || total > 40 || fields.size() == 8) return false;
    fields.push_back(f);
    at = comma + 1;
  }
  if (fields.empty()) return false;
  if (out) *out = fields;
  return true;
}

}  // namespace qvserver
