/*
 * Builds the messages of the server exchange as single strings that hold English, Kazakh, Russian
 * and Ukrainian side by side in tagged blocks. The public functions pass their four wordings to
 * localized(), except setupComplete(), which spells the tags out itself. No language is chosen
 * here and the markers %1 and %2 stay open, so a result is a template for the caller to fill. The
 * functions share no state and can be called in any order.
 */
#include "exchange/ExchangeTexts.h"

namespace qv::texts {

namespace {

// Wraps each wording in the tags of its language and joins the blocks without a separator: "A",
// "B", "C", "D" give %en[A]en%%kk[B]kk%%ru[C]ru%%uk[D]uk%. The doubled percent is the end of one
// block meeting the start of the next, not an escape. All parameters have the same type, so a
// swapped pair compiles and puts a text under the wrong language.
QString localized(const char* aEn, const char* aKk, const char* aRu, const char* aUk)
{
    // fromUtf8 reads the literals as UTF-8 whatever the system locale, so they have to be compiled
    // as UTF-8 for the Cyrillic letters to survive.
    return QStringLiteral("%en[") + QString::fromUtf8(aEn) + QStringLiteral("]en%%kk[") + QString::fromUtf8(aKk)
        + QStringLiteral("]kk%%ru[") + QString::fromUtf8(aRu) + QStringLiteral("]ru%%uk[") + QString::fromUtf8(aUk)
        + QStringLiteral("]uk%");
}

} // namespace

QString outdatedVersion()
{
    // %1 stands in all four wordings, and QString::arg replaces every occurrence of the lowest
    // marker, so one arg() call fills the website into each language. A translation without %1
    // would lose the address for its readers only.
    return localized("This version is outdated — please download the update from the official website %1 or Microsoft Store",
                     "Бұл нұсқа ескірген — жаңартуды ресми %1 сайтынан немесе Microsoft Store дүкенінен жүктеп алыңыз",
                     "Эта версия устарела — пожалуйста, загрузите обновление с официального сайта %1 или из Microsoft Store",
                     "Ця версія застаріла — будь ласка, завантажте оновлення з офіційного сайту %1 або з Microsoft Store");
}

QString accountNotFound()
{
    return localized("Account not found", "Тіркелгі табылмады", "Учётная запись не найдена", "Обліковий запис не знайдено");
}

QString versionNotFound()
{
    return localized("Version not found", "Нұсқа табылмады", "Версия не найдена", "Версію не знайдено");
}

QString noUpdateRequired()
{
    return localized("No update required", "Жаңарту қажет емес", "Обновление не требуется", "Оновлення не потрібне");
}

QString usersListNotFound()
{
    return localized("Users list not found", "Пайдаланушылар тізімі табылмады", "Список пользователей не найден",
                     "Список користувачів не знайдено");
}

// Reply a5 can also mean operatorAccountNotFound(), so the code alone does not settle the text.
// The remedies differ: here the user retypes the credentials or asks the operator, there the
// operator checks the key file.
QString userAccountNotFound()
{
    return localized("User account not found in the system — please try entering your credentials again, or contact your operator",
                     "Пайдаланушы тіркелгісі жүйеде табылмады — тіркелу деректерін қайта енгізіп көріңіз немесе операторыңызға хабарласыңыз",
                     "Учётная запись пользователя в системе не найдена — попробуйте ввести учётные данные ещё раз или обратитесь к своему оператору",
                     "Обліковий запис користувача в системі не знайдено — спробуйте ввести облікові дані ще раз або зверніться до свого оператора");
}

QString operatorAccountNotFound()
{
    return localized("Operator account with these credentials was not found in the system — please ensure you are using the current key file",
                     "Осы тіркелу деректері бар оператор тіркелгісі жүйеде табылмады — ағымдағы кілт файлын пайдаланып жатқаныңызға көз жеткізіңіз",
                     "Учётная запись оператора с такими данными в системе не найдена — убедитесь, что вы используете актуальный файл ключа",
                     "Обліковий запис оператора з такими даними в системі не знайдено — переконайтеся, що ви використовуєте актуальний файл ключа");
}

QString archiveNotFound()
{
    return localized("Archive not found", "Архив табылмады", "Архив не найден", "Архів не знайдено");
}

QString downloadAgain()
{
    return localized("Something went wrong, please try downloading the file again",
                     "Бірдеңе дұрыс болмады, файлды қайта жүктеп көріңіз",
                     "Что-то пошло не так, попробуйте загрузить файл ещё раз",
                     "Щось пішло не так, спробуйте завантажити файл ще раз");
}

// Covers every failure of applyArchive(), not just inflating: a comment that does not match the
// website address, a failed re-key and a failed install end in this text too.
QString cannotDecompress()
{
    return localized("File cannot be decompressed", "Файлды ашу мүмкін емес", "Файл невозможно распаковать",
                     "Файл неможливо розпакувати");
}

// Following this advice removes data from the server, so a translation has to keep both
// conditions: make a backup first, and make sure nobody else uses the configuration.
QString damagedConfiguration()
{
    return localized("An incomplete or damaged configuration was found on the server — before deleting it, be sure to make a backup and ensure it contains no important data and is not being used by anyone in parallel",
                     "Серверде толық емес немесе зақымдалған конфигурация табылды — оны жоймас бұрын міндетті түрде сақтық көшірме жасап, онда маңызды деректер жоқ екеніне және оны қатар ешкім пайдаланбайтынына көз жеткізіңіз",
                     "На сервере обнаружена неполная или повреждённая конфигурация — перед её удалением обязательно сделайте резервную копию и убедитесь, что она не содержит важных данных и параллельно никем не используется",
                     "На сервері виявлено неповну або пошкоджену конфігурацію — перед її видаленням обов'язково зробіть резервну копію та переконайтеся, що вона не містить важливих даних і паралельно ніким не використовується");
}

QString configurationNotFound()
{
    return localized("Configuration not found on server", "Серверде конфигурация табылмады",
                     "Конфигурация на сервере не найдена", "Конфігурацію на сервері не знайдено");
}

QString synchronizeAgain()
{
    return localized("Something went wrong, please, try to synchronize again",
                     "Бірдеңе дұрыс болмады, қайта синхрондап көріңіз",
                     "Что-то пошло не так, пожалуйста, попробуйте синхронизировать ещё раз",
                     "Щось пішло не так, будь ласка, спробуйте синхронізувати ще раз");
}

// The progress captions from here to downloading() have no markers to fill, and they end in three
// plain dots in all languages.
QString synchronizing()
{
    return localized("Synchronizing...", "Синхрондау...", "Синхронизация...", "Синхронізація...");
}

QString updating()
{
    return localized("Updating...", "Жаңарту...", "Обновление...", "Оновлення...");
}

QString verifying()
{
    return localized("Verifying...", "Тексеру...", "Проверка...", "Перевірка...");
}

QString publishing()
{
    return localized("Publishing...", "Жариялау...", "Публикация...", "Публікація...");
}

QString downloading()
{
    return localized("Downloading...", "Жүктеу...", "Загрузка...", "Завантаження...");
}

// The texts from here to scriptMissing() each name one thing to put right on the website. All but
// authorizationMismatch() also ask for the verification to be repeated.
QString websiteBlocked()
{
    return localized("Ensure that access to the website is not blocked, then retry verification",
                     "Веб-сайтқа кіру бұғатталмағанына көз жеткізіп, тексеруді қайталаңыз",
                     "Убедитесь, что доступ к веб-сайту не заблокирован, затем повторите проверку",
                     "Переконайтеся, що доступ до вебсайту не заблоковано, потім повторіть перевірку");
}

// The quoted name is a literal folder on the server and stays untranslated. If it changes, it has
// to change in all four wordings here and in the paths of the next two texts.
QString directoryMissing()
{
    return localized("Ensure that directory \"quorvista\" exists in the website root, then retry verification",
                     "Веб-сайттың түбірінде \"quorvista\" каталогы бар екеніне көз жеткізіп, тексеруді қайталаңыз",
                     "Убедитесь, что каталог \"quorvista\" существует в корне веб-сайта, затем повторите проверку",
                     "Переконайтеся, що каталог \"quorvista\" існує в корені вебсайту, потім повторіть перевірку");
}

QString authorizationMismatch()
{
    return localized("Ensure that authorization data matches the file \"/quorvista/index.php\"",
                     "Авторизация деректері \"/quorvista/index.php\" файлына сәйкес келетініне көз жеткізіңіз",
                     "Убедитесь, что данные авторизации соответствуют файлу \"/quorvista/index.php\"",
                     "Переконайтеся, що дані авторизації відповідають файлу \"/quorvista/index.php\"");
}

QString scriptMissing()
{
    return localized("Ensure that file \"/quorvista/index.php\" exists on the website, then retry verification",
                     "Веб-сайтта \"/quorvista/index.php\" файлы бар екеніне көз жеткізіп, тексеруді қайталаңыз",
                     "Убедитесь, что файл \"/quorvista/index.php\" существует на веб-сайте, затем повторите проверку",
                     "Переконайтеся, що файл \"/quorvista/index.php\" існує на вебсайті, потім повторіть перевірку");
}

QString archiveCorrupted()
{
    return localized("File quorvista.zip is corrupted — please try again",
                     "quorvista.zip файлы зақымдалған — қайталап көріңіз",
                     "Файл quorvista.zip повреждён — пожалуйста, попробуйте ещё раз",
                     "Файл quorvista.zip пошкоджено — будь ласка, спробуйте ще раз");
}

// updateBase() returns this when there is no local database, before it tries to open a connection.
QString fileNotFound()
{
    return localized("File not found", "Файл табылмады", "Файл не найден", "Файл не знайдено");
}

} // namespace qv::texts

