#pragma once
#include <QString>

// The captions of the pause buttons in both interface languages. Only these
// four are known; a caption the language file spells otherwise is kept, and
// the button pauses and resumes all the same.

// "Stop" <-> "Start", "Пауза" <-> "Возобн.".
QString toggledPauseCaption(const QString &caption);

// The caption of a running animation: "Stop" or "Start" gives "Stop",
// "Пауза" or "Возобн." gives "Пауза".
QString runningPauseCaption(const QString &caption);
