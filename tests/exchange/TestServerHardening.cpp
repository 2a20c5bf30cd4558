// The server script under hostile and concurrent load, run by PHP behind
// nginx with TLS: overlapping publications never mix their files, uploads are
// checked whole before anything is written, unauthenticated requests learn
// nothing (no version, no account existence) and cost no bcrypt work when a
// field the check needs is missing.
#include "ServerScriptNames.h"
#include "TestServer.h"

#include "exchange/ServerScript.h"
#include "exchange/WebClient.h"
#include "security/BCrypt.h"
#include "security/PasswordPreHash.h"
#include "security/RandomSource.h"
#include "security/UserAgentToken.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

using qv::test::TTestServer;

const QString kWebsite = QString::fromLatin1(TTestServer::kWebsite);
const QString kOperatorSid = QString::fromLatin1(qv::test::kTestOperatorSid);
const QString kOtherSid = QStringLiteral("S-1-5-21-1111111111-2222222222-3333333333-1000");
constexpr int kPublications = 16;

QString passwordOf(int aPublication)
{
    return QStringLiteral("Staff-Password-%1").arg(aPublication);
}

QByteArray readAll(const QString& aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ServerHardening : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new TTestServer;
        server->setScriptWorkers(8);
        if (!server->start())
            return;
        files = new qv::TServerFiles(qv::generateServerFiles(
            kWebsite, QString::fromLatin1(qv::test::kTestIdentifier), QStringLiteral("en")));
        names = new qv::test::TStoredNames(qv::test::storedNames(files->ScriptText));
        // The same script with cost-4 operator hashes: many publications in
        // a few seconds. The timing tests deploy the real cost-12 script.
        quickScript = new QString(files->ScriptText);
        quickScript->replace(files->CodeHash, qv::TBCrypt::GenerateHash(files->OperatorCode, 4));
        quickScript->replace(files->NameHash,
                             qv::TBCrypt::GenerateHash(qv::userAgentToken(kWebsite, kOperatorSid), 4));
    }
    static void TearDownTestSuite()
    {
        delete server;
        delete files;
        delete names;
        delete quickScript;
        server = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(server->isRunning()) << server->error().toStdString();
        ASSERT_TRUE(server->deploy(*quickScript));
    }

    void TearDown() override
    {
        if (HasFailure())
            std::cerr << server->logs().toStdString();
    }

    // Publication n: an archive that names n, version 100 + n, a list whose
    // user 1 has password n.
    static qv::TPublishFiles publication(int aNumber, int aArchiveBytes = 200000, int aCost = 4)
    {
        qv::TPublishFiles publish;
        publish.Base =
            "publication-" + QByteArray::number(aNumber) + "|" + qv::randomSource().bytes(aArchiveBytes);
        publish.Info = QByteArray::number(100 + aNumber);
        publish.List = "@quorvista | publication " + QByteArray::number(aNumber) + " | #keys\r\n"
                       + qv::TBCrypt::GenerateHash(qv::passwordPreHash(passwordOf(aNumber)), aCost).toUtf8()
                       + "\r\n\r\n";
        return publish;
    }

    static qv::THttpReply post(const QList<qv::TFormPart>& aForm, const QString& aUserAgent)
    {
        qv::THttpRequest request;
        request.Kind = qv::THttpRequest::Method::Post;
        request.Url = kWebsite + QStringLiteral("/quorvista/");
        request.UserAgent = aUserAgent;
        request.Form = aForm;
        return qv::sendRequest(request);
    }

    static QString upload(const QList<std::pair<QString, QByteArray>>& aFiles,
                          const QString& aCode = QString())
    {
        QList<qv::TFormPart> form{
            {QStringLiteral("code"), (aCode.isNull() ? files->OperatorCode : aCode).toUtf8(), {}}};
        for (const auto& [name, data] : aFiles)
            form.append({QStringLiteral("file[]"), data, name});
        return QString::fromUtf8(post(form, qv::userAgentToken(kWebsite, kOperatorSid)).Body);
    }

    static QString keysReply(const QString& aKeys, const QString& aUserAgent)
    {
        return QString::fromUtf8(post({{QStringLiteral("keys"), aKeys.toUtf8(), {}}}, aUserAgent).Body);
    }

    static QString publish(const qv::TPublishFiles& aFiles)
    {
        return qv::TWebClient(kWebsite, kOperatorSid).publish(files->OperatorCode, aFiles).text();
    }

    static QString stored(const QString& aName) { return QDir(server->scriptFolder()).filePath(aName); }

    // The published set as stored, or -1 when its three files do not come
    // from one publication.
    static int storedPublication()
    {
        const QByteArray base = readAll(stored(names->Base));
        const QByteArray info = readAll(stored(names->Info));
        const QList<QByteArray> list = readAll(stored(names->List)).split('\n');
        const int number = info.toInt() - 100;
        if (!base.startsWith("publication-" + QByteArray::number(number) + "|") || list.size() < 2
            || !list[0].contains("publication " + QByteArray::number(number) + " ")
            || !qv::TBCrypt::CompareHash(qv::passwordPreHash(passwordOf(number)),
                                         QString::fromUtf8(list[1].trimmed())))
            return -1;
        return number;
    }

    // Stored files other than the published set and its lock: none may stay.
    static QStringList leftovers()
    {
        QStringList left = server->storedFiles();
        for (const QString& name :
             {names->Base, names->Info, names->List, names->Base + QStringLiteral(".lock")})
            left.removeAll(name);
        return left;
    }

    static double medianMs(const std::function<void()>& aRequest, int aRuns = 3)
    {
        std::vector<double> times;
        for (int run = 0; run < aRuns; ++run) {
            QElapsedTimer timer;
            timer.start();
            aRequest();
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    }

    static TTestServer* server;
    static qv::TServerFiles* files;
    static qv::test::TStoredNames* names;
    static QString* quickScript;
};

