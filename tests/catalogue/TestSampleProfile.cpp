/*
 * Tests sample profiles at three levels: the people drawn in memory, the profile written to a data
 * folder, and the command line program run as a separate process. The directory tests fix the
 * current day, so that birthdays and hiring dates can be checked exactly. The profile test reads
 * the result back by the program's own route: the lock code opens the settings, these give the
 * values that unmask the database password, and the opened database is compared with the settings.
 * Refusals are checked together with what they leave on disk.
 */
#include "TempDataFolder.h"
#include "catalogue/DisplayLocale.h"
#include "catalogue/SampleNames.h"
#include "database/Datamodule.h"
#include "database/PersonIdentity.h"
#include "files/DataFolder.h"
#include "files/SettingsFile.h"
#include "files/StartDecision.h"
#include "security/BCrypt.h"
#include "security/Hashes.h"
#include "security/PasswordPreHash.h"
#include "security/Sealing.h"
#include "services/SampleProfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace qv;

namespace {

const QString kCode = QStringLiteral("2580");

struct CliResult {
    // Stays -1 when the program did not finish, which matches none of the exit codes the tests
    // expect.
    int exitCode = -1;
    QString out, err;
};

// Takes the program's path from the environment variable QV_CLI and puts the subcommand before the
// given arguments, so callers pass options only.
CliResult runCli(const QStringList& aArgs)
{
    QProcess process;
    process.start(QString::fromLocal8Bit(qgetenv("QV_CLI")),
                  QStringList{QStringLiteral("sample-profile")} + aArgs);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        // A crash or a run of over two minutes is recorded as a failure without leaving the test,
        // since a function that returns a value cannot use the ASSERT macros.
        ADD_FAILURE() << "quorvista-cli did not finish";
        return {};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// The whole text must match, with apostrophes, spaces and hyphens allowed. An empty text fails, so
// a missing middle name is noticed too.
bool cyrillic(const QString& aText)
{
    static const QRegularExpression pattern(QStringLiteral("^[\\p{Cyrillic}' -]+$"));
    return pattern.match(aText).hasMatch();
}

} // namespace

TEST(SampleDirectory, SameSeedSamePeople)
{
    TSampleOptions options;
    options.People = 400;
    options.Today = QDate(2024, 2, 29);
    const QList<TSamplePerson> first = samplePeople(options);
    ASSERT_EQ(first.size(), 400);
    EXPECT_EQ(samplePeople(options), first);
    // The day and the number of people stay the same, so the seed alone must account for the
    // difference.
    options.Seed += 1;
    EXPECT_NE(samplePeople(options), first);

    // An unknown language yields no people instead of falling back to another language.
    options.Language = QStringLiteral("xx");
    EXPECT_TRUE(samplePeople(options).isEmpty());
}

TEST(SampleDirectory, PeopleLookRightInEveryLanguage)
{
    // A leap day is the hard case for birthdays: today is 29 February, tomorrow 1 March, and the
    // six days ahead are 1 to 6 March.
    const QDate today(2024, 2, 29);
    for (const QString& language :
         {QStringLiteral("en"), QStringLiteral("kk"), QStringLiteral("ru"), QStringLiteral("uk")}) {
        SCOPED_TRACE(language.toStdString());
        TSampleOptions options;
        options.People = 500;
        options.Language = language;
        options.Today = today;
        const QList<TSamplePerson> people = samplePeople(options);
        ASSERT_EQ(people.size(), 500);
        QSet<QString> identities, emails;
        int birthdaysToday = 0, birthdaysTomorrow = 0, blocked = 0, operators = 0;
        QSet<QDate> weekDays; // 1 to 6 days ahead
        for (const TSamplePerson& p : people) {
            // The separator keeps neighbouring fields from running together. The same four values
            // make up the identity that is hashed in the profile test, so two people sharing them
            // could not be told apart by it.
            identities.insert(p.First + u'|' + p.Last + u'|' + p.Hired + u'|' + p.Born);
            emails.insert(p.Email);
            static const QRegularExpression mailbox(QStringLiteral("^[a-z]+\\.[a-z]+[0-9]*@example\\.org$"));
            EXPECT_TRUE(mailbox.match(p.Email).hasMatch()) << p.Email.toStdString();
            if (language == QLatin1String("en")) {
                // English names carry a null middle name, while the other three languages need one
                // in Cyrillic.
                EXPECT_TRUE(p.Middle.isNull());
            } else {
                EXPECT_TRUE(cyrillic(p.First) && cyrillic(p.Middle) && cyrillic(p.Last))
                    << p.First.toStdString() << " " << p.Middle.toStdString() << " " << p.Last.toStdString();
            }
            const QDate born = isoDate(p.Born), hired = isoDate(p.Hired);
            ASSERT_TRUE(born.isValid() && hired.isValid())
                << p.Born.toStdString() << " " << p.Hired.toStdString();
            // 18 * 365 is 6570 days, a few less than 18 calendar years, because leap days are not
            // counted.
            EXPECT_GE(born.daysTo(hired), 18 * 365);
            EXPECT_LT(hired, today);
            birthdaysToday += born.month() == 2 && born.day() == 29;
            birthdaysTomorrow += born.month() == 3 && born.day() == 1;
            // The birth year is replaced by 2024, so people born on the same day of different
            // years count as one day in the set.
            if (born.month() == 3 && born.day() <= 6)
                weekDays.insert(QDate(2024, 3, born.day()));
            blocked += p.Kind == 0;
            operators += p.Kind == 2;
            EXPECT_TRUE(p.Password.size() == 12);
        }
        EXPECT_EQ(identities.size(), 500);
        EXPECT_GE(birthdaysToday, 3);
        EXPECT_GE(birthdaysTomorrow, 3);
        EXPECT_EQ(weekDays.size(), 6); // someone on every day of the coming week
        // The expected numbers in these tests fit one blocked person in fifty: 10 of 500 here, 6
        // of 300 and 2 of 120 further down.
        EXPECT_EQ(blocked, 10);
        EXPECT_EQ(operators, 1);
        // The operator comes first in the list, which is why the next test uses pin 1 for the
        // operator's record.
        EXPECT_EQ(people.first().Kind, 2);
    }
    // Patronymics and family names follow the person's sex.
    EXPECT_EQ(femaleLastName(QStringLiteral("Покровский")), QStringLiteral("Покровская"));
    // Ukrainian -ський becomes -ська, unlike Russian -ский, which becomes -ская. Names in -ов take
    // an added а, and those in -енко do not change.
    EXPECT_EQ(femaleLastName(QStringLiteral("Яворський")), QStringLiteral("Яворська"));
    EXPECT_EQ(femaleLastName(QStringLiteral("Ахметов")), QStringLiteral("Ахметова"));
    EXPECT_EQ(femaleLastName(QStringLiteral("Шевченко")), QStringLiteral("Шевченко"));
    // One letter may give several, as Щ gives shch, while the hyphen and the space are dropped and
    // capitals lowered. Only a to z remain, as the mailbox pattern above requires.
    EXPECT_EQ(latinLetters(QStringLiteral("Щербаков-Ёлкин Қасым")), QStringLiteral("shcherbakovelkinqasym"));
}

TEST(SampleDirectory, TheKnownAccountSignsInWithItsPasswordAndIsNeverBlocked)
{
    TSampleOptions options;
    options.People = 300;
    options.Language = QStringLiteral("ru");
    options.Today = QDate(2026, 12, 15);
    // Drawn before an account is set, this is the baseline that each case below is compared with.
    const QList<TSamplePerson> plain = samplePeople(options);
    ASSERT_EQ(plain.size(), 300);
    // The last person is known to be blocked, so choosing this pin forces the conflict between
    // being blocked and being able to sign in.
    const qint64 blockedPin = plain.last().Pin;
    ASSERT_EQ(plain.last().Kind, 0);
    struct TCase {
        const char* Name;
        qint64 Pin;
        QString Password;
        // False where the pin lies past the last person or the password is empty. The account is
        // then ignored and the list must equal the baseline.
        bool Applies;
    };
    const QString known = QStringLiteral("Demo-Quorvista7");
    const TCase cases[] = {
        {"the operator's record", 1, known, true},
        {"an employee", 42, known, true},
        {"a record that would be blocked", blockedPin, known, true},
        {"beyond the people", 301, known, false},
        {"no password", 42, QString(), false},
    };
    for (const TCase& each : cases) {
        SCOPED_TRACE(each.Name);
        // The options are shared by all cases, so both account fields are set each time and
        // nothing carries over from the case before.
        options.AccountPin = each.Pin;
        options.AccountPassword = each.Password;
        const QList<TSamplePerson> people = samplePeople(options);
        ASSERT_EQ(people.size(), plain.size());
        int blocked = 0, changed = 0;
        for (qsizetype i = 0; i < people.size(); ++i) {
            blocked += people[i].Kind == 0;
            changed += !(people[i] == plain[i]);
            // Everything but the password and the blocking stays as drawn.
            EXPECT_EQ(people[i].First + people[i].Last + people[i].Born,
                      plain[i].First + plain[i].Last + plain[i].Born);
        }
        // The total stays at 6 even when the account takes the place of a blocked person, because
        // somebody else is blocked instead.
        EXPECT_EQ(blocked, 6);
        if (!each.Applies) {
            EXPECT_EQ(changed, 0);
            continue;
        }
        // Pins start at 1 and follow the list order, so pin 42 is at index 41. Pin 301 would be
        // out of range, but that case has already left the loop body.
        const TSamplePerson& account = people.at(each.Pin - 1);
        EXPECT_EQ(account.Password, known);
        EXPECT_NE(account.Kind, 0);
        // The operator stays the operator. Anybody else, including the person who was drawn as
        // blocked, must be an employee of kind 1.
        EXPECT_EQ(account.Kind, plain.at(each.Pin - 1).Kind == 2 ? 2 : 1);
        EXPECT_LE(changed, 2); // the account, and the neighbour blocked in its place
    }
}

TEST(SampleProfile, OpensWithTheLockCodeWhereTheProgramLooks)
{
    for (const bool isOperator : {false, true}) {
        SCOPED_TRACE(isOperator ? "operator" : "user");
        // Each role needs its own folder, since a folder that already holds a profile is refused.
        qv::test::TempDataFolder data;
        TSampleProfileRequest request;
        request.DataHome = data.dataHome();
        request.Options.People = 120;
        request.Options.Language = QStringLiteral("kk");
        request.Operator = isOperator;
        request.LockCode = kCode;
        // Different flags for the two roles show that the stored value comes from the request and
        // is not a constant.
        request.ThemeSettings = isOperator ? QStringLiteral("011") : QStringLiteral("100");
        const TSampleProfileResult written = writeSampleProfile(request);
        ASSERT_TRUE(written.Ok) << written.Message.toStdString();
        // The request names only the data home. The program must work out the same folder by
        // itself, because the reads below go through its usual paths.
        EXPECT_EQ(written.DataFolder, dataFolder());
        EXPECT_EQ(decideStartFromFiles(false), TStartFrame::Catalogue);
        // The directory and the settings are the user's alone, whatever the umask.
        for (const char* name : {kDatabaseFile, kSettingsFile})
            EXPECT_EQ((QFileInfo(localFile(name)).permissions() & 0x0077).toInt(), 0) << name;

        // The program's own settings file and key store, with the lock code.
        const TSettingsFile settings = TSettingsFile::forCurrentAccount();
        TSettingsValues values;
        // One wrong code differs in the last digit and the other is the right code cut short.
        // Neither may load the settings, and the right code must still work after both.
        EXPECT_EQ(settings.read(false, QStringLiteral("2581"), values), TSettingsFile::ReadResult::Unchanged);
        EXPECT_EQ(settings.read(false, QStringLiteral("258"), values), TSettingsFile::ReadResult::Unchanged);
        ASSERT_EQ(settings.read(true, kCode, values), TSettingsFile::ReadResult::Loaded);
        EXPECT_EQ(values.WebsiteAddress, QStringLiteral("https://kk.demo.quorvista.test"));
        // The role is kept as a bcrypt hash of a single letter, so it can be tested against a
        // candidate but not read directly.
        EXPECT_TRUE(
            TBCrypt::CompareHash(isOperator ? QStringLiteral("b") : QStringLiteral("a"), values.RoleMarker));
        EXPECT_EQ(values.AccountCode, written.AccountCode);
        EXPECT_EQ(values.ThemeSettings, request.ThemeSettings);

        TmDatamodule module;
        // The database password is stored masked, with the website address as the key, so the
        // settings must be loaded before the database can be opened.
        const TDbOpenResult opened = module.openDatabase(
            localFile(kDatabaseFile), unmask(values.DatabasePassword, values.WebsiteAddress));
        ASSERT_TRUE(opened.ok()) << opened.Status.Message.toStdString();
        auto rows = module.connection().query(QStringLiteral("SELECT * FROM u ORDER BY pc"));
        ASSERT_TRUE(rows.ok());
        EXPECT_EQ(rows.Value.rowCount(), 120);
        EXPECT_EQ(module.connection().query(QStringLiteral("SELECT * FROM u WHERE ty = 2")).Value.rowCount(),
                  1);
        EXPECT_EQ(module.connection().query(QStringLiteral("SELECT * FROM u WHERE ty = 0")).Value.rowCount(),
                  2);
        // The field holds the number of people as text and must agree with the row count above.
        EXPECT_EQ(module.getField(QStringLiteral("a5")).Value, QStringLiteral("120"));
        EXPECT_FALSE(module.hasUnpublishedChanges().Value);
        // The operator's identity hash points at the record of kind 2.
        const TRecordSet operatorRow =
            module.connection().query(QStringLiteral("SELECT * FROM u WHERE ty = 2")).Value;
        const TPersonIdentity identity{operatorRow.text(0, u"fn"), operatorRow.text(0, u"ln"),
                                       operatorRow.text(0, u"hd"), operatorRow.text(0, u"bd")};
        EXPECT_EQ(module.selectAll('c').Value.text(0, u"ou"), personIdentityHash(identity));

        if (!isOperator) {
            // The signed-in user is an employee whose stored password is the one kept.
            const TRecordSet own =
                module.connection()
                    .query(QStringLiteral("SELECT * FROM u WHERE pc = ") + values.AccountCode)
                    .Value;
            // The settings keep the account's pc as text, and it must select exactly one row
            // before the fields are read.
            ASSERT_EQ(own.rowCount(), 1);
            EXPECT_EQ(own.value(0, u"ty").toInteger(), 1);
            // The same password is kept in two forms. The pw column can be unmasked, with the MD5
            // of the address as its key and not the address itself. The ph column is a bcrypt hash
            // of the pre-hashed password, so the plain password would not match it.
            EXPECT_EQ(unmask(own.text(0, u"pw"), md5Hex(values.WebsiteAddress)), values.Password);
            EXPECT_TRUE(TBCrypt::CompareHash(passwordPreHash(values.Password), own.text(0, u"ph")));
        }
        // Closed first, so that the file is read and the second run made without this connection
        // holding the database.
        module.close();

        // A second run refuses and changes nothing.
        QFile database(localFile(kDatabaseFile));
        ASSERT_TRUE(database.open(QIODevice::ReadOnly));
        // The whole file is kept in memory, so even a rewrite that leaves the same records would
        // show as a difference.
        const QByteArray before = database.readAll();
        database.close();
        const TSampleProfileResult again = writeSampleProfile(request);
        EXPECT_FALSE(again.Ok);
        EXPECT_TRUE(again.Message.contains(QStringLiteral("already holds a profile")))
            << again.Message.toStdString();
        ASSERT_TRUE(database.open(QIODevice::ReadOnly));
        EXPECT_EQ(database.readAll(), before);
    }
}

TEST(SampleProfile, RefusesThemeFlagsThatAreNotThreeZerosOrOnes)
{
    // Covers an empty value, one too short, one too long, and two of the right length with a
    // character other than 0 or 1.
    for (const QString& flags : {QString(), QStringLiteral("10"), QStringLiteral("1010"),
                                 QStringLiteral("1a0"), QStringLiteral("1 0")}) {
        SCOPED_TRACE(flags.toStdString());
        qv::test::TempDataFolder data;
        TSampleProfileRequest request;
        request.DataHome = data.dataHome();
        request.LockCode = kCode;
        request.ThemeSettings = flags;
        const TSampleProfileResult written = writeSampleProfile(request);
        EXPECT_FALSE(written.Ok);
        EXPECT_TRUE(written.Message.contains(QStringLiteral("theme flags"))) << written.Message.toStdString();
        // The flags must be checked before anything is created, so a refusal leaves no folder
        // behind.
        EXPECT_FALSE(QFileInfo::exists(data.dataHome() + QStringLiteral("/Quorvista")));
    }
}

TEST(SampleProfileCommand, WritesAProfileAndRefusesBadArguments)
{
    qv::test::TempDataFolder data;
    const QString out = data.root() + QStringLiteral("/profile");
    const CliResult made =
        runCli({"--out", out, "--people", "30", "--role", "user", "--lock-code", kCode, "--lang", "uk"});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    // The output gives the variable to set so that the program finds this profile. The lock code
    // must not be repeated there.
    EXPECT_TRUE(made.out.contains("XDG_DATA_HOME=" + out)) << made.out.toStdString();
    EXPECT_FALSE(made.out.contains(kCode));
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("/Quorvista/quorvista.d")));
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("/Quorvista/quorvista.q")));
    // The key store lies beside the program's folder, not inside it.
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("/quorvista-keys")));

    // Nothing is ever written here, so a refusal for this path can only come from the arguments.
    const QString fresh = data.root() + QStringLiteral("/fresh");
    // Exit code 64 means the arguments were wrong, and the message then names the option or the
    // mistake. Code 1 is for valid arguments that could not be carried out: the first case relies
    // on the profile written above.
    const struct {
        QStringList args;
        int exitCode;
        QString says;
    } cases[] = {
        {{"--out", out, "--people", "30", "--role", "user", "--lock-code", kCode},
         1,
         "already holds a profile"},
        {{"--out", fresh, "--people", "0", "--role", "user", "--lock-code", kCode}, 64, "--people"},
        {{"--out", fresh, "--people", "ten", "--role", "user", "--lock-code", kCode}, 64, "--people"},
        {{"--out", fresh, "--people", "10", "--role", "admin", "--lock-code", kCode}, 64, "--role"},
        {{"--out", fresh, "--people", "10", "--role", "user", "--lock-code", "12 34"}, 64, "--lock-code"},
        {{"--out", fresh, "--people", "10", "--role", "user", "--lock-code", ""}, 64, "--lock-code"},
        {{"--out", fresh, "--people", "10", "--role", "user", "--lock-code", kCode, "--lang", "de"},
         64,
         "--lang"},
        {{"--out", fresh, "--people", "10", "--role", "user"}, 64, "--lock-code"},
        {{"--people", "10", "--role", "user", "--lock-code", kCode}, 64, "--out"},
        {{"--out", fresh, "--people", "10", "--people", "11", "--role", "user", "--lock-code", kCode},
         64,
         "twice"},
        {{"--out", fresh, "--people", "10", "--role", "user", "--lock-code", kCode, "--extra"},
         64,
         "--extra"},
        {{"--out"}, 64, "needs a value"},
    };
    for (const auto& c : cases) {
        const CliResult refused = runCli(c.args);
        EXPECT_EQ(refused.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(refused.err.contains(c.says)) << refused.err.toStdString();
        // Refusals write to the error stream alone, so a caller that reads the output gets no half
        // result.
        EXPECT_TRUE(refused.out.isEmpty());
    }
    // One check after the loop is enough, as all cases share the path and any of them creating it
    // would be seen here.
    EXPECT_FALSE(QFile::exists(fresh));
}
