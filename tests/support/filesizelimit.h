#pragma once
#include <QtGlobal>

#include <sys/resource.h>

// Makes every write of this process past `bytes` fail with EFBIG, as a full
// disk would; unlike a read-only folder, this stops the superuser too.
// SIGXFSZ is ignored, so the write fails instead of ending the process. Only
// async-signal-safe calls: a child may call it between fork and exec.
void limitFileSize(qint64 bytes);

// The same limit while the object lives; the previous limit and the previous
// handling of SIGXFSZ come back when it goes.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
};
