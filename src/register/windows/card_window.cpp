#include "register/windows/card_window.h"

#include "shell/context.h"
#include "shell/workspace.h"
#include "ui/message_box.h"
#include "ui/modal_runner.h"
#include "ui/widgets.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace voskel::register_ {

/// A box of the card with the field it is bound to.
struct CardWindow::BoundBox
{
    const CardBox* description;
    int page;
    QWidget* widget;
    /// Left since it last got the focus or was changed: leaving it again does nothing.
    bool settled = true;

    [[nodiscard]] QString text() const
    {
        if (auto* line = qobject_cast<QLineEdit*>(widget)) {
            return line->text();
        }
        if (auto* lines = qobject_cast<QPlainTextEdit*>(widget)) {
            // A field holds one line: a line break pasted in is a blank.
            return lines->toPlainText().replace(u'\n', u' ');
        }
        return qobject_cast<QComboBox*>(widget)->currentText();
    }

    void show(const QString& value) const
    {
        if (auto* line = qobject_cast<QLineEdit*>(widget)) {
            line->setText(value);
            line->setCursorPosition(0);
        } else if (auto* lines = qobject_cast<QPlainTextEdit*>(widget)) {
            lines->setPlainText(value);
        } else {
            auto* kinds = qobject_cast<QComboBox*>(widget);
            // A kind that class_ww does not list (a row taken in from elsewhere) is shown and kept.
            if (!value.isEmpty() && kinds->findText(value) < 0) {
                kinds->insertItem(0, value);
            }
            kinds->setCurrentIndex(kinds->findText(value));
        }
    }

    void selectAll() const
    {
        if (auto* line = qobject_cast<QLineEdit*>(widget)) {
            line->selectAll();
        } else if (auto* lines = qobject_cast<QPlainTextEdit*>(widget)) {
            lines->selectAll();
        }
    }
};

