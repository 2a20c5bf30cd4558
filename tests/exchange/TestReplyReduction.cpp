/*
 * Checks the plain functions between the web client and the reader of a message, without a server.
 * Raw replies are first reduced to short codes, with a dash for what is not recognised, and the
 * codes are then turned into texts that depend on where they occur. An empty text means there is
 * nothing to report at that place.
 */
#include "exchange/ReplyCodes.h"
#include "exchange/WebClient.h"
#include "text/LocalizedText.h"

#include <gtest/gtest.h>

namespace {

TEST(ReplyReduction, StatusRepliesBecomeCodesOrADash)
{
    // The body is trimmed and lower-cased, so "A2 " becomes "a2". A letter with an optional digit,
    // or "0", is then a code; "ab", "2a" and an error page become the dash.
    const std::pair<const char*, const char*> cases[] = {
        {"a", "a"}, {"B", "b"}, {"A2 ", "a2"}, {" b6\r\n", "b6"}, {"0", "0"},
        {"ab", "-"}, {"2a", "-"}, {"abc", "-"}, {"", "-"}, {"<html>404</html>", "-"},
    };
    for (const auto& [body, code] : cases)
        EXPECT_EQ(qv::reduceStatusReply(QString::fromLatin1(body)), QString::fromLatin1(code)) << body;
}

TEST(ReplyReduction, DownloadRepliesNeedAnArchiveOfMoreThan1024Bytes)
{
    const QString zip = QStringLiteral("application/zip");
    // The limit is exclusive: 1025 bytes pass and 1024 do not. A short archive gives an empty
    // string, not the dash.
    EXPECT_EQ(qv::reduceDownloadReply(200, zip, QByteArray(1025, 'x')), QStringLiteral("200"));
    EXPECT_EQ(qv::reduceDownloadReply(200, zip, QByteArray(1024, 'x')), QString());
    EXPECT_EQ(qv::reduceDownloadReply(200, zip, QByteArray(900, 'x')), QString());
    // A text reply is reduced like a status reply, and the charset behind the type does not
    // disturb this.
    const QString text = QStringLiteral("text/html; charset=UTF-8");
    EXPECT_EQ(qv::reduceDownloadReply(200, text, "a5"), QStringLiteral("a5"));
    EXPECT_EQ(qv::reduceDownloadReply(200, text, " a3\n"), QStringLiteral("a3"));
    EXPECT_EQ(qv::reduceDownloadReply(404, text, "<html>Not Found</html>"), QStringLiteral("-"));
}

TEST(ReplyReduction, RobotsRules)
{
    // A bare slash or the folder with its closing slash gives 1; the folder followed by a comment,
    // or without the slash, gives 2. Rules for other folders and an empty file leave the HTTP
    // status 200.
    const std::pair<const char*, int> cases[] = {
        {"User-agent: *\r\nDisallow: /\r\n", 1},
        {"User-agent: *\nDisallow: /quorvista/\n", 1},
        {"User-agent: *\nDisallow: /quorvista/ # private\n", 2},
        {"User-agent: *\nDisallow: /private/\n", 200},
        {"", 200},
        // The first deciding line ends the scan.
        {"Disallow: /quorvista\nDisallow: /\n", 2},
    };
    for (const auto& [body, result] : cases)
        EXPECT_EQ(qv::robotsResult(200, QByteArray(body)), result) << body;
    // With a status other than 200 the status itself is the result, although this body would give
    // 1.
    EXPECT_EQ(qv::robotsResult(404, "Disallow: /"), 404);
}

TEST(ReplyMessages, DownloadCodesByContext)
{
    using qv::TDownloadContext;
    const auto english = [](const QString& aText) { return qv::localizeText(aText, QStringLiteral("en")); };
    EXPECT_EQ(english(qv::downloadReplyMessage(QStringLiteral("a1"), TDownloadContext::SignIn)),
              QStringLiteral("Account not found"));
    EXPECT_TRUE(english(qv::downloadReplyMessage(QStringLiteral("a5"), TDownloadContext::SignIn))
                    .startsWith(QStringLiteral("User account not found")));
    // The same code reads differently here, because the account being looked up is the operator's
    // and not a user's.
    EXPECT_TRUE(english(qv::downloadReplyMessage(QStringLiteral("a5"), TDownloadContext::Onboarding))
                    .startsWith(QStringLiteral("Operator account with these credentials")));
    EXPECT_TRUE(qv::downloadReplyMessage(QStringLiteral("a5"), TDownloadContext::Synchronisation).isEmpty());
    EXPECT_TRUE(english(qv::downloadReplyMessage(QStringLiteral("0"), TDownloadContext::SignIn))
                    .contains(QStringLiteral("https://quorvista.example")));
    // Text that is no code passes through unchanged, so a connection error reaches the reader in
    // its own words.
    EXPECT_EQ(qv::downloadReplyMessage(QStringLiteral("couldn't connect"), TDownloadContext::SignIn),
              QStringLiteral("couldn't connect"));
    // Every message exists in all four languages.
    for (const char* code : {"0", "a1", "a2", "a3", "a4", "a6"})
        for (const QString& language : qv::languageCodes())
            EXPECT_FALSE(qv::localizeText(qv::downloadReplyMessage(QString::fromLatin1(code), TDownloadContext::SignIn),
                                          language).isEmpty()) << code << " " << language.toStdString();
}

TEST(ReplyMessages, StatusRepliesOfWizardAndSetup)
{
    EXPECT_TRUE(qv::wizardStatusMessage(QStringLiteral("b")).isEmpty());
    // The dash is no complaint in the wizard, but the setup check below reports it as a missing
    // configuration.
    EXPECT_TRUE(qv::wizardStatusMessage(QStringLiteral("-")).isEmpty());
    EXPECT_TRUE(qv::localizeText(qv::wizardStatusMessage(QStringLiteral("b4")), QStringLiteral("en"))
                    .startsWith(QStringLiteral("An incomplete or damaged configuration")));
    EXPECT_TRUE(qv::setupStatusMessage(QStringLiteral("a6")).isEmpty());
    EXPECT_EQ(qv::localizeText(qv::setupStatusMessage(QStringLiteral("-")), QStringLiteral("en")),
              QStringLiteral("Configuration not found on server"));
}

TEST(KeysField, SeparatesWithTheSectionSign)
{
    // The section sign is C2 A7 in UTF-8. The literal is split because a hexadecimal escape takes
    // all digits that follow, so "\xA70" would be read as one number. Three arguments give four
    // parts, since a leading "1" is added.
    EXPECT_EQ(qv::keysField(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")).toUtf8(),
              QByteArray("1\xC2\xA7" "0\xC2\xA7" "0\xC2\xA7" "0"));
}

} // namespace
