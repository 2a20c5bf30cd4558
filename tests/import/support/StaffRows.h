#pragma once

#include "PeerWriters.h"

namespace qv::test {

// A staff row: first and last name, then everything else filled in validly
// (hire date 2020-01-15, birth date 1990-05-20), dates stored as dates.
inline TPeerRow staffRow(const QString& aFirst, const QString& aLast)
{
    TPeerRow row{aFirst,
                 std::monostate(),
                 aLast,
                 QStringLiteral("Engineer"),
                 QStringLiteral("+7 (727) 123-45-67"),
                 std::monostate(),
                 std::monostate(),
                 77012345678.0,
                 std::monostate(),
                 QStringLiteral("staff@example.kz"),
                 QStringLiteral("IT"),
                 QStringLiteral("Almaty"),
                 QDate(2020, 1, 15),
                 QDate(1990, 5, 20),
                 std::monostate()};
    if (aFirst.isEmpty())
        row[0] = std::monostate();
    return row;
}

// The row text the import keeps for staffRow(aFirst, aLast) (trimmed: the
// empty status leaves the last separator).
inline QString staffRowText(const QString& aFirst, const QString& aLast)
{
    return aFirst + QStringLiteral("§ §") + aLast
           + QStringLiteral("§Engineer§+7 (727) 123-45-67§ § §77012345678§ §staff@example.kz§IT§Almaty§2020-01-15§1990-05-20§");
}

} // namespace qv::test
