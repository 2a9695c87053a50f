#pragma once
#include "filesizelimit.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>

// One run of a program of the suite, as a script would run it.
struct ChildRun
{
    bool exitedNormally = false; // false: killed by a signal (a crash, an abort)
    int exitCode = -1;
    QByteArray standardError;
};

// Runs the program to its end; a hang is ended by the test's CTest timeout,
// and the child dies with the test. fileSizeLimit >= 0 makes every write of
// the child past that many bytes fail (see limitFileSize).
inline ChildRun runChild(const QString &program, const QStringList &arguments, qint64 fileSizeLimit = -1)
{
    QProcess process;
    process.setChildProcessModifier([fileSizeLimit] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (fileSizeLimit >= 0)
            limitFileSize(fileSizeLimit);
    });
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    process.waitForFinished(-1);
    ChildRun run;
    run.exitedNormally = process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.standardError = process.readAllStandardError();
    return run;
}

// The largest peak resident size of the children waited for so far, in bytes.
inline qint64 childrenPeakMemory()
{
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}
