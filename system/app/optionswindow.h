#pragma once
#include <QDialog>

class QGroupBox;
class QRadioButton;

// The Options window (Form4): how the main window's charts look, whether
// the tool bar shows, and the interface language.
class OptionsWindow : public QDialog
{
    Q_OBJECT
public:
    explicit OptionsWindow(QWidget *parent = nullptr);

    // The "Language" group, unavailable while a construction runs.
    void setLanguageGroupEnabled(bool enabled);
    QGroupBox *languageGroup() const { return m_languageGroup; }

private:
    QGroupBox *m_languageGroup = nullptr;
    QRadioButton *m_english = nullptr;
    QRadioButton *m_russian = nullptr;
};
