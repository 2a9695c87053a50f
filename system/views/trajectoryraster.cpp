#include "trajectoryraster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

__extension__ typedef __int128 Wide;

// Pixel indices stay exact in a double well below 2^53.
constexpr double kPixelLimit = 1e15;
// Below this, products of two coordinate differences fit 64 bits.
constexpr int64_t kNarrow = int64_t(1) << 30;

int64_t pixelIndex(double devicePixel)
{
    const double clamped = std::clamp(devicePixel, -kPixelLimit, kPixelLimit);
    const int64_t truncated = int64_t(clamped);
    return truncated - (clamped < double(truncated)); // floor without a library call
}

// numerator / denominator rounded half up; denominator is not 0.
template<typename Int>
Int roundedQuotient(Int numerator, Int denominator)
{
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    const Int n = 2 * numerator + denominator;
    const Int d = 2 * denominator;
    Int q = n / d;
    if (n % d != 0 && n < 0)
        --q;
    return q;
}

} // namespace

void TrajectoryRaster::reset(const RasterMapping &mapping)
{
    m_mapping = mapping;
    m_mapping.penWidth = std::max(1, mapping.penWidth);
    const QSize size = mapping.pixels.size().expandedTo(QSize(1, 1));
    if (m_image.size() != size)
        m_image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_image.fill(Qt::transparent);
    m_colour = qPremultiply(mapping.colour);
    m_width = m_image.width();
    m_height = m_image.height();
    m_hasLast = false;
    m_steps = 0;
    const int reach = m_mapping.penWidth;
    m_left = int64_t(mapping.pixels.left()) - reach;
    m_right = int64_t(mapping.pixels.right()) + reach;
    m_top = int64_t(mapping.pixels.top()) - reach;
    m_bottom = int64_t(mapping.pixels.bottom()) + reach;
}

void TrajectoryRaster::append(std::span<const QPointF> points)
{
    m_bits = reinterpret_cast<QRgb *>(m_image.bits());
    m_stride = m_image.bytesPerLine() / qsizetype(sizeof(QRgb));
    // The loop runs over every point of the trajectory: its state stays in locals.
    const double xScale = m_mapping.xScale, xOffset = m_mapping.xOffset;
    const double yScale = m_mapping.yScale, yOffset = m_mapping.yOffset;
    const int64_t left = m_mapping.pixels.left(), top = m_mapping.pixels.top();
    const bool thin = m_mapping.penWidth == 1;
    int64_t lastX = m_lastX, lastY = m_lastY;
    bool hasLast = m_hasLast;
    size_t steps = m_steps;
    for (const QPointF &point : points) {
        const double px = point.x() * xScale + xOffset;
        const double py = point.y() * yScale + yOffset;
        if (std::isnan(px) || std::isnan(py))
            continue;
        const int64_t x = pixelIndex(px);
        const int64_t y = pixelIndex(py);
        const int64_t dx = x - lastX;
        const int64_t dy = y - lastY;
        if (hasLast && uint64_t(dx + 1) <= 2 && uint64_t(dy + 1) <= 2) {
            // Dense trajectories stay in their pixel or step to a neighbour,
            // whose line is that neighbour alone. Lighting it again costs less
            // than asking whether it moved.
            steps += (dx | dy) != 0;
            const uint64_t column = uint64_t(x - left);
            const uint64_t row = uint64_t(y - top);
            if (!thin)
                stamp(x, y);
            else if (column < uint64_t(m_width) && row < uint64_t(m_height))
                m_bits[qsizetype(row) * m_stride + qsizetype(column)] = m_colour;
        } else if (!hasLast) {
            hasLast = true;
            stampLine(x, y, x, y);
        } else {
            stampLine(lastX, lastY, x, y);
            ++steps;
        }
        lastX = x;
        lastY = y;
    }
    m_lastX = lastX;
    m_lastY = lastY;
    m_hasLast = hasLast;
    m_steps = steps;
}

void TrajectoryRaster::stampLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    const int64_t dx = x1 - x0;
    const int64_t dy = y1 - y0;
    const bool alongX = std::llabs(dx) >= std::llabs(dy);
    // Walk the longer direction forwards, only over the part the picture shows.
    const bool backwards = (alongX ? dx : dy) < 0;
    const int64_t from = alongX ? (backwards ? x1 : x0) : (backwards ? y1 : y0);
    const int64_t minorFrom = alongX ? (backwards ? y1 : y0) : (backwards ? x1 : x0);
    const int64_t major = std::llabs(alongX ? dx : dy);
    const int64_t minor = backwards ? -(alongX ? dy : dx) : (alongX ? dy : dx);
    const int64_t first = std::max(from, alongX ? m_left : m_top);
    const int64_t last = std::min(from + major, alongX ? m_right : m_bottom);
    const int64_t minorLow = alongX ? m_top : m_left;
    const int64_t minorHigh = alongX ? m_bottom : m_right;
    if (first > last)
        return;
    auto put = [&](int64_t step, int64_t other) {
        if (other < minorLow || other > minorHigh)
            return;
        if (alongX)
            stamp(step, other);
        else
            stamp(other, step);
    };
    if (major == 0) {
        put(first, minorFrom);
        return;
    }
    if (major >= kNarrow || std::llabs(minor) >= kNarrow) {
        // Far outside: each step from its own exact quotient.
        for (int64_t step = first; step <= last; ++step)
            put(step, minorFrom + int64_t(roundedQuotient<Wide>(Wide(step - from) * minor, Wide(major))));
        return;
    }
    // The offset at step t is floor((2 t minor + major) / (2 major)): carry
    // its quotient and remainder from step to step.
    const int64_t denominator = 2 * major;
    int64_t numerator = 2 * (first - from) * minor + major;
    int64_t quotient = numerator / denominator;
    int64_t remainder = numerator % denominator;
    if (remainder < 0) {
        remainder += denominator;
        --quotient;
    }
    for (int64_t step = first; step <= last; ++step) {
        put(step, minorFrom + quotient);
        remainder += 2 * minor;
        if (remainder >= denominator) {
            remainder -= denominator;
            ++quotient;
        } else if (remainder < 0) {
            remainder += denominator;
            --quotient;
        }
    }
}

void TrajectoryRaster::stamp(int64_t x, int64_t y)
{
    const int width = m_mapping.penWidth;
    if (width == 1) {
        const int64_t column = x - m_mapping.pixels.left();
        const int64_t row = y - m_mapping.pixels.top();
        if (column >= 0 && row >= 0 && column < m_width && row < m_height)
            m_bits[row * m_stride + column] = m_colour;
        return;
    }
    const int64_t left = x - (width - 1) / 2 - m_mapping.pixels.left();
    const int64_t top = y - (width - 1) / 2 - m_mapping.pixels.top();
    const int64_t right = std::min<int64_t>(left + width, m_width);
    const int64_t bottom = std::min<int64_t>(top + width, m_height);
    for (int64_t row = std::max<int64_t>(top, 0); row < bottom; ++row) {
        for (int64_t column = std::max<int64_t>(left, 0); column < right; ++column)
            m_bits[row * m_stride + column] = m_colour;
    }
}
