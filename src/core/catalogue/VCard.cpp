/*
 * Turns chosen rows of a record set into contact cards, collected in one byte array. vCards walks
 * the row numbers and hands each finished property to a local helper, which converts it to UTF-8,
 * folds it and adds the line end. Values are escaped before they join a property, so the
 * separators placed around them keep their meaning, and folding comes last because it counts the
 * bytes of the finished line.
 */
#include "catalogue/VCard.h"

#include "catalogue/RecordCard.h"

namespace qv {

namespace {

constexpr int kFoldOctets = 75;

// A value as the directory keeps it: trimmed; the catalogue shows the same.
QString valueOf(const TRecordSet& aRecords, int aRow, const char16_t* aColumn)
{
    return aRecords.text(aRow, aColumn).trimmed();
}

} // namespace

// A CR LF pair counts as one break: at the CR the loop writes a backslash and an "n", then skips
// the LF. A lone CR or LF gives the same two characters.
QString vCardText(const QString& aValue)
{
    QString text;
    text.reserve(aValue.size());
    for (qsizetype i = 0; i < aValue.size(); ++i) {
        const QChar c = aValue.at(i);
        if (c == QLatin1Char('\\') || c == QLatin1Char(',') || c == QLatin1Char(';')) {
            text += QLatin1Char('\\');
            text += c;
        } else if (c == QLatin1Char('\r')) {
            text += QStringLiteral("\\n");
            if (i + 1 < aValue.size() && aValue.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            text += QStringLiteral("\\n");
        } else {
            text += c;
        }
    }
    return text;
}

// Breaks before the character that would pass the limit. With 100 ASCII bytes the first line takes
// 75, and the second a space and the other 25.
QByteArray foldVCardLine(const QByteArray& aLine)
{
    QByteArray folded;
    int used = 0;
    for (qsizetype i = 0; i < aLine.size();) {
        // One character: a lead byte and its continuation bytes stay together.
        qsizetype length = 1;
        while (i + length < aLine.size() && (uchar(aLine.at(i + length)) & 0xC0) == 0x80)
            ++length;
        if (used + length > kFoldOctets) {
            folded += "\r\n ";
            // The leading space counts towards the limit, so a continuation has room for 74 bytes
            // of text.
            used = 1;
        }
        folded += aLine.mid(i, length);
        used += int(length);
        i += length;
    }
    return folded;
}

QByteArray vCards(const TRecordSet& aRecords, const QList<int>& aRows, const std::array<int, 3>& aNameOrder,
                  const QString& aOrganisation)
{
    QByteArray out;
    const auto line = [&out](const QString& aLine) { out += foldVCardLine(aLine.toUtf8()) + "\r\n"; };
    for (const int row : aRows) {
        if (row < 0 || row >= aRecords.rowCount())
            continue;
        line(QStringLiteral("BEGIN:VCARD"));
        line(QStringLiteral("VERSION:4.0"));
        // Trimmed again because taking out the "!" can uncover a space beside it.
        const QString middle = valueOf(aRecords, row, u"mn").remove(QLatin1Char('!')).trimmed();
        line(QStringLiteral("FN:") + vCardText(personName(aRecords, row, aNameOrder)));
        line(QStringLiteral("N:") + vCardText(valueOf(aRecords, row, u"ln")) + QLatin1Char(';')
             + vCardText(valueOf(aRecords, row, u"fn")) + QLatin1Char(';') + vCardText(middle)
             + QStringLiteral(";;"));
        const QString position = valueOf(aRecords, row, u"pn");
        if (!position.isEmpty())
            line(QStringLiteral("TITLE:") + vCardText(position));
        const QString division = valueOf(aRecords, row, u"sn");
        // Without an organisation name the unit keeps its place behind an empty first part:
        // division "Sales" alone gives "ORG:;Sales".
        if (!aOrganisation.trimmed().isEmpty() || !division.isEmpty())
            line(QStringLiteral("ORG:") + vCardText(aOrganisation.trimmed())
                 + (division.isEmpty() ? QString() : QLatin1Char(';') + vCardText(division)));
        const struct {
            const char16_t* Column;
            const char* Type;
        } phones[] = {{u"fw", "work,voice"},
                      {u"sw", "work,voice"},
                      {u"fx", "work,fax"},
                      {u"fm", "cell"},
                      {u"sm", "cell"}};
        for (const auto& phone : phones) {
            const QString number = valueOf(aRecords, row, phone.Column);
            if (!number.isEmpty())
                line(QStringLiteral("TEL;VALUE=text;TYPE=") + QLatin1String(phone.Type) + QLatin1Char(':')
                     + vCardText(number));
        }
        const QString mail = valueOf(aRecords, row, u"em");
        if (!mail.isEmpty())
            line(QStringLiteral("EMAIL;TYPE=work:") + vCardText(mail));
        line(QStringLiteral("END:VCARD"));
    }
    return out;
}

} // namespace qv
