#pragma once

#include "catalogue/DisplayLocale.h"
#include "catalogue/RecordQuery.h"
#include "database/RecordSet.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace qv {

// The search box and its two switches.
struct TSearch {
    QString Text;               // as typed ("§" already removed by the box)
    bool CaseSensitive = false;
    bool WholeWords = false;    // "Exact word match" / "Exact words only"

    bool operator==(const TSearch&) const = default;
};

// The separator of the fields in a searched text. The search box removes it
// from whatever is typed or pasted, so it can never be part of a hit.
inline constexpr char16_t kFieldSeparator = u'§';

// The text the search box keeps: every "§" removed.
QString searchBoxText(const QString& aTyped);

// Words of a search text: runs of characters other than tab, space and
// comma. Two or more words switch the word switch's label from "Exact word
// match" to "Exact words only".
int searchWordCount(QStringView aText);

// The searched text of one record (row aRow of a set with the columns of u):
// only the shown fields, in a fixed order (name parts in name order, the PIN
// for the operator, position, phones, fax, mobiles, e-mail, division,
// location, hire and birth date as shown, status, date modified as shown),
// each after a "§"; the text built so far is trimmed before each part.
QString recordHaystack(const TRecordSet& aRecords, int aRow, const TCatalogueView& aView,
                       const TDisplayLocale& aLocale);

// A search text prepared once for matching many records.
class TSearchPattern {
public:
    enum class Kind {
        All,      // empty search text: every record
        Blocked,  // "!": the blocked records (ty 0)
        Own,      // "*": the operator's own record (ty 2)
        Words,    // every word anywhere in the searched text
        Phrase,   // whole words: a text with a space or a full stop, as words of one field
        Token,    // whole word: a text without them, equal to one token
    };

    TSearchPattern(const TSearch& aSearch, const TDisplayLocale& aLocale);

    Kind kind() const { return FKind; }
    bool caseSensitive() const { return FCaseSensitive; }
    // The trimmed search text, lower case when case does not matter.
    const QString& text() const { return FText; }
    // Words of the Words kind. Two spaces in a row give no empty word: a
    // blank word would otherwise leave the list empty for a stray space.
    const QStringList& words() const { return FWords; }

    // Whether a record of this kind (ty) and searched text matches. The text
    // must already be lower case when case does not matter.
    bool matches(int aKind, QStringView aHaystack) const;

private:
    bool matchesPhrase(QStringView aHaystack) const;
    bool matchesToken(QStringView aHaystack) const;

    Kind FKind = Kind::All;
    bool FCaseSensitive = false;
    QString FText;
    QStringList FWords;
};

// True when aText holds aTerm at aFrom with no letter or digit right before
// or right after it (the ends of the text count as boundaries).
bool isWholeWordAt(QStringView aText, qsizetype aFrom, qsizetype aLength);

} // namespace qv
