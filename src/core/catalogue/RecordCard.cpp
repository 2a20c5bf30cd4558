/*
 * Builds the texts for one row of a record set: a card with markup, the person's name, and plain
 * lists of contacts. The card and the contact lists collect lines first and join them with CR LF
 * at the end. Card lines have a grey caption and contact lines a plain one, but both take the
 * caption from captionOf(), so numbering and localization agree. The functions only read the
 * record set and keep nothing between calls, so the caller must pass a valid row.
 */
#include "catalogue/RecordCard.h"

#include "catalogue/CardTexts.h"
#include "catalogue/RecordQuery.h"
#include "text/LocalizedText.h"

#include <QRegularExpression>
#include <QStringList>

namespace qv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// This only opens the colour; each use has to append the closing tag itself.
const QString kGrey = QStringLiteral("<c=$00808080>");
const QString kRule = QStringLiteral("——————————");

QString collapse(const QString& aText)
{
    // The pattern is static so that it is built once, not for each name. Line breaks and tabs
    // count as blanks too, so the result is a single line.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString text = aText;
    text.replace(blanks, QStringLiteral(" "));
    return text.trimmed();
}

// A caption with its mark: ":" or, for the two numbers of a phone field,
// " ①:" and " ②:".
QString captionOf(const QString& aCaption, int aNumber)
{
    const QString caption = localizeText(aCaption);
    if (aNumber == 1)
        return caption + QStringLiteral(" ①:");
    if (aNumber == 2)
        return caption + QStringLiteral(" ②:");
    return caption + QLatin1Char(':');
}

QString cardLine(const QString& aCaption, const QString& aValue, int aNumber = 0)
{
    return kGrey + captionOf(aCaption, aNumber) + QStringLiteral("</c> ") + aValue;
}

QString plainLine(const QString& aCaption, const QString& aValue, int aNumber = 0)
{
    return captionOf(aCaption, aNumber) + QLatin1Char(' ') + aValue;
}

QString middleName(const TRecordSet& aRecords, int aRow)
{
    // Each exclamation mark is dropped from the stored middle name. The card and personName() both
    // read the column through this function, so they show the same text.
    return aRecords.text(aRow, u"mn").remove(QLatin1Char('!'));
}

// The six contact lines of a record for the items listed (all four groups
// or the shown ones); with aSkipEmpty only values that are not blank.
QStringList contactLines(const TRecordSet& aRecords, int aRow, const QList<int>& aItems, bool aSkipEmpty)
{
    QStringList lines;
    const auto add = [&](const QString& aCaption, const char16_t* aColumn, int aNumber) {
        const QString value = aRecords.text(aRow, aColumn);
        // The trimmed copy serves only for the test; a value that is kept goes into the line with
        // its own blanks.
        if (!aSkipEmpty || !value.trimmed().isEmpty())
            lines.append(plainLine(aCaption, value, aNumber));
    };
    for (const int item : aItems) {
        switch (item) {
        case field::kWorkPhone:
            add(cardtexts::kWorkPhone, u"fw", 1);
            add(cardtexts::kWorkPhone, u"sw", 2);
            break;
        case field::kFax: add(cardtexts::kFax, u"fx", 0); break;
        case field::kMobile:
            add(cardtexts::kMobilePhone, u"fm", 1);
            add(cardtexts::kMobilePhone, u"sm", 2);
            break;
        case field::kEmail: add(cardtexts::kEmail, u"em", 0); break;
        // Items that are not contacts add no line, so a mixed list does no harm.
        default: break;
        }
    }
    return lines;
}

bool isContactItem(int aItem)
{
    // The range test relies on the contact items being numbered without a gap from kWorkPhone to
    // kEmail. Any other item given a number in between would count as a contact.
    return aItem >= field::kWorkPhone && aItem <= field::kEmail;
}

QString timeText(const TRecordSet& aRecords, int aRow, const char16_t* aColumn, const TDisplayLocale& aLocale)
{
    const TDbValue value = aRecords.value(aRow, aColumn);
    // Null must be caught before the conversion, because 0 is a real time and would be shown as 1
    // January 1970.
    return value.isNull() ? QString() : aLocale.unixTimeText(value.toInteger());
}

} // namespace

QString personName(const TRecordSet& aRecords, int aRow, const std::array<int, 3>& aNameOrder)
{
    // Each part brings a leading blank, even an empty one: "Ann", no middle name and "Lee" give "
    // Ann  Lee", which collapse() reduces to "Ann Lee".
    QString name;
    for (const int part : aNameOrder) {
        if (part == 0)
            name += QLatin1Char(' ') + aRecords.text(aRow, u"fn");
        else if (part == 1)
            name += QLatin1Char(' ') + middleName(aRecords, aRow);
        else if (part == 2)
            name += QLatin1Char(' ') + aRecords.text(aRow, u"ln");
    }
    return collapse(name);
}

