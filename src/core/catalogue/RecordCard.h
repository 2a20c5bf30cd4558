#pragma once

#include "catalogue/DisplayLocale.h"
#include "catalogue/FieldPositions.h"
#include "database/RecordSet.h"

#include <QString>

namespace qv {

// What a record card is built with besides the record.
struct TCardOptions {
    TFieldPositions Positions = TFieldPositions::initial(); // field order and name order
    bool Operator = false;                                  // PIN and "Date added" lines
    TDisplayLocale Locale = TDisplayLocale::system();
    QString VendorHost; // the card's last line
};

// The card of row aRow: one line per field of the field list in its order,
// shown in the list or not, each a grey caption and its value (phones behind
// "①" and "②"); an empty value keeps its caption. The middle name loses the
// "!" that marks a blocked record; dates in the short date form (left out
// when not a valid date); the operator also sees the PIN and the time the
// record was added. It ends with a rule and the vendor's host.
QString recordCard(const TRecordSet& aRecords, int aRow, const TCardOptions& aOptions);

// The contacts the list copies: for each shown field among work phone, fax,
// mobile phone and e-mail, in the field list's order, a line per non-empty
// value ("Work phone ①: …"); the empty text when there is none.
QString shortContacts(const TRecordSet& aRecords, int aRow, const TFieldPositions& aPositions);

// The contacts the card copies: aHeader (the diagnostic header), "Employee",
// an empty line and always all six contact lines, then a rule and the
// vendor's host.
QString fullContacts(const TRecordSet& aRecords, int aRow, const QString& aHeader,
                     const QString& aVendorHost);

// True when at least one of the contact fields (work phone, fax, mobile
// phone, e-mail) is shown: only then does the list copy contacts.
bool contactsShown(const TFieldPositions& aPositions);

// The name parts of a record in the name order, each after one space, runs
// of white space collapsed and trimmed (the middle name without "!").
QString personName(const TRecordSet& aRecords, int aRow, const std::array<int, 3>& aNameOrder);

} // namespace qv
