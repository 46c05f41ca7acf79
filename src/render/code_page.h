#pragma once

#include <cstdint>

namespace render {

// The Unicode character of a byte of single-byte text: the program's texts
// are Windows-1252, which is Latin-1 except for 0x80..0x9F (the euro sign,
// typographic quotes, dashes, ...). Bytes that code page leaves undefined
// map to themselves.
char32_t unicode_of_cp1252(std::uint8_t byte);

}  // namespace render
