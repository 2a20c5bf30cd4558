// Every reply code of the server script, produced by the generated script
// running in PHP behind nginx with TLS.
#include "ServerScriptNames.h"
#include "TestServer.h"

#include "exchange/ServerScript.h"
#include "security/UserAgentToken.h"
#include "exchange/WebClient.h"
#include "security/BCrypt.h"
#include "security/Hashes.h"
#include "security/PasswordPreHash.h"
#include "security/RandomSource.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// A code that differs from aCode in its first character. (bcrypt reads only
// the first 72 bytes, and an operator code may be 72 characters long, so a
// character appended to it would change nothing.)
QString wrongCode(const QString& aCode)
{
    // Working on a copy leaves the caller's code as it was. The replacement is picked so that it
    // differs from the old character: "xab" becomes "yab", "kab" becomes "xab". aCode must not be
    // empty, since its first character is read and written.
    QString wrong = aCode;
    wrong[0] = wrong[0] == QLatin1Char('x') ? QLatin1Char('y') : QLatin1Char('x');
    return wrong;
}

using qv::test::TTestServer;

const QString kWebsite = QString::fromLatin1(TTestServer::kWebsite);
const QString kOperatorSid = QString::fromLatin1(qv::test::kTestOperatorSid);
// A well-formed SID that is not the operator's. The user agent token is built from the SID, so
// requests under this one count as another machine even when they carry the right operator code.
const QString kOtherSid = QStringLiteral("S-1-5-21-1111111111-2222222222-3333333333-1000");
const QString kUserPassword = QStringLiteral("Staff-Password7");

// The tests share one running server and one generated script, both set up once because they are
// slow to prepare. Stored files are cleared before each test, so a test may rely on an empty store
// but not on anything published earlier. A test that changes other shared state, such as folder
// rights, robots.txt or the client options, has to put it back itself.
class ServerReplies : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new TTestServer;
        // Returning here leaves files and names null. That is harmless because SetUp then fails on
        // isRunning(), and a fatal failure in SetUp keeps googletest from running the test body
        // that would use them.
        if (!server->start())
            return;
        files = new qv::TServerFiles(qv::generateServerFiles(kWebsite, QString::fromLatin1(qv::test::kTestIdentifier),
                                                             QStringLiteral("en")));
        // The names are taken from the text of the script that is deployed, so the tests look for
        // the same files that this script writes.
        names = new qv::test::TStoredNames(qv::test::storedNames(files->ScriptText));
        server->deploy(files->ScriptText);
    }
    static void TearDownTestSuite()
    {
        delete server;
        delete files;
        delete names;
        server = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(server->isRunning()) << server->error().toStdString();
        // Without this, a publication from an earlier test would answer "a" or "b" where a test
        // expects "a2" or "b2".
        ASSERT_TRUE(server->clearStoredFiles());
    }

    void TearDown() override
    {
        // HasFailure() also covers a failure in SetUp, so the server's logs are printed when a
        // test could not even begin.
        if (HasFailure())
            std::cerr << server->logs().toStdString();
    }

    // The two clients differ in the SID alone. It decides whether a status reply begins with "b"
    // for the operator's machine or with "a" for others.
    static qv::TWebClient operatorClient() { return {kWebsite, kOperatorSid}; }
    static qv::TWebClient otherClient() { return {kWebsite, kOtherSid}; }

    // A publication the operator's machine would send: an archive of more
    // than 1024 bytes, version "7", a list with user 1 (cost 4 keeps the
    // server quick; it verifies any cost).
    static qv::TPublishFiles publication()
    {
        qv::TPublishFiles publish;
        // The bytes are random, so two calls give two different archives. A test that compares a
        // download must keep the set it published.
        publish.Base = qv::randomSource().bytes(3000);
        publish.Info = "7";
        publish.List = "@quorvista | header | #keys\r\n"
            + qv::TBCrypt::GenerateHash(qv::passwordPreHash(kUserPassword), 4).toUtf8() + "\r\n\r\n";
        return publish;
    }

    static QString publishAs(const QString& aSid, const QString& aCode, const qv::TPublishFiles& aFiles)
    {
        return qv::TWebClient(kWebsite, aSid).publish(aCode, aFiles).text();
    }

    // A raw POST to the script.
    static qv::THttpReply post(const QList<qv::TFormPart>& aForm, const QString& aSid = kOperatorSid,
                               bool aFollow = true)
    {
        qv::THttpRequest request;
        request.Kind = qv::THttpRequest::Method::Post;
        request.Url = kWebsite + QStringLiteral("/quorvista/");
        request.UserAgent = qv::userAgentToken(kWebsite, aSid);
        request.Form = aForm;
        // When redirects are followed, the reply describes the page at the end of the chain. Pass
        // false to see the script's own 302 and its Location.
        request.FollowRedirects = aFollow;
        return qv::sendRequest(request);
    }

    static QString keysReply(const QString& aKeys, const QString& aSid = kOperatorSid)
    {
        // aKeys holds four values separated by the section sign: protocol number, account,
        // password and known version. Sending it raw allows values that TWebClient would not send,
        // such as another protocol number.
        return QString::fromUtf8(post({{QStringLiteral("keys"), aKeys.toUtf8(), {}}}, aSid).Body);
    }

    static QList<qv::TFormPart> uploads(const QString& aCode, const QList<std::pair<QString, QByteArray>>& aFiles)
    {
        // A list of pairs keeps order and duplicates, and both matter because the reply reports on
        // the files in turn. PHP gathers the parts named "file[]" into one array.
        QList<qv::TFormPart> form{{QStringLiteral("code"), aCode.toUtf8(), {}}};
        for (const auto& [name, data] : aFiles)
            form.append({QStringLiteral("file[]"), data, name});
        return form;
    }

    static QString stored(const QString& aName) { return QDir(server->scriptFolder()).filePath(aName); }
    // QFile::remove fails for a file that does not exist, so asserting the result also proves that
    // the file was stored under this name.
    static bool removeStored(const QString& aName) { return QFile::remove(stored(aName)); }

    static TTestServer* server;
    static qv::TServerFiles* files;
    static qv::test::TStoredNames* names;
};

