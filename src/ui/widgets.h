#pragma once
// Small pieces the screens are made of: buttons with accessible names, the exit
// button, plain labels, shown values, password entries and the page tabs.

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QKeyEvent;
class QTabWidget;
class QWidget;

namespace voskel::ui {

/// A caption as a screen reader should say it: without the access-key mark, and a
/// caption spelt with blanks between its letters ("П е ч а т ь") closed up.
[[nodiscard]] QString spokenCaption(const QString& caption);

/// A push button named for screen readers after its caption.
[[nodiscard]] QPushButton* pushButton(const QString& caption, QWidget* parent = nullptr);

/// The exit button "В ы х о д", with "х" as its access key.
[[nodiscard]] QPushButton* exitButton(QWidget* parent = nullptr);

/// A label showing its text as plain text; it breaks lines only at line feeds.
[[nodiscard]] QLabel* plainLabel(const QString& text, QWidget* parent = nullptr);

/// A plain label that wraps its words to the width it is given.
[[nodiscard]] QLabel* plainParagraph(const QString& text, QWidget* parent = nullptr);

/// A read-only box showing a value, named for screen readers.
[[nodiscard]] QLineEdit* shownValue(const QString& value, const QString& accessibleName, QWidget* parent = nullptr);

/// An entry that shows each character typed as "*".
[[nodiscard]] QLineEdit* passwordEntry(const QString& accessibleName, QWidget* parent = nullptr);

/// Hides the insertion point of a box while keeping it typeable.
void hideInsertionPoint(QLineEdit& box);

/// Page tabs: the tab of the page shown black and underlined, the others grey
/// (red, green and blue 100), on a light bar that stays readable on a dark desktop.
/// Ctrl+Tab and the other keys of turnPageByKey turn its pages and leave the focus
/// where the page picked puts it.
[[nodiscard]] QTabWidget* pageTabs(QWidget* parent = nullptr);

/// Ctrl+Tab and Ctrl+PgDn turn to the next page of `tabs`, Ctrl+Shift+Tab and
/// Ctrl+PgUp to the one before, from anywhere in a window; true when the key did.
[[nodiscard]] bool turnPageByKey(QTabWidget& tabs, QKeyEvent& event);

}  // namespace voskel::ui
