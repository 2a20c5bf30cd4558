#include "services/EmblemMotion.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// The window's design size: the view is one pixel taller than the client
// area while the border line shows.
constexpr int kWidth = 958;
constexpr int kView = 640;

TEST(EmblemMotion, DotsStartBelowTheViewAndMeetInACentredGrid)
{
    // Columns left of, on and right of the centre line, just under the view.
    const int columns[] = {455, 471, 487};
    for (int tag = 1; tag <= kEmblemDots; ++tag)
        EXPECT_EQ(emblemStartPosition(tag, kWidth, kView), QPoint(columns[(tag - 1) % 3], kView)) << tag;
    EXPECT_EQ(emblemGridOrigin(kWidth, kView), QPoint(455, 296));

    TEmblemRequest request;
    request.ClientWidth = kWidth;
    request.ViewHeight = kView;
    request.Intro = true;
    for (int i = 0; i < kEmblemDots; ++i) {
        const TEmblemMove move = emblemMove(i, request);
        EXPECT_EQ(move.Target, QPoint(455 + (i % 3) * 16, 296 + (i / 3) * 16)) << i;
        EXPECT_EQ(move.Alpha, 255);
        EXPECT_EQ(move.Delay, 0) << "the intro's dots all set off at once";
    }
}

// Each kind of move: where the dots go, how bright, how soon after one
// another, and the range their durations are drawn from.
TEST(EmblemMotion, EachKindOfMoveKeepsItsTargetsAlphaAndTiming)
{
    struct {
        const char* Name;
        bool Intro, Locked;
        QRect Panel;
        int TopOfFirstRow;
        int Alpha[9];
        int Stagger;
        int Shortest, Longest;
        QEasingCurve::Type Ease;
    } cases[] = {
        {"intro",
         true,
         false,
         {},
         296,
         {255, 255, 255, 255, 255, 255, 255, 255, 255},
         0,
         500,
         1999,
         QEasingCurve::OutQuad},
        // Up and away: rows end above the view (an eighth of the grid's top).
        {"leaving", false, true, {}, -37, {0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 1000, 4999, QEasingCurve::InQuad},
        {"back into the grid",
         false,
         false,
         {},
         296,
         {255, 255, 255, 255, 255, 255, 255, 255, 255},
         300,
         500,
         2999,
         QEasingCurve::OutQuad},
        // A setup step's panel over the lower two rows dims the dots above it.
        {"over a panel",
         false,
         false,
         QRect(0, 320, kWidth, 100),
         296,
         {255, 255, 255, 25, 25, 25, 25, 25, 25},
         300,
         500,
         2999,
         QEasingCurve::OutQuad},
    };
    for (const auto& c : cases) {
        TEmblemRequest request;
        request.ClientWidth = kWidth;
        request.ViewHeight = kView;
        request.Intro = c.Intro;
        request.Locked = c.Locked;
        request.DimPanel = c.Panel;
        int shortest = 1 << 30, longest = 0;
        // Many draws so that the range shows.
        for (int round = 0; round < 200; ++round) {
            for (int i = 0; i < kEmblemDots; ++i) {
                const TEmblemMove move = emblemMove(i, request);
                shortest = qMin(shortest, move.Duration);
                longest = qMax(longest, move.Duration);
                if (round > 0)
                    continue;
                EXPECT_EQ(move.Target.y(), c.TopOfFirstRow + (i / 3) * 16) << c.Name << " dot " << i;
                EXPECT_EQ(move.Alpha, c.Alpha[i]) << c.Name << " dot " << i;
                EXPECT_EQ(move.Delay, i == 0 ? 0 : c.Stagger) << c.Name << " dot " << i;
                EXPECT_EQ(move.Ease, c.Ease) << c.Name;
            }
        }
        EXPECT_GE(shortest, c.Shortest) << c.Name;
        EXPECT_LE(longest, c.Longest) << c.Name;
        EXPECT_LT(shortest, c.Shortest + 200) << c.Name << ": the lower end is reached";
        EXPECT_GT(longest, c.Longest - 200) << c.Name << ": the upper end is reached";
    }
}

TEST(EmblemMotion, ADraggedDotDriftsBackInNineSecondsOnEveryEasing)
{
    const QPoint from(120, 540);
    const QPoint to(471, 312);
    const qint64 start = 1'000'000;
    for (int ease = 0; ease < 7; ++ease) {
        const TEmblemDrift drift(from, to, start, ease);
        EXPECT_EQ(drift.positionAt(start - 5), from) << ease;
        EXPECT_EQ(drift.positionAt(start), from) << ease;
        EXPECT_EQ(drift.positionAt(start + kEmblemDriftDuration), to) << ease;
        EXPECT_EQ(drift.positionAt(start + 60000), to) << ease;
        EXPECT_FALSE(drift.finishedAt(start + kEmblemDriftDuration - 1)) << ease;
        EXPECT_TRUE(drift.finishedAt(start + kEmblemDriftDuration)) << ease;

        // It starts fast and settles softly: past half the way at half the
        // time, and every step goes towards the place, never beyond it.
        const QPoint half = drift.positionAt(start + kEmblemDriftDuration / 2);
        EXPECT_GT(half.x() - from.x(), (to.x() - from.x()) / 2) << ease;
        EXPECT_LT(half.y() - from.y(), (to.y() - from.y()) / 2) << ease;
        QPoint last = from;
        for (qint64 t = 0; t <= kEmblemDriftDuration; t += 250) {
            const QPoint now = drift.positionAt(start + t);
            EXPECT_GE(now.x(), last.x()) << ease << " at " << t;
            EXPECT_LE(now.y(), last.y()) << ease << " at " << t;
            EXPECT_LE(now.x(), to.x()) << ease << " at " << t;
            EXPECT_GE(now.y(), to.y()) << ease << " at " << t;
            last = now;
        }
    }
    // Seven different easings, and any number picks one of them.
    QSet<int> kinds;
    for (int ease = 0; ease < 7; ++ease)
        kinds.insert(int(TEmblemDrift::easeOf(ease)));
    EXPECT_EQ(kinds.size(), 7);
    EXPECT_EQ(TEmblemDrift::easeOf(9), TEmblemDrift::easeOf(2));
    EXPECT_EQ(TEmblemDrift::easeOf(-1), TEmblemDrift::easeOf(6));
}

} // namespace
