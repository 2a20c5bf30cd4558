/*
 * Holds the logic behind the operator's first steps in three parts that share no state. The
 * download installs the directory and then looks into it to tell the caller which questions are
 * still open. The text functions come in pairs, one run on each change of a field and one on
 * leaving it; the first is lenient about spaces, the second tidies them. The key-file hint is a
 * small state machine: the caller starts it, asks for the next step, waits the delay of that step
 * and asks again.
 */
#include "onboarding/OperatorOnboarding.h"

#include "database/Datamodule.h"
#include "exchange/DirectoryDownload.h"
#include "exchange/ExchangeTexts.h"
#include "exchange/LocalDirectory.h"
#include "exchange/OperatorAccount.h"

#include <QLocale>

namespace qv {

namespace {

const QChar kSeparator(0x00A7); // "§" separates the fields of the server protocol

bool isNameCharacter(QChar aCharacter)
{
    return aCharacter.isLetter() || aCharacter == QLatin1Char('-') || aCharacter == QLatin1Char(' ')
           || aCharacter == QLatin1Char('\'');
}

bool isLatinLetter(QChar aCharacter)
{
    const char16_t c = aCharacter.toUpper().unicode();
    // Only plain A to Z counts once upper-cased, so a name that begins with "É" is handled like a
    // Cyrillic one and the letter after its "'" stays as typed.
    return c >= u'A' && c <= u'Z';
}

// The first character and every character after a space or "-" in upper
// case; after "'" too when the name starts with a Latin letter (O'Brien),
// while a Cyrillic apostrophe stays inside the word. Nothing is lowered.
QString capitalizeWords(const QString& aText)
{
    QString out = aText;
    if (out.isEmpty())
        return out;
    // Decided once from the first character, for the whole text: "o'brien" becomes "O'Brien".
    const bool latin = isLatinLetter(out.at(0));
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar previous = i > 0 ? out.at(i - 1) : QChar();
        if (i == 0 || previous == QLatin1Char(' ') || previous == QLatin1Char('-')
            || (latin && previous == QLatin1Char('\'')))
            out[i] = out.at(i).toUpper();
    }
    return out;
}

} // namespace

TOperatorDownload downloadForOperator(TLocalDirectory& aLocal, const QString& aSid,
                                      const QString& aOperatorCode, const TStopFlag& aStop)
{
    TOperatorDownload result;
    const TDownloadOutcome outcome =
        downloadDirectory(aLocal, aSid, QStringLiteral("0"), aOperatorCode, QStringLiteral("-1"),
                          TDownloadContext::Onboarding, aStop);
    if (!outcome.Applied) {
        result.Message = outcome.Message;
        return result;
    }
    // An archive that unpacked without a database: nothing here can go on.
    if (!aLocal.databaseExists()) {
        // Ok stays false and Message empty here, so a caller has to look at Reload before it shows
        // an error.
        result.Reload = true;
        return result;
    }
    const TDbResult<bool> empty = directoryHasNoEmployees(aLocal);
    if (!empty) {
        result.Message = empty.Status.Message;
        return result;
    }
    // Set before the steps that can still fail, so First has a meaning only when Ok is true.
    result.First = empty.Value;
    if (const TDbOpenResult opened = aLocal.open(); !opened) {
        result.Message = opened.Status.Message;
        return result;
    }
    const auto organisation = aLocal.module().selectAll('c');
    // Closed before the result is examined, so the database does not stay open on the failure
    // path. The result is held in a local value and is read afterwards.
    aLocal.module().close();
    if (!organisation) {
        result.Message = organisation.Status.Message;
        return result;
    }
    result.HasOrganisation = !organisation.Value.isEmpty();
    result.Ok = true;
    return result;
}

bool nameKeyAccepted(QChar aCharacter, bool aControlHeld)
{
    if (aCharacter.isLetter() || aCharacter == QChar(0x08) || aCharacter == QLatin1Char(' ')
        || aCharacter == QLatin1Char('\'') || aCharacter == QLatin1Char('-')
        || aCharacter == QLatin1Char('.'))
        return true;
    // Key combinations with Ctrl, such as copy and paste, bring characters that are not letters
    // and would otherwise be blocked.
    return aControlHeld;
}

