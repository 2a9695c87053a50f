/*
 * Makes benchmark input by sampling a seeded Signal row by row and adding each value as a line to
 * a textfile::Writer, whose commit() gives the result returned. In a data base each column has a
 * Signal of its own, seeded with the column's number, so its values do not depend on the other
 * columns. Column 0 holds times in place of a signal.
 */
#include "benchdata.h"

#include "numberformat.h"
#include "textfile.h"

#include <cmath>
#include <random>
#include <string>

namespace {

// A damped oscillation with noise, rounded to a sensor's 0,001 resolution:
// values such as "-12,345" and "0,07", as measured files hold them.
class Signal
{
public:
    // Seed 3 gives a period of 20 + 3 * 13 = 59 and an amplitude of 1 + 3 * 7.5 = 23.5.
    explicit Signal(unsigned seed)
        : m_random(seed), m_period(20.0 + seed % 7 * 13.0), m_amplitude(1.0 + seed % 5 * 7.5)
    {
    }
    // Each call draws new noise, so a value depends on how many calls came before it: call once
    // per row, in row order.
    double at(size_t row)
    {
        const double t = double(row) * 0.5;
        const double wave = m_amplitude * std::exp(-t / 2.0e5) * std::sin(6.283185307179586 * t / m_period);
        return std::round((wave + m_noise(m_random)) * 1000.0) / 1000.0;
    }

private:
    std::mt19937 m_random;
    std::normal_distribution<double> m_noise{0.0, 0.05};
    double m_period;
    double m_amplitude;
};

void addNumber(textfile::Writer &writer, double value)
{
    char text[numberformat::kMaxFormattedLength];
    writer.addLine(std::string_view(text, size_t(numberformat::formatTo(text, value))));
}

} // namespace

bool writeBenchDataBase(const QString &path, size_t columns, size_t rows, QString *error)
{
    textfile::Writer writer;
    writer.reserve(qsizetype(columns * rows * 10));
    writer.addLine(std::to_string(columns));
    // The name counts as a row of its column: 1000 values give 1001.
    writer.addLine(std::to_string(rows + 1));
    for (size_t c = 0; c < columns; ++c) {
        writer.addLine(c == 0 ? std::string("Time, s") : "Channel " + std::to_string(c) + ", V");
        Signal signal{unsigned(c)};
        for (size_t r = 0; r < rows; ++r)
            addNumber(writer, c == 0 ? double(r) * 0.5 : signal.at(r));
    }
    return writer.commit(path, error);
}

bool writeBenchTextColumn(const QString &path, size_t rows, QString *error)
{
    textfile::Writer writer;
    writer.reserve(qsizetype(rows * 10));
    writer.addLine(std::string_view("Signal"));
    // The same seed as column 3 of a data base, hence the same values.
    Signal signal(3);
    for (size_t r = 0; r < rows; ++r)
        addNumber(writer, signal.at(r));
    return writer.commit(path, error);
}
