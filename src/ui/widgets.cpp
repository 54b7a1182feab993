#include "ui/widgets.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionFrame>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>
#include <QTextCursor>
#include <algorithm>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace voskel::ui {

namespace {

/// The look of an entry: its password character and whether it draws an insertion point.
class EntryStyle : public QProxyStyle
{
public:
    bool stars = false;
    bool insertionPoint = true;

    int styleHint(
        StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter && stars) {
            return QChar(u'*').unicode();
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_TextCursorWidth && !insertionPoint) {
            return 0;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

/// Gives an entry a new look made from its present one; the entry reads its
/// password character only when its style is set.
void restyle(QLineEdit& entry, const std::function<void(EntryStyle&)>& change)
{
    auto* present = dynamic_cast<EntryStyle*>(entry.style());
    auto* style = new EntryStyle;
    if (present) {
        style->stars = present->stars;
        style->insertionPoint = present->insertionPoint;
    }
    change(*style);
    style->setParent(&entry);
    entry.setStyle(style);
    delete present;
}

/// Draws the shown tab's caption black, underlined when asked, the others grey.
class TabCaptionStyle : public QProxyStyle
{
public:
    bool underlined = true;

    void drawControl(
        ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override
    {
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        if (element != CE_TabBarTabLabel || !tab) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        const bool shown = tab->state & State_Selected;
        const QColor colour = shown ? QColor(Qt::black) : QColor(100, 100, 100);
        QStyleOptionTab caption(*tab);
        caption.palette.setColor(QPalette::WindowText, colour);
        caption.palette.setColor(QPalette::ButtonText, colour);
        painter->save();
        QFont font = painter->font();
        font.setUnderline(shown && underlined);
        painter->setFont(font);
        QProxyStyle::drawControl(element, &caption, painter, widget);
        painter->restore();
    }
};

/// Rings a radio button's indicator in a colour halfway between the window and its text
/// when the window is darker than the text.
class RadioRingStyle : public QProxyStyle
{
public:
    void drawPrimitive(
        PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override
    {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (element != PE_IndicatorRadioButton) {
            return;
        }
        const QColor window = option->palette.color(QPalette::Window);
        const QColor text = option->palette.color(QPalette::WindowText);
        if (window.lightness() >= text.lightness()) {
            return;
        }
        const QColor ring(
            (window.red() + text.red()) / 2, (window.green() + text.green()) / 2, (window.blue() + text.blue()) / 2);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(QPen(ring, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(QRectF(option->rect).adjusted(1.5, 1.5, -1.5, -1.5));
        painter->restore();
    }
};

/// Turns the pages by key in place of the tab widget's own Ctrl+Tab, which puts the
/// focus on the tabs when a message about the page left has taken it from the window,
/// and so would undo the focus that the page picked gives itself.
class PageKeys : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return event->type() == QEvent::KeyPress
            && turnPageByKey(*static_cast<QTabWidget*>(watched), *static_cast<QKeyEvent*>(event));
    }
};

}  // namespace

QString spokenCaption(const QString& caption)
{
    QString spoken = caption;
    spoken.remove(u'&');
    // Spread out: single letters, however many blanks stand between them.
    const QStringList letters = spoken.split(u' ', Qt::SkipEmptyParts);
    const bool spacedOut
        = letters.size() > 1 && std::ranges::all_of(letters, [](const QString& letter) { return letter.size() == 1; });
    if (spacedOut) {
        return letters.join(QString());
    }
    return spoken.trimmed();
}

QPushButton* pushButton(const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setAccessibleName(spokenCaption(caption));
    return button;
}

QRadioButton* radioButton(const QString& caption, QWidget* parent)
{
    auto* button = new QRadioButton(caption, parent);
    button->setAccessibleName(spokenCaption(caption));
    auto* style = new RadioRingStyle;
    style->setParent(button);
    button->setStyle(style);
    return button;
}

QPushButton* exitButton(QWidget* parent)
{
    return pushButton(u"В ы &х о д"_s, parent);
}

QPushButton* exitButton(const QString& caption, QWidget* parent)
{
    return pushButton(caption, parent);
}

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAccessibleName(text.simplified());
    return label;
}

QLabel* plainParagraph(const QString& text, QWidget* parent)
{
    QLabel* label = plainLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

void showAsValue(QWidget& box)
{
    static const QColor text(Qt::black);
    static const QColor ground(232, 232, 232);
    QPalette palette = box.palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::Base, ground);
        palette.setColor(group, QPalette::Button, ground);
    }
    box.setPalette(palette);
}

QLineEdit* shownValue(const QString& value, const QString& accessibleName, QWidget* parent)
{
    auto* box = new QLineEdit(value, parent);
    box->setReadOnly(true);
    showAsValue(*box);
    box->setAccessibleName(accessibleName);
    box->setCursorPosition(0);
    return box;
}

int widthShowing(const QLineEdit& box, const QString& widest)
{
    // As the box lays out its text: the text margins, two pixels each side and the cursor,
    // inside the frame the style draws round it.
    const QMargins text = box.textMargins() + box.contentsMargins();
    const int inner = box.fontMetrics().horizontalAdvance(widest) + text.left() + text.right() + 2 * 2 + 1;
    QStyleOptionFrame option;
    option.initFrom(&box);
    option.lineWidth = box.hasFrame() ? box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box) : 0;
    return box.style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, box.fontMetrics().height()), &box)
        .width();
}

