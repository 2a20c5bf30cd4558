/*
 * Holds the staff sheet's column headers and decides whether a sheet's rows fit the template.
 * rowText cleans the cells of a row and joins them into one text with a separator between fields;
 * rowError counts the separators, runs checkRules on the fields and either appends the text to the
 * valid rows or returns a localized message, which addRowError files under its sheet's heading.
 * Dates are brought to yyyy-mm-dd while the text is built, so the rules read them back in that
 * form. The validator resolves its language, date order and current day once, in the constructor,
 * and its checks share them.
 */
#include "import/SheetTemplate.h"

#include "BuildSettings.h"
#include "import/ImportTexts.h"
#include "import/SheetDates.h"
#include "platform/Clock.h"
#include "text/LocaleState.h"
#include "text/LocalizedText.h"

#include <QDateTime>

#include <algorithm>
#include <array>

namespace qv {

namespace {

// The longest texts a sheet's fields may hold: the checks refuse longer
// ones and the messages name the same limit.
constexpr int kNameLimit = 50;
constexpr int kTextLimit = 1000; // position, division, location
constexpr int kPhoneLimit = 20;
constexpr int kEmailLimit = 100;

// The tail of a too-long message, such as "50+" for names.
QString overLimit(int aLimit)
{
    return QString::number(aLimit) + QLatin1Char('+');
}

struct THeaderRow {
    const char16_t* En;
    const char16_t* Kk;
    const char16_t* Ru;
    const char16_t* Uk;
};

// The index is the column number, so the order of the rows must follow the column constants.
// Headers are compared exactly after trimming, the asterisk included.
constexpr THeaderRow kHeaders[kTemplateColumnCount] = {
    {u"First name*", u"Аты*", u"Имя*", u"Ім'я*"},
    {u"Middle name", u"Әкесінің аты", u"Отчество", u"По батькові"},
    {u"Last name*", u"Тегі*", u"Фамилия*", u"Прізвище*"},
    {u"Position*", u"Лауазымы*", u"Должность*", u"Посада*"},
    {u"Work phone #1", u"Жұмыс #1", u"Рабочий #1", u"Робочий #1"},
    {u"Work phone #2", u"Жұмыс #2", u"Рабочий #2", u"Робочий #2"},
    {u"Fax", u"Факс", u"Факс", u"Факс"},
    {u"Mobile phone #1", u"Ұялы #1", u"Мобильный #1", u"Мобільний #1"},
    {u"Mobile phone #2", u"Ұялы #2", u"Мобильный #2", u"Мобільний #2"},
    {u"E-mail", u"Электрондық пошта", u"Электронная почта", u"Електронна пошта"},
    {u"Subdivision*", u"Бөлімше*", u"Подразделение*", u"Підрозділ*"},
    {u"Location*", u"Орналасқан жері*", u"Локация*", u"Локація*"},
    {u"HD*", u"ЖК*", u"ДТ*", u"ДП*"},
    {u"BD*", u"ТК*", u"ДР*", u"ДН*"},
    {u"Status", u"Мәртебесі", u"Статус", u"Статус"},
};

const QString kSeparator = QString(QChar(kFieldSeparator));

// Calls aTest with every code point of aText; false as soon as one fails.
template <class Test> bool allCodePoints(QStringView aText, Test aTest)
{
    for (qsizetype i = 0; i < aText.size(); ++i) {
        char32_t code = aText[i].unicode();
        // A surrogate pair is tested as one character, so letters outside the basic plane are
        // recognised. A lone surrogate goes to the test as it stands.
        if (QChar::isHighSurrogate(code) && i + 1 < aText.size() && aText[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(aText[i], aText[i + 1]);
            ++i;
        }
        if (!aTest(code))
            return false;
    }
    return true;
}

// Letters of any script pass, digits do not. An empty text passes as well, so callers test for
// emptiness themselves.
bool isNameText(QStringView aText)
{
    return allCodePoints(aText, [](char32_t aCode) {
        return aCode == U' ' || aCode == U'-' || aCode == U'\'' || QChar::isLetter(aCode);
    });
}

bool isPhoneText(QStringView aText)
{
    // Only ASCII digits count here. An empty text passes, which is what makes the phone fields
    // optional.
    for (const QChar c : aText) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || u == u' ' || u == u'(' || u == u')' || u == u',' || u == u'+'
              || u == u'-'))
            return false;
    }
    return true;
}

