#pragma once

#include <QString>

namespace qv {

// What a user's password becomes before it is sent or bcrypt-hashed: the
// SHA-512 (lower-case hex of UTF-8) of the password reversed, with the case mix
// below applied. 128 characters.
QString passwordPreHash(const QString& aPassword);

// The case mix of a hexadecimal digest: n = 1 + the number of "1" characters;
// s = the sum of the first n digits "1".."9" found in the digest; when s >= n
// the letters "a".."f" at positions n..s (counting from 1) become upper case.
QString passwordCaseMix(const QString& aDigest);

} // namespace qv
