/*
 * Parses a model's deformer list bytes into entries, and maps frame names to fish part numbers by
 * substring.
 */
#include "model/deformer_list.h"

#include "base/byte_reader.h"

namespace model {

std::vector<DeformerEntry> read_deformer_list(std::span<const std::uint8_t> data) {
  base::ByteReader in(data);
  std::vector<DeformerEntry> entries;
  const std::uint32_t count = in.u32();
  // Each entry takes at least 7 bytes: a count beyond that is cut short by
  // the data anyway, so nothing is reserved for it.
  for (std::uint32_t i = 0; i < count && in.ok(); ++i) {
    DeformerEntry entry;
    const std::uint8_t name_length = in.u8();
    entry.frame = in.text(name_length);
    const std::uint8_t type = in.u8();
    entry.part = in.u8();
    const std::uint32_t size = in.u32();
    const std::span<const std::uint8_t> record = in.bytes(size);
    // An entry cut off by the end of the data is dropped and ends the list.
    if (!in.ok()) break;
    // Unknown types are skipped only after their bytes are read, so the next entry starts in the
    // right place.
    if (type > static_cast<std::uint8_t>(ControlType::Eyes)) continue;
    entry.type = static_cast<ControlType>(type);
    entry.record.assign(record.begin(), record.end());
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::uint8_t part_from_name(std::string_view name) {
  struct Rule {
    std::string_view text;
    std::uint8_t part;
  };
  // Order matters because the first match wins, so a name holding both "mo" and "ey" gives 2.
  static constexpr Rule kRules[] = {{"mo", 2}, {"py", 8}, {"do", 5}, {"ta", 6}, {"ab", 7},
                                    {"pel", 3}, {"per", 4}, {"ce", 9}, {"ey", 1}};
  for (const Rule& rule : kRules) {
    if (name.find(rule.text) != std::string_view::npos) return rule.part;
  }
  return kPartNone;
}

}  // namespace model
