/*
 * Checks the Punycode encoder and decoder against known pairs and refused input, then the URL
 * conversion that applies the encoding to the labels of a host. The two directions report failure
 * differently: the encoder returns an empty string, the decoder an optional without a value.
 * Comparing that optional directly with a string therefore fails on a refused input as well as on
 * a wrong result.
 */
#include "exchange/Punycode.h"
#include "exchange/WebsiteAddress.h"

#include <gtest/gtest.h>

namespace {

// One pair, checked in both directions; the name appears only in the output of a failed check.
struct Sample {
    const char* name;
    const char16_t* label;
    // The bare encoding, without the "xn--" that requestUrl() puts in front of a converted label.
    const char* encoded;
};

// The sample strings of RFC 3492, section 7.1 (the mixed-case annotations
// of some samples are not used: the encoder writes lower-case digits).
const Sample kSamples[] = {
    {"A Arabic", u"\u0644\u064A\u0647\u0645\u0627\u0628\u062A\u0643\u0644\u0645\u0648\u0634\u0639\u0631\u0628\u064A\u061F",
     "egbpdaj6bu4bxfgehfvwxn"},
    {"B Chinese simplified", u"\u4ED6\u4EEC\u4E3A\u4EC0\u4E48\u4E0D\u8BF4\u4E2D\u6587", "ihqwcrb4cv8a8dqg056pqjye"},
    {"C Chinese traditional", u"\u4ED6\u5011\u7232\u4EC0\u9EBD\u4E0D\u8AAA\u4E2D\u6587", "ihqwctvzc91f659drss3x8bo0yb"},
    {"D Czech", u"Pro\u010Dprost\u011Bnemluv\u00ED\u010Desky", "Proprostnemluvesky-uyb24dma41a"},
    {"E Hebrew",
     u"\u05DC\u05DE\u05D4\u05D4\u05DD\u05E4\u05E9\u05D5\u05D8\u05DC\u05D0\u05DE\u05D3\u05D1\u05E8\u05D9\u05DD\u05E2"
     u"\u05D1\u05E8\u05D9\u05EA",
     "4dbcagdahymbxekheh6e0a7fei0b"},
    {"F Hindi",
     u"\u092F\u0939\u0932\u094B\u0917\u0939\u093F\u0928\u094D\u0926\u0940\u0915\u094D\u092F\u094B\u0902\u0928\u0939"
     u"\u0940\u0902\u092C\u094B\u0932\u0938\u0915\u0924\u0947\u0939\u0948\u0902",
     "i1baa7eci9glrd9b2ae1bj0hfcgg6iyaf8o0a1dig0cd"},
    {"G Japanese",
     u"\u306A\u305C\u307F\u3093\u306A\u65E5\u672C\u8A9E\u3092\u8A71\u3057\u3066\u304F\u308C\u306A\u3044\u306E\u304B",
     "n8jok5ay5dzabd5bym9f0cm5685rrjetr6pdxa"},
    {"I Russian", u"почемужеонинеговорятпорусски", "b1abfaaepdrnnbgefbadotcwatmq2g4l"},
    {"J Spanish", u"Porqu\u00E9nopuedensimplementehablarenEspa\u00F1ol", "PorqunopuedensimplementehablarenEspaol-fmd56a"},
    {"K Vietnamese", u"T\u1EA1isaoh\u1ECDkh\u00F4ngth\u1EC3ch\u1EC9n\u00F3iti\u1EBFngVi\u1EC7t",
     "TisaohkhngthchnitingVit-kjcr8268qyxafd2f1b9g"},
    {"L", u"3\u5E74B\u7D44\u91D1\u516B\u5148\u751F", "3B-ww4c5e180e575a65lsy2b"},
    {"M", u"\u5B89\u5BA4\u5948\u7F8E\u6075-with-SUPER-MONKEYS", "-with-SUPER-MONKEYS-pc58ag80a8qai00g7n9n"},
    {"N", u"Hello-Another-Way-\u305D\u308C\u305E\u308C\u306E\u5834\u6240", "Hello-Another-Way--fc4qua05auwb3674vfr0b"},
    {"O", u"\u3072\u3068\u3064\u5C4B\u6839\u306E\u4E0B2", "2-u9tlzr9756bt3uc0v"},
    {"P", u"Maji\u3067Koi\u3059\u308B5\u79D2\u524D", "MajiKoi5-783gue6qz075azm5e"},
    {"Q", u"\u30D1\u30D5\u30A3\u30FCde\u30EB\u30F3\u30D0", "de-jg4avhby1noc0d"},
    {"R", u"\u305D\u306E\u30B9\u30D4\u30FC\u30C9\u3067", "d9juau41awczczp"},
    {"S", u"-> $1.00 <-", "-> $1.00 <--"},
};

TEST(Punycode, EncodesAndDecodesTheSampleStringsOfRfc3492)
{
    for (const Sample& sample : kSamples) {
        const QString label = QString::fromUtf16(sample.label);
        // ASCII characters are copied first and closed with a hyphen, then the digits for the
        // others follow. Sample S is all ASCII, so it gains just the hyphen: "<-" at its end
        // becomes "<--".
        EXPECT_EQ(qv::punycodeEncode(label), QString::fromLatin1(sample.encoded)) << sample.name;
        // The last hyphen is the separator, so hyphens inside the label survive, as in sample M.
        EXPECT_EQ(qv::punycodeDecode(QString::fromLatin1(sample.encoded)), label) << sample.name;
    }
}

TEST(Punycode, CharactersBeyondTheBasicPlaneRoundTrip)
{
    // U+1F600 takes two UTF-16 units, so this string has five units but four characters. The
    // encoder has to join the pair before it counts.
    const QString label = QString::fromUtf16(u"a\U0001F600b\u00E9");
    const QString encoded = qv::punycodeEncode(label);
    ASSERT_FALSE(encoded.isEmpty());
    EXPECT_EQ(qv::punycodeDecode(encoded), label);
}

TEST(Punycode, RefusesWhatIsNoPunycode)
{
    // The digit 9 has the value 35, above the highest threshold of 26, so the number never ends:
    // it overflows or the input runs out.
    EXPECT_FALSE(qv::punycodeDecode(QStringLiteral("ab-9999999999999")).has_value());
    // The part before the separator may hold ASCII characters only.
    EXPECT_FALSE(qv::punycodeDecode(QString::fromUtf16(u"\u00E9-abc")).has_value());
    EXPECT_TRUE(qv::punycodeEncode(QString(QChar(0xD800))).isEmpty()); // unpaired surrogate
}

TEST(RequestUrl, ConvertsOnlyNonAsciiLabelsOfTheHost)
{
    // The path keeps its characters; only the host is converted.
    EXPECT_EQ(qv::requestUrl(QString::fromUtf16(u"https://\u043F\u0440\u0438\u043C\u0435\u0440.example.\u0440\u0444/quorvista/\u0444")),
              QString::fromUtf16(u"https://xn--e1afmkfd.example.xn--p1ai/quorvista/\u0444"));
    // Without a non-ASCII label the address comes back unchanged, capitals in scheme and host
    // included.
    EXPECT_EQ(qv::requestUrl(QStringLiteral("HTTPS://Example.COM/robots.txt")),
              QStringLiteral("HTTPS://Example.COM/robots.txt"));
    // An address without a scheme is accepted too; the host then starts at the first character.
    EXPECT_EQ(qv::requestUrl(QString::fromUtf16(u"\u043A\u0438\u0435\u0432.ua")), QStringLiteral("xn--b1afih.ua"));
    // The label is encoded as it stands, without case folding.
    EXPECT_EQ(qv::requestUrl(QString::fromUtf16(u"https://B\u00FCcher.de")), QStringLiteral("https://xn--Bcher-kva.de"));
}

} // namespace
