/*
 * Turns build settings into version, file and vendor texts, and orders dotted version strings by
 * the value of their parts.
 */
#include "platform/VersionInfo.h"

#include "BuildSettings.h"

#include <QStringList>
#include <QUrl>

namespace qv {

QString getVersion()
{
    return QStringLiteral("%1.%2.%3.0")
        .arg(build::kVersionMajor)
        .arg(build::kVersionMinor)
        .arg(build::kVersionPatch);
}

QString getFileInfo(int aKind)
{
    switch (aKind) {
    case 1: return QString::fromUtf8(build::kCopyright);
    case 2: return QString::fromUtf8(build::kOriginalFilename);
    default: return {};
    }
}

QString vendorWebsiteHost()
{
    const QUrl url(QString::fromUtf8(build::kVendorSite));
    // An address without a scheme, such as "example.org", parses as a path with no host, so the
    // whole text is returned instead.
    return url.host().isEmpty() ? url.toString() : url.host();
}

int compareVersions(const QString& a, const QString& b)
{
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    const qsizetype count = qMax(left.size(), right.size());
    for (qsizetype i = 0; i < count; ++i) {
        // toLongLong gives 0 for a missing part or one that is not a number.
        const qlonglong x = i < left.size() ? left.at(i).toLongLong() : 0;
        const qlonglong y = i < right.size() ? right.at(i).toLongLong() : 0;
        // The first difference decides: "1.10" is above "1.9" because 10 > 9, while "1.2" equals
        // "1.2.0".
        if (x != y)
            return x > y ? 1 : -1;
    }
    return 0;
}

} // namespace qv