bool isEmailText(QStringView aText)
{
    // No blank, and none of ".-", "-.", "._", "_.", "_-", "-_", "..".
    for (qsizetype i = 0; i < aText.size(); ++i) {
        const char16_t c = aText[i].unicode();
        if (c == u' ')
            return false;
        const char16_t next = i + 1 < aText.size() ? aText[i + 1].unicode() : u'\0';
        const bool mark = c == u'.' || c == u'-' || c == u'_';
        const bool nextMark = next == u'.' || next == u'-' || next == u'_';
        // Doubled hyphens and doubled underscores are let through: "a--b" passes this test, "a.-b"
        // and "a..b" do not.
        if (mark && nextMark && !(c == u'-' && next == u'-') && !(c == u'_' && next == u'_'))
            return false;
    }
    if (!allCodePoints(aText, [](char32_t aCode) {
            return aCode == U'@' || aCode == U'_' || aCode == U'-' || aCode == U'.'
                   || QChar::isLetterOrNumber(aCode);
        }))
        return false;
    // Exactly one "@" also guarantees that the text is not empty, which back() below depends on.
    if (aText.count(QLatin1Char('@')) != 1)
        return false;
    // The last character must be a letter or digit, so "ann@site." is refused. A closing surrogate
    // pair is joined first, as half of one is no letter.
    char32_t last = aText.back().unicode();
    if (aText.size() >= 2 && aText.back().isLowSurrogate() && aText[aText.size() - 2].isHighSurrogate())
        last = QChar::surrogateToUcs4(aText[aText.size() - 2], aText.back());
    return QChar::isLetterOrNumber(last);
}

// The phone rules of columns 4 to 8: allowed characters, then length.
int phoneRule(QStringView aField, int aCharsCode)
{
    if (!isPhoneText(aField))
        return aCharsCode;
    // The code for a number that is too long is taken as the one right after aCharsCode, so the
    // two codes of each phone column must stay neighbours. Exactly 20 characters still pass.
    if (aField.size() > kPhoneLimit)
        return aCharsCode + 1;
    return rrValid;
}

