/*
 * Holds the messages for a broken profile, each as one string with an English, Kazakh, Russian and
 * Ukrainian block, marked like %en[ ... ]en%. ProfileRescue copies a constant, replaces "%1" in
 * the copy and returns it with all four blocks still inside; replace() fills every occurrence, so
 * a single call serves all languages. When a text changes, its four blocks must change together
 * and keep the same placeholder. The compiler joins the neighbouring literals without adding
 * anything, so the blank at the end of a piece is needed to keep two words apart.
 */
#pragma once

#include <QString>

// Shown texts about a local profile found broken, as localized strings:
// each says what is wrong and what happens next.
namespace qv::texts {

// %1: the name of the backup put back.
inline const QString databaseMissingRestored = QStringLiteral(
    "%en[The directory database was missing from the data folder. The newest backup (%1) has been put back: "
    "the "
    "program starts again, type your lock code to open it.]en%"
    "%kk[Деректер қалтасында анықтамалық дерекқоры жоқ болып шықты. Ең соңғы сақтық көшірме (%1) қалпына "
    "келтірілді: бағдарлама қайта іске қосылады, оны ашу үшін құлып кодын енгізіңіз.]kk%"
    "%ru[В папке данных не оказалось базы справочника. Восстановлена самая новая резервная копия (%1): "
    "программа "
    "запустится заново, введите код блокировки, чтобы открыть её.]ru%"
    "%uk[У теці даних не виявилося бази довідника. Відновлено найновішу резервну копію (%1): програма "
    "запуститься "
    "знову, введіть код блокування, щоб відкрити її.]uk%");

// The answer of rescueMissingDatabase when nothing was put back. It has no "%1", unlike
// databaseMissingRestored, and the caller returns it as it stands: a placeholder added here would
// reach the user as a bare "%1" unless the caller fills it too. A folder under "backup" that holds
// just one of the two files does not count as a backup, so this text can appear although such a
// folder exists. The verdict that carries it is marked Broken, like the one after a successful
// restore.
inline const QString databaseMissingNoBackup = QStringLiteral(
    "%en[The directory database is missing from the data folder and there is no backup of it. The program "
    "starts "
    "again: sign in to download the directory anew.]en%"
    "%kk[Деректер қалтасында анықтамалық дерекқоры жоқ, оның сақтық көшірмесі де жоқ. Бағдарлама қайта іске "
    "қосылады: анықтамалықты қайта жүктеп алу үшін жүйеге кіріңіз.]kk%"
    "%ru[В папке данных нет базы справочника, и её резервной копии тоже нет. Программа запустится заново: "
    "войдите, "
    "чтобы загрузить справочник снова.]ru%"
    "%uk[У теці даних немає бази довідника, і її резервної копії теж немає. Програма запуститься знову: "
    "увійдіть, "
    "щоб завантажити довідник ще раз.]uk%");

// %1: the folder the damaged files were moved to.
inline const QString settingsDamaged = QStringLiteral(
    "%en[The settings file cannot be read: it is damaged. The program starts again so that you can sign in "
    "once "
    "more; the directory database and the damaged file were kept in \"%1\", the backups stay where they "
    "are.]en%"
    "%kk[Баптаулар файлын оқу мүмкін емес: ол зақымдалған. Қайта кіру үшін бағдарлама қайта іске қосылады; "
    "анықтамалық дерекқоры мен зақымдалған файл \"%1\" ішінде сақталды, сақтық көшірмелер орнында "
    "қалады.]kk%"
    "%ru[Файл настроек не читается: он повреждён. Программа запустится заново, чтобы вы могли войти ещё раз; "
    "база "
    "справочника и повреждённый файл сохранены в \"%1\", резервные копии остаются на месте.]ru%"
    "%uk[Файл налаштувань не читається: його пошкоджено. Програма запуститься знову, щоб ви могли увійти ще "
    "раз; "
    "базу довідника та пошкоджений файл збережено в \"%1\", резервні копії залишаються на місці.]uk%");

// %1: as above.
inline const QString settingsKeyLost = QStringLiteral(
    "%en[The settings were protected with a key that this account no longer has, so no lock code can open "
    "them. "
    "The program starts again so that you can sign in once more; the directory database and the settings "
    "file "
    "were kept in \"%1\", the backups stay where they are.]en%"
    "%kk[Баптаулар осы тіркелгіде енді жоқ кілтпен қорғалған, сондықтан оларды ешбір құлып коды аша алмайды. "
    "Қайта кіру үшін бағдарлама қайта іске қосылады; анықтамалық дерекқоры мен баптаулар файлы \"%1\" ішінде "
    "сақталды, сақтық көшірмелер орнында қалады.]kk%"
    "%ru[Настройки защищены ключом, которого у этой учётной записи больше нет, поэтому ни один код "
    "блокировки их "
    "не откроет. Программа запустится заново, чтобы вы могли войти ещё раз; база справочника и файл настроек "
    "сохранены в \"%1\", резервные копии остаются на месте.]ru%"
    "%uk[Налаштування захищено ключем, якого цей обліковий запис більше не має, тому жоден код блокування їх "
    "не "
    "відкриє. Програма запуститься знову, щоб ви могли увійти ще раз; базу довідника та файл налаштувань "
    "збережено в \"%1\", резервні копії залишаються на місці.]uk%");

// %1: the data folder.
inline const QString dataFolderNotAFolder = QStringLiteral(
    "%en[The data folder \"%1\" is not a folder: a file stands in its place. Move that file away (it may be "
    "a copy of your data), then start the program again.]en%"
    "%kk[\"%1\" деректер қалтасы қалта емес: оның орнында файл тұр. Сол файлды басқа жерге жылжытыңыз (ол "
    "деректеріңіздің көшірмесі болуы мүмкін), содан кейін бағдарламаны қайта іске қосыңыз.]kk%"
    "%ru[Папка данных \"%1\" не является папкой: на её месте лежит файл. Переместите этот файл (это может "
    "быть "
    "копия ваших данных), затем запустите программу снова.]ru%"
    "%uk[Тека даних \"%1\" не є текою: на її місці лежить файл. Перемістіть цей файл (це може бути копія "
    "ваших даних), потім запустіть програму знову.]uk%");

// Chosen by dataFolderProblem when the folder belongs to another user or its owner lacks one of
// the read, write and search bits. That is why the text asks for two things, the right owner and
// full rights. The advice of 700 fits the test there: 0700 & S_IRWXU is 0700 and passes, while
// 0500 stays 0500 and is refused. Rights of the group and of others play no part, so 755 passes as
// well. If that test changes, the advice in all four languages has to follow. "%1" stands once in
// each block and takes the folder's path in native form.
inline const QString dataFolderNoRights = QStringLiteral(
    "%en[The data folder \"%1\" cannot be used: this account may not read, write or open it. Give it back to "
    "this account with full rights for its owner (for example chmod 700), then start the program again; the "
    "files "
    "in it are kept.]en%"
    "%kk[\"%1\" деректер қалтасын пайдалану мүмкін емес: бұл тіркелгі оны оқи, жаза немесе аша алмайды. Оны "
    "иесіне толық құқықтармен осы тіркелгіге қайтарыңыз (мысалы, chmod 700), содан кейін бағдарламаны қайта "
    "іске "
    "қосыңыз; ішіндегі файлдар сақталады.]kk%"
    "%ru[Папкой данных \"%1\" нельзя пользоваться: эта учётная запись не может её читать, записывать или "
    "открывать. Верните её этой учётной записи с полными правами для владельца (например, chmod 700), затем "
    "запустите программу снова; файлы в ней сохраняются.]ru%"
    "%uk[Текою даних \"%1\" не можна користуватися: цей обліковий запис не може її читати, записувати чи "
    "відкривати. Поверніть її цьому обліковому запису з повними правами для власника (наприклад, chmod 700), "
    "потім запустіть програму знову; файли в ній зберігаються.]uk%");

// The database does not open; what to do depends on why.
inline const QString databaseDamaged = QStringLiteral(
    "%en[The directory database is damaged and cannot be opened. Restore a backup from the folder \"backup\" "
    "of "
    "the data folder, or sign in again to download the directory anew.]en%"
    "%kk[Анықтамалық дерекқоры зақымдалған және ашылмайды. Деректер қалтасындағы \"backup\" қалтасынан "
    "сақтық "
    "көшірмені қалпына келтіріңіз немесе анықтамалықты қайта жүктеп алу үшін жүйеге қайта кіріңіз.]kk%"
    "%ru[База справочника повреждена и не открывается. Восстановите резервную копию из папки \"backup\" в "
    "папке "
    "данных или войдите заново, чтобы загрузить справочник ещё раз.]ru%"
    "%uk[Базу довідника пошкоджено, і вона не відкривається. Відновіть резервну копію з теки \"backup\" у "
    "теці "
    "даних або увійдіть знову, щоб завантажити довідник ще раз.]uk%");

// Differs from databaseDamaged in what the user is told to do: that text advises a restore or a
// new sign-in, this one a look at the file and its rights, since the content may be intact. The
// name quorvista.d is written out in all four blocks and is not taken from kDatabaseFile, so
// renaming the file there means editing this text too. The same holds for the folder name "backup"
// in databaseDamaged, which repeats kBackupFolder. There is no placeholder to fill here, so the
// constant can be shown without a replace() step.
inline const QString databaseUnusable = QStringLiteral(
    "%en[The directory database cannot be opened: it is not a regular file, or this account may not read it. "
    "Check the file quorvista.d in the data folder and its rights, then start the program again.]en%"
    "%kk[Анықтамалық дерекқорын ашу мүмкін емес: ол кәдімгі файл емес немесе бұл тіркелгі оны оқи алмайды. "
    "Деректер қалтасындағы quorvista.d файлын және оның құқықтарын тексеріп, бағдарламаны қайта іске "
    "қосыңыз.]kk%"
    "%ru[Базу справочника не открыть: это не обычный файл или эта учётная запись не может его читать. "
    "Проверьте "
    "файл quorvista.d в папке данных и права на него, затем запустите программу снова.]ru%"
    "%uk[Базу довідника не відкрити: це не звичайний файл або цей обліковий запис не може його читати. "
    "Перевірте файл quorvista.d у теці даних і права на нього, потім запустіть програму знову.]uk%");

} // namespace qv::texts
