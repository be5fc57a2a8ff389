/*
 * Replays ESC/POS bytes as a printer would and returns a Printout. Each recognised command either
 * changes the current line state (align, bold, large) or is logged by name. Text bytes gather
 * until a line feed; then they are converted to UTF-8 and stored with a copy of that state.
 * Unknown control bytes, text not in the encoding and text left after the last feed are recorded
 * as faults, and the scan carries on.
 */
#include "printing/escpos_decoder.h"

#include "support/code_page.h"

#include <string>
#include <vector>

namespace testing_support {
namespace {

// Any encoding other than "UTF-8" or "GBK" is read as GB18030. A failed conversion adds a fault
// and leaves the line's text empty.
std::string toUtf8(const std::string& text, const std::string& encoding,
                   std::vector<std::string>& faults) {
    if (encoding == "UTF-8") return text;
    const auto page = encoding == "GBK" ? support::CodePage::Gbk : support::CodePage::Gb18030;
    const auto utf8 = support::toUtf8(text, page);
    if (!utf8) {
        faults.push_back("bytes that are not " + encoding);
        return {};
    }
    return *utf8;
}

} // namespace

Printout decodeEscPos(const std::string& bytes, const std::string& encoding) {
    Printout printout;
    PrintedLine state;
    std::string pending;
    // Returns 0 past the end, so a command cut short reads its missing arguments as 0, and the
    // jump past the size ends the loop.
    const auto byteAt = [&](std::size_t at) {
        return at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0;
    };
    for (std::size_t at = 0; at < bytes.size();) {
        const unsigned char c = byteAt(at);
        if (c == 0x1B && byteAt(at + 1) == '@') {
            printout.commands.push_back("init");
            at += 2;
        } else if (c == 0x1C && byteAt(at + 1) == '&') {
            printout.commands.push_back("chinese");
            at += 2;
        } else if (c == 0x1B && byteAt(at + 1) == 'a') {
            state.align = byteAt(at + 2);
            at += 3;
        } else if (c == 0x1B && byteAt(at + 1) == 'E') {
            state.bold = byteAt(at + 2) != 0;
            at += 3;
        } else if (c == 0x1D && byteAt(at + 1) == '!') {
            state.large = byteAt(at + 2) != 0;
            at += 3;
        } else if (c == 0x1B && byteAt(at + 1) == 'd') {
            printout.commands.push_back("feed");
            at += 3;
        } else if (c == 0x1D && byteAt(at + 1) == 'V') {
            printout.commands.push_back("cut");
            at += 3;
        } else if (c == 0x1B && byteAt(at + 1) == 'p') {
            printout.commands.push_back("drawer");
            // ESC p skips the three bytes after its two command bytes unread.
            at += 5;
        } else if (c == '\n') {
            // The line takes the state in force when its feed arrives, so an ESC E 1 halfway
            // through a line makes the whole line bold.
            PrintedLine line = state;
            line.text = toUtf8(pending, encoding, printout.faults);
            printout.lines.push_back(line);
            pending.clear();
            ++at;
        } else if (c < 0x20) {
            // For example, byte 9 at offset 4 gives "an unknown command byte 9 at 4".
            printout.faults.push_back("an unknown command byte " + std::to_string(c) + " at " +
                                      std::to_string(at));
            ++at;
        } else {
            pending += static_cast<char>(c);
            ++at;
        }
    }
    if (!pending.empty()) printout.faults.push_back("text after the last line feed");
    return printout;
}

} // namespace testing_support
