#include "decimalgrid.h"

#include "numberformat.h"

#include <QByteArray>
#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace plotwright {

namespace {

constexpr int64_t kLowestDigit = -1100;
// Exponent digits are counted up to here: beyond it a text is either past
// the double range (parse refuses it) or all below kLowestDigit.
constexpr int64_t kFarExponent = 1000000000;
// Start and step of at most this many digits, and every point between, are
// worked out in int64_t.
constexpr size_t kSmallDigits = 18;
constexpr int64_t kSmallLimit = int64_t(1) << 62;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A whole number of units as a sign and its decimal digits, most significant
// first, without leading zeros ("" is 0).
struct Units
{
    bool negative = false;
    std::string digits;
};

int compareMagnitudes(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

void dropLeadingZeros(std::string &digits)
{
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
}

std::string addMagnitudes(std::string_view a, std::string_view b)
{
    std::string sum(std::max(a.size(), b.size()) + 1, '0');
    int carry = 0;
    for (size_t k = 0; k < sum.size(); ++k) {
        const int da = k < a.size() ? a[a.size() - 1 - k] - '0' : 0;
        const int db = k < b.size() ? b[b.size() - 1 - k] - '0' : 0;
        const int d = da + db + carry;
        sum[sum.size() - 1 - k] = char('0' + d % 10);
        carry = d / 10;
    }
    dropLeadingZeros(sum);
    return sum;
}

// a - b for a >= b.
std::string subtractMagnitudes(std::string_view a, std::string_view b)
{
    std::string difference(a);
    int borrow = 0;
    for (size_t k = 0; k < a.size(); ++k) {
        const int db = k < b.size() ? b[b.size() - 1 - k] - '0' : 0;
        int d = (a[a.size() - 1 - k] - '0') - db - borrow;
        borrow = d < 0;
        d += 10 * borrow;
        difference[a.size() - 1 - k] = char('0' + d);
    }
    dropLeadingZeros(difference);
    return difference;
}

// factor below 2^59 (a point's index or a count of steps): a digit times it
// plus the carry, which stays below it, then fits in 64 bits.
std::string multiplyMagnitude(std::string_view a, uint64_t factor)
{
    if (a.empty() || factor == 0)
        return {};
    std::string product;
    product.reserve(a.size() + 20);
    uint64_t carry = 0;
    for (size_t k = a.size(); k-- > 0;) {
        const uint64_t d = uint64_t(a[k] - '0') * factor + carry;
        product.push_back(char('0' + int(d % 10)));
        carry = d / 10;
    }
    for (; carry > 0; carry /= 10)
        product.push_back(char('0' + int(carry % 10)));
    std::reverse(product.begin(), product.end());
    dropLeadingZeros(product);
    return product;
}

Units add(const Units &a, const Units &b)
{
    if (a.negative == b.negative)
        return {a.negative, addMagnitudes(a.digits, b.digits)};
    const int order = compareMagnitudes(a.digits, b.digits);
    if (order == 0)
        return {};
    return order > 0 ? Units{a.negative, subtractMagnitudes(a.digits, b.digits)}
                     : Units{b.negative, subtractMagnitudes(b.digits, a.digits)};
}

// The decimal in units of 10^exponent, which is at most its own exponent.
Units unitsOf(const Decimal &decimal, int64_t exponent)
{
    if (decimal.digits.empty())
        return {};
    return {decimal.negative, decimal.digits + std::string(size_t(decimal.exponent - exponent), '0')};
}

// The exponent of the grid's unit: that of the lowest digit of the numbers.
int64_t unitExponent(std::initializer_list<const Decimal *> numbers)
{
    int64_t exponent = 0;
    bool any = false;
    for (const Decimal *number : numbers) {
        if (!number->digits.empty()) {
            exponent = any ? std::min(exponent, number->exponent) : number->exponent;
            any = true;
        }
    }
    return exponent;
}

// The double nearest to units × 10^exponent (correctly rounded by from_chars;
// nearer to 0 than the smallest double gives 0). The points lie between two
// bounds that are doubles, so none is beyond the range.
double nearest(bool negative, std::string_view digits, int64_t exponent)
{
    if (digits.empty())
        return 0.0;
    std::string text;
    text.reserve(digits.size() + 24);
    if (negative)
        text.push_back('-');
    text.append(digits);
    text.push_back('e');
    text.append(std::to_string(exponent));
    double value = 0.0;
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc::result_out_of_range)
        value = negative ? -0.0 : 0.0;
    return value;
}

double nearest(int64_t units, int64_t exponent)
{
    // Both factors exact doubles: one operation, rounded once.
    constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr int64_t kExactPower = 22;
    constexpr int64_t kExactUnits = int64_t(1) << 53;
    if (units >= -kExactUnits && units <= kExactUnits && exponent >= -kExactPower && exponent <= kExactPower) {
        const double value = double(units);
        return exponent >= 0 ? value * kPowersOfTen[exponent] : value / kPowersOfTen[-exponent];
    }
    char digits[24];
    const uint64_t magnitude = units < 0 ? 0 - uint64_t(units) : uint64_t(units);
    const auto end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
    return nearest(units < 0, std::string_view(digits, size_t(end - digits)), exponent);
}

std::optional<int64_t> small(const Units &units)
{
    if (units.digits.size() > kSmallDigits)
        return std::nullopt;
    int64_t value = 0;
    std::from_chars(units.digits.data(), units.digits.data() + units.digits.size(), value);
    return units.negative ? -value : value;
}

// Its leading digits as a double in [1, 10) and the power of ten of the first.
std::pair<double, int64_t> roughly(std::string_view digits)
{
    const size_t taken = std::min<size_t>(digits.size(), 17);
    double leading = 0.0;
    std::from_chars(digits.data(), digits.data() + taken, leading);
    for (size_t k = 1; k < taken; ++k)
        leading /= 10;
    return {leading, int64_t(digits.size()) - 1};
}

} // namespace

