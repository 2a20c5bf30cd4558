// The record card, the contact texts the list and the card copy, and the
// vCards of the context menu, read back by a real vCard reader (Python's
// vobject).
#include "CatalogueFixture.h"

#include "catalogue/RecordCard.h"
#include "catalogue/VCard.h"
#include "text/LocalizedText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using namespace qv;
using namespace qv::test;

namespace {

// A record with each contact field filled by a different number, so that two swapped fields would
// show. The last argument, 0, makes it a blocked record, and the "!" before the middle name must
// not reach a card. The position holds a semicolon and the division a comma, both of which are
// separators in a vCard and have to be escaped there.
TPerson fullPerson()
{
    TPerson person(QStringLiteral("Айгерім"), QStringLiteral("!Серікқызы"), QStringLiteral("Жақсыбекова"), 7,
                   0);
    person.WorkPhone = QStringLiteral("+7 727 111-11-11");
    person.WorkPhone2 = QStringLiteral("+7 727 222-22-22");
    person.Fax = QStringLiteral("+7 727 333-33-33");
    person.Mobile = QStringLiteral("+7 701 444-44-44");
    person.Mobile2 = QStringLiteral("+7 702 555-55-55");
    person.Email = QStringLiteral("aigerim@example.kz");
    person.Status = QStringLiteral("On leave");
    person.Position = QStringLiteral("Бас маман; аға");
    person.Division = QStringLiteral("Қаржы, есеп");
    return person;
}

TCardOptions cardOptions(bool aOperator, std::array<int, 3> aNameOrder = {0, 1, 2})
{
    TCardOptions options;
    // Just three items are shown, with 107 ahead of its numeric place. A card that kept to the
    // shown items, or sorted them by number, would fail the comparison.
    options.Positions = viewOf({101, 102, 107}, aOperator, 0, aNameOrder).Positions;
    options.Operator = aOperator;
    options.Locale = testLocale();
    options.VendorHost = QStringLiteral("quorvista.example");
    return options;
}

// The card's lines without the grey markup of the captions.
QStringList plainLines(const QString& aCard)
{
    QString text = aCard;
    // The colour tags go, but the <s=9> size tag stays and is therefore part of the expected
    // lines.
    text.remove(QStringLiteral("<c=$00808080>")).remove(QStringLiteral("</c>"));
    return text.split(QStringLiteral("\r\n"));
}

} // namespace

class RecordCard : public CatalogueDatabase {
protected:
    void SetUp() override
    {
        CatalogueDatabase::SetUp();
        setCurrentLanguage(QStringLiteral("en"));
    }
    // Sorting by pc makes the row numbers follow the PINs, whatever the order in which the records
    // were added.
    TRecordSet records() { return query(QStringLiteral("SELECT * FROM u ORDER BY pc")); }
};

// The name comes first, split by the name order 2, 0, 1 into last, first and middle. Then come 102
// and 107, which the view shows, and after them the hidden items from 103 upwards. "PIN" and "Date
// added" are expected because the card is made for an operator; the ordinary user's card in the
// next test has neither.
TEST_F(RecordCard, EveryFieldInFieldListOrderHiddenOnesIncluded)
{
    add(fullPerson());
    const TRecordSet set = records();
    const QString card = recordCard(set, 0, cardOptions(true, {2, 0, 1}));
    const QStringList expected = {
        QStringLiteral("Last name: Жақсыбекова"),
        QStringLiteral("First name: Айгерім"),
        QStringLiteral("Middle name: Серікқызы"), // the blocked record's "!" is not shown
        QStringLiteral("PIN: 7"),
        QStringLiteral("Position: Бас маман; аға"),
        QStringLiteral("Division: Қаржы, есеп"),
        QStringLiteral("Work phone ①: +7 727 111-11-11"),
        QStringLiteral("Work phone ②: +7 727 222-22-22"),
        QStringLiteral("Fax: +7 727 333-33-33"),
        QStringLiteral("Mobile phone ①: +7 701 444-44-44"),
        QStringLiteral("Mobile phone ②: +7 702 555-55-55"),
        QStringLiteral("Email: aigerim@example.kz"),
        QStringLiteral("Location: Main office"),
        QStringLiteral("Hire date: 01.03.2015"),
        QStringLiteral("Birth date: 15.07.1980"),
        QStringLiteral("Current status: On leave"),
        QStringLiteral("Date modified: 29.02.2024 12:34:56"),
        QStringLiteral("Date added: 29.02.2024 12:34:56"),
        QString(),
        QStringLiteral("——————————"),
        QStringLiteral("<s=9>quorvista.example</s>"),
    };
    EXPECT_EQ(plainLines(card), expected);
    // Captions are grey; phones carry their number inside the caption.
    EXPECT_TRUE(card.contains(QStringLiteral("<c=$00808080>Work phone ②:</c> +7 727 222-22-22")));
    // plainLines has taken the colour tags out, so the markup itself is checked on the raw card.
    EXPECT_TRUE(card.startsWith(QStringLiteral("<c=$00808080>Last name:</c> ")));
}

