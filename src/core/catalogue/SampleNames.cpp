/*
 * Builds the word pools of four languages and looks them up by language code. Each builder fills
 * one TSampleNames from UTF-8 literals whose entries are separated by bars, and sampleNames keeps
 * the finished pools for the life of the program. FathersNames, SonPatronymics and
 * DaughterPatronymics are parallel lists: one index must name the same father in all three. Two
 * helpers work on single texts without touching the pools: one derives a woman's family name from
 * the male form, the other reduces a text to lowercase ASCII letters and digits.
 */
#include "catalogue/SampleNames.h"

#include <QHash>

namespace qv {

namespace {

// Splits at the bar alone, so an entry may hold commas and blanks. Adjacent literals are joined
// before the split: a source line that continues on the next must end with a bar, or two entries
// fuse into one.
QStringList words(const char* aUtf8)
{
    // Empty parts are kept by this split, so a doubled or trailing bar would add an empty entry to
    // the pool.
    return QString::fromUtf8(aUtf8).split(QLatin1Char('|'));
}

// Leaves the three patronymic lists empty, which marks a language without patronymics; code that
// picks from them has to test for that first.
TSampleNames english()
{
    TSampleNames n;
    n.Language = QStringLiteral("en");
    n.MaleFirst = words("James|John|Robert|Michael|William|David|Richard|Thomas|Daniel|Matthew|Andrew|Joshua|"
                        "Oliver|Henry|Samuel|Peter|George|Edward|Adam|Lucas|Nathan|Owen|Ryan|Simon");
    n.FemaleFirst = words("Mary|Patricia|Jennifer|Linda|Elizabeth|Susan|Jessica|Sarah|Karen|Emily|Emma|Olivia|"
                          "Sophia|Grace|Chloe|Hannah|Rachel|Laura|Megan|Alice|Ruth|Naomi|Holly|Fiona");
    // These names pass through femaleLastName unchanged, because the endings it looks for are
    // Cyrillic letters. Even the "in" of Martin does not match.
    n.MaleLast = words("Smith|Johnson|Williams|Brown|Jones|Miller|Davis|Wilson|Anderson|Taylor|Thomas|Moore|Martin|"
                       "Jackson|Thompson|White|Harris|Clark|Lewis|Walker|Hall|Allen|Young|King|Wright|Scott|Green|"
                       "Baker|Adams|Nelson|Carter|Mitchell|Turner|Parker|Collins|Edwards|Stewart|Morris|Murphy|Cook");
    n.Positions = words("Engineer|Senior engineer|Accountant|Chief accountant|Sales manager|Driver|Office manager|"
                        "Legal counsel|Business analyst|Head of division|Economist|HR specialist|Software developer|"
                        "Logistics coordinator|Receptionist|Procurement specialist");
    n.Divisions = words("Accounting|Human resources|IT department|Legal department|Logistics|Sales|Procurement|"
                        "Security|Planning|Facilities");
    // The comma belongs to the entry: "Head office, floor 3" is one location, and the whole
    // literal gives five.
    n.Locations = words("Head office, floor 3|Head office, floor 5|North warehouse|Riverside branch|Harbour office");
    n.Statuses = words("On leave|Business trip|Works remotely");
    n.Organisation = QStringLiteral("Quorvista Demo Company");
    n.Address = QStringLiteral("1 Sample Street, Exampleton");
    // Two "#" per form leave 100 numbers each, so the three work forms give at most 300 different
    // numbers and the two mobile forms 200. Larger samples have to repeat some.
    n.WorkPhones = words("+1 (206) 555-01##|+1 (312) 555-01##|+1 (617) 555-01##");
    n.MobilePhones = words("+1 (415) 555-01##|+1 (646) 555-01##");
    return n;
}

// The only builder that computes its patronymics; the Russian and Ukrainian ones list them in
// full.
TSampleNames kazakh()
{
    TSampleNames n;
    n.Language = QStringLiteral("kk");
    n.MaleFirst = words("Нұрлан|Ерлан|Асқар|Болат|Серік|Қайрат|Дәурен|Ғалым|Мұрат|Арман|Ержан|Данияр|Бауыржан|"
                        "Тимур|Айдос|Жандос|Ерболат|Әділет|Руслан|Ілияс|Мақсат|Нұрбол|Самат|Төлеген");
    n.FemaleFirst = words("Айгүл|Жанар|Әсел|Гүлнар|Сәуле|Динара|Мәдина|Айжан|Ақбота|Назерке|Меруерт|Гаухар|"
                          "Ләззат|Аружан|Дана|Жұлдыз|Айнұр|Салтанат|Қарлығаш|Томирис|Ұлжан|Іңкәр|Балнұр|Әйгерім");
    n.FathersNames = words("Нұрлан|Ерлан|Асқар|Болат|Серік|Қайрат|Дәурен|Ғалым|Мұрат|Арман|Ержан|Бақыт|Марат|"
                           "Талғат|Жомарт|Әбіл");
    // The suffix is joined to the unchanged father's name, so Нұрлан gives Нұрланұлы and
    // Нұрланқызы. Filling both lists in the same pass keeps them aligned with FathersNames, and a
    // father added above needs no further edit.
    for (const QString& father : std::as_const(n.FathersNames)) {
        n.SonPatronymics.append(father + QStringLiteral("ұлы"));
        n.DaughterPatronymics.append(father + QStringLiteral("қызы"));
    }
    // Male forms only. The names here end in "ов" or "ев", so femaleLastName adds "а" to them:
    // Ахметов becomes Ахметова.
    n.MaleLast = words("Ахметов|Омаров|Жұмабаев|Сәрсенбаев|Қасымов|Әбдіров|Бекмұхамбетов|Исабеков|Оспанов|"
                       "Мұхамедов|Төлеуов|Сейітов|Тұрсынов|Қалиев|Байжанов|Есенов|Нұрғалиев|Әлімжанов|Жақыпов|"
                       "Құрманов|Ыбырайымов|Ермеков|Дүйсенов|Серікбаев|Үсенов|Өтегенов|Шәкенов|Ізбасаров");
    n.Positions = words("Инженер|Жетекші инженер|Есепші|Бас есепші|Сату менеджері|Жүргізуші|Хатшы|Заңгер|"
                        "Талдаушы|Бөлім басшысы|Экономист|Кадр маманы|Бағдарламашы|Логист|Сатып алу маманы");
    n.Divisions = words("Бухгалтерия|Кадр бөлімі|Ақпараттық технологиялар бөлімі|Заң бөлімі|Логистика бөлімі|"
                        "Сату бөлімі|Сатып алу бөлімі|Қауіпсіздік қызметі|Жоспарлау бөлімі|Шаруашылық бөлімі");
    n.Locations = words("Бас кеңсе, 3-қабат|Бас кеңсе, 5-қабат|Солтүстік қойма|Өзен жағасындағы филиал|Айлақ кеңсесі");
    n.Statuses = words("Демалыста|Іссапарда|Қашықтан жұмыс істейді");
    n.Organisation = QStringLiteral("Quorvista демо компаниясы");
    n.Address = QStringLiteral("Үлгі көшесі, 1");
    // The area codes differ in length, four digits against three, and the rest of the form makes
    // up for it: both have ten digits after +7. The first form therefore has five "#", the second
    // six.
    n.WorkPhones = words("+7 (7172) 0#-##-##|+7 (727) 0##-##-##");
    n.MobilePhones = words("+7 (700) 0##-##-##|+7 (747) 0##-##-##");
    return n;
}

// Patronymics are written out because the stem changes with the name: Дмитрий gives Дмитриевич,
// but Юрий gives Юрьевич, so no single suffix would do.
TSampleNames russian()
{
    TSampleNames n;
    n.Language = QStringLiteral("ru");
    n.MaleFirst = words("Александр|Дмитрий|Сергей|Андрей|Алексей|Михаил|Иван|Николай|Павел|Владимир|Евгений|"
                        "Юрий|Олег|Артём|Максим|Константин|Виктор|Григорий|Фёдор|Игорь|Роман|Степан|Илья|Кирилл");
    n.FemaleFirst = words("Анна|Мария|Елена|Ольга|Татьяна|Наталья|Ирина|Светлана|Екатерина|Юлия|Анастасия|"
                          "Дарья|Ксения|Марина|Людмила|Вера|Галина|Полина|Софья|Алина|Надежда|Лариса|Вероника|Яна");
    // Has 18 entries, as do the two patronymic lists below. Insert, remove or move an entry at the
    // same place in all three, or people get a patronymic that belongs to another father.
    n.FathersNames = words("Александр|Дмитрий|Сергей|Андрей|Алексей|Михаил|Иван|Николай|Павел|Владимир|Евгений|"
                           "Юрий|Олег|Артём|Виктор|Григорий|Фёдор|Игорь");
    n.SonPatronymics = words("Александрович|Дмитриевич|Сергеевич|Андреевич|Алексеевич|Михайлович|Иванович|"
                             "Николаевич|Павлович|Владимирович|Евгеньевич|Юрьевич|Олегович|Артёмович|Викторович|"
                             "Григорьевич|Фёдорович|Игоревич");
    n.DaughterPatronymics = words("Александровна|Дмитриевна|Сергеевна|Андреевна|Алексеевна|Михайловна|Ивановна|"
                                  "Николаевна|Павловна|Владимировна|Евгеньевна|Юрьевна|Олеговна|Артёмовна|"
                                  "Викторовна|Григорьевна|Фёдоровна|Игоревна");
    // Each name must end in a way femaleLastName knows, or the woman's form equals the man's. Most
    // take a plain "а"; Покровский goes through the "ский" rule.
    n.MaleLast = words("Иванов|Смирнов|Кузнецов|Попов|Васильев|Петров|Соколов|Михайлов|Новиков|Фёдоров|Морозов|"
                       "Волков|Алексеев|Лебедев|Семёнов|Егоров|Павлов|Козлов|Степанов|Николаев|Орлов|Андреев|"
                       "Макаров|Никитин|Захаров|Зайцев|Соловьёв|Борисов|Яковлев|Григорьев|Покровский|Щербаков|"
                       "Ёлкин|Журавлёв");
    n.Positions = words("Инженер|Ведущий инженер|Бухгалтер|Главный бухгалтер|Менеджер по продажам|Водитель|"
                        "Офис-менеджер|Юрист|Аналитик|Начальник отдела|Экономист|Специалист по кадрам|"
                        "Программист|Логист|Специалист по закупкам");
    n.Divisions = words("Бухгалтерия|Отдел кадров|Отдел информационных технологий|Юридический отдел|"
                        "Отдел логистики|Отдел продаж|Отдел закупок|Служба безопасности|"
                        "Планово-экономический отдел|Хозяйственный отдел");
    n.Locations = words("Главный офис, 3 этаж|Главный офис, 5 этаж|Северный склад|Филиал на набережной|"
                        "Офис в порту");
    n.Statuses = words("В отпуске|В командировке|Работает удалённо");
    n.Organisation = QStringLiteral("Демо-компания Quorvista");
    n.Address = QStringLiteral("ул. Примерная, 1");
    n.WorkPhones = words("+7 (495) 0##-##-##|+7 (812) 0##-##-##");
    n.MobilePhones = words("+7 (900) 0##-##-##|+7 (999) 0##-##-##");
    return n;
}

// Follows the Russian builder, with its own 20 fathers and two lists of 20 patronymics in the same
// order. These are irregular too: Микола gives Миколайович and Миколаївна.
TSampleNames ukrainian()
{
    TSampleNames n;
    n.Language = QStringLiteral("uk");
    n.MaleFirst = words("Олександр|Андрій|Сергій|Богдан|Тарас|Іван|Микола|Василь|Дмитро|Олег|Юрій|Петро|Віктор|"
                        "Євген|Ігор|Максим|Роман|Степан|Григорій|Остап|Ярослав|Назар|Орест|Тимофій");
    n.FemaleFirst = words("Олена|Оксана|Наталія|Ірина|Тетяна|Марія|Юлія|Світлана|Катерина|Людмила|Галина|Ганна|"
                          "Софія|Вікторія|Дарина|Ольга|Надія|Христина|Зоряна|Леся|Соломія|Ярина|Мар'яна|Ілона");
    n.FathersNames = words("Олександр|Андрій|Сергій|Богдан|Тарас|Іван|Микола|Василь|Дмитро|Олег|Юрій|Петро|"
                           "Віктор|Євген|Ігор|Максим|Роман|Степан|Григорій|Остап");
    n.SonPatronymics = words("Олександрович|Андрійович|Сергійович|Богданович|Тарасович|Іванович|Миколайович|"
                             "Васильович|Дмитрович|Олегович|Юрійович|Петрович|Вікторович|Євгенович|Ігорович|"
                             "Максимович|Романович|Степанович|Григорович|Остапович");
    n.DaughterPatronymics = words("Олександрівна|Андріївна|Сергіївна|Богданівна|Тарасівна|Іванівна|Миколаївна|"
                                  "Василівна|Дмитрівна|Олегівна|Юріївна|Петрівна|Вікторівна|Євгенівна|Ігорівна|"
                                  "Максимівна|Романівна|Степанівна|Григорівна|Остапівна");
    // Most of these names have one form for men and women, such as Шевченко or Бойко. Only
    // Ковальський and Яворський change, through the "ський" rule.
    n.MaleLast = words("Шевченко|Коваленко|Бондаренко|Ткаченко|Кравченко|Олійник|Мельник|Шевчук|Поліщук|Бойко|"
                       "Коваль|Лисенко|Марченко|Руденко|Савченко|Павленко|Ковальчук|Гончаренко|Мороз|Клименко|"
                       "Левченко|Кравчук|Петренко|Сидоренко|Гнатюк|Ковальський|Яворський|Ґудзь|Єрмоленко|Іваненко");
    n.Positions = words("Інженер|Провідний інженер|Бухгалтер|Головний бухгалтер|Менеджер з продажу|Водій|"
                        "Офіс-менеджер|Юрист|Аналітик|Начальник відділу|Економіст|Фахівець з кадрів|Програміст|"
                        "Логіст|Фахівець із закупівель");
    n.Divisions = words("Бухгалтерія|Відділ кадрів|Відділ інформаційних технологій|Юридичний відділ|"
                        "Відділ логістики|Відділ продажу|Відділ закупівель|Служба безпеки|"
                        "Планово-економічний відділ|Господарчий відділ");
    n.Locations = words("Головний офіс, 3 поверх|Головний офіс, 5 поверх|Північний склад|Філія на набережній|"
                        "Офіс у порту");
    n.Statuses = words("У відпустці|У відрядженні|Працює віддалено");
    n.Organisation = QStringLiteral("Демо-компанія Quorvista");
    n.Address = QStringLiteral("вул. Зразкова, 1");
    n.WorkPhones = words("+380 44 0##-##-##|+380 32 0##-##-##");
    n.MobilePhones = words("+380 67 0##-##-##|+380 50 0##-##-##");
    return n;
}

} // namespace

// The comparison is exact, so "EN" or "en-US" finds nothing. The caller must test the result for
// null and must not delete it.
const TSampleNames* sampleNames(const QString& aLanguage)
{
    // All four pools are built together on the first call, whichever language is asked for. Being
    // static, they stay in place, so a returned pointer remains valid after the call.
    static const TSampleNames all[] = {english(), kazakh(), russian(), ukrainian()};
    for (const TSampleNames& names : all)
        if (names.Language == aLanguage)
            return &names;
    return nullptr;
}

// Tests the endings from the adjectival to the plain ones and returns at the first match. The
// match is case-sensitive and expects the ending in small letters.
QString femaleLastName(const QString& aMaleLast)
{
    // Drops "ий" and adds "ая". A Ukrainian name does not match here, since it has a soft sign
    // between "с" and "к".
    if (aMaleLast.endsWith(QStringLiteral("ский")))
        return aMaleLast.chopped(2) + QStringLiteral("ая");
    // Drops the same two letters but adds only "а": Яворський is cut to Яворськ and becomes
    // Яворська.
    if (aMaleLast.endsWith(QStringLiteral("ський")))
        return aMaleLast.chopped(2) + QStringLiteral("а");
    // These endings keep the whole name and add "а": Никитин becomes Никитина, Соловьёв becomes
    // Соловьёва.
    for (const char16_t* ending : {u"ов", u"ев", u"ёв", u"ин", u"ын"})
        if (aMaleLast.endsWith(QStringView(ending)))
            return aMaleLast + QStringLiteral("а");
    return aMaleLast;
}

// Works character by character, so one letter may give several or none: Щербаков becomes
// shcherbakov, Ґудзь becomes gudz. The result is empty when no character can be written in Latin
// letters.
QString latinLetters(const QString& aText)
{
    // Built once, on the first call. Keys are lowercase only, which is why the text is lowered
    // before the lookup.
    static const QHash<QChar, QString> table = [] {
        QHash<QChar, QString> t;
        const QStringList pairs = QString::fromUtf8(
            "а=a|б=b|в=v|г=g|ґ=g|д=d|е=e|ё=e|є=ye|ж=zh|з=z|и=i|і=i|ї=yi|й=y|к=k|л=l|м=m|н=n|о=o|п=p|р=r|с=s|"
            "т=t|у=u|ф=f|х=kh|ц=ts|ч=ch|ш=sh|щ=shch|ъ=|ы=y|ь=|э=e|ю=yu|я=ya|ә=a|ғ=gh|қ=q|ң=ng|ө=o|ұ=u|ү=u|"
            "һ=h|'=").split(QLatin1Char('|'));
        // The key is the first character and the value starts after the "=". For "ъ=", "ь=" and
        // "'=" the value is empty, so these characters vanish: Мар'яна becomes maryana.
        for (const QString& pair : pairs)
            t.insert(pair.at(0), pair.mid(2));
        return t;
    }();
    QString result;
    for (const QChar c : aText.toLower()) {
        // ASCII letters and digits pass as they are. Characters neither passed here nor found in
        // the table, such as blanks and hyphens, are dropped.
        if (c.unicode() < 128 && c.isLetterOrNumber())
            result += c;
        else if (const auto found = table.constFind(c); found != table.constEnd())
            result += *found;
    }
    return result;
}

} // namespace qv
