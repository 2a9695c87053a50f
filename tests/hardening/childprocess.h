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
// the child past that many bytes fail (see limitFileSize); dataLimit >= 0
// makes its heap and other private memory (and that of any process it
// starts) end at that many bytes, where allocations fail.
inline ChildRun runChild(const QString &program, const QStringList &arguments, qint64 fileSizeLimit = -1,
                         qint64 dataLimit = -1)
{
    QProcess process;
    process.setChildProcessModifier([fileSizeLimit, dataLimit] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (fileSizeLimit >= 0)
            limitFileSize(fileSizeLimit);
        if (dataLimit >= 0) {
            const rlimit limit{rlim_t(dataLimit), rlim_t(dataLimit)};
            ::setrlimit(RLIMIT_DATA, &limit);
        }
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
