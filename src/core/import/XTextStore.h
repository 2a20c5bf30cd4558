#pragma once

#include <QStringView>

#include <string_view>
#include <vector>

namespace qv {

// Where a text lies in a TXTextStore.
struct TXTextSpan {
    qsizetype Start = 0;
    qsizetype Size = 0;
    bool empty() const { return Size == 0; }
};

// The cell texts of a workbook, one after another in one block: a cell costs
// no allocation of its own, and every cell of a shared string refers to the
// one copy. Texts are only ever added; views hold until the next addition.
class TXTextStore {
public:
    TXTextSpan add(QStringView aText);
    // UTF-8, decoded as QString::fromUtf8 decodes it.
    TXTextSpan addUtf8(std::string_view aText);
    QStringView text(TXTextSpan aSpan) const { return QStringView(FChars.data() + aSpan.Start, aSpan.Size); }
    void clear();
    // UTF-16 units held.
    qsizetype size() const { return qsizetype(FChars.size()); }

private:
    std::vector<char16_t> FChars;
};

} // namespace qv
