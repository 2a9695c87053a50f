#pragma once
#include <QString>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

// The suite's readers take a path, so each input is written to one file of
// this process (a fuzzer running several jobs has one file per process) and
// the reader opens it there.
inline QString inputFile(const uint8_t *data, size_t size, const char *extension)
{
    static const std::string path = [&] {
        const char *tmp = std::getenv("TMPDIR");
        return std::string(tmp && *tmp ? tmp : "/tmp") + "/tarvelo-fuzz-" + std::to_string(getpid())
            + extension;
    }();
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (!file || (size && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0)
        std::abort(); // the harness itself failed, not the reader
    return QString::fromStdString(path);
}

// A reader's message for a bad file must name the file.
inline void requireNamesFile(const QString &message, const QString &path)
{
    if (!message.contains(path)) {
        std::fprintf(stderr, "message does not name the file: %s\n", qPrintable(message));
        std::abort();
    }
}

// Stops the run with the broken property, so libFuzzer records the input.
#define FUZZ_REQUIRE(condition)                                                       \
    do {                                                                              \
        if (!(condition)) {                                                           \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                             \
        }                                                                             \
    } while (false)
