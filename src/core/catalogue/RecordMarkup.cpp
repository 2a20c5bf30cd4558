/*
 * Turns one directory row into the marked-up text of a list item, and derives the alphabet
 * button's caption from that text. A TSnapshotIndex has to be built first: it matches the records
 * to the published copy and shrinks that copy, so the two belong together afterwards.
 * composeRecord looks the row up there, settles the colours once and hands them to a TComposer,
 * which makes the line of each shown field. Dimming for a drag, search hits and the blocked look
 * are then laid over the finished lines, in that order. indexCaption takes such a text apart
 * again.
 */
#include "catalogue/RecordMarkup.h"

#include "catalogue/SearchHits.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QTimeZone>

namespace qv {

namespace {

// Closes what colorTag() opens. stripColorTags() looks for this same form, so the two have to
// change together.
const QString kClose = QStringLiteral("</c>");
// Parts the lines of an item. indexCaption() cuts at it to find the first line.
const QString kLineBreak = QStringLiteral("\r\n");

int columnOf(const TRecordSet& aSet, const char* aName)
{
    return aSet.columnIndex(QString::fromLatin1(aName));
}

QString wrap(const QString& aTag, const QString& aText)
{
    return aTag + aText + kClose;
}

// Runs of white space become one space; the ends are trimmed.
QString collapseBlanks(const QString& aText)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString text = aText;
    text.replace(blanks, QStringLiteral(" "));
    return text.trimmed();
}

// The snapshot's value of aColumn for the record in aRow: a record matched
// as the same has the snapshot's values, and none where the snapshot has no
// such column.
TDbValue snapshotValue(const TRecordSet& aRecords, int aRow, const TRecordSet& aSnapshot, int aSnapshotRow,
                       QStringView aColumn)
{
    // A kSame record has no row of its own in the reduced snapshot, so -2 must not reach value()
    // as a row number. kAbsent has to be ruled out by the caller: changed() returns before asking,
    // and composeRecord() skips the comparison once the record is red.
    if (aSnapshotRow == TSnapshotIndex::kSame)
        return aSnapshot.hasColumn(aColumn) ? aRecords.value(aRow, aColumn) : TDbValue();
    return aSnapshot.value(aSnapshotRow, aColumn);
}

// What one composition works with, computed once per item.
struct TComposer {
    // The references tie a composer to the arguments of the composeRecord() call that builds it.
    // That call fills the members by position, so a member added or moved here needs the same
    // change there.
    const TRecordSet& Records;
    int Row;
    const TRecordSet& Snapshot;
    int SnapshotRow; // or TSnapshotIndex::kAbsent / kSame
    const TRecordContext& Context;
    bool Selected;
    bool ChangesShown;
    TColor Base;
    QString BaseTag, DimTag, AccentTag;

    QString text(QStringView aColumn) const { return Records.text(Row, aColumn); }
    TDbValue before(QStringView aColumn) const
    {
        return snapshotValue(Records, Row, Snapshot, SnapshotRow, aColumn);
    }
    bool isNull(QStringView aColumn) const { return Records.isNull(Row, aColumn); }

    // Marks a part red when it differs from the snapshot's value of aColumn
    // (compared as composed: aShown(value)).
    template <typename Shown> QString changed(QStringView aColumn, const QString& aPart, Shown aShown) const
    {
        // A record missing from the snapshot is already red through its base colour, so its parts
        // get no tags of their own.
        if (!ChangesShown || SnapshotRow == TSnapshotIndex::kAbsent)
            return aPart;
        // Comparing the displayed forms leaves a difference that doesn't show unmarked, such as a
        // middle name published with two blanks where it now has one.
        return aShown(before(aColumn)) == aPart ? aPart : wrap(colorTag(markup::kChanged), aPart);
    }
    QString plain(QStringView aColumn) const
    {
        const auto shown = [](const TDbValue& v) { return v.toText(); };
        return changed(aColumn, shown(Records.value(Row, aColumn)), shown);
    }
    QString phone(QStringView aColumn, const QString& aPrefix) const
    {
        // The marker stands before both the current and the published value, so the number alone
        // decides whether the part turns red. Without a number the marker still stays in the line.
        const auto shown = [&aPrefix](const TDbValue& v) { return aPrefix + v.toText(); };
        return changed(aColumn, shown(Records.value(Row, aColumn)), shown);
    }

