// Staff sheets dropped on the operator's record list of a sample profile:
// the dropped-file checks, the import with its progress on the overlay,
// the report opened in the desktop's viewer, the new rows in the
// directory, the clear-all confirmation, the operator's missing record,
// and an import cut short by the window going. Bad input leaves every row
// of the database as it was.
#include "PeerWriters.h"
#include "StaffRows.h"

#include "Frames.h"
#include "catalogue/CatalogControls.h"
#include "catalogue/CatalogHeader.h"
#include "catalogue/ImportController.h"
#include "catalogue/RecordListController.h"
#include "catalogue/TRecordList.h"
#include "catalogue/TfCatalog.h"
#include "database/Datamodule.h"
#include "import/ImportMessages.h"
#include "platform/WorkPool.h"
#include "shell/TUEdit.h"
#include "shell/TfMessage.h"
#include "shell/TfQuorvista.h"
#include "shell/TfShutter.h"
#include "text/LocalizedText.h"

#include "CatalogueSession.h"
#include "EventWait.h"

#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <memory>

using namespace qv;
using namespace qv::test;

namespace {

constexpr int kFlowTimeout = 60000;

TPeerSheet staffSheet(const QString& aName, std::vector<TPeerRow> aRows)
{
    TPeerSheet sheet;
    sheet.Name = aName;
    sheet.Rows = std::move(aRows);
    return sheet;
}

} // namespace

// Opens the desktop's viewer for file URLs: the test records what it was given.
class TReportViewer : public QObject {
    Q_OBJECT
public:
    QList<QUrl> Opened;
public Q_SLOTS:
    void open(const QUrl& aUrl) { Opened.append(aUrl); }
};

class StaffSheetDrop : public TCatalogueSession {
protected:
    void SetUp() override
    {
        TCatalogueSession::SetUp();
        setCurrentLanguage(QStringLiteral("en"));
        ASSERT_TRUE(writeProfile({.People = 12, .Operator = true}));
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &FViewer, "open");
        // The server is out of reach: the test says it is the operator, as
        // the server's status reply would.
        FShell.OperatorSecret = QStringLiteral("operator-secret-of-the-test");
        ASSERT_TRUE(FSheets.isValid());
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        TCatalogueSession::TearDown();
    }

    TfCatalog* openUnlocked()
    {
        TfCatalog* catalog = TCatalogueSession::openUnlocked(ownContext(), QSize(958, 640));
        if (catalog)
            closeOverlay(); // today's birthdays
        return catalog;
    }
    // The operator's own record as a sheet row.
    TPeerRow operatorRow()
    {
        const TDbResult<TRecordSet> own =
            dataModule().connection().query(QStringLiteral("SELECT * FROM u WHERE ty = 2"));
        EXPECT_TRUE(own && own.Value.rowCount() == 1);
        TPeerRow row = staffRow(own.Value.text(0, u"fn"), own.Value.text(0, u"ln"));
        row[12] = QDate::fromString(own.Value.text(0, u"hd"), Qt::ISODate);
        row[13] = QDate::fromString(own.Value.text(0, u"bd"), Qt::ISODate);
        return row;
    }
    QString sheet(const QString& aName, const std::vector<TPeerSheet>& aSheets)
    {
        const QString path = FSheets.filePath(aName);
        EXPECT_TRUE(writeWithXlsxWriter(path, aSheets));
        return path;
    }
    // Drops the paths as the desktop does: a drag entering the list, then the drop.
    void dropOnList(TfCatalog* aCatalog, const QStringList& aPaths)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : aPaths)
            urls.append(QUrl::fromLocalFile(path));
        data.setUrls(urls);
        QWidget* target = aCatalog->records().list()->viewport();
        const QPointF at(100, 100);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
    }

    QTemporaryDir FSheets;
    TReportViewer FViewer;
};

