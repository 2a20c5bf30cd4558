/*
 * Checks the streaming XML reader, its attribute list and the text helpers that decode entities
 * and cell references. Several tokenizer tests go through readAll, which sets the options, opens
 * an in-memory stream, pulls tags until ReadTag returns false and copies what it saw into Tag
 * records; whole lists are then compared, either with written-out values or with a reference read.
 * Tests that look at the reader in the middle of a read, such as its open-tag depth or refused
 * setting changes, drive TXMLReader or TXMLReaderH directly.
 */
#include "import/XMLReader.h"
#include "import/XMLText.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qv;

namespace {

struct Tag {
    TXTagType Type;
    std::string Name;
    std::string Attributes; // "name=value;" for each pair, in order
    std::string TextBefore;
    bool operator==(const Tag&) const = default;
};

// Lets a failed comparison print the tags instead of raw bytes; it sits in the namespace of Tag so
// that GoogleTest finds it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& aOut, const Tag& aTag)
{
    return aOut << "{" << int(aTag.Type) << " '" << aTag.Name << "' [" << aTag.Attributes << "] text '"
                << aTag.TextBefore << "'}";
}

// The tests fill this by position, as in {514, false, true, askEof}, so the order of the fields
// matters.
struct Settings {
    int BufferLength = 4096;
    bool QuotesEqual = false;
    bool AttributesMatch = true;
    bool AskEof = false; // ask for the end after every tag, before looking at it
};

std::vector<Tag> readAll(const std::string& aDocument, Settings aSettings = {}, std::string* aTrailingText = nullptr)
{
    TXMLReader reader;
    // Options go in before BeginReadStream, because the reader ignores changes to them while a
    // read is in progress.
    reader.setMaxBufferLength(aSettings.BufferLength);
    reader.setQuotesEqual(aSettings.QuotesEqual);
    reader.setAttributesMatch(aSettings.AttributesMatch);
    TXMemoryInput input(aDocument.data(), qint64(aDocument.size()));
    EXPECT_EQ(reader.BeginReadStream(&input), 0);
    std::vector<Tag> tags;
    while (reader.ReadTag()) {
        // The answer is not used; what matters is that asking leaves the tag, attributes and text
        // read below unchanged.
        if (aSettings.AskEof)
            reader.Eof();
        std::string attributes;
        for (int i = 0; i < reader.Attributes().count(); ++i)
            attributes += std::string(reader.Attributes().name(i)) + "=" + std::string(reader.Attributes().value(i)) + ";";
        tags.push_back({reader.TagType(), std::string(reader.TagName()), attributes, std::string(reader.TextBeforeTag())});
    }
    // Once ReadTag has returned false, the text before the tag is whatever followed the last
    // complete tag, or the whole text if there was none.
    if (aTrailingText)
        *aTrailingText = reader.TextBeforeTag();
    reader.EndRead();
    return tags;
}

} // namespace

