#pragma once

namespace qv {

// Appends the UTF-8 form of one code point to a byte container (std::string,
// QByteArray). The caller decides what to do with surrogates and values
// beyond U+10FFFF; they are encoded as they come.
template <typename Bytes>
void appendUtf8(Bytes& aOut, char32_t aCode)
{
    if (aCode < 0x80) {
        aOut.push_back(char(aCode));
    } else if (aCode < 0x800) {
        aOut.push_back(char(0xC0 | (aCode >> 6)));
        aOut.push_back(char(0x80 | (aCode & 0x3F)));
    } else if (aCode < 0x10000) {
        aOut.push_back(char(0xE0 | (aCode >> 12)));
        aOut.push_back(char(0x80 | ((aCode >> 6) & 0x3F)));
        aOut.push_back(char(0x80 | (aCode & 0x3F)));
    } else {
        aOut.push_back(char(0xF0 | (aCode >> 18)));
        aOut.push_back(char(0x80 | ((aCode >> 12) & 0x3F)));
        aOut.push_back(char(0x80 | ((aCode >> 6) & 0x3F)));
        aOut.push_back(char(0x80 | (aCode & 0x3F)));
    }
}

} // namespace qv
