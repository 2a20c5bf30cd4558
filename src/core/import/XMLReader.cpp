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
        if (FItems[size_t(i)].first == aName)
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
    std::string attrName;

    for (;;) {
        const size_t mark = FRawTextTag.size();
        unsigned char c = 0;
        if (!readCharInto(FRawTextTag, c)) {
            FTagName.clear();
            FTagType = xttUnknown;
            FAttributes.clear();
            return false; // a tag cut off by the end of the stream is no tag
        }
        const bool multiByte = FRawTextTag.size() - mark > 1;
        const char* bytes = FRawTextTag.data() + mark;
        const size_t length = FRawTextTag.size() - mark;

        if (state == Quoted) {
            if (!multiByte && (c == quote || (FQuotesEqual && (c == '"' || c == '\'')))) {
                if (named)
                    FAttributes.add(attrName, FValue);
                state = Between;
            } else {
                FValue.append(bytes, length);
            }
            continue;
        }
        if (multiByte) {
            pending = false;
            switch (state) {
            case Start: state = Name; [[fallthrough]];
            case Name: FToken.append(bytes, length); break;
            case Between: state = AttrName; attrName.assign(bytes, length); break;
            case AttrName: attrName.append(bytes, length); break;
            case AfterAttrName: state = AttrName; attrName.assign(bytes, length); break;
            case BeforeValue: state = Unquoted; FValue.assign(bytes, length); break;
            case Unquoted: FValue.append(bytes, length); break;
            case Quoted: break;
            }
            continue;
        }
        if (pending && (isBlank(c) || c == '>') && !declare && !endTag)
            closed = true;
        if (c != '/' && c != '?')
            pending = false;

        if (state == Start) {
            if (c == '?') { declare = true; state = Name; continue; }
            if (c == '/') { endTag = true; state = Name; continue; }
            state = Name;
        }
        if (state == Unquoted) {
            if (isBlank(c) || c == '/' || c == '=' || c == '?' || c == '>') {
                if (named)
                    FAttributes.add(attrName, FValue);
                state = Between;
            } else if (c != '"' && c != '\'' && c != '<' && c != 0) {
                FValue.push_back(char(c));
                continue;
            } else {
                continue;
            }
        }
        if (state == BeforeValue) {
            if (isBlank(c))
                continue;
            if (c == '"' || c == '\'') {
                quote = char(c);
                FValue.clear();
                state = Quoted;
                continue;
            }
            if (c == '/' || c == '?' || c == '>' || c == '=') {
                if (named)
                    FAttributes.add(attrName, std::string_view());
                state = Between;
            } else if (c == '<' || c == 0) {
                continue;
            } else {
                FValue.assign(1, char(c));
                state = Unquoted;
                continue;
            }
        }
        if (state == AfterAttrName) {
            if (isBlank(c))
                continue;
            if (c == '=') {
                named = true;
                state = BeforeValue;
                continue;
            }
            state = Between; // the name was not followed by "=": dropped
        }
        if (c == '"' || c == '\'' || c == '<' || c == 0)
            continue; // ignored outside values
        if (c == '>') {
            if (state == Name || state == Start)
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
            if (isBlank(c) || c == '/' || c == '=' || c == '?') {
                FTagName = FToken;
                state = Between;
                if (c == '=') { named = false; state = BeforeValue; }
            } else {
                FToken.push_back(char(c));
            }
            break;
        case AttrName:
            if (separator) {
                state = AfterAttrName;
                if (c == '=') { named = true; state = BeforeValue; }
                else if (c == '/' || c == '?') state = Between;
            } else {
                attrName.push_back(char(c));
            }
            break;
        case Between:
            if (c == '=') {
                named = false; // a value without a name is read and dropped
                state = BeforeValue;
            } else if (!separator) {
                attrName.assign(1, char(c));
                state = AttrName;
            }
            break;
        default:
            break;
        }
    }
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
