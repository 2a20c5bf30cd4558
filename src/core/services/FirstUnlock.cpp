#include "services/FirstUnlock.h"

#include "exchange/LocalDirectory.h"

#include <QFileInfo>

#include <future>
#include <system_error>

namespace qv {

TFirstUnlock firstUnlock(const TSettingsFile& aFile, const QString& aCode, TmDatamodule& aModule,
                         const QString& aFolder, const std::function<void()>& aReadAhead)
{
    TFirstUnlock unlock;
    const TSettingsFile::TUncheckedRead read = aFile.readUnchecked(aCode);
    if (read.Result != TSettingsFile::ReadResult::Loaded) {
        unlock.Result = read.Result;
        return unlock;
    }
    const auto checkAccount = [&aFile, &read] { return aFile.checkAccount(read); };
    std::future<TSettingsFile::ReadResult> check;
    try {
        check = std::async(std::launch::async, checkAccount);
    } catch (const std::system_error&) {
        // No thread to spare: the check runs after the opening instead.
        check = std::async(std::launch::deferred, checkAccount);
    }

    // A replacement that a kill interrupted is finished by the checked start
    // only: it renames files, which nothing unchecked may do.
    TSettingsValues values = read.Values;
    const TLocalDirectory local(aModule, aFolder, values);
    if (!QFileInfo::exists(local.stagedPath()) && local.databaseExists() && local.open()
        && aModule.isOpen()) {
        if (aReadAhead)
            aReadAhead();
        unlock.ReadAhead = true;
    }

    unlock.Result = check.get();
    if (unlock.Result != TSettingsFile::ReadResult::Loaded) {
        aModule.close();
        aModule.records().clear();
        aModule.snapshot().clear();
        unlock.ReadAhead = false;
        return unlock;
    }
    unlock.Values = read.Values;
    return unlock;
}

} // namespace qv
