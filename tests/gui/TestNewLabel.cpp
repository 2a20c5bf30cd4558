/*
 * Checks a label that reads small size, bold and colour tags by comparing its heights with
 * QFontMetrics and its painted pixels with the expected rows and colours. The helpers and the
 * fixture share one font, so the expected values are computed from it and not written as fixed
 * pixel counts. Height tests only hand a text and a width to getHeight. Drawing tests size the
 * label, set its text, render it onto a white image and scan bands of rows that are multiples of
 * FLine.
 */
#include "shell/TNewLabel.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace qv;

namespace {

QFont labelFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    return font;
}

// Zero keeps the 16-pixel base font. A positive value replaces it, since a QFont holds either a
// pixel size or a point size, so heightAt(21) is the line that an s=21 tag should give.
int heightAt(int aPoints, bool aBold = false)
{
    QFont font = labelFont();
    font.setBold(aBold);
    if (aPoints > 0)
        font.setPointSize(aPoints);
    return QFontMetrics(font).height();
}

int widthOf(const QString& aText)
{
    return QFontMetrics(labelFont()).horizontalAdvance(aText);
}

// Counts the pixels of one colour in a band of rows.
int countColour(const QImage& aImage, int aTop, int aBottom, QRgb aColour)
{
    // Only exact matches count, so the blended pixels at smoothed glyph edges are left out. The
    // band excludes aBottom and is clamped to the image, which lets neighbouring lines share a
    // boundary.
    int count = 0;
    for (int y = std::max(0, aTop); y < std::min(aBottom, aImage.height()); ++y)
        for (int x = 0; x < aImage.width(); ++x)
            if (aImage.pixel(x, y) == aColour)
                ++count;
    return count;
}

} // namespace

class NewLabel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The label must get the same font that heightAt measures, or FLine would not be its line
        // height.
        FLabel.setFont(labelFont());
        FLine = heightAt(0);
    }
    TNewLabel FLabel;
    int FLine = 0;
};

TEST_F(NewLabel, SizeTagsMakeTheirLineTallerAndEmptyLinesKeepTheBaseHeight)
{
    // A CR LF pair is one break, so "a\r\n\r\nb" has three lines. In the error text the tagged
    // line takes the 21-point height, and the empty line and the last one take FLine each.
    struct Case {
        const char* text;
        int expected;
    } cases[] = {
        {"one line", FLine},
        {"a\nb\nc", 3 * FLine},
        {"a\r\n\r\nb", 3 * FLine},
        {"<s=21><b>Error</b></s>\r\n\r\nNo file", heightAt(21) + 2 * FLine},
        {"<s=9>small print", FLine},            // smaller than the label's own size
        {"<S=21>upper-case tag counts for height", heightAt(21)},
        {"<s=x>not a size", FLine},
        {"<c=$00808080>colour does not count</c>", FLine},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FLabel.getHeight(QString::fromUtf8(c.text), 1000), c.expected) << c.text;
}

TEST_F(NewLabel, WrappingCountsOneLineHeightPerPart)
{
    FLabel.setWordWrap(true);
    const QString word = QStringLiteral("word");
    // Room for two words (the fit test counts the blank before a word twice), not three.
    const int two = widthOf(QStringLiteral("word  word")) + 1;
    // Two words fit on a line, so five words split 2 + 2 + 1 into three lines.
    EXPECT_EQ(FLabel.getHeight(QStringLiteral("word word word word word"), two), 3 * FLine);
    EXPECT_EQ(FLabel.getHeight(QStringLiteral("word word"), two), FLine);
    // A single word wider than the label stands on its own line.
    EXPECT_EQ(FLabel.getHeight(QStringLiteral("a incomprehensibilities b"), widthOf(QStringLiteral("ab"))),
              3 * FLine);
    // Bold carries over from one part to the next; its wider runs need more parts.
    const int bold = FLabel.getHeight(QStringLiteral("<b>") + QString(word + QLatin1Char(' ')).repeated(12),
                                      two * 2);
    const int plain = FLabel.getHeight(QString(word + QLatin1Char(' ')).repeated(12), two * 2);
    // Equality is allowed because the wider bold words may still break into the same number of
    // lines.
    EXPECT_GE(bold, plain);
    // Without wrapping the same text is one line.
    FLabel.setWordWrap(false);
    EXPECT_EQ(FLabel.getHeight(QStringLiteral("word word word word word"), two), FLine);
}

