#include "import/XMLReader.h"

#include "import/XMLDecoder.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace qv {

qint64 TXDeviceInput::readSome(char* aData, qint64 aMax)
{
    if (!FDevice)
        return -1;
    return FDevice->read(aData, aMax);
}

qint64 TXMemoryInput::readSome(char* aData, qint64 aMax)
{
    const qint64 count = std::min(aMax, FSize - FPos);
    if (count <= 0)
        return 0;
    std::memcpy(aData, FData + FPos, size_t(count));
    FPos += count;
    return count;
}

// ---------------------------------------------------------------------------

TXAttributes::TXAttributes()
{
    FItems.resize(kInitialCapacity);
}

int TXAttributes::capacityFor(int aNeeded)
{
    if (aNeeded < 50)
        return std::max(kInitialCapacity, 4 * aNeeded);
    if (aNeeded < 100)
        return 2 * aNeeded;
    return aNeeded + 20;
}

void TXAttributes::fitCapacity(int aNeeded)
{
    if (aNeeded <= FCapacity)
        return;
    FCapacity = capacityFor(aNeeded);
    FItems.resize(size_t(FCapacity));
}

void TXAttributes::clear()
{
    FCount = 0;
    if (FCapacity > 100) { // far above what tags need: give the memory back
        FCapacity = kInitialCapacity;
        FItems.resize(size_t(FCapacity));
        FItems.shrink_to_fit();
    }
}

int TXAttributes::indexOf(std::string_view aName) const
{
    for (int i = 0; i < FCount; ++i)
        if (sameName(FItems[size_t(i)].first, aName))
            return i;
    return -1;
}

std::string_view TXAttributes::value(std::string_view aName) const
{
    const int index = indexOf(aName);
    return index < 0 ? std::string_view() : std::string_view(FItems[size_t(index)].second);
}

void TXAttributes::add(std::string_view aName, std::string_view aValue)
{
    if (FMatch) {
        const int index = indexOf(aName);
        if (index >= 0) {
            FItems[size_t(index)].second.assign(aValue);
            return;
        }
    }
    if (FCount >= kMaxCount)
        return;
    fitCapacity(FCount + 1);
    auto& item = FItems[size_t(FCount++)];
    item.first.assign(aName);
    item.second.assign(aValue);
}