TTestServer* ServerReplies::server = nullptr;
qv::TServerFiles* ServerReplies::files = nullptr;
qv::test::TStoredNames* ServerReplies::names = nullptr;

TEST_F(ServerReplies, StatusFollowsTheStoredFiles)
{
    EXPECT_EQ(operatorClient().status(), QStringLiteral("b2"));
    EXPECT_EQ(otherClient().status(), QStringLiteral("a2"));

    ASSERT_EQ(publishAs(kOperatorSid, files->OperatorCode, publication()), QStringLiteral("aaa"));
    EXPECT_EQ(operatorClient().status(), QStringLiteral("b"));
    EXPECT_EQ(otherClient().status(), QStringLiteral("a"));

    // The order of removal shows which code wins. With the archive gone the digit is 6; with the
    // list gone too it becomes 4, so a missing list is reported before a missing archive. The
    // version file is still there, which is why the digit is not 2.
    ASSERT_TRUE(removeStored(names->Base));
    EXPECT_EQ(operatorClient().status(), QStringLiteral("b6"));
    EXPECT_EQ(otherClient().status(), QStringLiteral("a6"));
    ASSERT_TRUE(removeStored(names->List));
    EXPECT_EQ(operatorClient().status(), QStringLiteral("b4"));
    EXPECT_EQ(otherClient().status(), QStringLiteral("a4"));

    // Another protocol number: the client is outdated.
    EXPECT_EQ(keysReply(QStringLiteral("2\u00A70\u00A70\u00A70")), QStringLiteral("0"));
}

