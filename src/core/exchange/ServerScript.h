#pragma once

#include "platform/SafeWrite.h"

#include <QDateTime>
#include <QString>

namespace qv {

// What the administrator's "Continue" produces: the server script and the
// operator's key file, plus the operator code and the two hashes built into
// the script.
struct TServerFiles {
    QString ScriptText;   // index.php
    QString KeyFileText;  // Operator.key
    QString OperatorCode; // kept in memory for the administrator's own publication
    QString CodeHash;     // $operCode
    QString NameHash;     // $operName
};

// The template as compiled in, with CR LF line breaks.
QString serverScriptTemplate();

// Fills the template for a website and an operator identifier (what follows
// "S-1-5-21-"), its comments in aLanguage ("en", "kk", "ru" or "uk"), at
// aUtcTime.
TServerFiles generateServerFiles(const QString& aWebsiteAddress, const QString& aIdentifier,
                                 const QString& aLanguage,
                                 const QDateTime& aUtcTime = QDateTime::currentDateTimeUtc());

// A random file name from the text filled so far: the SHA-512 of a cost-0
// bcrypt of the text (only its salt is random), a run of 0 to 19 characters
// removed within the first 107, a random alphanumeric tail of 15 to 24
// characters, all shuffled: 124 to 152 letters and digits.
QString randomServerName(const QString& aFilledSoFar);

// "dd.mm.yyyy hh:nn:ss UTC+00:00".
QString utcStamp(const QDateTime& aUtcTime);

// Writes the script as aFolder/quorvista/index.php (UTF-8 without byte-order
// mark, the folder created when missing), replacing any earlier one
// atomically. Returns the path, or empty when it cannot be written.
QString writeServerScript(const QString& aFolder, const QString& aScriptText);

// What writeServerFiles wrote, or why it wrote nothing.
struct TServerFilesWritten {
    TWriteResult Result;
    QString ScriptPath; // aFolder/quorvista/index.php
    QString KeyPath;    // aFolder/Operator.key, mode 0600, beside (not in) the uploaded folder
};

// Writes both server files or neither: the script as writeServerScript does
// and the operator's key file as aFolder/Operator.key. A previous pair stays
// as it was when either file cannot be written.
TServerFilesWritten writeServerFiles(const QString& aFolder, const TServerFiles& aFiles);

inline constexpr const char* kServerFolder = "quorvista";
inline constexpr const char* kServerScriptFile = "index.php";

} // namespace qv