namespace {

/// Characters of the caption column at most: a caption longer than that wraps.
constexpr int widestCaption = 90;

/// Characters the boxes' column keeps beside the captions.
constexpr int boxColumn = 110;

/// Characters a box of a short field is drawn wide enough for; longer fields take the width there is.
constexpr int widestFittedField = 20;

/// A click on a page's tab, the wheel over the tabs, or Ctrl+Tab as it reaches the pages from a box.
bool turnsPage(const QTabWidget& pages, QObject* watched, QEvent* event)
{
    if (watched == pages.tabBar()) {
        return event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel;
    }
    if (watched != &pages || event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    return (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && (key->modifiers() & Qt::ControlModifier);
}

/// The caption column, the same on every page: as wide as the widest caption, within its bound.
int captionColumnWidth(const CardLayout& layout, const QFontMetrics& metrics)
{
    int widest = 0;
    for (const CardPage& page : layout.pages) {
        for (const CardBox& box : page.boxes) {
            for (const QString& line : box.caption.split(u'\n')) {
                widest = std::max(widest, metrics.horizontalAdvance(line));
            }
        }
    }
    return std::min(widest + metrics.averageCharWidth(), metrics.averageCharWidth() * widestCaption);
}

QFrame* dividingLine()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}  // namespace

CardWindow::CardWindow(
    const CardLayout& layout, CardRow& row, const QStringList& kinds, const QString& header, bool editable)
    : Window(layout.caption, ui::Closing::ByButtonsOnly)
    , layout_(layout)
    , row_(row)
    , editable_(editable)
    , pages_(ui::pageTabs())
{
    std::size_t boxCount = 0;
    for (const CardPage& page : layout.pages) {
        boxCount += page.boxes.size();
    }
    // The bound boxes are found by address while the window lives: no reallocation.
    boxes_.reserve(boxCount);

    QLineEdit* headerBox = ui::shownValue(header, u"Заголовок"_s);
    headerBox->setFocusPolicy(Qt::NoFocus);
    QFont bold = headerBox->font();
    bold.setBold(true);
    headerBox->setFont(bold);
    const int captionWidth = captionColumnWidth(layout, fontMetrics());
    for (int page = 0; page < int(layout.pages.size()); ++page) {
        const CardPage& shown = layout.pages[std::size_t(page)];
        pages_->addTab(makePage(shown, page, kinds, captionWidth), shown.caption);
    }
    pages_->tabBar()->installEventFilter(this);
    pages_->installEventFilter(this);
    connect(pages_, &QTabWidget::currentChanged, this, &CardWindow::focusFirstBox);
    showEveryField();

    QPushButton* exitButton = ui::exitButton();
    // Buttons keep the focus where it is, so that the box being typed in is left before they act.
    exitButton->setFocusPolicy(Qt::TabFocus);
    connect(exitButton, &QPushButton::clicked, this, &CardWindow::exit);
    auto* buttons = new QHBoxLayout;
    if (layout.carriesOverLastYear && editable) {
        QPushButton* carryOver = ui::pushButton(u"Перенос данных составителя  с прошлого года"_s);
        carryOver->setFocusPolicy(Qt::TabFocus);
        connect(carryOver, &QPushButton::clicked, this, &CardWindow::carryOverLastYear);
        buttons->addWidget(carryOver);
    }
    buttons->addStretch(1);
    buttons->addWidget(exitButton);

    auto* frame = new QVBoxLayout(this);
    frame->addWidget(headerBox);
    frame->addWidget(pages_, 1);
    frame->addLayout(buttons);

    const int characterWidth = fontMetrics().averageCharWidth();
    setMinimumWidth(captionWidth + characterWidth * boxColumn);
    if (editable) {
        focusFirstBox(0);
    } else {
        exitButton->setFocus();
    }
}

CardWindow::~CardWindow()
{
    // The boxes lose the focus and change while the window's base destroys them: nothing is left then.
    closed_ = true;
    for (const BoundBox& box : boxes_) {
        box.widget->disconnect(this);
    }
}

void CardWindow::done(int result)
{
    closed_ = true;
    Window::done(result);
}

QWidget* CardWindow::makeBox(const CardBox& description, const QStringList& kinds)
{
    QWidget* widget = nullptr;
    switch (description.shape) {
    case BoxShape::Line: {
        auto* line = new QLineEdit;
        const int width = row_.width(description.field);
        line->setMaxLength(width);
        if (width <= widestFittedField) {
            line->setMaximumWidth(line->fontMetrics().averageCharWidth() * (width + 4));
        }
        connect(line, &QLineEdit::textEdited, this, [this, line] { boxOf(line)->settled = false; });
        widget = line;
        break;
    }
    case BoxShape::Lines: {
        auto* lines = new QPlainTextEdit;
        ui::limitLetters(*lines, row_.width(description.field));
        lines->setTabChangesFocus(true);
        lines->setFixedHeight(lines->fontMetrics().lineSpacing() * 3 + 12);
        lines->viewport()->installEventFilter(this);
        connect(lines, &QPlainTextEdit::textChanged, this, [this, lines] {
            if (!showing_) {
                boxOf(lines)->settled = false;
            }
        });
        widget = lines;
        break;
    }
    case BoxShape::Kinds: {
        auto* list = new QComboBox;
        list->addItems(kinds);
        connect(list, &QComboBox::currentIndexChanged, this, [this, list] {
            if (!showing_) {
                boxOf(list)->settled = false;
            }
        });
        widget = list;
        break;
    }
    }
    widget->setAccessibleName(description.caption.simplified());
    widget->setEnabled(editable_);
    if (!editable_) {
        ui::showAsValue(*widget);
    }
    widget->installEventFilter(this);
    return widget;
}

QWidget* CardWindow::makePage(const CardPage& page, int pageNumber, const QStringList& kinds, int captionWidth)
{
    auto* widget = new QWidget;
    auto* grid = new QGridLayout(widget);
    int gridRow = 0;
    if (!page.heading.isEmpty()) {
        QLabel* heading = ui::plainLabel(page.heading);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        grid->addWidget(heading, gridRow++, 0, 1, 2, Qt::AlignHCenter);
    }
    for (const CardBox& description : page.boxes) {
        if (description.lineAbove) {
            grid->addWidget(dividingLine(), gridRow++, 0, 1, 2);
        }
        QWidget* box = makeBox(description, kinds);
        boxes_.push_back({&description, pageNumber, box});
        QLabel* caption = ui::plainParagraph(description.caption);
        caption->setBuddy(box);
        caption->setFixedWidth(captionWidth);
        const Qt::Alignment captionPlace
            = Qt::AlignLeft | (description.shape == BoxShape::Lines ? Qt::AlignTop : Qt::AlignVCenter);
        grid->addWidget(caption, gridRow, 0, captionPlace);
        // A box drawn to its field's width keeps to the left of its column.
        grid->addWidget(box, gridRow++, 1, box->maximumWidth() < QWIDGETSIZE_MAX ? Qt::AlignLeft : Qt::Alignment());
    }
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(gridRow, 1);
    return widget;
}

CardWindow::BoundBox* CardWindow::boxOf(QObject* watched)
{
    for (BoundBox& box : boxes_) {
        if (box.widget == watched) {
            return &box;
        }
        if (auto* lines = qobject_cast<QPlainTextEdit*>(box.widget); lines && lines->viewport() == watched) {
            return &box;
        }
    }
    return nullptr;
}

CardWindow::BoundBox* CardWindow::focusedBox()
{
    return boxOf(focusWidget());
}

bool CardWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (closed_) {
        return false;
    }
    if (turnsPage(*pages_, watched, event)) {
        if (!leaveFocusedBox()) {
            return true;
        }
        // The page turns now: the box that last had the focus on the new page gets it back for a moment,
        // and the page moves it on to its first box. The user has not entered that box, nor left it.
        turningPage_ = true;
        static_cast<QObject*>(watched)->event(event);
        turningPage_ = false;
        return true;
    }
    BoundBox* box = boxOf(watched);
    if (!box) {
        return false;
    }
    switch (event->type()) {
    case QEvent::FocusIn:
        if (!turningPage_) {
            box->settled = false;
        }
        box->selectAll();
        selectedByClick_ = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason ? box : nullptr;
        break;
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Another window in front or a drop-down list leaves the box where it is.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || box->settled) {
            break;
        }
        if (refocusing_) {
            box->settled = true;
            break;
        }
        // The box finishes its own leaving first, so that coming back to it selects its content.
        static_cast<QObject*>(box->widget)->event(event);
        if (!leave(*box)) {
            keepFocusIn(*box);
        }
        return true;
    }
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter moves on to the next box; with a modifier it does nothing, since a field holds one line.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && leave(*box)) {
                focusNextChild();
            }
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
        // The click that brought the focus into a box leaves its whole content selected, as Tab does.
        if (selectedByClick_ == box && box->description->shape != BoxShape::Kinds) {
            selectedByClick_ = nullptr;
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

bool CardWindow::leave(BoundBox& box)
{
    if (!editable_) {
        return true;
    }
    const Leaving outcome = leaveBox(box.description->check, box.text());
    if (!outcome.stored) {
        ui::SayOk(outcome.warning);
        return false;
    }
    if (const Result<> stored = row_.store(box.description->field, *outcome.stored); !stored) {
        ui::SayOk(
            {u"Не удалось записать поле «%1»."_s.arg(box.description->caption.simplified()), stored.error().message});
        return false;
    }
    box.settled = true;
    showStored(box.description->field);
    if (!outcome.warning.isEmpty()) {
        ui::SayOk(outcome.warning);
    }
    return true;
}

bool CardWindow::leaveFocusedBox()
{
    BoundBox* box = focusedBox();
    if (!box || box->settled) {
        return true;
    }
    if (leave(*box)) {
        return true;
    }
    keepFocusIn(*box);
    return false;
}

void CardWindow::keepFocusIn(BoundBox& box)
{
    refocusing_ = true;
    pages_->setCurrentIndex(box.page);
    box.widget->setFocus(Qt::OtherFocusReason);
    refocusing_ = false;
    box.settled = false;
    box.selectAll();
}

void CardWindow::showStored(const QByteArray& field)
{
    showing_ = true;
    for (const BoundBox& box : boxes_) {
        if (box.description->field == field) {
            box.show(row_.value(field));
        }
    }
    showing_ = false;
}

void CardWindow::showEveryField()
{
    showing_ = true;
    for (const BoundBox& box : boxes_) {
        box.show(row_.value(box.description->field));
    }
    showing_ = false;
}

void CardWindow::focusFirstBox(int page)
{
    if (refocusing_ || !editable_) {
        return;
    }
    for (BoundBox& box : boxes_) {
        if (box.page == page) {
            box.widget->setFocus(Qt::TabFocusReason);
            box.settled = false;
            return;
        }
    }
}

void CardWindow::carryOverLastYear()
{
    if (!leaveFocusedBox()) {
        return;
    }
    if (!row_.hasLastYear()) {
        ui::SayOk({u"Данные организации за прошлый год в базе данных отсутствуют"_s});
    } else if (ui::SayYN({u"Завести данные организации за прошлый год?"_s})) {
        if (const Result<> carried = row_.carryOverLastYear(); !carried) {
            ui::SayOk({u"Не удалось перенести данные организации за прошлый год."_s, carried.error().message});
        }
    }
    showEveryField();
}

void CardWindow::exit()
{
    if (!leaveFocusedBox()) {
        return;
    }
    const CardExit outcome = leaveCard(layout_, row_, editable_);
    if (outcome.showsFirstPage) {
        pages_->setCurrentIndex(0);
    }
    if (!outcome.warning.isEmpty()) {
        ui::SayOk(outcome.warning);
    }
    if (outcome.closes) {
        accept();
        return;
    }
    for (BoundBox& box : boxes_) {
        if (layout_.required && box.description->field == layout_.required->field) {
            box.widget->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

namespace {

void showCard(Workspace& workspace, const CardLayout& layout, const QString& year, const QString& code,
    const QString& header, const QString& failure)
{
    const bool editable = workspace.context.glYearE;
    Result<CardRow> row = CardRow::open(workspace.bank, layout, year, code, editable);
    if (!row) {
        ui::SayOk({failure, row.error().message});
        return;
    }
    QStringList kinds;
    if (layout.subject == CardSubject::Organisation) {
        Result<QStringList> listed = organisationKinds(workspace.bank);
        if (!listed) {
            ui::SayOk({failure, listed.error().message});
            return;
        }
        kinds = *listed;
    }
    CardWindow window(layout, *row, kinds, header, editable);
    ui::runModal(window);
}

}  // namespace

void showOrganisationCard(Workspace& workspace)
{
    const Context& context = workspace.context;
    showCard(workspace, cardLayout(CardSubject::Organisation, context.gnYearW), context.gcStrF.left(4),
        context.gcStrF.mid(4).trimmed(), context.name_W1, u"Не удалось открыть карточку организации."_s);
}

void showRegionCard(Workspace& workspace)
{
    const Context& context = workspace.context;
    showCard(workspace, cardLayout(CardSubject::Region, context.gnYearW), context.gnYearW, context.gcCodPr,
        context.name_ter + u"      "_s + context.gnYearW + u" год"_s,
        u"Не удалось открыть карточку организации, ответственной за форму №3-ДОЗ."_s);
}

}  // namespace voskel::register_