TEST_F(ServerReplies, DownloadCodes)
{
    QByteArray buffer;
    const qv::TWebClient user = otherClient();
    EXPECT_EQ(user.download(QStringLiteral("1"), kUserPassword, QStringLiteral("-1"), buffer), QStringLiteral("a2"));

    const qv::TPublishFiles published = publication();
    ASSERT_EQ(publishAs(kOperatorSid, files->OperatorCode, published), QStringLiteral("aaa"));

    EXPECT_EQ(user.download(QStringLiteral("1"), kUserPassword, QStringLiteral("-1"), buffer), QStringLiteral("200"));
    EXPECT_EQ(buffer, published.Base);
    // For account 0 the operator code takes the place of the password.
    EXPECT_EQ(operatorClient().download(QStringLiteral("0"), files->OperatorCode, QStringLiteral("-1"), buffer),
              QStringLiteral("200"));
    EXPECT_EQ(qv::md5Hex(buffer), qv::md5Hex(published.Base));

    // The third key is the version the user already has. It equals the stored "7", so the answer
    // is "a3" and no archive; "-1" in the calls above matches no stored version and gets the
    // archive.
    EXPECT_EQ(user.download(QStringLiteral("1"), kUserPassword, QStringLiteral("7"), buffer), QStringLiteral("a3"));
    // Only the operator's machine may use account 0; accounts are numbers.
    EXPECT_EQ(user.download(QStringLiteral("0"), files->OperatorCode, QStringLiteral("-1"), buffer), QStringLiteral("a1"));
    // "1x" starts with the number of an existing account, so this also checks that the whole text
    // must be a number, not just its beginning.
    for (const char* account : {"-3", "abc", "1x", ""})
        EXPECT_EQ(user.download(QString::fromLatin1(account), kUserPassword, QStringLiteral("-1"), buffer),
                  QStringLiteral("a1")) << account;
    // Beyond the list, a blocked (empty) line, a wrong password, a wrong code.
    EXPECT_EQ(user.download(QStringLiteral("5"), kUserPassword, QStringLiteral("-1"), buffer), QStringLiteral("a5"));
    // Account 2 is the empty line that publication() puts after the hash of user 1. It gets the
    // same "a5" as an absent account or a wrong password, so the reply does not tell which of them
    // applies.
    EXPECT_EQ(user.download(QStringLiteral("2"), kUserPassword, QStringLiteral("-1"), buffer), QStringLiteral("a5"));
    EXPECT_EQ(user.download(QStringLiteral("1"), kUserPassword + QStringLiteral("x"), QStringLiteral("-1"), buffer),
              QStringLiteral("a5"));
    EXPECT_EQ(operatorClient().download(QStringLiteral("0"), wrongCode(files->OperatorCode), QStringLiteral("-1"),
                                        buffer),
              QStringLiteral("a5"));
    // The user's key2 is the pre-hash: the password itself does not verify.
    EXPECT_EQ(user.download(QStringLiteral("1"), qv::passwordPreHash(kUserPassword), QStringLiteral("-1"), buffer),
              QStringLiteral("a5"));
    // The first value is the protocol number, here 0 instead of 1. The answer is "0" before
    // account or password play a part.
    EXPECT_EQ(keysReply(QStringLiteral("0\u00A71\u00A7x\u00A7-1"), kOtherSid), QStringLiteral("0"));

    // The password is still right from here on, so the codes come from the missing files alone.
    // Removing the version file last empties the store, and the answer returns to the "a2" of the
    // start.
    ASSERT_TRUE(removeStored(names->Base));
    EXPECT_EQ(user.download(QStringLiteral("1"), kUserPassword, QStringLiteral("-1"), buffer), QStringLiteral("a6"));
    ASSERT_TRUE(removeStored(names->List));
    EXPECT_EQ(user.download(QStringLiteral("1"), kUserPassword, QStringLiteral("-1"), buffer), QStringLiteral("a4"));
    ASSERT_TRUE(removeStored(names->Info));
    EXPECT_EQ(user.download(QStringLiteral("1"), kUserPassword, QStringLiteral("-1"), buffer), QStringLiteral("a2"));
}

