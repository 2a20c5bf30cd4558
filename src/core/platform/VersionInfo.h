#pragma once

#include <QString>

namespace qv {

// The program's version as "major.minor.release.build".
QString getVersion();

// 1: the copyright text, 2: the executable's original file name.
QString getFileInfo(int aKind);

// The host of the vendor website (a build setting), as reports and notes end.
QString vendorWebsiteHost();

// Compares dotted versions part by part as integers (a missing or non-numeric
// part counts as 0): 1 when a is greater, -1 when b is greater, else 0.
int compareVersions(const QString& a, const QString& b);

} // namespace qv