TEST_F(StaffSheetDrop, BadDropsSayWhyAndLeaveEveryRow)
{
    TfCatalog* catalog = openUnlocked();
    ASSERT_NE(catalog, nullptr);
    const QStringList before = directoryRows();
    ASSERT_EQ(before.size(), 12);

    QFile text(FSheets.filePath(QStringLiteral("staff.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray(4000, 'x'));
    text.close();
    const QString emptyFolder = FSheets.filePath(QStringLiteral("empty"));
    ASSERT_TRUE(QDir().mkpath(emptyFolder));
    const QString good =
        sheet(QStringLiteral("good.xlsx"),
              {staffSheet(QStringLiteral("Staff"), {headerRow(QStringLiteral("en")), operatorRow()})});
    const QString locked = FSheets.filePath(QStringLiteral("locked.xlsx"));
    ASSERT_TRUE(QFile::copy(good, locked));
    const int fd = ::open(QFile::encodeName(locked).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    const struct {
        QStringList Paths;
        QString Message;
    } cases[] = {
        {{text.fileName()}, importtext::kOnlyXlsx},
        {{emptyFolder}, importtext::kOnlyXlsx},
        {{locked}, importtext::kOpenElsewhere},
        {{good, locked}, importtext::kOpenElsewhere}, // nothing goes in while one is open elsewhere
    };
    for (const auto& each : cases) {
        EXPECT_FALSE(catalog->imports().dropFiles(each.Paths)) << each.Paths.join(',').toStdString();
        EXPECT_TRUE(bannerSays(each.Message, TTextMatch::Part)) << each.Paths.join(',').toStdString();
        EXPECT_EQ(FMain->banner()->kind(), TBannerKind::Error);
        EXPECT_EQ(directoryRows(), before);
        closeOverlay();
    }
    ::close(fd);

    // A sheet whose header is wrong: the report names it, nothing is written.
    TPeerRow header = headerRow(QStringLiteral("en"));
    header[2] = QStringLiteral("Surname please");
    const QString wrong =
        sheet(QStringLiteral("wrong.xlsx"),
              {staffSheet(QStringLiteral("Staff"),
                          {header, staffRow(QStringLiteral("Ann"), QStringLiteral("Lee"))})});
    ASSERT_TRUE(catalog->imports().dropFiles({wrong}));
    ASSERT_TRUE(waitUntil([&] { return catalog->imports().lastImport() != nullptr; }, kFlowTimeout));
    EXPECT_TRUE(catalog->imports().lastImport()->HeaderErrors);
    ASSERT_EQ(FViewer.Opened.size(), 1);
    QFile report(FViewer.Opened.first().toLocalFile());
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QString reported = QString::fromUtf8(report.readAll());
    EXPECT_TRUE(reported.contains(QStringLiteral("List of detected errors")));
    EXPECT_TRUE(reported.contains(wrong));
    EXPECT_EQ(directoryRows(), before);
    EXPECT_FALSE(shellState().UpdateInProgress || FShell.UpdateInProgress);
}

TEST_F(StaffSheetDrop, DroppedSheetShowsProgressOpensTheReportAndAddsThePeople)
{
    TfCatalog* catalog = openUnlocked();
    ASSERT_NE(catalog, nullptr);
    QList<int> progress;
    bool launcherFollows = true; // the window's launcher shows the same value
    QObject::connect(&catalog->imports(), &TImportController::importProgress, [&](int aPercent) {
        progress.append(aPercent);
        launcherFollows = launcherFollows && FMain->launcherEntry().progress() == aPercent;
    });
    TPeerRow broken = staffRow(QStringLiteral("Broken"), QStringLiteral("Row"));
    broken[9] = QStringLiteral("not an address");
    const QString path = sheet(QStringLiteral("staff.xlsx"),
                               {staffSheet(QStringLiteral("Staff"),
                                           {headerRow(QStringLiteral("en")), operatorRow(),
                                            staffRow(QStringLiteral("Aliya"), QStringLiteral("Nurlanova")),
                                            staffRow(QStringLiteral("Boris"), QStringLiteral("Kim")), broken,
                                            staffRow(QStringLiteral("Dana"), QStringLiteral("Sarsen"))})});
    dropOnList(catalog, {path});
    ASSERT_TRUE(catalog->busy());
    ASSERT_TRUE(waitUntil([&] { return catalog->imports().lastImport() != nullptr; }, kFlowTimeout));
    EXPECT_TRUE(catalog->imports().lastImport()->Imported);
    EXPECT_EQ(catalog->imports().lastImport()->Added, 3);

    // The overlay showed the import's own progress: from 0 up to 100, never back.
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.first(), 0);
    EXPECT_EQ(progress.last(), 100);
    EXPECT_TRUE(progress.contains(99));
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_TRUE(launcherFollows);
    EXPECT_FALSE(FMain->launcherEntry().progress().has_value()) << "the end takes the progress off";

    // The report lists the broken row and was handed to the desktop's viewer.
    ASSERT_EQ(FViewer.Opened.size(), 1);
    QFile report(FViewer.Opened.first().toLocalFile());
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QString reported = QString::fromUtf8(report.readAll());
    EXPECT_TRUE(reported.contains(QStringLiteral("List of detected errors")));
    EXPECT_TRUE(reported.contains(QStringLiteral("not an address"))) << reported.toStdString();

    // The directory holds the operator and the three new people, each with a
    // PIN and a password; the list shows them.
    const TDbResult<TRecordSet> rows =
        dataModule().connection().query(QStringLiteral("SELECT fn, ty, pc, pw, ph FROM u ORDER BY pc"));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows.Value.rowCount(), 4);
    QStringList names;
    for (int row = 0; row < 4; ++row) {
        names.append(rows.Value.text(row, u"fn"));
        EXPECT_FALSE(rows.Value.text(row, u"pw").isEmpty());
        if (rows.Value.value(row, u"ty").toInteger() == 1) { // new: hashed at the program's cost
            EXPECT_TRUE(rows.Value.text(row, u"ph").startsWith(QStringLiteral("$2y$12$")));
        }
    }
    EXPECT_TRUE(names.contains(QStringLiteral("Aliya")) && names.contains(QStringLiteral("Boris"))
                && names.contains(QStringLiteral("Dana")));
    EXPECT_FALSE(names.contains(QStringLiteral("Broken")));
    EXPECT_EQ(catalog->records().list()->count(), 4);
    EXPECT_EQ(catalog->header().counter()->text(), QStringLiteral("4"));
    EXPECT_FALSE(FShell.UpdateInProgress);
    // Unpublished changes: the update button says so.
    EXPECT_TRUE(catalog->header().updateButton()->property("qvChanges").toBool());
    closeOverlay();

    // A sheet without the operator's own row: the counter turns red.
    const QString without =
        sheet(QStringLiteral("without.xlsx"),
              {staffSheet(QStringLiteral("Staff"),
                          {headerRow(QStringLiteral("en")),
                           staffRow(QStringLiteral("Aliya"), QStringLiteral("Nurlanova"))})});
    ASSERT_TRUE(catalog->imports().dropFiles({without}));
    ASSERT_TRUE(bannerSays(importtext::kAccountNotFound, TTextMatch::Part));
    EXPECT_EQ(FMain->banner()->kind(), TBannerKind::Error);
    EXPECT_EQ(catalog->header().counter()->palette().color(QPalette::WindowText), QColor(0xE6, 0x1E, 0x1E));
    EXPECT_EQ(directoryRows().size(), 1);
}

TEST_F(StaffSheetDrop, EmptySheetAsksForItsNameThenClearsTheDirectory)
{
    TfCatalog* catalog = openUnlocked();
    ASSERT_NE(catalog, nullptr);
    const QStringList before = directoryRows();
    const QString first = sheet(QStringLiteral("empty.xlsx"),
                                {staffSheet(QStringLiteral("Sheet1"), {headerRow(QStringLiteral("en"))})});
    ASSERT_TRUE(catalog->imports().dropFiles({first}));
    ASSERT_TRUE(waitUntil([&] { return catalog->imports().lastImport() != nullptr; }, kFlowTimeout));
    ASSERT_TRUE(catalog->imports().lastImport()->ClearAllRequested);
    const QString name = catalog->imports().lastImport()->ExpectedSheetName;
    ASSERT_FALSE(name.isEmpty());
    ASSERT_TRUE(bannerSays(QStringLiteral("To clear all data from the database"), TTextMatch::Part));
    EXPECT_TRUE(FMain->banner()->labelText().contains(QStringLiteral("<b>") + name + QStringLiteral("</b>")));
    EXPECT_EQ(FMain->banner()->clipboardText(), name); // a click copies the name alone
    EXPECT_EQ(directoryRows(), before);
    closeOverlay();

    const QString renamed =
        sheet(QStringLiteral("renamed.xlsx"), {staffSheet(name, {headerRow(QStringLiteral("en"))})});
    ASSERT_TRUE(catalog->imports().dropFiles({renamed}));
    ASSERT_TRUE(waitUntil([&] { return catalog->imports().lastImport() != nullptr && !catalog->busy(); },
                          kFlowTimeout));
    EXPECT_TRUE(catalog->imports().lastImport()->Changed);
    EXPECT_TRUE(directoryRows().isEmpty());
    EXPECT_EQ(catalog->records().list()->count(), 0);
}

// The UI thread stays free while the passwords are made: progress shows
// step by step and the window can go half way.
TEST_F(StaffSheetDrop, ClosingTheWindowDuringTheImportChangesNothing)
{
    TfCatalog* catalog = openUnlocked();
    ASSERT_NE(catalog, nullptr);
    const QStringList before = directoryRows();
    std::vector<TPeerRow> rows{headerRow(QStringLiteral("en")), operatorRow()};
    for (int i = 0; i < 40; ++i)
        rows.push_back(
            staffRow(QStringLiteral("Person%1").arg(QChar(u'A' + i % 26)) + QString(QChar(u'a' + i / 26)),
                     QStringLiteral("Many")));
    const QString path = sheet(QStringLiteral("many.xlsx"), {staffSheet(QStringLiteral("Staff"), rows)});
    int shown = -1;
    QObject::connect(&catalog->imports(), &TImportController::importProgress,
                     [&shown](int aPercent) { shown = aPercent; });
    ASSERT_TRUE(catalog->imports().dropFiles({path}));
    // The passwords are being made (cost 12): the window goes meanwhile.
    ASSERT_TRUE(waitUntil([&] { return shown > 0; }, kFlowTimeout));
    EXPECT_LT(shown, 99);
    closeWindow();
    workPool()->waitForDone();
    EXPECT_EQ(directoryRows(), before);
}

#include "TestStaffSheetDrop.moc"
