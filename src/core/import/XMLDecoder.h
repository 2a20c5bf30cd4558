#pragma once

#include "import/XMLInput.h"

#include <array>
#include <memory>
#include <string>

namespace qv {

// The encodings the tag reader recognises; every one is turned into UTF-8.
enum class TXEncoding { Utf8, Utf16LE, Utf16BE, Utf32LE, Utf32BE, Windows1251, Cp866 };

// Looks at the first bytes of a part: byte-order mark, the pattern of zero
// bytes, then the encoding named in the XML declaration. aBomLength receives
// the length of a byte-order mark to skip.
TXEncoding detectEncoding(std::string_view aFirstBytes, int& aBomLength);

// Turns the input into UTF-8 for the tag reader.
class TXDecoder {
public:
    // Reads the first buffer of aInput to decide on the encoding.
    static std::unique_ptr<TXDecoder> open(TXInput* aInput, int aFirstBufferLength);

    TXDecoder(TXInput* aInput, TXEncoding aEncoding, std::string aPending);
    qint64 read(char* aData, qint64 aMax); // UTF-8 bytes; 0 at the end, -1 on a read error
    bool failed() const { return FFailed; }
    TXEncoding encoding() const { return FEncoding; }

private:
    qint64 readRaw(char* aData, qint64 aMax);
    bool decodeMore();
    void appendCodePoint(char32_t aCode);

    TXInput* FInput;
    TXEncoding FEncoding;
    std::string FRaw;   // bytes read but not yet decoded
    size_t FRawPos = 0;
    std::string FOut;   // decoded bytes not yet handed out
    size_t FOutPos = 0;
    bool FInputEnded = false;
    bool FFailed = false;
    const std::array<char16_t, 128>* FTable = nullptr;
};

} // namespace qv