    QString nameLine() const;
    QString dateLine(QStringView aColumn, bool aBirthday) const;
    QString changedLine() const;
    QString line(int aItem) const;
};

// Joins the name parts in name order, then adds the PIN for the operator. Only the middle name is
// compared with the snapshot: first and last name belong to the identity, so a record with another
// last name doesn't match its old row in the first place. While one part is dragged, the others
// and the PIN are dimmed.
QString TComposer::nameLine() const
{
    const TDragState& drag = Context.Drag;
    const bool nameDrag = drag.NamePanelOpen && drag.DraggedNamePart >= 0;
    static const char16_t* const kColumns[3] = {u"fn", u"mn", u"ln"};
    QStringList parts;
    for (const int part : Context.View.Positions.NameOrder) {
        if (part < 0 || part > 2 || (part == 1 && isNull(u"mn")))
            continue;
        QString value = collapseBlanks(text(kColumns[part]));
        if (part == 1 && !drag.NamePanelOpen && !value.isEmpty())
            value = changed(u"mn", value, [](const TDbValue& v) { return collapseBlanks(v.toText()); });
        if (nameDrag && part != drag.DraggedNamePart)
            value = wrap(DimTag, value);
        parts.append(value);
    }
    // An empty part still leaves its separator: "Ann", "" and "Lee" join with two blanks between
    // them, which this second pass makes one.
    QString line = collapseBlanks(parts.join(QLatin1Char(' ')));
    if (Context.View.Operator) {
        const QString pin = Records.value(Row, u"pc").toText();
        line += nameDrag
                    ? DimTag + QStringLiteral(" # ") + pin + kClose
                    : QStringLiteral(" ") + wrap(AccentTag, QStringLiteral("#")) + QStringLiteral(" ") + pin;
    }
    return line;
}

// Both dates belong to the identity, so they are not compared with the snapshot; the one mark here
// is the anniversary. Month and day are compared without the year, so a date of 29 February is
// marked in leap years only.
QString TComposer::dateLine(QStringView aColumn, bool aBirthday) const
{
    const QString iso = text(aColumn);
    const QString shown = Context.Locale.isoDateText(iso);
    const QDate date = isoDate(iso);
    if (shown.isEmpty() || !date.isValid() || !Context.Today.isValid())
        return shown;
    if (date.month() != Context.Today.month() || date.day() != Context.Today.day())
        return shown;
    return wrap(colorTag(markup::kAnniversary), aBirthday ? QStringLiteral("🎂 ") + shown : shown);
}

QString TComposer::changedLine() const
{
    // A NULL time becomes an empty text instead of being formatted as a number of seconds.
    const auto shown = [this](const TDbValue& v) {
        return v.isNull() ? QString() : Context.Locale.unixTimeText(v.toInteger());
    };
    return changed(u"tu", shown(Records.value(Row, u"tu")), shown);
}

QString TComposer::line(int aItem) const
{
    const QString first = wrap(AccentTag, QStringLiteral("①")) + QStringLiteral(" ");
    const QString second = QStringLiteral(" ") + wrap(AccentTag, QStringLiteral("②")) + QStringLiteral(" ");
    // An unknown item gives an empty text, and composeRecord() still appends it as an empty line
    // if the field is shown.
    switch (aItem) {
    case field::kEmployee: return nameLine();
    case field::kPosition: return plain(u"pn");
    case field::kWorkPhone: return phone(u"fw", first) + phone(u"sw", second);
    case field::kFax: return plain(u"fx");
    case field::kMobile: return phone(u"fm", first) + phone(u"sm", second);
    case field::kEmail: return plain(u"em");
    case field::kDivision: return plain(u"sn");
    case field::kLocation: return plain(u"lc");
    case field::kHireDate: return dateLine(u"hd", false);
    case field::kBirthDate: return dateLine(u"bd", true);
    case field::kStatus: return plain(u"ss");
    case field::kChanged: return changedLine();
    default: return {};
    }
}

} // namespace

