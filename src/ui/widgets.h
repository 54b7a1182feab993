#pragma once
// Small pieces the screens are made of: buttons with accessible names, the exit
// button, plain labels, shown values, password entries and the page tabs.

#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QKeyEvent;
class QTabWidget;
class QWidget;

namespace voskel::ui {

/// A caption as a screen reader should say it: without the access-key mark, and a
/// caption spelt with blanks between its letters ("П е ч а т ь") closed up.
[[nodiscard]] QString spokenCaption(const QString& caption);

/// A push button named for screen readers after its caption.
[[nodiscard]] QPushButton* pushButton(const QString& caption, QWidget* parent = nullptr);

/// A radio button named for screen readers after its caption, whose ring stays visible
/// on a dark desktop, where the style draws it dark on dark.
[[nodiscard]] QRadioButton* radioButton(const QString& caption, QWidget* parent = nullptr);

/// The exit button captioned "В ы х о д", with "х" as its access key.
[[nodiscard]] QPushButton* exitButton(QWidget* parent = nullptr);

/// The exit button of a window that spreads the letters of "Выход" with blanks of its
/// own (`caption`, its access key marked by "&").
[[nodiscard]] QPushButton* exitButton(const QString& caption, QWidget* parent = nullptr);

/// A label showing its text as plain text; it breaks lines only at line feeds.
[[nodiscard]] QLabel* plainLabel(const QString& text, QWidget* parent = nullptr);

/// A plain label that wraps its words to the width it is given.
[[nodiscard]] QLabel* plainParagraph(const QString& text, QWidget* parent = nullptr);

/// Draws a box that takes no typing, read only or disabled, as every shown value is
/// drawn: black text on a light grey ground, legible on a light and on a dark desktop.
void showAsValue(QWidget& box);

/// A read-only box showing a value as shown values are drawn, named for screen readers.
[[nodiscard]] QLineEdit* shownValue(const QString& value, const QString& accessibleName, QWidget* parent = nullptr);

/// The least width at which `box`, in its present font, shows `widest` whole.
[[nodiscard]] int widthShowing(const QLineEdit& box, const QString& widest);

/// `page` in a frameless area that scrolls it sideways when the window is narrower than
/// the page, as on a small screen; the area asks for the page's whole size, and follows
/// the focus so that the cell being typed in is always in view.
[[nodiscard]] QWidget* sidewaysScrolled(QWidget* page);

/// Lets a multi-line box take no more than `letters` characters: what is typed or
/// pasted past them is dropped.
void limitLetters(QPlainTextEdit& box, int letters);

/// An entry that shows each character typed as "*".
[[nodiscard]] QLineEdit* passwordEntry(const QString& accessibleName, QWidget* parent = nullptr);

/// Hides the insertion point of a box while keeping it typeable.
void hideInsertionPoint(QLineEdit& box);

/// Page tabs: the tab of the page shown black, and underlined unless `underlined` is
/// false, the others grey (red, green and blue 100), on a light bar that stays readable
/// on a dark desktop. Ctrl+Tab and the other keys of turnPageByKey turn its pages and
/// leave the focus where the page picked puts it.
[[nodiscard]] QTabWidget* pageTabs(QWidget* parent = nullptr, bool underlined = true);

/// Ctrl+Tab and Ctrl+PgDn turn to the next page of `tabs`, Ctrl+Shift+Tab and
/// Ctrl+PgUp to the one before, from anywhere in a window; true when the key did.
[[nodiscard]] bool turnPageByKey(QTabWidget& tabs, QKeyEvent& event);

}  // namespace voskel::ui
