#include "support/code_page.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdint>
#include <iconv.h>
#endif

namespace support {
namespace {

#ifdef _WIN32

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

#else

class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Converter() {
        if (isValid()) iconv_close(handle_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    std::optional<std::string> convert(std::string_view in, std::size_t maxOutPerInByte) const {
        if (!isValid()) return std::nullopt;
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        std::string out(in.size() * maxOutPerInByte, '\0');
        std::string input(in);
        char* inPtr = input.data();
        std::size_t inLeft = input.size();
        char* outPtr = out.data();
        std::size_t outLeft = out.size();
        if (iconv(handle_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
            return std::nullopt;
        out.resize(out.size() - outLeft);
        return out;
    }

private:
    bool isValid() const {
        return handle_ != reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1));
    }
    iconv_t handle_;
};

const Converter& converter(CodePage page, bool toPage) {
    thread_local const Converter gbkFrom("GBK", "UTF-8"), gbkTo("UTF-8", "GBK"),
        gb18030From("GB18030", "UTF-8"), gb18030To("UTF-8", "GB18030");
    if (page == CodePage::Gbk) return toPage ? gbkFrom : gbkTo;
    return toPage ? gb18030From : gb18030To;
}

} // namespace

std::optional<std::string> fromUtf8(std::string_view utf8, CodePage page) {
    // A character never takes more bytes in GBK than in UTF-8, nor more than twice as many in
    // GB18030.
    return converter(page, true).convert(utf8, page == CodePage::Gbk ? 1 : 2);
}

std::optional<std::string> toUtf8(std::string_view bytes, CodePage page) {
    // The single byte 0x80 (the euro sign) grows to three bytes; nothing grows more.
    return converter(page, false).convert(bytes, 3);
}

#endif

} // namespace support