// The parts of a date written as the cell texts write it (yyyy-mm-dd) or
// in another ISO form; false for no real date.
bool isoDate(QStringView aText, TDateParts& aParts)
{
    // The form the cell texts take: yyyy-mm-dd.
    auto digits = [&](qsizetype aFrom, qsizetype aCount) {
        int value = 0;
        for (qsizetype i = aFrom; i < aFrom + aCount; ++i) {
            const char16_t c = aText[i].unicode();
            // -1 marks a character that is no digit; the caller then tries the other ISO forms.
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    if (aText.size() == 10 && aText[4] == u'-' && aText[7] == u'-') {
        const int year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
        if (year >= 0 && month >= 0 && day >= 0) {
            // Three numbers in this form decide the matter: "2024-02-30" is refused here without a
            // further attempt. aParts is filled even then, so it may be used only after a true
            // result.
            aParts = {year, month, day};
            return QDate::isValid(year, month, day);
        }
    }
    // A plain date is tried first, then one with a time, of which only the date is kept.
    QDate date = QDate::fromString(aText.toString(), Qt::ISODate);
    if (!date.isValid())
        date = QDateTime::fromString(aText.toString(), Qt::ISODate).date();
    if (!date.isValid())
        return false;
    aParts = TDateParts::of(date);
    return true;
}

// yyyy-mm-dd of a date in years 1 to 9999.
QString isoText(const QDate& aDate)
{
    char16_t text[10];
    auto put = [&](int aFrom, int aCount, int aValue) {
        // Digits are written from the right, which pads with zeros: year 987 becomes "0987". A
        // fifth digit would be lost, hence the range of years.
        for (int i = aFrom + aCount - 1; i >= aFrom; --i, aValue /= 10)
            text[i] = char16_t(u'0' + aValue % 10);
    };
    int year = 0, month = 0, day = 0;
    aDate.getDate(&year, &month, &day);
    put(0, 4, year);
    text[4] = u'-';
    put(5, 2, month);
    text[7] = u'-';
    put(8, 2, day);
    return QString::fromUtf16(text, 10);
}

// Whether a cell text holds anything that the normalisation changes.
bool needsCleaning(QStringView aText)
{
    for (const QChar c : aText) {
        const char16_t u = c.unicode();
        // All characters to look for except the separator lie at or below "*", so letters and
        // digits need just one further comparison. "&" stands for a possible "&#xA;"; a text with
        // an ordinary "&" is cleaned too, but that character stays.
        if (u > u'*' ? u == kFieldSeparator : (u == u'!' || u == u'*' || u == u'\n' || u == u'&'))
            return true;
    }
    return false;
}

// A whole number written in plain digits reads the same in every number format.
bool plainDigits(QStringView aText, double& aValue)
{
    // Up to 15 digits fit both qint64 and the exact whole numbers of a double, so nothing
    // overflows or gets rounded.
    if (aText.isEmpty() || aText.size() > 15)
        return false;
    qint64 value = 0;
    for (const QChar c : aText) {
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c.unicode() - u'0');
    }
    aValue = double(value);
    return true;
}

// QStringView::trimmed, without the call when neither end is white space.
QStringView trimmedView(QStringView aText)
{
    // Only visible ASCII characters count as plain. A text that begins or ends with any other
    // character goes through trimmed(), which knows the Unicode blanks as well.
    auto plain = [](QChar aChar) { return aChar.unicode() > u' ' && aChar.unicode() < 0x7F; };
    return !aText.isEmpty() && plain(aText.front()) && plain(aText.back()) ? aText : aText.trimmed();
}

bool isDateColumn(int aColumn)
{
    return aColumn == tcHireDate || aColumn == tcBirthDate;
}

// The first fifteen fields of a row text, trimmed; missing ones empty.
std::array<QStringView, kTemplateColumnCount> splitFields(QStringView aRowText)
{
    // The fields are views into aRowText, which must outlive them.
    std::array<QStringView, kTemplateColumnCount> fields;
    size_t column = 0;
    qsizetype start = 0;
    // Stops once 14 fields are taken, leaving the last one to the code below. With fewer
    // separators, the text after the last of them lands in the next field and the others stay
    // empty.
    for (qsizetype i = 0; i < aRowText.size() && column + 1 < fields.size(); ++i) {
        if (aRowText[i] == QChar(kFieldSeparator)) {
            fields[column++] = trimmedView(aRowText.mid(start, i - start));
            start = i + 1;
        }
    }
    // The last field takes the rest up to a further separator.
    qsizetype end = aRowText.indexOf(QChar(kFieldSeparator), start);
    fields[column] = trimmedView(aRowText.mid(start, (end < 0 ? aRowText.size() : end) - start));
    return fields;
}

} // namespace

QString templateHeader(int aColumn, const QString& aLanguage)
{
    if (aColumn < 0 || aColumn >= kTemplateColumnCount)
        return {};
    // A language other than these three gets the English header.
    const THeaderRow& row = kHeaders[aColumn];
    const char16_t* text = aLanguage == QLatin1String("kk")   ? row.Kk
                           : aLanguage == QLatin1String("ru") ? row.Ru
                           : aLanguage == QLatin1String("uk") ? row.Uk
                                                              : row.En;
    return QString::fromUtf16(text);
}

QString templateLink(const QString& aLanguage)
{
    const QString language = isLanguageCode(aLanguage) ? aLanguage : QStringLiteral("en");
    return QString::fromUtf8(build::kVendorSite) + QStringLiteral("/template/quorvista-") + language
           + QStringLiteral(".xlsx");
}

