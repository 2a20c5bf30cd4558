/*
 * Draws a QR symbol from its final codewords. SymbolBuilder keeps two grids of equal size, one for
 * module values and one marking the modules that data must not use. buildMatrix depends on the
 * order of its calls: the function patterns reserve their modules first, the codewords then fill
 * what is free, the mask flips those same free modules in a copy, and the format bits go into that
 * copy last.
 */
#include "qr/QRMatrix.h"

#include "qr/QRTables.h"

#include <algorithm>
#include <cstdlib>

namespace qv::qr {

namespace {

class SymbolBuilder {
public:
    explicit SymbolBuilder(int aVersion)
        : FVersion(aVersion), FSide(symbolSide(aVersion)),
          FReserved(size_t(FSide), std::vector<bool>(size_t(FSide), false)),
          FValues(size_t(FSide), std::vector<bool>(size_t(FSide), false))
    {
    }

    // The format areas must be reserved here, although their bits come later, or codeword bits
    // would be placed there and then overwritten.
    void drawFunctionPatterns()
    {
        drawFinder(3, 3);
        drawFinder(FSide - 4, 3);
        drawFinder(3, FSide - 4);
        drawTiming();
        drawAlignment();
        drawVersion();
        reserveFormatAreas();
        setFunction(8, FSide - 8, true);
    }

    void placeCodewords(const QByteArray& aCodewords)
    {
        const qsizetype bitCount = aCodewords.size() * 8;
        qsizetype bit = 0;
        bool upward = true;
        // Walks pairs of columns from the right edge, alternating up and down. On a side of 21 the
        // pairs start at 20, 18, 16, 14, 12, 10, 8, 5, 3 and 1.
        for (int right = FSide - 1; right >= 1; right -= 2) {
            if (right == 6)
                right = 5; // the vertical timing pattern is stepped over
            for (int step = 0; step < FSide; ++step) {
                const int y = upward ? FSide - 1 - step : step;
                for (int x = right; x >= right - 1; --x) {
                    // A reserved module uses up no bit. Free modules left after the last bit stay
                    // light here and are still masked.
                    if (FReserved[x][y] || bit >= bitCount)
                        continue;
                    FValues[x][y] = (uchar(aCodewords[bit / 8]) >> (7 - bit % 8)) & 1;
                    ++bit;
                }
            }
            upward = !upward;
        }
    }

    // Mask pattern 7 on every module outside the function patterns.
    TQRState masked() const
    {
        // Works on a copy, so the unmasked values survive. Module (9, 9) gives 0 + 0 and flips;
        // (9, 10) gives 1 + 0 and does not.
        TQRState result = FValues;
        for (int x = 0; x < FSide; ++x)
            for (int y = 0; y < FSide; ++y)
                if (!FReserved[x][y] && ((x + y) % 2 + (x * y) % 3) % 2 == 0)
                    result[x][y] = !result[x][y];
        return result;
    }

    void writeFormat(TQRState& aMatrix) const
    {
        // Both lists leave out 6, where the timing patterns cross column 8 and row 8.
        static constexpr int kColumnRows[8] = {0, 1, 2, 3, 4, 5, 7, 8};
        static constexpr int kRowColumns[7] = {7, 5, 4, 3, 2, 1, 0};
        for (int i = 0; i < 15; ++i) {
            const bool bit = (kFormatWordH7 >> i) & 1;
            if (i < 8) {
                aMatrix[8][kColumnRows[i]] = bit;
                aMatrix[FSide - 1 - i][8] = bit;
            } else {
                // Starts at row FSide - 7 for bit 8, just below the fixed dark module at FSide -
                // 8.
                aMatrix[8][FSide - 15 + i] = bit;
                aMatrix[kRowColumns[i - 8]][8] = bit;
            }
        }
    }

private:
    void setFunction(int aX, int aY, bool aDark)
    {
        FValues[aX][aY] = aDark;
        FReserved[aX][aY] = true;
    }

    void drawFinder(int aCx, int aCy)
    {
        // Reaches one ring beyond the 7 by 7 finder to draw its light separator; the parts outside
        // the symbol are clipped.
        for (int dx = -4; dx <= 4; ++dx)
            for (int dy = -4; dy <= 4; ++dy) {
                const int x = aCx + dx;
                const int y = aCy + dy;
                if (x < 0 || y < 0 || x >= FSide || y >= FSide)
                    continue;
                const int distance = std::max(std::abs(dx), std::abs(dy));
                // Distance 2 is the light ring inside the finder, distance 4 the separator.
                setFunction(x, y, distance != 2 && distance != 4);
            }
    }

    void drawTiming()
    {
        for (int i = 8; i <= FSide - 9; ++i) {
            setFunction(6, i, i % 2 == 0);
            setFunction(i, 6, i % 2 == 0);
        }
    }

    void drawAlignment()
    {
        const QList<int> centres = alignmentCentres(FVersion);
        const int last = FSide - 7;
        for (int a : centres)
            for (int b : centres) {
                if ((a == 6 && b == 6) || (a == 6 && b == last) || (a == last && b == 6))
                    continue; // taken by a finder pattern
                for (int dx = -2; dx <= 2; ++dx)
                    for (int dy = -2; dy <= 2; ++dy)
                        setFunction(a + dx, b + dy, std::max(std::abs(dx), std::abs(dy)) != 1);
            }
    }

    void drawVersion()
    {
        const uint32_t code = versionCode(FVersion);
        if (code == 0)
            return;
        // Writes the 18 bits twice, as mirrored 3 by 6 blocks beside two finders, with bit 0 at
        // (0, FSide - 11) and (FSide - 11, 0).
        for (int i = 0; i < 18; ++i) {
            const bool bit = (code >> i) & 1;
            const int near = i / 3;
            const int far = FSide - 11 + i % 3;
            setFunction(near, far, bit);
            setFunction(far, near, bit);
        }
    }

    void reserveFormatAreas()
    {
        // Marks without setting values, because both runs cross timing modules at index 6 that are
        // already drawn.
        for (int i = 0; i <= 8; ++i) {
            FReserved[8][i] = true;
            FReserved[i][8] = true;
        }
        for (int i = FSide - 8; i < FSide; ++i) {
            FReserved[8][i] = true;
            FReserved[i][8] = true;
        }
    }

    int FVersion;
    // Must stay declared before the two grids, whose sizes are initialized from it.
    int FSide;
    TQRState FReserved; // function patterns and reserved areas
    TQRState FValues;   // module values before masking
};

} // namespace

TQRState buildMatrix(const QByteArray& aCodewords, int aVersion)
{
    SymbolBuilder builder(aVersion);
    builder.drawFunctionPatterns();
    builder.placeCodewords(aCodewords);
    TQRState result = builder.masked();
    builder.writeFormat(result);
    return result;
}

} // namespace qv::qr
