// The tolerant UTF-8 decoder that copies database texts: well-formed input
// decodes exactly as Qt decodes it, and every byte that begins no
// well-formed sequence becomes one U+FFFD.
#include "security/Utf8Codec.h"
#include "text/Utf8Decode.h"

#include <gtest/gtest.h>

#include <random>

using namespace qv;

namespace {

// One UTF-16 unit for each input byte is always room enough: sequences of one to three bytes give
// one unit, four bytes give a surrogate pair, and a malformed byte gives one U+FFFD. The decoder
// returns the number of units it wrote, and the string is cut to that length.
QString decode(const QByteArray& aBytes)
{
    std::u16string out(size_t(aBytes.size()), u'\0');
    out.resize(size_t(decodeUtf8Lenient(aBytes.constData(), aBytes.size(), out.data())));
    return QString::fromStdU16String(out);
}

struct MalformedCase {
    const char* Name;
    QByteArray Bytes;
    std::u16string Expected;
};

} // namespace

TEST(Utf8Decode, MalformedBytesBecomeOneReplacementEach)
{
    // In F0 9F 98 x the letter breaks off a four-byte form: each of the three bytes before it
    // becomes U+FFFD, and decoding resumes at x, which is kept. Literals such as "a\xFF" "b" are
    // split because the b would otherwise be read as another hex digit. The zero byte needs an
    // explicit length, or the literal would end there.
    const MalformedCase cases[] = {
        {"empty", QByteArray(), u""},
        {"lead byte FF", QByteArray("a\xFF" "b"), u"a\uFFFDb"},
        {"lone continuation", QByteArray("\x80"), u"\uFFFD"},
        {"two-byte form cut at the end", QByteArray("\xD0"), u"\uFFFD"},
        {"two-byte lead before ASCII", QByteArray("\xD0" "A"), u"\uFFFDA"},
        {"overlong slash", QByteArray("\xC0\xAF"), u"\uFFFD\uFFFD"},
        {"overlong three-byte", QByteArray("\xE0\x80\xAF"), u"\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", QByteArray("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", QByteArray("\xF4\x90\x80\x80"), u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"four-byte form cut short", QByteArray("\xF0\x9F\x98" "x"), u"\uFFFD\uFFFD\uFFFDx"},
        {"embedded zero", QByteArray("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const MalformedCase& testCase : cases) {
        EXPECT_EQ(decode(testCase.Bytes), QString::fromStdU16String(testCase.Expected)) << testCase.Name;
        // The function that returns a string must agree with the one that writes into a buffer.
        EXPECT_EQ(fromUtf8Lenient(testCase.Bytes), QString::fromStdU16String(testCase.Expected)) << testCase.Name;
    }
}

// Runs of ASCII are decoded several bytes at a time: a malformed byte or a
// letter of another alphabet must be found wherever it falls in such a run.
TEST(Utf8Decode, MalformedBytesInsideLongRunsOfAscii)
{
    // The ASCII sides of 0, 1, 7, 8 and 26 bytes move the middle to different offsets in a run,
    // and the Cyrillic ones put two-byte letters near it.
    const QByteArray sides[] = {QByteArray(), QByteArray("a"), QByteArray("abcdefg"), QByteArray("abcdefgh"),
                                QByteArray("person12345@quorvista.test"), QStringLiteral("Иванов").toUtf8(),
                                QStringLiteral("+7 727 1234567 Ёлкина").toUtf8()};
    // No side begins with a continuation byte, so a cut sequence such as D0 stays malformed
    // whatever follows it.
    const struct {
        QByteArray Bytes;
        std::u16string Expected;
    } middles[] = {
        {QByteArray("\xFF"), u"\uFFFD"},
        {QByteArray("\x80\x80"), u"\uFFFD\uFFFD"},
        {QByteArray("\xC0\xAF"), u"\uFFFD\uFFFD"},
        {QByteArray("\xD0"), u"\uFFFD"},
        {QByteArray("\xF0\x9F\x98"), u"\uFFFD\uFFFD\uFFFD"},
        {QByteArray("x\xE2\x84\x96y"), u"x\u2116y"},
    };
    for (const QByteArray& before : sides) {
        for (const QByteArray& after : sides) {
            for (const auto& middle : middles) {
                // The sides are well formed, so Qt's own decoder can supply their share of the
                // expected text.
                const QString expected =
                    QString::fromUtf8(before) + QString::fromStdU16String(middle.Expected) + QString::fromUtf8(after);
                EXPECT_EQ(decode(before + middle.Bytes + after), expected)
                    << before.toHex().constData() << " " << middle.Bytes.toHex().constData() << " "
                    << after.toHex().constData();
            }
        }
    }
}

TEST(Utf8Decode, WellFormedTextDecodesAsQtDecodesIt)
{
    const QStringList samples{QStringLiteral("Smith"), QStringLiteral("Ёлкина Әлия Ґудзенко"),
                              QStringLiteral("€ — № ☎"), QString::fromUtf8("\xF0\x9F\x98\x80 \xF0\x90\x8D\x88")};
    for (const QString& sample : samples)
        EXPECT_EQ(decode(sample.toUtf8()), sample);

    // Random code points of every length, surrogates left out.
    std::mt19937 random(1729u);
    // The generator has a fixed seed, so a failing round comes back on the next run.
    for (int round = 0; round < 200; ++round) {
        QString text;
        for (int i = 0; i < 40; ++i) {
            const char32_t limits[] = {0x80, 0x800, 0x10000, 0x110000};
            // Choosing among four limits makes short sequences common; drawn from the whole range,
            // a code below 0x80 would turn up only about once in 8704 characters.
            char32_t code = random() % limits[random() % 4];
            // A lone surrogate has no UTF-8 form and would not survive the round trip, so U+FFFD
            // takes its place.
            if (code >= 0xD800 && code <= 0xDFFF)
                code = 0xFFFD;
            text.append(QString::fromUcs4(&code, 1));
        }
        ASSERT_EQ(decode(text.toUtf8()), text) << round;
    }
}
