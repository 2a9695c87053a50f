// The expression evaluator on any formula: the compiled form gives the values
// and errors of the text reduction it reproduces, at single x and several x
// at once. The fuzzer's -max_len bounds the formula, and so the time per input.
#include "compiledformula.h"
#include "formula.h"
#include "fuzzinput.h"

#include <array>
#include <cmath>
#include <cstring>

namespace {

bool sameNumber(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString formula = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    std::optional<mymath::CompiledFormula> compiled = mymath::CompiledFormula::compile(formula, &error);
    if (!compiled) {
        FUZZ_REQUIRE(!error.isEmpty());
        FUZZ_REQUIRE(!mymath::evaluateByTextReduction(formula, 0.0).ok());
        return 0;
    }

    constexpr std::array<double, 9> xs = {0.0, 1.0, -1.0, 0.5, -2.75, 1e-7, 12345.678, -1e12, 3.0};
    std::array<double, xs.size()> values{};
    QString allError;
    const size_t failedAt = compiled->evaluateAll(xs.data(), xs.size(), values.data(), &allError);
    FUZZ_REQUIRE(failedAt <= xs.size());
    for (size_t i = 0; i < xs.size(); ++i) {
        const mymath::FormulaValue reference = mymath::evaluateByTextReduction(formula, xs[i]);
        const mymath::FormulaValue single = compiled->evaluate(xs[i]);
        FUZZ_REQUIRE(single.error == reference.error);
        if (reference.ok())
            FUZZ_REQUIRE(sameNumber(single.value, reference.value));
        if (i < failedAt) {
            FUZZ_REQUIRE(reference.ok());
            FUZZ_REQUIRE(sameNumber(values[i], reference.value));
        } else if (i == failedAt) {
            FUZZ_REQUIRE(allError == reference.error);
            break;
        }
    }
    return 0;
}