TSheetRules TSheetRules::resolved() const
{
    TSheetRules rules = *this;
    if (!isLanguageCode(rules.Language))
        rules.Language = currentLanguage();
    if (rules.DateOrder.isEmpty())
        rules.DateOrder = getDateOrder();
    // The clock's seconds are taken as local time already; reading them as UTC keeps Qt from
    // adding a zone offset on top, which could move the day.
    if (!rules.Today.isValid())
        rules.Today = QDateTime::fromSecsSinceEpoch(clock().nowLocalSeconds(), Qt::UTC).date();
    return rules;
}

// FToday is computed from the resolved FRules, so FRules has to be declared before it in the
// class.
TSheetValidator::TSheetValidator(const TSheetRules& aRules)
    : FRules(aRules.resolved()), FToday(TDateParts::of(FRules.Today))
{
    // Without this, a dotted text like "12.345" would be read as the number 12345 where the dot
    // groups thousands, and taken for a serial date instead of going on to the date reader.
    FRules.NumberLocale.setNumberOptions(FRules.NumberLocale.numberOptions() | QLocale::RejectGroupSeparator);
}

QString TSheetValidator::localized(const QString& aText) const
{
    return localizeText(aText, FRules.Language);
}

void TSheetValidator::checkHeader(const TXSheet& aSheet, QStringList& aErrors) const
{
    const QString sheetLine = fillBare(localized(importtext::kSheet), aSheet.Title);
    for (int column = 0; column < kTemplateColumnCount; ++column) {
        // A column can lie inside the sheet without a stored cell. It then counts as present with
        // an empty text, and the message quotes that; for a column beyond the sheet the quoted
        // placeholder is cut out of the message.
        const bool present = aSheet.contains(column, 0);
        const TXCell* cell = aSheet.findCell(column, 0);
        const QString text = cell ? cell->text().trimmed().toString() : QString();
        if (present && text == templateHeader(column, FRules.Language))
            continue;
        QString message = localized(importtext::kHeaderMismatch);
        message = present ? fillBare(message, text) : message.remove(QStringLiteral(" \"%\""));
        // Every column that does not match adds a line of its own, so the size of the list tells
        // the number of wrong headers.
        aErrors.append(sheetLine + QLatin1Char(' ') + message + templateLink(FRules.Language));
    }
}

QString TSheetValidator::dateText(QStringView aText, TXCellType aType) const
{
    // A number is a serial date: written in the user's format, or as a
    // number cell stores it.
    auto readNumber = [&](QStringView aNumber, double& aValue) {
        if (plainDigits(aNumber, aValue))
            return true;
        bool ok = false;
        // The user's number format goes first. Only a number cell gets a second attempt in the C
        // format, with a point for decimals, because a typed text need not follow that form.
        aValue = FRules.NumberLocale.toDouble(aNumber, &ok);
        if (!ok && aType == XCommon)
            aValue = QLocale::c().toDouble(aNumber, &ok);
        return ok;
    };
    double serial = 0;
    QDate date;
    // The ending ".0" is cut off first, so "45000.0" is read as 45000 even where the decimal sign
    // is a comma. If the rest is no number, the whole text is tried next.
    if (aText.endsWith(QLatin1String(".0")) && readNumber(aText.chopped(2), serial))
        date = serialToDate(serial);
    else if (readNumber(aText, serial))
        date = serialToDate(serial);
    else
        date = readLocaleDate(aText.toString(), FRules.DateOrder, FRules.Today);
    // A text that gives no date comes out null. rowText then writes a blank field, and checkRules
    // meets it as a missing date.
    return date.isValid() ? isoText(date) : QString();
}

QString TSheetValidator::cellText(const TXSheet& aSheet, int aRow, int aColumn) const
{
    const TXCell* cell = aSheet.findCell(aColumn, aRow);
    return cell ? textOf(*cell) : QString();
}

