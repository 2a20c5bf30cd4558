/*
 * Runs a password-keyed stream cipher over byte buffers, and makes and checks the header in front
 * of an entry. Init sets three chained keys from the password; after that, each byte draws a
 * keystream byte from FKey2 and feeds its plain value back into the keys. The state therefore
 * depends on all bytes handled since Init, so header and data must pass through one object in the
 * order they were written.
 */
#include "security/ZCrypt.h"

#include "security/RandomSource.h"
#include "text/Windows1252.h"

namespace qv {

namespace {

// Cuts results back to 32 bits, which the 64-bit key fields would otherwise exceed.
constexpr uint64_t kLow32 = 0xFFFFFFFFu;

// Generated once and fixed forever: the high 32 bits of the first 256 outputs
// of SplitMix64 started from the state 0x5A435259. Every archive depends on
// these exact values; never regenerate or edit them
// (scripts/secret-table-vectors.py recomputes them independently).
constexpr std::array<uint32_t, 256> kTable = {
    0x25453FF7, 0x3805664D, 0x43A6BEE9, 0x145E0E03, 0xA897254A, 0x51AE6A1A,
    0x23D02C68, 0x4A163FEB, 0xE1EC0B43, 0x9794CF9E, 0xF9E52F1A, 0x18764F50,
    0x17BBEDCF, 0x1D0EEF44, 0xC1958BE6, 0xEE4862CB, 0xD2527E3A, 0xBD951ECD,
    0x1C9E2264, 0x9919CA0F, 0xE5FBA5A1, 0xA19FA6BE, 0x89C5C167, 0xF51C6FA7,
    0x5B29BA26, 0xD219A84E, 0x34FA363F, 0xCEB1F5E2, 0x99E45F58, 0xB522A066,
    0xD819AA22, 0x4028C3EC, 0x8921FF7F, 0xBB87DAF6, 0xD1AF3797, 0xEA597C5B,
    0x46ABB08C, 0x53B14387, 0xDA410DF2, 0x2DB34695, 0x9E0926B3, 0x4EA85690,
    0xA6C97BE2, 0x7178D2DD, 0x5BA73A68, 0xE0B90DF5, 0x0BA8D591, 0xB6017E33,
    0x9F7782E5, 0x8FCF321D, 0x76234514, 0x5F3BDE26, 0xE7527DB3, 0x5DCA4F2A,
    0xEB1EFB52, 0x1C4C7C4E, 0x79C3B61C, 0xD05BE4F4, 0x3BC9FCE4, 0xA9EE94D0,
    0xC6590D17, 0x5EA2AA86, 0x73707686, 0x168C0FD4, 0x717EE944, 0x43E4EC27,
    0xB23FFB7A, 0x805BF699, 0xDE66E681, 0x95C23FB6, 0xC48428DD, 0x4ED3A6C6,
    0x8F9DEB57, 0x6835D9DC, 0x3B837FBD, 0x40542F6E, 0xE0B8FFEE, 0xDCCF372A,
    0x27B237B5, 0x2B9B9167, 0x7E4E5EA3, 0xF19A1FDC, 0xC6F70B7C, 0x873C1935,
    0x16B2B940, 0xC9FCB190, 0xA110CB0C, 0x49C46933, 0x66234482, 0x2CD9361E,
    0x60B2D144, 0x5B5F2079, 0x27C7B589, 0x5929B718, 0x2BA3A740, 0xF2192F18,
    0xC80A386E, 0xCACE9F94, 0xC6F3682E, 0x0CE3E686, 0x975A8CED, 0x5D970C50,
    0x86EDAE7F, 0x81FE852F, 0x7DA156E1, 0xD0A2FD9B, 0xCF0FDA17, 0x1281EDEF,
    0x8CC7BE1E, 0xF79CF8A9, 0x5AEDA7E1, 0x8D72D094, 0x1CF36E52, 0x13A7995F,
    0x5D1BF689, 0x3C5A66A7, 0xC465DFB0, 0x4C37E337, 0x45B3BB53, 0xFAA6AE38,
    0xDCC1D0B3, 0x37B0C249, 0xE88AF67F, 0xB24D5C9F, 0xDA45035D, 0xC764B90D,
    0x73200BAC, 0x580EA444, 0xBB279EC7, 0x027EBE0F, 0x6058DE84, 0x225AC51D,
    0xCC89ABE7, 0x17924B4B, 0x678CEAE1, 0x3E9A41B9, 0xD494798A, 0x3BA2CF46,
    0x46EDAB4B, 0xBE865910, 0xD577C8A7, 0x8E6EBCB5, 0xBD5152FB, 0x6AE74E26,
    0xCE512671, 0xDC06FB1E, 0xF607BC6C, 0x7F18774F, 0x9A7EC32C, 0x19DB9C26,
    0x2B5D3751, 0x95091479, 0x812A6F03, 0x2BE64D28, 0x768F37C2, 0x5ABD982D,
    0x1D47E2CD, 0xFDC42B63, 0x0F804182, 0x202770F2, 0x32AA1679, 0x4AFB5D14,
    0xEF1F0EE5, 0x701B60FF, 0xB18306AB, 0x288C4F99, 0x06659006, 0x0A500455,
    0x937CD151, 0x33D82F70, 0xDFD2979F, 0x726377DE, 0xC062372A, 0xBB1BDF5E,
    0xE68685F9, 0xBA357FE7, 0xEDFCD0C3, 0xDE848729, 0x8C645C19, 0x14A44F6E,
    0x7F1E563F, 0x62E6F43E, 0x5B0C461C, 0xC9714A7D, 0x1DD0DB10, 0x12F5EA7D,
    0x2EC7C23B, 0xF21D3760, 0x4667038B, 0xEA3D21CA, 0x543FDC17, 0xB9420CB4,
    0x0BF5BE77, 0xD6519639, 0x5E49E0CA, 0x35D5FC61, 0x874B81A9, 0x4B01C1DE,
    0xAD26B6D1, 0xD773F5F6, 0x83598B1D, 0xF63AC35D, 0x0DB08320, 0x51BB1A8C,
    0xE8F4A3E7, 0x94DAF66A, 0x8CC92197, 0x0B11B94C, 0x0FA76D2A, 0xAFE2840E,
    0x2BDC92DA, 0x5CEB6A1A, 0xD96D3425, 0xA14AFE93, 0x944BF46D, 0x59A469B9,
    0x7D08B5EC, 0x31619351, 0x9843C402, 0x157400D1, 0x7D2A4B83, 0xEB31B5E8,
    0x9F1D5231, 0x335B827F, 0x2945476A, 0x5C2C9915, 0xA3C4CA61, 0xACC5CA15,
    0x4A37EBE7, 0x9E194051, 0x3ACE6E44, 0x023AE34C, 0xDDDB75F3, 0x3AA9CA55,
    0xF6829104, 0xFC36368D, 0x06EFEC55, 0x7073A067, 0x513C4BB0, 0x3AB24DCB,
    0xB4AFC06F, 0xB44DCD25, 0xFA892352, 0x093C61C5, 0xDC90FCBD, 0xAE04512A,
    0x012EC2EE, 0x71888609, 0xDA7CF539, 0xC63A0A2B, 0xBB0237CB, 0xA4D6BB42,
    0xBD1FD768, 0x5CB6A0B6, 0xE6FEB05B, 0xB071FC69,
};

// A CRC-32 style step: the low key byte XOR aByte picks the table word, which is XORed with the
// key shifted down 8 bits. With key 0x12345678 and byte 0x41 the index is 0x78 ^ 0x41 = 0x39.
uint64_t tableStep(uint64_t aKey, uint8_t aByte)
{
    return (kTable[(aKey ^ aByte) & 0xFF] ^ (aKey >> 8)) & kLow32;
}

} // namespace

const std::array<uint32_t, 256>& zcryptTable()
{
    return kTable;
}

void TZCrypt::Init(const QString& aPassword, bool aEncrypt)
{
    Q_UNUSED(aEncrypt);
    // Fixed start values, so that Init on a used object gives the same state as on a new one.
    FKey = 0x12345678;
    FKey1 = 0x23456789;
    FKey2 = 0x34567890;
    for (char byte : toWindows1252(aPassword))
        updateKeys(uint8_t(byte));
}

// The order matters: FKey1 takes the low byte of the new FKey, and FKey2 takes the top byte of the
// new FKey1.
void TZCrypt::updateKeys(uint8_t aPlain)
{
    FKey = tableStep(FKey, aPlain);
    FKey1 = (FKey1 + (FKey & 0xFF)) & kLow32;
    // The product stays below 2^60, so 64 bits hold it before the mask.
    FKey1 = (FKey1 * 134775813u + 1) & kLow32;
    FKey2 = tableStep(FKey2, uint8_t(FKey1 >> 24));
}

// Only bits 8 to 15 of the product count. For FKey2 = 0x34567890, t is 0x34567892, the product's
// low 16 bits are 0xABD6 and the result is 0xAB. The keys do not move here.
uint8_t TZCrypt::keystreamByte() const
{
    const uint64_t t = FKey2 | 2;
    return uint8_t(((t * (t ^ 1)) >> 8) & 0xFF);
}

void TZCrypt::Encrypt(char* aData, qsizetype aSize)
{
    for (qsizetype i = 0; i < aSize; ++i) {
        const uint8_t plain = uint8_t(aData[i]);
        const uint8_t key = keystreamByte();
        updateKeys(plain);
        aData[i] = char(plain ^ key);
    }
}

void TZCrypt::Decrypt(char* aData, qsizetype aSize)
{
    for (qsizetype i = 0; i < aSize; ++i) {
        // The plain byte is recovered before the keys move, the same order as in Encrypt; feeding
        // the cipher byte instead would make the keystreams differ from the second byte on.
        const uint8_t plain = uint8_t(aData[i]) ^ keystreamByte();
        updateKeys(plain);
        aData[i] = char(plain);
    }
}

QByteArray makeZipHeader(TZCrypt& aCrypt, uint8_t aCheckByte)
{
    // The random bytes come first, so that the keys at the start of the data differ from entry to
    // entry under one password.
    QByteArray header = randomSource().bytes(kZipHeaderSize - 1);
    header.append(char(aCheckByte));
    aCrypt.Encrypt(header);
    return header;
}

// The header is taken by value, so the caller's bytes stay as they were. A wrong size returns
// before the keys move. A match concerns one byte only, so true does not prove the password.
bool checkZipHeader(TZCrypt& aCrypt, QByteArray aHeader, uint8_t aCheckByte)
{
    if (aHeader.size() != kZipHeaderSize)
        return false;
    aCrypt.Decrypt(aHeader);
    return uint8_t(aHeader.back()) == aCheckByte;
}

} // namespace qv
