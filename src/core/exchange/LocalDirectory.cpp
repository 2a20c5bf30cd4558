#include "exchange/LocalDirectory.h"

#include "files/DataFolder.h"
#include "security/Generators.h"
#include "security/RandomSource.h"
#include "security/Sealing.h"

#include <QDir>
#include <QFile>

namespace qv {

TLocalDirectory::TLocalDirectory(TmDatamodule& aModule, QString aFolder, TSettingsValues& aValues,
                                 std::function<bool()> aSave)
    : FModule(aModule)
    , FFolder(std::move(aFolder))
    , FValues(aValues)
    , FSave(std::move(aSave))
{
}

TLocalDirectory TLocalDirectory::program()
{
    return TLocalDirectory(dataModule(), dataFolder(), settingsValues(), [] { return writeSettingsFile(); });
}

QString TLocalDirectory::databasePath() const
{
    return QDir(FFolder).filePath(QString::fromLatin1(kDatabaseFile));
}

bool TLocalDirectory::databaseExists() const
{
    return QFile::exists(databasePath());
}

QString TLocalDirectory::password() const
{
    return unmask(FValues.DatabasePassword, FValues.WebsiteAddress);
}

void TLocalDirectory::keepPassword(const QString& aPassword)
{
    FValues.DatabasePassword = mask(aPassword, FValues.WebsiteAddress);
}

bool TLocalDirectory::saveSettings() const
{
    return !FSave || FSave();
}

TDbOpenResult TLocalDirectory::open() const
{
    if (FModule.isOpen() && FModule.connection().path() == databasePath())
        return {};
    FModule.close();
    return FModule.openDatabase(databasePath(), password());
}

QString newDatabasePassword()
{
    return randomText(randomSource().between(62, 72));
}

} // namespace qv
