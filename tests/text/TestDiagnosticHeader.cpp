/*
 * Checks the header of a diagnostic text and its UTC offset with fixed times, offsets and locale,
 * so the results do not depend on the zone or language of the machine.
 */
#include "platform/VersionInfo.h"
#include "text/DiagnosticHeader.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace qv;

TEST(DiagnosticHeader, NamesVersionLocalTimeAndOffset)
{
    const QDateTime almaty(QDate(2026, 2, 28), QTime(9, 5, 7), QTimeZone(5 * 3600));
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    EXPECT_EQ(diagnosticHeader(almaty, russian),
              QStringLiteral("@quorvista | ") + getVersion() + QStringLiteral(" | 28.02.2026 09:05:07 UTC+05:00\r\n\r\n"));
}

TEST(DiagnosticHeader, OffsetSignAndMinutes)
{
    // Offsets are seconds east of UTC: -(3 * 3600 + 30 * 60) is -12600 and must read -03:30, with
    // one sign for hours and minutes together.
    const struct { int seconds; const char* text; } cases[] = {
        {0, "UTC+00:00"}, {5 * 3600 + 45 * 60, "UTC+05:45"}, {-(3 * 3600 + 30 * 60), "UTC-03:30"}, {-10 * 3600, "UTC-10:00"},
    };
    for (const auto& c : cases) {
        const QDateTime time(QDate(2026, 6, 1), QTime(12, 0), QTimeZone(c.seconds));
        EXPECT_EQ(utcOffsetText(time), QString::fromLatin1(c.text));
    }
}