QString TSheetValidator::textOf(const TXCell& aCell) const
{
    // A lone separator in place of the text raises the row's separator count above 14, so rowError
    // refuses a row with a merged cell.
    if (aCell.IsMerged)
        return kSeparator;
    QString text = aCell.text().trimmed().toString();
    if (needsCleaning(text)) {
        text.remove(QChar(kFieldSeparator)).remove(QLatin1Char('!')).remove(QLatin1Char('*'));
        // The pair has to go before the single line feed, or a carriage return would stay behind:
        // "A\r\nB" becomes "A B".
        text.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
        text.replace(QLatin1String("&#xA;"), QLatin1String(" "));
        // Cleaning can bare new blanks at the ends: "* Ann" leaves " Ann", which only this second
        // trim turns into "Ann".
        text = text.trimmed();
    }
    if (isDateColumn(aCell.Col()) && !text.isEmpty())
        text = dateText(text, aCell.CellType);
    return text;
}

QString TSheetValidator::rowText(const TXSheet& aSheet, int aRow) const
{
    // Most cells go in as they stand: only the others get a text of their own.
    std::array<QStringView, kTemplateColumnCount> texts{};
    // Owns the changed texts while texts holds views of them. Both these strings and the sheet's
    // cells must stay untouched until the row has been copied together.
    std::array<QString, kTemplateColumnCount> rewritten;
    aSheet.forEachUsedCell(aRow, [&](const TXCell& aCell) {
        const int column = aCell.Col();
        if (column >= kTemplateColumnCount)
            return;
        const QStringView text = trimmedView(aCell.text());
        // The same outcome as textOf for each cell, but a text that needs no change is not copied
        // first.
        if (aCell.IsMerged || needsCleaning(text))
            rewritten[size_t(column)] = textOf(aCell);
        else if (isDateColumn(column) && !text.isEmpty())
            rewritten[size_t(column)] = dateText(text, aCell.CellType);
        else
            texts[size_t(column)] = text;
        // Null means that nothing was rewritten, or that a date could not be read; in the latter
        // case the field stays empty.
        if (!rewritten[size_t(column)].isNull())
            texts[size_t(column)] = rewritten[size_t(column)];
    });
    // The exact length: 14 separators, and at least one character per field, as an empty one is
    // written as a blank. Three fields of 3, 5 and 4 characters with 12 empty ones give 14 + 12 +
    // 12 = 38. The loop below writes without bounds checks, so both must count alike.
    qsizetype size = kTemplateColumnCount - 1;
    for (const QStringView text : texts)
        size += std::max<qsizetype>(text.size(), 1);
    QString row(size, Qt::Uninitialized);
    QChar* out = row.data();
    for (size_t column = 0; column < texts.size(); ++column) {
        if (column > 0)
            *out++ = QChar(kFieldSeparator);
        if (texts[column].isEmpty())
            *out++ = QLatin1Char(' ');
        else
            out = std::copy(texts[column].begin(), texts[column].end(), out);
    }
    return row;
}

