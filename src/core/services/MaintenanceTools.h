#pragma once

#include <QString>

namespace qv {

// Which field of the key regeneration a refusal points at.
enum class TKeyField { None, Address, Identifier };

struct TRegeneratedKey {
    bool Ok = false;
    QString Message; // localized (or the web client's text) when refused
    TKeyField Field = TKeyField::None;
    QString CodeHash; // $operCode of the server script
    QString NameHash; // $operName of the server script
    QString KeyPath;  // where Operator.key was written
};

// Maintenance mode's new operator key: the website must answer, the
// identifier must pass its check; then the key is issued and Operator.key is
// written into aFolder. aHost is what the address field holds (after
// "https://"); aIdentifier what follows "S-1-5-21-". Nothing is written on a
// refusal.
TRegeneratedKey regenerateOperatorKey(const QString& aFolder, const QString& aHost,
                                      const QString& aIdentifier);

// A secure string for the server script's settings: 128 to 192 letters and
// digits, the length drawn uniformly, then shuffled.
QString secureString();
inline constexpr int kSecureStringMin = 128;
inline constexpr int kSecureStringMax = 192;

// The language chosen in maintenance mode: aCode is written to the language
// file; an empty code deletes it and, when the data folder is then empty,
// the folder too (nothing of the program is left behind). False when the
// file cannot be written.
bool chooseLanguage(const QString& aCode);

} // namespace qv
