#pragma once

#include "exchange/LocalDirectory.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace qv {

class ISessionIdle;
class TImportState;
class TmDatamodule;
struct TSettingsValues;
struct TShellState;

// The state the program's flows and frames share: the settings values and
// how they are saved, the data module, the download buffer, the shell state
// and the import state. (The web options stay with the web client, which
// every request reads them from.) The program runs on the process context;
// a test builds its own from its own objects instead of resetting globals.
//
// The clock, the random source and the data folder are no part of it: the
// files, the database and the key material read them deep down where no
// context reaches, so each has one process-wide seam of its own (clock(),
// randomSource(), dataHome()) that a test replaces for its lifetime.
class TAppContext {
public:
    struct TParts {
        TSettingsValues* Settings = nullptr;
        TmDatamodule* Module = nullptr;
        QByteArray* DownloadBuffer = nullptr;
        TShellState* Shell = nullptr;
        TImportState* Import = nullptr;
        // Where the session's idle time comes from; empty: the desktop's
        // own sources, as the window finds them.
        ISessionIdle* SessionIdle = nullptr;
        // Persists the values it is given (the program writes its settings
        // file); empty: nothing is persisted and saving succeeds.
        std::function<bool(const TSettingsValues&)> SaveSettings;
    };

    // Parts left empty are the process's own, looked up at each use.
    TAppContext();
    explicit TAppContext(TParts aParts);

    // The program's own context.
    static TAppContext& process();

    TSettingsValues& settings() const;
    TmDatamodule& module() const;
    QByteArray& downloadBuffer() const;
    TShellState& shell() const;
    TImportState& importState() const;
    // The session's idle source given to this context; nullptr: the desktop's.
    ISessionIdle* sessionIdle() const { return FParts.SessionIdle; }
    // Persists the settings values: the given way, or, with the process's
    // settings values, the program's settings file.
    bool saveSettings() const;
    // Persists aValues the same way. A save off the UI thread takes a copy
    // made on it: the UI goes on changing the live values meanwhile.
    bool saveSettings(const TSettingsValues& aValues) const;

    // The local directory of this context (its module and settings, the
    // data folder).
    TLocalDirectory localDirectory() const;

private:
    TParts FParts;
};

} // namespace qv
