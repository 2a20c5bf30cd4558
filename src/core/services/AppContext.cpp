/*
 * Hands out the program's shared objects, choosing for each between the part given at construction
 * and the process-wide one. The choice is made on every call, and given parts are held as plain
 * pointers, so they must outlive the context and its copies.
 */
#include "services/AppContext.h"

#include "database/Datamodule.h"
#include "exchange/DownloadBuffer.h"
#include "files/DataFolder.h"
#include "files/SettingsFile.h"
#include "import/ImportState.h"
#include "platform/ShellState.h"

namespace qv {

TAppContext::TAppContext() = default;

TAppContext::TAppContext(TParts aParts) : FParts(std::move(aParts)) {}

TAppContext& TAppContext::process()
{
    static TAppContext context;
    return context;
}

TSettingsValues& TAppContext::settings() const
{
    return FParts.Settings ? *FParts.Settings : settingsValues();
}

TmDatamodule& TAppContext::module() const
{
    return FParts.Module ? *FParts.Module : dataModule();
}

QByteArray& TAppContext::downloadBuffer() const
{
    // The qv:: prefix is needed: without it the name finds this member function, which would call
    // itself.
    return FParts.DownloadBuffer ? *FParts.DownloadBuffer : qv::downloadBuffer();
}

TShellState& TAppContext::shell() const
{
    return FParts.Shell ? *FParts.Shell : shellState();
}

TImportState& TAppContext::importState() const
{
    return FParts.Import ? *FParts.Import : qv::importState();
}

bool TAppContext::saveSettings() const
{
    return saveSettings(settings());
}

bool TAppContext::saveSettings(const TSettingsValues& aValues) const
{
    if (FParts.SaveSettings)
        return FParts.SaveSettings(aValues);
    // The process's own values go to the program's settings file; values a
    // test brought without a way to save them are kept in memory only.
    return FParts.Settings ? true : TSettingsFile::forCurrentAccount().write(aValues);
}

TLocalDirectory TAppContext::localDirectory() const
{
    // The lambda holds a copy of the context, so it does not depend on this object's lifetime, and
    // it saves the settings as they stand when it is called.
    return TLocalDirectory(module(), dataFolder(), settings(),
                           [context = *this] { return context.saveSettings(); });
}

} // namespace qv
