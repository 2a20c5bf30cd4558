#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace qv {

// The traditional ZIP stream cipher with the program's own substitution table
// in place of the CRC-32 table, so archives written here open only here.
// The keys are kept in 64-bit fields whose upper halves are always zero.
class TZCrypt {
public:
    TZCrypt() { Init(QString(), true); }

    // Resets the keys and feeds the password, as Windows-1252 bytes ("?" for
    // characters outside that code page), through the key update. aEncrypt is
    // ignored: the same state serves both directions.
    void Init(const QString& aPassword, bool aEncrypt);

    // Both work in place and advance the keys by the plain bytes.
    void Encrypt(char* aData, qsizetype aSize);
    void Decrypt(char* aData, qsizetype aSize);
    void Encrypt(QByteArray& aBuffer) { Encrypt(aBuffer.data(), aBuffer.size()); }
    void Decrypt(QByteArray& aBuffer) { Decrypt(aBuffer.data(), aBuffer.size()); }

    std::array<uint64_t, 3> keys() const { return {FKey, FKey1, FKey2}; }

private:
    void updateKeys(uint8_t aPlain);
    uint8_t keystreamByte() const;

    uint64_t FKey = 0;
    uint64_t FKey1 = 0;
    uint64_t FKey2 = 0;
};

// The 256 words of the key update (fixed for every archive ever written).
const std::array<uint32_t, 256>& zcryptTable();

// The 12-byte encryption header in front of an encrypted entry: eleven random
// bytes and a check byte, passed through the cipher. The check byte is the
// high byte of the entry's CRC-32, or, when the CRC follows the data in a data
// descriptor (general purpose flag bit 3), the high byte of the DOS time.
constexpr int kZipHeaderSize = 12;
inline uint8_t zipCheckByteOfCrc(uint32_t aCrc32) { return uint8_t(aCrc32 >> 24); }
// aDosDateTime as minizip keeps it: date in the high, time in the low 16 bits.
inline uint8_t zipCheckByteOfDosTime(uint32_t aDosDateTime) { return uint8_t(aDosDateTime >> 8); }

// aCrypt must be freshly initialised with the archive password; the entry's
// data is encrypted with the same object right after.
QByteArray makeZipHeader(TZCrypt& aCrypt, uint8_t aCheckByte);
// Decrypts the header (advancing aCrypt to the entry's data) and compares its
// last byte; false also for a header of the wrong size.
bool checkZipHeader(TZCrypt& aCrypt, QByteArray aHeader, uint8_t aCheckByte);

} // namespace qv
