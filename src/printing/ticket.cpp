/*
 * Turns raw UTF-8 into text that a receipt printer prints as characters, measures it in printer
 * columns and fits it to the paper's width. Both addPair and wrapToWidth make the text printable
 * before measuring it, so widths are those of what is actually printed. characterAt decodes one
 * character and gives its bytes and its columns; displayWidth adds these up, and wrapToWidth uses
 * them to break lines.
 */
#include "printing/ticket.h"

#include "support/utf8.h"

namespace printing {
namespace {

// The character at the offset and its columns; an invalid byte counts as one of one.
std::pair<std::size_t, int> characterAt(std::string_view text, std::size_t offset) {
    const auto decoded = support::decodeUtf8(text, offset);
    if (!decoded) return {1, 1};
    // The columns come from the decoded code point alone: below 0x80 it is one column, anything
    // else is two.
    return {decoded->length, decoded->code < 0x80 ? 1 : 2};
}

} // namespace

std::string printableText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t offset = 0; offset < utf8.size();) {
        const auto decoded = support::decodeUtf8(utf8, offset);
        if (!decoded) {
            // Moving on by a single byte lets decoding pick up again at the next byte that begins
            // a valid character.
            out += '?';
            ++offset;
            continue;
        }
        const char32_t code = decoded->code;
        // These whitespace controls become a space rather than "?", so a pasted line break reads
        // as a gap in the text.
        if (code == U'\t' || code == U'\n' || code == U'\v' || code == U'\f' || code == U'\r')
            out += ' ';
        else if (code < 0x20 || (code >= 0x7F && code <= 0x9F))
            out += '?';
        else
            out.append(utf8.substr(offset, decoded->length));
        offset += decoded->length;
    }
    return out;
}

int displayWidth(std::string_view utf8) {
    int width = 0;
    for (std::size_t offset = 0; offset < utf8.size();) {
        const auto [length, columns] = characterAt(utf8, offset);
        width += columns;
        offset += length;
    }
    return width;
}

void addPair(Ticket& ticket, const std::string& rawLabel, const std::string& rawValue,
             int columns) {
    const std::string label = printableText(rawLabel);
    const std::string value = printableText(rawValue);
    // Example at 32 columns: "合计：" is 6 and "￥80" is 4, so the gap is 22 spaces; a gap of at least
    // 1 keeps label and value apart.
    const int gap = columns - displayWidth(label) - displayWidth(value);
    if (gap >= 1) {
        ticket.lines.push_back({label + std::string(static_cast<std::size_t>(gap), ' ') + value});
        return;
    }
    for (const std::string& piece : wrapToWidth(label, columns))
        ticket.lines.push_back({piece});
    for (const std::string& piece : wrapToWidth(value, columns))
        ticket.lines.push_back({piece, Align::Right});
}

// Pieces begin as one empty string, so an empty text still gives exactly one piece, and callers
// can take front().
std::vector<std::string> wrapToWidth(std::string_view raw, int columns) {
    const std::string utf8 = printableText(raw);
    std::vector<std::string> pieces(1);
    int width = 0;
    for (std::size_t offset = 0; offset < utf8.size();) {
        const auto [length, taken] = characterAt(utf8, offset);
        // A new piece is started only when the current one already holds something, so a character
        // wider than the columns (a Chinese character at 1 column) takes a piece of its own
        // instead of looping on empty pieces.
        if (width + taken > columns && width > 0) {
            pieces.emplace_back();
            width = 0;
        }
        pieces.back().append(utf8, offset, length);
        width += taken;
        offset += length;
    }
    return pieces;
}

} // namespace printing
