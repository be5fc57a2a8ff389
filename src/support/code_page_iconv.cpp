// Code pages on Linux: iconv, part of the C library.
#include "support/code_page.h"

#include <cstdint>
#include <iconv.h>

namespace support {
namespace {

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

} // namespace support
