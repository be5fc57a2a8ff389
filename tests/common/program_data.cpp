#include "common/program_data.h"

#ifdef _WIN32

#include <cstdlib>

namespace testing_support {

ProgramDataIn::ProgramDataIn(const std::filesystem::path& folder) {
    if (const wchar_t* value = _wgetenv(L"ProgramData")) before_ = value;
    _wputenv_s(L"ProgramData", folder.c_str());
}

ProgramDataIn::~ProgramDataIn() {
    // An empty value takes the variable out of the environment.
    _wputenv_s(L"ProgramData", before_ ? before_->c_str() : L"");
}

} // namespace testing_support

#endif
