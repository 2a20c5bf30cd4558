// Writes that never lie and never follow a planted link: the shared writer
// and every file the core writes through it, on a "full disk" (RLIMIT_FSIZE
// in a forked child, SIGXFSZ ignored so writes fail with EFBIG as they fail
// with ENOSPC on a full file system) and with a symbolic link or a special
// file planted at the target.
#include "TempDataFolder.h"
#include "exchange/ServerScript.h"
#include "files/Backups.h"
#include "files/DataFolder.h"
#include "files/LanguageFile.h"
#include "files/SettingsFile.h"
#include "import/SheetImport.h"
#include "platform/SafeWrite.h"
#include "security/BCrypt.h"
#include "security/KeyStore.h"
#include "security/OperatorKey.h"
#include "text/LocaleState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qv;

namespace {

// Stands in each target before a write that must fail; finding it unchanged afterwards proves that
// the old file survived.
const QByteArray kOld("OLD CONTENT");
const QString kWebsite = QStringLiteral("https://example.kz");
const QString kIdentifier = QStringLiteral("1234567890-2345678901-3456789012-1002");

QByteArray readBytes(const QString& aPath)
{
    QFile file(aPath);
    // A marker instead of an empty array, so a file that vanished is not mistaken for one that was
    // emptied.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString& aPath, const QByteArray& aData)
{
    QDir().mkpath(QFileInfo(aPath).path());
    QFile::remove(aPath); // never open a FIFO or a link left there
    QFile file(aPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A short write would leave a wrong starting state and make later comparisons meaningless.
    ASSERT_EQ(file.write(aData), aData.size());
}

// Uses lstat, so a link reports its own mode and not that of its target. A path that cannot be
// read gives 0.
mode_t modeOf(const QString& aPath)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(aPath).constData(), &status) == 0 ? (status.st_mode & 07777) : 0;
}

bool isLink(const QString& aPath)
{
    return QFileInfo(aPath).isSymLink();
}

// Temporaries the writer may have left beside aPath.
QStringList leftovers(const QString& aPath)
{
    // The Hidden filter is needed because the names begin with a dot; without it the list would be
    // empty whatever was left behind.
    return QDir(QFileInfo(aPath).path()).entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden);
}

// Runs aWrite in a child whose files may not grow beyond aLimit bytes; the
// child's exit code: 0 the write reported failure, 1 it claimed success,
// 2 it died otherwise.
int childWithFileLimit(rlim_t aLimit, const std::function<bool()>& aWrite)
{
    // The child works on a copy of the test's memory, so the parent learns of the write only
    // through the files and the exit code. It leaves with _exit, which runs no destructors:
    // otherwise the child could remove the temporary folder the parent still needs.
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit are the same. They hold for the child process only, which is why the
        // write cannot simply run in the test itself.
        const rlimit limit{aLimit, aLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(aWrite() ? 1 : 0);
    }
    int status = 0;
    // The failed fork is tested first: waitpid with -1 would wait for any child. A child killed by
    // a signal has no exit code and counts as 2, so a crash is not taken for a reported failure.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return 2;
    return WEXITSTATUS(status);
}

TEST(SafeWrite, WritesReplacesAndKeepsTheMode)
{
    test::TempDataFolder data;
    const QString path = data.root() + QStringLiteral("/file.txt");
    ASSERT_TRUE(writeFileSafely(path, "first").Ok);
    EXPECT_EQ(readBytes(path), QByteArray("first"));
    ::chmod(QFile::encodeName(path).constData(), 0640);
    ASSERT_TRUE(writeFileSafely(path, "second").Ok);
    EXPECT_EQ(readBytes(path), QByteArray("second"));
    // Replacing the file must carry over the 0640 set between the two writes, not fall back to the
    // mode of a newly made file.
    EXPECT_EQ(modeOf(path), mode_t(0640));
    // Empty data is a valid content: the file stays and has length 0.
    ASSERT_TRUE(writeFileSafely(path, QByteArray()).Ok);
    EXPECT_EQ(QFileInfo(path).size(), 0);
    EXPECT_TRUE(leftovers(path).isEmpty());
}

