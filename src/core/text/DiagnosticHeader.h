#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include "text/UserLocale.h"

namespace qv {

// The line that heads copied banner texts, import reports and backup notes:
// "@quorvista | 1.0.0.0 | <local date and time> UTC+05:00" followed by an
// empty line (CR LF CR LF).
QString diagnosticHeader(const QDateTime& aNow = QDateTime::currentDateTime(),
                         const QLocale& aLocale = userLocale());

// "UTC+hh:mm" / "UTC-hh:mm" for a local time.
QString utcOffsetText(const QDateTime& aLocalTime);

// The user's date and time format for a local time (short date, long time
// without a time-zone name).
QString localDateTimeText(const QDateTime& aLocalTime, const QLocale& aLocale = userLocale());

} // namespace qv
