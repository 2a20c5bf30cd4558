#pragma once

#include "import/XWorkBook.h"

#include <QString>

class QIODevice;

namespace qv {

// What one package may make the reader hold, so that a crafted file cannot
// exhaust memory. A package beyond any of them reads with status 2.
struct TXReadLimits {
    qint64 MaxEntryBytes = 64ll << 20;  // inflated size of one part
    qsizetype MaxCells = 1 << 21;       // cell objects over the whole workbook
    qsizetype MaxSharedStrings = 1 << 21;
    int MaxRows = 1 << 20;              // the largest grid a spreadsheet program makes
    int MaxCols = 1 << 14;
    // Cells of the usual shapes are taken in one step; on, every cell goes
    // through the tag reader (the two readings give the same workbook).
    bool TagByTagCells = false;
};

// Status of loadWorkbook (4 is or-ed in once per worksheet that cannot be parsed).
enum TXLoadStatus {
    xlsRead = 0,           // read completely
    xlsArchiveError = 2,   // the archive or a part could not be read, or a limit was exceeded
    xlsPartError = 3,      // the shared strings or the workbook part could not be parsed
    xlsRelationsError = 4, // a relationship part or a worksheet could not be parsed
};

// Clears aBook's sheets and reads the XLSX package into it: the worksheets in
// the order of their relationship ids, each titled with its sheet name.
int loadWorkbook(TXWorkBook& aBook, const QString& aFileName, const TXReadLimits& aLimits = {});
int loadWorkbook(TXWorkBook& aBook, QIODevice* aDevice, const TXReadLimits& aLimits = {});

} // namespace qv
