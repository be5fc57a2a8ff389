#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace support {

// Texts joined so that they split back exactly whatever they hold: each one as its length in
// bytes, ":", then the text itself ("6:大厅" for 大厅).
void appendLengthField(std::string& text, std::string_view field);

// The field of `text` that starts at `at`, moving `at` past it; nothing when no whole field
// starts there.
std::optional<std::string_view> nextLengthField(std::string_view text, std::size_t& at);

} // namespace support