int TSheetValidator::checkRules(const QString& aRowText) const
{
    // Rules run field by field and the first one broken is returned, so a row gets one message
    // however many faults it has. Lengths are in UTF-16 units and a text exactly at its limit
    // passes.
    const std::array<QStringView, kTemplateColumnCount> fields = splitFields(aRowText);

    const QStringView first = fields[tcFirstName];
    if (first.isEmpty())
        return rrFirstNameEmpty;
    if (first.size() > kNameLimit)
        return rrFirstNameLong;
    if (!isNameText(first))
        return rrFirstNameChars;
    const QStringView middle = fields[tcMiddleName];
    if (!middle.isEmpty()) {
        if (middle.size() > kNameLimit)
            return rrMiddleNameLong;
        if (!isNameText(middle))
            return rrMiddleNameChars;
    }
    const QStringView last = fields[tcLastName];
    if (last.isEmpty())
        return rrLastNameEmpty;
    if (last.size() > kNameLimit)
        return rrLastNameLong;
    if (!isNameText(last))
        return rrLastNameChars;
    if (fields[tcPosition].isEmpty())
        return rrPositionEmpty;
    if (fields[tcPosition].size() > kTextLimit)
        return rrPositionLong;
    // The codes must stand in the order of the five phone columns, which in turn must be adjacent,
    // since both are reached with the same offset.
    const int phoneCodes[] = {rrWorkPhone1Chars, rrWorkPhone2Chars, rrFaxChars, rrMobile1Chars,
                              rrMobile2Chars};
    for (int i = 0; i < 5; ++i)
        if (const int rule = phoneRule(fields[tcWorkPhone1 + i], phoneCodes[i]))
            return rule;
    const QStringView email = fields[tcEmail];
    if (!email.isEmpty()) {
        if (email.size() > kEmailLimit)
            return rrEmailLong;
        // Tested before the full check, so that an address without "@" gets the message for an
        // incomplete one instead of an invalid one.
        if (!email.contains(QLatin1Char('@')))
            return rrEmailIncomplete;
        if (!isEmailText(email))
            return rrEmailInvalid;
    }
    if (fields[tcDivision].isEmpty())
        return rrDivisionEmpty;
    if (fields[tcDivision].size() > kTextLimit)
        return rrDivisionLong;
    if (fields[tcLocation].isEmpty())
        return rrLocationEmpty;
    if (fields[tcLocation].size() > kTextLimit)
        return rrLocationLong;

    if (fields[tcHireDate].isEmpty())
        return rrHireDateEmpty;
    TDateParts hired, born;
    if (!isoDate(fields[tcHireDate], hired))
        return rrHireDateInvalid;
    // The day of the import itself is still accepted, and so is a hire date exactly 100 whole
    // years back.
    if (hired > FToday)
        return rrHireDateFuture;
    if (wholeYearsBetween(hired, FToday) > 100)
        return rrHireDateOld;
    if (fields[tcBirthDate].isEmpty())
        return rrBirthDateEmpty;
    if (!isoDate(fields[tcBirthDate], born))
        return rrBirthDateInvalid;
    // As the hire date is not in the future by now, this also rules out a birth date after today.
    if (hired < born)
        return rrHireBeforeBirth;
    // Thirteen whole years are refused, so 14 is the lowest age at hire that passes.
    if (wholeYearsBetween(born, hired) <= 13)
        return rrHiredTooYoung;
    if (wholeYearsBetween(born, FToday) > 100)
        return rrBirthDateOld;
    return rrValid;
}