TEST_F(NewLabel, TextIsTrimmedWhenSet)
{
    FLabel.setText(QStringLiteral(" \r\n \n "));
    EXPECT_TRUE(FLabel.text().isEmpty());
    FLabel.setText(QStringLiteral("\n  Done \r\n"));
    EXPECT_EQ(FLabel.text(), QStringLiteral("Done"));
}

TEST_F(NewLabel, ColourStaysOpenAcrossLinesAndClosingTheBaseIsHarmless)
{
    FLabel.resize(400, 4 * FLine);
    FLabel.setTextColor(Qt::black);
    // The colour value ends in FF and is expected to paint red, so its lowest byte is the red one.
    FLabel.setText(QStringLiteral("</c>first<c=$000000FF>\nsecond line</c>\nthird line"));
    QImage image(FLabel.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    FLabel.render(&image);
    const QRgb red = qRgb(255, 0, 0), black = qRgb(0, 0, 0);
    // "</c>" on the base colour leaves it black; the colour opened at the end
    // of line 1 paints line 2; line 3 is black again.
    EXPECT_GT(countColour(image, 0, FLine, black), 0);
    EXPECT_EQ(countColour(image, 0, FLine, red), 0);
    EXPECT_GT(countColour(image, FLine, 2 * FLine, red), 0);
    // No black here proves that the line break did not reset the colour.
    EXPECT_EQ(countColour(image, FLine, 2 * FLine, black), 0);
    EXPECT_GT(countColour(image, 2 * FLine, 3 * FLine, black), 0);
    EXPECT_EQ(countColour(image, 2 * FLine, 3 * FLine, red), 0);
}

TEST_F(NewLabel, BoldRunsSitBesideRegularRunsAndStopAtTheLineEnd)
{
    FLabel.resize(600, 3 * FLine);
    FLabel.setText(QStringLiteral("<b>Bold</b> rest\n<b>open bold"));
    QImage image(FLabel.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    FLabel.render(&image);
    // The regular run starts where the bold run ends: ink right of the bold width.
    QFont bold = labelFont();
    bold.setBold(true);
    const int boldWidth = QFontMetrics(bold).horizontalAdvance(QStringLiteral("Bold"));
    // Stays 0 if nothing dark lies right of the bold word, which then fails the lower bound.
    int inkRight = 0;
    for (int y = 0; y < FLine; ++y)
        for (int x = boldWidth; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                inkRight = std::max(inkRight, x);
    // Ink past " r" shows that more than the first letter was drawn, and the next bound, with two
    // pixels of slack, catches a run placed too far right.
    EXPECT_GT(inkRight, boldWidth + QFontMetrics(labelFont()).horizontalAdvance(QStringLiteral(" r")));
    EXPECT_LT(inkRight, boldWidth + QFontMetrics(labelFont()).horizontalAdvance(QStringLiteral(" rest")) + 2);
}

TEST_F(NewLabel, AlignVCentresTheBlockByItsUnwrappedHeight)
{
    FLabel.resize(300, 10 * FLine);
    FLabel.setAlignV(true);
    FLabel.setTextColor(Qt::black);
    FLabel.setText(QStringLiteral("<s=21>Big\nsmall"));
    QImage image(FLabel.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    FLabel.render(&image);
    // Stays -1 when nothing was painted, and the check against top then fails.
    int first = -1;
    for (int y = 0; y < image.height() && first < 0; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                first = y;
                break;
            }
    // Half of the space left over lies above the block. With lines of 20 and 34 pixels, for
    // example, top is (200 - 54) / 2 = 73.
    const int top = (FLabel.height() - (heightAt(21) + FLine)) / 2;
    EXPECT_GE(first, top);
    EXPECT_LT(first, top + heightAt(21));
}

TEST_F(NewLabel, InternalLeadingIsBelowTheCharacterHeight)
{
    const int leading = TNewLabel::getTotal(labelFont(), true);
    EXPECT_GE(leading, 0);
    EXPECT_LT(leading, TNewLabel::getTotal(labelFont(), false));
    // With false, getTotal gives the full line height that QFontMetrics reports.
    EXPECT_EQ(TNewLabel::getTotal(labelFont(), false), FLine);
}
