// Feeds arbitrary bytes to the package reader as an XLSX file, walks every
// cell of the sheets it returns, and checks that reading every cell tag by
// tag gives the very same workbook.
#include "import/XLSXPackage.h"

#include <QBuffer>
#include <QByteArray>
#include <QHashFunctions>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// The status and the sheets as one text, each cell's text by its length and hash.
QString readingOf(const QByteArray& aBytes, bool aTagByTag)
{
    QByteArray bytes = aBytes;
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    qv::TXReadLimits limits;
    limits.MaxInflatedBytes = 4 << 20; // small limits keep every run fast
    limits.MaxCells = 1 << 16;
    limits.MaxSharedStrings = 1 << 16;
    limits.MaxGridRows = 1 << 20; // one sheet of full height: rows cost memory and time even empty
    limits.TagByTagCells = aTagByTag;
    qv::TXWorkBook book;
    QString text = QString::number(qv::loadWorkbook(book, &device, limits));
    for (int i = 0; i < book.Sheets.Count(); ++i) {
        qv::TXSheet* sheet = book.Sheets.GetSheet(i);
        text += QStringLiteral("\n%1 %2x%3").arg(sheet->Title).arg(sheet->ColCount()).arg(sheet->RowCount());
        for (int row = 0; row < sheet->RowCount() && row < 1000; ++row)
            for (int col = 0; col < sheet->ColCount() && col < 64; ++col)
                if (const qv::TXCell* cell = sheet->findCell(col, row))
                    // The length and a hash of each text: a long text used by every cell
                    // would make this reading much larger than the workbook.
                    text += QStringLiteral("\n%1,%2 %3%4 %5 %6")
                                .arg(col)
                                .arg(row)
                                .arg(int(cell->CellType))
                                .arg(cell->IsMerged ? 1 : 0)
                                .arg(cell->Data().size())
                                .arg(qHash(cell->Data()));
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(aData), qsizetype(aSize));
    if (readingOf(bytes, false) != readingOf(bytes, true))
        std::abort();
    return 0;
}