TEST(SafeWrite, PrivateFilesAre0600WhateverTheUmask)
{
    test::TempDataFolder data;
    const QString path = data.root() + QStringLiteral("/secret");
    // Starts from an existing file that others may read, so keeping the old mode, as the default
    // access does, would fail this test.
    writeBytes(path, kOld);
    ::chmod(QFile::encodeName(path).constData(), 0644);
    // With a umask of 0 nothing is masked out, so the 0600 has to come from the writer. The umask
    // belongs to the whole process and is put back before the first ASSERT, which could leave the
    // test early.
    const mode_t saved = ::umask(0);
    const TWriteResult result = writeFileSafely(path, "secret", TFileAccess::Private);
    ::umask(saved);
    ASSERT_TRUE(result.Ok) << result.Error.toStdString();
    EXPECT_EQ(modeOf(path), mode_t(0600));
}

TEST(SafeWrite, RefusesLinksAndSpecialFiles)
{
    test::TempDataFolder data;
    const QString victim = data.root() + QStringLiteral("/victim");
    writeBytes(victim, kOld);
    const QString link = data.root() + QStringLiteral("/link");
    ASSERT_TRUE(QFile::link(victim, link));
    const QString dangling = data.root() + QStringLiteral("/dangling");
    // This link leads to a name that does not exist. A writer that followed it would create the
    // file there, which the check further down would find.
    ASSERT_TRUE(QFile::link(data.root() + QStringLiteral("/created-through-link"), dangling));
    const QString fifo = data.root() + QStringLiteral("/fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = data.root() + QStringLiteral("/folder");
    ASSERT_TRUE(QDir().mkpath(folder));

    // Each target is paired with a word its error text must contain, so the refusal has to name
    // the right reason and not just fail.
    const std::pair<QString, const char*> targets[] = {
        {link, "symbolic link"},
        {dangling, "symbolic link"},
        {fifo, "FIFO"},
        {folder, "folder"},
        {QStringLiteral("/dev/null"), "device"},
    };
    for (const auto& [target, kind] : targets) {
        const TWriteResult result = writeFileSafely(target, "new");
        EXPECT_FALSE(result.Ok) << target.toStdString();
        EXPECT_TRUE(result.Error.contains(QLatin1String(kind))) << result.Error.toStdString();
        // The copy takes the same targets with a good source, so here the refusal can only come
        // from the target.
        const TWriteResult copy = copyFileSafely(victim, target);
        EXPECT_FALSE(copy.Ok) << target.toStdString();
    }
    EXPECT_EQ(readBytes(victim), kOld);
    // The link must still be there: replacing it with a regular file would leave the victim
    // unharmed but is not a refusal.
    EXPECT_TRUE(isLink(link));
    EXPECT_FALSE(QFileInfo::exists(data.root() + QStringLiteral("/created-through-link")));
    // The targets made here lie in the same folder as the victim, so one look covers the
    // temporaries of them all.
    EXPECT_TRUE(leftovers(victim).isEmpty()) << leftovers(victim).join(QLatin1Char(' ')).toStdString();
    // A source behind a link or a FIFO is not read either (no hang).
    EXPECT_FALSE(copyFileSafely(link, data.root() + QStringLiteral("/copy")).Ok);
    // Opening a FIFO for reading without a writer would block, so the type has to be found out
    // before an ordinary open.
    EXPECT_FALSE(copyFileSafely(fifo, data.root() + QStringLiteral("/copy")).Ok);
    EXPECT_FALSE(QFileInfo::exists(data.root() + QStringLiteral("/copy")));
}

TEST(SafeWrite, FullDiskKeepsTheOldFileAndSaysSo)
{
    test::TempDataFolder data;
    const QString path = data.root() + QStringLiteral("/file.txt");
    writeBytes(path, kOld);
    EXPECT_EQ(
        childWithFileLimit(4,
                           [&] {
                               // The child answers true, and so exits with 1, both for a claimed
                               // success and for a failure with other words. Exit code 0 therefore
                               // means that the write failed and said "cannot write". The 100000
                               // bytes cannot fit into the limit of 4.
                               const TWriteResult result = writeFileSafely(path, QByteArray(100000, 'x'));
                               return result.Ok || !result.Error.contains(QLatin1String("cannot write"));
                           }),
        0);
    EXPECT_EQ(readBytes(path), kOld);
    EXPECT_TRUE(leftovers(path).isEmpty());
    // A copy too.
    const QString source = data.root() + QStringLiteral("/big");
    // Written by the parent, which has no limit. The source has 3145728 bytes and the child may
    // write 1048576, so the copy breaks off after it has begun and not at its first byte.
    writeBytes(source, QByteArray(3 << 20, 'y'));
    EXPECT_EQ(childWithFileLimit(1 << 20, [&] { return copyFileSafely(source, path).Ok; }), 0);
    EXPECT_EQ(readBytes(path), kOld);
    EXPECT_TRUE(leftovers(path).isEmpty());
}

TEST(SafeWrite, FilesCommittedTogetherChangeTogether)
{
    test::TempDataFolder data;
    const QString one = data.root() + QStringLiteral("/one");
    const QString two = data.root() + QStringLiteral("/two");
    writeBytes(one, "old one");
    writeBytes(two, "old two");
    {
        TSafeFile first(one);
        TSafeFile second(two);
        ASSERT_TRUE(first.write("new one") && second.write("new two"));
        // Both new contents are complete beside their targets before anything is renamed; what can
        // still fail from here on is the renaming.
        ASSERT_TRUE(first.prepare() && second.prepare());
        // Something takes the second place before the renames.
        ASSERT_TRUE(QFile::remove(two));
        // A file cannot be renamed over a folder, so the second step of the commit has to fail
        // although both files were prepared.
        ASSERT_TRUE(QDir().mkpath(two));
        EXPECT_FALSE(TSafeFile::commitTogether({&first, &second}).Ok);
    }
    // The old content is back or was never replaced: the first file may not be new while the
    // second is not. The objects have gone out of scope here, so their temporaries must be gone as
    // well.
    EXPECT_EQ(readBytes(one), QByteArray("old one"));
    EXPECT_TRUE(leftovers(one).isEmpty()) << leftovers(one).join(QLatin1Char(' ')).toStdString();
    ASSERT_TRUE(QDir(two).removeRecursively());
    {
        TSafeFile first(one);
        TSafeFile second(two);
        ASSERT_TRUE(first.write("new one") && second.write("new two"));
        // This time prepare() is not called, so the commit has to do it itself. The first target
        // exists and the second does not, which covers replacing and creating in one commit.
        EXPECT_TRUE(TSafeFile::commitTogether({&first, &second}).Ok);
    }
    EXPECT_EQ(readBytes(one), QByteArray("new one"));
    EXPECT_EQ(readBytes(two), QByteArray("new two"));
    EXPECT_TRUE(leftovers(one).isEmpty());
}

// Every writer of the core, by the file it writes: Prepare runs in the test
// (unlimited), Write is the step under test and returns its success.
struct TWriter {
    const char* Name;
    std::function<QStringList(const QString& aRoot)> Targets; // what Write replaces
    // May be null when the writer needs nothing beforehand; SetUp tests for that before calling
    // it.
    std::function<void(const QString& aRoot)> Prepare;
    std::function<bool(const QString& aRoot)> Write;
};

TAccountIdentity testAccount()
{
    return {QStringLiteral("5c0ffee5c0ffee5c0ffee5c0ffee5c0f"), 1000};
}

// Makes a new object on each call. Prepare and Write thus share the key only through the files
// below the root, not through memory.
TKeyStore keysIn(const QString& aRoot)
{
    return TKeyStore(aRoot + QStringLiteral("/keys"), testAccount());
}

const TServerFiles& serverFiles()
{
    // Generated on the first call and kept, so the key text and the script text used by the
    // different cases belong to one set.
    static const TServerFiles files = generateServerFiles(kWebsite, kIdentifier, QStringLiteral("en"));
    return files;
}

// Builds the table anew on each call. The tests carry only an index into it, so the order must be
// the same every time.
std::vector<TWriter> writers()
{
    return {
        {"settings file",
         [](const QString& aRoot) { return QStringList{aRoot + QStringLiteral("/s/quorvista.q")}; },
         [](const QString& aRoot) { ASSERT_TRUE(keysIn(aRoot).prepareKey(true)); },
         [](const QString& aRoot) {
             TKeyStore keys = keysIn(aRoot);
             TSettingsValues values;
             values.WebsiteAddress = kWebsite;
             values.AccountCode = QStringLiteral("1042");
             values.Password = QStringLiteral("Ab3$xYz9-Qw7");
             values.RoleMarker = TBCrypt::GenerateHash(QStringLiteral("a"), 0);
             // Encrypting needs the key that Prepare has already made without the limit, so under
             // the limit it is the settings file that fails.
             values.StoredLockCode = keys.encrypt(QStringLiteral("4711"));
             return TSettingsFile(aRoot + QStringLiteral("/s/quorvista.q"), accountSid(testAccount()), keys)
                 .write(values);
         }},
        {"key store", [](const QString& aRoot) { return QStringList{keysIn(aRoot).keyFile()}; },
         [](const QString& aRoot) { QDir().mkpath(aRoot + QStringLiteral("/keys")); },
         [](const QString& aRoot) { return keysIn(aRoot).prepareKey(true); }},
        {"operator key file",
         [](const QString& aRoot) { return QStringList{aRoot + QStringLiteral("/k/Operator.key")}; }, nullptr,
         [](const QString& aRoot) {
             // An empty result stands for failure, so it is negated into the success flag the
             // table works with.
             return !writeOperatorKeyFile(aRoot + QStringLiteral("/k"), serverFiles().KeyFileText).isEmpty();
         }},
        {"server script",
         [](const QString& aRoot) { return QStringList{aRoot + QStringLiteral("/w/quorvista/index.php")}; },
         nullptr,
         [](const QString& aRoot) {
             return !writeServerScript(aRoot + QStringLiteral("/w"), serverFiles().ScriptText).isEmpty();
         }},
        {"server files",
         [](const QString& aRoot) {
             // The one entry with two targets. It shows whether files written together change
             // together: a block at either of them must keep the other from appearing.
             return QStringList{aRoot + QStringLiteral("/f/quorvista/index.php"),
                                aRoot + QStringLiteral("/f/Operator.key")};
         },
         nullptr,
         [](const QString& aRoot) {
             return writeServerFiles(aRoot + QStringLiteral("/f"), serverFiles()).Result.Ok;
         }},
        {"import report", [](const QString&) { return QStringList{reportFile()}; }, nullptr,
         [](const QString& aRoot) {
             // Makes sure the report goes into this test's folder before it is written. In the
             // forked child a failed EXPECT does not reach the parent, so it counts in the runs
             // without a limit.
             EXPECT_TRUE(reportFile().startsWith(aRoot));
             return !saveImportReport({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")})
                         .isEmpty();
         }},
        {"language file", [](const QString&) { return QStringList{localFile(kLanguageFile)}; },
         [](const QString&) { ASSERT_TRUE(ensureDataFolder()); },
         [](const QString&) { return saveLanguage(QStringLiteral("kk")); }},
    };
}

// Runs the two tests below once for each entry of writers(), with the entry's index as parameter
// and a data folder of its own for each run.
class EveryWriter : public ::testing::TestWithParam<size_t> {
protected:
    test::TempDataFolder FData;
    TWriter FWriter = writers()[GetParam()];

    // Read while the fixture is constructed, before SetUp overwrites the variable.
    QByteArray FOldTemp = qgetenv("TMPDIR");

    void SetUp() override
    {
        // The report goes to the temporary folder: this test's own.
        qputenv("TMPDIR", FData.root().toUtf8());
        // Calling an empty std::function would throw, so entries with nullptr are skipped.
        if (FWriter.Prepare)
            FWriter.Prepare(FData.root());
    }
    void TearDown() override
    {
        // Has to happen before TMPDIR is put back, because the path of the report can depend on
        // it. A link or FIFO still lying at a target is itself removed, not what it leads to.
        for (const QString& target : FWriter.Targets(FData.root()))
            QFile::remove(target);
        if (FOldTemp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", FOldTemp);
    }
};

TEST_P(EveryWriter, FullDiskKeepsThePreviousFile)
{
    const QStringList targets = FWriter.Targets(FData.root());
    for (const QString& target : targets)
        writeBytes(target, kOld);
    // Without the limit the write works (the table is right) ...
    ASSERT_TRUE(FWriter.Write(FData.root())) << FWriter.Name;
    // The trial write has replaced the old content, so it is put back; otherwise the comparison
    // below could not tell a survived file from a new one.
    for (const QString& target : targets)
        writeBytes(target, kOld);
    // ... with a 1-byte limit it reports failure and changes nothing.
    EXPECT_EQ(childWithFileLimit(1, [&] { return FWriter.Write(FData.root()); }), 0) << FWriter.Name;
    for (const QString& target : targets) {
        EXPECT_EQ(readBytes(target), kOld) << FWriter.Name << " " << target.toStdString();
        EXPECT_TRUE(leftovers(target).isEmpty()) << FWriter.Name;
    }
}

TEST_P(EveryWriter, NeverWritesThroughAPlantedLink)
{
    const QStringList targets = FWriter.Targets(FData.root());
    const QString victim = FData.root() + QStringLiteral("/victim");
    writeBytes(victim, kOld);
    // A link at each target in turn; the others absent.
    for (const QString& planted : targets) {
        // Clears all targets but keeps their folders, so a refusal cannot come from a missing
        // folder. For the server files the link stands at index.php in the first round and at
        // Operator.key in the second.
        for (const QString& target : targets) {
            QFile::remove(target);
            QDir().mkpath(QFileInfo(target).path());
        }
        ASSERT_TRUE(QFile::link(victim, planted));
        EXPECT_FALSE(FWriter.Write(FData.root())) << FWriter.Name << " " << planted.toStdString();
        EXPECT_EQ(readBytes(victim), kOld) << FWriter.Name;
        // A writer that renames over the link would spare the victim and still fail here.
        EXPECT_TRUE(isLink(planted)) << FWriter.Name;
        // Files written together: none of them appeared.
        for (const QString& target : targets) {
            // The other target was absent before the write, so its existence would mean that half
            // of the pair was written.
            if (target != planted) {
                EXPECT_FALSE(QFileInfo::exists(target)) << FWriter.Name << " " << target.toStdString();
            }
        }
        // Removes the link only; the victim stays for the next round.
        QFile::remove(planted);
    }
    // A FIFO answers at once instead of blocking the writer.
    const QString first = targets.first();
    // The loop has left this name free. Nobody reads from the FIFO, so a plain open for writing
    // would wait forever and the test would hang instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(first).constData(), 0600), 0);
    EXPECT_FALSE(FWriter.Write(FData.root())) << FWriter.Name;
}

// The number of cases comes from the table itself, so a new entry is tested without a change here.
// The table is built before any fixture exists; the paths inside it are worked out only when its
// functions are called.
INSTANTIATE_TEST_SUITE_P(Core, EveryWriter, ::testing::Range(size_t(0), writers().size()),
                         [](const ::testing::TestParamInfo<size_t>& aInfo) {
                             QString name = QString::fromLatin1(writers()[aInfo.param].Name);
                             // Test names may hold only letters, digits and underscores, so
                             // "settings file" becomes "settings_file". Two entries must not end
                             // up with the same name.
                             name.replace(QLatin1Char(' '), QLatin1Char('_'));
                             return name.toStdString();
                         });

TEST(EveryWriterBackups, FullDiskGivesAFailedBackup)
{
    test::TempDataFolder data;
    const QString folder = data.root() + QStringLiteral("/b");
    // Both files are larger than the 100 bytes the child may write, 4096 and 300, so neither can
    // be copied whole.
    writeBytes(folder + QStringLiteral("/quorvista.d"), QByteArray(4096, 'd'));
    writeBytes(folder + QStringLiteral("/quorvista.q"), QByteArray(300, 'q'));
    const TBackups backups(folder);
    const QDateTime now(QDate(2026, 3, 1), QTime(8, 4, 5));
    EXPECT_EQ(childWithFileLimit(100,
                                 [&] {
                                     // The child exits with 1 only if the backup claims to be
                                     // taken; any other result counts as an honest failure and
                                     // gives 0.
                                     return backups.take({1, 2, 0}, now) == TBackups::Result::Taken;
                                 }),
              0);
    // Without the limit the same backup succeeds one second later, at 08:04:06, so whatever the
    // failed attempt did must not stand in the way of the next.
    EXPECT_EQ(backups.take({1, 2, 0}, now.addSecs(1)), TBackups::Result::Taken);
}

} // namespace
