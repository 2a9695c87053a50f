#pragma once
#include <QFile>
#include <QString>
#include <QStringList>
#include <span>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// The columns behind the reference files in data/. data/make_fixtures.py
// computes the same doubles from the same recipe: integer hashing and + - * /
// only, each rounded once as IEEE arithmetic rounds it in both languages.

namespace fixture {

inline uint64_t splitmix64(uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    uint64_t z = x;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A train of smooth bumps (period samples each, height 3) on a rise of 2
// over the column, with uniform noise of the given width.
inline std::vector<double> samples(size_t n, uint64_t seed, size_t period, double noise)
{
    std::vector<double> y(n);
    for (size_t k = 0; k < n; ++k) {
        const double u = double(k % period) / double(period);
        const double w = u * (1.0 - u);
        const double wave = 16.0 * w * w;
        const double drift = double(k) / double(n);
        const double uniform = double(splitmix64(seed * 4294967296ull + k) >> 11) / 9007199254740992.0;
        y[k] = 3.0 * wave + 2.0 * drift + noise * (uniform - 0.5);
    }
    return y;
}

// The numbers of a reference file, row by row; lines starting with '#' are
// comments. The files use the decimal point (they are written by Python).
// An unreadable file or number gives no row, which fails the test.
inline std::vector<std::vector<double>> readRows(const QString &path)
{
    std::vector<std::vector<double>> rows;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    while (!file.atEnd()) {
        const QString line = QString::fromLatin1(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        std::vector<double> row;
        for (const QString &field : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            bool ok = false;
            row.push_back(field.toDouble(&ok));
            if (!ok)
                return {};
        }
        rows.push_back(row);
    }
    return rows;
}

inline double largestMagnitude(std::span<const double> values)
{
    double largest = 0.0;
    for (const double v : values)
        largest = std::max(largest, std::fabs(v));
    return largest;
}

} // namespace fixture