TEST_F(ServerReplies, PublishCodes)
{
    const QByteArray small("x");
    const QString code = files->OperatorCode;
    // Wrong code or another machine: "b8" for both.
    EXPECT_EQ(publishAs(kOperatorSid, wrongCode(code), publication()), QStringLiteral("b8"));
    EXPECT_EQ(publishAs(kOtherSid, code, publication()), QStringLiteral("b8"));
    // No files, the wrong number of files.
    EXPECT_EQ(QString::fromUtf8(post(uploads(code, {})).Body), QStringLiteral("b1"));
    // Exactly three files are accepted: two and four both give "b7", while none at all has its own
    // code, "b1".
    EXPECT_EQ(QString::fromUtf8(post(uploads(code, {{QStringLiteral("fileBase.txt"), small},
                                                     {QStringLiteral("fileInfo.txt"), small}})).Body),
              QStringLiteral("b7"));
    EXPECT_EQ(QString::fromUtf8(post(uploads(code, {{QStringLiteral("fileBase.txt"), small},
                                                     {QStringLiteral("fileInfo.txt"), small},
                                                     {QStringLiteral("hashList.txt"), small},
                                                     {QStringLiteral("extra.txt"), small}})).Body),
              QStringLiteral("b7"));
    // A name that does not end in "txt": the error repeats for the files after it.
    EXPECT_EQ(QString::fromUtf8(post(uploads(code, {{QStringLiteral("fileBase.txt"), small},
                                                     {QStringLiteral("fileInfo.php"), small},
                                                     {QStringLiteral("hashList.txt"), small}})).Body),
              QStringLiteral("ab2b2"));
    // The second file too large.
    EXPECT_EQ(QString::fromUtf8(post(uploads(code, {{QStringLiteral("fileBase.txt"), small},
                                                     {QStringLiteral("fileInfo.txt"), QByteArray(10000001, '1')},
                                                     {QStringLiteral("hashList.txt"), small}})).Body),
              QStringLiteral("ab3b3"));
    // One "a" for each accepted file. It also shows that the refused uploads above do not hinder a
    // later, correct one.
    EXPECT_EQ(publishAs(kOperatorSid, code, publication()), QStringLiteral("aaa"));
}

