#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace qv {

// What dropping paths on the record list leaves for the import.
struct TDroppedFiles {
    QStringList Files;         // the workbooks to import, in the order found
    QStringList NotXlsx;       // dropped files whose extension is not ".xlsx"
    QStringList OpenElsewhere; // candidates another program holds open
    QStringList Protected;     // candidates that are encrypted (password protected)

    // The message shown after all paths were looked at (a localized string):
    // an open file first, then a protected one; empty when the import may
    // start (with Files not empty).
    QString message() const;
    bool canImport() const { return message().isEmpty() && !Files.isEmpty(); }
};

// Files of 3000 bytes or less are no workbooks worth reading.
inline constexpr qint64 kSmallestWorkbook = 3001;

// Looks at every dropped path: a folder gives the "*.xlsx" files directly
// inside it (sorted by name, any case of the extension); a file must end in
// ".xlsx", else aNotXlsx (when given) is called at once with its path and it
// is skipped. Candidates whose name begins with "~" (an office program's
// owner file) or that are too small are skipped silently.
TDroppedFiles acceptDroppedPaths(const QStringList& aPaths,
                                 const std::function<void(const QString&)>& aNotXlsx = {});

// An encrypted workbook is an encrypted compound file, not a ZIP package: a
// file that is no ZIP package and names "encryption" (the encryption
// descriptor) or the stream "EncryptedPackage".
bool isPasswordProtected(const QString& aPath);

} // namespace qv
