#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace qv {

// Reversible text transforms whose keys come from the website address or a
// file path, so a value taken out of its context does not decode. Hexadecimal
// texts here are upper case. Nothing here throws; decoding failures give the
// empty text (or nullopt where the caller must tell "empty" from "failed").

// Keys.
QString siteKey(const QString& aWebsiteAddress);         // code-table encoding
QString reversedSiteKey(const QString& aWebsiteAddress); // the site key reversed
QString plainKeyForm(const QString& aText);              // reversed code-table encoding
QString pathKey(const QString& aPath);                   // plain key form of a full path

// Mask: each UTF-16 unit XOR the key unit (cycling) as two hexadecimal digits,
// so the result is twice as long as the text. A text that would give a value
// above FF (characters outside Latin-1, or such a key) is written in the wide
// form instead: "0" and four digits per unit; its odd length tells it apart.
// An empty key masks nothing and gives the empty text.
QString mask(const QString& aText, const QString& aKey);
std::optional<QString> tryUnmask(const QString& aHex, const QString& aKey);
QString unmask(const QString& aHex, const QString& aKey);

// Every UTF-16 unit c becomes 65535 - c.
QString complement(const QString& aText);
// The UTF-16 units in reverse order.
QString reverseText(const QString& aText);

// Index tag of n (100..999): 8 hexadecimal digits built with a random byte k.
QString indexTag(int aIndex);
QString indexTag(int aIndex, uint8_t aRandomByte);
// The n of a tag; -1 if the tag is not 8 hexadecimal digits.
int tagIndex(const QString& aTag);

// AES-256-CBC with a key derived from a key text (its code-table decoding,
// UTF-8, cut or space-padded to 32 bytes), a random IV and PKCS #7 padding:
// hexadecimal of IV + ciphertext.
QString keyedAesEncrypt(const QString& aText, const QString& aKeyText);
std::optional<QString> tryKeyedAesDecrypt(const QString& aHex, const QString& aKeyText);
QString keyedAesDecrypt(const QString& aHex, const QString& aKeyText);

// Seal binds a text to a website address with an integrity check; unseal
// gives the empty text for anything it cannot open (another address, a
// changed character, malformed input).
QString seal(const QString& aText, const QString& aWebsiteAddress);
QString unseal(const QString& aSealed, const QString& aWebsiteAddress);

} // namespace qv
