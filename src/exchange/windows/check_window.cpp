#include "exchange/windows/check_window.h"

#include "exchange/error_tables.h"
#include "platform/program_folder.h"
#include "shell/context.h"
#include "ui/message_box.h"
#include "ui/modal_runner.h"
#include "ui/report_viewer.h"
#include "ui/wait_window.h"
#include "ui/widgets.h"
#include "ui/window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <map>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace voskel::exchange {
namespace {

/// What sets the three check windows apart.
struct CheckWindowKind
{
    QString caption;
    QString okpoCaption;
    /// The bank's and the region's windows ask before they print; the file's
    /// prints at once and keeps a copy of each report in the scratch folder.
    bool printsAtOnceWithCopies = false;
    /// A counter of a run with findings turns red and stays so while the window is open.
    bool marksFindingsRed = true;
    bool showsRegionName = false;
    bool advisesCorrection = false;
    /// The region's OKPO check serves only the old layout.
    bool okpoOnlyInOldLayout = false;
};

const CheckWindowKind bankKind {u"Проверка информации от ОРГАНИЗАЦИЙ в VOSKEL"_s,
    u"Проверка кода   ОКПО   организаций"_s, false, true, false, true, false};
const CheckWindowKind fileKind {u"Проверка информации от субъекта РФ перед вводом"_s,
    u"Проверка кода   ОКПО   организаций"_s, true, true, true, false, false};
const CheckWindowKind regionKind {
    u"Проверка ОБОБЩЕННОЙ формы №3-ДОЗ"_s, u"Проверка кода   ОКПО   организации"_s, false, false, true, false, true};

const QString calculatedGroup = u"Проверка  РАССЧИТАННЫХ  доз"_s;
const QString measuredGroup = u"Проверка  ИЗМЕРЕННЫХ  доз"_s;
const QString dosesCaption = u"Процедуры - Дозы"_s;
const QString examinationsCaption = u"Процедуры - Исследования"_s;
const QString radionuclidesCaption = u"Проверка   РАДИОНУКЛИДНЫХ   исследований"_s;
const QString presenceCaption = u"Проверка    НАЛИЧИЯ    доз"_s;

/// The row of a check in the window: its button's caption, and the heading of
/// the dose kind it stands under (empty for a check of its own).
struct CheckRow
{
    QString caption;
    QString group;
};

CheckRow rowOf(Check check, const CheckWindowKind& kind)
{
    switch (check) {
    case Check::Okpo:
        return {kind.okpoCaption, {}};
    case Check::CalculatedDoses:
        return {dosesCaption, calculatedGroup};
    case Check::CalculatedExaminations:
        return {examinationsCaption, calculatedGroup};
    case Check::MeasuredDoses:
        return {dosesCaption, measuredGroup};
    case Check::MeasuredExaminations:
        return {examinationsCaption, measuredGroup};
    case Check::Radionuclides:
        return {radionuclidesCaption, {}};
    case Check::Presence:
        return {presenceCaption, {}};
    }
    return {};
}

/// Text of the counters, drawn on the ground of shown values: dark, red once marked.
const QColor counterText(0, 0, 0);
const QColor markedText(255, 0, 0);

/// A caption with its runs of blanks closed up, as a screen reader says it.
QString spoken(const QString& caption)
{
    return caption.simplified();
}

/// The result step's question and its message when nothing was found.
QString questionOf(Check check)
{
    return check == Check::Okpo ? u"Показать ОШИБКИ?"_s : u"Показать таблицу НЕСООТВЕТСТВИЙ?"_s;
}

QString nothingFoundOf(Check check)
{
    return check == Check::Okpo ? u"ОШИБОК НЕТ"_s : u"НЕСООТВЕТСТВИЙ НЕТ!"_s;
}

/// The one check window: a button and a counter per check, described by its kind.
class CheckWindow : public ui::Window
{
public:
    CheckWindow(Workspace& workspace, const CheckWindowKind& kind, CheckSource source,
        const std::function<void(Workspace&)>& writeRegionFile = {})
        : Window(kind.caption, ui::Closing::AlsoByEscOrCloseBox)
        , workspace_(workspace)
        , kind_(kind)
        , source_(std::move(source))
    {
        auto* layout = new QVBoxLayout(this);
        if (kind_.showsRegionName) {
            QLineEdit* region = ui::shownValue(workspace_.context.name_ter, u"Регион"_s);
            paintAsShown(*region, counterText);
            region->setAlignment(Qt::AlignCenter);
            region->setMinimumWidth(region->fontMetrics().horizontalAdvance(region->text()) + 16);
            layout->addWidget(region);
        }
        // One grid of every check in the order of allChecks, so that every counter
        // stands in one column: the checks of a dose kind indented under their
        // group's heading.
        checks_ = new QGridLayout;
        checks_->setColumnMinimumWidth(0, fontMetrics().averageCharWidth() * 3);
        checks_->setColumnStretch(1, 1);
        QString group;
        for (Check check : allChecks) {
            const CheckRow row = rowOf(check, kind_);
            if (!row.group.isEmpty() && row.group != group) {
                addHeading(row.group);
            }
            group = row.group;
            addCheck(check, row.caption, row.group);
        }
        layout->addLayout(checks_);
        if (kind_.advisesCorrection) {
            layout->addSpacing(layout->spacing());
            for (const QString& advice : {u"Перед проверкой информации в региональном банке данных "_s,
                     u"обязательно  проведите  \"Коррекцию  информации  в  БД\""_s}) {
                QLabel* label = ui::plainLabel(advice);
                label->setAlignment(Qt::AlignCenter);
                layout->addWidget(label);
            }
        }
        layout->addSpacing(layout->spacing());
        auto* bottom = new QHBoxLayout;
        if (writeRegionFile) {
            QPushButton* file = ui::pushButton(u"Создание   файла   передачи   информации "_s);
            file->setAccessibleName(spoken(file->text()));
            file->setToolTip(u"Создание файла передачи для Федерального банка данных"_s);
            connect(file, &QPushButton::clicked, this, [this, writeRegionFile] { offerRegionFile(writeRegionFile); });
            bottom->addWidget(file);
        }
        bottom->addStretch(1);
        QPushButton* exit = ui::exitButton(u"В    ы    &х    о   д"_s);
        connect(exit, &QPushButton::clicked, this, [this] {
            if (!running_) {
                reject();
            }
        });
        bottom->addWidget(exit);
        layout->addLayout(bottom);

        setMinimumWidth(titleBarWidth());
        enableButtons();
        for (Check check : allChecks) {
            if (buttons_[check]->isEnabled()) {
                buttons_[check]->setFocus();
                break;
            }
        }
    }

protected:
    /// While a check runs the window stays: its close box and the desktop's close request wait.
    void closeEvent(QCloseEvent* event) override
    {
        if (running_) {
            event->ignore();
            return;
        }
        Window::closeEvent(event);
    }