TEST_F(ServerReplies, StoredNamesNeverComeFromTheClient)
{
    const QByteArray small("x");
    const QString code = files->OperatorCode;
    // These names all end in "txt", so the ending alone does not let them through. Each file adds
    // one "b2" to the list and the whole list is echoed again: 1 + 2 + 3 makes six.
    EXPECT_EQ(QString::fromUtf8(post(uploads(code, {{QStringLiteral("../escape.txt"), small},
                                                     {QStringLiteral("index.txt"), small},
                                                     {QStringLiteral("fileBase.php.txt"), small}})).Body),
              QStringLiteral("b2" "b2b2" "b2b2b2")); // the list grows and is echoed per file
    EXPECT_TRUE(server->storedFiles().isEmpty()) << server->storedFiles().join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(QFile::exists(QDir(server->siteRoot()).filePath(QStringLiteral("escape.txt"))));

    ASSERT_EQ(publishAs(kOperatorSid, code, publication()), QStringLiteral("aaa"));
    // The three files and the lock that makes their replacement one step.
    QStringList expected{names->Base, names->Info, names->List, names->Base + QStringLiteral(".lock")};
    // QStringList compares position by position, and the order of the generated names is not known
    // beforehand.
    expected.sort();
    EXPECT_EQ(server->storedFiles(), expected);
    // Each accepted file has its backup copy under the backup folder.
    QStringList backups;
    // The walk includes subfolders, and files lying directly in the script folder are skipped,
    // which leaves the backups. They keep the upload names, unlike the stored files. Expecting
    // exactly three requires that no backups of earlier tests remain.
    for (QDirIterator it(server->scriptFolder(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        it.next();
        if (it.fileInfo().path() != server->scriptFolder())
            backups.append(it.fileName());
    }
    backups.sort();
    EXPECT_EQ(backups, QStringList({QStringLiteral("fileBase.txt"), QStringLiteral("fileInfo.txt"),
                                    QStringLiteral("hashList.txt")}));
}

TEST_F(ServerReplies, UnwritableFolderAnswersB4)
{
    ASSERT_TRUE(server->setScriptFolderWritable(false));
    // Three files fail in turn and the growing list is echoed each time. EXPECT rather than ASSERT
    // lets the test go on to the next line, which must make the folder writable again for the
    // tests that follow.
    EXPECT_EQ(publishAs(kOperatorSid, files->OperatorCode, publication()), QStringLiteral("b4" "b4b4" "b4b4b4"));
    ASSERT_TRUE(server->setScriptFolderWritable(true));
}

TEST_F(ServerReplies, RequestsWithoutKeysOrCodeAreRedirected)
{
    const qv::THttpReply reply = post({{QStringLiteral("other"), "1", {}}}, kOperatorSid, false);
    ASSERT_TRUE(reply.Ok) << reply.Error.toStdString();
    EXPECT_EQ(reply.Status, 302);
    EXPECT_EQ(reply.Location, kWebsite + QStringLiteral("/"));
    EXPECT_TRUE(reply.Body.isEmpty());
    // The client follows it, so the folder itself counts as reachable.
    EXPECT_EQ(operatorClient().reachability(kWebsite + QStringLiteral("/quorvista/")), QStringLiteral("OK"));
}

TEST_F(ServerReplies, ReachabilityAndRobots)
{
    const qv::TWebClient client = operatorClient();
    EXPECT_EQ(client.reachability(), QStringLiteral("OK"));
    // Compared in lower case, so the capitals in the server's reason phrase do not matter.
    EXPECT_EQ(client.reachability(kWebsite + QStringLiteral("/missing/")).text().toLower(), QStringLiteral("not found"));

    ASSERT_TRUE(server->removeRobots());
    // robots() mixes HTTP statuses with results of its own: 404 for no file, 200 for a file
    // without a matching rule, 1 when the site or the folder is disallowed, 2 when text follows
    // the folder's rule.
    EXPECT_EQ(client.robots(), 404);
    const std::pair<const char*, int> robots[] = {
        {"User-agent: *\r\nDisallow: /\r\n", 1},
        {"User-agent: *\r\nDisallow: /quorvista/\r\n", 1},
        {"User-agent: *\r\nDisallow: /quorvista/ # keep out\r\n", 2},
        {"User-agent: *\r\nDisallow: /private/\r\n", 200},
    };
    for (const auto& [content, result] : robots) {
        ASSERT_TRUE(server->setRobots(content));
        EXPECT_EQ(client.robots(), result) << content;
    }
    ASSERT_TRUE(server->removeRobots());
}

TEST_F(ServerReplies, NoConnectionGivesTheTransportError)
{
    qv::TWebClientOptions closed = qv::webClientOptions();
    // The options are global to the process. The copy is taken before the change and set again at
    // the end; otherwise later tests would keep connecting to the closed port.
    const qv::TWebClientOptions saved = closed;
    // The entry sends connections for quorvista.test:443 to port 1 on the local machine, where no
    // server is expected to listen. The URL stays the same.
    closed.ConnectTo = {QStringLiteral("quorvista.test:443:127.0.0.1:1")};
    qv::setWebClientOptions(closed);
    const qv::TWebClient client = operatorClient();
    // The transport's message, kept apart from any reply.
    const qv::TWebReply reachability = client.reachability();
    EXPECT_FALSE(reachability.transferred());
    EXPECT_TRUE(reachability.Code.isEmpty());
    EXPECT_FALSE(reachability.Error.isEmpty());
    // 0 is no HTTP status, so a failed connection cannot be taken for a missing robots.txt, which
    // gives 404.
    EXPECT_EQ(client.robots(), 0);
    // Filled beforehand so that the check below proves that a failed download empties the buffer
    // and does not leave old bytes to be taken for an archive.
    QByteArray buffer("stale");
    const qv::TWebReply result = client.download(QStringLiteral("1"), kUserPassword, QStringLiteral("-1"), buffer);
    EXPECT_FALSE(result.transferred());
    EXPECT_NE(result, QStringLiteral("200"));
    EXPECT_TRUE(buffer.isEmpty());
    qv::setWebClientOptions(saved);
}

TEST_F(ServerReplies, CertificatesAreAlwaysVerified)
{
    qv::TWebClientOptions untrusted = qv::webClientOptions();
    const qv::TWebClientOptions saved = untrusted;
    untrusted.CaFile.clear(); // the system's authorities do not know the test CA
    qv::setWebClientOptions(untrusted);
    EXPECT_NE(operatorClient().reachability(), QStringLiteral("OK"));
    // "b2" is what the operator would read from the empty store over an accepted connection, so
    // getting it here would mean that the certificate was not checked.
    EXPECT_NE(operatorClient().status(), QStringLiteral("b2"));
    qv::setWebClientOptions(saved);
}

} // namespace
