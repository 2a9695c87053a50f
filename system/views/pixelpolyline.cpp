/*
 * Reduces a trajectory to the device pixels its line passes through, then cuts that line into
 * pieces a painter can take. The mapping must be set by reset before points arrive, since append
 * scales each one with it and compares it only with the last kept pixels and the open off-screen
 * run. That state lives in the object, so a long curve can be appended in portions with the same
 * result as in one call. Drawing reads the kept pixels and leaves them unchanged.
 */
#include "pixelpolyline.h"

#include <cmath>

namespace {

enum Edge : unsigned { Left = 1, Right = 2, Top = 4, Bottom = 8 };

// Pixel indices stay exact in a double well below 2^53.
constexpr double kPixelLimit = 1e15;
// Beyond this distance from the visible rectangle a segment is clipped
// before it reaches the painter.
constexpr double kFarDistance = 4096.0;

int64_t pixelIndex(double devicePixel)
{
    // Clamping comes before the cast because converting an infinite or too large double to int64_t
    // is undefined. NaN would pass both comparisons, so append drops it first.
    if (devicePixel < -kPixelLimit)
        devicePixel = -kPixelLimit;
    else if (devicePixel > kPixelLimit)
        devicePixel = kPixelLimit;
    // floor, not truncation: -0.5 belongs to pixel -1, while a plain cast would merge it into
    // pixel 0.
    return int64_t(std::floor(devicePixel));
}

QPointF centre(int64_t x, int64_t y)
{
    return QPointF(double(x) + 0.5, double(y) + 0.5);
}

// Liang-Barsky: the part of from -> to inside area, or false when none.
// An end that lies inside is returned unchanged.
bool clipSegment(const QRectF &area, QPointF from, QPointF to, QPointF *clippedFrom, QPointF *clippedTo)
{
    const double dx = to.x() - from.x();
    const double dy = to.y() - from.y();
    double t0 = 0.0;
    double t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {from.x() - area.left(), area.right() - from.x(), from.y() - area.top(),
                         area.bottom() - from.y()};
    // Each pass tests one side, with t as the fraction of the segment where it crosses. For x from
    // -5 to 15 and an area 0 ... 10, the left side gives -5 / -20 = 0.25 and the right 15 / 20 =
    // 0.75, so x 0 ... 10 remains.
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) {
            if (t > t1)
                return false;
            if (t > t0)
                t0 = t;
        } else {
            if (t < t0)
                return false;
            if (t < t1)
                t1 = t;
        }
    }
    *clippedFrom = t0 == 0.0 ? from : QPointF(from.x() + t0 * dx, from.y() + t0 * dy);
    *clippedTo = t1 == 1.0 ? to : QPointF(from.x() + t1 * dx, from.y() + t1 * dy);
    return true;
}

} // namespace

void PixelPolyline::reset(const PixelMapping &mapping)
{
    m_mapping = mapping;
    m_kept.clear();
    m_runEdges = 0;
    m_runStart = 0;
    const QRectF &v = mapping.visible;
    m_left = pixelIndex(v.left() - mapping.margin - 0.5);
    m_right = pixelIndex(std::ceil(v.right() + mapping.margin));
    m_top = pixelIndex(v.top() - mapping.margin - 0.5);
    m_bottom = pixelIndex(std::ceil(v.bottom() + mapping.margin));
}

unsigned PixelPolyline::outsideCode(int64_t x, int64_t y) const
{
    return (x < m_left ? Left : 0u) | (x > m_right ? Right : 0u) | (y < m_top ? Top : 0u)
           | (y > m_bottom ? Bottom : 0u);
}

void PixelPolyline::append(std::span<const QPointF> points)
{
    const PixelMapping &m = m_mapping;
    for (const QPointF &point : points) {
        const double px = point.x() * m.xScale + m.xOffset;
        const double py = point.y() * m.yScale + m.yOffset;
        if (std::isnan(px) || std::isnan(py))
            continue;
        const Pixel pixel{pixelIndex(px), pixelIndex(py), 0};
        if (!m_kept.empty() && m_kept.back().x == pixel.x && m_kept.back().y == pixel.y)
            continue;
        const unsigned code = outsideCode(pixel.x, pixel.y);

        // Codes are intersected, so the run lasts while one edge is common to all its points:
        // Left|Top then Left leaves Left, and a following Top alone shares nothing and opens a new
        // run.
        if (m_runEdges & code) {
            // The run goes on beyond the same edge: only its ends matter.
            m_runEdges &= code;
            // The run's first point stays; the second is added and later ones overwrite it.
            if (m_kept.size() - m_runStart == 1)
                m_kept.push_back({pixel.x, pixel.y, code});
            else
                m_kept.back() = {pixel.x, pixel.y, code};
            continue;
        }
        if (code != 0) {
            m_runStart = m_kept.size();
            m_runEdges = code;
            m_kept.push_back({pixel.x, pixel.y, code});
            continue;
        }
        m_runEdges = 0;
        const size_t n = m_kept.size();
        if (n >= 2) {
            const Pixel &a = m_kept[n - 2];
            const Pixel &b = m_kept[n - 1];
            const bool nearby = a.outside == 0 && b.outside == 0;
            // Equal signs mean the line keeps its direction. Rows 2, 5, 9 drop 5, but 2, 5, 3 keep
            // it, or the turn's furthest pixel would be lost.
            const bool onColumn = a.x == b.x && b.x == pixel.x && (b.y - a.y > 0) == (pixel.y - b.y > 0);
            const bool onRow = a.y == b.y && b.y == pixel.y && (b.x - a.x > 0) == (pixel.x - b.x > 0);
            if (nearby && (onColumn || onRow)) {
                m_kept.back() = {pixel.x, pixel.y, 0};
                continue;
            }
        }
        m_kept.push_back({pixel.x, pixel.y, 0});
    }
}

void PixelPolyline::forEachStretch(const std::function<void(QPointF *, size_t)> &draw) const
{
    const QRectF area = m_mapping.visible.adjusted(-kFarDistance, -kFarDistance, kFarDistance, kFarDistance);
    std::vector<QPointF> stretch;
    stretch.reserve(m_kept.size());
    auto flush = [&] {
        if (stretch.size() >= 2)
            draw(stretch.data(), stretch.size());
        stretch.clear();
    };
    for (size_t i = 0; i < m_kept.size(); ++i) {
        const QPointF point = centre(m_kept[i].x, m_kept[i].y);
        const bool inside = area.contains(point);
        if (i == 0) {
            if (inside)
                stretch.push_back(point);
            continue;
        }
        const QPointF previous = centre(m_kept[i - 1].x, m_kept[i - 1].y);
        const bool previousInside = area.contains(previous);
        if (previousInside && inside) {
            stretch.push_back(point);
            continue;
        }
        QPointF from;
        QPointF to;
        if (!clipSegment(area, previous, point, &from, &to)) {
            flush();
            continue;
        }
        // Coming from outside, the line restarts at its entry point; joining it to the earlier
        // stretch would draw a false segment.
        if (!previousInside) {
            flush();
            stretch.push_back(from);
        }
        stretch.push_back(to);
        if (!inside)
            flush();
    }
    flush();
}
