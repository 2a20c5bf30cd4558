#include "DirectoryRoles.h"

#include "database/DirectoryRevision.h"
#include "database/Statements.h"
#include "platform/Clock.h"
#include "security/BCrypt.h"
#include "security/Hashes.h"
#include "security/PasswordPreHash.h"
#include "security/Sealing.h"

#include <QFile>

namespace qv::test {

TMachine::TMachine(const QString& aWebsiteAddress)
{
    Values.WebsiteAddress = aWebsiteAddress;
    Local = std::make_unique<TLocalDirectory>(Module, Folder.path(), Values, [this] {
        Saved = Values;
        ++Saves;
        return true;
    });
}

bool TMachine::opensWithSavedPassword()
{
    Module.close();
    const bool ok = bool(Module.openDatabase(Local->databasePath(), unmask(Saved.DatabasePassword, Saved.WebsiteAddress)));
    Module.close();
    return ok;
}

QByteArray TMachine::databaseBytes() const
{
    QFile file(Local->databasePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

qint64 insertEmployee(TMachine& aMachine, const TEmployee& aEmployee, int aCost)
{
    if (!aMachine.local().open())
        return 0;
    TmDatamodule& module = aMachine.Module;
    auto pin = module.freePin();
    if (!pin)
        return 0;
    const qint64 now = clock().nowLocalSeconds();
    const QString website = aMachine.Values.WebsiteAddress;
    TDbParams row{{QStringLiteral("fn"), aEmployee.FirstName}, {QStringLiteral("ln"), aEmployee.LastName},
                  {QStringLiteral("mn"), TDbValue()},          {QStringLiteral("pn"), QStringLiteral("Engineer")},
                  {QStringLiteral("fw"), QStringLiteral("+7 700 000 00 01")},
                  {QStringLiteral("sw"), TDbValue()},          {QStringLiteral("fx"), TDbValue()},
                  {QStringLiteral("fm"), TDbValue()},          {QStringLiteral("sm"), TDbValue()},
                  {QStringLiteral("em"), QStringLiteral("staff@quorvista.test")},
                  {QStringLiteral("sn"), QStringLiteral("Research")},
                  {QStringLiteral("lc"), QStringLiteral("Head office")},
                  {QStringLiteral("hd"), aEmployee.HireDate},  {QStringLiteral("bd"), aEmployee.BirthDate},
                  {QStringLiteral("ss"), TDbValue()},          {QStringLiteral("pc"), pin.Value},
                  {QStringLiteral("pw"), mask(aEmployee.Password, md5Hex(website))},
                  {QStringLiteral("ph"), TBCrypt::GenerateHash(passwordPreHash(aEmployee.Password), aCost)},
                  {QStringLiteral("pa"), now},                 {QStringLiteral("ty"), aEmployee.Kind},
                  {QStringLiteral("tc"), now},                 {QStringLiteral("tu"), now}};
    const bool ok = module.connection().exec(QString::fromLatin1(sql::kInsertPerson), row)
        && noteImportChange(module);
    module.close();
    return ok ? pin.Value : 0;
}

} // namespace qv::test
