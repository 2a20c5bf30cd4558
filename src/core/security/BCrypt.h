#pragma once

#include <QString>

#include <cstdint>

namespace qv {

// Cost and salt text of a bcrypt hash string.
struct THashInfo {
    uint8_t Cost = 0;
    QString Salt; // 22 characters of encoded salt, empty when the hash has the wrong length
};

// bcrypt in the "$2y$" form that PHP's password_hash writes and password_verify
// accepts: "$2y$" + two cost digits + "$" + 22 salt characters + 31 hash characters.
// Passwords are hashed as UTF-8; bytes after the 72nd have no effect.
// Every function is thread-safe and keeps its working state on the stack.
class TBCrypt {
public:
    static constexpr int kHashLength = 60;
    static constexpr int kSaltLength = 22;
    static constexpr int kMaxCost = 31; // work is 2^cost; cost 0 is allowed for markers

    // Hash with a fresh random salt. Returns an empty text when aCost is outside 0..31.
    static QString GenerateHash(const QString& aPassword, int aCost);
    // Hash with the given 22-character salt text. Returns an empty text when the
    // salt does not decode to 16 bytes or aCost is outside 0..31.
    static QString HashWithSalt(const QString& aPassword, int aCost, const QString& aSalt);
    // True only when aHash is a 60-character "$2y$" hash of aPassword. Never throws;
    // the comparison takes the same time wherever the texts differ.
    static bool CompareHash(const QString& aPassword, const QString& aHash);
    // True when the cost digits of aHash are not aCost (or are missing).
    static bool NeedsRehash(const QString& aHash, int aCost);
    // Cost and salt of a 60-character hash; cost 0 and an empty salt otherwise.
    static THashInfo GetHashInfo(const QString& aHash);
};

} // namespace qv
