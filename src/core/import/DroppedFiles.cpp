/*
 * Sorts dropped paths into the lists of a TDroppedFiles. A path that is neither a folder nor an
 * ".xlsx" file goes to NotXlsx at once; the rest become candidates, and judgeCandidate puts a
 * candidate into one of the other three lists or drops it without a word. The caller then asks
 * message(), which ranks the refusals, before it starts an import.
 */
#include "import/DroppedFiles.h"

#include "platform/SafeRead.h"
#include "import/ImportMessages.h"
#include "platform/FileLocks.h"

#include <QByteArrayMatcher>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qv {

namespace {

const QString kExtension = QStringLiteral(".xlsx");

bool hasXlsxExtension(const QString& aPath)
{
    return aPath.endsWith(kExtension, Qt::CaseInsensitive);
}

QStringList workbooksIn(const QString& aFolder)
{
    // QDir::Files without QDir::Hidden leaves hidden files out, and subfolders are not entered.
    // The extension is tested by the same helper as for a single file, so both ways in accept the
    // same names.
    QStringList files;
    const QFileInfoList entries = QDir(aFolder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& entry : entries)
        if (hasXlsxExtension(entry.fileName()))
            files.append(entry.absoluteFilePath());
    return files;
}

void judgeCandidate(const QString& aPath, TDroppedFiles& aResult)
{
    // A path that does not exist has size 0, so it is dropped here too. A file of 3000 bytes is
    // skipped, one of 3001 goes on.
    const QFileInfo info(aPath);
    if (info.fileName().startsWith(QLatin1Char('~')) || info.size() < kSmallestWorkbook)
        return;
    // The order decides the list: a file that is both open and encrypted is reported as open, and
    // its contents are not scanned.
    if (isFileOpenElsewhere(aPath))
        aResult.OpenElsewhere.append(aPath);
    else if (isPasswordProtected(aPath))
        aResult.Protected.append(aPath);
    else
        aResult.Files.append(info.absoluteFilePath());
}

// The UTF-16LE name of the stream that holds an encrypted package.
QByteArray encryptedPackageName()
{
    // The literal's closing zero is not part of the view, so 16 characters give 32 bytes: 45 00 6E
    // 00 and so on.
    QByteArray name;
    for (const char c : QByteArrayView("EncryptedPackage")) {
        name.append(c);
        name.append('\0');
    }
    return name;
}

} // namespace

QString TDroppedFiles::message() const
{
    if (!OpenElsewhere.isEmpty())
        return importtext::kOpenElsewhere;
    if (!Protected.isEmpty())
        return importtext::kPasswordProtected;
    return {};
}

TDroppedFiles acceptDroppedPaths(const QStringList& aPaths, const std::function<void(const QString&)>& aNotXlsx)
{
    TDroppedFiles result;
    for (const QString& path : aPaths) {
        const QFileInfo info(path);
        QStringList candidates;
        // The folder test comes first, so a folder named "x.xlsx" is listed and not taken for a
        // workbook.
        if (info.isDir()) {
            candidates = workbooksIn(path);
        } else if (hasXlsxExtension(info.fileName())) {
            candidates.append(path);
        } else {
            result.NotXlsx.append(path);
            if (aNotXlsx)
                aNotXlsx(path);
        }
        for (const QString& candidate : candidates)
            judgeCandidate(candidate, result);
    }
    return result;
}

bool isPasswordProtected(const QString& aPath)
{
    QFile file;
    if (!openRegularFile(file, aPath))
        return false;
    // peek leaves the position at the start, so the scan below still sees these four bytes.
    if (file.peek(4) == QByteArrayView("PK\x03\x04"))
        return false;
    const QByteArrayMatcher descriptor(QByteArrayLiteral("encryption"));
    const QByteArrayMatcher stream(encryptedPackageName());
    constexpr qint64 kChunk = 1 << 20;
    // 32 bytes, the longer of the two patterns. A name cut by a chunk border has at most 31 bytes
    // before it, so the kept tail holds them all. The window stays within 1 MiB plus 32 bytes.
    const qsizetype overlap = stream.pattern().size();
    QByteArray window;
    while (!file.atEnd()) {
        // Keep the tail of the previous chunk so a name split between two
        // chunks is still found.
        window = window.right(overlap) + file.read(kChunk);
        if (descriptor.indexIn(window) >= 0 || stream.indexIn(window) >= 0)
            return true;
    }
    return false;
}

} // namespace qv
