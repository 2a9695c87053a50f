#include "trajectoryraster.h"

#include "parallelfor.h"
#include "tvl.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

__extension__ typedef __int128 Wide;

// Pixel indices stay exact in a double well below 2^53.
constexpr double kPixelLimit = 1e15;
// Below this, products of two coordinate differences fit 64 bits.
constexpr int64_t kNarrow = int64_t(1) << 30;
// Runs of points are walked in pieces of this many on every core: small
// enough that the 50 M points of a spline's portrait share 15 cores evenly
// (in 48 pieces of 2^20 some cores walked four and the others three).
constexpr size_t kPiecePoints = size_t(1) << 18;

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

QPointF PortraitPoints::at(size_t k) const
{
    return QPointF(tvl::Normir(x.data(), k, xMaxAbs), tvl::Normir(y.data(), k, yMaxAbs));
}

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
    m_walk = Walk();
    const int reach = m_mapping.penWidth;
    m_left = int64_t(mapping.pixels.left()) - reach;
    m_right = int64_t(mapping.pixels.right()) + reach;
    m_top = int64_t(mapping.pixels.top()) - reach;
    m_bottom = int64_t(mapping.pixels.bottom()) + reach;
}

bool TrajectoryRaster::pixelOf(const QPointF &point, int64_t *x, int64_t *y) const
{
    const double px = point.x() * m_mapping.xScale + m_mapping.xOffset;
    const double py = point.y() * m_mapping.yScale + m_mapping.yOffset;
    if (std::isnan(px) || std::isnan(py))
        return false;
    *x = pixelIndex(px);
    *y = pixelIndex(py);
    return true;
}

void TrajectoryRaster::append(const PortraitPoints &points, size_t from, size_t to)
{
    to = std::min(to, points.size());
    if (from >= to)
        return;
    m_bits = reinterpret_cast<QRgb *>(m_image.bits());
    m_stride = m_image.bytesPerLine() / qsizetype(sizeof(QRgb));
    const size_t pieces = (to - from + kPiecePoints - 1) / kPiecePoints;
    if (pieces <= 1) {
        m_walk = walk(points, from, to, m_walk);
        return;
    }
    std::vector<Walk> ends(pieces);
    parallelFor(std::ptrdiff_t(pieces), [&](std::ptrdiff_t piece) {
        const size_t first = from + size_t(piece) * kPiecePoints;
        const size_t last = std::min(to, first + kPiecePoints);
        // A piece starts where the one before it ends: at the point before its first.
        const Walk start = first == from ? m_walk : standingBefore(points, first, m_walk);
        ends[size_t(piece)] = walk(points, first, last, Walk{start.hasLast, start.lastX, start.lastY, 0});
    });
    size_t steps = m_walk.steps;
    for (const Walk &end : ends)
        steps += end.steps;
    m_walk = ends.back();
    m_walk.steps = steps;
}

TrajectoryRaster::Walk TrajectoryRaster::standingBefore(const PortraitPoints &points, size_t index,
                                                        Walk from) const
{
    for (size_t i = index; i > 0; --i) {
        int64_t x, y;
        if (pixelOf(points.at(i - 1), &x, &y))
            return Walk{true, x, y, from.steps};
    }
    return from;
}

TrajectoryRaster::Walk TrajectoryRaster::walk(const PortraitPoints &points, size_t first, size_t last,
                                              Walk from) const
{
    // The loop runs over every point of the trajectory: its state stays in locals.
    const int64_t left = m_mapping.pixels.left(), top = m_mapping.pixels.top();
    const bool thin = m_mapping.penWidth == 1;
    Walk at = from;
    for (size_t k = first; k < last; ++k) {
        int64_t x, y;
        if (!pixelOf(points.at(k), &x, &y))
            continue;
        const int64_t dx = x - at.lastX;
        const int64_t dy = y - at.lastY;
        if (at.hasLast && uint64_t(dx + 1) <= 2 && uint64_t(dy + 1) <= 2) {
            // Dense trajectories stay in their pixel or step to a neighbour,
            // whose line is that neighbour alone. Lighting it again costs less
            // than asking whether it moved.
            at.steps += (dx | dy) != 0;
            if (thin)
                light(x - left, y - top);
            else
                stamp(x, y);
        } else if (!at.hasLast) {
            at.hasLast = true;
            stampLine(x, y, x, y);
        } else {
            stampLine(at.lastX, at.lastY, x, y);
            ++at.steps;
        }
        at.lastX = x;
        at.lastY = y;
    }
    return at;
}

void TrajectoryRaster::light(int64_t column, int64_t row) const
{
    if (uint64_t(column) < uint64_t(m_width) && uint64_t(row) < uint64_t(m_height)) {
        // Pieces walked at once may light one pixel together: all with one colour.
        std::atomic_ref<QRgb>(m_bits[qsizetype(row) * m_stride + qsizetype(column)])
            .store(m_colour, std::memory_order_relaxed);
    }
}

void TrajectoryRaster::stampLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1) const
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
        const int64_t x = alongX ? step : other;
        const int64_t y = alongX ? other : step;
        if (m_mapping.penWidth == 1)
            light(x - m_mapping.pixels.left(), y - m_mapping.pixels.top());
        else
            stamp(x, y);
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

void TrajectoryRaster::stamp(int64_t x, int64_t y) const
{
    const int width = m_mapping.penWidth;
    const int64_t left = x - (width - 1) / 2 - m_mapping.pixels.left();
    const int64_t top = y - (width - 1) / 2 - m_mapping.pixels.top();
    for (int64_t row = top; row < top + width; ++row) {
        for (int64_t column = left; column < left + width; ++column)
            light(column, row);
    }
}