TListColors themeListColors(bool aDark, bool aWhiteSelection)
{
    TListColors colors;
    colors.Dark = aDark;
    colors.List = aDark ? palette::kDarkBackground : palette::kWhite;
    colors.Hot = palette::kAccent;
    colors.Selection = kSelectionBlue;
    // The focus frame stands out from the list (3:1) in either theme.
    colors.Focus = aDark ? palette::kAccent : palette::kDarkBlue;
    colors.WhiteSelection = aWhiteSelection;
    return colors;
}

TColor themeTextColor(const TListColors& aColors, bool aSelected)
{
    // The theme settles the text of unselected items, WhiteSelection that of the selected one in
    // either theme. A selected item in the dark theme is therefore black unless WhiteSelection is
    // set.
    if (aColors.Dark)
        return aSelected && !aColors.WhiteSelection ? palette::kBlack : palette::kWhite;
    return aSelected && aColors.WhiteSelection ? palette::kWhite : palette::kBlack;
}

QString colorTag(TColor aColor)
{
    return QStringLiteral("<c=") + colorLiteral(aColor) + QStringLiteral(">");
}

// Copies the text character by character and jumps over the tags, so "a<c=X>b</c>" gives "ab".
// Other tags such as "<b>" don't match and are kept.
QString stripColorTags(const QString& aText)
{
    QString text;
    text.reserve(aText.size());
    for (qsizetype i = 0; i < aText.size(); ++i) {
        if (aText[i] == u'<') {
            const QStringView rest = QStringView(aText).mid(i + 1);
            if (rest.size() >= 2 && (rest[0] == u'c' || rest[0] == u'C') && rest[1] == u'=') {
                const qsizetype close = aText.indexOf(u'>', i);
                // A colour tag that is never closed by ">" ends the result here; the rest of the
                // text is dropped with it.
                if (close < 0)
                    break;
                i = close;
                continue;
            }
            if (rest.size() >= 3 && rest[0] == u'/' && (rest[1] == u'c' || rest[1] == u'C')
                && rest[2] == u'>') {
                // Three characters on is the ">" of "</c>"; the loop's own ++i then steps past it,
                // as it does after the jump to close above.
                i += 3;
                continue;
            }
        }
        text.append(aText[i]);
    }
    return text;
}

namespace {

// The four texts cannot hold U+0001, so joined with it they stay apart.
QString identityKey(const TRecordSet& aSet, int aRow, const int* aColumns)
{
    QString key;
    for (int i = 0; i < 4; ++i) {
        if (i)
            key += QChar(1);
        key += aSet.textView(aRow, aColumns[i]);
    }
    return key;
}

// Looks the four positions up for one record set, as the snapshot and the records may order their
// columns differently. aColumns must have room for four numbers.
void identityColumns(const TRecordSet& aSet, int* aColumns)
{
    const char* const names[4] = {"fn", "ln", "hd", "bd"};
    for (int i = 0; i < 4; ++i)
        aColumns[i] = columnOf(aSet, names[i]);
}

} // namespace

TSnapshotIndex::TSnapshotIndex(const TRecordSet& aRecords, TRecordSet& aSnapshot)
{
    FRows.assign(size_t(aRecords.rowCount()), kAbsent);
    if (aSnapshot.isEmpty()) {
        aSnapshot.detach();
        return;
    }
    int columns[4];
    identityColumns(aSnapshot, columns);
    // insert() replaces the row of an equal identity met earlier, which is how the last duplicate
    // comes to count.
    QHash<QString, int> byIdentity;
    byIdentity.reserve(aSnapshot.rowCount());
    for (int row = 0; row < aSnapshot.rowCount(); ++row)
        byIdentity.insert(identityKey(aSnapshot, row, columns), row);

    // The records' column of each snapshot column (-1: the records have none).
    std::vector<int> recordColumns;
    for (const QString& name : aSnapshot.columns())
        recordColumns.push_back(aRecords.columnIndex(name));
    // The array is reused and holds the records' positions from here on, so the snapshot's keys
    // must all have been made before this call.
    identityColumns(aRecords, columns);

    std::vector<int> kept; // snapshot rows some record differs from
    // Where each old snapshot row goes in the reduced copy, -1 while it isn't kept. If records
    // differ first from row 3 and then from row 1, kept is {3, 1} and FRows gets 0 and 1. Two
    // records with the same identity share one kept row.
    std::vector<int> keptAt(size_t(aSnapshot.rowCount()), -1);
    for (int row = 0; row < aRecords.rowCount(); ++row) {
        const int found = byIdentity.value(identityKey(aRecords, row, columns), -1);
        if (found < 0)
            continue;
        bool same = true;
        for (int column = 0; same && column < aSnapshot.columnCount(); ++column)
            same = aSnapshot.sameValue(found, column, aRecords, row, recordColumns[size_t(column)]);
        if (same) {
            FRows[size_t(row)] = kSame;
            continue;
        }
        if (keptAt[size_t(found)] < 0) {
            keptAt[size_t(found)] = int(kept.size());
            kept.push_back(found);
        }
        FRows[size_t(row)] = keptAt[size_t(found)];
    }
    // The numbers in FRows count rows of the reduced copy, so they fit aSnapshot only once this
    // has run.
    aSnapshot.assignRows(aSnapshot, kept);
    aSnapshot.detach();
}