TTestServer* ServerHardening::server = nullptr;
qv::TServerFiles* ServerHardening::files = nullptr;
qv::test::TStoredNames* ServerHardening::names = nullptr;
QString* ServerHardening::quickScript = nullptr;

TEST_F(ServerHardening, OverlappingPublicationsNeverMix)
{
    std::vector<qv::TPublishFiles> sets;
    // Archives of 2 MB: uploads, backups and renames take long enough to overlap.
    for (int n = 0; n < kPublications; ++n)
        sets.push_back(publication(n, 2 << 20));
    ASSERT_EQ(publish(sets[0]), QStringLiteral("aaa"));

    // While the publications overlap, users download: a list of publication
    // j must come with j's archive (key3 "-1") and j's version (key3 = j's
    // version gives "a3", never the archive).
    std::atomic<bool> publishing{true};
    std::atomic<int> downloads{0};
    std::atomic<int> mixed{0};
    const auto read = [&](int aStart) {
        const qv::TWebClient user(kWebsite, kOtherSid);
        for (int j = aStart; publishing.load(); j = (j + 1) % kPublications) {
            QByteArray buffer;
            const QString any =
                user.download(QStringLiteral("1"), passwordOf(j), QStringLiteral("-1"), buffer).text();
            if (any == QStringLiteral("200")
                && !buffer.startsWith("publication-" + QByteArray::number(j) + "|"))
                ++mixed;
            const QString same =
                user.download(QStringLiteral("1"), passwordOf(j), QString::number(100 + j), buffer).text();
            if (same == QStringLiteral("200"))
                ++mixed;
            downloads += 2;
        }
    };
    std::thread reader(read, 0);
    std::thread secondReader(read, kPublications / 2);

    std::vector<QString> replies(kPublications);
    std::vector<std::thread> publishers;
    std::atomic<int> ready{0};
    for (int n = 0; n < kPublications; ++n)
        publishers.emplace_back([&, n] {
            ++ready;
            while (ready.load() < kPublications)
                std::this_thread::yield();
            replies[size_t(n)] = publish(sets[size_t(n)]);
        });
    for (std::thread& publisher : publishers)
        publisher.join();
    publishing = false;
    reader.join();
    secondReader.join();

    for (int n = 0; n < kPublications; ++n)
        EXPECT_EQ(replies[size_t(n)], QStringLiteral("aaa")) << n;
    EXPECT_EQ(mixed.load(), 0) << "of " << downloads.load() << " downloads";
    EXPECT_GT(downloads.load(), 0);
    const int last = storedPublication();
    EXPECT_GE(last, 0) << "the stored archive, version and list come from different publications";
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
    std::cout << "16 overlapping publications: " << downloads.load() << " downloads during them, "
              << mixed.load() << " mixed; stored set from publication " << last << "\n";
}

