#pragma once
#include <QImage>
#include <QString>
#include <optional>
#include <vector>

// Digitizing pictures of graphs and exporting drawings: per picture column,
// the height of the topmost pixel of one colour.
namespace plotwright {

// Pictures larger than this are refused before they are decoded.
constexpr int kMaxPictureSide = 30000;
constexpr qint64 kMaxPicturePixels = 150000000;

// For each column from left to right that holds a pixel of exactly this colour
// (red, green and blue; alpha is ignored): height - y of the topmost one, so a
// match in the top row gives the height and one in the bottom row gives 1.
// Columns without one give nothing. Scans the rows top-down once.
std::vector<int> traceColumns(const QImage &picture, QRgb color);

// Reads a picture (BMP, PNG and the other formats Qt reads). Fails with a
// message naming the file for a file that is not a picture, is cut short, or
// whose header claims more than kMaxPictureSide a side or kMaxPicturePixels.
std::optional<QImage> loadPicture(const QString &path, QString *error);

// Writes the heights as the main program's one-column text file: line 1 the
// output file's own name without its folder, then one height per line.
bool saveHeights(const QString &path, const std::vector<int> &heights, QString *error);

// Reads a colour written as RRGGBB (hexadecimal, "#" allowed in front).
std::optional<QRgb> parseColor(const QString &text);

} // namespace plotwright
