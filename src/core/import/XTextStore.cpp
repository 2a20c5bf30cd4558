#include "import/XTextStore.h"

#include <QString>

#include <algorithm>

namespace qv {

TXTextSpan TXTextStore::add(QStringView aText)
{
    const TXTextSpan span{qsizetype(FChars.size()), aText.size()};
    FChars.insert(FChars.end(), aText.utf16(), aText.utf16() + aText.size());
    return span;
}

TXTextSpan TXTextStore::addUtf8(std::string_view aText)
{
    // Plain ASCII, the common case, is widened in place; anything else goes
    // through Qt's decoder so that every byte sequence reads as it always has.
    const size_t start = FChars.size();
    FChars.resize(start + aText.size());
    char16_t* out = FChars.data() + start;
    for (const char c : aText) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            FChars.resize(start);
            return add(QString::fromUtf8(aText.data(), qsizetype(aText.size())));
        }
        *out++ = char16_t(c);
    }
    return {qsizetype(start), qsizetype(aText.size())};
}

void TXTextStore::clear()
{
    FChars.clear();
    FChars.shrink_to_fit();
}

} // namespace qv
