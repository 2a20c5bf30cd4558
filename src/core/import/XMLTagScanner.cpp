#include "import/XMLTagScanner.h"

#include <array>

namespace qv {

namespace {

bool isBlank(unsigned char aChar)
{
    return aChar == ' ' || aChar == '\t' || aChar == '\r' || aChar == '\n';
}

// Quote characters, "<" and NUL are ignored outside quoted values.
bool isDropped(unsigned char aChar)
{
    return aChar == '"' || aChar == '\'' || aChar == '<' || aChar == 0;
}

// A byte that stands for itself inside a name or an unquoted value: it takes
// no decision, so runs of them are read in one go. A lead byte is not one of
// them, as it takes its continuation bytes whatever they are.
constexpr std::array<bool, 256> kPlainBytes = [] {
    std::array<bool, 256> table{};
    for (int c = 1; c < 0xC0; ++c)
        table[size_t(c)] = true;
    for (const unsigned char c : {' ', '\t', '\r', '\n', '/', '=', '>', '?', '"', '\'', '<'})
        table[c] = false;
    return table;
}();

size_t characterLength(unsigned char aLead)
{
    return aLead >= 0xF0 ? 4 : aLead >= 0xE0 ? 3 : aLead >= 0xC0 ? 2 : 1;
}

// A name or value being read: a view into the tag while its bytes follow one
// another; once a dropped character parts them it moves to the spill buffer.
// Every byte of a tag lands in at most one token, and a token only grows
// while it is the newest one, so the spill never needs more than aBound (the
// bytes the tag can have) and, reserved for that, never moves what it holds.
class TToken {
public:
    TToken(std::string& aSpill, size_t aBound) : FSpill(aSpill), FBound(aBound) {}

    void start(const char* aData, size_t aSize)
    {
        FData = aData;
        FSize = aSize;
        FSpilled = false;
    }
    void clear() { start(nullptr, 0); }
    bool empty() const { return FSize == 0; }
    std::string_view view() const { return {FData, FSize}; }

    void append(const char* aData, size_t aSize)
    {
        if (FSize == 0)
            start(aData, aSize);
        else if (!FSpilled && FData + FSize == aData)
            FSize += aSize;
        else
            appendSpilled(aData, aSize);
    }

private:
    void appendSpilled(const char* aData, size_t aSize)
    {
        if (FSpill.empty() && FSpill.capacity() < FBound)
            FSpill.reserve(FBound);
        if (!FSpilled || FData + FSize != FSpill.data() + FSpill.size()) {
            const size_t at = FSpill.size();
            FSpill.append(FData, FSize);
            FData = FSpill.data() + at;
            FSpilled = true;
        }
        FSpill.append(aData, aSize);
        FSize += aSize;
    }

    std::string& FSpill;
    size_t FBound;
    const char* FData = nullptr;
    size_t FSize = 0;
    bool FSpilled = false;
};

enum class TState { Start, Name, Between, AttrName, AfterAttrName, BeforeValue, Quoted, Unquoted };

// The state of one tag being read, character by character.
class TTagReading {
public:
    TTagReading(TXAttributes& aAttributes, std::string& aSpill, size_t aBound, bool aQuotesEqual)
        : Attributes(aAttributes), Token(aSpill, aBound), AttrName(aSpill, aBound), Value(aSpill, aBound),
          QuotesEqual(aQuotesEqual)
    {
    }

    // Takes the run of bytes from aFrom that needs no decision per byte.
    const char* run(const char* aFrom, const char* aEnd);
    // A character of aLength bytes that is no markup; never ends the tag.
    void plain(const char* aAt, size_t aLength);
    // A byte that may be markup; true when it ends the tag.
    bool markup(const char* aAt);

    TXTagType type() const;