TEST(XMLReader, TokenizesTags)
{
    struct Case {
        const char* Document;
        std::vector<Tag> Expected;
        Settings Options{};
    };
    // With QuotesEqual set, either quote character closes a value, so v="it's" yields just it.
    // With AttributesMatch on, a repeated name keeps its last value (x=2); with it off, both pairs
    // stay in order.
    const Case cases[] = {
        {"<?xml version=\"1.0\" encoding='UTF-8'?><a x=\"1\" y='2'>text</a>",
         {{xttDeclare, "xml", "version=1.0;encoding=UTF-8;", ""}, {xttStart, "a", "x=1;y=2;", ""},
          {xttEnd, "a", "", "text"}}},
        {"<br/><br /><c r=\"A1\" s=\"2\"/>",
         {{xttClosed, "br", "", ""}, {xttClosed, "br", "", ""}, {xttClosed, "c", "r=A1;s=2;", ""}}},
        // a "/" not followed by white space or ">" does not close the tag
        {"<a/b>", {{xttStart, "a", "", ""}}},
        {"<c r=A1 t=s><c r=A1/>", {{xttStart, "c", "r=A1;t=s;", ""}, {xttClosed, "c", "r=A1;", ""}}},
        {"<a v=\"it's\" w='say \"hi\"'>", {{xttStart, "a", "v=it's;w=say \"hi\";", ""}}},
        {"<a v=\"it's\">", {{xttStart, "a", "v=it;", ""}}, {4096, true, true}},
        // a name without "=" is dropped; blanks around "=" are allowed
        {"<a checked x = 1 y= \"2\">", {{xttStart, "a", "x=1;y=2;", ""}}},
        {"<a v=\"1>2<3\">after<b>", {{xttStart, "a", "v=1>2<3;", ""}, {xttStart, "b", "", "after"}}},
        // quote characters and "<" outside values are ignored
        {"<a\" x=1 '<y=2>", {{xttStart, "a", "x=1;y=2;", ""}}},
        {"</a ><a x=1 x=2>", {{xttEnd, "a", "", ""}, {xttStart, "a", "x=2;", ""}}},
        {"<a x=1 x=2>", {{xttStart, "a", "x=1;x=2;", ""}}, {4096, false, false}},
        // comments get no special treatment: the first ">" ends them
        {"<!-- a > b -->x<t>", {{xttStart, "!--", "", ""}, {xttStart, "t", "", " b -->x"}}},
        {"<t>a &amp; b &#38;</t>", {{xttStart, "t", "", ""}, {xttEnd, "t", "", "a &amp; b &#38;"}}},
        {"<><? ?>< a>", {{xttUnknown, "", "", ""}, {xttDeclare, "", "", ""}, {xttStart, "a", "", ""}}},
        {"<x:row r=\"3\" spans=\"1:15\" x14ac:dyDescent=\"0.25\">",
         {{xttStart, "x:row", "r=3;spans=1:15;x14ac:dyDescent=0.25;", ""}}},
        // a lead byte takes its continuation bytes whatever they are, even "<"
        {"\xF0<<<<a>\xD0\x96\xD2\xB1\xF0\x9F\x98\x80<b>",
         {{xttStart, "a", "", "\xF0<<<"}, {xttStart, "b", "", "\xD0\x96\xD2\xB1\xF0\x9F\x98\x80"}}},
        {"<\xD0\xB0 \xD0\xB1=\"\xD0\xB2\">", {{xttStart, "\xD0\xB0", "\xD0\xB1=\xD0\xB2;", ""}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readAll(c.Document, c.Options), c.Expected) << c.Document;
}

TEST(XMLReader, EndOfStreamEndsTheRead)
{
    std::string trailing;
    EXPECT_EQ(readAll("<a>tail", {}, &trailing), (std::vector<Tag>{{xttStart, "a", "", ""}}));
    EXPECT_EQ(trailing, "tail");
    // a tag cut off by the end of the stream is no tag
    EXPECT_TRUE(readAll("<a x=\"1").empty());
    // Empty input is not an opening error: readAll still expects BeginReadStream to return 0, and
    // the lack of tags shows in the first ReadTag.
    EXPECT_TRUE(readAll("").empty());
}

TEST(XMLReader, KeepsTheStackOfOpenTags)
{
    TXMLReader reader;
    const std::string document = "<a><b></c></b><d/></a>";
    TXMemoryInput input(document.data(), qint64(document.size()));
    ASSERT_EQ(reader.BeginReadStream(&input), 0);
    std::vector<int> depths;
    while (reader.ReadTag())
        depths.push_back(reader.TagCount());
    // Depth is taken after the tag is applied: a gives 1, b gives 2, the stray end tag c matches
    // nothing open and leaves 2, the end of b gives 1, the self-closed d adds nothing, and the end
    // of a gives 0.
    EXPECT_EQ(depths, (std::vector<int>{1, 2, 2, 1, 1, 0}));
}

TEST(XMLReader, BufferSizeAndSettingsRules)
{
    TXMLReader reader;
    EXPECT_EQ(reader.MaxBufferLength(), 4096);
    // 513 is refused and the old length stays; 514, one more, is taken.
    reader.setMaxBufferLength(513);
    EXPECT_EQ(reader.MaxBufferLength(), 4096);
    reader.setMaxBufferLength(514);
    EXPECT_EQ(reader.MaxBufferLength(), 514);
    EXPECT_FALSE(reader.QuotesEqual());
    EXPECT_TRUE(reader.AttributesMatch());

    EXPECT_NE(reader.BeginReadStream(nullptr), 0);
    TXMemoryInput input("<a>", 3);
    ASSERT_EQ(reader.BeginReadStream(&input), 0);
    EXPECT_NE(reader.BeginReadStream(&input), 0); // a read is in progress
    // Setters called during a read change nothing; the same length is accepted once EndRead has
    // been called.
    reader.setMaxBufferLength(8192);
    reader.setQuotesEqual(true);
    EXPECT_EQ(reader.MaxBufferLength(), 514);
    EXPECT_FALSE(reader.QuotesEqual());
    reader.EndRead();
    reader.setMaxBufferLength(8192);
    EXPECT_EQ(reader.MaxBufferLength(), 8192);
}

TEST(XMLReader, SameTagsWhateverTheBufferSize)
{
    // Tags, values and multi-byte characters fall across buffer ends at every offset.
    std::string document = "<?xml version=\"1.0\"?><sheetData>";
    for (int i = 0; i < 400; ++i)
        document += "<row r=\"" + std::to_string(i) + "\"><c t=\"inlineStr\"><is><t>\xD0\x96" + std::string(size_t(i % 7), 'x')
                    + "\xF0\x9F\x98\x80 &amp; \xD2\xB1</t></is></c><c r='B" + std::to_string(i) + "'/></row>";
    document += "</sheetData>";
    // A buffer of 1 MiB holds the whole document, so this read crosses no buffer end and can serve
    // as the reference.
    const std::vector<Tag> reference = readAll(document, {1 << 20});
    // Three tags stand outside the rows: the declaration and the start and end of sheetData. A row
    // gives nine: its own pair, a pair each for the first c, is and t, and the self-closed second
    // c.
    ASSERT_EQ(reference.size(), 3u + 400u * 9u);
    for (const int length : {514, 515, 517, 600, 4096})
        EXPECT_EQ(readAll(document, {length}), reference) << length;
}

TEST(XMLReader, TokensAcrossTheWindowEdgeAtEveryOffset)
{
    // Plain and quirky tags, multi-byte characters, an entity, and a value and
    // a text longer than the window, shifted across its edge byte by byte.
    const std::string fragment = "<row r=\"7\" spans=\"1:15\"><c r=\"A7\" t=\"inlineStr\"><is><t>\xD0\x96 &amp; \xF0\x9F\x98\x80</t>"
                                 "</is></c><c a\"b=1 x=\"it's\" y='2'/><long v=\"" + std::string(1500, 'v') + "\">"
                                 + std::string(2000, 't') + "</long></row>";
    const std::vector<Tag> reference = readAll(fragment, {1 << 20});
    ASSERT_EQ(reference.size(), 11u);
    for (const bool askEof : {false, true}) {
        // Shifts up to 599 go past the 514-byte window, so the start of the fragment is carried
        // across the whole first window.
        for (size_t shift = 0; shift < 600; ++shift) {
            std::vector<Tag> tags = readAll(std::string(shift, ' ') + fragment, {514, false, true, askEof});
            ASSERT_FALSE(tags.empty()) << shift;
            // The padding spaces are reported as text before the first tag and have to go before
            // the comparison with the unpadded reference.
            tags.front().TextBefore.erase(0, shift);
            EXPECT_EQ(tags, reference) << "shift " << shift << (askEof ? " asking for the end" : "");
        }
    }
}

TEST(XMLReader, ReadToEndTagByNameWalksOneElement)
{
    TXMLReaderH reader;
    const std::string document = "<row><c><v>1</v></c><c/></row><after/>";
    TXMemoryInput input(document.data(), qint64(document.size()));
    ASSERT_EQ(reader.BeginReadStream(&input), 0);
    ASSERT_TRUE(reader.ReadTag());
    ASSERT_TRUE(reader.IsTagStartByName(QStringLiteral("row")));
    QStringList inside;
    // Returns true for tags inside the element and for its end tag, then false without reading on,
    // which is why the ReadTag after the loop still finds the tag named after. The digit is the
    // TXTagType value: 2 start, 3 self-closed, 4 end.
    while (reader.ReadToEndTagByName(QStringLiteral("row")))
        inside.append(reader.TagNameH() + QString::number(reader.TagType()));
    EXPECT_EQ(inside, (QStringList{"c2", "v2", "v4", "c4", "c3", "row4"}));
    EXPECT_TRUE(reader.IsTagEndByName(QStringLiteral("row")));
    EXPECT_FALSE(reader.ReadToEndTagByName(QStringLiteral("row")));
    ASSERT_TRUE(reader.ReadTag());
    EXPECT_TRUE(reader.IsTagClosedByName(QStringLiteral("after")));
    EXPECT_FALSE(reader.ReadTag());
    EXPECT_FALSE(reader.ReadToEndTagByName(QStringLiteral("x"))); // at the end of the stream
}

TEST(XMLReader, UnicodeFrontEnd)
{
    TXMLReaderH reader;
    const QString document = QStringLiteral("<Лист имя='Жұмыс \"1\"'>Ұялы 😀</Лист>");
    const QByteArray bytes = document.toUtf8();
    TXMemoryInput input(bytes.constData(), bytes.size());
    ASSERT_EQ(reader.BeginReadStream(&input), 0);
    ASSERT_TRUE(reader.ReadTag());
    EXPECT_EQ(reader.TagNameH(), QStringLiteral("Лист"));
    EXPECT_EQ(reader.AttributesH().value(QStringLiteral("имя")), QStringLiteral("Жұмыс \"1\""));
    EXPECT_TRUE(reader.AttributesH().has(QStringLiteral("имя")));
    ASSERT_TRUE(reader.ReadTag());
    EXPECT_EQ(reader.TextBeforeTagH(), QStringLiteral("Ұялы 😀"));
    EXPECT_EQ(reader.RawTextTagH(), QStringLiteral("</Лист>"));
    EXPECT_TRUE(reader.IsTagEnd());
}

TEST(XMLReader, ReadsOtherEncodingsAsUtf8)
{
    const QString text = QStringLiteral("<a v=\"Жук\">Жук 😀</a>");
    const std::vector<Tag> expected = readAll(text.toStdString());
    auto encoded = [&](QStringConverter::Encoding aEncoding, bool aMark) {
        QStringEncoder encoder(aEncoding, aMark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        const QByteArray bytes = encoder.encode(text);
        return std::string(bytes.constData(), size_t(bytes.size()));
    };
    EXPECT_EQ(readAll("\xEF\xBB\xBF" + text.toStdString()), expected);
    for (const auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE, QStringConverter::Utf32LE,
                                QStringConverter::Utf32BE}) {
        EXPECT_EQ(readAll(encoded(encoding, true)), expected) << int(encoding);
        // With neither a mark nor a declaration in the text, the encoding has to be told from the
        // bytes themselves.
        EXPECT_EQ(readAll(encoded(encoding, false)), expected) << int(encoding) << " without a mark";
        EXPECT_EQ(readAll(encoded(encoding, true), {514}), expected) << int(encoding) << " small buffer";
    }
    // single-byte Cyrillic code pages named in the declaration
    auto body = [](const std::string& aDocument) {
        std::vector<Tag> tags = readAll(aDocument);
        EXPECT_FALSE(tags.empty());
        EXPECT_EQ(tags.front().Type, xttDeclare);
        tags.erase(tags.begin());
        return tags;
    };
    // 0xC6 in windows-1251 and 0x86 in CP866 are the same letter, which must arrive as the UTF-8
    // bytes D0 96. Attribute values and text are both converted.
    const std::vector<Tag> cyrillic{{xttStart, "a", "v=\xD0\x96\xD1\x83\xD0\xBA;", ""}, {xttEnd, "a", "", "\xD0\x96"}};
    EXPECT_EQ(body("<?xml version='1.0' encoding='windows-1251'?><a v=\"\xC6\xF3\xEA\">\xC6</a>"), cyrillic);
    EXPECT_EQ(body("<?xml version='1.0' encoding=\"CP866\"?><a v=\"\x86\xE3\xAA\">\x86</a>"), cyrillic);
    // "UTF8" and names the reader does not know read as UTF-8
    EXPECT_EQ(body("<?xml version='1.0' encoding='utf8'?><a v=\"\xD0\x96\xD1\x83\xD0\xBA\">\xD0\x96</a>"), cyrillic);
    EXPECT_EQ(body("<?xml version='1.0' encoding='latin-9'?><a v=\"\xD0\x96\xD1\x83\xD0\xBA\">\xD0\x96</a>"), cyrillic);
}

TEST(XMLAttributes, CapacityGrowsAndShrinksByItsSteps)
{
    TXAttributes attributes;
    EXPECT_EQ(attributes.capacity(), 15);
    std::vector<std::string> names; // the list holds views
    // The vector is filled completely before the first add: growing it later could move its
    // strings and leave the views dangling.
    for (int i = 0; i < 131; ++i)
        names.push_back("a" + std::to_string(i));
    auto fill = [&](int aCount) {
        attributes.clear();
        for (int i = 0; i < aCount; ++i)
            attributes.add(names[size_t(i)], "v");
    };
    // Capacity goes 15, 64, 130, 151 as the count passes 15, 64 and 130. After the drop to one
    // attribute the test asks for less than 151, leaving the exact size open.
    fill(15);
    EXPECT_EQ(attributes.capacity(), 15);
    fill(16);
    EXPECT_EQ(attributes.capacity(), 64);
    fill(65);
    EXPECT_EQ(attributes.capacity(), 130);
    fill(131);
    EXPECT_EQ(attributes.capacity(), 151);
    fill(1);
    EXPECT_LT(attributes.capacity(), 151);
    EXPECT_EQ(attributes.count(), 1);
}

TEST(XMLText, DecodesNamedEntitiesAndCharacterReferences)
{
    // Decoding is a single pass, so an ampersand that comes out of an entity does not start
    // another one. References to zero, to a surrogate or beyond 0x10FFFF, and those with bad or no
    // digits, stay as written.
    const std::pair<const char*, const char*> cases[] = {
        {"Tom &amp; Jerry", "Tom & Jerry"},
        {"&LT;b&Gt;", "<b>"},
        {"&apos;&QUOT;", "'\""},
        {"&#38; &#x26; &#X41;", "& & A"},
        {"&#1048;&#x43c;&#1103; &#128512;", "\xD0\x98\xD0\xBC\xD1\x8F \xF0\x9F\x98\x80"},
        {"&#0; &#xD800; &#x110000; &#12a; &#; &#x;", "&#0; &#xD800; &#x110000; &#12a; &#; &#x;"},
        {"&amp &amp;x", "&amp &x"},
        {"&&amp;", "&&"},
        {"a;b", "a;b"},
        {"end &amp", "end &amp"},
        {"&unknown;", "&unknown;"},
        {"&amp;lt;", "&lt;"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(decodeEntities(std::string_view(text)), expected) << text;
        EXPECT_EQ(decodeEntities(QString::fromUtf8(text)), QString::fromUtf8(expected)) << text;
    }
}

TEST(XMLText, ParsesCellReferences)
{
    struct Case {
        const char* Text;
        bool Valid;
        int Column;
        int Row;
    };
    // Letters count in base 26 from A = 1, less one at the end: AZ is 1*26 + 26 - 1 = 51. Letters
    // and digits may mix, so A1B2 reads as AB12. A valid result can still lie outside a sheet: A0
    // gives row -1 and AAAA1 column 18278, so callers must check the range themselves. Numbers
    // that grow too large are refused.
    const Case cases[] = {
        {"B12", true, 1, 11},     {"A1", true, 0, 0},       {"Z1", true, 25, 0},
        {"AA1", true, 26, 0},     {"az10", true, 51, 9},    {"XFD1048576", true, 16383, 1048575},
        {"A1B2", true, 27, 11},   {"A0", true, 0, -1},      {"1A", false, 0, 0},
        {"AAAA1", true, 18278, 0}, {"A00000001", true, 0, 0}, {"B1234567", true, 1, 1234566},
        {"A", false, 0, 0},       {"A-1", false, 0, 0},     {"", false, 0, 0},
        {"$A$1", false, 0, 0},    {"ZZZZZZZZ1", false, 0, 0}, {"A99999999999", false, 0, 0},
    };
    for (const Case& c : cases) {
        // No case expects -7, so an output that was left unset fails the comparison.
        int column = -7, row = -7;
        ASSERT_EQ(parseCellReference(c.Text, column, row), c.Valid) << c.Text;
        if (c.Valid) {
            EXPECT_EQ(column, c.Column) << c.Text;
            EXPECT_EQ(row, c.Row) << c.Text;
        }
    }
}
