/*
 * Turns a receipt ticket into ESC/POS printer bytes: settings name the text encoding, encodeText
 * converts each line's printable text into it, and escPosBytes wraps the lines in alignment, bold
 * and size commands.
 */
#include "printing/escpos.h"

#include "support/code_page.h"
#include "support/utf8.h"

namespace printing {
namespace {

constexpr char kEsc = 0x1B;
constexpr char kFs = 0x1C;
constexpr char kGs = 0x1D;

} // namespace

std::string_view encodingName(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Gb18030:
        return "GB18030";
    case TextEncoding::Gbk:
        return "GBK";
    case TextEncoding::Utf8:
        return "UTF-8";
    }
    // Reached only for a value outside the three enumerators; it falls back to GB18030.
    return "GB18030";
}

std::optional<TextEncoding> encodingNamed(std::string_view name) {
    // Names match exactly, case included, against encodingName's texts.
    for (const TextEncoding encoding :
         {TextEncoding::Gb18030, TextEncoding::Gbk, TextEncoding::Utf8})
        if (encodingName(encoding) == name) return encoding;
    return std::nullopt;
}

std::string encodeText(std::string_view text, TextEncoding encoding) {
    const std::string printable = printableText(text);
    const std::string_view utf8 = printable;
    std::string out;
    if (encoding == TextEncoding::Utf8) {
        for (std::size_t offset = 0; offset < utf8.size();) {
            const auto decoded = support::decodeUtf8(utf8, offset);
            // A byte that does not start a valid sequence becomes one "?" and is skipped on its
            // own, so the rest of the line still prints.
            out += decoded ? std::string(utf8.substr(offset, decoded->length)) : "?";
            offset += decoded ? decoded->length : 1;
        }
        return out;
    }
    // Character by character: one the printer's code page cannot hold prints as "?".
    const support::CodePage page =
        encoding == TextEncoding::Gbk ? support::CodePage::Gbk : support::CodePage::Gb18030;
    for (std::size_t offset = 0; offset < utf8.size();) {
        const auto decoded = support::decodeUtf8(utf8, offset);
        const std::size_t length = decoded ? decoded->length : 1;
        const auto bytes =
            decoded ? support::fromUtf8(utf8.substr(offset, length), page) : std::nullopt;
        out += bytes ? *bytes : "?";
        offset += length;
    }
    return out;
}

std::string escPosBytes(const Ticket& ticket, TextEncoding encoding) {
    std::string bytes{kEsc, '@'};
    // FS & turns on the printer's Chinese character mode, which the GB bytes need; UTF-8 printers
    // get no such command.
    if (encoding != TextEncoding::Utf8) bytes += std::string{kFs, '&'};
    for (const TicketLine& line : ticket.lines) {
        bytes += std::string{kEsc, 'a',
                             static_cast<char>(line.align == Align::Left     ? 0
                                               : line.align == Align::Center ? 1
                                                                             : 2)};
        bytes += std::string{kEsc, 'E', static_cast<char>(line.bold ? 1 : 0)};
        // 0x11 doubles both width and height; 0 is normal size.
        bytes += std::string{kGs, '!', static_cast<char>(line.large ? 0x11 : 0x00)};
        bytes += encodeText(line.text, encoding);
        bytes += '\n';
    }
    // Bold, size and alignment are set back to plain after the last line.
    bytes += std::string{kEsc, 'E', 0, kGs, '!', 0, kEsc, 'a', 0};
    // ESC d 4 feeds four lines, then GS V 1 makes a partial cut.
    if (ticket.cut) bytes += std::string{kEsc, 'd', 4, kGs, 'V', 1};
    // Pin 2, on for 50 ms and off for 250 ms: the usual drawer's kick.
    if (ticket.openDrawer) bytes += std::string{kEsc, 'p', 0, 25, static_cast<char>(125)};
    return bytes;
}

} // namespace printing
