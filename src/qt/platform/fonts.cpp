/*
 * Each list is fixed at compile time for the platform; on Windows the Noto faces follow the
 * system's own, so a computer that has them installed still matches one.
 */
#include "qt/platform/fonts.h"

namespace qtui {

QStringList screenFamilies() {
#ifdef Q_OS_WIN
    return {QStringLiteral("Microsoft YaHei"), QStringLiteral("SimSun"),
            QStringLiteral("Noto Sans CJK SC")};
#else
    return {QStringLiteral("Noto Sans CJK SC")};
#endif
}

QStringList decorativeFamilies() {
#ifdef Q_OS_WIN
    return {QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"),
            QStringLiteral("Noto Sans CJK SC")};
#else
    return {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")};
#endif
}

QStringList ticketFamilies() {
#ifdef Q_OS_WIN
    return {QStringLiteral("NSimSun"), QStringLiteral("Noto Sans Mono CJK SC"),
            QStringLiteral("Noto Sans CJK SC"), QStringLiteral("monospace")};
#else
    // The generic monospace name comes last, so with none of the named faces present the letters
    // still keep one fixed width.
    return {QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("Noto Sans CJK SC"),
            QStringLiteral("monospace")};
#endif
}

} // namespace qtui