QString recordCard(const TRecordSet& aRecords, int aRow, const TCardOptions& aOptions)
{
    QStringList lines;
    const TDisplayLocale& locale = aOptions.Locale;
    const auto date = [&](const char16_t* aColumn, const QString& aCaption) {
        const QString shown = locale.isoDateText(aRecords.text(aRow, aColumn));
        // A missing or invalid date leaves out its whole line, whereas the other fields keep their
        // caption with an empty value.
        if (!shown.isEmpty())
            lines.append(cardLine(aCaption, shown));
    };
    // The Shown flag is not looked at: the card takes hidden fields as well, and the positions
    // decide only the order.
    for (const TFieldPositions::TField& entry : aOptions.Positions.Fields) {
        switch (entry.Item) {
        case field::kEmployee:
            for (const int part : aOptions.Positions.NameOrder) {
                if (part == 0)
                    lines.append(cardLine(cardtexts::kFirstName, aRecords.text(aRow, u"fn")));
                else if (part == 1)
                    lines.append(cardLine(cardtexts::kMiddleName, middleName(aRecords, aRow)));
                else if (part == 2)
                    lines.append(cardLine(cardtexts::kLastName, aRecords.text(aRow, u"ln")));
            }
            // The PIN line follows the name parts directly and appears for the operator only.
            if (aOptions.Operator)
                lines.append(cardLine(cardtexts::kPin, aRecords.text(aRow, u"pc")));
            break;
        case field::kPosition:
            lines.append(cardLine(cardtexts::kPosition, aRecords.text(aRow, u"pn")));
            break;
        case field::kWorkPhone:
            lines.append(cardLine(cardtexts::kWorkPhone, aRecords.text(aRow, u"fw"), 1));
            lines.append(cardLine(cardtexts::kWorkPhone, aRecords.text(aRow, u"sw"), 2));
            break;
        case field::kFax: lines.append(cardLine(cardtexts::kFax, aRecords.text(aRow, u"fx"))); break;
        case field::kMobile:
            lines.append(cardLine(cardtexts::kMobilePhone, aRecords.text(aRow, u"fm"), 1));
            lines.append(cardLine(cardtexts::kMobilePhone, aRecords.text(aRow, u"sm"), 2));
            break;
        case field::kEmail: lines.append(cardLine(cardtexts::kEmail, aRecords.text(aRow, u"em"))); break;
        case field::kDivision:
            lines.append(cardLine(cardtexts::kDivision, aRecords.text(aRow, u"sn")));
            break;
        case field::kLocation:
            lines.append(cardLine(cardtexts::kLocation, aRecords.text(aRow, u"lc")));
            break;
        case field::kHireDate: date(u"hd", cardtexts::kHireDate); break;
        case field::kBirthDate: date(u"bd", cardtexts::kBirthDate); break;
        case field::kStatus:
            lines.append(cardLine(cardtexts::kCurrentStatus, aRecords.text(aRow, u"ss")));
            break;
        case field::kChanged:
            lines.append(cardLine(cardtexts::kDateModified, timeText(aRecords, aRow, u"tu", locale)));
            break;
        default: break;
        }
    }
    // The date added has no entry in the positions, so it comes after the fields whatever their
    // order.
    if (aOptions.Operator)
        lines.append(cardLine(cardtexts::kDateAdded, timeText(aRecords, aRow, u"tc", locale)));
    // The empty entry becomes a blank line when the lines are joined.
    lines.append(QString());
    lines.append(kGrey + kRule + QStringLiteral("</c>"));
    lines.append(QStringLiteral("<s=9>") + kGrey + aOptions.VendorHost + QStringLiteral("</c></s>"));
    return lines.join(kCrLf);
}

bool contactsShown(const TFieldPositions& aPositions)
{
    // The answer depends on the positions alone. For a record whose shown contacts are all blank
    // this is still true, while shortContacts() returns empty text.
    for (const int item : aPositions.shownItems())
        if (isContactItem(item))
            return true;
    return false;
}

QString shortContacts(const TRecordSet& aRecords, int aRow, const TFieldPositions& aPositions)
{
    // Filtering the shown items keeps their display order, so the contacts are listed in the same
    // order as the fields.
    QList<int> items;
    for (const int item : aPositions.shownItems())
        if (isContactItem(item))
            items.append(item);
    return contactLines(aRecords, aRow, items, true).join(kCrLf).trimmed();
}

QString fullContacts(const TRecordSet& aRecords, int aRow, const QString& aHeader, const QString& aVendorHost)
{
    // Blank values are kept here, so the list has six lines for every record, in this fixed order
    // and regardless of the positions.
    const QStringList lines =
        contactLines(aRecords, aRow, {field::kWorkPhone, field::kFax, field::kMobile, field::kEmail}, false);
    const QString body = lines.join(kCrLf) + kCrLf + kRule + kCrLf + aVendorHost;
    // Nothing is put between aHeader and the caption, so aHeader must end with its own separator.
    // Only the body is trimmed; with an empty aVendorHost the text ends at the rule.
    return aHeader + localizeText(cardtexts::kEmployee) + QStringLiteral("\r\n\r\n") + body.trimmed();
}

} // namespace qv
