#pragma once
#include "growbuffer.h"

#include <QString>
#include <optional>
#include <string>

// The samples of a single-column text file read straight from its text on
// every core, for the batch export of files of 10^8 lines: the table that
// loadTable() builds would hold every line as a cell (1.4 GB for a 0.9 GB
// file) before CM() turned them into 0.8 GB of numbers.
//
//     text:     |Signal|1,25|-0,5|...| piece 1 ... | piece 2 ...  |
//     pass 1:   lines of each piece, counted on every core
//     pass 2:   each piece's numbers parsed into their place, the piece's
//               pages of the file's mapping given back once it is read
//
// What it gives is what loadTable() and then CM() give for column 0 of the
// file, or nothing when the file is not the plain case read here: not a
// single-column text file, a line or the column beyond the readers' limits,
// no number in row 1, or a cell that is no number before the column ends.
// The caller then reads the file as a table, which gives the same samples
// or the message that names what is wrong.

struct TextColumnSamples
{
    std::string name;            // line 1, the column's name, as UTF-8
    GrowBuffer<double> samples;  // CM()'s values of lines 2 ... up to the first
                                 // that is empty once its blanks are gone
};

// pieceBytes above 0; the tests give small ones, so that pieces break a few
// lines apart.
std::optional<TextColumnSamples> readTextColumnSamples(const QString &path, size_t pieceBytes = size_t(1) << 20);