// The row numbers are copied unchanged, so the new index works with the same reduced snapshot. A
// row out of range becomes kAbsent through find().
TSnapshotIndex TSnapshotIndex::listed(const std::vector<int>& aRows) const
{
    TSnapshotIndex made;
    made.FRows.reserve(aRows.size());
    for (const int row : aRows)
        made.FRows.push_back(find(row));
    return made;
}

int TSnapshotIndex::find(int aRow) const
{
    return aRow >= 0 && size_t(aRow) < FRows.size() ? FRows[size_t(aRow)] : kAbsent;
}

TColor markerColor(const TListColors& aColors, bool aSelected)
{
    if (aSelected)
        return blend(aColors.WhiteSelection ? palette::kWhite : palette::kBlack, aColors.Selection, 96);
    // The accent itself reads on the dark list only.
    return aColors.Dark ? markup::kAccent : palette::kAccentDeep;
}

TRecordMarkup composeRecord(const TRecordSet& aRecords, int aRow, const TRecordSet& aSnapshot,
                            const TSnapshotIndex& aIndex, const TRecordContext& aContext, bool aSelected)
{
    const TCatalogueView& view = aContext.View;
    const TListColors& colors = aContext.Colors;
    const int snapshotRow = aIndex.find(aRow);
    const bool changesShown = view.shows(field::kChanged);

    // With "Date modified" hidden this stays false, so even a new record keeps the theme's colour.
    bool red = false;
    if (changesShown) {
        red = snapshotRow == TSnapshotIndex::kAbsent;
        if (view.Operator && !red)
            red = aRecords.value(aRow, u"pa") != snapshotValue(aRecords, aRow, aSnapshot, snapshotRow, u"pa");
    }
    const TColor base = red ? markup::kChanged : themeTextColor(colors, aSelected);
    const TColor accent = markerColor(colors, aSelected);
    const TComposer composer{
        aRecords,        aRow,
        aSnapshot,       snapshotRow,
        aContext,        aSelected,
        changesShown,    base,
        colorTag(base),  colorTag(aSelected ? blend(base, colors.Hot, 64) : blend(base, colors.List, 32)),
        colorTag(accent)};
    const TDragState& drag = aContext.Drag;
    const bool nameDrag = drag.NamePanelOpen && drag.DraggedNamePart >= 0;

    QStringList lines;
    for (const TFieldPositions::TField& f : view.Positions.Fields) {
        if (!f.Shown)
            continue;
        QString line = composer.line(f.Item);
        // The list is empty just for the first shown field, so the mark lands there whichever
        // field that is. It is added before the dimming below, so that it is dimmed along with its
        // line.
        if (lines.isEmpty()) {
            const qint64 kind = aRecords.value(aRow, u"ty").toInteger();
            if (kind == 0)
                line += QStringLiteral(" !");
            else if (kind == 2)
                line += nameDrag ? wrap(composer.DimTag, QStringLiteral(" *")) : QStringLiteral(" *");
        }
        // While the field column or the name panel is worked with, only the
        // line concerned keeps its colours.
        if (drag.DraggedField != 0) {
            // Tags inside a line would keep their own colours within the dim one, so they are
            // stripped first. The dragged line keeps them.
            line = f.Item == drag.DraggedField ? wrap(composer.BaseTag, line)
                                               : wrap(composer.DimTag, stripColorTags(line));
        } else if (drag.NamePanelOpen && f.Item != field::kEmployee) {
            // The employee line is left out because nameLine() has already dimmed the parts that
            // aren't dragged.
            line = wrap(composer.DimTag, stripColorTags(line));
        }
        lines.append(line);
    }

    QString text;
    const QString search = searchBoxText(aContext.Search.Text).trimmed();
    if (search.isEmpty()) {
        for (qsizetype i = 0; i < lines.size(); ++i)
            text +=
                i == 0 ? QStringLiteral("<b>") + lines[i] + QStringLiteral("</b>") : kLineBreak + lines[i];
    } else {
        // Here the first line gets a break in front as well; trimmed() takes it off once the hits
        // are tagged.
        for (const QString& line : std::as_const(lines))
            text += kLineBreak + line;
        text = insertTags(search, text, aContext.Search.CaseSensitive, aContext.Search.WholeWords,
                          aContext.Locale)
                   .trimmed();
    }
    // This comes last because it strips the colours set so far. Bold tags survive it, so search
    // hits still show in a blocked record. A NULL kind is not taken for blocked here.
    if (aRecords.value(aRow, u"ty").toInteger() == 0 && !aRecords.isNull(aRow, u"ty"))
        text = wrap(colorTag(blend(base, colors.List, 32)), stripColorTags(text));
    return {text, base};
}

