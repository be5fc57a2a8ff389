#pragma once

#include <QStringList>

namespace qtui {

// The faces the program asks for, best first: Windows' own Chinese faces there, the Noto faces
// the Debian package brings on Linux. Qt takes the first one the computer has.

// The screens' text.
QStringList screenFamilies();
// The large decorative titles: a serif face.
QStringList decorativeFamilies();
// A ticket drawn for a system printer: letters one column wide and Chinese characters two.
QStringList ticketFamilies();

} // namespace qtui
