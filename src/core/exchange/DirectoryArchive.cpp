/*
 * Packs the directory database into an encrypted ZIP archive and reads it back. The archive
 * comment carries the ZIP password, sealed with the website address, and its text also yields a
 * second password for the database itself, so the comment has to be made before the archive.
 * Reading goes the other way: readArchiveComment fetches the text, openArchiveComment recovers the
 * ZIP password, and extractArchiveEntry decrypts and inflates the entry. Encryption and
 * compression are done here, while minizip only handles the container and is told to pass the
 * entry's bytes through raw.
 */
#include "exchange/DirectoryArchive.h"

#include "platform/SafeWrite.h"
#include "platform/VersionInfo.h"
#include "files/ZipDevice.h"
#include "security/Generators.h"
#include "security/Hashes.h"
#include "security/RandomSource.h"
#include "security/Sealing.h"
#include "security/ZCrypt.h"

#include <QBuffer>
#include <QFile>
#include <QStringList>

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <memory>

namespace qv {

namespace {

constexpr qsizetype kBlockLine = 64;
constexpr qsizetype kCheckLength = 64;
constexpr int kChunk = 1 << 16;
constexpr uLong kEncryptedFlag = 1;
constexpr uLong kDataDescriptorFlag = 8;
const QString kLineBreak = QStringLiteral("\r\n");

// Closes the handle on every return path; unique_ptr skips the call when opening gave null.
struct UnzipCloser {
    void operator()(void* aHandle) const { unzClose(static_cast<unzFile>(aHandle)); }
};
using UnzipHandle = std::unique_ptr<void, UnzipCloser>;

// aBuffer must be open already and must outlive the handle, which reads through it. Callers
// therefore declare the buffer first, so that it is destroyed last.
UnzipHandle openUnzip(QBuffer& aBuffer)
{
    zlib_filefunc64_def functions = zipDeviceFunctions(&aBuffer);
    return UnzipHandle(unzOpen2_64("", &functions));
}

// Raw deflate (no zlib header), as a ZIP entry stores it.
std::optional<QByteArray> deflateRaw(const QByteArray& aData)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    // deflateBound gives the largest possible output, so a single call with Z_FINISH can complete
    // the stream. Anything but Z_STREAM_END is then a failure.
    QByteArray output(qsizetype(deflateBound(&stream, uLong(aData.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(aData.constData()));
    stream.avail_in = uInt(aData.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = uInt(output.size());
    const int result = deflate(&stream, Z_FINISH);
    const qsizetype written = qsizetype(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        return std::nullopt;
    output.truncate(written);
    return output;
}

// Inflates raw deflate data into aTarget; checks CRC and size at the end.
bool inflateRawTo(const QByteArray& aData, TSafeFile& aTarget, uLong aCrc, ZPOS64_T aSize)
{
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(aData.constData()));
    stream.avail_in = uInt(aData.size());
    QByteArray chunk(kChunk, Qt::Uninitialized);
    uLong crc = crc32(0, nullptr, 0);
    ZPOS64_T total = 0;
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_out = uInt(chunk.size());
        // Z_OK means more output may follow, and Z_STREAM_END ends the loop after its last bytes
        // are written. Input that runs out shows up as another code or as a round without output.
        result = inflate(&stream, Z_NO_FLUSH);
        const qsizetype produced = chunk.size() - qsizetype(stream.avail_out);
        if (result != Z_OK && result != Z_STREAM_END)
            break;
        if (produced == 0 && result == Z_OK) {
            result = Z_DATA_ERROR; // no progress: the data ends too early
            break;
        }
        total += ZPOS64_T(produced);
        // The size is tested before the write, so bytes beyond the declared size do not reach the
        // target. The CRC is known only after the last chunk, so the caller must not commit the
        // target unless the result is true.
        if (total > aSize || !aTarget.write(chunk.constData(), produced)) {
            result = Z_DATA_ERROR;
            break;
        }
        crc = crc32(crc, reinterpret_cast<const Bytef*>(chunk.constData()), uInt(produced));
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END && crc == aCrc && total == aSize;
}

// Cuts the text into lines of 64 characters with no break after the last: 150 characters become
// lines of 64, 64 and 22.
QString wrapLines(const QString& aText)
{
    QStringList lines;
    for (qsizetype at = 0; at < aText.size(); at += kBlockLine)
        lines.append(aText.mid(at, kBlockLine));
    return lines.join(kLineBreak);
}

// The block is hashed with its inner line breaks, so both sides must pass it in wrapped form. The
// result is 64 upper-case hexadecimal digits, the length kCheckLength expects.
QString commentCheck(const QString& aBlock, const QString& aWebsiteAddress)
{
    return sha256Hex(aBlock + aWebsiteAddress).toUpper();
}

} // namespace

QString exchangeHeaderLine(const QDateTime& aUtcTime)
{
    // The digits of this line, from both version and time, feed digitWalk and so choose the
    // comment line behind the database password. Changing the format changes that choice.
    return QStringLiteral("@quorvista | ") + getVersion() + QStringLiteral(" | ")
        + aUtcTime.toUTC().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) + QStringLiteral(" UTC+00:00");
}

// Fresh random text goes into each password, so it cannot be computed again from the operator
// secret; a reader gets it from the archive comment.
QString makeArchivePassword(const QString& aOperatorSecret)
{
    RandomSource& random = randomSource();
    const QString first = randomText(random.between(16, 24));
    const QString second = randomText(random.between(16, 24));
    return shuffleText(first + QStringLiteral("0") + aOperatorSecret + second);
}

// Adds up the digits 0 to 9 and resets a whenever the sum so far equals it, using the 1-based
// position among all characters. For "112", the first digit sets a to 2 and the sum to 1, the
// second makes the sum 2, and the third sets a to 2 + 3 = 5 and the sum to 4, which gives 9. Text
// without digits gives 0.
int digitWalk(const QString& aText)
{
    int sum = 0;
    int a = 0;
    for (qsizetype i = 0; i < aText.size(); ++i) {
        const QChar c = aText[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            continue;
        const int digit = c.unicode() - '0';
        if (sum == a)
            a = digit + int(i + 1);
        sum += digit;
    }
    return sum + a;
}

TArchiveComment makeArchiveComment(const QString& aHeaderLine, const QString& aPassword,
                                   const QString& aWebsiteAddress)
{
    // openArchiveComment undoes these steps in reverse order, so a change here needs its
    // counterpart there.
    const QString sealed = seal(complement(seal(aPassword, aWebsiteAddress)), aWebsiteAddress);
    const QString block = wrapLines(mask(sealed, reversedSiteKey(aWebsiteAddress)));
    TArchiveComment comment;
    comment.Password = aPassword;
    comment.Text = aHeaderLine + QStringLiteral(" | #database") + kLineBreak + commentCheck(block, aWebsiteAddress)
        + kLineBreak + block;
    // Has to follow the assembly of the whole text, because the password comes from one of its
    // lines.
    comment.DatabasePassword = archiveDatabasePassword(comment.Text);
    return comment;
}

QString archiveDatabasePassword(const QString& aComment)
{
    const QStringList lines = aComment.split(kLineBreak);
    const int n = digitWalk(lines.value(0));
    // Lines count from 0: the header is 0, the check 1, and the block starts at 2, so a walk of 9
    // picks the block's eighth line. A comment with too few lines gives an empty password, which
    // callers must expect.
    if (n >= lines.size())
        return {};
    QString letters;
    for (QChar c : lines[n])
        if (c.isLetter())
            letters.append(c);
    return sha512Hex(letters);
}

QString openArchiveComment(const QString& aComment, const QString& aWebsiteAddress)
{
    // Line 0 is the header, line 1 the check, the rest the wrapped block.
    const qsizetype headerEnd = aComment.indexOf(kLineBreak);
    if (headerEnd < 0)
        return {};
    const qsizetype checkEnd = aComment.indexOf(kLineBreak, headerEnd + kLineBreak.size());
    if (checkEnd < 0)
        return {};
    const QString check = aComment.mid(headerEnd + kLineBreak.size(), checkEnd - headerEnd - kLineBreak.size());
    // The text from checkEnd on still begins with a line break, which trimmed() takes off; the
    // inner breaks stay because the check covers them.
    const QString block = aComment.mid(checkEnd).trimmed();
    if (check.trimmed().size() != kCheckLength || check.trimmed() != commentCheck(block, aWebsiteAddress))
        return {};
    QString masked = block;
    masked.remove(kLineBreak);
    // With another website address the check above already fails, and each failure in this
    // function gives the same empty text.
    const QString outer = unseal(unmask(masked, reversedSiteKey(aWebsiteAddress)), aWebsiteAddress);
    if (outer.isEmpty())
        return {};
    return unseal(complement(outer), aWebsiteAddress);
}

std::optional<QByteArray> packArchive(const QByteArray& aDatabase, const QString& aPassword, const QString& aComment)
{
    const std::optional<QByteArray> deflated = deflateRaw(aDatabase);
    if (!deflated)
        return std::nullopt;
    // The CRC is taken over the plain database, before compression and encryption, as the ZIP
    // format requires.
    const uLong crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(aDatabase.constData()),
                            uInt(aDatabase.size()));
    TZCrypt crypt;
    crypt.Init(aPassword, true);
    // The header goes through the cipher first and the data follows with the same cipher state, so
    // these calls cannot be swapped.
    QByteArray stored = makeZipHeader(crypt, zipCheckByteOfCrc(uint32_t(crc)));
    QByteArray data = *deflated;
    crypt.Encrypt(data);
    stored += data;

    QByteArray archive;
    QBuffer buffer(&archive);
    buffer.open(QIODevice::ReadWrite);
    zlib_filefunc64_def functions = zipDeviceFunctions(&buffer);
    zipFile zip = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &functions);
    if (!zip)
        return std::nullopt;
    zip_fileinfo info{};
    const QDateTime now = QDateTime::currentDateTime();
    info.tmz_date.tm_year = uInt(now.date().year());
    // minizip counts months from 0, QDate from 1.
    info.tmz_date.tm_mon = uInt(now.date().month() - 1);
    info.tmz_date.tm_mday = uInt(now.date().day());
    info.tmz_date.tm_hour = uInt(now.time().hour());
    info.tmz_date.tm_min = uInt(now.time().minute());
    info.tmz_date.tm_sec = uInt(now.time().second());
    // The raw argument 1 and the null password make minizip store the bytes unchanged. It
    // therefore has to be told through kEncryptedFlag that they are encrypted.
    bool ok = zipOpenNewFileInZip4_64(zip, kArchiveEntryName, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION, 1, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, 0,
                                      kEncryptedFlag, 0)
        == ZIP_OK;
    ok = ok && zipWriteInFileInZip(zip, stored.constData(), unsigned(stored.size())) == ZIP_OK;
    // In raw mode minizip does not see the plain data, so its size and CRC are handed over here.
    ok = ok && zipCloseFileInZipRaw64(zip, ZPOS64_T(aDatabase.size()), crc) == ZIP_OK;
    const QByteArray comment = aComment.toUtf8();
    // zipClose stands before the test of ok so that it also runs after a failed step and releases
    // the handle. It writes the central directory and the comment, without which the archive is
    // incomplete.
    ok = zipClose(zip, comment.constData()) == ZIP_OK && ok;
    if (!ok)
        return std::nullopt;
    return archive;
}

std::optional<QString> readArchiveComment(const QByteArray& aArchive)
{
    QBuffer buffer;
    buffer.setData(aArchive);
    buffer.open(QIODevice::ReadOnly);
    const UnzipHandle zip = openUnzip(buffer);
    if (!zip)
        return std::nullopt;
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(zip.get(), &global) != UNZ_OK)
        return std::nullopt;
    // One byte more than the comment leaves room for the terminating null, which the truncation
    // removes. An archive without a comment gives an empty text, not nullopt.
    QByteArray comment(qsizetype(global.size_comment) + 1, '\0');
    const int read = unzGetGlobalComment(zip.get(), comment.data(), uLong(comment.size()));
    if (read < 0)
        return std::nullopt;
    comment.truncate(read);
    return QString::fromUtf8(comment);
}

bool extractArchiveEntry(const QByteArray& aArchive, const QString& aPassword, const QString& aTargetPath)
{
    QBuffer buffer;
    buffer.setData(aArchive);
    buffer.open(QIODevice::ReadOnly);
    const UnzipHandle zip = openUnzip(buffer);
    if (!zip || unzGoToFirstFile(zip.get()) != UNZ_OK)
        return false;
    unz_file_info64 info{};
    char name[256] = {};
    // Passing one byte less than the buffer holds keeps the name null-terminated; a longer name is
    // cut and fails the comparison below.
    if (unzGetCurrentFileInfo64(zip.get(), &info, name, sizeof(name) - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    if (QByteArray(name) != kArchiveEntryName || !(info.flag & kEncryptedFlag) || info.compression_method != Z_DEFLATED)
        return false;

    int method = 0;
    int level = 0;
    // The last argument asks for raw reading, so the loop below receives the encrypted, still
    // deflated bytes.
    if (unzOpenCurrentFile2(zip.get(), &method, &level, 1) != UNZ_OK)
        return false;
    QByteArray raw;
    QByteArray chunk(kChunk, Qt::Uninitialized);
    for (int count = 0; (count = unzReadCurrentFile(zip.get(), chunk.data(), unsigned(chunk.size()))) != 0;) {
        if (count < 0) {
            unzCloseCurrentFile(zip.get());
            return false;
        }
        raw.append(chunk.constData(), count);
    }
    unzCloseCurrentFile(zip.get());
    // Ensures a whole encryption header is present before it is split off, and that the entry was
    // read to its full stored length.
    if (raw.size() < kZipHeaderSize || ZPOS64_T(raw.size()) != info.compressed_size)
        return false;

    TZCrypt crypt;
    crypt.Init(aPassword, false);
    // With a data descriptor the CRC follows the data, so the check byte comes from the file time
    // instead. Archives from packArchive do not set that flag and use the CRC.
    const uint8_t checkByte = (info.flag & kDataDescriptorFlag) ? zipCheckByteOfDosTime(uint32_t(info.dosDate))
                                                                : zipCheckByteOfCrc(uint32_t(info.crc));
    // This also brings the cipher to the state the data needs, so it must precede Decrypt. A wrong
    // password can pass a check this short by chance; the CRC and size in inflateRawTo then
    // decide.
    if (!checkZipHeader(crypt, raw.left(kZipHeaderSize), checkByte))
        return false;
    QByteArray data = raw.mid(kZipHeaderSize);
    crypt.Decrypt(data);

    // All or nothing, never through a link: a failed or cut-short
    // extraction leaves whatever was at aTargetPath as it was.
    TSafeFile target(aTargetPath, TFileAccess::Private);
    return target.open() && inflateRawTo(data, target, info.crc, info.uncompressed_size) && target.commit();
}

} // namespace qv
