#pragma once
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRgb>
#include <algorithm>
#include <cstdint>
#include <span>

// A trajectory drawn straight into the pixels of its chart.
//
// Every point is mapped to a device pixel; every step from one point to the
// next lights the pixels of the straight line between the two pixels (one
// pixel per column or row along the longer direction, the other coordinate
// rounded half up), stamped with a square of the pen's width. The picture
// therefore holds exactly the pixels the whole line passes through, however
// many points fall into one pixel: a million-point trajectory costs its
// points once and then draws as one picture.
//
//   steps inside one pixel     ........   nothing new to light
//   steps far outside          only the part over the picture is walked
//
// Appending is O(points added + pixels lit); memory is the picture's. A long
// run of points (a whole trajectory after a zoom) is walked in pieces of
// 262,144 points on every core, each piece starting from the point before
// it; all of them only light pixels of one colour, so the picture is the same.

struct RasterMapping
{
    // Device pixel = scale * data + offset, for each axis separately.
    double xScale = 1.0;
    double xOffset = 0.0;
    double yScale = 1.0;
    double yOffset = 0.0;
    QRect pixels;      // the device pixels the picture covers
    int penWidth = 1;  // in device pixels, at least 1
    QRgb colour = 0xff000000;

    bool operator==(const RasterMapping &) const = default;
};

// The points of a portrait: point k is (x[k], y[k]) with each curve scaled by
// its largest magnitude (tvl::Normir), so that both lie in -1 ... 1.
struct PortraitPoints
{
    std::span<const double> x, y;
    double xMaxAbs = 0.0;
    double yMaxAbs = 0.0;

    // A shorter curve ends the portrait.
    size_t size() const { return std::min(x.size(), y.size()); }
    QPointF at(size_t k) const;
};

class TrajectoryRaster
{
public:
    // Starts over with an empty (transparent) picture under the mapping.
    void reset(const RasterMapping &mapping);
    const RasterMapping &mapping() const { return m_mapping; }

    // Adds points from ... to-1 of the trajectory, drawing the steps to them.
    // A point with a not-a-number coordinate is skipped; infinities land far
    // outside.
    void append(const PortraitPoints &points, size_t from, size_t to);

    // The picture, ARGB premultiplied, covering mapping().pixels.
    const QImage &image() const { return m_image; }
    // Steps that moved to another pixel: the line's size once reduced.
    size_t steps() const { return m_walk.steps; }

private:
    // Where a walk along the trajectory stands.
    struct Walk
    {
        bool hasLast = false;
        int64_t lastX = 0;
        int64_t lastY = 0;
        size_t steps = 0;
    };
    bool pixelOf(const QPointF &point, int64_t *x, int64_t *y) const;
    // Draws the steps from where walk stands through points first ... last-1.
    Walk walk(const PortraitPoints &points, size_t first, size_t last, Walk from) const;
    // The walk that stands at the last readable point before index, or from.
    Walk standingBefore(const PortraitPoints &points, size_t index, Walk from) const;
    void stampLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1) const;
    void stamp(int64_t x, int64_t y) const;
    void light(int64_t column, int64_t row) const;

    RasterMapping m_mapping;
    QImage m_image;
    QRgb *m_bits = nullptr;   // m_image's pixels while append() runs
    qsizetype m_stride = 0;   // pixels from one row to the next
    int64_t m_width = 0;      // of m_image
    int64_t m_height = 0;
    QRgb m_colour = 0;
    Walk m_walk;
    // The pixels a stamp can reach, in device pixels: the picture widened by the pen.
    int64_t m_left = 0, m_right = 0, m_top = 0, m_bottom = 0;
};
