#include "import/SheetTemplate.h"

#include "BuildSettings.h"
#include "import/ImportTexts.h"
#include "import/SheetDates.h"
#include "platform/Clock.h"
#include "text/LocaleState.h"
#include "text/LocalizedText.h"

#include <QDateTime>

namespace qv {

namespace {

struct THeaderRow {
    const char16_t* En;
    const char16_t* Kk;
    const char16_t* Ru;
    const char16_t* Uk;
};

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

bool isNameText(const QString& aText)
{
    for (const char32_t code : aText.toUcs4())
        if (!QChar::isLetter(code) && code != U' ' && code != U'-' && code != U'\'')
            return false;
    return true;
}

bool isPhoneText(const QString& aText)
{
    static const QString allowed = QStringLiteral("(),+- 0123456789");
    for (const QChar c : aText)
        if (!allowed.contains(c))
            return false;
    return true;
}

bool isEmailText(const QString& aText)
{
    static const char* const forbidden[] = {" ", ".-", "-.", "._", "_.", "_-", "-_", ".."};
    for (const char* part : forbidden)
        if (aText.contains(QLatin1String(part)))
            return false;
    for (const char32_t code : aText.toUcs4())
        if (!QChar::isLetterOrNumber(code) && code != U'@' && code != U'_' && code != U'-' && code != U'.')
            return false;
    if (aText.count(QLatin1Char('@')) != 1)
        return false;
    const QList<uint> codes = aText.toUcs4();
    return !codes.isEmpty() && QChar::isLetterOrNumber(codes.last());
}

// The phone rules of columns 4 to 8: allowed characters, then length.
int phoneRule(const QString& aField, int aCharsCode)
{
    if (!isPhoneText(aField))
        return aCharsCode;
    if (aField.size() > 20)
        return aCharsCode + 1;
    return rrValid;
}

QDate isoDate(const QString& aText)
{
    QDate date = QDate::fromString(aText, Qt::ISODate);
    if (!date.isValid())
        date = QDateTime::fromString(aText, Qt::ISODate).date();
    return date;
}

} // namespace

QString templateHeader(int aColumn, const QString& aLanguage)
{
    if (aColumn < 0 || aColumn >= kTemplateColumnCount)
        return {};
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
    if (!rules.Today.isValid())
        rules.Today = QDateTime::fromSecsSinceEpoch(clock().nowLocalSeconds(), Qt::UTC).date();
    return rules;
}

TSheetValidator::TSheetValidator(const TSheetRules& aRules) : FRules(aRules.resolved())
{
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
        const bool present = aSheet.contains(column, 0);
        const TXCell* cell = aSheet.findCell(column, 0);
        const QString text = cell ? cell->Data.trimmed() : QString();
        if (present && text == templateHeader(column, FRules.Language))
            continue;
        QString message = localized(importtext::kHeaderMismatch);
        message = present ? fillBare(message, text) : message.remove(QStringLiteral(" \"%\""));
        aErrors.append(sheetLine + QLatin1Char(' ') + message + templateLink(FRules.Language));
    }
}

QString TSheetValidator::dateText(const QString& aText, TXCellType aType) const
{
    // A number is a serial date: written in the user's format, or as a
    // number cell stores it.
    auto readNumber = [&](const QString& aNumber, double& aValue) {
        bool ok = false;
        aValue = FRules.NumberLocale.toDouble(aNumber, &ok);
        if (!ok && aType == XCommon)
            aValue = QLocale::c().toDouble(aNumber, &ok);
        return ok;
    };
    double serial = 0;
    QDate date;
    if (aText.endsWith(QLatin1String(".0")) && readNumber(aText.chopped(2), serial))
        date = serialToDate(serial);
    else if (readNumber(aText, serial))
        date = serialToDate(serial);
    else
        date = readLocaleDate(aText, FRules.DateOrder, FRules.Today);
    return date.isValid() ? date.toString(Qt::ISODate).left(10) : QString();
}

QString TSheetValidator::cellText(const TXSheet& aSheet, int aRow, int aColumn) const
{
    const TXCell* cell = aSheet.findCell(aColumn, aRow);
    if (!cell)
        return {};
    if (cell->IsMerged)
        return kSeparator;
    QString text = cell->Data.trimmed();
    text.remove(QChar(kFieldSeparator)).remove(QLatin1Char('!')).remove(QLatin1Char('*'));
    text.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1String("&#xA;"), QLatin1String(" "));
    text = text.trimmed();
    if ((aColumn == tcHireDate || aColumn == tcBirthDate) && !text.isEmpty())
        text = dateText(text, cell->CellType);
    return text;
}

QString TSheetValidator::rowText(const TXSheet& aSheet, int aRow) const
{
    QString row;
    for (int column = 0; column < kTemplateColumnCount; ++column) {
        if (column > 0)
            row += QChar(kFieldSeparator);
        const QString text = cellText(aSheet, aRow, column);
        row += text.isEmpty() ? QStringLiteral(" ") : text;
    }
    return row;
}

