#pragma once

#include <QChar>
#include <QString>

namespace qv {

class TLocalDirectory;

// A PIN is the user's number: decimal digits, no leading zero, at most five.
inline constexpr int kPinLength = 5;
inline constexpr int kPasswordLength = 25;
inline constexpr int kLockCodeLength = 51;

// The PIN field's text after a change: trimmed, leading zeros removed.
QString cleanPinText(const QString& aText);
// Clipboard text pasted into the empty PIN field: trimmed, reduced to its
// decimal digits, cut to five characters, then leading zeros removed (so
// "  0012345678 " gives "123").
QString cleanPinPaste(const QString& aClipboard);
// Whether a typed character reaches the PIN field: digits, Backspace and "."
// do, except a "0" typed into the empty field; anything else only with Ctrl.
bool pinKeyAccepted(QChar aCharacter, bool aFieldEmpty, bool aControlHeld);

// The strength of a password: 0 under 12 characters; otherwise 1, plus 1 for
// each class present (upper case, lower case, digit, anything else), plus 1
// for each pair of classes present, at most 11.
int passwordScore(const QString& aPassword);
// At least 12 characters of all four classes.
bool isStrongPassword(const QString& aPassword);

// Which field changed last: the two fields ask for different lengths of the
// trimmed password, so a password framed by spaces passes only from the PIN.
enum class TSignInChange { Pin, Password };
bool signInEnabled(const QString& aPin, const QString& aPassword, TSignInChange aChange);

// The lock code chosen after sign-in: not empty and neither the PIN nor the
// password (exact comparisons).
bool lockCodeAccepted(const QString& aLockCode, const QString& aPin, const QString& aPassword);

// The sign-in's work: the reachability check, the download of the published
// directory with the PIN and the password, and its installation as the
// local database (the new local password is kept in aLocal, not saved).
struct TSignInResult {
    bool Ok = false;
    QString Message;     // a localized string or the transport's text, when not Ok
    bool Reload = false; // an unknown reply: dismissing the message reloads the program
};
TSignInResult signIn(TLocalDirectory& aLocal, const QString& aSid, const QString& aPin,
                     const QString& aPassword);

// The text of an unknown reply at sign-in; its banner reloads the program.
inline constexpr const char* kUnknownReply = "0";

} // namespace qv