    /// The window closes by its exit button and its close box, not on Esc.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            event->accept();
            return;
        }
        Window::keyPressEvent(event);
    }

private:
    /// A row of the grid: the button of one check and its counter; a check of
    /// a group is named after the group too.
    void addCheck(Check check, const QString& caption, const QString& group = {})
    {
        QPushButton* button = ui::pushButton(caption);
        const QString name = group.isEmpty() ? spoken(caption) : spoken(group) + u": "_s + spoken(caption);
        button->setAccessibleName(name);
        connect(button, &QPushButton::clicked, this, [this, check] { run(check); });
        QLineEdit* counter = ui::shownValue({}, u"Счетчик: "_s + name);
        counter->setFocusPolicy(Qt::NoFocus);
        counter->setAlignment(Qt::AlignCenter);
        counter->setFixedWidth(counter->fontMetrics().horizontalAdvance(u"0000000"_s) + 16);
        paintAsShown(*counter, counterText);
        buttons_[check] = button;
        counters_[check] = counter;
        const int row = checks_->rowCount();
        if (group.isEmpty()) {
            checks_->addWidget(button, row, 0, 1, 2);
        } else {
            checks_->addWidget(button, row, 1);
        }
        checks_->addWidget(counter, row, 2);
    }

    /// The heading of the checks of one dose kind.
    void addHeading(const QString& caption)
    {
        QLabel* heading = ui::plainLabel(caption);
        heading->setAccessibleName(spoken(caption));
        heading->setContentsMargins(0, heading->fontMetrics().height() / 3, 0, 0);
        checks_->addWidget(heading, checks_->rowCount(), 0, 1, 3);
    }

    static void paintAsShown(QLineEdit& box, const QColor& text)
    {
        QPalette palette = box.palette();
        palette.setColor(QPalette::Text, text);
        box.setPalette(palette);
    }

    /// Buttons whose tables the source lacks stay disabled.
    void enableButtons()
    {
        for (Check check : allChecks) {
            const bool enabled = source_.canRun(check)
                && (check != Check::Okpo || !kind_.okpoOnlyInOldLayout || Context::isOldLayout(source_.year));
            buttons_[check]->setEnabled(enabled);
        }
    }

    void run(Check check)
    {
        if (running_) {
            return;
        }
        // The check runs on a worker while the window goes on answering, its buttons
        // enabled; no other check, no transfer file and no exit starts meanwhile.
        running_ = true;
        QLineEdit* counter = counters_[check];
        std::optional<Result<CheckFindings>> outcome;
        ui::runCounting([&](const ui::CountReport& visiting) { outcome.emplace(runCheck(check, source_, visiting)); },
            [counter](int visited) {
                counter->setText(QString::number(visited));
                counter->repaint();
            });
        const Result<CheckFindings>& findings = *outcome;
        running_ = false;
        buttons_[check]->setFocus();
        hide();
        if (!findings) {
            ui::SayOk({u"Проверка НЕ проведена!"_s, u" "_s, findings.error().message});
        } else if (const Result<> written = writeErrorTables(workspace_.bank, check, *findings); !written) {
            ui::SayOk({u"Таблица НЕСООТВЕТСТВИЙ НЕ записана!"_s, u" "_s, written.error().message});
        } else if (!findings->foundSomething()) {
            ui::SayOk({u"Информация протестирована!"_s, u" "_s, nothingFoundOf(check)});
        } else {
            if (kind_.marksFindingsRed) {
                paintAsShown(*counter, markedText);
            }
            if (kind_.printsAtOnceWithCopies
                || ui::SayYN({u"Информация протестирована!"_s, u" "_s, questionOf(check)})) {
                print(check, *findings);
            }
        }
        show();
    }

    /// Writes the report header and prints the check's error tables in order;
    /// the file's window copies each report that its print wrote. The first
    /// failure is told and ends the prints.
    void print(Check check, const CheckFindings& findings)
    {
        if (const Result<> header = writeCheckHeader(workspace_.bank, check, source_.year, workspace_.context.name_ter);
            !header) {
            ui::SayOk({u"Таблица НЕСООТВЕТСТВИЙ НЕ напечатана!"_s, u" "_s, header.error().message});
            return;
        }
        for (const ErrorPrint& errorPrint : errorPrints(check, findings)) {
            // A table of thousands of findings takes seconds to print: the notice tells that it goes on.
            const Result<QString> report = ui::whilePleaseWait(
                windowTitle(), [&] { return printErrorTable(workspace_.bank, errorPrint.templateName); });
            if (report && kind_.printsAtOnceWithCopies) {
                const Result<QString> copy = keepReportCopy(
                    *report, workspace_.folder.scratchFolder(), workspace_.context.gcCodT, errorPrint.copyNumber);
                if (!copy) {
                    ui::SayOk({u"Копия отчета НЕ сохранена!"_s, u" "_s, copy.error().message});
                }
            }
            ui::showReport(report);
            if (!report) {
                return;
            }
        }
    }

    void offerRegionFile(const std::function<void(Workspace&)>& writeRegionFile)
    {
        if (running_) {
            return;
        }
        hide();
        if (ui::SayYN({u"Перед  созданием  файла  передачи для  MOZ"_s, u"ОБЯЗАТЕЛЬНО проведите проверку информации!"_s,
                u" "_s, u"Создать файл передачи?"_s})) {
            writeRegionFile(workspace_);
        }
        show();
    }

    Workspace& workspace_;
    const CheckWindowKind& kind_;
    CheckSource source_;
    QGridLayout* checks_ = nullptr;
    std::map<Check, QPushButton*> buttons_;
    std::map<Check, QLineEdit*> counters_;
    bool running_ = false;
};

/// Opens the window over a source, or tells why the checks cannot start.
void showCheckWindow(Workspace& workspace, const CheckWindowKind& kind, Result<CheckSource> source,
    const std::function<void(Workspace&)>& writeRegionFile = {})
{
    if (!source) {
        ui::SayOk({u"Проверка информации невозможна!"_s, u" "_s, source.error().message});
        return;
    }
    CheckWindow window(workspace, kind, std::move(*source), writeRegionFile);
    ui::runModal(window);
}

}  // namespace

void checkOrganisations(Workspace& workspace, const std::vector<QString>& codesShown)
{
    showCheckWindow(workspace, bankKind, bankOrganisations(workspace.bank, workspace.context.gnYearW, codesShown));
}

void checkTransferFile(Workspace& workspace, const TransferFileTables& file)
{
    showCheckWindow(workspace, fileKind, transferFileOrganisations(workspace.bank, file));
}

void checkRegionForm(Workspace& workspace, const std::function<void(Workspace&)>& writeRegionFile)
{
    showCheckWindow(workspace, regionKind,
        regionForm(workspace.bank, workspace.context.gnYearW, workspace.context.gcCodPr), writeRegionFile);
}

}  // namespace voskel::exchange