TNameEdit nameAfterChange(const QString& aText, int aCaret)
{
    // Each character carries whether it stood before the caret, so the
    // caret lands after the same characters once others went.
    struct TMarked {
        QChar Character;
        bool BeforeCaret;
    };
    QList<TMarked> marked;
    // Capitals are set character by character, so the length stays the same and this text matches
    // aText less its "§". The loop below must skip exactly the same characters, or index would run
    // out of step.
    const QString capital = capitalizeWords(QString(aText).remove(kSeparator));
    {
        int index = 0;
        for (qsizetype i = 0; i < aText.size(); ++i) {
            if (aText.at(i) == kSeparator)
                continue;
            // For "§anna" with the caret at 3, "a" and the first "n" are marked; the result is
            // "Anna" with the caret at 2.
            marked.append({capital.at(index), i < aCaret});
            ++index;
        }
    }
    bool hyphen = false, apostrophe = false;
    QList<TMarked> kept;
    for (const TMarked& each : std::as_const(marked)) {
        const QChar c = each.Character;
        // While nothing is kept yet only a letter passes, which drops leading spaces, "-" and "'".
        if (kept.isEmpty() ? !c.isLetter() : !isNameCharacter(c))
            continue;
        if (c == QLatin1Char('-')) {
            if (hyphen)
                continue;
            hyphen = true;
        }
        if (c == QLatin1Char('\'')) {
            if (apostrophe)
                continue;
            apostrophe = true;
        }
        kept.append(each);
    }
    // " -", "- ", "'-", "-'", " '", "' " each become one space, until none is left.
    auto joins = [](QChar aLeft, QChar aRight) {
        const auto mark = [](QChar aC) { return aC == QLatin1Char('-') || aC == QLatin1Char('\''); };
        return (aLeft == QLatin1Char(' ') && mark(aRight)) || (mark(aLeft) && aRight == QLatin1Char(' '))
               || (aLeft == QLatin1Char('\'') && aRight == QLatin1Char('-'))
               || (aLeft == QLatin1Char('-') && aRight == QLatin1Char('\''));
    };
    // A merged space can join its new neighbour, so the search starts over after each merge: "O'
    // -B" becomes "O -B" and then "O B". Each merge removes one entry, so the loop ends.
    for (bool changed = true; changed;) {
        changed = false;
        for (qsizetype i = 0; i + 1 < kept.size(); ++i) {
            if (joins(kept.at(i).Character, kept.at(i + 1).Character)) {
                kept[i].Character = QLatin1Char(' ');
                // The space counts as before the caret if either of the two did, so a caret that
                // stood between them lands after it.
                kept[i].BeforeCaret = kept.at(i).BeforeCaret || kept.at(i + 1).BeforeCaret;
                kept.removeAt(i + 1);
                changed = true;
                break;
            }
        }
    }
    TNameEdit result;
    for (const TMarked& each : std::as_const(kept)) {
        result.Text.append(each.Character);
        if (each.BeforeCaret)
            ++result.Caret;
    }
    return result;
}

QString nameOnExit(const QString& aText)
{
    QString text = capitalizeWords(aText.simplified());
    // The size test keeps a lone "-" or "'" from being chopped to nothing. Chopping can bare a
    // space, as "Anna -" gives "Anna ", hence the trim afterwards.
    while (text.size() > 1 && (text.endsWith(QLatin1Char('-')) || text.endsWith(QLatin1Char('\''))))
        text.chop(1);
    return text.trimmed();
}

QString positionAfterChange(const QString& aText, bool aRemoveSeparator)
{
    QString text = aText;
    if (aRemoveSeparator)
        text.remove(kSeparator);
    // The test makes sure that text[0] exists. It comes after the removal, so "§clerk" becomes
    // "Clerk". Spaces are left alone while typing, otherwise a space between two words could not
    // be entered.
    if (!text.trimmed().isEmpty())
        text[0] = text.at(0).toUpper();
    return text;
}

QString positionOnExit(const QString& aText)
{
    return aText.simplified();
}

void TKeyFileHint::start()
{
    FCurrent = THintStep::None;
    FStopped = false;
    // Has to be cleared with the stop flag; if it stayed set, the next stop would give None at
    // once and the pictures would not be taken away.
    FLeft = false;
}

THintStep TKeyFileHint::next()
{
    // Tested before the switch, so a stop takes effect from any step: stopped during Carry, the
    // next call gives Leave and the one after it None.
    if (FStopped) {
        // The pictures leave once; a step still scheduled finds nothing to do.
        FCurrent = FLeft ? THintStep::None : THintStep::Leave;
        FLeft = true;
        return FCurrent;
    }
    switch (FCurrent) {
    case THintStep::None:
    case THintStep::Drop: FCurrent = THintStep::Show; break;
    case THintStep::Show: FCurrent = THintStep::Grab; break;
    case THintStep::Grab: FCurrent = THintStep::Carry; break;
    case THintStep::Carry: FCurrent = THintStep::Drop; break;
    case THintStep::Leave: break; // only after the stop
    }
    return FCurrent;
}

int TKeyFileHint::delayAfter(THintStep aStep)
{
    // One full loop takes 960 + 1110 + 1230 + 600 = 3900 ms. A result of 0 tells the caller to
    // schedule nothing more.
    switch (aStep) {
    case THintStep::Show: return 960;
    case THintStep::Grab: return 1110;
    case THintStep::Carry: return 1230;
    case THintStep::Drop: return 600; // the pictures fade back to the start
    case THintStep::None:
    case THintStep::Leave: break;
    }
    return 0;
}

} // namespace qv
