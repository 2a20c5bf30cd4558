#pragma once

#include "catalogue/CatalogImport.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <memory>
#include <optional>

namespace qv {

class IFrameHost;
class TCardPresenter;
class TCatalogHeader;
class TLockController;
class TRecordListController;
struct TCatalogParts;
struct TCatalogState;

// The operator's import of staff sheets dropped on the list: the dropped-file
// checks, then the import on the catalogue's task with its progress on the
// overlay, and what its end shows.
class TImportController : public QObject {
    Q_OBJECT
public:
    // Made last of the parts.
    TImportController(const TCatalogParts& aParts, TCardPresenter& aCards, TLockController& aLock);

    // True while a drop would be taken (the operator's open catalogue, no flow).
    bool acceptsDrops() const;
    // Files and folders dropped on the list. True when an import started.
    bool dropFiles(const QStringList& aPaths);
    // The last import's result, once it has ended.
    const catalogimport::TImportEnd* lastImport() const { return FLastImport ? &*FLastImport : nullptr; }

Q_SIGNALS:
    // The import's progress as the overlay shows it (0 … 100, rising).
    void importProgress(int aPercent);

private:
    void checkFiles(const QStringList& aFiles);
    void showProgress(int aPercent);
    void importEnded(const catalogimport::TImportEnd& aResult);

    QWidget* FFrame;
    IFrameHost& FHost;
    TCatalogState& FState;
    TCatalogHeader& FHeader;
    TRecordListController& FList;
    TCardPresenter& FCards;
    TLockController& FLock;
    std::optional<catalogimport::TImportEnd> FLastImport;
    QTimer FIdleMirror; // the idle time for the import's worker, while it runs
    std::shared_ptr<std::atomic<qint64>> FIdle = std::make_shared<std::atomic<qint64>>(0);
};

} // namespace qv
