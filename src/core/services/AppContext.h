#pragma once

#include "exchange/LocalDirectory.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace qv {

class Clock;
class ISessionIdle;
class RandomSource;
class TImportState;
class TmDatamodule;
struct TSettingsValues;
struct TShellState;

// Everything process-wide that the program's flows and frames work with: the
// clock, the random source, the settings values and how they are saved, the
// data module and the data folder, the download buffer, the shell state and
// the import state. (The web options stay with the web client, which every
// request reads them from.) The program runs on the process context;
// a test builds its own from its own objects instead of resetting globals.
class TAppContext {
public:
    struct TParts {
        Clock* Time = nullptr;
        RandomSource* Random = nullptr;
        TSettingsValues* Settings = nullptr;
        TmDatamodule* Module = nullptr;
        QByteArray* DownloadBuffer = nullptr;
        TShellState* Shell = nullptr;
        TImportState* Import = nullptr;
        // Where the session's idle time comes from; empty: the desktop's
        // own sources, as the window finds them.
        ISessionIdle* SessionIdle = nullptr;
        // Empty: the data folder of the current account.
        QString DataFolder;
        // Persists the values it is given (the program writes its settings
        // file); empty: nothing is persisted and saving succeeds.
        std::function<bool(const TSettingsValues&)> SaveSettings;
    };

    // Parts left empty are the process's own, looked up at each use (a test
    // may replace the process clock or point the data folder elsewhere).
    TAppContext();
    explicit TAppContext(TParts aParts);

    // The program's own context.
    static TAppContext& process();

    Clock& clock() const;
    RandomSource& random() const;
    TSettingsValues& settings() const;
    TmDatamodule& module() const;
    QByteArray& downloadBuffer() const;
    TShellState& shell() const;
    TImportState& importState() const;
    // The session's idle source given to this context; nullptr: the desktop's.
    ISessionIdle* sessionIdle() const { return FParts.SessionIdle; }
    QString dataFolder() const;
    // Persists the settings values: the given way, or, with the process's
    // settings values, the program's settings file.
    bool saveSettings() const;
    // Persists aValues the same way. A save off the UI thread takes a copy
    // made on it: the UI goes on changing the live values meanwhile.
    bool saveSettings(const TSettingsValues& aValues) const;

    // The local directory of this context (module, data folder, settings).
    TLocalDirectory localDirectory() const;

private:
    TParts FParts;
};

} // namespace qv