int TSheetValidator::checkRules(const QString& aRowText) const
{
    QStringList fields = aRowText.split(QChar(kFieldSeparator));
    while (fields.size() < kTemplateColumnCount)
        fields.append(QString());
    for (QString& field : fields)
        field = field.trimmed();

    const QString& first = fields[tcFirstName];
    if (first.isEmpty()) return rrFirstNameEmpty;
    if (first.size() > 50) return rrFirstNameLong;
    if (!isNameText(first)) return rrFirstNameChars;
    const QString& middle = fields[tcMiddleName];
    if (!middle.isEmpty()) {
        if (middle.size() > 50) return rrMiddleNameLong;
        if (!isNameText(middle)) return rrMiddleNameChars;
    }
    const QString& last = fields[tcLastName];
    if (last.isEmpty()) return rrLastNameEmpty;
    if (last.size() > 50) return rrLastNameLong;
    if (!isNameText(last)) return rrLastNameChars;
    if (fields[tcPosition].isEmpty()) return rrPositionEmpty;
    if (fields[tcPosition].size() > 1000) return rrPositionLong;
    const int phoneCodes[] = {rrWorkPhone1Chars, rrWorkPhone2Chars, rrFaxChars, rrMobile1Chars, rrMobile2Chars};
    for (int i = 0; i < 5; ++i)
        if (const int rule = phoneRule(fields[tcWorkPhone1 + i], phoneCodes[i]))
            return rule;
    const QString& email = fields[tcEmail];
    if (!email.isEmpty()) {
        if (email.size() > 100) return rrEmailLong;
        if (!email.contains(QLatin1Char('@'))) return rrEmailIncomplete;
        if (!isEmailText(email)) return rrEmailInvalid;
    }
    if (fields[tcDivision].isEmpty()) return rrDivisionEmpty;
    if (fields[tcDivision].size() > 1000) return rrDivisionLong;
    if (fields[tcLocation].isEmpty()) return rrLocationEmpty;
    if (fields[tcLocation].size() > 1000) return rrLocationLong;

    const QDate today = FRules.Today;
    if (fields[tcHireDate].isEmpty()) return rrHireDateEmpty;
    const QDate hired = isoDate(fields[tcHireDate]);
    if (!hired.isValid()) return rrHireDateInvalid;
    if (hired > today) return rrHireDateFuture;
    if (wholeYearsBetween(hired, today) > 100) return rrHireDateOld;
    if (fields[tcBirthDate].isEmpty()) return rrBirthDateEmpty;
    const QDate born = isoDate(fields[tcBirthDate]);
    if (!born.isValid()) return rrBirthDateInvalid;
    if (hired < born) return rrHireBeforeBirth;
    if (wholeYearsBetween(born, hired) <= 13) return rrHiredTooYoung;
    if (wholeYearsBetween(born, today) > 100) return rrBirthDateOld;
    return rrValid;
}

QString TSheetValidator::ruleMessage(int aRule, const QStringList& aFields, int aRowNumber) const
{
    using namespace importtext;
    auto field = [&](int aColumn) { return aColumn < aFields.size() ? aFields[aColumn].trimmed() : QString(); };
    const QString row = QString::number(aRowNumber);
    auto message = [&](const QString& aText) { return fillBare(localized(aText), row); };
    switch (aRule) {
    case rrFirstNameEmpty: return message(kFirstNameMissing);
    case rrLastNameEmpty: return message(kLastNameMissing);
    case rrPositionEmpty: return message(kPositionMissing);
    case rrDivisionEmpty: return message(kDivisionMissing);
    case rrLocationEmpty: return message(kLocationMissing);
    case rrHireDateEmpty: return message(kHireDateMissing);
    case rrBirthDateEmpty: return message(kBirthDateMissing);
    case rrFirstNameLong: case rrMiddleNameLong: case rrLastNameLong:
        return message(kTooLong) + QStringLiteral("50+");
    case rrPositionLong: case rrDivisionLong: case rrLocationLong:
        return message(kTooLong) + QStringLiteral("1000+");
    case rrWorkPhone1Long: case rrWorkPhone2Long: case rrFaxLong: case rrMobile1Long: case rrMobile2Long:
        return message(kTooLong) + QStringLiteral("20+");
    case rrEmailLong: return message(kTooLong) + QStringLiteral("100+");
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
    case rrHireDateInvalid: case rrHireDateFuture: case rrHireDateOld:
        return message(kBadHireDate) + field(tcHireDate);
    case rrBirthDateInvalid: case rrBirthDateOld:
        return message(kBadBirthDate) + field(tcBirthDate);
    case rrHireBeforeBirth: case rrHiredTooYoung: {
        const QString sentence = localized(aRule == rrHireBeforeBirth ? kHireBeforeBirth : kHiredTooYoung);
        return QStringLiteral(" [") + row + QStringLiteral("] ") + QLocale(FRules.Language).toLower(sentence);
    }
    default: return message(kWrongValueCount);
    }
}

void TSheetValidator::validateRow(const QString& aRowText, const QString& aSheetTitle, int aRowNumber,
                                  TRowErrors& aErrors, QStringList& aValidRows) const
{
    QString message;
    if (aRowText.count(QChar(kFieldSeparator)) != kTemplateColumnCount - 1) {
        message = fillBare(localized(importtext::kWrongValueCount), QString::number(aRowNumber));
    } else {
        const int rule = checkRules(aRowText);
        if (rule == rrValid) {
            aValidRows.append(aRowText.trimmed());
            return;
        }
        message = ruleMessage(rule, aRowText.split(QChar(kFieldSeparator)), aRowNumber);
    }
    if (!aErrors.HasLastSheet || aErrors.LastSheet != aSheetTitle) {
        aErrors.Lines.append(fillBare(localized(importtext::kSheet), aSheetTitle));
        aErrors.LastSheet = aSheetTitle;
        aErrors.HasLastSheet = true;
    }
    aErrors.Lines.append(QString::number(aErrors.Lines.size()) + message);
}

} // namespace qv
