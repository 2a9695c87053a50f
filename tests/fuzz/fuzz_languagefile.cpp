// The language-file reader on any bytes: all its lines, or a message naming
// the file.
#include "fuzzinput.h"
#include "languagefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = inputFile(data, size, ".ln");
    QString error;
    const std::optional<languagefile::Texts> texts = languagefile::read(path, &error);
    if (!texts) {
        requireNamesFile(error, path);
        return 0;
    }
    for (int line = 1; line <= languagefile::kLineCount; ++line)
        FUZZ_REQUIRE(!texts->line(line).contains(QLatin1Char('\n')));
    return 0;
}
