#pragma once

#include <QStringView>

#include <string_view>

namespace qv {

// Where a text lies in a TXTextStore. A store holds at most 2^32 - 1 units
// (far beyond any read's text budget), so that a span, which every cell
// holds, takes 8 bytes.
struct TXTextSpan {
    quint32 Start = 0;
    quint32 Size = 0;
    bool empty() const { return Size == 0; }
};

// The cell texts of a workbook, one after another in one block: a cell costs
// no allocation of its own, and every cell of a shared string refers to the
// one copy. Texts are only ever added; views hold until the next addition.
class TXTextStore {
public:
    TXTextStore() = default;
    ~TXTextStore();
    TXTextStore(const TXTextStore&) = delete;
    TXTextStore& operator=(const TXTextStore&) = delete;

    // Both throw std::bad_alloc when the store would grow beyond 2^32 - 1 units.
    TXTextSpan add(QStringView aText);
    // UTF-8, decoded as QString::fromUtf8 decodes it.
    TXTextSpan addUtf8(std::string_view aText);
    QStringView text(TXTextSpan aSpan) const { return QStringView(FChars + aSpan.Start, aSpan.Size); }
    void clear();
    // Drops every text added after the store held aSize units (their spans
    // are no longer valid); the memory stays for the texts that follow.
    void truncate(qsizetype aSize)
    {
        if (aSize >= 0 && aSize < FSize)
            FSize = aSize;
    }
    // UTF-16 units held.
    qsizetype size() const { return FSize; }

private:
    // Room for aCount more units; where they go.
    char16_t* extend(qsizetype aCount);

    // A block of the C allocator, grown with realloc: a large block moves
    // by remapping its pages, neither copied nor touched again, and the new
    // room is not cleared before the texts are written into it (a sheet of
    // a few megabytes spent more on growing a vector than on its texts).
    char16_t* FChars = nullptr;
    qsizetype FSize = 0;
    qsizetype FCapacity = 0;
    qsizetype FMapped = 0; // units whose pages have been mapped in one call
    static constexpr qsizetype kMapStep = 128 << 10;
};

} // namespace qv
