/*
 * Turns what is typed or stored as a website address into a clean host name, and a URL into the
 * form that is sent. The field's text goes through filterWebsiteAddress, which
 * settleWebsiteAddress repeats until nothing changes; websiteAddressOf then puts the scheme in
 * front. requestUrl works apart from these: it splits a URL and lets convertHost encode the host
 * alone. The functions share no state.
 */
#include "exchange/WebsiteAddress.h"

#include "exchange/Punycode.h"

#include <QStringList>

#include <algorithm>

namespace qv {

namespace {

bool isAscii(const QString& aText)
{
    return std::all_of(aText.begin(), aText.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// An empty label counts as ASCII, since all_of is true for an empty range, so "a..b" comes back
// unchanged and gets no stray "xn--".
QString convertHost(const QString& aHost)
{
    QStringList labels = aHost.split(QLatin1Char('.'));
    for (QString& label : labels) {
        if (!isAscii(label))
            label = QStringLiteral("xn--") + punycodeEncode(label);
    }
    return labels.join(QLatin1Char('.'));
}

// Replaces every occurrence of aFrom; true when there was one.
bool replaceAll(QString& aText, const QString& aFrom, const QString& aTo)
{
    if (!aText.contains(aFrom))
        return false;
    // One replace() is not enough: "a...b" first becomes "a..b" and needs a second turn to reach
    // "a.b". The loop ends because aTo is shorter than aFrom in the calls below.
    while (aText.contains(aFrom))
        aText.replace(aFrom, aTo);
    return true;
}

bool cutFrom(QString& aText, QChar aMark)
{
    const qsizetype at = aText.indexOf(aMark);
    if (at < 0)
        return false;
    aText.truncate(at);
    return true;
}

bool removeLeading(QString& aText, QChar aMark)
{
    if (!aText.startsWith(aMark))
        return false;
    aText.remove(0, 1);
    return true;
}

// Letters of any script stay, so international names survive. Characters outside the basic plane
// are dropped, as their surrogate halves are not letters.
bool keepHostCharacters(QString& aText)
{
    QString kept;
    kept.reserve(aText.size());
    for (QChar c : std::as_const(aText)) {
        if (c.isLetter() || c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.'))
            kept.append(c);
    }
    if (kept.size() == aText.size())
        return false;
    aText = kept;
    return true;
}

} // namespace

QString requestUrl(const QString& aUrl)
{
    QString scheme;
    QString rest = aUrl;
    for (const QLatin1String prefix : {QLatin1String("http://"), QLatin1String("https://")}) {
        if (rest.startsWith(prefix, Qt::CaseInsensitive)) {
            scheme = rest.left(prefix.size());
            rest.remove(0, prefix.size());
            break;
        }
    }
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    const QString host = slash < 0 ? rest : rest.left(slash);
    const QString path = slash < 0 ? QString() : rest.mid(slash);
    return scheme + convertHost(host) + path;
}

TFilteredAddress filterWebsiteAddress(const QString& aText, int aCaret)
{
    TFilteredAddress result{aText.toLower(), aCaret};
    int steps = 0;
    if (result.Text.contains(QLatin1Char(' '))) {
        result.Text.remove(QLatin1Char(' '));
        ++steps;
    }
    const QString schemeMark = QStringLiteral("://");
    for (qsizetype at = result.Text.indexOf(schemeMark, 0, Qt::CaseInsensitive); at >= 0;
         at = result.Text.indexOf(schemeMark, 0, Qt::CaseInsensitive)) {
        result.Text.remove(0, at + schemeMark.size());
        ++steps;
    }
    steps += cutFrom(result.Text, QLatin1Char('/'));
    steps += cutFrom(result.Text, QLatin1Char(':'));
    steps += removeLeading(result.Text, QLatin1Char('.'));
    steps += removeLeading(result.Text, QLatin1Char('-'));
    steps += replaceAll(result.Text, QStringLiteral(".."), QStringLiteral("."));
    steps += replaceAll(result.Text, QStringLiteral(".-"), QStringLiteral("."));
    steps += replaceAll(result.Text, QStringLiteral("-."), QStringLiteral("-"));
    steps += keepHostCharacters(result.Text);
    result.Caret = std::clamp(aCaret - steps, 0, int(result.Text.size()));
    return result;
}

// One pass can uncover new work: "-.a" loses its hyphen after the leading dot was looked for,
// giving ".a", and the second pass gives "a". A caret at 3 moves to 2, then 1.
TFilteredAddress settleWebsiteAddress(const QString& aText, int aCaret)
{
    // A pass that changes an already filtered text makes it shorter, so a
    // few passes settle it; the bound only guards against surprises.
    constexpr int kMaxPasses = 32;
    TFilteredAddress result = filterWebsiteAddress(aText, aCaret);
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        const TFilteredAddress next = filterWebsiteAddress(result.Text, result.Caret);
        if (next.Text == result.Text)
            break;
        result = next;
    }
    return result;
}

QString websiteAddressOf(const QString& aHost)
{
    return QString::fromLatin1(kHttpsPrefix) + aHost.trimmed().toLower();
}

bool isPlausibleHost(const QString& aHost)
{
    return !aHost.isEmpty() && aHost.contains(QLatin1Char('.')) && !aHost.startsWith(QLatin1Char('.'))
        && !aHost.endsWith(QLatin1Char('.')) && !aHost.endsWith(QLatin1Char('-'));
}

} // namespace qv
