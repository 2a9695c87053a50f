#pragma once
#include <QPointF>
#include <QRectF>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// A trajectory reduced to what the pixels of its chart can show.
//
// Every point is mapped to a device pixel and the line runs through the
// pixel centres. Three kinds of point add nothing to such a line and are
// dropped as the points arrive:
//   - a point in the same pixel as the one before it;
//   - a point between its two neighbours on one pixel row or column
//     (the straight line through them lights the same pixels);
//   - the inner points of a run that stays wholly beyond one edge of the
//     visible rectangle (widened by the pen's reach): the straight line
//     between the run's ends stays beyond that edge as well.
// Drawn without antialiasing, the reduced line lights exactly the pixels
// that the line through every point's pixel centre lights.
//
//   visible |  .  .  .  :  .  .        run beyond the right edge:
//           | .        :   .  .  .     only its first and last point stay
//           |.        :  .  .  .  .
//
// Appending is O(points added); the kept points never exceed the points given.

struct PixelMapping
{
    // Device pixel = scale * data + offset, for each axis separately.
    double xScale = 1.0;
    double xOffset = 0.0;
    double yScale = 1.0;
    double yOffset = 0.0;
    QRectF visible;      // the device pixels the chart shows
    double margin = 3.0; // pixels beyond visible that the pen can still light

    bool operator==(const PixelMapping &) const = default;
};

class PixelPolyline
{
public:
    // Starts over with no point under the given mapping.
    void reset(const PixelMapping &mapping);
    const PixelMapping &mapping() const { return m_mapping; }

    // Adds points in data coordinates, in trajectory order. A point with a
    // not-a-number coordinate is skipped; infinities land far outside.
    void append(std::span<const QPointF> points);

    // Points kept.
    size_t size() const { return m_kept.size(); }

    // Hands over the line to draw, in device pixel centres, as one or more
    // stretches of at least two points. A point far beyond the visible
    // rectangle (where painters lose precision) cuts the line there; the cut
    // segments are clipped to the region around the chart. The buffer passed
    // to draw may be changed by it.
    void forEachStretch(const std::function<void(QPointF *points, size_t count)> &draw) const;

private:
    struct Pixel
    {
        int64_t x;
        int64_t y;
        unsigned outside; // edges of the widened rectangle the pixel lies beyond
    };

    unsigned outsideCode(int64_t x, int64_t y) const;

    PixelMapping m_mapping;
    std::vector<Pixel> m_kept;
    // The run of kept points beyond a common edge: its first index and the
    // edges all its points lie beyond (0 when no such run is open).
    size_t m_runStart = 0;
    unsigned m_runEdges = 0;
    // The widened rectangle in whole pixels.
    int64_t m_left = 0, m_right = 0, m_top = 0, m_bottom = 0;
};