TEST_F(ServerHardening, APublicationKilledAmongItsRenamesIsCompletedByTheNextRequest)
{
    ASSERT_EQ(publish(publication(1)), QStringLiteral("aaa"));
    ASSERT_EQ(storedPublication(), 1);

    // What a worker killed between the first and the second rename of
    // publication 2 leaves: its archive in place, its version and list
    // still parts, the journal naming them, the previous files kept aside.
    const qv::TPublishFiles second = publication(2);
    const QByteArray token = "0123456789abcdef01234567";
    for (const QString& name : {names->Base, names->Info, names->List})
        ASSERT_TRUE(QFile::copy(stored(name), stored(name + QStringLiteral(".") + QString::fromLatin1(token)
                                                     + QStringLiteral(".prev"))));
    const auto write = [](const QString& aPath, const QByteArray& aBytes) {
        QFile file(aPath);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(aBytes) == aBytes.size();
    };
    ASSERT_TRUE(write(stored(names->Base), second.Base));
    ASSERT_TRUE(write(
        stored(names->Info + QStringLiteral(".") + QString::fromLatin1(token) + QStringLiteral(".part")),
        second.Info));
    ASSERT_TRUE(write(
        stored(names->List + QStringLiteral(".") + QString::fromLatin1(token) + QStringLiteral(".part")),
        second.List));
    ASSERT_TRUE(write(stored(names->Base + QStringLiteral(".journal")), token + "\n"));
    // And a part of a publication that died before its renames began.
    ASSERT_TRUE(write(stored(names->Base + QStringLiteral(".89abcdef0123456789abcdef.part")), "half"));
    ASSERT_EQ(storedPublication(), -1); // archive 2 with version and list 1

    // The next request of any kind, under the lock, completes what the
    // journal says was under way and removes what is left.
    keysReply(QStringLiteral("x"), QStringLiteral("Mozilla/5.0"));
    EXPECT_EQ(storedPublication(), 2);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
    // And publications go on as before.
    EXPECT_EQ(publish(publication(3)), QStringLiteral("aaa"));
    EXPECT_EQ(storedPublication(), 3);
}

TEST_F(ServerHardening, OversizedThirdFileWritesNothing)
{
    const qv::TPublishFiles first = publication(1);
    ASSERT_EQ(publish(first), QStringLiteral("aaa"));
    const QStringList before = server->storedFiles();

    const QByteArray small("x");
    // Above the script's limit, and above PHP's upload_max_filesize (32M in
    // the test server), which PHP reports only through the upload's error.
    EXPECT_EQ(upload({{QStringLiteral("fileBase.txt"), small},
                      {QStringLiteral("fileInfo.txt"), small},
                      {QStringLiteral("hashList.txt"), QByteArray(10000001, 'x')}}),
              QStringLiteral("aab3"));
    EXPECT_EQ(upload({{QStringLiteral("fileBase.txt"), small},
                      {QStringLiteral("fileInfo.txt"), small},
                      {QStringLiteral("hashList.txt"), QByteArray(33 * 1024 * 1024, 'x')}}),
              QStringLiteral("aab3"));
    // The same part three times would replace one file thrice.
    EXPECT_EQ(upload({{QStringLiteral("fileBase.txt"), small},
                      {QStringLiteral("fileBase.txt"), small},
                      {QStringLiteral("fileBase.txt"), small}}),
              QStringLiteral("ab2b2b2"));

    EXPECT_EQ(server->storedFiles(), before);
    EXPECT_EQ(readAll(stored(names->Base)), first.Base);
    EXPECT_EQ(readAll(stored(names->Info)), first.Info);
    EXPECT_EQ(readAll(stored(names->List)), first.List);
    EXPECT_EQ(storedPublication(), 1);
}