namespace qv::texts {

// Writes the tags by hand in the shape that localized() produces, so a change to that shape has to
// be repeated here.
QString setupComplete()
{
    // Both markers occur in each language block. The two-argument form arg(address, sid) fills
    // them in one pass, whereas chained calls would also replace a "%2" that came in with the
    // address. The text mixes bold tags with CR LF line breaks, so the display has to cope with
    // both.
    return QStringLiteral(
        "%en[Close the application and transfer the \"Operator.key\" file with address \"<b>%1</b>\" personally to the "
        "operator using any secure and safe method — please keep in mind that the key file is only valid for the "
        "Windows account whose SID strictly corresponds to the previously specified identifier \"<b>%2</b>\".\r\n\r\n"
        "p.s.\r\nDon't worry about the operator: the application will tell them when and how to use the key file ;)]en%"
        "%kk[Қолданбаны жабыңыз және \"<b>%1</b>\" мекенжайы бар \"Operator.key\" файлын операторға кез келген "
        "қауіпсіз және сенімді тәсілмен жеке өзіңіз беріңіз — кілт файлы SID-і бұрын көрсетілген \"<b>%2</b>\" "
        "идентификаторына қатаң сәйкес келетін Windows тіркелгісі үшін ғана жарамды екенін ескеріңіз.\r\n\r\n"
        "p.s.\r\nОператор туралы алаңдамаңыз: қолданба оған кілт файлын қашан және қалай пайдалану керектігін айтады ;)]kk%"
        "%ru[Закройте приложение и лично передайте оператору файл \"Operator.key\" с адресом \"<b>%1</b>\" любым "
        "защищённым и безопасным способом — помните, что файл ключа действителен только для учётной записи Windows, "
        "SID которой строго соответствует ранее указанному идентификатору \"<b>%2</b>\".\r\n\r\n"
        "p.s.\r\nНе беспокойтесь об операторе: приложение само подскажет ему, когда и как использовать файл ключа ;)]ru%"
        "%uk[Закрийте застосунок і особисто передайте операторові файл \"Operator.key\" з адресою \"<b>%1</b>\" будь-яким "
        "захищеним і безпечним способом — пам'ятайте, що файл ключа дійсний лише для облікового запису Windows, "
        "SID якого суворо відповідає раніше вказаному ідентифікатору \"<b>%2</b>\".\r\n\r\n"
        "p.s.\r\nНе турбуйтеся про оператора: застосунок сам підкаже йому, коли і як використовувати файл ключа ;)]uk%");
}

} // namespace qv::texts
