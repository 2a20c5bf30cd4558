#pragma once

#include <QRegularExpression>
#include <QString>

namespace qv::test {

// The random names a generated script stores its three files under, read
// back from the script text.
struct TStoredNames {
    QString Base;
    QString Info;
    QString List;
};

inline QString storedNameOf(const QString& aScript, const char* aVariable)
{
    const QRegularExpression pattern(QStringLiteral("\\$%1 = __DIR__ \\. DIRECTORY_SEPARATOR \\. '([A-Za-z0-9]+\\.txt)'")
                                         .arg(QLatin1String(aVariable)));
    return pattern.match(aScript).captured(1);
}

inline TStoredNames storedNames(const QString& aScript)
{
    return {storedNameOf(aScript, "fileBase"), storedNameOf(aScript, "fileInfo"), storedNameOf(aScript, "hashList")};
}

} // namespace qv::test
