#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace support {

// The Chinese code pages the program writes and reads besides UTF-8: GBK, which a Chinese Windows
// desktop and the database files use, and GB18030, which receipt printers take.
enum class CodePage { Gbk, Gb18030 };

// The text in the code page, or from it into UTF-8: nothing when a character has no place there
// (or the bytes are no text of the code page). iconv does it on Linux, the system's code pages
// (936 and 54936) on Windows: the same bytes for the same text.
std::optional<std::string> fromUtf8(std::string_view utf8, CodePage page);
std::optional<std::string> toUtf8(std::string_view bytes, CodePage page);

} // namespace support
