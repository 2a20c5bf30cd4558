#pragma once

#include "../database/DatabaseFixture.h"
#include "catalogue/DisplayLocale.h"
#include "catalogue/RecordQuery.h"

#include <QLocale>

namespace qv::test {

// A view that shows aShown in that order (the other fields follow, hidden).
inline TCatalogueView viewOf(const QList<int>& aShown, bool aOperator = false, int aDirection = 0,
                             std::array<int, 3> aNameOrder = {0, 1, 2})
{
    TCatalogueView view;
    view.Operator = aOperator;
    view.Positions.Fields.clear();
    for (const int item : aShown)
        view.Positions.Fields.append({item, true});
    for (int item = 101; item <= 112; ++item)
        if (!aShown.contains(item))
            view.Positions.Fields.append({item, false});
    view.Positions.SortDirection = aDirection;
    view.Positions.NameOrder = aNameOrder;
    return view;
}

// English words with day-first numeric dates, so expected texts do not
// depend on the machine's regional format.
inline TDisplayLocale testLocale()
{
    return TDisplayLocale(QLocale(QLocale::English, QLocale::UnitedKingdom), QStringLiteral("dd.MM.yyyy"),
                          QStringLiteral("HH:mm:ss"));
}

// One record with every column that the catalogue shows; a null Middle is
// stored as NULL.
struct TPerson {
    TPerson(QString aFirst, QString aMiddle, QString aLast, qint64 aPin, int aKind = 1)
        : First(std::move(aFirst)), Middle(std::move(aMiddle)), Last(std::move(aLast)), Pin(aPin), Kind(aKind)
    {
    }
    TPerson& with(QString TPerson::*aField, const QString& aValue)
    {
        this->*aField = aValue;
        return *this;
    }

    QString First, Middle, Last;
    QString Position = QStringLiteral("Engineer");
    QString Division = QStringLiteral("Support");
    QString Location = QStringLiteral("Main office");
    QString Hired = QStringLiteral("2015-03-01");
    QString Born = QStringLiteral("1980-07-15");
    qint64 Pin = 0;
    int Kind = 1;
    QString WorkPhone, WorkPhone2, Fax, Mobile, Mobile2, Email, Status;
};

// The directory database with records built from TPerson.
class CatalogueDatabase : public DirectoryDatabase {
protected:
    static TDbValue orNull(const QString& aText) { return aText.isNull() ? TDbValue() : TDbValue(aText); }

    void add(const TPerson& aPerson)
    {
        TDbParams params = personParams(aPerson.First, aPerson.Last, aPerson.Hired, aPerson.Born, aPerson.Pin);
        params[QStringLiteral("mn")] = orNull(aPerson.Middle);
        params[QStringLiteral("pn")] = aPerson.Position;
        params[QStringLiteral("sn")] = aPerson.Division;
        params[QStringLiteral("lc")] = aPerson.Location;
        params[QStringLiteral("fw")] = orNull(aPerson.WorkPhone);
        params[QStringLiteral("sw")] = orNull(aPerson.WorkPhone2);
        params[QStringLiteral("fx")] = orNull(aPerson.Fax);
        params[QStringLiteral("fm")] = orNull(aPerson.Mobile);
        params[QStringLiteral("sm")] = orNull(aPerson.Mobile2);
        params[QStringLiteral("em")] = orNull(aPerson.Email);
        params[QStringLiteral("ss")] = orNull(aPerson.Status);
        params[QStringLiteral("ty")] = aPerson.Kind;
        exec(QString::fromLatin1(sql::kInsertPerson), params);
    }

    // Table x as a publication leaves it: a copy of u.
    void publish() { ASSERT_TRUE(db().execBatch(sql::snapshotBatch()).ok()); }
};

} // namespace qv::test
