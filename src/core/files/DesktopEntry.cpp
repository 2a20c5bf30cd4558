/*
 * Reads and writes desktop entry files and the command line inside their Exec values. Two layers
 * of escaping are kept apart: quoteExecArgument and splitExec handle single arguments, while
 * toText and fromText escape and unescape the whole value around them. The argument a$b is quoted
 * as "a\$b" and stored as "a\\$b"; reading undoes the layers in the opposite order. The groups
 * live in ordered lists, filled through set.
 */
#include "files/DesktopEntry.h"

namespace qv {

namespace {

bool hasControlCharacter(const QString& aText)
{
    for (QChar c : aText)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

} // namespace

QString escapeDesktopValue(const QString& aValue)
{
    QString out;
    out.reserve(aValue.size());
    for (qsizetype i = 0; i < aValue.size(); ++i) {
        const QChar c = aValue.at(i);
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case ' ':
            // Only a leading blank would be lost when the line is read.
            out += i == 0 ? QLatin1String("\\s") : QLatin1String(" ");
            break;
        default: out += c;
        }
    }
    return out;
}

QString unescapeDesktopValue(const QString& aValue)
{
    QString out;
    out.reserve(aValue.size());
    for (qsizetype i = 0; i < aValue.size(); ++i) {
        const QChar c = aValue.at(i);
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 == aValue.size()) {
            out += c;
            continue;
        }
        const QChar next = aValue.at(++i);
        switch (next.unicode()) {
        case 's': out += QLatin1Char(' '); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case '\\': out += QLatin1Char('\\'); break;
        default:
            // Not a string escape: it belongs to the Exec quoting and stays.
            out += c;
            out += next;
        }
    }
    return out;
}

// The checks come first because quoting cannot help an empty text or a control character. For
// example, 5% "x" becomes "5%% \"x\"", which splitExec turns back into the same text.
std::optional<QString> quoteExecArgument(const QString& aArgument)
{
    if (aArgument.isEmpty() || hasControlCharacter(aArgument))
        return std::nullopt;
    QString out = QStringLiteral("\"");
    for (QChar c : aArgument) {
        switch (c.unicode()) {
        case '"':
        case '`':
        case '$':
        case '\\':
            out += QLatin1Char('\\');
            out += c;
            break;
        case '%': out += QLatin1String("%%"); break;
        default: out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

// A scanner with two flags: quoted says whether blanks and backslashes are special, inArgument
// whether there is an argument to store. Quotes may start or end inside a word, so ab"c d"e is the
// one argument "abc de". A single % is kept, so %f comes back as %f.
std::optional<QStringList> splitExec(const QString& aExec)
{
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < aExec.size(); ++i) {
        const QChar c = aExec.at(i);
        if (quoted) {
            if (c == QLatin1Char('\\')) {
                if (i + 1 == aExec.size())
                    return std::nullopt;
                current += aExec.at(++i);
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else if (c == QLatin1Char('%') && i + 1 < aExec.size() && aExec.at(i + 1) == QLatin1Char('%')) {
                current += c;
                ++i;
            } else {
                current += c;
            }
            continue;
        }
        if (c == QLatin1Char(' ')) {
            // Without the flag a run of blanks would yield empty arguments.
            if (inArgument)
                arguments.append(current);
            current.clear();
            inArgument = false;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            // Set at the opening quote, so that "" counts as an argument although it adds no
            // character.
            inArgument = true;
        } else if (c == QLatin1Char('%') && i + 1 < aExec.size() && aExec.at(i + 1) == QLatin1Char('%')) {
            current += c;
            inArgument = true;
            ++i;
        } else {
            current += c;
            inArgument = true;
        }
    }
    // The text ended inside a quoted part, so where the last argument ends is unknown.
    if (quoted)
        return std::nullopt;
    if (inArgument)
        arguments.append(current);
    return arguments;
}

// Replaces the value of a known key in its old place and appends a new key or group at the end.
// Group names and keys therefore stay unique, and the order of first appearance is the order
// toText writes.
void TDesktopEntry::set(const QString& aGroup, const QString& aKey, const QString& aValue)
{
    for (auto& group : FGroups) {
        if (group.first != aGroup)
            continue;
        for (auto& entry : group.second)
            if (entry.first == aKey) {
                entry.second = aValue;
                return;
            }
        group.second.append({aKey, aValue});
        return;
    }
    FGroups.append({aGroup, TGroup{{aKey, aValue}}});
}

std::optional<QString> TDesktopEntry::value(const QString& aGroup, const QString& aKey) const
{
    for (const auto& group : FGroups) {
        if (group.first != aGroup)
            continue;
        for (const auto& entry : group.second)
            if (entry.first == aKey)
                return entry.second;
    }
    return std::nullopt;
}

QStringList TDesktopEntry::groups() const
{
    QStringList names;
    for (const auto& group : FGroups)
        names.append(group.first);
    return names;
}

// Escaping turns line breaks inside a value into \n, which keeps it on one line. Group names and
// keys are written unescaped, so they must not hold line breaks themselves.
QByteArray TDesktopEntry::toText() const
{
    QString text;
    for (const auto& group : FGroups) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QLatin1Char('[') + group.first + QStringLiteral("]\n");
        for (const auto& entry : group.second)
            text += entry.first + QLatin1Char('=') + escapeDesktopValue(entry.second) + QLatin1Char('\n');
    }
    return text.toUtf8();
}

TDesktopEntry TDesktopEntry::fromText(const QByteArray& aText)
{
    TDesktopEntry entry;
    QString group;
    for (const QByteArray& raw : aText.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Skips lines before the first header, lines without "=" (-1) and lines with an empty key
        // (0). The first "=" divides, so "Exec=env A=1" keeps "env A=1" as its value.
        if (group.isEmpty() || equals <= 0)
            continue;
        // Trimming comes before unescaping; the other way round, a leading blank stored as \s
        // would be trimmed away.
        entry.set(group, line.left(equals).trimmed(), unescapeDesktopValue(line.mid(equals + 1).trimmed()));
    }
    return entry;
}

} // namespace qv