// An empty text keeps its line, with the blank after the colon, while a date that cannot be read
// loses its line altogether. Hence there is "Middle name: " but no "Hire date" or "Birth date".
TEST_F(RecordCard, EmptyValuesKeepTheirCaptionsAndInvalidDatesAreLeftOut)
{
    TPerson bare(QStringLiteral("Ivan"), QString(), QStringLiteral("Petrov"), 3);
    // TPerson comes with a position, a division and a location already filled in, so they have to
    // be emptied by hand.
    bare.Position.clear();
    bare.Division.clear();
    bare.Location.clear();
    // Well formed, but February has no 30th day; the birth date below fails earlier, as it is no
    // date at all.
    bare.Hired = QStringLiteral("2015-02-30");
    bare.Born = QStringLiteral("unknown");
    add(bare);
    const QStringList lines = plainLines(recordCard(records(), 0, cardOptions(false)));
    const QStringList expected = {
        QStringLiteral("First name: Ivan"),
        QStringLiteral("Middle name: "),
        QStringLiteral("Last name: Petrov"),
        QStringLiteral("Position: "),
        QStringLiteral("Division: "),
        QStringLiteral("Work phone ①: "),
        QStringLiteral("Work phone ②: "),
        QStringLiteral("Fax: "),
        QStringLiteral("Mobile phone ①: "),
        QStringLiteral("Mobile phone ②: "),
        QStringLiteral("Email: "),
        QStringLiteral("Location: "),
        QStringLiteral("Current status: "),
        QStringLiteral("Date modified: 29.02.2024 12:34:56"),
        QString(),
        QStringLiteral("——————————"),
        QStringLiteral("<s=9>quorvista.example</s>"),
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(RecordCard, CardCaptionsFollowTheLanguage)
{
    add(fullPerson());
    // One record set serves the whole loop: the captions are chosen when the card is made, not
    // when the records are read.
    const TRecordSet set = records();
    const struct {
        const char* Language;
        const char* FirstLine;
    } cases[] = {{"kk", "Аты: Айгерім"}, {"ru", "Имя: Айгерім"}, {"uk", "Ім'я: Айгерім"}};
    for (const auto& each : cases) {
        setCurrentLanguage(QString::fromLatin1(each.Language));
        EXPECT_EQ(plainLines(recordCard(set, 0, cardOptions(false))).first(),
                  QString::fromUtf8(each.FirstLine))
            << each.Language;
    }
}

// A contact line needs both its item shown and its value filled. Item 105 stands for both mobile
// phones and so can give two lines, and the last line has no line break after it. Row 0 is PIN 1
// and row 1 is PIN 7, the record with all its contacts filled.
TEST_F(RecordCard, ShortContactsHoldShownNonEmptyValuesInFieldOrder)
{
    TPerson second(QStringLiteral("Olga"), QString(), QStringLiteral("Smirnova"), 1);
    second.WorkPhone2 = QStringLiteral("+7 727 222-22-22");
    add(second);
    add(fullPerson());
    const TRecordSet set = records();
    const struct {
        QList<int> Shown;
        int Row;
        QString Expected;
    } cases[] = {
        // Only name and position shown: nothing to copy.
        {{101, 102}, 1, QString()},
        // Only the second work phone filled: the single line with "②".
        {{101, 103, 105}, 0, QStringLiteral("Work phone ②: +7 727 222-22-22")},
        // The field list's order, blank values left out.
        {{106, 101, 105, 104},
         1,
         QStringLiteral("Email: aigerim@example.kz\r\nMobile phone ①: +7 701 444-44-44\r\n"
                        "Mobile phone ②: +7 702 555-55-55\r\nFax: +7 727 333-33-33")},
    };
    for (const auto& each : cases) {
        const TFieldPositions positions = viewOf(each.Shown).Positions;
        EXPECT_EQ(shortContacts(set, each.Row, positions), each.Expected);
        // contactsShown looks at the positions alone, not at a record. Of these cases just the
        // first, with items 101 and 102, has no contact item shown.
        EXPECT_EQ(contactsShown(positions), !(each.Shown == QList<int>{101, 102}));
    }
}

// Unlike shortContacts, this takes no field positions and keeps the captions of empty values. The
// header is put in front exactly as passed, with its own line breaks, and the host ends the text
// without one.
TEST_F(RecordCard, FullContactsAlwaysHoldAllSixLines)
{
    TPerson second(QStringLiteral("Olga"), QString(), QStringLiteral("Smirnova"), 1);
    second.WorkPhone2 = QStringLiteral("+7 727 222-22-22");
    add(second);
    const QString text =
        fullContacts(records(), 0, QStringLiteral("HEADER\r\n\r\n"), QStringLiteral("q.example"));
    EXPECT_EQ(text, QStringLiteral(
                        "HEADER\r\n\r\nEmployee\r\n\r\nWork phone ①: \r\nWork phone ②: +7 727 222-22-22\r\n"
                        "Fax: \r\nMobile phone ①: \r\nMobile phone ②: \r\nEmail: \r\n——————————\r\n"
                        "q.example"));
}

TEST(VCardText, EscapesAndFoldsWithoutSplittingCharacters)
{
    // The comma, the semicolon and the backslash each get a backslash in front. A CRLF pair
    // becomes one \n, not two, and a lone LF gives the same.
    EXPECT_EQ(vCardText(QStringLiteral("a,b;c\\d\r\ne\nf")), QStringLiteral("a\\,b\\;c\\\\d\\ne\\nf"));
    // 40 two-byte letters after a 3-byte prefix: folds at 75 octets, never
    // inside a letter; unfolding gives the line back.
    const QByteArray line = "FN:" + QString(40, QChar(0x0416)).toUtf8();
    // The line has 3 + 40 × 2 = 83 octets, so at least one fold is needed.
    const QByteArray folded = foldVCardLine(line);
    const QList<QByteArray> parts = folded.split('\n');
    // Splitting at LF leaves the CR at the end of each folded part, and it is taken off before
    // measuring. The blank that opens a continuation line counts towards the 75 octets.
    for (const QByteArray& part : parts) {
        const QByteArray content = part.endsWith('\r') ? part.chopped(1) : part;
        EXPECT_LE(content.size(), 75);
        // Half a letter would be decoded to a replacement character, and encoding that again would
        // give other bytes.
        EXPECT_TRUE(QString::fromUtf8(content).toUtf8() == content) << "a character was split";
    }
    // A reader unfolds by dropping each line break together with the one blank after it. If the
    // blank were missing or doubled, the result would differ from the original line.
    QByteArray unfolded = folded;
    unfolded.replace("\r\n ", "");
    EXPECT_EQ(unfolded, line);
    // A short line comes back unchanged, with no line end added.
    EXPECT_EQ(foldVCardLine("BEGIN:VCARD"), QByteArray("BEGIN:VCARD"));
}

// The cards written for Cyrillic and Kazakh names, read by Python's vobject:
// every property comes back as written.
TEST_F(RecordCard, VCardsRoundTripThroughARealReader)
{
    add(fullPerson());
    TPerson russian(QStringLiteral("Пётр"), QStringLiteral("Ильич"), QStringLiteral("Чайковский-Щедрин"), 8);
    russian.Mobile = QStringLiteral("+7 (916) 000-00-01");
    russian.Email = QStringLiteral("petr@example.ru");
    russian.Division.clear();
    add(russian);
    const TRecordSet set = records();
    const QByteArray cards = vCards(set, {0, 1}, {0, 1, 2}, QStringLiteral("ТОО «Ақ Жол»"));
    EXPECT_EQ(cards.count("BEGIN:VCARD"), 2);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("cards.vcf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(cards);
    // Closing writes out what is still buffered; Python opens the file by name and must find it
    // complete.
    file.close();
    // newline='' hands the CRLF line ends to the parser untouched, so the folding is read as it
    // was written. The title and the org are looked up with hasattr because a card may lack them,
    // and the types of a phone are joined into one string to make them easy to compare.
    const QString script = QStringLiteral(R"(
import json, sys, vobject
out = []
with open(sys.argv[1], encoding='utf-8', newline='') as f:
    for card in vobject.readComponents(f.read(), validate=True):
        item = {'version': card.version.value, 'fn': card.fn.value,
                'n': [card.n.value.family, card.n.value.given, card.n.value.additional]}
        if hasattr(card, 'title'): item['title'] = card.title.value
        if hasattr(card, 'org'): item['org'] = card.org.value
        item['tel'] = [[t.value, ','.join(t.params.get('TYPE', []))] for t in card.contents.get('tel', [])]
        item['email'] = [e.value for e in card.contents.get('email', [])]
        out.append(item)
print(json.dumps(out, ensure_ascii=False))
)");
    QProcess python;
    // The arguments go to Python as a list, without a shell, so the script needs no quoting and
    // the file name arrives as sys.argv[1].
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, file.fileName()});
    ASSERT_TRUE(python.waitForFinished(30000));
    // An import or parse error ends the script with a non-zero code, and its message is shown with
    // the failure.
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonArray read = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    ASSERT_EQ(read.size(), 2);

    const QJsonObject kazakh = read.at(0).toObject();
    EXPECT_EQ(kazakh.value(QStringLiteral("version")).toString(), QStringLiteral("4.0"));
    EXPECT_EQ(kazakh.value(QStringLiteral("fn")).toString(), QStringLiteral("Айгерім Серікқызы Жақсыбекова"));
    // The structured name has a fixed order of family, given and additional name, whereas fn above
    // follows the name order passed to vCards.
    EXPECT_EQ(
        kazakh.value(QStringLiteral("n")).toArray(),
        QJsonArray({QStringLiteral("Жақсыбекова"), QStringLiteral("Айгерім"), QStringLiteral("Серікқызы")}));
    EXPECT_EQ(kazakh.value(QStringLiteral("title")).toString(), QStringLiteral("Бас маман; аға"));
    // Two components, the organisation and the division. The comma within the division has not
    // split it, which shows that it was escaped.
    EXPECT_EQ(kazakh.value(QStringLiteral("org")).toArray(),
              QJsonArray({QStringLiteral("ТОО «Ақ Жол»"), QStringLiteral("Қаржы, есеп")}));
    const QJsonArray phones = kazakh.value(QStringLiteral("tel")).toArray();
    ASSERT_EQ(phones.size(), 5);
    EXPECT_EQ(phones.at(0).toArray(),
              QJsonArray({QStringLiteral("+7 727 111-11-11"), QStringLiteral("work,voice")}));
    EXPECT_EQ(phones.at(1).toArray(),
              QJsonArray({QStringLiteral("+7 727 222-22-22"), QStringLiteral("work,voice")}));
    EXPECT_EQ(phones.at(2).toArray(),
              QJsonArray({QStringLiteral("+7 727 333-33-33"), QStringLiteral("work,fax")}));
    EXPECT_EQ(phones.at(3).toArray(),
              QJsonArray({QStringLiteral("+7 701 444-44-44"), QStringLiteral("cell")}));
    EXPECT_EQ(phones.at(4).toArray(),
              QJsonArray({QStringLiteral("+7 702 555-55-55"), QStringLiteral("cell")}));
    EXPECT_EQ(kazakh.value(QStringLiteral("email")).toArray(),
              QJsonArray({QStringLiteral("aigerim@example.kz")}));

    const QJsonObject other = read.at(1).toObject();
    EXPECT_EQ(other.value(QStringLiteral("fn")).toString(), QStringLiteral("Пётр Ильич Чайковский-Щедрин"));
    // An empty division adds no empty second component.
    EXPECT_EQ(other.value(QStringLiteral("org")).toArray(), QJsonArray({QStringLiteral("ТОО «Ақ Жол»")}));
    // The four empty numbers are left out instead of being written as blank phones.
    EXPECT_EQ(other.value(QStringLiteral("tel")).toArray(),
              QJsonArray({QJsonArray({QStringLiteral("+7 (916) 000-00-01"), QStringLiteral("cell")})}));
}
