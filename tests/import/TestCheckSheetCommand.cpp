/*
 * Runs the command line program's check-sheet command as a child process and compares its exit
 * code and printed report. The fixture writes small staff workbooks into a temporary folder,
 * starts the program in a controlled environment and returns a CliRun. The tests then cover the
 * code for several files at once, the exact report text in two languages, and command lines that
 * are turned down.
 */
#include "PeerWriters.h"
#include "StaffRows.h"
#include "TestPaths.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv::test;

namespace {

struct CliRun {
    // Stays -1 for a run that crashed, which matches none of the codes the tests expect.
    int Exit = -1;
    QString Out;
};

class CheckSheetCommand : public ::testing::Test {
protected:
    CliRun run(const QStringList& aArgs)
    {
        QProcess process;
        // Starts from the real environment, so that things like library paths survive, and
        // replaces just the variables that could change the language.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // No language file and a neutral locale: the program's language is English.
        environment.insert(QStringLiteral("HOME"), FFolder.path());
        // This variable wins over HOME when a data folder is looked up, so replacing HOME alone
        // would not be enough.
        environment.insert(QStringLiteral("XDG_DATA_HOME"), FFolder.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C"));
        process.setProcessEnvironment(environment);
        process.start(binaryDir() + QStringLiteral("/src/cli/quorvista-cli"),
                      QStringList{QStringLiteral("check-sheet")} + aArgs);
        // The limit is in milliseconds, so a run may take a minute. Only standard output goes into
        // the result.
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput())};
    }

    QString write(const QString& aName, const std::vector<TPeerRow>& aRows, const QString& aLanguage = "en")
    {
        // The header is row 1 of the sheet, so the first staff row becomes row 2.
        std::vector<TPeerRow> rows{headerRow(aLanguage)};
        rows.insert(rows.end(), aRows.begin(), aRows.end());
        const QString path = FFolder.filePath(aName);
        EXPECT_TRUE(writeWithXlsxWriter(path, {{QStringLiteral("Staff"), rows, {}}}));
        return path;
    }

    // Each test gets a new fixture and with it an empty folder, which is deleted with its files
    // afterwards.
    QTemporaryDir FFolder;
};

} // namespace

TEST_F(CheckSheetCommand, ExitCodesFollowTheWorstFile)
{
    const QString valid = write("valid.xlsx", {staffRow("Anna", "Smith")});
    const QString invalid = write("invalid.xlsx", {staffRow("Anna", "Smith"), staffRow("", "Smith")});
    // A correct sheet whose only trouble is a Russian header under an English check.
    const QString header = write("header.xlsx", {staffRow("Anna", "Smith")}, "ru");
    const QString unreadable = sourceDir() + QStringLiteral("/tests/data/import/not_zip.xlsx");
    struct Case {
        QStringList Files;
        int Exit;
    };
    // The highest code wins wherever its file stands: an unreadable file first still gives 3 after
    // two readable ones, and a bad one last still gives 1.
    const Case cases[] = {
        {{valid}, 0},
        {{invalid}, 1},
        {{header}, 2},
        {{unreadable}, 3},
        {{valid, invalid}, 1},
        {{invalid, header}, 2},
        {{unreadable, valid, header}, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run(c.Files).Exit, c.Exit) << c.Files.join(' ').toStdString();
    // a Russian sheet passes when the check runs in Russian
    EXPECT_EQ(run({QStringLiteral("--lang"), QStringLiteral("ru"), header}).Exit, 0);
}

TEST_F(CheckSheetCommand, PrintsTheReportLines)
{
    const QString valid = write("valid.xlsx", {staffRow("Anna", "Smith")});
    const QString invalid = write("invalid.xlsx", {staffRow("Anna", "Smith"), staffRow("", "Smith")});
    const CliRun english = run({valid, invalid});
    EXPECT_EQ(english.Exit, 1);
    // The valid file leaves no trace in the report. The faulty row follows the header and one good
    // row, which makes it row 3, as the brackets say.
    EXPECT_EQ(english.Out, "\nFile \"" + invalid + "\":\n\nSheet \"Staff\":\n1 [3] first name not specified\n");
    const CliRun kazakh = run({QStringLiteral("--lang"), QStringLiteral("kk"), invalid});
    EXPECT_EQ(kazakh.Exit, 2); // the English header does not match in Kazakh
    EXPECT_TRUE(kazakh.Out.startsWith("\nФайл \"" + invalid + "\":\n\nПарақ \"Staff\": тақырып \"First name*\""))
        << kazakh.Out.toStdString();
    // With nothing to report not even the file name is printed.
    EXPECT_EQ(run({valid}).Out, QString());
}

TEST_F(CheckSheetCommand, RefusesCommandLinesItCannotUnderstand)
{
    EXPECT_EQ(run({}).Exit, 64);
    // The unknown language decides the code, although the test never creates x.xlsx.
    EXPECT_EQ(run({QStringLiteral("--lang"), QStringLiteral("de"), QStringLiteral("x.xlsx")}).Exit, 64);
    EXPECT_EQ(run({QStringLiteral("--lang")}).Exit, 64);
}
