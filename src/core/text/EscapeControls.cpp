/*
 * Rewrites control and direction characters as visible escapes in a single pass, leaving other
 * text unchanged.
 */
#include "text/EscapeControls.h"

namespace qv {

namespace {

bool isTerminalControl(char16_t aChar)
{
    return aChar < 0x20 || aChar == 0x7F || (aChar >= 0x80 && aChar < 0xA0);
}

bool isLayoutControl(char16_t aChar)
{
    return aChar == 0x2028 || aChar == 0x2029 || (aChar >= 0x202A && aChar <= 0x202E)
        || (aChar >= 0x2066 && aChar <= 0x2069) || aChar == 0x061C || aChar == 0x200E || aChar == 0x200F;
}

} // namespace

QString escapeControls(QStringView aText)
{
    QString result;
    result.reserve(aText.size());
    for (qsizetype i = 0; i < aText.size(); ++i) {
        const char16_t c = aText[i].unicode();
        if (isTerminalControl(c))
            result += QStringLiteral("\\x%1").arg(unsigned(c), 2, 16, QLatin1Char('0'));
        else if (isLayoutControl(c))
            result += QStringLiteral("\\u{%1}").arg(unsigned(c), 4, 16, QLatin1Char('0'));
        else if (c == u'\\' && i + 1 < aText.size() && (aText[i + 1] == u'x' || aText[i + 1] == u'u'))
            result += QStringLiteral("\\\\");
        else
            result += aText[i];
    }
    return result;
}

} // namespace qv
