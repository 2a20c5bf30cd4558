#pragma once

#include "catalogue/DisplayLocale.h"
#include "catalogue/RecordQuery.h"
#include "catalogue/SearchRules.h"
#include "database/RecordSet.h"
#include "platform/Colors.h"

#include <QDate>
#include <QString>

#include <vector>

namespace qv {

// Where each record of a list stands in the snapshot copy of table x (the
// directory as last published), matched by the person identity (fn, ln, hd,
// bd; of equal identities in the snapshot the last one counts).
//
// Most records are as they were published, so the copy keeps only the rows
// some record differs from: a record equal to its snapshot row in every
// value the snapshot has is kSame and needs no row of its own.
class TSnapshotIndex {
public:
    static constexpr int kAbsent = -1; // not in the snapshot: added since the last publication
    static constexpr int kSame = -2;   // in the snapshot with the same values

    TSnapshotIndex() = default;
    // Matches every row of aRecords and reduces aSnapshot to the rows that
    // matched a record differing from them.
    TSnapshotIndex(const TRecordSet& aRecords, TRecordSet& aSnapshot);
    // The matches of a list made of the rows aRows of those records.
    TSnapshotIndex listed(const std::vector<int>& aRows) const;

    // The snapshot row of the record in row aRow, kAbsent or kSame.
    int find(int aRow) const;

private:
    std::vector<int> FRows;
};

// The selected row of the themed list: a deeper accent blue on which both
// black and white text read (4.5:1) and which stands out from the white and
// the dark list alike (3:1).
inline constexpr TColor kSelectionBlue = 0x00C6782A;

// The colours the list draws with, from the theme.
struct TListColors {
    TColor List = palette::kWhite;       // background of the list
    TColor Hot = palette::kAccent;       // hot (hovered) colour
    TColor Selection = palette::kAccent; // selected item's background
    TColor Focus = palette::kDarkBlue;   // focus frame with nothing selected
    bool Dark = false;                   // dark theme
    bool WhiteSelection = false;         // white text on the selected item
};

// The list's colours in the dark or the light theme, with or without white
// text on the selected item.
TListColors themeListColors(bool aDark, bool aWhiteSelection);
// The font colour of an item with the theme's colours (before any mark of
// a change).
TColor themeTextColor(const TListColors& aColors, bool aSelected);

// The colour of the list's accent marks (the phone markers ① and ②, the
// "#" before a PIN) on an item, selected or not.
TColor markerColor(const TListColors& aColors, bool aSelected);

// Drag states of the field column and the name-order panel.
struct TDragState {
    int DraggedField = 0;       // item number of a shown field being dragged, 0 none
    bool NamePanelOpen = false; // the name-order panel is open
    int DraggedNamePart = -1;   // 0 first, 1 middle, 2 last name while a label is dragged
};

// Everything one composition reads besides the record itself.
struct TRecordContext {
    TCatalogueView View;
    TSearch Search;
    TListColors Colors;
    TDragState Drag;
    QDate Today; // month and day of anniversaries and birthdays
    TDisplayLocale Locale = TDisplayLocale::system();
};

// One composed list item: the markup text and the label's font colour.
struct TRecordMarkup {
    QString Text;
    TColor FontColor = palette::kBlack;
};

// Fixed colours of the record markup.
namespace markup {
inline constexpr TColor kChanged = palette::kRed;  // unpublished change, new record
inline constexpr TColor kAnniversary = 0x00C800C8; // magenta: birthday, work anniversary
inline constexpr TColor kAccent = palette::kAccent;
} // namespace markup

// "<c=" + the colour's literal + ">".
QString colorTag(TColor aColor);

// The text without colour tags: every "<c=…>" (any case of c) up to its
// ">" and every "</c>" removed, everything else kept.
QString stripColorTags(const QString& aText);

// The markup of row aRow of the list set: the shown fields' lines in their
// order; phone numbers behind ① and ②; dates in the short date form, the
// work anniversary and the birthday (with a cake) in magenta; with "Date
// modified" shown, what differs from the snapshot in red (a record missing
// from it is red as a whole, for the operator also one with a new password);
// " !" after the first line of a blocked record and " *" after the
// operator's own; the first line bold without a search, the hits bold with
// one; lines of fields not being dragged dimmed while the field column or
// name panel is being worked with; a blocked record dimmed as a whole.
TRecordMarkup composeRecord(const TRecordSet& aRecords, int aRow, const TRecordSet& aSnapshot,
                            const TSnapshotIndex& aIndex, const TRecordContext& aContext, bool aSelected);

// The caption of the alphabet button for the item at the top of the list.
struct TIndexCaption {
    enum class Kind { Dash, Letter, Day, Year, Digits };
    QString Text = QStringLiteral("—");
    Kind Type = Kind::Dash;

    // Point size: letter, day or dash 15 (13 with the field column open);
    // year or digits 13 (11 with the column open).
    int fontSize(bool aColumnOpen) const;
    bool operator==(const TIndexCaption&) const = default;
};

// From the composed text of the top item and its record: the first line
// without marks and tags, letters and digits only; "—" when nothing is
// left. By the first shown field: hire or birth date give the year, date
// modified the day of the month ("D" or "DD" as the short date writes it),
// anything else its first letter in upper case or its first four digits.
TIndexCaption indexCaption(const QString& aItemText, const TRecordSet& aRecords, int aRow,
                           const TRecordContext& aContext);

} // namespace qv
