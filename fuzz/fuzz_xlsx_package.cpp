// Feeds arbitrary bytes to the package reader as an XLSX file and walks
// every cell of the sheets it returns.
#include "import/XLSXPackage.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>

volatile size_t gSink = 0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(aData), qsizetype(aSize));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    qv::TXReadLimits limits;
    limits.MaxEntryBytes = 4 << 20; // small limits keep every run fast
    limits.MaxCells = 1 << 16;
    limits.MaxSharedStrings = 1 << 16;
    qv::TXWorkBook book;
    const int status = qv::loadWorkbook(book, &device, limits);
    size_t seen = size_t(status);
    for (int i = 0; i < book.Sheets.Count(); ++i) {
        qv::TXSheet* sheet = book.Sheets.GetSheet(i);
        seen += size_t(sheet->Title.size());
        for (int row = 0; row < sheet->RowCount() && row < 1000; ++row)
            for (int col = 0; col < sheet->ColCount() && col < 64; ++col)
                if (const qv::TXCell* cell = sheet->findCell(col, row))
                    seen += size_t(cell->text().size()) + (cell->IsMerged ? 1 : 0);
    }
    gSink = seen;
    return 0;
}
