#pragma once

#include <QString>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QIODevice;

namespace qv {

// Where the tag reader takes its bytes from.
class TXInput {
public:
    virtual ~TXInput() = default;
    // Up to aMax bytes into aData: the count read, 0 at the end, -1 on a read error.
    virtual qint64 readSome(char* aData, qint64 aMax) = 0;
};

class TXDeviceInput : public TXInput {
public:
    explicit TXDeviceInput(QIODevice* aDevice) : FDevice(aDevice) {}
    qint64 readSome(char* aData, qint64 aMax) override;

private:
    QIODevice* FDevice;
};

class TXMemoryInput : public TXInput {
public:
    TXMemoryInput(const char* aData, qint64 aSize) : FData(aData), FSize(aSize) {}
    qint64 readSome(char* aData, qint64 aMax) override;

private:
    const char* FData;
    qint64 FSize;
    qint64 FPos = 0;
};

enum TXTagType { xttUnknown, xttDeclare, xttStart, xttClosed, xttEnd };

// Byte-wise equality of short names, without a library call per comparison.
inline bool sameName(const std::string& aText, std::string_view aName)
{
    if (aText.size() != aName.size())
        return false;
    for (size_t i = 0; i < aName.size(); ++i)
        if (aText[i] != aName[i])
            return false;
    return true;
}

// The (name, value) pairs of one tag, UTF-8. With AttributesMatch a repeated
// name overwrites the earlier value; otherwise it is appended and look-ups
// return the first.
class TXAttributes {
public:
    static constexpr int kInitialCapacity = 15;
    // A tag with more attributes than this keeps only the first ones, so a
    // crafted part cannot make every tag cost quadratic time.
    static constexpr int kMaxCount = 4096;

    TXAttributes();
    void clear();
    void add(std::string_view aName, std::string_view aValue);

    int count() const { return FCount; }
    int capacity() const { return FCapacity; }
    const std::string& name(int aIndex) const { return FItems[aIndex].first; }
    const std::string& value(int aIndex) const { return FItems[aIndex].second; }
    int indexOf(std::string_view aName) const;
    bool has(std::string_view aName) const { return indexOf(aName) >= 0; }
    // The value, empty when the name is absent.
    std::string_view value(std::string_view aName) const;

    bool match() const { return FMatch; }
    void setMatch(bool aMatch) { FMatch = aMatch; }

private:
    static int capacityFor(int aNeeded);
    void fitCapacity(int aNeeded);

    std::vector<std::pair<std::string, std::string>> FItems; // FCount used, the rest kept for reuse
    int FCount = 0;
    int FCapacity = kInitialCapacity;
    bool FMatch = true;
};

class TXDecoder;

// A streaming tag reader: reads one tag at a time through a buffer of
// MaxBufferLength bytes, keeping only the current tag, the text before it and
// the stack of open start tags. Everything it returns is UTF-8. Malformed
// input never fails: whatever stands between "<" and ">" is read as a tag.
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
    bool QuotesEqual() const { return FQuotesEqual; }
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

    const std::string& TagName() const { return FTagName; }
    TXTagType TagType() const { return FTagType; }
    const TXAttributes& Attributes() const { return FAttributes; }
    const std::string& RawTextTag() const { return FRawTextTag; }
    const std::string& TextBeforeTag() const { return FTextBeforeTag; }
    int TagCount() const { return int(FOpenTags.size()) + FHiddenDepth; }

    bool isStart(std::string_view aName) const { return FTagType == xttStart && sameName(FTagName, aName); }
    bool isClosed(std::string_view aName) const { return FTagType == xttClosed && sameName(FTagName, aName); }
    bool isEnd(std::string_view aName) const { return FTagType == xttEnd && sameName(FTagName, aName); }
    // False at the end of the stream or on the end tag aName; otherwise reads
    // the next tag and returns true: a loop over it walks one element's inside.
    bool readToEnd(std::string_view aName);

private:
    bool fill();
    bool readByte(unsigned char& aByte);
    bool readCharInto(std::string& aSink, unsigned char& aFirst);
    bool readText();
    bool readTagBody();
    void finishTag(bool aDeclare, bool aEnd, bool aClosed);
    void pushOpen();
    void popOpen();

    std::unique_ptr<TXDecoder> FDecoder;
    std::vector<char> FBuffer;
    qsizetype FPos = 0;
    qsizetype FEnd = 0;
    int FMaxBufferLength = kDefaultBufferLength;
    int FSkip = 0; // continuation bytes still owed by a multi-byte character
    bool FQuotesEqual = false;
    bool FInProcess = false;
    bool FAtEnd = false;
    bool FReadFailed = false;

    std::string FTagName;
    TXTagType FTagType = xttUnknown;
    TXAttributes FAttributes;
    std::string FRawTextTag;
    std::string FTextBeforeTag;
    std::vector<std::string> FOpenTags;
    int FHiddenDepth = 0;
    std::string FToken;
    std::string FAttrName;
    std::string FValue;
};

// The attribute list as Unicode text.
class TXAttributesH {
public:
    explicit TXAttributesH(const TXAttributes& aList) : FList(aList) {}
    int count() const { return FList.count(); }
    QString name(int aIndex) const { return QString::fromStdString(FList.name(aIndex)); }
    QString value(int aIndex) const { return QString::fromStdString(FList.value(aIndex)); }
    bool has(const QString& aName) const { return FList.has(aName.toStdString()); }
    QString value(const QString& aName) const;

private:
    const TXAttributes& FList;
};

// The tag reader with Unicode text properties.
class TXMLReaderH : public TXMLReader {
public:
    QString TagNameH() const { return QString::fromStdString(TagName()); }
    QString RawTextTagH() const { return QString::fromStdString(RawTextTag()); }
    QString TextBeforeTagH() const { return QString::fromStdString(TextBeforeTag()); }
    TXAttributesH AttributesH() const { return TXAttributesH(Attributes()); }

    bool IsTagStart() const { return TagType() == xttStart; }
    bool IsTagClosed() const { return TagType() == xttClosed; }
    bool IsTagEnd() const { return TagType() == xttEnd; }
    bool IsTagStartByName(const QString& aName) const { return isStart(aName.toStdString()); }
    bool IsTagClosedByName(const QString& aName) const { return isClosed(aName.toStdString()); }
    bool IsTagEndByName(const QString& aName) const { return isEnd(aName.toStdString()); }
    bool ReadToEndTagByName(const QString& aName) { return readToEnd(aName.toStdString()); }
};

} // namespace qv
