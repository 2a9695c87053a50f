/*
 * Translates smoothings to and from their three sets of integer codes, and the parameters of two
 * of them to and from a line of text. One table serves both directions, so a code is written and
 * read by the same row. Only the form of a parameter line is checked here, not the range of its
 * numbers.
 */
#include "smoothing.h"

#include "numberformat.h"

#include <QStringList>
#include <array>

namespace {

struct Codes
{
    Smoothing smoothing;
    int last;
    int scheduleRecord;
    int portraitRecord; // 0: none
};

// Codes within a column must differ, as the reverse lookups return the first match. LSM stays
// first because codesOf falls back to the front row; a new smoothing without a row would be stored
// as LSM.
constexpr std::array<Codes, 5> kCodes{{
    {Smoothing::Lsm, 1, 2, 1},
    {Smoothing::Spline, 2, 3, 2},
    {Smoothing::No, 3, 1, 0},
    {Smoothing::SavGol, 4, 4, 3},
    {Smoothing::SmoothingSpline, 5, 5, 4},
}};

const Codes &codesOf(Smoothing smoothing)
{
    for (const Codes &codes : kCodes) {
        if (codes.smoothing == smoothing)
            return codes;
    }
    return kCodes.front();
}

} // namespace

int lastSmoothingCode(Smoothing smoothing)
{
    return codesOf(smoothing).last;
}

Smoothing smoothingOfLastCode(int code)
{
    for (const Codes &codes : kCodes) {
        if (codes.last == code)
            return codes.smoothing;
    }
    return Smoothing::No;
}

int scheduleRecordCode(Smoothing smoothing)
{
    return codesOf(smoothing).scheduleRecord;
}

std::optional<Smoothing> smoothingOfScheduleRecordCode(long long code)
{
    for (const Codes &codes : kCodes) {
        if (codes.scheduleRecord == code)
            return codes.smoothing;
    }
    return std::nullopt;
}

int portraitRecordCode(Smoothing smoothing)
{
    const int code = codesOf(smoothing).portraitRecord;
    // A portrait written with No gets code 1 and therefore reads back as LSM.
    return code == 0 ? codesOf(Smoothing::Lsm).portraitRecord : code;
}

std::optional<Smoothing> smoothingOfPortraitRecordCode(long long code)
{
    for (const Codes &codes : kCodes) {
        // Without the test against 0, a code of 0 would match the row of No, which portraits do
        // not have.
        if (codes.portraitRecord != 0 && codes.portraitRecord == code)
            return codes.smoothing;
    }
    return std::nullopt;
}

QString parameterLine(Smoothing smoothing, const SmoothingParameters &parameters)
{
    if (smoothing == Smoothing::SavGol)
        return QStringLiteral("%1;%2").arg(parameters.window).arg(parameters.order);
    if (smoothing == Smoothing::SmoothingSpline)
        return parameters.lambda ? numberformat::format(*parameters.lambda) : QStringLiteral("auto");
    return QString();
}

bool readParameterLine(Smoothing smoothing, const QString &line, SmoothingParameters &parameters)
{
    const QString text = line.trimmed();
    if (smoothing == Smoothing::SavGol) {
        const QStringList parts = text.split(QLatin1Char(';'));
        bool windowOk = false;
        bool orderOk = false;
        if (parts.size() != 2)
            return false;
        const uint window = parts[0].toUInt(&windowOk);
        const uint order = parts[1].toUInt(&orderOk);
        // Both numbers are parsed before either is stored, so "51;x" leaves parameters unchanged.
        if (!windowOk || !orderOk)
            return false;
        parameters.window = window;
        parameters.order = order;
        return true;
    }
    if (smoothing == Smoothing::SmoothingSpline) {
        if (text == u"auto") {
            // An empty lambda stands for "auto" in both directions; the reset drops a number left
            // from earlier use.
            parameters.lambda.reset();
            return true;
        }
        const std::optional<double> lambda = numberformat::parse(text);
        if (!lambda)
            return false;
        parameters.lambda = *lambda;
        return true;
    }
    // Other smoothings refuse every text, even the empty one parameterLine returns for them.
    return false;
}
