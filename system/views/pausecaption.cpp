/*
 * Maps pause-button captions by exact comparison: one function swaps a language's two words, the
 * other turns either into the running one, so repeating it changes nothing; unknown captions come
 * back as given.
 */
#include "pausecaption.h"

QString toggledPauseCaption(const QString &caption)
{
    if (caption == u"Stop")
        return QStringLiteral("Start");
    if (caption == u"Start")
        return QStringLiteral("Stop");
    if (caption == u"Пауза")
        return QStringLiteral("Возобн.");
    if (caption == u"Возобн.")
        return QStringLiteral("Пауза");
    return caption;
}

QString runningPauseCaption(const QString &caption)
{
    if (caption == u"Stop" || caption == u"Start")
        return QStringLiteral("Stop");
    if (caption == u"Пауза" || caption == u"Возобн.")
        return QStringLiteral("Пауза");
    return caption;
}
