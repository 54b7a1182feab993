/*
 * Tests a transfer file before it is read into the bank: the user confirms and chooses a file, the
 * consistency checks run over its own tables, and a file with exactly one organisation then gets a
 * read-only card. testTransferFile owns the opened TransferFile, while the table set given to the
 * checks and the card being built only borrow from it, so the file has to outlive both windows.
 * The windows run one after the other, the checks first. Once the file object is gone, its working
 * files are deleted from the scratch folder.
 */
#include "exchange/windows/file_test_window.h"

#include "exchange/consistency_checks.h"
#include "exchange/transfer_file.h"
#include "exchange/windows/check_window.h"
#include "exchange/windows/input_menu_window.h"
#include "platform/program_folder.h"
#include "register/organisation_entry.h"
#include "shell/context.h"
#include "shell/workspace.h"
#include "ui/message_box.h"
#include "ui/modal_runner.h"
#include "ui/widgets.h"
#include "ui/window.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace voskel::exchange {
namespace {

/// A field of the organisation member shown on the card.
struct CardField
{
    QString caption;
    // Column name in the organisation member, handed to textByName when the card is filled; a
    // caption may change freely, this may not.
    const char* field;
    bool severalLines = false;
};

// One tab of the card: its rows in display order, optionally split by a heading into a plain upper
// part and a headed lower part.
struct CardPage
{
    QString caption;
    std::vector<CardField> fields;
    QString heading = {};  ///< above the last `headed` fields
    // Counted from the end of `fields`, so a row added after the heading must raise this number
    // too; 0 means no heading.
    int headed = 0;
};

const CardPage cardPages[] = {
    {u"Организация"_s,
        {{u"Полное  наименование организации"_s, "name", true},
            {u"Официальное сокращенное наименование организации"_s, "s_name"}, {u"Вид организации"_s, "type"}}},
    {u"Адрес"_s,
        {{u"Почтовый код"_s, "index"}, {u"Субъект Российской Федерации"_s, "region"}, {u"Район"_s, "district"},
            {u"Населенный пункт"_s, "city"}, {u"Улица"_s, "street"}, {u"Дом"_s, "house"}, {u"Телефон"_s, "phone"},
            {u"Факс"_s, "fax"}}},
    {u"Администрация"_s,
        {{u"Должность руководителя организации"_s, "post_ch", true},
            {u"Фамилия, имя и отчество руководителя организации"_s, "chief"}, {u"Фамилия, имя и отчество"_s, "name3"},
            {u"Контактный телефон"_s, "phone3"}},
        u"Лицо, ответственное за составление формы №3-ДОЗ"_s, 2},
};

// Red tells that the short name is already taken in the register for that year, green that it is
// not.
const QColor foundColour(255, 0, 0);
const QColor notFoundColour(0, 128, 64);

/// The card of a file's one organisation: read only, with a search of the
/// bank's register for the same year and short name.
class OrganisationCard : public ui::Window
{
public:
    // Needs a file with at least one organisation, because the first entry is read without a test;
    // testOpenedFile builds the card only for a count of one. All values are read here, and the
    // later search works from the year and short name kept in the members, not from the file.
    OrganisationCard(Workspace& workspace, TransferFile& file)
        : Window(u"Файл передачи от организации"_s, ui::Closing::AlsoByEscOrCloseBox)
        , workspace_(workspace)
        , year_(file.year())
        , result_(ui::shownValue(QString(), u"Результат проверки"_s))
    {
        const dbf::Table& member = file.organisationMember();
        const dbf::Rec record = file.organisations().front().record;
        shortName_ = textByName(member, record, "s_name");

        auto* sender = new QHBoxLayout;
        const auto shortBox = [](const QString& value, const QString& name) {
            QLineEdit* box = ui::shownValue(value, name);
            box->setFixedWidth(box->fontMetrics().averageCharWidth() * 10 + 16);
            return box;
        };
        sender->addWidget(ui::plainLabel(u"Информация получена от программы"_s));
        sender->addWidget(shortBox(file.label(), u"Программа"_s));
        sender->addWidget(ui::plainLabel(u"версии"_s));
        sender->addWidget(shortBox(file.version(), u"Версия программы"_s));
        sender->addSpacing(sender->spacing() * 4);
        sender->addWidget(ui::plainLabel(u"Отчетный год "_s));
        // This is the year written in the organisation's record, whereas the register search uses
        // the year the file itself reports.
        sender->addWidget(shortBox(textByName(member, record, "year"), u"Отчетный год"_s));
        sender->addStretch(1);

        QTabWidget* pages = ui::pageTabs();
        for (const CardPage& page : cardPages) {
            auto* widget = new QWidget;
            auto* form = new QFormLayout;
            form->setRowWrapPolicy(QFormLayout::WrapLongRows);
            // The rows stand together at the top of a page; what the tallest page leaves over goes below.
            auto* column = new QVBoxLayout(widget);
            column->addLayout(form);
            column->addStretch(1);
            for (std::size_t i = 0; i < page.fields.size(); ++i) {
                // The heading goes in just before the first headed row. On the administration
                // page, with 4 fields and 2 headed, that is i == 2, so it stands above "name3" and
                // "phone3". The cast keeps the subtraction in the unsigned type of the index.
                if (page.headed > 0 && i == page.fields.size() - std::size_t(page.headed)) {
                    // The heading stands a little apart from the rows above it.
                    form->addItem(new QSpacerItem(0, widget->fontMetrics().height() / 2));
                    form->addRow(ui::plainLabel(page.heading));
                }
                const CardField& field = page.fields[i];
                form->addRow(ui::plainLabel(field.caption), shownField(field, textByName(member, record, field.field)));
            }
            pages->addTab(widget, page.caption);
        }

        QPushButton* search
            = ui::pushButton(u"Проверка на наличие в БД организации с тем же сокращенным наименованием"_s);
        QPushButton* exit = ui::exitButton(u"В      ы      &х      о      д"_s);
        connect(search, &QPushButton::clicked, this, &OrganisationCard::searchRegister);
        connect(exit, &QPushButton::clicked, this, &QDialog::accept);
        // The box is empty until a search is made, so its width is reserved beforehand from the
        // message for a found organisation.
        result_->setMinimumWidth(
            result_->fontMetrics().horizontalAdvance(u"Такая организация ЕСТЬ в базе данных (БД)!!!"_s) + 16);

        auto* bottom = new QHBoxLayout;
        bottom->addWidget(search);
        bottom->addWidget(ui::plainLabel(u"Результат проверки"_s));
        bottom->addWidget(result_, 1);
        bottom->addWidget(exit);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(sender);
        layout->addWidget(pages, 1);
        layout->addLayout(bottom);
        // A minimum of its own would otherwise let the window shrink below its buttons' captions.
        setMinimumWidth(std::max(titleBarWidth(), layout->minimumSize().width()));
        search->setFocus();
    }

private:
    // Builds the box without a parent; adding it to the form's row gives it to the page.
    static QWidget* shownField(const CardField& field, const QString& value)
    {
        const QString name = ui::spokenCaption(field.caption.simplified());
        if (!field.severalLines) {
            QLineEdit* box = ui::shownValue(value, name);
            box->setMinimumWidth(box->fontMetrics().averageCharWidth() * 60);
            // A line edit scrolls to its cursor, so a value longer than the box would otherwise
            // show its end instead of its beginning.
            box->setCursorPosition(0);
            return box;
        }
        auto* box = new QPlainTextEdit(value);
        box->setReadOnly(true);
        ui::showAsValue(*box);
        // Tab moves on to the next field, as it does from the single-line boxes.
        box->setTabChangesFocus(true);
        box->setAccessibleName(name);
        box->setFixedHeight(box->fontMetrics().lineSpacing() * 3 + 12);
        // Only the vertical policy changes, so the box keeps its three-line height but still
        // widens with the form.
        box->setSizePolicy(box->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        return box;
    }

    // Can be repeated while the card is open. A failed search is told in a message and leaves the
    // earlier result standing; otherwise any answer but Registered is shown as not found.
    void searchRegister()
    {
        auto found = register_::testShortName(workspace_.bank, year_, shortName_);
        if (!found) {
            ui::SayOk({u"Проверка наименования НЕ проведена!"_s, QString(), found.error().message});
            return;
        }
        const bool registered = *found == register_::ShortNameTest::Registered;
        QPalette palette = result_->palette();
        palette.setColor(QPalette::Text, registered ? foundColour : notFoundColour);
        result_->setPalette(palette);
        result_->setText(registered ? u"Такая организация ЕСТЬ в базе данных (БД)!!!"_s
                                    : u"Такой организации НЕТ в базе данных (БД)!"_s);
        result_->setCursorPosition(0);
    }

    Workspace& workspace_;
    QString year_;
    QString shortName_;  ///< as stored, trailing blanks aside
    QLineEdit* result_;
};

/// The file's form tables that its checks read; a table it lacks is left out.
Result<TransferFileTables> checkedTables(TransferFile& file)
{
    // The set holds pointers into `file` and is valid only while that object lives. The three form
    // tables start as null.
    TransferFileTables tables {&file.organisationMember(), nullptr, nullptr, nullptr, file.year()};
    // Each pair joins a member name to the address of its slot, so writing through `table` fills
    // `tables` even though the pairs are copies. The first member that fails to open ends the
    // loop, and its error is passed on instead of a partly filled set.
    for (auto [name, table] : {std::pair {QStringView(member::counts).toString(), &tables.counts},
             std::pair {QStringView(member::doses).toString(), &tables.doses},
             std::pair {QStringView(member::radionuclides).toString(), &tables.radionuclides}}) {
        auto opened = file.member(name);
        if (!opened) {
            return failure(opened);
        }
        *table = *opened;
    }
    return tables;
}

/// The test of an opened file.
void testOpenedFile(Workspace& workspace, TransferFile& file)
{
    const std::size_t count = file.organisations().size();
    if (count == 0) {
        ui::SayOk({u"Список организаций пуст!"_s, QString(), u"Проверки информации НЕТ!"_s});
        return;
    }
    // Several organisations are only announced; the checks still cover the file, but no card
    // follows.
    if (count > 1) {
        ui::SayOk({file.programMessage(), QString(),
            u"Количество организаций в файле передачи - "_s + QString::number(count)});
    }
    auto tables = checkedTables(file);
    if (!tables) {
        ui::SayOk({u"Проверки информации НЕТ!"_s, QString(), tables.error().message});
        return;
    }
    // Set only after the tables have opened, so a refused file leaves the working year alone.
    // After a test the file's year remains the working year.
    workspace.context.gnYearW = file.year();
    checkTransferFile(workspace, *tables);
    // Reached once the check window has closed, since that window runs modally.
    if (count == 1) {
        OrganisationCard card(workspace, file);
        ui::runModal(card);
    }
}

}  // namespace

// The clean-up also runs when the list of organisations is empty or a table fails to open, because
// testOpenedFile reports these itself and returns normally. Declining the question or choosing no
// file returns before it and deletes nothing.
void testTransferFile(Workspace& workspace)
{
    if (!ui::SayYN({u"Провести тестирование информации перед вводом в KVL?"_s})) {
        return;
    }
    {
        // The inner block destroys the TransferFile before the deletion below, so that it no
        // longer holds the files about to be removed; Windows refuses to delete a file that is
        // still open without delete sharing.
        std::optional<TransferFile> file = openChosenTransferFile(workspace);
        if (!file) {
            return;
        }
        testOpenedFile(workspace, *file);
    }
    // The check reports stay for the user; the file's tables, orders and archives go.
    if (auto deleted = deleteFilesEnding(workspace.folder.scratchFolder(), {u".idx"_s, u".dbf"_s, u".fpt"_s, u".7z"_s});
        !deleted) {
        ui::SayOk({u"Папка временных файлов НЕ очищена!"_s, QString(), deleted.error().message});
    }
}

}  // namespace voskel::exchange
