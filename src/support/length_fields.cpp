/*
 * Writes and reads length-prefixed fields, so that a joined text can be walked field by field by
 * passing the same cursor back into nextLengthField.
 */
#include "support/length_fields.h"

#include <charconv>
#include <iterator>

namespace support {

void appendLengthField(std::string& text, std::string_view field) {
    char length[24];
    const auto end = std::to_chars(std::begin(length), std::end(length), field.size()).ptr;
    text.append(length, end);
    text += ':';
    text += field;
}

std::optional<std::string_view> nextLengthField(std::string_view text, std::size_t& at) {
    const std::size_t colon = text.find(':', at);
    if (colon == std::string_view::npos) return std::nullopt;
    std::size_t length = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + colon, length);
    // The length must be nothing but decimal digits reaching the colon, and must fit in what
    // follows: "3:ab" and ":ab" both give nothing.
    if (error != std::errc() || end != text.data() + colon || length > text.size() - colon - 1)
        return std::nullopt;
    at = colon + 1 + length;
    return text.substr(colon + 1, length);
}

} // namespace support
