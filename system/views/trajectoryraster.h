#pragma once
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRgb>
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
// Appending is O(points added + pixels lit); memory is the picture's.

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

class TrajectoryRaster
{
public:
    // Starts over with an empty (transparent) picture under the mapping.
    void reset(const RasterMapping &mapping);
    const RasterMapping &mapping() const { return m_mapping; }

    // Adds points in data coordinates, in trajectory order, drawing the steps
    // to them. A point with a not-a-number coordinate is skipped;
    // infinities land far outside.
    void append(std::span<const QPointF> points);

    // The picture, ARGB premultiplied, covering mapping().pixels.
    const QImage &image() const { return m_image; }
    // Steps that moved to another pixel: the line's size once reduced.
    size_t steps() const { return m_steps; }

private:
    void stampLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1);
    void stamp(int64_t x, int64_t y);

    RasterMapping m_mapping;
    QImage m_image;
    QRgb *m_bits = nullptr;   // m_image's pixels while append() runs
    qsizetype m_stride = 0;   // pixels from one row to the next
    int64_t m_width = 0;      // of m_image
    int64_t m_height = 0;
    QRgb m_colour = 0;
    bool m_hasLast = false;
    int64_t m_lastX = 0;
    int64_t m_lastY = 0;
    size_t m_steps = 0;
    // The pixels a stamp can reach, in device pixels: the picture widened by the pen.
    int64_t m_left = 0, m_right = 0, m_top = 0, m_bottom = 0;
};
