#include "catalogue/TfCatalog.h"

#include "platform/ShellState.h"
#include "services/AppContext.h"
#include "shell/ShellEvents.h"
#include "shell/TfShutter.h"

namespace qv {

TfCatalog::TfCatalog(IFrameHost& aHost, QWidget* aParent) : TPlaceholderFrame(aHost, TFrameKind::Catalog, aParent)
{
    connect(&host().events(), &TShellEvents::lockRequested, this, &TfCatalog::lockRequested);
}

void TfCatalog::runFrame()
{
    show();
    host().holdWindowSize(this, FLocked);
}

QString TfCatalog::caption() const
{
    return objectName() + (FLocked ? QStringLiteral(" (locked)") : QString());
}

void TfCatalog::lockNow()
{
    FLocked = true;
    host().holdWindowSize(this, true);
    update();
}

void TfCatalog::lockRequested()
{
    // Idle time or sleep: lock a shown, open catalogue unless an update runs.
    if (!isVisible() || FLocked || host().context().shell().UpdateInProgress)
        return;
    TfShutter& overlay = host().overlay();
    overlay.setKeepFocus(true);
    if (overlay.isVisible())
        overlay.doFake();
    lockNow();
    overlay.setKeepFocus(false);
}

} // namespace qv
