/*
 * Runs a command and turns its exception into an error box; bad_alloc comes first because the
 * std::exception handler would match it too.
 */
#include "commandguard.h"

#include "dialogs.h"

#include <exception>
#include <new>

void runGuarded(Dialogs &dialogs, QWidget *parent, const std::function<void()> &command)
{
    try {
        command();
    } catch (const std::bad_alloc &) {
        dialogs.error(parent, QStringLiteral("Out of memory."));
    } catch (const std::exception &e) {
        dialogs.error(parent, QString::fromLocal8Bit(e.what()));
    }
}
