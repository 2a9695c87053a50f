// The text-file decoder: any bytes give lines of valid UTF-8 without line
// breaks, and the lines it read are written back and read again unchanged.
#include "fuzzinput.h"
#include "textfile.h"

#include <QStringDecoder>
#include <vector>

namespace {

bool isUtf8(std::string_view line)
{
    // A U+FEFF that begins a line is text here, not a byte-order mark.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    (void)decoder.decode(QByteArrayView(line.data(), qsizetype(line.size())));
    return !decoder.hasError();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = inputFile(data, size, ".txt");
    QString error;
    std::vector<std::string> lines;
    const bool read = textfile::forEachLine(path, [&](std::string_view line, size_t number) {
        FUZZ_REQUIRE(number == lines.size() + 1);
        FUZZ_REQUIRE(line.find_first_of("\r\n") == std::string_view::npos);
        FUZZ_REQUIRE(isUtf8(line));
        lines.emplace_back(line);
        return true;
    }, &error);
    if (!read) {
        requireNamesFile(error, path);
        return 0;
    }

    textfile::Writer writer;
    for (const std::string &line : lines)
        writer.addLine(line);
    FUZZ_REQUIRE(writer.commit(path, &error));
    size_t index = 0;
    FUZZ_REQUIRE(textfile::forEachLine(path, [&](std::string_view line, size_t) {
        FUZZ_REQUIRE(index < lines.size() && line == lines[index]);
        ++index;
        return true;
    }, &error));
    FUZZ_REQUIRE(index == lines.size());
    return 0;
}
