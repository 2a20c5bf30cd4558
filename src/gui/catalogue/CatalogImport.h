#pragma once

#include "platform/BackgroundTask.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace qv {

class TImportState;
class TmDatamodule;

// The catalogue's side of an import of dropped staff sheets, kept apart from
// the frame so that the sheet template's names stay out of its code.
namespace catalogimport {

struct TImportRequest {
    QStringList Files;
    TmDatamodule* Module = nullptr;
    QString DataFolder;
    QString WebsiteAddress;
    TImportState* State = nullptr;
    QString Language; // of the report and the header checks
    std::function<void(int)> Progress;
    std::function<qint64()> IdleSeconds;
    std::function<void()> PressShift;
};

// What the frame shows when an import ended.
struct TImportEnd {
    bool Stopped = false;
    bool Imported = false; // the sheets were merged (maybe without a change)
    bool HeaderErrors = false;
    bool Changed = false;
    int Added = 0, Updated = 0, Deleted = 0;
    QString ReportPath; // the saved report, when it lists errors
    bool ClearAllRequested = false;
    QString ExpectedSheetName;
    int BannerKind = 0; // 0 none, 1 error, 2 attention
    QString Message;    // a localized string
    bool CounterRed = false;
    bool Refresh = true;
};

// The whole import on the calling (worker) thread.
TImportEnd runImport(const TImportRequest& aRequest, const TStopFlag& aStop);

} // namespace catalogimport
} // namespace qv