int TIndexCaption::fontSize(bool aColumnOpen) const
{
    const bool small = Type == Kind::Year || Type == Kind::Digits;
    return (small ? 13 : 15) - (aColumnOpen ? 2 : 0);
}

TIndexCaption indexCaption(const QString& aItemText, const TRecordSet& aRecords, int aRow,
                           const TRecordContext& aContext)
{
    QString text = stripColorTags(aItemText);
    // These have to go before the filter for letters and digits: "①" counts as a number and the
    // "b" of "<b>" as a letter, so either could end up as the caption.
    for (const QString& mark :
         {QStringLiteral("!"), QStringLiteral("*"), QStringLiteral("①"), QStringLiteral("②"),
          QStringLiteral("🎂"), QStringLiteral("<b>"), QStringLiteral("</b>")})
        text.remove(mark);
    text = text.section(kLineBreak, 0, 0);
    QString kept;
    for (const QChar c : std::as_const(text))
        if (c.isLetterOrNumber())
            kept += c;
    kept = kept.trimmed();
    if (kept.isEmpty())
        return {};

    int first = 0;
    for (const TFieldPositions::TField& f : aContext.View.Positions.Fields)
        if (f.Shown) {
            first = f.Item;
            break;
        }
    if (first == field::kHireDate || first == field::kBirthDate) {
        const QDate date =
            isoDate(aRecords.textView(aRow, aRecords.columnIndex(first == field::kHireDate ? u"hd" : u"bd")));
        // An invalid or empty date falls through to the digit and letter rules below.
        if (date.isValid())
            return {QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')),
                    TIndexCaption::Kind::Year};
    }
    if (first == field::kChanged) {
        const TDbValue changed = aRecords.value(aRow, u"tu");
        if (!changed.isNull()) {
            // The seconds are read as UTC, so no time zone shifts the day. The fifth gives "05" or
            // "5", depending on the locale's short date.
            const int day = QDateTime::fromSecsSinceEpoch(changed.toInteger(), QTimeZone::utc()).date().day();
            const int width = aContext.Locale.twoDigitDay() ? 2 : 1;
            return {QStringLiteral("%1").arg(day, width, 10, QLatin1Char('0')), TIndexCaption::Kind::Day};
        }
    }
    // The first character left decides: a phone shown as "(555) 12-34" is filtered to "5551234"
    // and gives "5551".
    if (kept.front().isDigit())
        return {kept.left(4), TIndexCaption::Kind::Digits};
    return {aContext.Locale.locale().toUpper(kept.left(1)), TIndexCaption::Kind::Letter};
}

} // namespace qv
