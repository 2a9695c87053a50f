/*
 * Puts the lines of a language file on widgets, actions and dialog titles. Two kinds of table
 * drive it: one pairs a line number with a target, the other names a target whose text is copied
 * to another. applyTexts runs the first table to its end before the second, because each copy
 * reads back what its source shows at that moment. Texts resolves a target by name, and the
 * target's slot decides whether a caption, a hint or a stored dialog title is read or written. A
 * target that cannot be resolved is skipped without a message.
 */
#include "interfacetexts.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>

namespace {

using S = TextSlot;

// The main window's texts in the order they are applied. Menu items are the
// actions they show, so the "Open1", "Print1", "Exit1", "Options1" and
// "Help1" items are their actions; "Save1" is the File menu's own
// "Save as a picture" entry.
const LineText kMainLines[] = {
    {1, {"GroupBox3"}},
    {2, {"SaveProjectasAction", S::Hint}},
    {3, {"SaveProjectAction", S::Hint}},
    {4, {"CheckBox2"}},
    {5, {"consGraph"}},
    {6, {"GroupBox5"}},
    {7, {"Button4"}},
    {8, {"Button3"}},
    {9, {"File1"}},
    {10, {"Servise1"}},
    {11, {"Help2"}},
    {12, {"OpenAction"}},
    {13, {"Save1"}},
    {14, {"RadioButton1"}},
    {15, {"TabSheet5"}},
    {16, {"RadioButton2"}},
    {17, {"RadioButton3"}},
    {18, {"Label3"}},
    {19, {"PrintAction"}},
    {20, {"ExitAction"}},
    {21, {"OptionsAction"}},
    {22, {"AboutAction"}},
    {23, {"TabSheet1"}},
    {24, {"TabSheet2"}},
    {25, {"TabSheet3"}},
    {26, {"ClearAction"}},
    {27, {"CheckBox5"}},
    {28, {"OpenDialog1", S::DialogTitle}},
    {29, {"SaveDialog1", S::DialogTitle}},
    {30, {"OpenDialog2", S::DialogTitle}},
    {31, {"TabSheet4"}},
    {32, {"Edit7"}},
    {33, {"UndoAction"}},
    {34, {"RedoAction"}},
    {52, {"ools1"}},
    {56, {"GroupBox10"}},
    {57, {"CheckBox4"}},
    {58, {"CheckBox6"}},
    {59, {"CheckBox7"}},
    {60, {"SavGolButton1"}},
    {61, {"SmoothingSplineButton1"}},
    {62, {"BFinish"}},
    {63, {"ExportCurvesAction"}},
    {64, {"ExportCurvesAction", S::Hint}},
    {65, {"CopyChartAction"}},
    {66, {"RecentFilesMenu"}},
};

// The controls of the other views show the texts of the first one.
const TakenText kMainTakenOver[] = {
    {{"BFinish"}, {"FinishButton5"}},
    {{"BFinish"}, {"FinishButton6"}},
    {{"BFinish"}, {"FinishButton9"}},
    {{"CheckBox2"}, {"CheckBox1"}},
    {{"CheckBox2"}, {"CheckBox3"}},
    {{"CheckBox2"}, {"Label18"}},
    {{"consGraph"}, {"Button5"}},
    {{"consGraph"}, {"Button6"}},
    {{"consGraph"}, {"Button9"}},
    {{"GroupBox5"}, {"GroupBox6"}},
    {{"GroupBox5"}, {"GroupBox7"}},
    {{"GroupBox5"}, {"GroupBox8"}},
    {{"Button4"}, {"Button7"}},
    {{"Button4"}, {"Button11"}},
    {{"Button4"}, {"AbortAction"}},
    {{"Button3"}, {"Button8"}},
    {{"Button3"}, {"Button10"}},
    {{"Button3"}, {"SSAction"}},
    {{"RadioButton1"}, {"RadioButton4"}},
    {{"RadioButton1"}, {"RadioButton6"}},
    {{"RadioButton1"}, {"RadioButton9"}},
    {{"RadioButton2"}, {"RadioButton5"}},
    {{"RadioButton2"}, {"RadioButton7"}},
    {{"RadioButton2"}, {"RadioButton10"}},
    {{"RadioButton3"}, {"RadioButton8"}},
    {{"Label3"}, {"Label8"}},
    {{"Label3"}, {"Label17"}},
    {{"GroupBox10"}, {"GroupBox11"}},
    {{"CheckBox4"}, {"CheckBox8"}},
    {{"CheckBox6"}, {"CheckBox9"}},
    {{"CheckBox7"}, {"CheckBox10"}},
    {{"SavGolButton1"}, {"SavGolButton3"}},
    {{"SavGolButton1"}, {"SavGolButton4"}},
    {{"SavGolButton1"}, {"SavGolButton5"}},
    {{"SmoothingSplineButton1"}, {"SmoothingSplineButton3"}},
    {{"SmoothingSplineButton1"}, {"SmoothingSplineButton4"}},
    {{"SmoothingSplineButton1"}, {"SmoothingSplineButton5"}},
    {{"SaveProjectasAction", S::Hint}, {"SaveProjectasAction"}},
    {{"SaveProjectasAction", S::Hint}, {"SaveDialog2", S::DialogTitle}},
    {{"SaveProjectAction", S::Hint}, {"SaveProjectAction"}},
    {{"OpenDialog2", S::DialogTitle}, {"OpenProjectAction"}},
    {{"OpenDialog2", S::DialogTitle}, {"OpenProjectAction", S::Hint}},
    // The commands' hints are the menu captions, accelerator marks included.
    {{"Help2"}, {"HelpAction", S::Hint}},
    {{"OpenAction"}, {"OpenAction", S::Hint}},
    {{"Save1"}, {"SaveToBitmapAction", S::Hint}},
    {{"PrintAction"}, {"PrintAction", S::Hint}},
    {{"OptionsAction"}, {"OptionsAction", S::Hint}},
    {{"AboutAction"}, {"AboutAction", S::Hint}},
    {{"ExitAction"}, {"ExitAction", S::Hint}},
};

const LineText kAboutLines[] = {
    {35, {"Label5"}},
    {22, {"AboutBox"}},
    {36, {"Lab10"}},
    {37, {"Label2"}},
    {38, {"Label1"}},
    {39, {"Label3"}},
    {40, {"Label4"}},
};

// Turns a menu caption into plain text by stepping over each mark and taking the character after
// it. In "A&&B" the mark at index 1 moves i to 2, where the second ampersand is kept, giving
// "A&B". A lone mark at the end has nothing after it and ends the loop, so "Open&" gives "Open".
QString withoutAccelerators(const QString &text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The mark itself is dropped; "&&" keeps one ampersand.
        if (text[i] == QLatin1Char('&') && ++i == text.size())
            break;
        plain += text[i];
    }
    return plain;
}

