#include "exchange/WebsiteAddress.h"

#include <gtest/gtest.h>

namespace {

struct FilterCase {
    const char16_t* typed;
    int caret;
    const char16_t* settled;
    int settledCaret;
};

// One filter run per change, repeated until the text stays as it is.
const FilterCase kCases[] = {
    // A character typed after a clean address and removed again moves the
    // caret back by one.
    {u"example.com/", 12, u"example.com", 11},
    {u"example.com:", 12, u"example.com", 11},
    {u"HTTPS://Example.COM/path:80", 27, u"example.com", 11},
    {u"example.com:8080", 16, u"example.com", 11},
    {u"exa mple.com", 4, u"example.com", 3},
    {u"-.example..com", 14, u"example.com", 11},
    {u"http://https://site.org", 23, u"site.org", 8},
    {u"a..b", 4, u"a.b", 3},
    {u"a.-b", 4, u"a.b", 3},
    {u"a-.b", 4, u"a-b", 3},
    {u"\u041F\u0420\u0418\u041C\u0415\u0420.\u0420\u0424", 9, u"\u043F\u0440\u0438\u043C\u0435\u0440.\u0440\u0444", 9},
    {u"ex_am!ple.com", 13, u"example.com", 11},
    {u"localhost", 9, u"localhost", 9},
};

TEST(WebsiteAddressFilter, SettlesTypedAddresses)
{
    for (const FilterCase& c : kCases) {
        const QString typed = QString::fromUtf16(c.typed);
        const qv::TFilteredAddress settled = qv::settleWebsiteAddress(typed, c.caret);
        EXPECT_EQ(settled.Text, QString::fromUtf16(c.settled)) << typed.toStdString();
        EXPECT_EQ(settled.Caret, c.settledCaret) << typed.toStdString();
    }
}

TEST(WebsiteAddressFilter, OnePassRemovesOneLeadingDotOrHyphenOnly)
{
    // The field runs the filter again, so a second pass finishes the work.
    EXPECT_EQ(qv::filterWebsiteAddress(QStringLiteral("-.example..com"), 14).Text, QStringLiteral(".example.com"));
}

TEST(WebsiteAddressFilter, CaretStaysInsideTheText)
{
    EXPECT_EQ(qv::filterWebsiteAddress(QStringLiteral("https://a.b"), 2).Caret, 1);
    EXPECT_EQ(qv::filterWebsiteAddress(QStringLiteral(" "), 0).Caret, 0);
}

TEST(WebsiteAddress, PlausibleHostsEnableContinue)
{
    EXPECT_TRUE(qv::isPlausibleHost(QStringLiteral("example.com")));
    for (const char* host : {"", "localhost", ".example.com", "example.com.", "example.com-"})
        EXPECT_FALSE(qv::isPlausibleHost(QString::fromLatin1(host))) << host;
    EXPECT_EQ(qv::websiteAddressOf(QStringLiteral(" Example.com ")), QStringLiteral("https://example.com"));
}

} // namespace
