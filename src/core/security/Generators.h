#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace qv {

// Character sets of the generators.
inline constexpr char kLetterChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr char kAlphanumericChars[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
inline constexpr char kSpecialChars[] = "!?#$%&*-_=+/\\()<>{}[]^;:.,";
inline constexpr char kFullChars[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!?#$%&*-_=+/\\()<>{}[]^;:.,";
inline constexpr char kLowerChars[] = "abcdefghijklmnopqrstuvwxyz";
inline constexpr char kUpperChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr char kDigitChars[] = "0123456789";
// Removed by strip: characters that break quoting or paths when a password is
// copied around.
inline constexpr char kStripChars[] = "/\\<>;:.,";

// Random text, every character drawn uniformly and independently:
// - aAlphanumeric and aLetters: letters only;
// - aAlphanumeric: letters and digits;
// - otherwise (full mode): the full set, first and last character from the
//   alphanumerics; with aStrip repeated and strip characters are removed. A
//   full-mode draw is repeated until it has aLength characters and one of
//   each class (lower, upper, digit, special).
// Full mode needs 4 <= aLength (and aLength <= 80 with strip, the number of
// characters left to draw from); otherwise the result is empty.
QString randomText(int aLength, bool aAlphanumeric = false, bool aStrip = false, bool aLetters = false);
// An employee password: 12 to 15 characters, full mode with strip.
QString randomPassword();

// Each character at its first occurrence only, in order.
QString uniqueChars(const QString& aText);
// A random permutation: each position in turn swapped with a random one.
QString shuffleText(const QString& aText);
// The first decimal digit n of the seed gives the length: one of "ABCDEF",
// then n - 1 of "0123456789ABCDEF". Empty when there is no digit or it is 0.
QString randomHex(const QString& aSeed);

// The rule for a password typed by hand.
enum class PasswordMessage { None, MinimumLength, Lowercase, Uppercase, Digit, Special };
struct PasswordVerdict {
    bool accepted = false;
    PasswordMessage message = PasswordMessage::None; // shown when not accepted
};
constexpr int kPasswordMinimumLength = 12;
PasswordVerdict checkTypedPassword(const QString& aText);
// The localized string of a message (empty for None).
QString passwordMessageText(PasswordMessage aMessage);

// The animated generation of the Generate button as data: each step puts its
// password into the field and, when a caption is given, shows it on the
// button (the strength bar); the last step leaves the caption as it was.
struct GenerationStep {
    QString password;
    std::optional<QString> caption;
};
// r + 1 steps for a run count r drawn from 15 to 29.
QList<GenerationStep> genCodeSteps();
QList<GenerationStep> genCodeSteps(int aRuns);

} // namespace qv
