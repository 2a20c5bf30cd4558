#pragma once

#include "catalogue/FieldPositions.h"

#include <QString>
#include <QStringList>

#include <array>

namespace qv {

// The twelve field groups of a record, by the item number of their icon.
namespace field {
inline constexpr int kEmployee = 101;  // fn, mn, ln in name order (+ pc for the operator)
inline constexpr int kPosition = 102;  // pn
inline constexpr int kWorkPhone = 103; // fw, sw
inline constexpr int kFax = 104;       // fx
inline constexpr int kMobile = 105;    // fm, sm
inline constexpr int kEmail = 106;     // em
inline constexpr int kDivision = 107;  // sn
inline constexpr int kLocation = 108;  // lc
inline constexpr int kHireDate = 109;  // hd
inline constexpr int kBirthDate = 110; // bd
inline constexpr int kStatus = 111;    // ss
inline constexpr int kChanged = 112;   // tu
} // namespace field

// What a user has chosen to see, and who the user is: together they decide
// the lines of a record, the sort keys and the searched text.
struct TCatalogueView {
    TFieldPositions Positions = TFieldPositions::initial();
    bool Operator = false; // the operator sees blocked records and PINs

    bool shows(int aItem) const;
    bool operator==(const TCatalogueView&) const = default;
};

// "fn", "mn", "ln" in the name order (part numbers 0, 1, 2).
QStringList nameColumns(const std::array<int, 3>& aNameOrder);

// The columns of table u behind one field group, in the order they sort:
// the name parts in name order (then pc for the operator), both phone
// numbers, or the one column of any other group. Empty for an unknown item.
QStringList fieldColumns(int aItem, const std::array<int, 3>& aNameOrder, bool aOperator);

// Every column of every shown field, in display order.
QStringList sortColumns(const TCatalogueView& aView);

// The statement that fills the record list: all of u for the operator, the
// records of kind 1 and 2 for a user (blocked records never reach a user's
// list), ordered by the locale's sort key of every shown column, all in the
// view's one direction. Without shown fields there is no ORDER BY. The text
// is made of fixed column names only; nothing a user types goes into it.
QString recordQuery(const TCatalogueView& aView);
// The rows of that statement without its ORDER BY, with just the columns the
// list reads (sql::kSelectListed): what the list sorts by sortColumns(aView)
// (TDbConnection::queryInLocaleOrder).
QString recordSelect(const TCatalogueView& aView);

} // namespace qv
