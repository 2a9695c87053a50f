#pragma once
#include "windowfixture.h"

#include <QString>
#include <cstddef>

class QWidget;

// The window of a benchmark of the views: a data base of `columns` columns of
// `rows` benchmark values (writeBenchDataBase) in the fixture's folder,
// opened as a file named on the command line is. A table that cannot be
// written stops the program.
struct BenchWindow : WindowFixture
{
    BenchWindow(size_t columns, size_t rows);

    // Shows the window at 1280 x 800 with `tab` as the current page, and lets
    // it lay out, so that its charts have the size they have on a screen.
    void showOn(QWidget &tab);
};