TEST_F(ServerHardening, VersionIsNotRevealedBeforeThePasswordCheck)
{
    ASSERT_EQ(publish(publication(7)), QStringLiteral("aaa"));
    const qv::TWebClient user(kWebsite, kOtherSid);
    QByteArray buffer;
    EXPECT_EQ(user.download(QStringLiteral("1"), passwordOf(8), QStringLiteral("107"), buffer),
              QStringLiteral("a5"));
    EXPECT_EQ(user.download(QStringLiteral("9"), passwordOf(7), QStringLiteral("107"), buffer),
              QStringLiteral("a5"));
    EXPECT_EQ(user.download(QStringLiteral("1"), passwordOf(7), QStringLiteral("107"), buffer),
              QStringLiteral("a3"));
    EXPECT_EQ(user.download(QStringLiteral("1"), passwordOf(7), QStringLiteral("106"), buffer),
              QStringLiteral("200"));
}

TEST_F(ServerHardening, MissingFieldsCostNoBcrypt)
{
    // The real script: cost-12 operator hashes.
    ASSERT_TRUE(server->deploy(files->ScriptText));
    const QString agent = qv::userAgentToken(kWebsite, kOperatorSid);
    const QList<qv::TFormPart> wrongCode{{QStringLiteral("code"), "wrong", {}}};
    const QList<qv::TFormPart> emptyCode{{QStringLiteral("code"), "", {}}};

    QString reply;
    const double checked = medianMs([&] { reply = QString::fromUtf8(post(wrongCode, agent).Body); });
    EXPECT_EQ(reply, QStringLiteral("b8"));
    const double noAgent = medianMs([&] { reply = QString::fromUtf8(post(wrongCode, QString()).Body); });
    EXPECT_EQ(reply, QStringLiteral("b8"));
    const double noCode = medianMs([&] { reply = QString::fromUtf8(post(emptyCode, agent).Body); });
    EXPECT_EQ(reply, QStringLiteral("b8"));
    // The operator's download without a user agent.
    const double noAgentDownload =
        medianMs([&] { reply = keysReply(QStringLiteral("1\u00A70\u00A7x\u00A7-1"), QString()); });
    EXPECT_EQ(reply, QStringLiteral("a1"));
    std::cout << "b8 after two cost-12 checks " << checked << " ms; without user agent " << noAgent
              << " ms; empty code " << noCode << " ms; account 0 without user agent " << noAgentDownload
              << " ms\n";
    // Generous: two cost-12 bcrypt runs take hundreds of milliseconds.
    EXPECT_LT(noAgent * 4, checked);
    EXPECT_LT(noCode * 4, checked);
    EXPECT_LT(noAgentDownload * 2, checked);
}

TEST_F(ServerHardening, UnknownAccountsTakeAsLongAsKnownOnes)
{
    // A list whose user 1 has a cost-10 hash, user 2 is blocked, user 3 and
    // beyond do not exist.
    qv::TPublishFiles set = publication(3, 2000, 10);
    ASSERT_EQ(publish(set), QStringLiteral("aaa"));
    const qv::TWebClient user(kWebsite, kOtherSid);
    QByteArray buffer;
    QString reply;
    const double known = medianMs([&] {
        reply =
            user.download(QStringLiteral("1"), QStringLiteral("wrong"), QStringLiteral("-1"), buffer).text();
    });
    EXPECT_EQ(reply, QStringLiteral("a5"));
    const double blocked = medianMs([&] {
        reply =
            user.download(QStringLiteral("2"), QStringLiteral("wrong"), QStringLiteral("-1"), buffer).text();
    });
    EXPECT_EQ(reply, QStringLiteral("a5"));
    const double absent = medianMs([&] {
        reply = user.download(QStringLiteral("999999"), QStringLiteral("wrong"), QStringLiteral("-1"), buffer)
                    .text();
    });
    EXPECT_EQ(reply, QStringLiteral("a5"));
    const double noPassword =
        medianMs([&] { reply = keysReply(QStringLiteral("1\u00A71\u00A7\u00A7-1"), QString()); });
    EXPECT_EQ(reply, QStringLiteral("a5"));
    std::cout << "a5 for an existing account " << known << " ms, blocked " << blocked << " ms, absent "
              << absent << " ms, without a password " << noPassword << " ms\n";
    // Generous bounds: the dummy check costs what a real one costs.
    EXPECT_GT(blocked * 2, known);
    EXPECT_GT(absent * 2, known);
    EXPECT_LT(noPassword * 2, known);
}

} // namespace