QString TXAttributesH::value(const QString& aName) const
{
    const std::string_view text = FList.value(aName.toStdString());
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// ---------------------------------------------------------------------------

namespace {

bool isBlank(unsigned char aChar)
{
    return aChar == ' ' || aChar == '\t' || aChar == '\r' || aChar == '\n';
}

// An ASCII character that only ever continues a name or an unquoted value.
bool isPlainByte(unsigned char aChar)
{
    return aChar > ' ' && aChar < 0x80 && aChar != '/' && aChar != '=' && aChar != '>' && aChar != '?'
           && aChar != '"' && aChar != '\'' && aChar != '<';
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
        FQuotesEqual = aValue;
}

void TXMLReader::setAttributesMatch(bool aValue)
{
    if (!FInProcess)
        FAttributes.setMatch(aValue);
}

int TXMLReader::BeginReadStream(TXInput* aInput)
{
    if (FInProcess)
        return 1;
    if (!aInput)
        return 2;
    FBuffer.assign(size_t(FMaxBufferLength), '\0');
    FDecoder = TXDecoder::open(aInput, FMaxBufferLength);
    FPos = FEnd = 0;
    FSkip = 0;
    FAtEnd = false;
    FReadFailed = false;
    FOpenTags.clear();
    FHiddenDepth = 0;
    FTagName.clear();
    FTagType = xttUnknown;
    FAttributes.clear();
    FRawTextTag.clear();
    FTextBeforeTag.clear();
    FInProcess = true;
    return 0;
}

void TXMLReader::EndRead()
{
    FInProcess = false;
    FDecoder.reset();
    FAtEnd = true;
}

bool TXMLReader::fill()
{
    if (FAtEnd || !FDecoder)
        return false;
    const qint64 count = FDecoder->read(FBuffer.data(), qint64(FBuffer.size()));
    if (count <= 0) {
        FReadFailed = FReadFailed || count < 0 || FDecoder->failed();
        FAtEnd = true;
        return false;
    }
    FPos = 0;
    FEnd = count;
    return true;
}

bool TXMLReader::Eof()
{
    return FPos >= FEnd && !fill();
}

bool TXMLReader::readByte(unsigned char& aByte)
{
    if (FPos >= FEnd && !fill())
        return false;
    aByte = static_cast<unsigned char>(FBuffer[size_t(FPos++)]);
    return true;
}

// One character: a lead byte takes its continuation bytes whatever they are.
bool TXMLReader::readCharInto(std::string& aSink, unsigned char& aFirst)
{
    if (!readByte(aFirst))
        return false;
    aSink.push_back(char(aFirst));
    const int following = aFirst >= 0xF0 ? 3 : aFirst >= 0xE0 ? 2 : aFirst >= 0xC0 ? 1 : 0;
    for (int i = 0; i < following; ++i) {
        unsigned char next = 0;
        if (!readByte(next))
            break;
        aSink.push_back(char(next));
    }
    return true;
}

// Appends to TextBeforeTag up to the next "<"; false at the end of the stream.
bool TXMLReader::readText()
{
    for (;;) {
        if (FPos >= FEnd && !fill())
            return false;
        const char* start = FBuffer.data() + FPos;
        const char* end = FBuffer.data() + FEnd;
        const char* p = start;
        bool found = false;
        while (p < end) {
            const auto byte = static_cast<unsigned char>(*p);
            if (FSkip > 0) {
                --FSkip;
            } else if (byte == '<') {
                found = true;
                break;
            } else if (byte >= 0xC0) {
                FSkip = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
            }
            ++p;
        }
        FTextBeforeTag.append(start, size_t(p - start));
        FPos = p - FBuffer.data();
        if (found) {
            ++FPos;
            return true;
        }
    }
}

bool TXMLReader::ReadTag()
{
    FTagName.clear();
    FTagType = xttUnknown;
    FAttributes.clear();
    FRawTextTag.clear();
    FTextBeforeTag.clear();
    if (!FInProcess)
        return false;
    FSkip = 0;
    if (!readText())
        return false;
    FRawTextTag.push_back('<');
    return readTagBody();
}

// Reads up to the ">" that ends the tag, straight from the buffer. The state
// lives in locals so that the byte loop stays in registers; runs of plain
// characters are taken in one go, and only a multi-byte character that
// straddles the end of the buffer takes the slow path.
bool TXMLReader::readTagBody()
{
    enum State { Start, Name, Between, AttrName, AfterAttrName, BeforeValue, Quoted, Unquoted };
    State state = Start;
    bool declare = false;
    bool endTag = false;
    bool closed = false;
    bool pending = false; // a "/" or "?" waiting for white space or ">"
    bool named = false;   // the value being read belongs to a kept name
    char quote = 0;
    FToken.clear();
    FValue.clear();
    FAttrName.clear();

    // One character (aLength bytes at aBytes, first byte c); true when it ends the tag.
    auto step = [&](unsigned char c, const char* aBytes, size_t aLength) __attribute__((always_inline)) -> bool {
        if (state == Quoted) {
            if (aLength == 1 && (c == static_cast<unsigned char>(quote) || (FQuotesEqual && (c == '"' || c == '\'')))) {
                if (named)
                    FAttributes.add(FAttrName, FValue);
                state = Between;
            } else {
                FValue.append(aBytes, aLength);
            }
            return false;
        }
        if (aLength > 1) {
            pending = false;
            switch (state) {
            case Start: state = Name; [[fallthrough]];
            case Name: FToken.append(aBytes, aLength); break;
            case Between:
            case AfterAttrName: state = AttrName; FAttrName.assign(aBytes, aLength); break;
            case AttrName: FAttrName.append(aBytes, aLength); break;
            case BeforeValue: state = Unquoted; FValue.assign(aBytes, aLength); break;
            case Unquoted: FValue.append(aBytes, aLength); break;
            case Quoted: break;
            }
            return false;
        }
        if (pending && (isBlank(c) || c == '>') && !declare && !endTag)
            closed = true;
        if (c != '/' && c != '?')
            pending = false;

        if (state == Start) {
            if (c == '?') { declare = true; state = Name; return false; }
            if (c == '/') { endTag = true; state = Name; return false; }
            state = Name;
        }
        if (state == Unquoted) {
            if (!(isBlank(c) || c == '/' || c == '=' || c == '?' || c == '>')) {
                if (c != '"' && c != '\'' && c != '<' && c != 0)
                    FValue.push_back(char(c));
                return false;
            }
            if (named)
                FAttributes.add(FAttrName, FValue);
            state = Between;
        }
        if (state == BeforeValue) {
            if (isBlank(c) || c == '<' || c == 0)
                return false;
            if (c == '"' || c == '\'') {
                quote = char(c);
                FValue.clear();
                state = Quoted;
                return false;
            }
            if (c != '/' && c != '?' && c != '>' && c != '=') {
                FValue.assign(1, char(c));
                state = Unquoted;
                return false;
            }
            if (named) // "=" right before the end of the tag: an empty value
                FAttributes.add(FAttrName, std::string_view());
            state = Between;
        }
        if (state == AfterAttrName) {
            if (isBlank(c))
                return false;
            if (c == '=') {
                named = true;
                state = BeforeValue;
                return false;
            }
            state = Between; // the name was not followed by "=": dropped
        }
        if (c == '"' || c == '\'' || c == '<' || c == 0)
            return false; // ignored outside values
        if (c == '>') {
            if (state == Name)
                FTagName = FToken;
            finishTag(declare, endTag, closed);
            return true;
        }
        if (c == '/' || c == '?')
            pending = true;
        const bool separator = isBlank(c) || c == '/' || c == '=' || c == '?';
        switch (state) {
        case Name:
            if (FToken.empty() && isBlank(c))
                break; // blanks before the name
            if (separator) {
                FTagName = FToken;
                state = Between;
                if (c == '=') {
                    named = false;
                    state = BeforeValue;
                }
            } else {
                FToken.push_back(char(c));
            }
            break;
        case AttrName:
            if (separator) {
                state = c == '=' ? BeforeValue : (c == '/' || c == '?') ? Between : AfterAttrName;
                named = c == '=';
            } else {
                FAttrName.push_back(char(c));
            }
            break;
        case Between:
            if (c == '=') {
                named = false; // a value without a name is read and dropped
                state = BeforeValue;
            } else if (!separator) {
                FAttrName.assign(1, char(c));
                state = AttrName;
            }
            break;
        default:
            break;
        }
        return false;
    };

    for (;;) {
        if (FPos >= FEnd && !fill())
            break;
        const char* base = FBuffer.data();
        const char* p = base + FPos;
        const char* end = base + FEnd;
        const char* span = p;
        bool straddles = false;
        while (p < end) {
            // Runs that need no decision per character.
            if (state == Quoted && !FQuotesEqual) {
                const char* q = p;
                while (q < end && *q != quote && static_cast<unsigned char>(*q) < 0xC0)
                    ++q;
                FValue.append(p, size_t(q - p));
                p = q;
            } else if (!pending && (state == Name || state == AttrName || state == Unquoted)) {
                const char* q = p;
                while (q < end && isPlainByte(static_cast<unsigned char>(*q)))
                    ++q;
                (state == Name ? FToken : state == AttrName ? FAttrName : FValue).append(p, size_t(q - p));
                p = q;
            } else if (!pending && state == Between) {
                while (p < end && isBlank(static_cast<unsigned char>(*p)))
                    ++p;
            }
            if (p == end)
                break;
            const auto c = static_cast<unsigned char>(*p);
            if (c < 0x80) {
                ++p;
                if (step(c, p - 1, 1)) {
                    FRawTextTag.append(span, size_t(p - span));
                    FPos = p - base;
                    return true;
                }
                continue;
            }
            const int following = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
            if (p + 1 + following > end) {
                straddles = true;
                break;
            }
            p += 1 + following;
            step(c, p - 1 - following, size_t(1 + following)); // never ends the tag
        }
        FRawTextTag.append(span, size_t(p - span));
        FPos = p - base;
        if (straddles) {
            const size_t mark = FRawTextTag.size();
            unsigned char c = 0;
            if (!readCharInto(FRawTextTag, c))
                break;
            step(c, FRawTextTag.data() + mark, FRawTextTag.size() - mark);
        }
    }
    // A tag cut off by the end of the stream is no tag.
    FTagName.clear();
    FTagType = xttUnknown;
    FAttributes.clear();
    return false;
}

void TXMLReader::finishTag(bool aDeclare, bool aEnd, bool aClosed)
{
    if (aDeclare)
        FTagType = xttDeclare;
    else if (aEnd)
        FTagType = xttEnd;
    else if (aClosed)
        FTagType = xttClosed;
    else if (!FTagName.empty())
        FTagType = xttStart;
    else
        FTagType = xttUnknown;
    if (FTagType == xttStart)
        pushOpen();
    else if (FTagType == xttEnd)
        popOpen();
}

void TXMLReader::pushOpen()
{
    if (FOpenTags.size() < size_t(kMaxKeptDepth) && FHiddenDepth == 0)
        FOpenTags.push_back(FTagName);
    else
        ++FHiddenDepth;
}

void TXMLReader::popOpen()
{
    if (FHiddenDepth > 0)
        --FHiddenDepth;
    else if (!FOpenTags.empty() && FOpenTags.back() == FTagName)
        FOpenTags.pop_back();
}

bool TXMLReader::readToEnd(std::string_view aName)
{
    if (isEnd(aName) || !FInProcess || Eof())
        return false;
    ReadTag();
    return true;
}

} // namespace qv
