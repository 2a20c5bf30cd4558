#pragma once

#include "import/XMLAttributes.h"
#include "import/XMLInput.h"
#include "import/XMLTagScanner.h"

#include <QString>

#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class TXDecoder;

// One worksheet cell of the usual shapes, <c r=".." t=".."><v>..</v></c> and
// <c r=".."/>, as views into the read window.
struct TXSimpleCell {
    std::string_view Ref;
    std::string_view Type;
    bool HasType = false;
    bool Closed = false;  // <c .../>: no text
    std::string_view Text; // as written, entities not yet decoded
};

// A streaming tag reader: reads MaxBufferLength bytes at a time and keeps
// only the current tag, the text before it and the stack of open start tags.
// Everything it returns is UTF-8, as views that stay valid until the next
// ReadTag. Malformed input never fails: whatever stands between "<" and ">"
// is read as a tag.
class TXMLReader {
public:
    static constexpr int kDefaultBufferLength = 4096;
    // Deeper nesting is still counted but the names are not kept.
    static constexpr int kMaxKeptDepth = 10000;

    TXMLReader();
    virtual ~TXMLReader();
    TXMLReader(const TXMLReader&) = delete;
    TXMLReader& operator=(const TXMLReader&) = delete;

    int MaxBufferLength() const { return FMaxBufferLength; }
    void setMaxBufferLength(int aLength); // only above 513 and while no read is in progress
    bool QuotesEqual() const { return FScanner.quotesEqual(); }
    void setQuotesEqual(bool aValue);
    bool AttributesMatch() const { return FAttributes.match(); }
    void setAttributesMatch(bool aValue);

    // 0 on success; non-zero when a read is in progress or there is no input.
    int BeginReadStream(TXInput* aInput);
    bool ReadTag(); // false at the end of the stream
    bool Eof();
    void EndRead();
    bool InProcess() const { return FInProcess; }
    // The input reported a read error (the stream then ends early).
    bool ReadFailed() const { return FReadFailed; }
    // One tag with the text before it may take at most this many bytes; a
    // longer one ends the stream with ReadFailed and TokenTooLong.
    void setMaxTokenBytes(qint64 aBytes) { FMaxTokenBytes = aBytes; }
    bool TokenTooLong() const { return FTokenTooLong; }

    std::string_view TagName() const { return FScanner.name(); }
    TXTagType TagType() const { return FScanner.type(); }
    const TXAttributes& Attributes() const { return FAttributes; }
    std::string_view RawTextTag() const { return FRawTextTag; }
    std::string_view TextBeforeTag() const { return FTextBeforeTag; }
    int TagCount() const { return int(FOpenEnds.size()) + FHiddenDepth; }

    bool isStart(std::string_view aName) const { return TagType() == xttStart && sameName(TagName(), aName); }
    bool isClosed(std::string_view aName) const { return TagType() == xttClosed && sameName(TagName(), aName); }
    bool isEnd(std::string_view aName) const { return TagType() == xttEnd && sameName(TagName(), aName); }
    // False at the end of the stream or on the end tag aName; otherwise reads
    // the next tag and returns true: a loop over it walks one element's inside.
    bool readToEnd(std::string_view aName);
    // When the next bytes in the window hold a whole cell of a usual shape,
    // takes it and returns true: the tag-by-tag reading would have found the
    // same and stopped on the cell's last tag. Anything unusual, and a cell
    // not yet whole in the window, is left to ReadTag.
    bool takeSimpleCell(TXSimpleCell& aCell);

private:
    void clearTag();
    void clearTexts();
    bool refill();
    qint64 readInto(std::vector<char>& aWindow, size_t aFrom);
    bool findTagStart(size_t& aOffset);
    void pushOpen();
    void popOpen();

    std::unique_ptr<TXDecoder> FDecoder;
    // FWindow[FPos, FEnd) is read but not yet taken. A tag and the text before
    // it always lie in one piece in the window, which grows for a longer one.
    std::vector<char> FWindow;
    std::vector<char> FSpare; // Eof reads here, leaving the current tag alone
    size_t FPos = 0;
    size_t FEnd = 0;
    int FMaxBufferLength = kDefaultBufferLength;
    bool FInProcess = false;
    bool FAtEnd = false;
    bool FReadFailed = false;
    bool FTokenTooLong = false;
    qint64 FMaxTokenBytes = std::numeric_limits<qint64>::max();

    TXAttributes FAttributes;
    TXTagScanner FScanner{FAttributes};
    std::string_view FRawTextTag;
    std::string_view FTextBeforeTag;
    // The names of the open start tags, one after another, and where each ends.
    std::string FOpenNames;
    std::vector<size_t> FOpenEnds;
    int FHiddenDepth = 0;
};

// The attribute list as Unicode text.
class TXAttributesH {
public:
    explicit TXAttributesH(const TXAttributes& aList) : FList(aList) {}
    int count() const { return FList.count(); }
    QString name(int aIndex) const { return fromUtf8(FList.name(aIndex)); }
    QString value(int aIndex) const { return fromUtf8(FList.value(aIndex)); }
    bool has(const QString& aName) const { return FList.has(aName.toStdString()); }
    QString value(const QString& aName) const { return fromUtf8(FList.value(aName.toStdString())); }

private:
    static QString fromUtf8(std::string_view aText) { return QString::fromUtf8(aText.data(), qsizetype(aText.size())); }

    const TXAttributes& FList;
};

// The tag reader with Unicode text properties.
class TXMLReaderH : public TXMLReader {
public:
    QString TagNameH() const { return fromUtf8(TagName()); }
    QString RawTextTagH() const { return fromUtf8(RawTextTag()); }
    QString TextBeforeTagH() const { return fromUtf8(TextBeforeTag()); }
    TXAttributesH AttributesH() const { return TXAttributesH(Attributes()); }

    bool IsTagStart() const { return TagType() == xttStart; }
    bool IsTagClosed() const { return TagType() == xttClosed; }
    bool IsTagEnd() const { return TagType() == xttEnd; }
    bool IsTagStartByName(const QString& aName) const { return isStart(aName.toStdString()); }
    bool IsTagClosedByName(const QString& aName) const { return isClosed(aName.toStdString()); }
    bool IsTagEndByName(const QString& aName) const { return isEnd(aName.toStdString()); }
    bool ReadToEndTagByName(const QString& aName) { return readToEnd(aName.toStdString()); }

private:
    static QString fromUtf8(std::string_view aText) { return QString::fromUtf8(aText.data(), qsizetype(aText.size())); }
};

} // namespace qv
