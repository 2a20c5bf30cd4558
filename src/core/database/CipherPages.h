#pragma once

#include "database/DbResult.h"

#include <QByteArray>
#include <QString>

namespace qv {

// The page layout of directory files, SQLCipher's version 3 format that every
// copy of the program shares: 1024-byte pages, the key derivation's salt in
// the first 16 bytes of the file, and at the end of every page a reserve of
// 48 bytes holding the page's IV and its HMAC-SHA1 over the encrypted page,
// the IV and the page number.
namespace cipherpages {
constexpr int kPageSize = 1024;
constexpr int kSaltSize = 16;
constexpr int kKeySize = 32;
constexpr int kKeyRounds = 64000; // PBKDF2-HMAC-SHA1 from the password to the key
constexpr int kMacKeyRounds = 2;  // from the key to the MAC key
constexpr unsigned char kMacSaltMask = 0x3A;
constexpr int kReserve = 48;
constexpr int kIvSize = 16;
} // namespace cipherpages

// The raw key of the file at aPath for aPassword, derived from the salt the
// file starts with; empty when the file is shorter than one page or cannot
// be read. The caller wipes it after use.
QByteArray deriveFileKey(const QString& aPath, const QByteArray& aPassword);

// The key as SQLCipher takes it without deriving it again: x'hex'.
QByteArray rawKeyText(const QByteArray& aKey);

// Reads the whole file and checks that it holds whole pages and that every
// page carries the MAC that aKey gives it. A flipped bit, a zeroed or moved
// page or a torn end fails with SQLITE_CORRUPT naming the first bad page.
// Reading the pages raw and checking their MAC is a fraction of what
// decrypting them through the engine costs, and nobody can write a page
// with a valid MAC without the key.
TDbStatus checkFilePages(const QString& aPath, const QByteArray& aKey);

} // namespace qv
