#include "import/XTextStore.h"

#include "platform/Memory.h"

#include <QString>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>

namespace qv {

TXTextStore::~TXTextStore()
{
    std::free(FChars);
}

char16_t* TXTextStore::extend(qsizetype aCount)
{
    const qsizetype needed = FSize + aCount;
    if (aCount < 0 || needed > qsizetype(std::numeric_limits<quint32>::max()))
        throw std::bad_alloc();
    if (needed > FCapacity) {
        const qsizetype capacity = std::max<qsizetype>({needed, FCapacity * 2, 4096});
        void* grown = std::realloc(FChars, size_t(capacity) * sizeof(char16_t));
        if (!grown)
            throw std::bad_alloc();
        FChars = static_cast<char16_t*>(grown);
        FCapacity = capacity;
        FMapped = FSize; // the pages of a moved block are mapped again where needed
    }
    // The pages are mapped a step ahead of the texts, not the whole block:
    // after the block doubles, half of it may never be used.
    if (needed > FMapped) {
        const qsizetype mapped = std::min(FCapacity, needed + kMapStep);
        prefaultMemory(FChars + FMapped, size_t(mapped - FMapped) * sizeof(char16_t));
        FMapped = mapped;
    }
    return FChars + FSize;
}

TXTextSpan TXTextStore::add(QStringView aText)
{
    // A text of the store itself (a cell given another's text) is found
    // again after the block has moved.
    const char16_t* from = aText.utf16();
    const bool own = FChars && from >= FChars && from < FChars + FSize;
    const qsizetype offset = own ? from - FChars : 0;
    char16_t* out = extend(aText.size());
    if (own)
        from = FChars + offset;
    std::copy(from, from + aText.size(), out);
    const TXTextSpan span{quint32(FSize), quint32(aText.size())};
    FSize += aText.size();
    return span;
}

TXTextSpan TXTextStore::addUtf8(std::string_view aText)
{
    // Plain ASCII, the common case, is widened in place; anything else goes
    // through Qt's decoder so that every byte sequence reads as it always has.
    char16_t* out = extend(qsizetype(aText.size()));
    for (const char c : aText) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return add(QString::fromUtf8(aText.data(), qsizetype(aText.size())));
        *out++ = char16_t(c);
    }
    const TXTextSpan span{quint32(FSize), quint32(aText.size())};
    FSize += qsizetype(aText.size());
    return span;
}

void TXTextStore::clear()
{
    std::free(FChars);
    FChars = nullptr;
    FSize = 0;
    FCapacity = 0;
    FMapped = 0;
}

} // namespace qv
