/*
 * Translates what a user has chosen to see into column names and SELECT statements for the record
 * list. fieldColumns maps one field group to its columns, sortColumns strings these together for
 * the shown fields, and recordQuery turns the result into an ORDER BY. recordSelect leaves the
 * sorting to its caller, who needs sortColumns of the same view for it. Both statements get their
 * row filter from rowsOfView, so they select the same records.
 */
#include "catalogue/RecordQuery.h"

#include "database/Statements.h"

#include <algorithm>

namespace qv {

bool TCatalogueView::shows(int aItem) const
{
    return std::any_of(Positions.Fields.begin(), Positions.Fields.end(),
                       [aItem](const TFieldPositions::TField& f) { return f.Item == aItem && f.Shown; });
}

QStringList nameColumns(const std::array<int, 3>& aNameOrder)
{
    static const char* const kParts[3] = {"fn", "mn", "ln"};
    QStringList columns;
    for (const int part : aNameOrder)
        if (part >= 0 && part < 3)
            columns.append(QString::fromLatin1(kParts[part]));
    return columns;
}

QStringList fieldColumns(int aItem, const std::array<int, 3>& aNameOrder, bool aOperator)
{
    switch (aItem) {
    case field::kEmployee: {
        QStringList columns = nameColumns(aNameOrder);
        // The PIN comes after the name parts, so it orders only people whose names sort as equal.
        if (aOperator)
            columns.append(QStringLiteral("pc"));
        return columns;
    }
    case field::kPosition: return {QStringLiteral("pn")};
    case field::kWorkPhone: return {QStringLiteral("fw"), QStringLiteral("sw")};
    case field::kFax: return {QStringLiteral("fx")};
    case field::kMobile: return {QStringLiteral("fm"), QStringLiteral("sm")};
    case field::kEmail: return {QStringLiteral("em")};
    case field::kDivision: return {QStringLiteral("sn")};
    case field::kLocation: return {QStringLiteral("lc")};
    case field::kHireDate: return {QStringLiteral("hd")};
    case field::kBirthDate: return {QStringLiteral("bd")};
    case field::kStatus: return {QStringLiteral("ss")};
    case field::kChanged: return {QStringLiteral("tu")};
    default: return {};
    }
}

QStringList sortColumns(const TCatalogueView& aView)
{
    QStringList columns;
    for (const TFieldPositions::TField& f : aView.Positions.Fields)
        if (f.Shown)
            columns += fieldColumns(f.Item, aView.Positions.NameOrder, aView.Operator);
    return columns;
}

namespace {

// The rows of the view: all of u for the operator, kinds 1 and 2 for a user.
QString rowsOfView(const QString& aSelect, const TCatalogueView& aView)
{
    // The condition is put at the very end, so aSelect must not carry an ORDER BY yet.
    return aView.Operator ? aSelect : aSelect + QLatin1String(sql::kUsersOnly);
}

} // namespace

QString recordQuery(const TCatalogueView& aView)
{
    // Only "1" sorts descending; any other stored digit keeps the default.
    const QString suffix =
        aView.Positions.SortDirection == 1 ? QStringLiteral(") DESC") : QStringLiteral(")");
    // SQL applies DESC to a single term, so each term carries its own. With e-mail shown before
    // location and direction 1, the terms are "LSORT(em) DESC" and "LSORT(lc) DESC".
    QStringList terms;
    for (const QString& column : sortColumns(aView))
        terms.append(QStringLiteral("LSORT(") + column + suffix);

    const QString rows = rowsOfView(sql::forTable(sql::kSelectAll, 'u'), aView);
    // ORDER BY with nothing after it is not valid SQL, so the plain selection is returned.
    if (terms.isEmpty())
        return rows;
    return rows + QLatin1String(sql::kOrderBy) + terms.join(QStringLiteral(", "));
}

QString recordSelect(const TCatalogueView& aView)
{
    return rowsOfView(QString::fromLatin1(sql::kSelectListed), aView);
}

} // namespace qv