std::optional<Decimal> Decimal::fromText(QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    const std::string_view bytes(utf8.constData(), size_t(utf8.size()));
    if (!numberformat::parse(bytes))
        return std::nullopt;
    // The grammar holds: blanks, a sign, digits with a comma, an exponent.
    size_t i = bytes.find_first_not_of(" \t");
    const size_t end = bytes.find_last_not_of(" \t") + 1;
    Decimal decimal;
    if (bytes[i] == '+' || bytes[i] == '-')
        decimal.negative = bytes[i++] == '-';
    int64_t fractionDigits = 0;
    bool comma = false;
    for (; i < end && (isDigit(bytes[i]) || bytes[i] == ','); ++i) {
        if (bytes[i] == ',') {
            comma = true;
            continue;
        }
        decimal.digits.push_back(bytes[i]);
        fractionDigits += comma;
    }
    int64_t exponent = 0;
    if (i < end) {
        ++i; // E or e
        const bool negativeExponent = bytes[i] == '-';
        if (bytes[i] == '-' || bytes[i] == '+')
            ++i;
        for (; i < end; ++i)
            exponent = std::min(exponent * 10 + (bytes[i] - '0'), kFarExponent);
        if (negativeExponent)
            exponent = -exponent;
    }
    decimal.exponent = exponent - fractionDigits;

    dropLeadingZeros(decimal.digits);
    if (decimal.exponent < kLowestDigit) {
        const int64_t dropped = kLowestDigit - decimal.exponent;
        decimal.digits.resize(dropped < int64_t(decimal.digits.size()) ? decimal.digits.size() - size_t(dropped) : 0);
        decimal.exponent = kLowestDigit;
    }
    while (!decimal.digits.empty() && decimal.digits.back() == '0') {
        decimal.digits.pop_back();
        ++decimal.exponent;
    }
    if (decimal.digits.empty())
        return Decimal{};
    return decimal;
}

