#pragma once
#include <QWidget>

#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

class Dialogs;

// The one place where a command's unexpected failure becomes the suite's
// error box. Every slot that a click, a menu or shortcut action or a timer
// reaches runs inside it, because an exception that leaves a slot passes
// through Qt's event loop and ends the program.
//
// Runs command. If it throws std::bad_alloc, shows "Out of memory."; any other
// std::exception shows its what() text (read in the local 8-bit encoding);
// both through dialogs.error(parent, text), and the program goes on. Anything
// not derived from std::exception passes through. The guard undoes nothing:
// what the command changed before it threw stays changed, so a command that
// must keep the previous state on failure builds its result aside and puts
// it in place last.
void runGuarded(Dialogs &dialogs, QWidget *parent, const std::function<void()> &command);

// A slot for connect() that runs slot inside runGuarded(dialogs, owner, ...):
//
//     connect(button, &QPushButton::clicked, this, guardedSlot(m_dialogs, this, &Page::constructClick));
//     connect(timer, &QTimer::timeout, this, guardedSlot(m_dialogs, this, [this] { tick(); }));
//
// slot is a member function of owner's class or any callable. It takes the
// signal's arguments or the first few of them, as a plain slot may (a
// clicked(bool) reaches a slot without parameters). The slot keeps references
// to dialogs and owner: connect it with owner, or an object that dies first,
// as the context, so that it is never called after either is gone.
template<std::derived_from<QWidget> Owner, typename Slot>
auto guardedSlot(Dialogs &dialogs, Owner *owner, Slot slot)
{
    return [&dialogs, owner, slot = std::move(slot)]<typename... Args>(Args &&...args)
        requires(std::is_member_function_pointer_v<Slot> ? std::invocable<const Slot &, Owner *, Args...>
                                                         : std::invocable<const Slot &, Args...>)
    {
        runGuarded(dialogs, owner, [&] {
            if constexpr (std::is_member_function_pointer_v<Slot>)
                std::invoke(slot, owner, std::forward<Args>(args)...);
            else
                std::invoke(slot, std::forward<Args>(args)...);
        });
    };
}
