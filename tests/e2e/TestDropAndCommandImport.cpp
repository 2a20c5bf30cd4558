// The same staff sheets imported into two copies of one operator's profile:
// once dropped on the record list of the program's window, once given to
// quorvista-cli import. Both copies end with the same directory, row by row
// and column by column (all but the random passwords and the times of the
// runs), the same revision and count, and the same report lines.
#include "OperatorCommandRun.h"
#include "PeerWriters.h"
#include "StaffRows.h"

#include "catalogue/ImportController.h"
#include "catalogue/TfCatalog.h"
#include "database/Datamodule.h"
#include "files/DataFolder.h"

#include "services/ProfileAccess.h"
#include "shell/TfQuorvista.h"
#include "text/LocalizedText.h"

#include "CatalogueSession.h"
#include "EventWait.h"

#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Copies every file under aFrom to aTo, keeping the tree.
bool copyTree(const QString& aFrom, const QString& aTo)
{
    QDirIterator files(aFrom, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString source = files.next();
        const QString target = aTo + source.mid(aFrom.size());
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(source, target))
            return false;
        QFile::setPermissions(target, QFile::permissions(source));
    }
    return true;
}

// The report's lines without its first, which carries the time of the run.
QStringList errorLines(const QStringList& aReport)
{
    QStringList lines;
    for (const QString& line : aReport.mid(1))
        lines += QString(line).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(u'\n');
    lines.removeAll(QString());
    return lines;
}

} // namespace

// Opens the desktop's viewer for file URLs: the test keeps the report to itself.
class TSilentViewer : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void open(const QUrl&) {}
};

class DropAndCommandImport : public TCatalogueSession {
protected:
    void SetUp() override
    {
        TCatalogueSession::SetUp();
        setCurrentLanguage(QStringLiteral("en"));
        ASSERT_TRUE(writeProfile({.People = 12, .Operator = true}));
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &FViewer, "open");
        // Offline: the test says it is the operator, as the server's status would.
        FShell.OperatorSecret = QStringLiteral("operator-secret-of-the-test");
        ASSERT_TRUE(FSheets.isValid() && FCopy.isValid());
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        TCatalogueSession::TearDown();
    }

    // Sheets built from the profile's own people: the operator and three
    // others kept with new details, two new people, one invalid row; the
    // other six are left out and go.
    QStringList writeSheets()
    {
        const TDbResult<TRecordSet> people = dataModule().connection().query(
            QStringLiteral("SELECT fn, ln, hd, bd, ty FROM u ORDER BY ty DESC, pc"));
        EXPECT_TRUE(people && people.Value.rowCount() == 12);
        std::vector<TPeerRow> kept{headerRow(QStringLiteral("en"))};
        for (int r = 0; people && r < 4; ++r) {
            TPeerRow row = staffRow(people.Value.text(r, u"fn"), people.Value.text(r, u"ln"));
            row[3] = QStringLiteral("Position %1").arg(r);
            row[12] = QDate::fromString(people.Value.text(r, u"hd"), Qt::ISODate);
            row[13] = QDate::fromString(people.Value.text(r, u"bd"), Qt::ISODate);
            kept.push_back(row);
        }
        std::vector<TPeerRow> added{headerRow(QStringLiteral("en")),
                                    staffRow(QStringLiteral("Anna"), QStringLiteral("Smith")),
                                    staffRow(QStringLiteral("Boris"), QStringLiteral("Kim")),
                                    staffRow(QString(), QStringLiteral("Nobody"))};
        const QString first = FSheets.filePath(QStringLiteral("kept.xlsx"));
        const QString second = FSheets.filePath(QStringLiteral("added.xlsx"));
        EXPECT_TRUE(writeWithXlsxWriter(first, {{QStringLiteral("Staff"), kept, {}}}));
        EXPECT_TRUE(writeWithXlsxWriter(second, {{QStringLiteral("New"), added, {}}}));
        return {first, second};
    }

    QTemporaryDir FSheets;
    QTemporaryDir FCopy;
    TSilentViewer FViewer;
};

TEST_F(DropAndCommandImport, BothCopiesEndWithTheSameDirectory)
{
    // The second copy of the profile, taken before anything is imported.
    ASSERT_TRUE(copyTree(FFolder.dataHome(), FCopy.path()));

    TfCatalog* catalog = openUnlocked(ownContext(), QSize(958, 640));
    ASSERT_NE(catalog, nullptr);
    closeOverlay(); // today's birthdays
    const QStringList before = comparableRows(dataModule());
    const QStringList sheets = writeSheets();
    ASSERT_TRUE(catalog->imports().dropFiles(sheets));
    ASSERT_TRUE(waitUntil([&] { return catalog->imports().lastImport() != nullptr; }, 120000));
    const TDirectoryImportEnd dropped = *catalog->imports().lastImport();
    ASSERT_TRUE(dropped.Imported);
    EXPECT_EQ(dropped.Added, 2);
    EXPECT_EQ(dropped.Updated, 4);
    EXPECT_EQ(dropped.Deleted, 8);
    const QStringList byDrop = comparableRows(dataModule());
    ASSERT_NE(byDrop, before);
    closeWindow();
    dataModule().close();

    // The first copy put back where the profile lives: the settings file is
    // bound to its path, so the copy must sit where the original did.
    ASSERT_TRUE(QDir(FFolder.dataHome()).removeRecursively());
    ASSERT_TRUE(copyTree(FCopy.path(), FFolder.dataHome()));
    TCliInput input;
    input.Stdin = kLockCode.toUtf8() + '\n';
    input.Environment.insert(QStringLiteral("QUORVISTA_CONNECT_TO"), QStringLiteral("::127.0.0.1:9"));
    const TCliRun command = runCli(QStringList{QStringLiteral("import")} + sheets, input);
    EXPECT_EQ(command.Exit, 1) << command.Err.toStdString(); // the invalid row
    EXPECT_TRUE(
        command.Out.contains(QStringLiteral("added 2, changed 4, removed 8, unchanged 0 (6 records)")))
        << command.Out.toStdString();

    const std::unique_ptr<TProfileAccess> profile = TProfileAccess::forCurrentAccount();
    ASSERT_EQ(profile->open(kLockCode), TProfileRefusal::None);
    const QStringList byCommand = comparableRows(profile->module());
    ASSERT_EQ(byCommand.size(), byDrop.size());
    for (qsizetype row = 0; row < byDrop.size(); ++row)
        EXPECT_EQ(byCommand.at(row), byDrop.at(row)) << "row " << row;

    // The same report, but for its heading with the time of the run.
    QStringList printed = command.Out.split(u'\n');
    const qsizetype from = printed.indexOf(QStringLiteral("List of detected errors"));
    const qsizetype to = printed.indexOf(QRegularExpression(QStringLiteral("added .*")));
    ASSERT_TRUE(from >= 0 && to > from) << command.Out.toStdString();
    printed = printed.mid(from + 1, to - from - 1);
    printed.removeAll(QString());
    EXPECT_EQ(printed, errorLines(dropped.Report));
    EXPECT_FALSE(errorLines(dropped.Report).isEmpty());
}

#include "TestDropAndCommandImport.moc"
