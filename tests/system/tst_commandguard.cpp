/*
 * Checks that a command which throws ends as one error box and not as an exception in the event
 * loop. The first test runs plain functions through runGuarded() while large allocations are made
 * to fail; the second connects widgets through guardedSlot() and keeps using them after a failure.
 * ScriptedDialogs collects the texts in both, so the comparison needs no box on the screen.
 */
#include "commandguard.h"
#include "failingallocation.h"
#include "scripteddialogs.h"

#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

constexpr size_t kLimit = 1 << 20;

using Command = void (*)();

// An alignment of 64 is above what plain new guarantees, so new[] goes through the aligned form of
// operator new, which the limit has to cover as well.
struct alignas(64) Aligned
{
    char bytes[64];
};

// Where the allocations go, so that the compiler cannot leave them out.
void *volatile g_kept = nullptr;

} // namespace

Q_DECLARE_METATYPE(Command)

class CommandGuardTest : public QObject
{
    Q_OBJECT
private slots:
    void failureBecomesTheErrorBox_data();
    void failureBecomesTheErrorBox();
    void slotGetsTheSignalsArgumentsAndSurvivesAFailure();
};

void CommandGuardTest::failureBecomesTheErrorBox_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QStringList>("errors");

    const QStringList outOfMemory{"Out of memory."};
    QTest::newRow("no failure") << Command([] {}) << QStringList();
    QTest::newRow("vector above the allocation limit")
        << Command([] {
               // One byte above the limit. The constructor throws, so the line after it is not
               // reached when the guard works as expected.
               std::vector<char> big(kLimit + 1);
               g_kept = big.data();
           })
        << outOfMemory;
    QTest::newRow("aligned array above the allocation limit")
        << Command([] {
               // 1048576 / 64 + 1 = 16385 elements take 1048640 bytes, one element above the
               // limit.
               auto *big = new Aligned[kLimit / sizeof(Aligned) + 1];
               g_kept = big;
               delete[] big;
           })
        << outOfMemory;
    QTest::newRow("array length out of range, a kind of bad_alloc")
        << Command([] { throw std::bad_array_new_length(); }) << outOfMemory;
    QTest::newRow("other failure: its text")
        << Command([] { throw std::runtime_error("Cannot read \"a.txt\"."); })
        << QStringList{"Cannot read \"a.txt\"."};
    QTest::newRow("text in UTF-8")
        << Command([] { throw std::runtime_error("Файл \"а.txt\" не прочитан"); })
        << QStringList{QString::fromUtf8("Файл \"а.txt\" не прочитан")};
}

void CommandGuardTest::failureBecomesTheErrorBox()
{
    QFETCH(Command, command);
    QFETCH(QStringList, errors);

    ScriptedDialogs dialogs;
    QWidget window;
    {
        // The limit holds for this block alone, so that the comparisons below can allocate freely.
        FailingAllocations failing(kLimit);
        runGuarded(dialogs, &window, command);
    }
    QCOMPARE(dialogs.errors, errors);
    QVERIFY(dialogs.messages.isEmpty());
}

void CommandGuardTest::slotGetsTheSignalsArgumentsAndSurvivesAFailure()
{
    ScriptedDialogs dialogs;
    QWidget window;
    auto *spin = new QSpinBox(&window);
    auto *button = new QPushButton(&window);
    QList<int> values;
    int clicks = 0;
    connect(spin, &QSpinBox::valueChanged, &window, guardedSlot(dialogs, &window, [&](int value) {
                // The value is stored before the throw, so 2 is in the list too; the 3 after it
                // shows that the connection still works.
                values.append(value);
                if (value == 2)
                    throw std::runtime_error("two");
            }));
    // clicked(bool) reaches a slot that takes nothing.
    connect(button, &QPushButton::clicked, &window, guardedSlot(dialogs, &window, [&] { ++clicks; }));
    // A member function is accepted as well and is called on the window given as the context.
    connect(button, &QPushButton::clicked, &window, guardedSlot(dialogs, &window, &QWidget::hide));

    window.show();
    spin->setValue(1);
    spin->setValue(2);
    spin->setValue(3);
    button->click();
    QCOMPARE(values, (QList<int>{1, 2, 3}));
    QCOMPARE(dialogs.errors, QStringList{"two"});
    QCOMPARE(clicks, 1);
    QVERIFY(window.isHidden());
}

QTEST_MAIN(CommandGuardTest)
#include "tst_commandguard.moc"
