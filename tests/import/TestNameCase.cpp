#include "import/NameCase.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

struct TCase {
    const char16_t* Text;
    const char16_t* Expected;
};

} // namespace

TEST(NameCase, Names)
{
    const TCase cases[] = {
        {u"o'brien", u"O'Brien"},
        {u"jean-luc", u"Jean-Luc"},
        {u"mc donald", u"Mc Donald"},
        {u"McDONALD", u"McDONALD"},             // nothing is lower-cased
        {u"анна-мария", u"Анна-Мария"},
        {u"д'артаньян", u"Д'артаньян"},         // the apostrophe rule is for Latin names only
        {u"п'ятниця-о'коннор", u"П'ятниця-О'коннор"},
        {u"élise o'neil", u"Élise O'neil"},     // É is not a Latin A-Z
        {u"ǆemal", u"Ǆemal"},                  // upper case, not title case
        {u"әлия", u"Әлия"},
        {u"a", u"A"},
        {u"  ", u"  "},                         // empty after trimming: unchanged
        {u"", u""},
        {u"𐐨𐐯 𐐨", u"𐐀𐐯 𐐀"},                   // characters beyond the BMP
    };
    for (const TCase& c : cases)
        EXPECT_EQ(capitalizeName(QStringView(c.Text).toString()), QStringView(c.Expected).toString())
            << QStringView(c.Text).toString().toStdString();
}

TEST(NameCase, FirstLetterOnly)
{
    const TCase cases[] = {
        {u"senior engineer", u"Senior engineer"},
        {u"отдел кадров-2", u"Отдел кадров-2"},
        {u"o'clock", u"O'clock"},
        {u"1st floor", u"1st floor"},
        {u" ", u" "},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(capitalizeFirst(QStringView(c.Text).toString()), QStringView(c.Expected).toString());
}

TEST(NameCase, WhiteSpaceRunsBecomeOneSpace)
{
    const TCase cases[] = {
        {u"a\t\t b", u"a b"},
        {u"a\u00A0\u2003\u200B\u3000b", u"a b"},
        {u"\uFEFFa\u2060", u" a "},
        {u"a\u1680b\u180Ec\u2028d\u2029e\u202Ff\u205Fg", u"a b c d e f g"},
        {u"a\u200Cb", u"a\u200Cb"}, // zero-width non-joiner is a letter's companion, not a space
        {u"a\nb", u"a\nb"},         // line breaks are gone before this rule
    };
    for (const TCase& c : cases)
        EXPECT_EQ(collapseWhiteSpace(QStringView(c.Text).toString()), QStringView(c.Expected).toString());
}