    TXAttributes& Attributes;
    TToken Token;
    TToken AttrName;
    TToken Value;
    std::string_view Name;
    TState State = TState::Start;
    bool QuotesEqual;
    bool Declare = false;
    bool EndTag = false;
    bool Closed = false;
    bool Pending = false; // a "/" or "?" waiting for white space or ">"
    bool Named = false;   // the value being read belongs to a kept name
    char Quote = 0;

private:
    bool endsQuoted(unsigned char aChar) const
    {
        return aChar == static_cast<unsigned char>(Quote) || (QuotesEqual && (aChar == '"' || aChar == '\''))
               || aChar >= 0xC0;
    }
    bool quoted(unsigned char aChar);
    void addAttribute(std::string_view aValue)
    {
        if (Named)
            Attributes.add(AttrName.view(), aValue);
    }
};

const char* TTagReading::run(const char* aFrom, const char* aEnd)
{
    const char* p = aFrom;
    switch (State) {
    case TState::Quoted:
        while (p < aEnd && !endsQuoted(static_cast<unsigned char>(*p)))
            ++p;
        if (p != aFrom)
            Value.append(aFrom, size_t(p - aFrom));
        break;
    case TState::Name:
    case TState::AttrName:
    case TState::Unquoted:
        if (Pending)
            break;
        while (p < aEnd && kPlainBytes[static_cast<unsigned char>(*p)])
            ++p;
        if (p != aFrom)
            (State == TState::Name ? Token : State == TState::AttrName ? AttrName : Value).append(aFrom, size_t(p - aFrom));
        break;
    case TState::Between:
        if (!Pending)
            while (p < aEnd && isBlank(static_cast<unsigned char>(*p)))
                ++p;
        break;
    default:
        break;
    }
    return p;
}

void TTagReading::plain(const char* aAt, size_t aLength)
{
    if (State != TState::Quoted)
        Pending = false;
    switch (State) {
    case TState::Start:
        State = TState::Name;
        [[fallthrough]];
    case TState::Name:
        Token.append(aAt, aLength);
        break;
    case TState::Between:
    case TState::AfterAttrName:
        State = TState::AttrName;
        AttrName.start(aAt, aLength);
        break;
    case TState::AttrName:
        AttrName.append(aAt, aLength);
        break;
    case TState::BeforeValue:
        State = TState::Unquoted;
        Value.start(aAt, aLength);
        break;
    case TState::Unquoted:
    case TState::Quoted:
        Value.append(aAt, aLength);
        break;
    }
}

// An ASCII byte inside a quoted value: its closing quote or part of it.
bool TTagReading::quoted(unsigned char aChar)
{
    if (aChar == static_cast<unsigned char>(Quote) || (QuotesEqual && (aChar == '"' || aChar == '\''))) {
        addAttribute(Value.view());
        State = TState::Between;
        return true;
    }
    return false;
}

bool TTagReading::markup(const char* aAt)
{
    const auto c = static_cast<unsigned char>(*aAt);
    if (State == TState::Quoted) {
        if (!quoted(c))
            Value.append(aAt, 1);
        return false;
    }
    if (Pending && (isBlank(c) || c == '>') && !Declare && !EndTag)
        Closed = true;
    if (c != '/' && c != '?')
        Pending = false;

    if (State == TState::Start) {
        if (c == '?' || c == '/') {
            (c == '?' ? Declare : EndTag) = true;
            State = TState::Name;
            return false;
        }
        State = TState::Name;
    }
    if (State == TState::Unquoted) {
        if (!(isBlank(c) || c == '/' || c == '=' || c == '?' || c == '>')) {
            if (!isDropped(c))
                Value.append(aAt, 1);
            return false;
        }
        addAttribute(Value.view());
        State = TState::Between;
    }
    if (State == TState::BeforeValue) {
        if (isBlank(c) || c == '<' || c == 0)
            return false;
        if (c == '"' || c == '\'') {
            Quote = char(c);
            Value.clear();
            State = TState::Quoted;
            return false;
        }
        if (c != '/' && c != '?' && c != '>' && c != '=') {
            Value.start(aAt, 1);
            State = TState::Unquoted;
            return false;
        }
        addAttribute({}); // "=" right before the end of the tag: an empty value
        State = TState::Between;
    }
    if (State == TState::AfterAttrName) {
        if (isBlank(c))
            return false;
        if (c == '=') {
            Named = true;
            State = TState::BeforeValue;
            return false;
        }
        State = TState::Between; // the name was not followed by "=": dropped
    }
    if (isDropped(c))
        return false;
    if (c == '>') {
        if (State == TState::Name)
            Name = Token.view();
        return true;
    }
    if (c == '/' || c == '?')
        Pending = true;
    const bool separator = isBlank(c) || c == '/' || c == '=' || c == '?';
    switch (State) {
    case TState::Name:
        if (Token.empty() && isBlank(c))
            break; // blanks before the name
        if (!separator) {
            Token.append(aAt, 1);
            break;
        }
        Name = Token.view();
        State = TState::Between;
        if (c == '=') {
            Named = false;
            State = TState::BeforeValue;
        }
        break;
    case TState::AttrName:
        if (!separator) {
            AttrName.append(aAt, 1);
            break;
        }
        State = c == '=' ? TState::BeforeValue : (c == '/' || c == '?') ? TState::Between : TState::AfterAttrName;
        Named = c == '=';
        break;
    case TState::Between:
        if (c == '=') {
            Named = false; // a value without a name is read and dropped
            State = TState::BeforeValue;
        } else if (!separator) {
            AttrName.start(aAt, 1);
            State = TState::AttrName;
        }
        break;
    default:
        break;
    }
    return false;
}

TXTagType TTagReading::type() const
{
    if (Declare)
        return xttDeclare;
    if (EndTag)
        return xttEnd;
    if (Closed)
        return xttClosed;
    return Name.empty() ? xttUnknown : xttStart;
}

} // namespace

// Tags of the plain form most writers use: an optional "/" or "?", a name,
// attributes with quoted values and an optional "/" or "?" before ">". The
// result is the one the general reading gives; anything else, and a tag that
// does not end before aEnd, returns nullptr and is left to it.
const char* TXTagScanner::scanSimple(const char* aBegin, const char* aEnd)
{
    auto plainRun = [aEnd](const char* aFrom) {
        while (aFrom < aEnd && kPlainBytes[static_cast<unsigned char>(*aFrom)])
            ++aFrom;
        return aFrom;
    };
    const char* p = aBegin;
    if (p == aEnd)
        return nullptr;
    const bool declare = *p == '?';
    const bool endTag = *p == '/';
    p += declare || endTag ? 1 : 0;
    const char* nameEnd = plainRun(p);
    if (nameEnd == p)
        return nullptr;
    const std::string_view name(p, size_t(nameEnd - p));
    p = nameEnd;
    for (;;) {
        while (p < aEnd && isBlank(static_cast<unsigned char>(*p)))
            ++p;
        if (p == aEnd)
            return nullptr;
        const char c = *p;
        if (c == '>' || ((c == '/' || c == '?') && p + 1 < aEnd && p[1] == '>')) {
            FName = name;
            FType = declare ? xttDeclare : endTag ? xttEnd : c != '>' ? xttClosed : xttStart;
            return p + (c == '>' ? 1 : 2);
        }
        const char* attrEnd = plainRun(p);
        if (attrEnd == p || aEnd - attrEnd < 2 || attrEnd[0] != '=' || (attrEnd[1] != '"' && attrEnd[1] != '\''))
            return nullptr;
        const char quote = attrEnd[1];
        const char* valueStart = attrEnd + 2;
        const char* q = valueStart;
        for (;;) {
            if (q >= aEnd)
                return nullptr; // the value, or its last character, is still to come
            const auto byte = static_cast<unsigned char>(*q);
            if (byte == static_cast<unsigned char>(quote) || (FQuotesEqual && (byte == '"' || byte == '\'')))
                break;
            q += byte >= 0xC0 ? characterLength(byte) : 1;
        }
        FAttributes.add({p, size_t(attrEnd - p)}, {valueStart, size_t(q - valueStart)});
        p = q + 1;
    }
}

const char* TXTagScanner::scan(const char* aBegin, const char* aEnd)
{
    clear();
    if (const char* after = scanSimple(aBegin, aEnd))
        return after;
    clear();
    return scanGeneral(aBegin, aEnd);
}

const char* TXTagScanner::scanGeneral(const char* aBegin, const char* aEnd)
{
    FSpill.clear();
    TTagReading tag(FAttributes, FSpill, size_t(aEnd - aBegin), FQuotesEqual);
    const char* p = aBegin;
    for (;;) {
        p = tag.run(p, aEnd);
        if (p == aEnd)
            break;
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x80) {
            if (tag.markup(p++)) {
                FName = tag.Name;
                FType = tag.type();
                return p;
            }
            continue;
        }
        const size_t length = characterLength(c);
        if (size_t(aEnd - p) < length)
            break; // the rest of the character is still to come
        tag.plain(p, length);
        p += length;
    }
    clear(); // a tag cut off is no tag
    return nullptr;
}

} // namespace qv
