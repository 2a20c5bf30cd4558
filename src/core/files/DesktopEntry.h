#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

// A freedesktop desktop entry (a menu entry or a desktop launcher): groups of
// "Key=Value" lines. Values are kept unescaped; toText escapes them again, so
// a path with blanks, quotes, dollar signs or backslashes stays one value and
// one command-line argument whatever it holds.
class TDesktopEntry {
public:
    // Keys in the order they were set or read.
    using TGroup = QList<QPair<QString, QString>>;

    // The entry's text: "[Group]" headers and escaped values, UTF-8.
    QByteArray toText() const;
    // Reads an entry; comments and blank lines are dropped, a line that is
    // neither a header nor "Key=Value" is ignored.
    static TDesktopEntry fromText(const QByteArray& aText);

    void set(const QString& aGroup, const QString& aKey, const QString& aValue);
    // The value, or nothing when the group or key is missing.
    std::optional<QString> value(const QString& aGroup, const QString& aKey) const;
    QStringList groups() const;

private:
    QList<QPair<QString, TGroup>> FGroups;
};

inline const QString kDesktopEntryGroup = QStringLiteral("Desktop Entry");

// The string escapes of an entry's values (\s \n \t \r \\), both ways.
QString escapeDesktopValue(const QString& aValue);
QString unescapeDesktopValue(const QString& aValue);

// One argument of an Exec value, quoted so that it is taken literally: in
// double quotes, with ", `, $ and \ escaped and % doubled. Nothing when the
// text cannot be an argument at all (empty, or holding a control character).
std::optional<QString> quoteExecArgument(const QString& aArgument);
// The arguments of an (unescaped) Exec value: the inverse of joining quoted
// arguments with blanks. Nothing when the quoting is broken.
std::optional<QStringList> splitExec(const QString& aExec);

} // namespace qv
