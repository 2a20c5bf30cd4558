#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace qv {

// The directory archive: a ZIP with one entry "quorvista.d" (the database,
// deflated, encrypted with TZCrypt under the archive password) and a comment
// that carries the sealed archive password and a check bound to the website.

inline constexpr const char* kArchiveEntryName = "quorvista.d";

// "@quorvista | VERSION | dd.mm.yyyy hh:nn:ss UTC+00:00", shared by the
// comment and the user hash list.
QString exchangeHeaderLine(const QDateTime& aUtcTime);

// The archive password: random texts of 16 to 24 characters around "0" and
// the operator secret, shuffled.
QString makeArchivePassword(const QString& aOperatorSecret);

// Digit walk over a text: sum = a = 0; for each decimal digit d at position p
// (from 1), a = d + p when sum equals a, then sum += d. The result is sum + a.
int digitWalk(const QString& aText);

// The comment of an archive and the secrets it stands for.
struct TArchiveComment {
    QString Text;             // header line, check, wrapped sealed block (CR LF)
    QString Password;         // the archive password P
    QString DatabasePassword; // D: the database inside is keyed with it
};

// Builds the comment for aPassword under aWebsiteAddress. DatabasePassword is
// empty when the comment has no line for the digit walk to pick.
TArchiveComment makeArchiveComment(const QString& aHeaderLine, const QString& aPassword,
                                   const QString& aWebsiteAddress);

// D of a comment: SHA-512 (lower-case hex) of the letters of comment line n,
// n being the digit walk over line 0. Empty when there is no line n.
QString archiveDatabasePassword(const QString& aComment);

// Checks a comment against the website address and recovers the archive
// password; empty when the check or the sealing does not hold.
QString openArchiveComment(const QString& aComment, const QString& aWebsiteAddress);

// The ZIP bytes with aDatabase as its one entry; nothing when zlib or minizip
// fail.
std::optional<QByteArray> packArchive(const QByteArray& aDatabase, const QString& aPassword,
                                      const QString& aComment);

// The comment of a ZIP; nothing when the bytes are no ZIP archive.
std::optional<QString> readArchiveComment(const QByteArray& aArchive);

// Decrypts and inflates the one entry "quorvista.d" into aTargetPath (which
// is created or truncated). False for a wrong password, damaged data, a CRC
// or size mismatch, or an archive that is not shaped as ours; the target is
// then removed.
bool extractArchiveEntry(const QByteArray& aArchive, const QString& aPassword, const QString& aTargetPath);

} // namespace qv
