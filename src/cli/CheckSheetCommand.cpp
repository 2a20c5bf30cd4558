// quorvista-cli check-sheet: reads and checks staff sheets exactly as the
// import does and prints the lines its report would hold, so that a sheet can
// be put right before it is imported.
#include "CliCommand.h"

#include "files/LanguageFile.h"
#include "import/SheetCheck.h"
#include "text/EscapeControls.h"
#include "text/LocaleState.h"
#include "text/LocalizedText.h"

#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

const char kUsage[] =
    "check-sheet [--lang en|kk|ru|uk] FILE...  (prints the import report lines of the files; exits 0 when "
    "every row is valid, 1 when some rows are invalid, 2 when a header does not match, 3 when a file "
    "cannot be read)";

enum TCheckExit { ceValid = 0, ceInvalidRows = 1, ceHeaderMismatch = 2, ceUnreadable = 3 };

int usageError(const QString& aMessage)
{
    QTextStream(stderr) << "quorvista-cli check-sheet: " << aMessage << "\nusage: quorvista-cli " << kUsage << "\n";
    return qv::cli::kUsageError;
}

int exitCodeOf(const qv::TFileCheck& aFile)
{
    if (aFile.Unreadable)
        return ceUnreadable;
    if (aFile.HeaderErrors > 0)
        return ceHeaderMismatch;
    return aFile.InvalidRows > 0 ? ceInvalidRows : ceValid;
}

int runCheckSheet(const QStringList& aArgs)
{
    QString language;
    QStringList files;
    for (qsizetype i = 0; i < aArgs.size(); ++i) {
        if (aArgs[i] == QLatin1String("--lang")) {
            if (i + 1 >= aArgs.size() || !qv::isLanguageCode(aArgs[i + 1]))
                return usageError(QStringLiteral("--lang needs one of en, kk, ru, uk"));
            language = aArgs[++i];
        } else {
            files.append(aArgs[i]);
        }
    }
    if (files.isEmpty())
        return usageError(QStringLiteral("no file given"));

    qv::TSheetCheckOptions options;
    // Without --lang, the language the program itself would show.
    options.Rules.Language = language.isEmpty() ? qv::loadLanguage() : language;
    // Only the report is printed: the valid rows are not held for staging.
    options.KeepValidRows = false;
    const qv::TImportCheck check = qv::checkSheetFiles(files, options);

    QTextStream out(stdout);
    for (const QString& line : qv::reportLines(check))
        out << QString(line).replace(QLatin1String("\r\n"), QLatin1String("\n")) << "\n";
    // What the import does not stop on but the operator should know.
    for (const qv::TFileCheck& file : check.Files)
        for (const QString& warning : file.Warnings)
            out << qv::escapeControls(file.Path) << ": " << warning << "\n";
    int code = ceValid;
    for (const qv::TFileCheck& file : check.Files)
        code = std::max(code, exitCodeOf(file));
    return code;
}

const qv::cli::CliRegistration registration({"check-sheet", kUsage, runCheckSheet});

} // namespace
