/*
 * Outputs a list of charts, stacked in list order, as a picture file, an in-memory image or a
 * printed page. All of these take the sheet size from one helper and draw through another, so the
 * arrangement is the same everywhere; printing additionally scales it to the page. Picture files
 * are built completely in memory before the target file is replaced.
 */
#include "chartoutput.h"

#include "atomicfile.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSvgGenerator>
#include <qcustomplot.h>

namespace {

QSize stackedSize(const QList<QCustomPlot *> &charts)
{
    QSize size;
    for (const QCustomPlot *chart : charts)
        size = QSize(std::max(size.width(), chart->width()), size.height() + chart->height());
    return size;
}

// Draws the charts one below the other at their own sizes.
void paintStacked(const QList<QCustomPlot *> &charts, QCPPainter &painter)
{
    int top = 0;
    for (QCustomPlot *chart : charts) {
        // Saving and restoring keeps the shifts from adding up and preserves any scaling the
        // caller has set. After a chart 300 pixels high, the next one is drawn 300 below the
        // caller's origin.
        painter.save();
        painter.translate(0, top);
        chart->toPainter(&painter, chart->width(), chart->height());
        painter.restore();
        top += chart->height();
    }
}

} // namespace

bool saveChartsPicture(const QList<QCustomPlot *> &charts, const QString &path, PictureFormat format,
                       QString *error)
{
    // The error text is optional, so callers may pass null.
    auto fail = [&](const QString &reason) {
        if (error)
            *error = textfile::cannotSaveMessage(path, reason);
        return false;
    };
    // The picture is made in memory and written in one piece: the PDF and
    // PNG writers do not report a write the disk refuses, and the old file
    // would be replaced by the part that was written.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QSize size = stackedSize(charts);
    if (format == PictureFormat::Pdf) {
        QPdfWriter writer(&buffer);
        writer.setResolution(96);
        // At 96 pixels and 72 points to the inch, 960 x 480 pixels become 720 x 360 points. With
        // the resolution also at 96, one painter unit stays one chart pixel.
        writer.setPageSize(QPageSize(QSizeF(size) * 72.0 / 96.0, QPageSize::Point));
        // Without margins the drawing starts at the sheet's corner.
        writer.setPageMargins(QMarginsF());
        QCPPainter painter(&writer);
        painter.setMode(QCPPainter::pmVectorized);
        paintStacked(charts, painter);
        // Ending the painter completes the document in the buffer, which has to happen before the
        // bytes are saved.
        painter.end();
    } else if (format == PictureFormat::Svg) {
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(size);
        // The view box makes one SVG unit equal one chart pixel.
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setResolution(96);
        QCPPainter painter(&generator);
        painter.setMode(QCPPainter::pmVectorized);
        paintStacked(charts, painter);
        painter.end();
    } else {
        const QImage image = chartsImage(charts);
        QImageWriter writer(&buffer, format == PictureFormat::Bmp ? "bmp" : "png");
        // An encoding failure returns here, before the existing file is touched.
        if (!writer.write(image))
            return fail(writer.errorString());
    }

    return textfile::replaceFile(path, bytes, error);
}

QImage chartsImage(const QList<QCustomPlot *> &charts)
{
    QImage image(stackedSize(charts), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled before the charts are drawn.
    image.fill(Qt::white);
    QCPPainter painter(&image);
    paintStacked(charts, painter);
    painter.end();
    return image;
}

bool printCharts(const QList<QCustomPlot *> &charts, QPrinter &printer, double marginFraction, QString *error)
{
    // The printer belongs to the caller, so its orientation is remembered and put back on both
    // ways out. Landscape has to be set before the painter begins.
    const QPageLayout::Orientation previous = printer.pageLayout().orientation();
    printer.setPageOrientation(QPageLayout::Landscape);
    QCPPainter painter;
    if (!painter.begin(&printer)) {
        printer.setPageOrientation(previous);
        if (error)
            *error = QStringLiteral("Cannot print on \"%1\".").arg(printer.printerName().isEmpty()
                                                                    ? printer.outputFileName()
                                                                    : printer.printerName());
        return false;
    }
    painter.setMode(QCPPainter::pmVectorized);
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // The margin is a fraction of the page taken off each side: 0.1 of a 1000 x 700 area leaves
    // 800 x 560, starting at (100, 70).
    const QRectF target = QRectF(0, 0, page.width(), page.height())
                              .adjusted(page.width() * marginFraction, page.height() * marginFraction,
                                        -page.width() * marginFraction, -page.height() * marginFraction);
    // Stretched to the printable area: the screen proportions are not kept.
    const QSize size = stackedSize(charts);
    // Shifting comes before scaling, so the margin stays in printer pixels and is not scaled with
    // the charts.
    painter.translate(target.topLeft());
    painter.scale(target.width() / size.width(), target.height() / size.height());
    paintStacked(charts, painter);
    painter.end();
    printer.setPageOrientation(previous);
    return true;
}
