#pragma once

#include "database/RecordSet.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

namespace qv {

// Contact cards in vCard 4.0 (RFC 6350), UTF-8, CR LF line ends, lines
// folded after 75 octets without splitting a character: one
// BEGIN:VCARD … END:VCARD block per record, so a phone or a mail program
// takes the people over as contacts. Each card carries the name (FN in the
// catalogue's name order, N as family;given;additional), the position as
// TITLE, the organisation with the division as its unit (ORG), every phone
// number with its TYPE (work and voice, cell, work and fax) and the e-mail
// address. The middle name loses the "!" of a blocked record.
QByteArray vCards(const TRecordSet& aRecords, const QList<int>& aRows, const std::array<int, 3>& aNameOrder,
                  const QString& aOrganisation);

// One value of a text property, escaped as the format asks: backslash,
// comma, semicolon and line breaks.
QString vCardText(const QString& aValue);

// Folds one content line (without its line end) into lines of at most 75
// octets, each continuation starting with a space.
QByteArray foldVCardLine(const QByteArray& aLine);

} // namespace qv
