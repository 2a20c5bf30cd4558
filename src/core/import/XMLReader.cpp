#include "import/XMLReader.h"

#include "import/XMLDecoder.h"

#include <cstring>
#include <utility>

namespace qv {

namespace {

bool isBlankByte(char aChar)
{
    return aChar == ' ' || aChar == '\t' || aChar == '\r' || aChar == '\n';
}

const char* skipBlanks(const char* aFrom, const char* aEnd)
{
    while (aFrom < aEnd && isBlankByte(*aFrom))
        ++aFrom;
    return aFrom;
}

bool startsWith(const char* aFrom, const char* aEnd, std::string_view aText)
{
    return size_t(aEnd - aFrom) >= aText.size() && std::memcmp(aFrom, aText.data(), aText.size()) == 0;
}

bool isAttributeNameByte(char aChar)
{
    return (aChar >= 'a' && aChar <= 'z') || (aChar >= 'A' && aChar <= 'Z') || (aChar >= '0' && aChar <= '9')
           || aChar == ':' || aChar == '_' || aChar == '-' || aChar == '.';
}

// A byte that every reading keeps as it is inside a quoted value.
bool isPlainValueByte(char aChar)
{
    const auto byte = static_cast<unsigned char>(aChar);
    return byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\'' && byte != '<' && byte != '>' && byte != '&';
}

// The next "<" from aFrom, a lead byte taking its continuation bytes as the
// text scan does; nullptr when there is none before aEnd.
const char* nextTagStart(const char* aFrom, const char* aEnd)
{
    int skip = 0;
    for (const char* p = aFrom; p < aEnd; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (skip > 0)
            --skip;
        else if (byte == '<')
            return p;
        else if (byte >= 0xC0)
            skip = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
    }
    return nullptr;
}

} // namespace

TXMLReader::TXMLReader() = default;
TXMLReader::~TXMLReader() = default;

void TXMLReader::setMaxBufferLength(int aLength)
{
    if (aLength > 513 && !FInProcess)
        FMaxBufferLength = aLength;
}

void TXMLReader::setQuotesEqual(bool aValue)
{
    if (!FInProcess)
        FScanner.setQuotesEqual(aValue);
}

void TXMLReader::setAttributesMatch(bool aValue)
{
    if (!FInProcess)
        FAttributes.setMatch(aValue);
}

void TXMLReader::clearTag()
{
    FScanner.clear();
    clearTexts();
}

void TXMLReader::clearTexts()
{
    FRawTextTag = {};
    FTextBeforeTag = {};
}

int TXMLReader::BeginReadStream(TXInput* aInput)
{
    if (FInProcess)
        return 1;
    if (!aInput)
        return 2;
    clearTag();
    // A window grown for a long token earlier goes back to its size.
    for (std::vector<char>* window : {&FWindow, &FSpare}) {
        window->resize(size_t(FMaxBufferLength));
        window->shrink_to_fit();
    }
    FDecoder = TXDecoder::open(aInput, FMaxBufferLength);
    FPos = FEnd = 0;
    FAtEnd = false;
    FReadFailed = false;
    FTokenTooLong = false;
    FOpenNames.clear();
    FOpenEnds.clear();
    FHiddenDepth = 0;
    FInProcess = true;
    return 0;
}

void TXMLReader::EndRead()
{
    FInProcess = false;
    FDecoder.reset();
    FAtEnd = true;
}

// Fills aWindow from aFrom to its end, or as far as the input goes; the count read.
qint64 TXMLReader::readInto(std::vector<char>& aWindow, size_t aFrom)
{
    size_t filled = aFrom;
    while (filled < aWindow.size() && !FAtEnd && FDecoder) {
        const qint64 count = FDecoder->read(aWindow.data() + filled, qint64(aWindow.size() - filled));
        if (count <= 0) {
            FReadFailed = FReadFailed || count < 0 || FDecoder->failed();
            FAtEnd = true;
            break;
        }
        filled += size_t(count);
    }
    return qint64(filled - aFrom);
}

// Moves the bytes not yet taken to the front of the window and reads more
// behind them; a window they fill completely doubles first, so that a long
// token is scanned again only a logarithmic number of times.
bool TXMLReader::refill()
{
    if (FAtEnd || !FDecoder)
        return false;
    const size_t kept = FEnd - FPos;
    if (kept == FWindow.size()) {
        if (qint64(kept) >= FMaxTokenBytes) {
            FTokenTooLong = FReadFailed = FAtEnd = true;
            return false;
        }
        FWindow.resize(FWindow.size() * 2);
    }
    else if (FPos > 0)
        std::memmove(FWindow.data(), FWindow.data() + FPos, kept);
    FPos = 0;
    FEnd = kept;
    FEnd += size_t(readInto(FWindow, kept));
    return FEnd > kept;
}

bool TXMLReader::Eof()
{
    if (FPos < FEnd)
        return false;
    if (FAtEnd || !FDecoder)
        return true;
    // The current tag keeps its bytes: the next ones go to the spare window.
    const qint64 count = readInto(FSpare, 0);
    if (count <= 0)
        return true;
    std::swap(FWindow, FSpare);
    FPos = 0;
    FEnd = size_t(count);
    return false;
}

// The offset from FPos of the next "<"; false at the end of the stream. A
// lead byte takes its continuation bytes whatever they are, even "<".
bool TXMLReader::findTagStart(size_t& aOffset)
{
    size_t scanned = 0;
    int skip = 0;
    for (;;) {
        const char* begin = FWindow.data() + FPos;
        const char* end = FWindow.data() + FEnd;
        for (const char* p = begin + scanned; p < end; ++p) {
            const auto byte = static_cast<unsigned char>(*p);
            if (skip > 0) {
                --skip;
            } else if (byte == '<') {
                aOffset = size_t(p - begin);
                return true;
            } else if (byte >= 0xC0) {
                skip = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
            }
        }
        scanned = FEnd - FPos;
        if (!refill())
            return false;
    }
}

bool TXMLReader::ReadTag()
{
    if (!FInProcess) {
        clearTag();
        return false;
    }
    clearTexts();
    size_t open = 0;
    const bool textless = FPos < FEnd && FWindow[FPos] == '<'; // most tags follow one another directly
    if (!textless && !findTagStart(open)) {
        FScanner.clear();
        FTextBeforeTag = {FWindow.data() + FPos, FEnd - FPos};
        FPos = FEnd;
        return false;
    }
    for (;;) {
        const char* token = FWindow.data() + FPos;
        const char* after = FScanner.scan(token + open + 1, FWindow.data() + FEnd);
        if (after) {
            FTextBeforeTag = {token, open};
            FRawTextTag = {token + open, size_t(after - token) - open};
            FPos = size_t(after - FWindow.data());
            if (TagType() == xttStart)
                pushOpen();
            else if (TagType() == xttEnd)
                popOpen();
            return true;
        }
        if (!refill()) { // a tag cut off by the end of the stream is no tag
            FTextBeforeTag = {FWindow.data() + FPos, open};
            FRawTextTag = {FWindow.data() + FPos + open, FEnd - FPos - open};
            FPos = FEnd;
            return false;
        }
    }
}

void TXMLReader::pushOpen()
{
    if (FOpenEnds.size() < size_t(kMaxKeptDepth) && FHiddenDepth == 0) {
        FOpenNames.append(TagName());
        FOpenEnds.push_back(FOpenNames.size());
    } else {
        ++FHiddenDepth;
    }
}

void TXMLReader::popOpen()
{
    if (FHiddenDepth > 0) {
        --FHiddenDepth;
        return;
    }
    if (FOpenEnds.empty())
        return;
    const size_t start = FOpenEnds.size() > 1 ? FOpenEnds[FOpenEnds.size() - 2] : 0;
    if (sameName(std::string_view(FOpenNames).substr(start), TagName())) {
        FOpenEnds.pop_back();
        FOpenNames.resize(start);
    }
}

bool TXMLReader::takeSimpleCell(TXSimpleCell& aCell)
{
    if (!FInProcess)
        return false;
    const char* const end = FWindow.data() + FEnd;
    const char* const textStart = FWindow.data() + FPos;
    const char* tagStart = skipBlanks(textStart, end);
    if (!startsWith(tagStart, end, "<c"))
        return false;
    aCell = {};
    bool hasRef = false;
    int count = 0;
    const char* p = tagStart + 2;
    for (;;) {
        const char* q = skipBlanks(p, end);
        if (q == end)
            return false;
        if (*q == '>') {
            p = q + 1;
            break;
        }
        if (*q == '/') {
            if (!startsWith(q, end, "/>"))
                return false;
            aCell.Closed = true;
            p = q + 2;
            break;
        }
        if (q == p || ++count > 16)
            return false; // a longer name, an attribute right after a value, or far too many
        const char* nameEnd = q;
        while (nameEnd < end && isAttributeNameByte(*nameEnd))
            ++nameEnd;
        if (nameEnd == q || !startsWith(nameEnd, end, "=\""))
            return false;
        const char* valueEnd = nameEnd + 2;
        while (valueEnd < end && isPlainValueByte(*valueEnd))
            ++valueEnd;
        if (valueEnd == end || *valueEnd != '"')
            return false;
        const std::string_view name(q, size_t(nameEnd - q));
        const std::string_view value(nameEnd + 2, size_t(valueEnd - nameEnd - 2));
        if (name == "r") {
            if (hasRef)
                return false; // which of them counts depends on the attribute rules
            hasRef = true;
            aCell.Ref = value;
        } else if (name == "t") {
            if (aCell.HasType)
                return false;
            aCell.HasType = true;
            aCell.Type = value;
        }
        p = valueEnd + 1;
    }
    std::string_view lastText(textStart, size_t(tagStart - textStart));
    if (!aCell.Closed) {
        const char* inner = skipBlanks(p, end);
        const char* textFrom = p;
        if (startsWith(inner, end, "<v>")) {
            const char* close = nextTagStart(inner + 3, end);
            if (!close || !startsWith(close, end, "</v>"))
                return false;
            aCell.Text = std::string_view(inner + 3, size_t(close - inner - 3));
            textFrom = close + 4;
        } else if (startsWith(inner, end, "<is>")) {
            // An inline string of one plain run, as writers that keep no
            // shared strings put every text: <is><t>text</t></is>.
            const char* run = skipBlanks(inner + 4, end);
            if (!startsWith(run, end, "<t>"))
                return false;
            const char* close = nextTagStart(run + 3, end);
            if (!close || !startsWith(close, end, "</t>"))
                return false;
            const char* stringEnd = skipBlanks(close + 4, end);
            if (!startsWith(stringEnd, end, "</is>"))
                return false;
            aCell.Text = std::string_view(run + 3, size_t(close - run - 3));
            textFrom = stringEnd + 5;
        }
        tagStart = skipBlanks(textFrom, end);
        if (!startsWith(tagStart, end, "</c>"))
            return false;
        lastText = std::string_view(textFrom, size_t(tagStart - textFrom));
        p = tagStart + 4;
    }
    FScanner.setTag("c", aCell.Closed ? xttClosed : xttEnd);
    FTextBeforeTag = lastText;
    FRawTextTag = std::string_view(tagStart, size_t(p - tagStart));
    FPos = size_t(p - FWindow.data());
    return true;
}

bool TXMLReader::readToEnd(std::string_view aName)
{
    if (isEnd(aName) || !FInProcess || Eof())
        return false;
    ReadTag();
    return true;
}

} // namespace qv
