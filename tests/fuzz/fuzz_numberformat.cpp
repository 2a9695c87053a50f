// The number parser on any text, and the formatter on any double.
#include "fuzzinput.h"
#include "numberformat.h"

#include <cmath>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const std::optional<double> value = numberformat::parse(text);
    FUZZ_REQUIRE(numberformat::isNumber(text) == value.has_value());

    // The QString overload reads the same text the same way.
    const QString wide = QString::fromLatin1(text.data(), qsizetype(text.size()));
    const std::optional<double> wideValue = numberformat::parse(QStringView(wide));
    FUZZ_REQUIRE(wideValue.has_value() == value.has_value());
    if (value && !std::isnan(*value))
        FUZZ_REQUIRE(*wideValue == *value);
    if (!value)
        (void)numberformat::invalidNumberMessage(wide);

    // Any bit pattern formats, both ways alike, and a finite value reads back
    // as a value that formats to the same 15 digits.
    double bits = 0;
    if (size >= sizeof bits) {
        std::memcpy(&bits, data, sizeof bits);
        const QString formatted = numberformat::format(bits);
        char buffer[numberformat::kMaxFormattedLength];
        const int length = numberformat::formatTo(buffer, bits);
        FUZZ_REQUIRE(length > 0 && length <= numberformat::kMaxFormattedLength);
        FUZZ_REQUIRE(formatted == QLatin1String(buffer, length));
        // The largest doubles round at 15 digits to 1,79769313486232E308,
        // above the largest double, and read back as infinity: the format's
        // 15 digits decide that, so the round trip is asked of the rest.
        if (std::isfinite(bits) && std::fabs(bits) <= 1.79769313486231e308) {
            const std::optional<double> back = numberformat::parse(formatted);
            FUZZ_REQUIRE(back.has_value());
            FUZZ_REQUIRE(numberformat::format(*back) == formatted);
        }
    }
    return 0;
}
