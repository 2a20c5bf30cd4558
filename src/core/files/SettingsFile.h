#pragma once

#include "security/KeyStore.h"

#include <QString>

namespace qv {

// The values the settings file keeps, in the order of its lines after the
// account check. The stored lock code (the lock code encrypted by the key
// store) heads the file.
struct TSettingsValues {
    QString WebsiteAddress;
    QString AccountCode;      // operator code for the operator, PIN for a user
    QString Password;         // signed-in password
    QString RoleMarker;       // bcrypt (cost 0) of "a" (user) or "b" (operator)
    QString DatabasePassword; // masked with the website address as key
    QString ThemeSettings;    // "000": follow system, dark, white text
    QString StoredLockCode;   // 256 hexadecimal characters

    bool operator==(const TSettingsValues&) const = default;
};

// quorvista.q: one line bound to its own path, to the account that wrote it,
// to the lock code and to the key store's private key. The body is masked
// line by line with the path key and as a whole with a key made from the lock
// code under the private key; the check value at its end is an HMAC-SHA-512
// of path, account and lock code under the private key too, so a guessed
// code cannot be checked without the key (kept by the Secret Service).
// A file of the earlier form (body under the SHA-256 of the code, a plain
// SHA-512 check) is read once with the right code and written in this form.
class TSettingsFile {
public:
    enum class ReadResult {
        Absent,       // there is no settings file
        Unchanged,    // wrong code, or a file from another place: nothing changed
        CodeAccepted, // the code is right: the stored lock code is now known
        Loaded,       // every value was read
        CleanRestart, // the file is broken or belongs to another account
    };

    TSettingsFile(QString aPath, QString aSid, TKeyStore aKeys);
    static TSettingsFile forCurrentAccount(); // localFile("quorvista.q")

    // Writes aValues, replacing the file atomically. False when the stored
    // lock code does not decrypt (the file could never be read back) or the
    // file cannot be written.
    bool write(const TSettingsValues& aValues) const;

    // Reads with a typed lock code. With aAll false only the code is checked
    // (the stored lock code is set on success); with aAll true every value
    // is loaded into aValues. aValues is changed only on CodeAccepted/Loaded.
    ReadResult read(bool aAll, const QString& aCode, TSettingsValues& aValues) const;

    // A full read with its account check (a deliberately slow comparison)
    // still to come, so that the check can run beside other work. Result is
    // Loaded when every value was read; none of them may be used before
    // checkAccount() says Loaded too.
    struct TUncheckedRead {
        ReadResult Result = ReadResult::Absent;
        TSettingsValues Values;
        QString AccountCheck; // the account line, unmasked
        // Read in the form from before the check value was keyed: written
        // again in the keyed form once the account check passes.
        bool EarlierForm = false;
    };
    TUncheckedRead readUnchecked(const QString& aCode) const;
    // Loaded when the file was written under this account, else CleanRestart.
    // A file read in the earlier form is written again in the keyed form.
    ReadResult checkAccount(const TUncheckedRead& aRead) const;

    // What can be told of the file without the lock code.
    enum class Condition {
        Absent,  // no settings file
        Sound,   // whole, and its stored lock code opens with this account's key
        Damaged, // unreadable, not a regular file, cut short or changed
        Foreign, // whole, but written under a key that is not this one's
    };
    Condition condition() const;

    // Deletes the file (a clean restart). False when it exists and stays.
    bool remove() const;

    const QString& path() const { return FPath; }
    const TKeyStore& keys() const { return FKeys; }

private:
    // Keyed: under the key store's private key; Fast: the earlier form.
    enum class TForm { Keyed, Fast };
    // The check value at the end of the file; empty when the key is missing.
    QString tailHash(const QString& aLockCode, TForm aForm) const;
    // The key the body is masked with as a whole.
    QString lockKey(const QString& aLockCode, TForm aForm) const;
    TUncheckedRead readFile(bool aAll, const QString& aCode) const;

    QString FPath;
    QString FSid;
    TKeyStore FKeys;
};

// The process-wide settings values.
TSettingsValues& settingsValues();

// Writes the process-wide values to the program's own settings file
// (current account, data folder).
bool writeSettingsFile();

} // namespace qv
