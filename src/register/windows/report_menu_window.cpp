#include "register/windows/report_menu_window.h"

#include "platform/dbf/database.h"
#include "register/register_reports.h"
#include "shell/context.h"
#include "ui/message_box.h"
#include "ui/modal_runner.h"
#include "ui/report_viewer.h"
#include "ui/wait_window.h"
#include "ui/widgets.h"
#include "ui/window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace voskel::register_ {
namespace {

/// A print of the report menu: its button, the caption of its row and its template.
struct DoseReport
{
    QString button;
    QString caption;
    QString templateName;
};

const DoseReport doseReports[] = {
    {u"п. &1"_s, u"Количество процедур (шт.) по видам медицинских исследований"_s, u"Rep3_01"_s},
    {u"п. &2"_s, u"Коллективная доза (чел.-Зв) по видам медицинских исследований"_s, u"Rep3_02"_s},
    {u"п.&3"_s, u"Средние эффективные дозы (мЗв) за одну процедуру по видам медицинских исследований"_s, u"Rep3_03"_s},
    {u"п. &4"_s, u"Коллективная доза (чел.-Зв) по видам 3-х таблиц формы №3-ДОЗ"_s, u"Rep3_04"_s},
};

/// Counts the organisations read while a report's figures are gathered.
class ReadingNotice : public ui::Window
{
public:
    /// `total` is the number of organisations to read, 0 when it is not known beforehand.
    explicit ReadingNotice(int total)
        : Window(u"Отчеты VOSKEL"_s, ui::Closing::ByButtonsOnly)
        , total_(total)
        , count_(ui::plainLabel(countText(0)))
    {
        setProperty(ui::passiveNoticeProperty, true);
        QLabel* wait = ui::plainLabel(u"Пожалуйста,   подождите!"_s);
        for (QLabel* label : {wait, count_}) {
            label->setAlignment(Qt::AlignCenter);
        }
        count_->setMinimumWidth(count_->fontMetrics().horizontalAdvance(countText(total_ > 0 ? total_ : 99999)));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(48, 32, 48, 32);
        layout->addWidget(wait);
        layout->addWidget(count_);
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }

    /// Shows the count of organisations read.
    void tell(int read) { count_->setText(countText(read)); }

private:
    [[nodiscard]] QString countText(int read) const
    {
        const QString count = u"Прочитано организаций: %1"_s.arg(read);
        return total_ > 0 ? count + u" из %1"_s.arg(total_) : count;
    }

    int total_;
    QLabel* count_;
};

/// Runs `gather` while the notice counts what it reads and keeps painting.
template <class Gather> auto gatherWhileCounting(int total, const Gather& gather)
{
    ReadingNotice notice(total);
    std::optional<decltype(gather(ReadingProgress {}))> outcome;
    ui::runWhileShowing(
        notice, [&](const ui::CountReport& reading) { outcome = gather(reading); },
        [&notice](int read) { notice.tell(read); });
    return std::move(*outcome);
}

/// Prints `templateName` while a notice shows that the print is going on.
Result<QString> printWhileWaiting(dbf::Database& bank, const QString& templateName)
{
    return ui::whilePleaseWait(u"Отчеты VOSKEL"_s, [&] { return printRegisterReport(bank, templateName); });
}

/// Rep_KVL3: the four prints of the dose figures just gathered.
class DoseReportMenu : public ui::Window
{
public:
    DoseReportMenu(dbf::Database& bank, const QString& heading)
        : Window(u"Отчеты VOSKEL"_s, ui::Closing::AlsoByEscOrCloseBox)
        , bank_(bank)
    {
        QLabel* shownHeading = ui::plainLabel(heading);
        shownHeading->setAccessibleName(heading);
        shownHeading->setToolTip(u"Сбор информации идет по коду, указанному в скобках"_s);
        shownHeading->setAlignment(Qt::AlignCenter);
        QFont larger = shownHeading->font();
        larger.setBold(true);
        larger.setPointSizeF(larger.pointSizeF() * 1.2);
        shownHeading->setFont(larger);

        auto* prints = new QGridLayout;
        prints->setColumnStretch(0, 1);
        int row = 0;
        QPushButton* firstPrint = nullptr;
        for (const DoseReport& report : doseReports) {
            QLabel* caption = ui::plainLabel(report.caption);
            QPushButton* button = ui::pushButton(report.button);
            button->setAccessibleDescription(report.caption);
            caption->setBuddy(button);
            connect(button, &QPushButton::clicked, this, [this, name = report.templateName] { print(name); });
            prints->addWidget(caption, row, 0);
            prints->addWidget(button, row, 1);
            firstPrint = firstPrint ? firstPrint : button;
            ++row;
        }
        firstPrint->setFocus();

        QPushButton* exit = ui::exitButton();
        connect(exit, &QPushButton::clicked, this, &QDialog::reject);
        auto* exitRow = new QHBoxLayout;
        exitRow->addStretch(1);
        exitRow->addWidget(exit);

        auto* layout = new QVBoxLayout(this);
        layout->addWidget(shownHeading);
        layout->addSpacing(layout->spacing() * 2);
        layout->addLayout(prints);
        layout->addSpacing(layout->spacing() * 2);
        layout->addLayout(exitRow);
    }

private:
    void print(const QString& templateName)
    {
        const Result<QString> report = printWhileWaiting(bank_, templateName);
        if (report) {
            ui::SayOk({u"Файл отчета с полным именем:"_s, u" "_s, *report, u" "_s, u"успешно создан!"_s});
        }
        ui::showReport(report);
    }

    dbf::Database& bank_;
};

}  // namespace

int printNamesList(Workspace& workspace, const std::vector<QString>& /*codesShown: the list covers the year*/)
{
    const Result<int> filled = gatherWhileCounting(0, [&](const ReadingProgress& progress) {
        return fillNamesList(workspace.bank, workspace.context.gnYearW, workspace.context.name_ter, progress);
    });
    if (!filled) {
        ui::SayOk({u"Список организаций не подготовлен!"_s, u" "_s, filled.error().message});
        return 0;
    }
    ui::showReport(printWhileWaiting(workspace.bank, QString::fromUtf16(NamesListTemplate)));
    return *filled;
}

void showDoseReports(Workspace& workspace, const std::vector<QString>& codesShown)
{
    const QString year = workspace.context.gnYearW;
    const Result<> filled
        = gatherWhileCounting(static_cast<int>(codesShown.size()), [&](const ReadingProgress& progress) {
              return fillDoseFigures(workspace.bank, year, workspace.context.name_ter, codesShown, progress);
          });
    if (!filled) {
        ui::SayOk({u"Отчеты не подготовлены!"_s, u" "_s, filled.error().message});
        return;
    }
    DoseReportMenu menu(workspace.bank, u"Отчеты за "_s + year + u" год."_s);
    ui::runModal(menu);
}

}  // namespace voskel::register_