int compare(const Decimal &a, const Decimal &b)
{
    const auto sign = [](const Decimal &d) { return d.digits.empty() ? 0 : d.negative ? -1 : 1; };
    if (sign(a) != sign(b) || sign(a) == 0)
        return sign(a) - sign(b);
    const int64_t leadA = a.exponent + int64_t(a.digits.size());
    const int64_t leadB = b.exponent + int64_t(b.digits.size());
    // Without trailing zeros, digits that start at the same power of ten
    // compare as texts: a prefix is the smaller number.
    const int magnitude = leadA != leadB ? (leadA < leadB ? -1 : 1) : a.digits.compare(b.digits);
    const int order = magnitude < 0 ? -1 : magnitude > 0 ? 1 : 0;
    return a.negative ? -order : order;
}

DecimalGrid::DecimalGrid(const Decimal &start, const Decimal &step) : m_exponent(unitExponent({&start, &step}))
{
    const Units startUnits = unitsOf(start, m_exponent);
    const Units stepUnits = unitsOf(step, m_exponent);
    m_startNegative = startUnits.negative;
    m_startUnits = startUnits.digits;
    m_stepNegative = stepUnits.negative;
    m_stepUnits = stepUnits.digits;
    m_smallStart = small(startUnits);
    m_smallStep = small(stepUnits);
}

std::optional<size_t> DecimalGrid::stepsWithin(const Decimal &start, const Decimal &end, const Decimal &step,
                                               size_t limit)
{
    if (step.digits.empty() || step.negative)
        return std::nullopt;
    const int64_t exponent = unitExponent({&start, &end, &step});
    Units interval = unitsOf(start, exponent);
    interval.negative = !interval.negative;
    interval = add(unitsOf(end, exponent), interval);
    const std::string stepUnits = unitsOf(step, exponent).digits;
    if (interval.negative || compareMagnitudes(interval.digits, stepUnits) < 0)
        return std::nullopt;

    // An estimate from the leading digits, within a step or two of the
    // truth, which whole-number products then settle.
    const auto [intervalLead, intervalPower] = roughly(interval.digits);
    const auto [stepLead, stepPower] = roughly(stepUnits);
    if (intervalPower - stepPower > 18)
        return std::nullopt;
    double estimate = intervalLead / stepLead;
    for (int64_t k = 0; k < intervalPower - stepPower; ++k)
        estimate *= 10;
    if (estimate > 2.0 * double(limit) + 2.0)
        return std::nullopt;
    uint64_t steps = uint64_t(std::max(estimate, 1.0));
    const auto fits = [&](uint64_t count) {
        return compareMagnitudes(multiplyMagnitude(stepUnits, count), interval.digits) <= 0;
    };
    while (fits(steps + 1))
        ++steps;
    while (!fits(steps))
        --steps;
    if (steps >= limit)
        return std::nullopt;
    return size_t(steps);
}

void DecimalGrid::fill(size_t first, std::span<double> x) const
{
    if (x.empty())
        return;
    const uint64_t last = uint64_t(first) + x.size() - 1;
    if (m_smallStart && m_smallStep) {
        const uint64_t start = uint64_t(std::abs(*m_smallStart));
        const uint64_t step = uint64_t(std::abs(*m_smallStep));
        if (step == 0 || last <= (uint64_t(kSmallLimit) - start) / step) {
            for (size_t k = 0; k < x.size(); ++k)
                x[k] = nearest(*m_smallStart + int64_t(first + k) * *m_smallStep, m_exponent);
            return;
        }
    }
    const Units start{m_startNegative, m_startUnits};
    for (size_t k = 0; k < x.size(); ++k) {
        const Units point = add(start, Units{m_stepNegative, multiplyMagnitude(m_stepUnits, first + k)});
        x[k] = nearest(point.negative, point.digits, m_exponent);
    }
}

double DecimalGrid::at(size_t i) const
{
    double x = 0.0;
    fill(i, std::span<double>(&x, 1));
    return x;
}

} // namespace plotwright