QString TSheetValidator::ruleMessage(int aRule, const QStringList& aFields, int aRowNumber) const
{
    using namespace importtext;
    // Gives an empty text for a field the row does not have, so a short list cannot be overrun.
    auto field = [&](int aColumn) {
        return aColumn < aFields.size() ? aFields[aColumn].trimmed() : QString();
    };
    const QString row = QString::number(aRowNumber);
    // The row number goes into the localized sentence's placeholder; the cases below add the
    // refused text or the limit after it.
    auto message = [&](const QString& aText) { return fillBare(localized(aText), row); };
    switch (aRule) {
    case rrFirstNameEmpty: return message(kFirstNameMissing);
    case rrLastNameEmpty: return message(kLastNameMissing);
    case rrPositionEmpty: return message(kPositionMissing);
    case rrDivisionEmpty: return message(kDivisionMissing);
    case rrLocationEmpty: return message(kLocationMissing);
    case rrHireDateEmpty: return message(kHireDateMissing);
    case rrBirthDateEmpty: return message(kBirthDateMissing);
    // One sentence serves all fields that are too long, so only the limit at its end differs.
    case rrFirstNameLong:
    case rrMiddleNameLong:
    case rrLastNameLong: return message(kTooLong) + overLimit(kNameLimit);
    case rrPositionLong:
    case rrDivisionLong:
    case rrLocationLong: return message(kTooLong) + overLimit(kTextLimit);
    case rrWorkPhone1Long:
    case rrWorkPhone2Long:
    case rrFaxLong:
    case rrMobile1Long:
    case rrMobile2Long: return message(kTooLong) + overLimit(kPhoneLimit);
    case rrEmailLong: return message(kTooLong) + overLimit(kEmailLimit);
    case rrFirstNameChars: return message(kInvalidFirstName) + field(tcFirstName);
    case rrMiddleNameChars: return message(kInvalidMiddleName) + field(tcMiddleName);
    case rrLastNameChars: return message(kInvalidLastName) + field(tcLastName);
    case rrWorkPhone1Chars: return message(kBadWorkPhone1) + field(tcWorkPhone1);
    case rrWorkPhone2Chars: return message(kBadWorkPhone2) + field(tcWorkPhone2);
    case rrFaxChars: return message(kBadFax) + field(tcFax);
    case rrMobile1Chars: return message(kBadMobile1) + field(tcMobile1);
    case rrMobile2Chars: return message(kBadMobile2) + field(tcMobile2);
    case rrEmailInvalid: return message(kInvalidEmail) + field(tcEmail);
    case rrEmailIncomplete: return message(kIncompleteEmail) + field(tcEmail);
    case rrHireDateInvalid:
    case rrHireDateFuture:
    case rrHireDateOld: return message(kBadHireDate) + field(tcHireDate);
    case rrBirthDateInvalid:
    case rrBirthDateOld: return message(kBadBirthDate) + field(tcBirthDate);
    case rrHireBeforeBirth:
    // These sentences are put together here: the row number in brackets, then the sentence in
    // lower case by the rules of the report's language.
    case rrHiredTooYoung: {
        const QString sentence = localized(aRule == rrHireBeforeBirth ? kHireBeforeBirth : kHiredTooYoung);
        return QStringLiteral(" [") + row + QStringLiteral("] ") + QLocale(FRules.Language).toLower(sentence);
    }
    // A rule without a case of its own is reported as a wrong number of values.
    default: return message(kWrongValueCount);
    }
}

void TSheetValidator::validateRow(QString aRowText, const QString& aSheetTitle, int aRowNumber,
                                  TRowErrors& aErrors, QStringList& aValidRows) const
{
    const QString message = rowError(std::move(aRowText), aRowNumber, aValidRows);
    if (!message.isNull())
        addRowError(message, aSheetTitle, aErrors);
}

QString TSheetValidator::rowError(QString aRowText, int aRowNumber, QStringList& aValidRows) const
{
    // Checked before the rules, because with a wrong count the fields would be assigned to the
    // wrong columns.
    if (aRowText.count(QChar(kFieldSeparator)) != kTemplateColumnCount - 1)
        return fillBare(localized(importtext::kWrongValueCount), QString::number(aRowNumber));
    const int rule = checkRules(aRowText);
    if (rule == rrValid) {
        // Trimming may take the blank of an empty last field but no separator, so a stored row
        // still splits into 15 fields.
        aValidRows.append(std::move(aRowText).trimmed());
        // The null text is the sign for a valid row that judgeRow and validateRow test for.
        return {};
    }
    return ruleMessage(rule, aRowText.split(QChar(kFieldSeparator)), aRowNumber);
}

void TSheetValidator::addRowError(const QString& aMessage, const QString& aSheetTitle,
                                  TRowErrors& aErrors) const
{
    // The heading is repeated only when the title changes, so errors have to arrive sheet by
    // sheet. HasLastSheet tells the very first error from one whose sheet has an empty title.
    if (!aErrors.HasLastSheet || aErrors.LastSheet != aSheetTitle) {
        aErrors.Lines.append(fillBare(localized(importtext::kSheet), aSheetTitle));
        aErrors.LastSheet = aSheetTitle;
        aErrors.HasLastSheet = true;
    }
    // The number is the line's position in the list, with headings counted. After a heading and
    // errors 1 and 2, the next sheet's heading takes position 3 and its first error gets number 4.
    aErrors.Lines.append(QString::number(aErrors.Lines.size()) + aMessage);
}

} // namespace qv
