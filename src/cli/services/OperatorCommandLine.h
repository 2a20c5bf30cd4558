#pragma once

#include "services/ProfileAccess.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>
#include <variant>

namespace qv {
class TProfileLock;
}

namespace qv::cli {

// What the operator's commands (import, publish, status) share: where the
// lock code comes from, how long to wait for the program, the language of
// the program's messages, and opening the profile with the lock view's
// checks while holding the profile's lock.

// Exit code of every refusal to open the profile: the program has it open,
// the code is wrong or missing, the key store cannot be used, the profile is
// not an operator's.
inline constexpr int kProfileRefused = 4;

struct TOperatorOptions {
    int CodeFd = 0;        // standard input unless --code-fd says otherwise
    int WaitSeconds = 0;   // for the program to close the profile
    QString Language;      // of the program's messages and the report
    bool Json = false;     // status --json
    QStringList Arguments; // what is left: the files of an import
};

// Parses --code-fd N, --wait SECONDS, --lang CODE and, with aJson, --json;
// other arguments are files, refused unless aFiles. A lock code is never
// taken from an argument: an option that looks like one is refused with the
// reason, as is any unknown option.
std::variant<TOperatorOptions, QString> parseOperatorOptions(const QStringList& aArgs, bool aJson,
                                                             bool aFiles);

// Prints "quorvista-cli NAME: MESSAGE" and the usage line on standard error.
int usageError(const char* aName, const char* aUsage, const QString& aMessage);
// Prints "quorvista-cli NAME: TEXT" on standard error; a localized text in
// aLanguage, without its markup.
void tell(const char* aName, const QString& aText, const QString& aLanguage);
// A localized string in aLanguage without markup; other texts as they are.
QString plainText(const QString& aText, const QString& aLanguage);

// The operator's profile, opened for one command.
class TOperatorSession {
public:
    TOperatorSession(const char* aName, const TOperatorOptions& aOptions);
    ~TOperatorSession();

    // Reads the code, waits for the profile's lock and opens the profile with
    // the code. On a refusal the reason is printed and false returned.
    bool open(bool aOperatorOnly = true);
    TProfileAccess& profile() { return *FProfile; }

private:
    const char* FName;
    TOperatorOptions FOptions;
    std::unique_ptr<TProfileAccess> FProfile;
    std::unique_ptr<TProfileLock> FLock;
};

// A progress bar on standard error while it is a terminal; nothing
// otherwise. Callable from any thread.
class TTerminalProgress {
public:
    explicit TTerminalProgress(QString aLabel);
    ~TTerminalProgress();
    void show(int aPercent, const QString& aLabel = {});
    void finish();

private:
    bool FActive = false;
    QString FLabel;
    std::atomic<int> FShown{-1};
};

} // namespace qv::cli
