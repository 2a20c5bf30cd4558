/*
 * Turns the bytes of a part into a stream of UTF-8 that the caller pulls. Opening collects a first
 * buffer, picks the encoding from it and hands the bytes after any byte-order mark to the decoder
 * as pending input. Reading then passes UTF-8 through unchanged, while the other encodings are
 * decoded chunk by chunk into an output buffer that is emptied before it is refilled. The input is
 * held by plain pointer, so it must outlive the decoder.
 */
#include "import/XMLDecoder.h"

#include "text/Utf8Append.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <cstring>

namespace qv {

namespace {

std::string upperAscii(std::string_view aText)
{
    std::string result(aText);
    for (char& c : result)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return result;
}

// The value of encoding="…" in a leading XML declaration, upper-cased.
std::string declaredEncoding(std::string_view aBytes)
{
    if (aBytes.substr(0, 5) != "<?xml")
        return {};
    // Without a "?>" in the buffer, close is npos and substr takes everything, so a declaration
    // cut off by the buffer's end is still searched.
    const size_t close = aBytes.find("?>");
    const std::string_view declaration = aBytes.substr(0, close);
    const size_t key = declaration.find("encoding");
    if (key == std::string_view::npos)
        return {};
    size_t p = declaration.find('=', key);
    if (p == std::string_view::npos)
        return {};
    ++p;
    while (p < declaration.size() && (declaration[p] == ' ' || declaration[p] == '\t'))
        ++p;
    if (p >= declaration.size() || (declaration[p] != '"' && declaration[p] != '\''))
        return {};
    const char quote = declaration[p];
    // The closing quote must be of the same kind as the opening one. If it is absent the result is
    // empty, which detectEncoding takes as UTF-8.
    const size_t end = declaration.find(quote, p + 1);
    if (end == std::string_view::npos)
        return {};
    return upperAscii(declaration.substr(p + 1, end - p - 1));
}

// The upper half of a single-byte code page, read once through ICU.
std::array<char16_t, 128> singleByteTable(const char* aName)
{
    std::array<char16_t, 128> table{};
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(aName, &status);
    for (int i = 0; i < 128; ++i) {
        const char byte = char(0x80 + i);
        UChar unit = 0xFFFD;
        UErrorCode error = U_ZERO_ERROR;
        // If ICU cannot open the converter, all 128 entries become U+FFFD and decoding still goes
        // on.
        if (converter && U_SUCCESS(status)) {
            // Bytes are converted independently: the reset keeps state left by one byte from
            // affecting the next.
            ucnv_reset(converter);
            // One unit of room leaves no space for a terminator. ICU reports that as a warning,
            // which U_FAILURE does not count as an error.
            const int32_t length = ucnv_toUChars(converter, &unit, 1, &byte, 1, &error);
            if (U_FAILURE(error) || length != 1)
                unit = 0xFFFD;
        }
        table[size_t(i)] = char16_t(unit);
    }
    if (converter)
        ucnv_close(converter);
    return table;
}

const std::array<char16_t, 128>& windows1251Table()
{
    // Built on first use and kept until the program ends, so decoders can hold a plain pointer to
    // it.
    static const std::array<char16_t, 128> table = singleByteTable("windows-1251");
    return table;
}

const std::array<char16_t, 128>& cp866Table()
{
    static const std::array<char16_t, 128> table = singleByteTable("ibm-866");
    return table;
}

} // namespace

TXEncoding detectEncoding(std::string_view aFirstBytes, int& aBomLength)
{
    aBomLength = 0;
    // A missing byte reads as 0x100, which equals no real byte, so a short input cannot match a
    // mark by accident.
    auto byteAt = [&](size_t i) { return i < aFirstBytes.size() ? static_cast<unsigned char>(aFirstBytes[i]) : 0x100; };
    const unsigned b0 = byteAt(0), b1 = byteAt(1), b2 = byteAt(2), b3 = byteAt(3);
    if (b0 == 0xEF && b1 == 0xBB && b2 == 0xBF) {
        aBomLength = 3;
        return TXEncoding::Utf8;
    }
    // This test must precede the UTF-16LE one, because FF FE is also the start of the UTF-32LE
    // mark FF FE 00 00.
    if (b0 == 0xFF && b1 == 0xFE && b2 == 0 && b3 == 0) {
        aBomLength = 4;
        return TXEncoding::Utf32LE;
    }
    if (b0 == 0 && b1 == 0 && b2 == 0xFE && b3 == 0xFF) {
        aBomLength = 4;
        return TXEncoding::Utf32BE;
    }
    if (b0 == 0xFF && b1 == 0xFE) {
        aBomLength = 2;
        return TXEncoding::Utf16LE;
    }
    if (b0 == 0xFE && b1 == 0xFF) {
        aBomLength = 2;
        return TXEncoding::Utf16BE;
    }
    // Without a mark, the zero bytes around the first "<" tell the width.
    if (aFirstBytes.size() >= 4) {
        // "<" is 00 00 00 3C in UTF-32BE and 3C 00 00 00 in UTF-32LE; "<?" is 00 3C 00 3F in
        // UTF-16BE and 3C 00 3F 00 in UTF-16LE.
        if (b0 == 0 && b1 == 0 && b2 == 0 && b3 != 0)
            return TXEncoding::Utf32BE;
        if (b0 != 0 && b1 == 0 && b2 == 0 && b3 == 0)
            return TXEncoding::Utf32LE;
        if (b0 == 0 && b1 != 0 && b2 == 0 && b3 != 0)
            return TXEncoding::Utf16BE;
        if (b0 != 0 && b1 == 0 && b2 != 0 && b3 == 0)
            return TXEncoding::Utf16LE;
    }
    const std::string name = declaredEncoding(aFirstBytes);
    if (name == "WINDOWS-1251")
        return TXEncoding::Windows1251;
    if (name == "CP866")
        return TXEncoding::Cp866;
    return TXEncoding::Utf8; // "UTF-8", "UTF8", none, or a name we do not know
}

std::unique_ptr<TXDecoder> TXDecoder::open(TXInput* aInput, int aFirstBufferLength)
{
    // At least four bytes are requested, since the longest mark and the zero-byte patterns need
    // that many.
    std::string first(size_t(std::max(aFirstBufferLength, 4)), '\0');
    size_t filled = 0;
    bool failed = false;
    // One readSome may deliver less than asked, so reading goes on until the buffer is full, the
    // input ends or an error occurs.
    while (filled < first.size()) {
        const qint64 count = aInput->readSome(first.data() + filled, qint64(first.size() - filled));
        if (count <= 0) {
            failed = count < 0;
            break;
        }
        filled += size_t(count);
    }
    first.resize(filled);
    int bomLength = 0;
    const TXEncoding encoding = detectEncoding(first, bomLength);
    auto decoder = std::make_unique<TXDecoder>(aInput, encoding, first.substr(size_t(bomLength)));
    decoder->FFailed = failed;
    // A buffer that was not filled means the input is exhausted, so it is not read again.
    decoder->FInputEnded = failed || filled < first.size();
    return decoder;
}

TXDecoder::TXDecoder(TXInput* aInput, TXEncoding aEncoding, std::string aPending)
    : FInput(aInput), FEncoding(aEncoding), FRaw(std::move(aPending))
{
    if (FEncoding == TXEncoding::Windows1251)
        FTable = &windows1251Table();
    else if (FEncoding == TXEncoding::Cp866)
        FTable = &cp866Table();
}

qint64 TXDecoder::readRaw(char* aData, qint64 aMax)
{
    // Bytes left over from detecting the encoding go out before the input is touched, which keeps
    // the order intact.
    if (FRawPos < FRaw.size()) {
        const size_t count = std::min(size_t(aMax), FRaw.size() - FRawPos);
        std::memcpy(aData, FRaw.data() + FRawPos, count);
        FRawPos += count;
        return qint64(count);
    }
    if (FInputEnded)
        return 0;
    const qint64 count = FInput->readSome(aData, aMax);
    if (count <= 0) {
        FInputEnded = true;
        FFailed = FFailed || count < 0;
        return FFailed ? -1 : 0;
    }
    return count;
}

qint64 TXDecoder::read(char* aData, qint64 aMax)
{
    if (FEncoding == TXEncoding::Utf8)
        return readRaw(aData, aMax);
    // A loop, because decodeMore can succeed without output, for instance when only one byte of a
    // UTF-16 unit has arrived.
    while (FOutPos >= FOut.size()) {
        FOut.clear();
        FOutPos = 0;
        if (!decodeMore())
            return FFailed ? -1 : 0;
    }
    const size_t count = std::min(size_t(aMax), FOut.size() - FOutPos);
    std::memcpy(aData, FOut.data() + FOutPos, count);
    FOutPos += count;
    return qint64(count);
}

void TXDecoder::appendCodePoint(char32_t aCode)
{
    // Surrogates and values above 0x10FFFF have no valid UTF-8 form. A low surrogate without its
    // high half also ends up here and becomes U+FFFD.
    if (aCode > 0x10FFFF || (aCode >= 0xD800 && aCode <= 0xDFFF))
        aCode = 0xFFFD;
    appendUtf8(FOut, aCode);
}

// Decodes whatever whole units the raw bytes hold; false when nothing is left.
bool TXDecoder::decodeMore()
{
    const size_t unit = (FEncoding == TXEncoding::Utf16LE || FEncoding == TXEncoding::Utf16BE) ? 2
                        : (FEncoding == TXEncoding::Utf32LE || FEncoding == TXEncoding::Utf32BE) ? 4 : 1;
    // Keep the unread tail, then top it up from the input.
    std::string tail = FRaw.substr(std::min(FRawPos, FRaw.size()));
    char chunk[4096];
    const qint64 count = FInputEnded ? 0 : FInput->readSome(chunk, sizeof chunk);
    if (count < 0) {
        // Bytes already held are still decoded below, so read delivers them before it returns -1.
        FFailed = true;
        FInputEnded = true;
    } else if (count == 0) {
        FInputEnded = true;
    } else {
        tail.append(chunk, size_t(count));
    }
    FRaw = std::move(tail);
    FRawPos = 0;
    // Less than one unit is held: true asks read to call again for more input, false ends the
    // stream.
    if (FRaw.size() < unit)
        return !FInputEnded;

    auto byte = [&](size_t i) { return static_cast<unsigned char>(FRaw[i]); };
    size_t p = 0;
    while (p + unit <= FRaw.size()) {
        switch (FEncoding) {
        case TXEncoding::Utf16LE:
        case TXEncoding::Utf16BE: {
            auto unitAt = [&](size_t i) -> char16_t {
                return FEncoding == TXEncoding::Utf16LE ? char16_t(byte(i) | (byte(i + 1) << 8))
                                                        : char16_t((byte(i) << 8) | byte(i + 1));
            };
            const char16_t first = unitAt(p);
            if (first >= 0xD800 && first <= 0xDBFF) {
                if (p + 4 > FRaw.size()) {
                    if (!FInputEnded)
                        goto done; // the low surrogate comes with the next chunk
                    appendCodePoint(0xFFFD);
                    p += 2;
                    break;
                }
                const char16_t second = unitAt(p + 2);
                if (second >= 0xDC00 && second <= 0xDFFF) {
                    // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                    // 0x1F600.
                    appendCodePoint(0x10000 + ((char32_t(first) - 0xD800) << 10) + (second - 0xDC00));
                    p += 4;
                } else {
                    // Only the unpaired high surrogate is consumed. The unit after it is decoded
                    // on its own, so D83D 0041 gives U+FFFD and then "A".
                    appendCodePoint(0xFFFD);
                    p += 2;
                }
            } else {
                appendCodePoint(first);
                p += 2;
            }
            break;
        }
        case TXEncoding::Utf32LE:
            // Each byte is widened before its shift, so a top byte of 0x80 or more does not run
            // into the sign bit of an int.
            appendCodePoint(char32_t(byte(p)) | char32_t(byte(p + 1)) << 8 | char32_t(byte(p + 2)) << 16
                            | char32_t(byte(p + 3)) << 24);
            p += 4;
            break;
        case TXEncoding::Utf32BE:
            appendCodePoint(char32_t(byte(p)) << 24 | char32_t(byte(p + 1)) << 16 | char32_t(byte(p + 2)) << 8
                            | char32_t(byte(p + 3)));
            p += 4;
            break;
        default: {
            const unsigned char b = byte(p);
            // The table starts at 0x80, so byte 0xC0 reads entry 64; bytes below 0x80 stand for
            // themselves.
            appendCodePoint(b < 0x80 || !FTable ? char32_t(b) : char32_t((*FTable)[b - 0x80]));
            p += 1;
            break;
        }
        }
    }
done:
    // Bytes from p on stay in FRaw and become the start of the next call's buffer.
    FRawPos = p;
    if (FInputEnded && FRaw.size() - FRawPos < unit)
        FRawPos = FRaw.size(); // an incomplete unit at the very end is dropped
    return !FOut.empty() || !FInputEnded || FRawPos < FRaw.size();
}

} // namespace qv