namespace {

class SidewaysScroller : public QScrollArea
{
public:
    explicit SidewaysScroller(QWidget* page)
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidget(page);
        setFocusPolicy(Qt::NoFocus);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            // The whole box, not only its cursor, as ensureWidgetVisible() would have it.
            if (now && widget() && widget()->isAncestorOf(now)) {
                const QPoint centre = now->mapTo(widget(), now->rect().center());
                ensureVisible(centre.x(), centre.y(), now->width() / 2 + 1, now->height() / 2 + 1);
            }
        });
    }

    [[nodiscard]] QSize sizeHint() const override { return widget()->sizeHint() + QSize(0, scrollRoom()); }

    [[nodiscard]] QSize minimumSizeHint() const override
    {
        const QSize page = widget()->minimumSizeHint();
        return {std::min(page.width(), fontMetrics().averageCharWidth() * 40), page.height() + scrollRoom()};
    }

private:
    /// Room below the page for the scroll bar, so that it never covers the last row.
    [[nodiscard]] int scrollRoom() const { return horizontalScrollBar()->sizeHint().height(); }
};

}  // namespace

QWidget* sidewaysScrolled(QWidget* page)
{
    return new SidewaysScroller(page);
}

void limitLetters(QPlainTextEdit& box, int letters)
{
    QObject::connect(&box, &QPlainTextEdit::textChanged, &box, [&box, letters] {
        const qsizetype excess = box.toPlainText().size() - letters;
        if (excess <= 0) {
            return;
        }
        // What came in last stands before the insertion point.
        QTextCursor cursor = box.textCursor();
        cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor, int(excess));
        cursor.removeSelectedText();
        box.setTextCursor(cursor);
    });
}

QLineEdit* passwordEntry(const QString& accessibleName, QWidget* parent)
{
    auto* entry = new QLineEdit(parent);
    entry->setAccessibleName(accessibleName);
    restyle(*entry, [](EntryStyle& style) { style.stars = true; });
    entry->setEchoMode(QLineEdit::Password);
    return entry;
}

void hideInsertionPoint(QLineEdit& box)
{
    restyle(box, [](EntryStyle& style) { style.insertionPoint = false; });
}

QTabWidget* pageTabs(QWidget* parent, bool underlined)
{
    auto* tabs = new QTabWidget(parent);
    QTabBar* bar = tabs->tabBar();
    auto* style = new TabCaptionStyle;
    style->underlined = underlined;
    style->setParent(bar);
    bar->setStyle(style);
    bar->setPalette(bar->style()->standardPalette());
    tabs->installEventFilter(new PageKeys(tabs));
    return tabs;
}

bool turnPageByKey(QTabWidget& tabs, QKeyEvent& event)
{
    const bool control = event.modifiers() & Qt::ControlModifier;
    const bool back = event.modifiers() & Qt::ShiftModifier;
    const int key = event.key();
    if (!control
        || (key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_PageDown && key != Qt::Key_PageUp)) {
        return false;
    }
    const bool forward = (key == Qt::Key_Tab && !back) || key == Qt::Key_PageDown;
    tabs.setCurrentIndex((tabs.currentIndex() + (forward ? 1 : tabs.count() - 1)) % tabs.count());
    event.accept();
    return true;
}

}  // namespace voskel::ui
