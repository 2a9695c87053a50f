#pragma once
#include <QString>
#include <optional>

// The batch modes' --threads N: the threads of their parallel work
// (parallel::setThreadCount), so that many batch jobs can share a machine.

// N as given: a whole number from 1; nullopt for anything else.
inline std::optional<int> parseThreadsOption(const QString &text)
{
    for (const QChar ch : text) {
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const int threads = text.toInt(&ok);
    if (!ok || threads < 1)
        return std::nullopt;
    return threads;
}

// The usage error for a text that parseThreadsOption() refuses.
inline QString threadsOptionMessage(const QString &text)
{
    return QStringLiteral("--threads is a whole number of threads from 1, not \"%1\".").arg(text);
}