// The tab widget that shows page as one of its tabs, if any.
QTabWidget *tabsOf(const QWidget *page)
{
    // A page's parent is the tab widget's stack of pages.
    QWidget *stack = page->parentWidget();
    // Either parent may be missing, as for a top-level window; both cases end in null.
    auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
    // Being the grandparent is not enough: indexOf() gives -1 for a widget that is not one of the
    // tabs, and the callers use the index without testing it again.
    return tabs && tabs->indexOf(const_cast<QWidget *>(page)) >= 0 ? tabs : nullptr;
}

// Returns a pointer into the caller's struct, so get() reads and set() writes the same string.
// Null means that there is no struct or that the name is none of the four dialogs.
QString *dialogTitle(SystemState::FileDialogTitles *titles, const QString &name)
{
    if (!titles)
        return nullptr;
    if (name == u"OpenDialog1")
        return &titles->OpenDialog1;
    if (name == u"SaveDialog1")
        return &titles->SaveDialog1;
    if (name == u"OpenDialog2")
        return &titles->OpenDialog2;
    if (name == u"SaveDialog2")
        return &titles->SaveDialog2;
    return nullptr;
}

// The caption a control shows (see TextSlot::Caption); empty for other objects.
QString captionOf(const QObject *control)
{
    // The casts go from the particular to the general: menus, group boxes, buttons and labels are
    // QWidgets too, so the plain QWidget test must come last. setCaption keeps the same order, so
    // that a caption is read from where it was written.
    if (auto *action = qobject_cast<const QAction *>(control))
        return action->text();
    if (auto *menu = qobject_cast<const QMenu *>(control))
        return menu->title();
    if (auto *group = qobject_cast<const QGroupBox *>(control))
        return group->title();
    if (auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text();
    if (auto *label = qobject_cast<const QLabel *>(control))
        return label->text();
    if (auto *widget = qobject_cast<const QWidget *>(control)) {
        // A tab's caption belongs to the tab widget, not to the page, so it is reached through the
        // page's index.
        if (QTabWidget *tabs = tabsOf(widget))
            return tabs->tabText(tabs->indexOf(const_cast<QWidget *>(widget)));
        if (widget->isWindow())
            return widget->windowTitle();
    }
    return QString();
}

// Replaces the caption.
void setCaption(QObject *control, const QString &text)
{
    // An object of none of these kinds, or a plain widget that is neither a tab page nor a window,
    // is left unchanged.
    if (auto *action = qobject_cast<QAction *>(control))
        action->setText(text);
    else if (auto *menu = qobject_cast<QMenu *>(control))
        menu->setTitle(text);
    else if (auto *group = qobject_cast<QGroupBox *>(control))
        group->setTitle(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(control))
        button->setText(text);
    else if (auto *label = qobject_cast<QLabel *>(control))
        label->setText(text);
    else if (auto *widget = qobject_cast<QWidget *>(control)) {
        if (QTabWidget *tabs = tabsOf(widget))
            tabs->setTabText(tabs->indexOf(widget), text);
        else if (widget->isWindow())
            widget->setWindowTitle(withoutAccelerators(text));
    }
}

// Reads and writes targets below one root widget. It keeps only a reference and a pointer to what
// the caller owns, so it must not outlive the applyTexts call that creates it.
class Texts
{
public:
    Texts(QWidget &root, SystemState::FileDialogTitles *titles) : m_root(root), m_titles(titles) {}

    // Without a value there was nothing to read, and applyTexts then leaves the copy's target
    // alone. A control that is found but has no caption gives an empty text instead, which would
    // be copied.
    std::optional<QString> get(const TextTarget &target) const
    {
        const QString name = QLatin1String(target.name);
        if (target.slot == S::DialogTitle) {
            const QString *title = dialogTitle(m_titles, name);
            return title ? std::optional<QString>(*title) : std::nullopt;
        }
        QObject *object = find(name);
        if (!object)
            return std::nullopt;
        if (target.slot == S::Hint) {
            auto *action = qobject_cast<QAction *>(object);
            // The tool tip stands for the whole hint, since set() gives the status tip the same
            // text.
            return action ? std::optional<QString>(action->toolTip()) : std::nullopt;
        }
        return captionOf(object);
    }

    // Does nothing when the name is not found, or when a hint is meant for something other than an
    // action.
    void set(const TextTarget &target, const QString &text) const
    {
        const QString name = QLatin1String(target.name);
        if (target.slot == S::DialogTitle) {
            if (QString *title = dialogTitle(m_titles, name))
                *title = text;
            // Returns even if no title matched, so a dialog's name is never searched for among the
            // widgets.
            return;
        }
        QObject *object = find(name);
        if (!object)
            return;
        if (target.slot == S::Hint) {
            if (auto *action = qobject_cast<QAction *>(object)) {
                action->setToolTip(text);
                action->setStatusTip(text);
            }
            return;
        }
        setCaption(object, text);
    }

private:
    // findChild() searches all levels below root but not root itself, hence the separate
    // comparison. It returns a single object, so a name used twice under one root would leave the
    // other object untouched.
    QObject *find(const QString &name) const
    {
        if (m_root.objectName() == name)
            return &m_root;
        return m_root.findChild<QObject *>(name);
    }

    QWidget &m_root;
    // Not owned; null when the caller has no dialog titles.
    SystemState::FileDialogTitles *m_titles;
};

} // namespace

void applyTexts(QWidget &root, SystemState::FileDialogTitles *titles, const languagefile::Texts &texts,
                std::span<const LineText> lines, std::span<const TakenText> takenOver)
{
    // This is the helper class above; languagefile::Texts is the source of the lines.
    const Texts targets(root, titles);
    for (const LineText &line : lines)
        targets.set(line.target, texts.line(line.line));
    for (const TakenText &copy : takenOver) {
        if (const std::optional<QString> text = targets.get(copy.from))
            targets.set(copy.to, *text);
    }
}

void applyMainWindowTexts(QWidget &mainWindow, SystemState::FileDialogTitles &titles,
                          const languagefile::Texts &texts)
{
    // The main tables contain DialogTitle targets, so the titles have to be passed.
    applyTexts(mainWindow, &titles, texts, kMainLines, kMainTakenOver);
}

void applyAboutBoxTexts(QWidget &aboutBox, const languagefile::Texts &texts)
{
    // No target in kAboutLines is a dialog title and nothing is copied, hence the null pointer and
    // the empty list.
    applyTexts(aboutBox, nullptr, texts, kAboutLines, {});
}
