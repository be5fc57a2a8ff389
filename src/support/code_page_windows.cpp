// Code pages on Windows: the system's own conversions, through UTF-16.
#include "support/code_page.h"

#include <windows.h>

namespace support {
namespace {

UINT windowsCodePage(CodePage page) {
    return page == CodePage::Gbk ? 936 : 54936;
}

// Through UTF-16, which the system converts every code page to and from; a character that has no
// place on the way, or bytes that are not text, give nothing.
std::optional<std::wstring> wide(std::string_view bytes, UINT codePage) {
    if (bytes.empty()) return std::wstring();
    const int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(),
                                           static_cast<int>(bytes.size()), nullptr, 0);
    if (length <= 0) return std::nullopt;
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(),
                        static_cast<int>(bytes.size()), out.data(), length);
    return out;
}

std::optional<std::string> narrow(const std::wstring& text, UINT codePage) {
    if (text.empty()) return std::string();
    // GBK has a default character for what it cannot hold: its use is the failure. UTF-8 and
    // GB18030 hold every character and take no such flag.
    const bool limited = codePage == 936;
    BOOL usedDefault = FALSE;
    const DWORD flags = limited ? WC_NO_BEST_FIT_CHARS : WC_ERR_INVALID_CHARS;
    const int length =
        WideCharToMultiByte(codePage, flags, text.data(), static_cast<int>(text.size()), nullptr, 0,
                            nullptr, limited ? &usedDefault : nullptr);
    if (length <= 0 || usedDefault) return std::nullopt;
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(codePage, flags, text.data(), static_cast<int>(text.size()), out.data(),
                        length, nullptr, nullptr);
    return out;
}

std::optional<std::string> convert(std::string_view in, UINT from, UINT to) {
    const auto text = wide(in, from);
    return text ? narrow(*text, to) : std::nullopt;
}

} // namespace

std::optional<std::string> fromUtf8(std::string_view utf8, CodePage page) {
    return convert(utf8, CP_UTF8, windowsCodePage(page));
}

std::optional<std::string> toUtf8(std::string_view bytes, CodePage page) {
    return convert(bytes, windowsCodePage(page), CP_UTF8);
}

} // namespace support
