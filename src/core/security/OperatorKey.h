#pragma once

#include <QString>
#include <QStringList>

namespace qv {

// The operator identifier: what follows "S-1-5-21-" in an account SID.
inline constexpr const char* kSidPrefix = "S-1-5-21-";

// The identifier entry filter, applied on every change of the field: a pasted
// "S-1-5-21-" prefix (as often as it occurs) and everything before it goes,
// "--" becomes "-", and only digits and "-" stay. aCaret moves left once for
// each removal step that applied.
struct TFilteredIdentifier {
    QString Text;
    int Caret = 0;
};
TFilteredIdentifier filterIdentifier(const QString& aText, int aCaret);

// Longer than 34 characters, digits and exactly three "-", a digit at both ends.
bool isValidIdentifier(const QString& aIdentifier);

// What the administrator hands out: the key file text, the two hashes that go
// into the server script ($operCode and $operName) and the operator code.
struct TIssuedKey {
    QString KeyFileText;
    QString CodeHash; // bcrypt(operator code, 12)
    QString NameHash; // bcrypt(user agent token of the operator SID, 12)
    QString OperatorCode;
};

// Issues a new key bound to the website address and the operator's account.
TIssuedKey issueOperatorKey(const QString& aWebsiteAddress, const QString& aIdentifier);

// The result of reading a dropped key file.
enum class TKeyFileStatus {
    Ok,
    MultipleFiles,
    WrongFile,        // empty, or not named Operator.key
    ContentMismatch,  // edited, or made for another website
    AccountMismatch,  // made for another account
    KeyDataNotFound,  // decoding failed
    ReadFailed,       // the file could not be read at all: restart
};

struct TKeyFileResult {
    TKeyFileStatus Status = TKeyFileStatus::Ok;
    QString OperatorCode;
    QString message() const; // localized string; empty for Ok and ReadFailed
};

inline constexpr const char* kOperatorKeyFileName = "Operator.key";

// Reads the key file text issued for aWebsiteAddress with the running
// account's SID aSid.
TKeyFileResult readOperatorKeyText(const QString& aText, const QString& aWebsiteAddress, const QString& aSid);
// Checks the dropped files, then reads the one key file.
TKeyFileResult readOperatorKeyFiles(const QStringList& aPaths, const QString& aWebsiteAddress, const QString& aSid);

// Writes Operator.key into aFolder (created when missing), atomically.
// Returns the path, or empty when it cannot be written.
QString writeOperatorKeyFile(const QString& aFolder, const QString& aKeyFileText);

// Shown when the identifier does not pass the check.
QString invalidSidMessage();

} // namespace qv
