#pragma once

#include <QString>

namespace qv {

// The administrator's guided pass, step by step, without widgets. Every
// file it makes lives in the data folder aFolder and goes again at the end
// (finishSetup): nothing of the pass stays on the administrator's computer.

// Step "Save operator key" done: the key file goes, the server script is
// written as aFolder/quorvista/index.php. Empty text when it cannot be.
QString saveScriptForUpload(const QString& aFolder, const QString& aScriptText);
// Step "Create a backup" done: the local "quorvista" folder goes.
bool removeUploadFolder(const QString& aFolder);

// What a step that asks the website came to.
struct TSetupStep {
    bool Done = false;
    QString Message; // the error shown when not done (localized or the transport's text)
    int Robots = 0;  // the robots check result, where the step ran it
};

// "Upload the quorvista directory" checked: the script's folder answers, the
// robots check is remembered, and the script reports a configuration for the
// operator's SID (what follows "S-1-5-21-" is aIdentifier).
TSetupStep checkUpload(const QString& aWebsiteAddress, const QString& aIdentifier);

// What robots.txt the administrator is handed.
enum class TRobotsFile { None, RuleOnly, Full };
// The file that step 24 (access rights) writes for a remembered robots
// result, and the message it shows: 1 nothing; 2 or 200 the single rule line
// with "is incorrect" or "not found"; anything else the two-line file.
struct TRobotsAdvice {
    TRobotsFile File = TRobotsFile::None;
    QString Message; // empty when only the file is handed over
};
TRobotsAdvice adviceAfterRights(int aRobots);

// "Prevent indexing" checked: the website and the script folder answer and
// robots.txt keeps the folder out. On refusal, File says which robots.txt to
// hand over with the message.
struct TIndexingCheck {
    bool Done = false;
    QString Message;
    TRobotsFile File = TRobotsFile::None;
};
TIndexingCheck checkIndexing(const QString& aWebsiteAddress, const QString& aIdentifier);

// Writes aFolder/robots.txt of the given kind; its path, or empty.
QString writeRobotsFile(const QString& aFolder, TRobotsFile aKind);

// The end of the pass: Operator.key, the "quorvista" folder and robots.txt
// go; on a computer where the program is not installed for this account
// the whole data folder goes.
void finishSetup(const QString& aFolder);

// The program is installed for this account (its desktop entry exists).
bool installedForAccount();

// The messages of the robots steps (localized).
QString robotsLineIncorrect();
QString robotsLineNotFound();
QString robotsFileNotFound();

} // namespace qv
