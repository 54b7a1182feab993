#include "tables/windows/warning_windows.h"

#include "ui/modal_runner.h"
#include "ui/widgets.h"
#include "ui/window.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace voskel::tables {

namespace {

/// A warning: the heading "Внимание!", two lines and the exit button, spelt as the
/// workbench's; both warnings are built alike. The exit button always holds the focus,
/// so Esc does not close it: only the button and the close box do.
void warn(const QString& firstLine, const QString& secondLine)
{
    ui::Window window(u"Предупреждение"_s, ui::Closing::AlsoByCloseBox);
    QLabel* heading = ui::plainLabel(u"Внимание!"_s);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    heading->setFont(bold);
    heading->setAlignment(Qt::AlignCenter);
    QPushButton* exit = ui::exitButton(u"В    ы    &х    о   д"_s);
    QObject::connect(exit, &QPushButton::clicked, &window, &QDialog::accept);
    window.setEnterButton(exit);

    auto* layout = new QVBoxLayout(&window);
    // The long line keeps its distance from the frame.
    const int side = window.fontMetrics().averageCharWidth() * 4;
    const QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(side, margins.top(), side, margins.bottom());
    layout->addWidget(heading);
    for (const QString& line : {firstLine, secondLine}) {
        QLabel* text = ui::plainLabel(line);
        text->setAlignment(Qt::AlignCenter);
        layout->addWidget(text);
    }
    layout->addWidget(exit, 0, Qt::AlignCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    exit->setFocus();
    ui::runModal(window, ui::Owner::StaysShown);
}

}  // namespace

void warnOfHighMeanDoses()
{
    warn(u"Выделенные красным цветом величины средних доз могут быть завышены!"_s, u"Проверьте исходные данные."_s);
}

void warnOfProceduresAgainstExaminations()
{
    warn(u"Несоответствие количества процедур и исследований!"_s, u"Поля выделены красным цветом!"_s);
}

}  // namespace voskel::tables
