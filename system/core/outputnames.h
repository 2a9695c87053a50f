#pragma once
#include <QString>

// File names of the main program's outward-facing commands.

// The format a chart picture is saved in, chosen by the save dialog's filter.
enum class PictureFormat { Bmp, Png, Pdf, Svg };

// The picture file for the name the user entered on a page (1 Schedule,
// 2 Phase portrait, 3 Pseudo-phase portait, 4 5 Schedules): the name without
// its own extension of the chosen kind (any case), the page's suffix, then
// the format's extension. «graph» on the phase page gives
// «graph-Phase portait.bmp»; «graph.bmp» on the Schedule page «graph.bmp».
QString pictureFileName(const QString &entered, int page, PictureFormat format);

// The help page for the interface shown: Russian when the Schedule page's
// Construct button reads "Построить", English otherwise.
QString helpPagePath(const QString &programFolder, const QString &constructCaption);
