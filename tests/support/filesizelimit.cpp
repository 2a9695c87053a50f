/*
 * Caps the size of files this process writes by lowering the soft RLIMIT_FSIZE, either for good or
 * for the life of an object.
 */
#include "filesizelimit.h"

#include <csignal>

void limitFileSize(qint64 bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit moves; the hard one stays, so the old value can be set again without
    // privileges.
    limit.rlim_cur = rlim_t(bytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    ::getrlimit(RLIMIT_FSIZE, &m_saved);
    // Must come before limitFileSize(), which installs SIG_IGN itself and would leave that as the
    // handler to restore.
    m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    limitFileSize(bytes);
}

FileSizeLimit::~FileSizeLimit()
{
    ::setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_savedHandler);
}
