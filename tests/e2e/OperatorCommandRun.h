#pragma once

#include "TestPaths.h"

#include "database/Datamodule.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <unistd.h>

namespace qv::test {

// One run of quorvista-cli as a job runs it: the test's data home in the
// environment, the lock code on standard input or on descriptor 3.
struct TCliRun {
    int Exit = -1;
    QString Out;
    QString Err;
};

struct TCliInput {
    QByteArray Stdin;   // written to standard input, which is closed after it
    QByteArray CodeFd3; // when not empty: descriptor 3 reads it
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    int TimeoutMs = 180000;
};

inline QString cliPath()
{
    return qEnvironmentVariable("QV_CLI");
}

inline QString programPath()
{
    return qEnvironmentVariable("QV_APP");
}

// Starts the command; the caller waits.
inline void startCli(QProcess& aProcess, const QStringList& aArgs, const TCliInput& aInput,
                     int* aPipe = nullptr)
{
    QProcessEnvironment environment = aInput.Environment;
    // A neutral locale and no language file: the program's language is English.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    aProcess.setProcessEnvironment(environment);
    if (aPipe) {
        const int readEnd = aPipe[0];
        aProcess.setChildProcessModifier([readEnd]() { ::dup2(readEnd, 3); });
    }
    aProcess.start(cliPath(), aArgs);
}

inline TCliRun runCli(const QStringList& aArgs, const TCliInput& aInput = {})
{
    QProcess process;
    int pipeEnds[2] = {-1, -1};
    const bool fd3 = !aInput.CodeFd3.isEmpty();
    if (fd3) {
        EXPECT_EQ(::pipe(pipeEnds), 0);
        EXPECT_EQ(::write(pipeEnds[1], aInput.CodeFd3.constData(), size_t(aInput.CodeFd3.size())),
                  aInput.CodeFd3.size());
        ::close(pipeEnds[1]);
    }
    startCli(process, aArgs, aInput, fd3 ? pipeEnds : nullptr);
    EXPECT_TRUE(process.waitForStarted());
    process.write(aInput.Stdin);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(aInput.TimeoutMs)) << aArgs.join(' ').toStdString();
    if (fd3)
        ::close(pipeEnds[0]);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// The directory's rows as an import leaves them, in PIN order, without what
// is random or the time of the run (passwords, their hashes, change times),
// then the state row's revision, published revision and record count.
inline QStringList comparableRows(TmDatamodule& aModule)
{
    const TDbResult<TRecordSet> rows = aModule.connection().query(QStringLiteral(
        "SELECT pc, fn, mn, ln, pn, fw, sw, fx, fm, sm, em, sn, lc, hd, bd, ss, ty FROM u ORDER BY pc"));
    if (!rows)
        return {QStringLiteral("query failed: ") + rows.Status.Message};
    QStringList texts;
    for (int r = 0; r < rows.Value.rowCount(); ++r) {
        QStringList fields;
        for (int c = 0; c < rows.Value.columnCount(); ++c)
            fields.append(rows.Value.value(r, c).toText());
        texts.append(fields.join(u'|'));
    }
    const TDbResult<TRecordSet> state =
        aModule.connection().query(QStringLiteral("SELECT a3, a4, a5 FROM a"));
    if (state && state.Value.rowCount() == 1)
        texts.append(QStringLiteral("a3=%1 a4=%2 a5=%3")
                         .arg(state.Value.value(0, u"a3").toText(), state.Value.value(0, u"a4").toText(),
                              state.Value.value(0, u"a5").toText()));
    return texts;
}

} // namespace qv::test
