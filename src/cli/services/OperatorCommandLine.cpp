/*
 * Turns an operator command's arguments into options, reads the lock code from a descriptor, opens
 * the profile under its lock and writes messages and a progress bar to standard error. A command
 * parses first and gets either options or the text of a usage error; it then builds a session from
 * the options and calls open(), which reads the code, takes the lock and opens the profile, in
 * that order. The profile is meant for use only after open() has returned true. Messages and the
 * bar share one mutex, so lines written from different threads do not mix.
 */
#include "OperatorCommandLine.h"

#include "../CliCommand.h"

#include "files/LanguageFile.h"
#include "files/ProfileLock.h"
#include "text/LocalizedText.h"
#include "text/Markup.h"

#include <QTextStream>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace qv::cli {

namespace {

// Long enough for any lock code the program accepts, in any script.
constexpr qsizetype kMostCodeBytes = 4096;

// Not recursive: code that holds it, such as show() and finish(), must not call tell(), which
// locks it again.
std::mutex& terminalMutex()
{
    static std::mutex mutex;
    return mutex;
}

// One line from aFd: the bytes up to the first line break (a CR before it
// goes too) or the end. Nothing when the descriptor cannot be read.
std::optional<QByteArray> readLine(int aFd)
{
    QByteArray line;
    char byte = 0;
    for (;;) {
        // One byte at a time, so that nothing after the line break is consumed; a larger read
        // would swallow input that belongs to whoever reads the descriptor next.
        const ssize_t got = ::read(aFd, &byte, 1);
        // A signal arriving during the read is no failure; the same byte is asked for again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        // The end of input counts as the end of the line. An empty input therefore gives an empty
        // line, not "nothing", and open() has a separate message for each.
        if (got == 0 || byte == '\n')
            break;
        // Checked before appending: 4096 bytes are accepted, and one more before the line break
        // refuses the whole line instead of cutting it short. A CR counts as one of them.
        if (line.size() >= kMostCodeBytes)
            return std::nullopt;
        line.append(byte);
    }
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

// The lock code, from a descriptor the caller opened for us. Typed at a
// terminal, it is not echoed.
std::optional<QString> readLockCode(int aFd)
{
    // Asks only whether the descriptor is open, before anything is prompted or changed.
    if (::fcntl(aFd, F_GETFD) < 0)
        return std::nullopt;
    termios saved{};
    // Both calls must succeed, because the saved settings are what the terminal is put back to
    // afterwards.
    const bool terminal = ::isatty(aFd) && ::tcgetattr(aFd, &saved) == 0;
    if (terminal) {
        std::fputs("Lock code: ", stderr);
        std::fflush(stderr);
        // A copy is altered so that saved keeps the settings to restore.
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(aFd, TCSAFLUSH, &quiet);
    }
    // A failed read is not returned at once: the echo has to be restored first, or the user's
    // shell would be left without it.
    std::optional<QByteArray> line = readLine(aFd);
    if (terminal) {
        ::tcsetattr(aFd, TCSAFLUSH, &saved);
        // The user's Enter was not echoed either, so the line is ended here.
        std::fputs("\n", stderr);
    }
    if (!line)
        return std::nullopt;
    QString code = QString::fromUtf8(*line);
    // Overwrites the raw bytes; it has to follow the decoding, which reads them.
    line->fill('\0');
    return code;
}

} // namespace

std::variant<TOperatorOptions, QString> parseOperatorOptions(const QStringList& aArgs, bool aJson,
                                                             bool aFiles)
{
    TOperatorOptions options;
    bool literal = false; // after "--" every argument is a file
    for (qsizetype i = 0; i < aArgs.size(); ++i) {
        const QString& name = aArgs[i];
        // Only a double dash marks an option: "-" and "-x" are taken as files.
        if (literal || !name.startsWith(QLatin1String("--"))) {
            options.Arguments.append(name);
            continue;
        }
        if (name == QLatin1String("--")) {
            literal = true;
            continue;
        }
        // Without aJson, --json falls through and is refused like any unknown option.
        if (aJson && name == QLatin1String("--json")) {
            options.Json = true;
            continue;
        }
        const bool takesValue = name == QLatin1String("--code-fd") || name == QLatin1String("--wait")
                                || name == QLatin1String("--lang");
        if (!takesValue) {
            // --code-fd itself never gets here, but "--code-fd=3" does, as values are accepted
            // only as a separate argument; it contains "code" and gets the message about the lock
            // code. That message leaves out the argument, which may hold the code itself, while
            // the one for other unknown options quotes it.
            const QString lowered = name.toLower();
            if (lowered.contains(QLatin1String("code")) || lowered.contains(QLatin1String("pass"))
                || lowered.contains(QLatin1String("secret")))
                return QStringLiteral(
                    "the lock code is never taken from the command line (others could read it "
                    "there): give it on standard input or with --code-fd N");
            return QStringLiteral("unknown option \"%1\"").arg(name);
        }
        if (i + 1 >= aArgs.size())
            return name + QStringLiteral(" needs a value");
        const QString& value = aArgs[++i];
        bool ok = false;
        if (name == QLatin1String("--lang")) {
            if (!isLanguageCode(value))
                return QStringLiteral("--lang needs one of en, kk, ru, uk");
            options.Language = value;
        } else if (name == QLatin1String("--code-fd")) {
            options.CodeFd = value.toInt(&ok);
            if (!ok || options.CodeFd < 0)
                return QStringLiteral("--code-fd needs the number of an open file descriptor");
        } else {
            // Only --wait is left here. The upper limit keeps the later conversion to milliseconds
            // within an int: 86400 * 1000 is 86400000.
            options.WaitSeconds = value.toInt(&ok);
            if (!ok || options.WaitSeconds < 0 || options.WaitSeconds > 86400)
                return QStringLiteral("--wait needs a number of seconds from 0 to 86400");
        }
    }
    if (!aFiles && !options.Arguments.isEmpty())
        return QStringLiteral("unexpected argument \"%1\"").arg(options.Arguments.first());
    // Without --lang, the language the program itself would show.
    if (options.Language.isEmpty())
        options.Language = loadLanguage();
    return options;
}

int usageError(const char* aName, const char* aUsage, const QString& aMessage)
{
    QTextStream(stderr) << "quorvista-cli " << aName << ": " << aMessage << "\nusage: quorvista-cli "
                        << aUsage << "\n";
    return kUsageError;
}

QString plainText(const QString& aText, const QString& aLanguage)
{
    // Only a localized text is translated, but the markup is removed from either kind.
    return removeMarkup(isLocalized(aText) ? localizeText(aText, aLanguage) : aText);
}

void tell(const char* aName, const QString& aText, const QString& aLanguage)
{
    // Held until the temporary stream below is destroyed and has written its text, so the whole
    // line goes out under the lock.
    const std::lock_guard guard(terminalMutex());
    QTextStream(stderr) << "quorvista-cli " << aName << ": " << plainText(aText, aLanguage) << "\n";
}

// Takes no lock and opens nothing yet. The name is kept as a pointer, so it has to outlive the
// session; the commands pass constant arrays.
TOperatorSession::TOperatorSession(const char* aName, const TOperatorOptions& aOptions)
    : FName(aName), FOptions(aOptions), FProfile(TProfileAccess::forCurrentAccount())
{}

// Defined here because the header only forward declares TProfileLock, and the unique_ptr needs the
// complete type to delete it.
TOperatorSession::~TOperatorSession() = default;

bool TOperatorSession::open(bool aOperatorOnly)
{
    // The code first: a job that pipes it in must not leave it waiting in
    // the pipe while the program holds the profile.
    const std::optional<QString> code = readLockCode(FOptions.CodeFd);
    if (!code) {
        tell(FName, QStringLiteral("the lock code cannot be read from descriptor %1").arg(FOptions.CodeFd),
             FOptions.Language);
        return false;
    }
    if (code->isEmpty()) {
        tell(FName, QStringLiteral("no lock code was given on standard input or with --code-fd N"),
             FOptions.Language);
        return false;
    }
    // A member, not a local, so that the lock lasts beyond open() for as long as the session does.
    FLock = std::make_unique<TProfileLock>(FProfile->dataFolder());
    // A first try without waiting, so that the notice about waiting appears only when somebody
    // does hold the profile.
    if (!FLock->acquire(0)) {
        if (FOptions.WaitSeconds > 0) {
            tell(FName,
                 QStringLiteral("the program has the profile open: waiting up to %1 s for it to close")
                     .arg(FOptions.WaitSeconds),
                 FOptions.Language);
        }
        // With --wait 0 the second try is skipped; with --wait 30 it lasts up to 30000 ms.
        if (FOptions.WaitSeconds == 0 || !FLock->acquire(FOptions.WaitSeconds * 1000)) {
            tell(FName,
                 QStringLiteral(
                     "the program (process %1) has the profile open; nothing was changed. Close it, or "
                     "give --wait SECONDS to wait for it")
                     .arg(FLock->holder()),
                 FOptions.Language);
            return false;
        }
    }
    const TProfileRefusal refusal = FProfile->open(*code, aOperatorOnly);
    if (refusal == TProfileRefusal::None)
        return true;
    QString message = profileRefusalMessage(refusal);
    if (refusal == TProfileRefusal::DatabaseFailed && !FProfile->databaseError().isEmpty())
        message += QStringLiteral(": ") + FProfile->databaseError();
    tell(FName, message, FOptions.Language);
    return false;
}

TTerminalProgress::TTerminalProgress(QString aLabel)
    : FActive(::isatty(STDERR_FILENO)), FLabel(std::move(aLabel))
{}

TTerminalProgress::~TTerminalProgress()
{
    finish();
}

void TTerminalProgress::show(int aPercent, const QString& aLabel)
{
    if (!FActive)
        return;
    const std::lock_guard guard(terminalMutex());
    // A new label redraws even when the percentage falls. Without one only a higher value draws:
    // after 40, a late 35 or another 40 from some thread is dropped. The initial -1 lets 0
    // through.
    if (!aLabel.isEmpty())
        FLabel = aLabel;
    else if (aPercent <= FShown.load())
        return;
    FShown = aPercent;
    constexpr int kWidth = 30;
    // At 33 percent, 33 * 30 / 100 gives 9 filled places and 21 dots. The clamp keeps both lengths
    // from going negative.
    const int filled = std::clamp(aPercent, 0, 100) * kWidth / 100;
    const QByteArray bar = QByteArray(filled, '#') + QByteArray(kWidth - filled, '.');
    // Returns to the start of the line and clears it, so a shorter label leaves no remains of a
    // longer one.
    std::fprintf(stderr, "\r\033[K%s [%s] %3d%%", qPrintable(FLabel), bar.constData(), aPercent);
    std::fflush(stderr);
}

void TTerminalProgress::finish()
{
    // If nothing was drawn there is no line to end. The reset to -1 below makes a second call,
    // such as the destructor's after an explicit finish(), do nothing.
    if (!FActive || FShown.load() < 0)
        return;
    const std::lock_guard guard(terminalMutex());
    std::fputs("\n", stderr);
    std::fflush(stderr);
    FShown = -1;
}

} // namespace qv::cli
