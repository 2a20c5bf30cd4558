/*
 * Holds the explanatory comments of the generated server script as one table and hands them out by
 * marker number. The position in the table is the only link to the template: entry 1 replaces
 * "%01", entry 52 replaces "%52". Inserting, removing or moving an entry therefore shifts every
 * later comment to another marker, unless the template is changed with it. Each entry carries its
 * English, Kazakh, Russian and Ukrainian texts in one string, between tags such as "%en[" and
 * "]en%", and generateServerFiles passes that string through localizeText to get the requested
 * language.
 */
#include "exchange/ServerScriptComments.h"

#include <array>

namespace qv {

namespace {

// The comments of the server script, in marker order.
constexpr std::array<const char*, kServerScriptComments> kComments{
    "%en[backup directory]en%%kk[сақтық көшірме каталогы]kk%%ru[каталог резервных копий]ru%%uk[каталог резервних копій]uk%",
    "%en[current configuration version]en%%kk[ағымдағы конфигурация нұсқасы]kk%%ru[текущая версия конфигурации]ru%%uk[поточна версія конфігурації]uk%",
    "%en[list of all messages]en%%kk[барлық хабарламалар тізімі]kk%%ru[список всех сообщений]ru%%uk[список усіх повідомлень]uk%",
    "%en[database archive]en%%kk[дерекқор архиві]kk%%ru[архив базы данных]ru%%uk[архів бази даних]uk%",
    "%en[database version]en%%kk[дерекқор нұсқасы]kk%%ru[версия базы данных]ru%%uk[версія бази даних]uk%",
    "%en[list of authorized users]en%%kk[рұқсаты бар пайдаланушылар тізімі]kk%%ru[список авторизованных пользователей]ru%%uk[список авторизованих користувачів]uk%",
    "%en[ATTENTION: operator key]en%%kk[НАЗАР АУДАРЫҢЫЗ: оператор кілті]kk%%ru[ВНИМАНИЕ: ключ оператора]ru%%uk[УВАГА: ключ оператора]uk%",
    "%en[ATTENTION: operator identifier]en%%kk[НАЗАР АУДАРЫҢЫЗ: оператор идентификаторы]kk%%ru[ВНИМАНИЕ: идентификатор оператора]ru%%uk[УВАГА: ідентифікатор оператора]uk%",
    "%en[checking for keys]en%%kk[кілттердің бар-жоғын тексеру]kk%%ru[проверка наличия ключей]ru%%uk[перевірка наявності ключів]uk%",
    "%en[checking for key]en%%kk[кілттің бар-жоғын тексеру]kk%%ru[проверка наличия ключа]ru%%uk[перевірка наявності ключа]uk%",
    "%en[redirecting to main]en%%kk[басты бетке қайта бағыттау]kk%%ru[перенаправление на главную]ru%%uk[перенаправлення на головну]uk%",
    "%en[checking operator data]en%%kk[оператор деректерін тексеру]kk%%ru[проверка данных оператора]ru%%uk[перевірка даних оператора]uk%",
    "%en[checking for files]en%%kk[файлдардың бар-жоғын тексеру]kk%%ru[проверка наличия файлов]ru%%uk[перевірка наявності файлів]uk%",
    "%en[recounting incoming files]en%%kk[кіріс файлдарды қайта санау]kk%%ru[пересчёт входящих файлов]ru%%uk[перерахунок вхідних файлів]uk%",
    "%en[checking number of files]en%%kk[файлдар санын тексеру]kk%%ru[проверка количества файлов]ru%%uk[перевірка кількості файлів]uk%",
    "%en[starting new cycle]en%%kk[жаңа циклді бастау]kk%%ru[запуск нового цикла]ru%%uk[запуск нового циклу]uk%",
    "%en[extracting filename]en%%kk[файл атауын алу]kk%%ru[извлечение имени файла]ru%%uk[отримання імені файлу]uk%",
    "%en[extracting file extension]en%%kk[файл кеңейтімін алу]kk%%ru[извлечение расширения файла]ru%%uk[отримання розширення файлу]uk%",
    "%en[checking file extension]en%%kk[файл кеңейтімін тексеру]kk%%ru[проверка расширения файла]ru%%uk[перевірка розширення файлу]uk%",
    "%en[checking file size]en%%kk[файл өлшемін тексеру]kk%%ru[проверка размера файла]ru%%uk[перевірка розміру файлу]uk%",
    "%en[checking write permission]en%%kk[жазу рұқсатын тексеру]kk%%ru[проверка прав на запись]ru%%uk[перевірка прав на запис]uk%",
    "%en[checking message count]en%%kk[хабарламалар санын тексеру]kk%%ru[проверка количества сообщений]ru%%uk[перевірка кількості повідомлень]uk%",
    "%en[checking move result]en%%kk[жылжыту нәтижесін тексеру]kk%%ru[проверка результата перемещения]ru%%uk[перевірка результату переміщення]uk%",
    "%en[creating required path]en%%kk[қажетті жолды жасау]kk%%ru[создание необходимого пути]ru%%uk[створення необхідного шляху]uk%",
    "%en[checking backups]en%%kk[сақтық көшірмелерді тексеру]kk%%ru[проверка резервных копий]ru%%uk[перевірка резервних копій]uk%",
    "%en[hiding backups]en%%kk[сақтық көшірмелерді жасыру]kk%%ru[скрытие резервных копий]ru%%uk[приховування резервних копій]uk%",
    "%en[matching incoming files]en%%kk[кіріс файлдарды сәйкестендіру]kk%%ru[сопоставление входящих файлов]ru%%uk[зіставлення вхідних файлів]uk%",
    "%en[hiding archive file]en%%kk[архив файлын жасыру]kk%%ru[скрытие файла архива]ru%%uk[приховування файлу архіву]uk%",
    "%en[hiding version file]en%%kk[нұсқа файлын жасыру]kk%%ru[скрытие файла версии]ru%%uk[приховування файлу версії]uk%",
    "%en[hiding list file]en%%kk[тізім файлын жасыру]kk%%ru[скрытие файла списка]ru%%uk[приховування файлу списку]uk%",
    "%en[iterating through existing messages]en%%kk[бар хабарламаларды аралау]kk%%ru[перебор существующих сообщений]ru%%uk[перебір наявних повідомлень]uk%",
    "%en[reading key set]en%%kk[кілттер жиынын оқу]kk%%ru[чтение набора ключей]ru%%uk[читання набору ключів]uk%",
    "%en[getting current version]en%%kk[ағымдағы нұсқаны алу]kk%%ru[получение текущей версии]ru%%uk[отримання поточної версії]uk%",
    "%en[comparing key set]en%%kk[кілттер жиынын салыстыру]kk%%ru[сравнение набора ключей]ru%%uk[порівняння набору ключів]uk%",
    "%en[checking visitor role]en%%kk[келушінің рөлін тексеру]kk%%ru[проверка роли посетителя]ru%%uk[перевірка ролі відвідувача]uk%",
    "%en[checking version existence]en%%kk[нұсқаның бар-жоғын тексеру]kk%%ru[проверка наличия версии]ru%%uk[перевірка наявності версії]uk%",
    "%en[checking list existence]en%%kk[тізімнің бар-жоғын тексеру]kk%%ru[проверка наличия списка]ru%%uk[перевірка наявності списку]uk%",
    "%en[checking archive existence]en%%kk[архивтің бар-жоғын тексеру]kk%%ru[проверка наличия архива]ru%%uk[перевірка наявності архіву]uk%",
    "%en[checking authorization data]en%%kk[авторизация деректерін тексеру]kk%%ru[проверка данных авторизации]ru%%uk[перевірка даних авторизації]uk%",
    "%en[checking version existence]en%%kk[нұсқаның бар-жоғын тексеру]kk%%ru[проверка наличия версии]ru%%uk[перевірка наявності версії]uk%",
    "%en[getting archive version]en%%kk[архив нұсқасын алу]kk%%ru[получение версии архива]ru%%uk[отримання версії архіву]uk%",
    "%en[comparing archive versions]en%%kk[архив нұсқаларын салыстыру]kk%%ru[сравнение версий архива]ru%%uk[порівняння версій архіву]uk%",
    "%en[checking key value]en%%kk[кілт мәнін тексеру]kk%%ru[проверка значения ключа]ru%%uk[перевірка значення ключа]uk%",
    "%en[assigning operator key]en%%kk[оператор кілтін тағайындау]kk%%ru[назначение ключа оператора]ru%%uk[призначення ключа оператора]uk%",
    "%en[checking list existence]en%%kk[тізімнің бар-жоғын тексеру]kk%%ru[проверка наличия списка]ru%%uk[перевірка наявності списку]uk%",
    "%en[loading list content]en%%kk[тізім мазмұнын жүктеу]kk%%ru[загрузка содержимого списка]ru%%uk[завантаження вмісту списку]uk%",
    "%en[checking string existence]en%%kk[жолдың бар-жоғын тексеру]kk%%ru[проверка наличия строки]ru%%uk[перевірка наявності рядка]uk%",
    "%en[finding required string]en%%kk[қажетті жолды табу]kk%%ru[поиск нужной строки]ru%%uk[пошук потрібного рядка]uk%",
    "%en[authorizing by password]en%%kk[құпиясөз арқылы авторизациялау]kk%%ru[авторизация по паролю]ru%%uk[авторизація за паролем]uk%",
    "%en[checking archive existence]en%%kk[архивтің бар-жоғын тексеру]kk%%ru[проверка наличия архива]ru%%uk[перевірка наявності архіву]uk%",
    "%en[preparing archive update...]en%%kk[архив жаңартуын дайындау...]kk%%ru[подготовка обновления архива...]ru%%uk[підготовка оновлення архіву...]uk%",
    "%en[sending archive update]en%%kk[архив жаңартуын жіберу]kk%%ru[отправка обновления архива]ru%%uk[надсилання оновлення архіву]uk%",
};

} // namespace

// Returns the raw entry with all four languages; choosing one is left to the caller. Some texts
// occur twice, for example entries 36 and 40, because the same remark belongs to two markers, so
// duplicates must not be merged. generateServerFiles fills the markers in ascending order over the
// whole script, so a text that contained a percent sign and two digits, such as "%07" in entry 3,
// would be replaced by a later pass. Two digits also limit the scheme to 99 entries: "%10" would
// match the start of "%100".
QString serverScriptComment(int aNumber)
{
    // Numbers count from 1, so 0 is rejected like any number above the table size, and the caller
    // gets an empty text instead of a read outside the array. The upper limit is the same constant
    // that sizes the array and ends the loop in generateServerFiles. It has to grow with the
    // table: a surplus entry does not compile, while a constant set too high leaves null pointers
    // at the end, which come back as empty texts and blank out their markers.
    if (aNumber < 1 || aNumber > kServerScriptComments)
        return {};
    // Marker 1 is at index 0, and the check above keeps the subtraction from going negative before
    // the conversion to size_t. The entries contain Cyrillic letters, including Kazakh ones, so
    // the bytes have to be decoded as UTF-8; a Latin-1 conversion would turn each of these letters
    // into two wrong characters. For the same reason the literals must be stored as UTF-8 when the
    // source is compiled. The returned string owns its own copy of the characters and does not
    // refer to the table.
    return QString::fromUtf8(kComments[size_t(aNumber - 1)]);
}

} // namespace qv
