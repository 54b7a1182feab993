/*
 * Runs the modal forms through which an organisation-year gets a registration code: a new entry, a
 * copy, an arrival from a transfer file and a code replacement. Four functions at the end read
 * what a form needs from the bank, run one CodeFormWindow and take the outcome from it rather than
 * from how it was closed. The window is one class whose sections and steps vary with the CodeForm
 * it is given. Control goes through a chain of buttons: year, short name, code test, final button,
 * each opening the next, and a change to something already tested shuts the final button again.
 * The bank is written from finish() alone.
 */
#include "register/windows/code_form_window.h"

#include "platform/dbf/database.h"
#include "register/name_checks.h"
#include "register/organisation_entry.h"
#include "register/registration_code.h"
#include "shell/context.h"
#include "shell/windows/registration_windows.h"
#include "shell/workspace.h"
#include "ui/message_box.h"
#include "ui/modal_runner.h"
#include "ui/widgets.h"
#include "ui/window.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace voskel::register_ {
namespace {

// Chosen once per window through its CodeForm. The constructor, the section builders and finish()
// branch on it, so another kind has to be thought through in each of those places.
enum class CodeFormKind { Entry, Copy, Replacement, Arrival };

/// What sets the code forms apart. The entry and the copy choose a year and
/// test a short name before the code; the replacement shows the old code
/// beside the new one and lets the department change; the arrival of a
/// transfer file's organisation comes with its year and names, which may be
/// edited, and lets the department change once the short name has passed.
struct CodeForm
{
    // Decides the behaviour; apart from closing, the fields after it are wording.
    CodeFormKind kind;
    QString caption;
    QString finalCaption;  ///< the button that writes
    QString finalMessage;  ///< shown when it has written
    QString failure;  ///< told, with the reason, when it could not write
    QString freeCode;  ///< the code test's finding of a free code
    QString departmentNote;  ///< why the department is fixed (entry and copy)
    ui::Closing closing;
    QString exitCaption;  ///< the exit's caption, its letters spread as this form spells them
};

// CodeFormWindow keeps a reference to its form, not a copy. These constants live as long as the
// program, so they outlast every window.
const CodeForm entryForm {CodeFormKind::Entry, u"Ввод и регистрация новой организации в VOSKEL"_s, u"Ввод информации"_s,
    u"Информация заведена в БД"_s, u"Информация НЕ заведена в БД!"_s, u"Такого кода НЕТ!"_s,
    u"2. Номер отделения при вводе новой организации  менять нельзя!"_s, ui::Closing::AlsoByEscOrCloseBox,
    u"В ы &х о д"_s};

const CodeForm copyForm {CodeFormKind::Copy, u"Копирование информации об организации в VOSKEL"_s,
    u"Копирование информации"_s, u"Информация скопирова в VOSKEL"_s, u"Информация НЕ скопирована!"_s,
    u"Такого кода НЕТ!"_s, u"2. Номер отделения при копировании организации  менять нельзя!"_s,
    ui::Closing::AlsoByEscOrCloseBox, u"В ы &х о д"_s};

const CodeForm arrivalForm {CodeFormKind::Arrival, u"Прием информации от организации в VOSKEL"_s,
    u"Ввод информации в базу данных"_s, u"Информация введена в VOSKEL"_s, u"Информация НЕ введена в VOSKEL!"_s,
    u"Такого кода НЕТ!"_s, u"2. Номер отделения KVL менять только при наличии серьезных оснований!!! "_s,
    ui::Closing::AlsoByEscOrCloseBox, u"В      ы      &х      о      д"_s};

// The department note is empty because this form is built without notes(). Its finding of a free
// code has its own wording, which is why that text is part of CodeForm.
const CodeForm replacementForm {CodeFormKind::Replacement, u"Замена кода регистрации организации в базе данных"_s,
    u"Замена в БД кода регистрации"_s, u"Регистрационный код заменен!"_s, u"Регистрационный код НЕ заменен!"_s,
    u"Такого кода НЕТ в БД!"_s, QString(), ui::Closing::ByButtonsOnly, u"В ы &х о д"_s};

/// A test result that lets the user go on, and one that stops him.
const QColor passedColour(0, 128, 64);
const QColor refusedColour(255, 0, 0);

/// The organisation number spinner: arrows from 1 to 999; a number typed outside is brought into 1..999.
class OrganisationNumberSpinner : public QSpinBox
{
public:
    // The range governs the arrows and setValue. Typed text is judged by the two overrides below,
    // so the limits here and those of clampOrganisationNumber must agree.
    OrganisationNumberSpinner()
    {
        setRange(1, 999);
        setValue(1);
    }

protected:
    // Lets a number outside the range be typed, where QSpinBox itself would refuse the keystroke,
    // so that valueFromText can correct it: 1500 is acceptable here and becomes 999, -5 becomes 1.
    // Nine digits at most keep the number within an int. An empty box or a lone minus is only
    // intermediate, and on leaving the spinner goes back to its last valid value.
    QValidator::State validate(QString& input, int& /*position*/) const override
    {
        static const QRegularExpression number(u"^\\s*-?\\d{0,9}\\s*$"_s);
        if (!number.match(input).hasMatch()) {
            return QValidator::Invalid;
        }
        const QString digits = input.trimmed();
        return digits.isEmpty() || digits == u"-"_s ? QValidator::Intermediate : QValidator::Acceptable;
    }

    // toInt gives 0 for text that holds no number, and the clamp brings that into the range as
    // well, so no caller gets a value below 1.
    int valueFromText(const QString& text) const override { return clampOrganisationNumber(text.trimmed().toInt()); }
};

/// The organisation-year that the copy or the replacement starts from.
struct Source
{
    // The entry passes all three empty. The arrival fills the year and the short name but has no
    // code. The copy and the replacement fill all three, and their year and code name the record
    // to read or change.
    QString year;
    QString code;
    QString shortName;
};

/// A box that shows a value and takes no typing, out of the way of Tab.
QLineEdit* shownBox(const QString& value, const QString& accessibleName, int widthInCharacters = 0)
{
    QLineEdit* box = ui::shownValue(value, accessibleName);
    box->setFocusPolicy(Qt::NoFocus);
    // Zero leaves the width to the layout. Otherwise the box takes the wider of the asked
    // characters and the value itself: with an average character of 7 pixels, 6 characters ask for
    // 42, a value of 28 pixels fits in that, and the box becomes 42 + 16 = 58 wide. The width is
    // fixed here, so a box filled later, as the year box is, must ask for enough characters.
    if (widthInCharacters > 0) {
        const QFontMetrics metrics = box->fontMetrics();
        box->setFixedWidth(
            std::max(metrics.averageCharWidth() * widthInCharacters, metrics.horizontalAdvance(value)) + 16);
    }
    return box;
}

/// A box for a test result, wide enough for the longest.
QLineEdit* resultBox(const QString& accessibleName)
{
    QLineEdit* box = shownBox(QString(), accessibleName);
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(u"Такая организация ЕСТЬ в базе данных (БД)!!!"_s) + 16);
    return box;
}

// Sets the colour on each call, so a refusal shown in red does not tint the next message; clear()
// leaves the palette as it was. Putting the cursor at 0 keeps the start of a long text in view.
void showResult(QLineEdit& box, const QString& text, const QColor& colour = Qt::black)
{
    QPalette palette = box.palette();
    palette.setColor(QPalette::Text, colour);
    box.setPalette(palette);
    box.setText(text);
    box.setCursorPosition(0);
}

/// One code form. Nothing is written before its final button.
class CodeFormWindow : public ui::Window
{
public:
    CodeFormWindow(Workspace& workspace, const CodeForm& form, int department, const Source& source);
    /// The arrival's form over the organisation of a transfer file.
    CodeFormWindow(Workspace& workspace, int department, const ArrivingOrganisation& arriving, ArrivalInput input);

    /// The organisation-year the entry or the copy registered last.
    [[nodiscard]] const std::optional<NewOrganisationYear>& registered() const { return registered_; }
    /// The short name as the window leaves it: the source's until the box is left.
    [[nodiscard]] const QString& shortName() const { return shortName_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] QLayout* yearAndNameSection();  ///< entry and copy: year buttons, short name and its test
    /// arrival: the sending program, the year, both names and the short name's test
    [[nodiscard]] QLayout* arrivalSection(const ArrivingOrganisation& arriving);
    [[nodiscard]] QLayout* shortNameTest();  ///< the short-name box with its test and result
    [[nodiscard]] QLayout* newCodeSection();  ///< entry and copy: the department and organisation number
    [[nodiscard]] QLayout* oldAndNewCodeSection();  ///< replacement: the old code's parts beside the new ones
    [[nodiscard]] QLayout* codeTestAndResults();  ///< the code test and the final button with their results
    [[nodiscard]] QLayout* notes() const;

    void chooseYear(const QString& year);
    /// Leaving the short-name box: the name normalised.
    void takeShortName();
    void testShortName();
    void testCode();
    /// A changed number (or, in the replacement, an entered spinner) needs a new code test.
    void forgetCodeTest();
    /// The final button: enters, copies or replaces.
    void finish();
    [[nodiscard]] CodeReplacement replacement() const;
    [[nodiscard]] NewOrganisationYear newOrganisationYear() const;

    Workspace& workspace_;
    const CodeForm& form_;
    Source source_;
    OfferedYears years_;
    QString year_;  ///< c_y: the year chosen, empty until then
    QString shortName_;  ///< c_sN: the short name as normalised
    // Empty until a write succeeds, and empty for good in the replacement, which registers nothing
    // new. The callers take it as the answer to whether anything was written.
    std::optional<NewOrganisationYear> registered_;
    // Set by the arrival's constructor alone. finish() calls it in that kind only, so the other
    // kinds may leave it empty.
    ArrivalInput arrivalInput_;

    // The pointers that start as null are made by the section builders, and not every kind builds
    // every section: the year controls belong to the entry and the copy, the full name to the
    // arrival, and the replacement has no short-name box. Check the kind before using one of them.
    // The widgets without an initialiser here are made in the constructor for all kinds.
    QPushButton* lastYearButton_ = nullptr;
    QPushButton* currentYearButton_ = nullptr;
    QLineEdit* yearBox_ = nullptr;
    QLineEdit* shortNameBox_ = nullptr;
    QPalette editablePalette_;  ///< the short-name box's look once it can be typed in
    QPlainTextEdit* fullNameBox_ = nullptr;
    QPushButton* shortNameTestButton_ = nullptr;
    QLineEdit* shortNameResult_ = nullptr;
    QSpinBox* departmentSpinner_;
    QSpinBox* organisationSpinner_;
    QPushButton* codeTestButton_;
    QLineEdit* codeResult_;
    QPushButton* finalButton_;
    QLineEdit* finalResult_;
    QPushButton* cancelButton_;
    QPushButton* exitButton_;
};

// Common ground of all four kinds. It makes the shared widgets, sets their starting state and
// connects them, then lays the window out for every kind but the arrival. The shared widgets get
// their parent when the section that holds them joins the window's layout.
CodeFormWindow::CodeFormWindow(Workspace& workspace, const CodeForm& form, int department, const Source& source)
    : Window(form.caption, form.closing)
    , workspace_(workspace)
    , form_(form)
    , source_(source)
    , years_(offeredYears(workspace.context.gnCurrYear))
    , shortName_(source.shortName)
    , departmentSpinner_(new shell::DepartmentSpinner)
    , organisationSpinner_(new OrganisationNumberSpinner)
    , codeTestButton_(ui::pushButton(u"Проверка на повтор кода регистрации"_s))
    , codeResult_(resultBox(u"Результат проверки кода регистрации"_s))
    , finalButton_(ui::pushButton(form.finalCaption))
    , finalResult_(resultBox(u"Результат"_s))
    , cancelButton_(ui::pushButton(u"О т м е н а"_s))
    , exitButton_(ui::exitButton(form.exitCaption))
{
    const bool replacing = form.kind == CodeFormKind::Replacement;
    departmentSpinner_->setAccessibleName(replacing ? u"Новый номер отделения KVL"_s : u"Номер отделения KVL"_s);
    departmentSpinner_->setValue(department);
    // In the arrival the spinner starts disabled too, but testShortName() may enable it later, so
    // it does not get the look of a mere value that the entry and the copy give it.
    departmentSpinner_->setEnabled(replacing);
    // The entry and the copy never let the department be typed: it is a value shown.
    if (form.kind == CodeFormKind::Entry || form.kind == CodeFormKind::Copy) {
        ui::showAsValue(*departmentSpinner_);
    }
    organisationSpinner_->setAccessibleName(
        replacing ? u"Новый номер организации"_s : u"Номер организации в отделении"_s);
    for (QSpinBox* spinner : {departmentSpinner_, organisationSpinner_}) {
        spinner->setMinimumWidth(spinner->fontMetrics().averageCharWidth() * 8);
    }
    // The replacement has no name test to open its code test, so entering a spinner does that
    // through eventFilter(). The starting number is the old one, set before valueChanged is
    // connected below.
    if (replacing) {
        organisationSpinner_->setValue(clampOrganisationNumber(codeParts(source.code).organisationNumber));
        finalButton_->setToolTip(u"Подтверждение номера компьютера"_s);
        departmentSpinner_->installEventFilter(this);
        organisationSpinner_->installEventFilter(this);
    }
    codeTestButton_->setEnabled(false);
    finalButton_->setEnabled(false);

    connect(codeTestButton_, &QPushButton::clicked, this, &CodeFormWindow::testCode);
    connect(finalButton_, &QPushButton::clicked, this, &CodeFormWindow::finish);
    // Cancel and exit both just close the window. Neither undoes a write, and the callers do not
    // look at the dialog's result.
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(exitButton_, &QPushButton::clicked, this, &QDialog::accept);
    // Keeps the rule that the code written is the code tested: after any change of either number
    // the final button stays off until testCode() has passed the new pair.
    for (QSpinBox* spinner : {departmentSpinner_, organisationSpinner_}) {
        connect(spinner, &QSpinBox::valueChanged, this, &CodeFormWindow::forgetCodeTest);
    }

    // The arrival's sections need the organisation's data, which only the delegating constructor
    // has, so that one builds the layout after this one returns. A widget takes one layout;
    // building one here as well would leave the second without effect.
    if (form.kind == CodeFormKind::Arrival) {
        return;
    }
    auto* layout = new QVBoxLayout(this);
    if (replacing) {
        layout->addLayout(oldAndNewCodeSection());
    } else {
        layout->addLayout(yearAndNameSection());
        layout->addLayout(newCodeSection());
        layout->addLayout(notes());
    }
    auto* closing = new QHBoxLayout;
    closing->addStretch(1);
    closing->addWidget(cancelButton_);
    closing->addWidget(exitButton_);
    layout->addLayout(closing);

    // The replacement must be handled first, because it has no year buttons and lastYearButton_ is
    // null there. A copy made from last year's record finds that button disabled and starts on the
    // current year.
    if (replacing) {
        departmentSpinner_->setFocus();
    } else if (lastYearButton_->isEnabled()) {
        lastYearButton_->setFocus();
    } else {
        currentYearButton_->setFocus();
    }
}

// Delegates with an empty source code, since the organisation has none in this bank yet. The
// delegated constructor has already put the short name into source_ and shortName_, from which the
// box is filled below.
CodeFormWindow::CodeFormWindow(
    Workspace& workspace, int department, const ArrivingOrganisation& arriving, ArrivalInput input)
    : CodeFormWindow(workspace, arrivalForm, department, {arriving.year, QString(), arriving.shortName})
{
    arrivalInput_ = std::move(input);
    // No year is chosen in this form, so chooseYear() does not run and this assignment is what the
    // name test, the code test and the final write rely on.
    year_ = arriving.year;
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(arrivalSection(arriving));
    layout->addLayout(newCodeSection());
    layout->addLayout(notes());
    auto* closing = new QHBoxLayout;
    closing->addStretch(1);
    closing->addWidget(cancelButton_);
    closing->addWidget(exitButton_);
    layout->addLayout(closing);
    fullNameBox_->setFocus();
}

QLayout* CodeFormWindow::yearAndNameSection()
{
    lastYearButton_ = ui::pushButton(years_.lastYear);
    currentYearButton_ = ui::pushButton(years_.currentYear);
    // The entry may go into either year. A copy may not go from last year into last year: if the
    // offered years are 2023 and 2024, a source of 2023 leaves only 2024 to choose.
    lastYearButton_->setEnabled(form_.kind == CodeFormKind::Entry || source_.year != years_.lastYear);
    yearBox_ = shownBox(QString(), u"Год"_s, 6);
    // Must come before the lines below, which use the box and the test button it makes. The box's
    // palette is saved before showAsValue() is applied, so that chooseYear() can put the editable
    // look back.
    QLayout* nameTest = shortNameTest();
    shortNameBox_->setEnabled(false);
    // Until a year is chosen the source's name is only shown, and must read as a value.
    editablePalette_ = shortNameBox_->palette();
    ui::showAsValue(*shortNameBox_);
    shortNameTestButton_->setEnabled(false);

    connect(lastYearButton_, &QPushButton::clicked, this, [this] { chooseYear(years_.lastYear); });
    connect(currentYearButton_, &QPushButton::clicked, this, [this] { chooseYear(years_.currentYear); });
    // textEdited comes from typing and not from setText, so the normalising done by
    // takeShortName() does not count as another name. In the entry the first edit is also what
    // enables the name test; the copy gets it with the year, and the arrival has it from the
    // start.
    if (form_.kind == CodeFormKind::Entry) {
        // Another name wants its own tests: the earlier code's result no longer speaks for it.
        connect(shortNameBox_, &QLineEdit::textEdited, shortNameTestButton_, [this] {
            shortNameTestButton_->setEnabled(true);
            forgetCodeTest();
        });
    }

    auto* years = new QHBoxLayout;
    years->addWidget(ui::plainLabel(u"Выберите год "_s));
    years->addWidget(lastYearButton_);
    years->addWidget(currentYearButton_);
    years->addSpacing(years->spacing() * 4);
    QLabel* yearLabel = ui::plainLabel(u"Год"_s);
    yearLabel->setBuddy(yearBox_);
    years->addWidget(yearLabel);
    years->addWidget(yearBox_);
    years->addStretch(1);

    auto* organisation = new QGroupBox(u"[ Организация ]"_s);
    auto* inside = new QVBoxLayout(organisation);
    inside->addLayout(years);
    inside->addLayout(nameTest);

    auto* section = new QVBoxLayout;
    section->addWidget(organisation);
    return section;
}

QLayout* CodeFormWindow::shortNameTest()
{
    shortNameBox_ = new QLineEdit(source_.shortName);
    shortNameBox_->setAccessibleName(u"Официальное сокращенное наименование организации"_s);
    if (form_.kind != CodeFormKind::Arrival) {
        shortNameBox_->setMaxLength(60);
    }
    // The arrival shows the name of the file whole, which a sibling program may
    // keep longer than the bank's field; its input refuses it until shortened.
    shortNameBox_->setMinimumWidth(shortNameBox_->fontMetrics().averageCharWidth() * 64);
    shortNameTestButton_ = ui::pushButton(u"Проверка на наличие в БД организации с тем же сокращенным наименованием"_s);
    shortNameResult_ = resultBox(u"Результат проверки наименования"_s);
    // Locked until testShortName() finds the name free. The replacement does not come through
    // here, so its number can be changed at once.
    organisationSpinner_->setEnabled(false);
    connect(shortNameBox_, &QLineEdit::editingFinished, this, &CodeFormWindow::takeShortName);
    connect(shortNameTestButton_, &QPushButton::clicked, this, &CodeFormWindow::testShortName);

    auto* section = new QVBoxLayout;
    QLabel* nameLabel = ui::plainLabel(u"Официальное сокращенное наименование организации"_s);
    nameLabel->setBuddy(shortNameBox_);
    section->addWidget(nameLabel);
    section->addWidget(shortNameBox_);
    auto* test = new QHBoxLayout;
    test->addWidget(shortNameTestButton_);
    test->addWidget(shortNameResult_, 1);
    section->addLayout(test);
    return section;
}

QLayout* CodeFormWindow::arrivalSection(const ArrivingOrganisation& arriving)
{
    auto* sender = new QHBoxLayout;
    sender->addWidget(ui::plainLabel(u"Информация получена от программы"_s));
    sender->addWidget(shownBox(arriving.programLabel, u"Программа"_s, 8));
    sender->addWidget(ui::plainLabel(u"версии"_s));
    sender->addWidget(shownBox(arriving.programVersion, u"Версия программы"_s, 8));
    sender->addSpacing(sender->spacing() * 4);
    sender->addWidget(ui::plainLabel(u"Отчетный год "_s));
    sender->addWidget(shownBox(arriving.year, u"Отчетный год"_s, 6));
    sender->addStretch(1);

    fullNameBox_ = new QPlainTextEdit(arriving.fullName);
    fullNameBox_->setAccessibleName(u"Полное наименование организации"_s);
    // Without this, Tab would put a tab character into the name and the keyboard could not move on
    // to the short name.
    fullNameBox_->setTabChangesFocus(true);
    // The bar comes when a long name outgrows the three lines.
    fullNameBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Three lines of text plus 12 pixels for the frame and margins: a line spacing of 16 gives 60.
    fullNameBox_->setFixedHeight(fullNameBox_->fontMetrics().lineSpacing() * 3 + 12);
    QLabel* fullNameLabel = ui::plainLabel(u"Полное  наименование организации"_s);
    fullNameLabel->setBuddy(fullNameBox_);

    auto* organisation = new QGroupBox(u"[ Организация ]"_s);
    auto* inside = new QVBoxLayout(organisation);
    inside->addLayout(sender);
    inside->addWidget(fullNameLabel);
    inside->addWidget(fullNameBox_);
    inside->addLayout(shortNameTest());
    // Opened together with the organisation number when the short name passes, and locked again if
    // a later test of the name refuses it.
    departmentSpinner_->setEnabled(false);

    auto* section = new QVBoxLayout;
    section->addWidget(organisation);
    return section;
}

QLayout* CodeFormWindow::newCodeSection()
{
    auto* code = new QGroupBox(u"Представить организацию в VOSKEL в виде"_s);
    auto* grid = new QGridLayout(code);
    QLabel* departmentLabel = ui::plainLabel(u"Номер отделения KVL"_s);
    departmentLabel->setBuddy(departmentSpinner_);
    grid->addWidget(departmentLabel, 0, 0);
    grid->addWidget(departmentSpinner_, 0, 1);
    grid->addWidget(ui::plainLabel(u"(0 - 99)"_s), 0, 2);
    QLabel* organisationLabel = ui::plainLabel(u"Номер организации в отделении"_s);
    organisationLabel->setBuddy(organisationSpinner_);
    grid->addWidget(organisationLabel, 1, 0);
    grid->addWidget(organisationSpinner_, 1, 1);
    grid->addWidget(ui::plainLabel(u"(1 - 999)"_s), 1, 2);
    grid->setColumnStretch(3, 1);

    auto* section = new QVBoxLayout;
    section->addWidget(code);
    section->addLayout(codeTestAndResults());
    return section;
}

QLayout* CodeFormWindow::oldAndNewCodeSection()
{
    const CodeParts old = codeParts(source_.code);
    QLineEdit* region = shownBox(old.regionCode + u" - "_s + workspace_.context.name_ter.trimmed(), u"Регион"_s);
    QLineEdit* name = shownBox(source_.shortName, u"Организация"_s);
    name->setMinimumWidth(name->fontMetrics().averageCharWidth() * 64);

    auto* grid = new QGridLayout;
    // Counts the grid's rows as they are filled. Caption and value of one row share it because the
    // increment stands in the second call; oldAndNew captures it by reference and uses up one row
    // per call.
    int row = 0;
    grid->addWidget(ui::plainLabel(u"Регион"_s), row, 0);
    grid->addWidget(region, row++, 1, 1, 5);
    grid->addWidget(ui::plainLabel(u"Организация"_s), row, 0);
    grid->addWidget(name, row++, 1, 1, 5);
    const auto oldAndNew
        = [&](const QString& caption, QWidget* oldValue, const QString& newCaption, QWidget* newValue) {
              grid->addWidget(ui::plainLabel(caption), row, 0);
              grid->addWidget(ui::plainLabel(u"Старый"_s), row, 1);
              grid->addWidget(oldValue, row, 2);
              // A null new value leaves columns 3 and 4 of the row empty, as for the whole
              // registration code, which has no box of its own on the new side.
              if (newValue) {
                  QLabel* label = ui::plainLabel(newCaption);
                  label->setBuddy(newValue);
                  grid->addWidget(label, row, 3);
                  grid->addWidget(newValue, row, 4);
              }
              ++row;
          };
    oldAndNew(u"Отделения KVL"_s, shownBox(QString::number(old.department), u"Старый номер отделения KVL"_s, 6),
        u"Новый  (0 - 99)"_s, departmentSpinner_);
    oldAndNew(u"Организации"_s, shownBox(QString::number(old.organisationNumber), u"Старый номер организации"_s, 6),
        u"Новый  (1-999)"_s, organisationSpinner_);
    oldAndNew(u"Регистрационный код  ---   "_s, shownBox(source_.code, u"Старый регистрационный код"_s, 14), QString(),
        nullptr);
    // The new computer number is a fixed text on the form. replacement() passes the department and
    // the organisation number but not this one, so changing the text here changes nothing that is
    // written.
    oldAndNew(u"Компьютера"_s, shownBox(old.computerNumber, u"Старый номер компьютера"_s, 6), u"Новый"_s,
        shownBox(u"00001"_s, u"Новый номер компьютера"_s, 6));
    grid->setColumnStretch(5, 1);

    auto* section = new QVBoxLayout;
    section->addLayout(grid);
    section->addSpacing(section->spacing() * 2);
    section->addLayout(codeTestAndResults());
    return section;
}

QLayout* CodeFormWindow::codeTestAndResults()
{
    auto* results = new QGridLayout;
    results->addWidget(ui::plainLabel(u"Результат проверки"_s), 0, 1);
    results->addWidget(codeTestButton_, 1, 0);
    results->addWidget(codeResult_, 1, 1);
    results->addWidget(finalButton_, 2, 0);
    results->addWidget(finalResult_, 2, 1);
    results->setColumnStretch(1, 1);
    return results;
}

QLayout* CodeFormWindow::notes() const
{
    auto* notes = new QVBoxLayout;
    notes->addWidget(ui::plainLabel(u"Примечания."_s));
    notes->addWidget(ui::plainLabel(u"1. Поля с белым фоном можно редактировать до ввода информации!"_s));
    notes->addWidget(ui::plainLabel(form_.departmentNote));
    return notes;
}

// Installed on the two spinners of the replacement only. The event is handed on in every case, so
// the spinners still get their focus as usual.
bool CodeFormWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Entering a spinner of the replacement asks for a new test; coming back
    // to the window from another does not.
    const auto entered = [event] {
        if (event->type() != QEvent::FocusIn) {
            return false;
        }
        // The cast holds because the type was checked just above. Return from another window or
        // from a popup menu is left out, so that a finding already shown survives a switch to
        // another program and back.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    };
    if ((watched == departmentSpinner_ || watched == organisationSpinner_) && entered()) {
        codeTestButton_->setEnabled(true);
        forgetCodeTest();
    }
    return Window::eventFilter(watched, event);
}

// Starts the chain again for the chosen year: the name must pass before the number and the code
// test open. It may be pressed repeatedly before a write, and in the copy also after one, which is
// how a second copy is made from the same window.
void CodeFormWindow::chooseYear(const QString& year)
{
    year_ = year;
    yearBox_->setText(year);
    shortNameBox_->setPalette(editablePalette_);
    shortNameBox_->setEnabled(true);
    // The copy's name can be tested as it stands. In the entry the button is left as it is, since
    // it follows the typing.
    if (form_.kind == CodeFormKind::Copy) {
        shortNameTestButton_->setEnabled(true);
    }
    // A short name found free in another year says nothing of this one.
    shortNameResult_->clear();
    codeTestButton_->setEnabled(false);
    organisationSpinner_->setEnabled(false);
    forgetCodeTest();
    shortNameBox_->setFocus();
}

// Called when the box is left and again before each test or write that uses the name, so those do
// not depend on the focus having moved out of the box first.
void CodeFormWindow::takeShortName()
{
    // The copy keeps the source's name as stored until the user edits it.
    if (form_.kind == CodeFormKind::Copy && !shortNameBox_->isModified()) {
        return;
    }
    shortName_ = T_Org(shortNameBox_->text().trimmed());
    // Written back only when it differs, because setText moves the cursor and drops the undo
    // history.
    if (shortNameBox_->text() != shortName_) {
        shortNameBox_->setText(shortName_);
    }
}

void CodeFormWindow::testShortName()
{
    takeShortName();
    // Qualified because the member of the same name hides the free function that asks the bank. If
    // the question fails, the reason is told and the buttons and results stay as they were before
    // the press.
    auto found = register_::testShortName(workspace_.bank, year_, shortName_);
    if (!found) {
        ui::tellFailure(u"Проверка наименования НЕ проведена!"_s, found.error());
        return;
    }
    const bool free = *found == ShortNameTest::Free;
    switch (*found) {
    case ShortNameTest::Blank:
        shortNameResult_->clear();
        ui::SayOk({blankShortNameMessage()});
        break;
    case ShortNameTest::Registered:
        showResult(*shortNameResult_, u"Такая организация ЕСТЬ в базе данных (БД)!!!"_s, refusedColour);
        break;
    case ShortNameTest::Free:
        showResult(*shortNameResult_, u"Такой организации НЕТ в базе данных (БД)!"_s, passedColour);
        break;
    }
    // Only a free name opens the next step. A blank or registered one closes it, and also drops an
    // earlier finding about the code, so the final button cannot stay on from a previous name.
    codeTestButton_->setEnabled(free);
    organisationSpinner_->setEnabled(free);
    if (form_.kind == CodeFormKind::Arrival) {
        departmentSpinner_->setEnabled(free);
    }
    if (!free) {
        forgetCodeTest();
    }
}

// Answers for the numbers now in the spinners. The Result carries two things: !free means that the
// question could not be asked, *free is the answer itself.
void CodeFormWindow::testCode()
{
    Result<bool> free = false;
    if (form_.kind == CodeFormKind::Replacement) {
        free = isReplacementCodeFree(workspace_.bank, replacement());
    } else {
        // The bank tells whether the code is taken, the opposite of what is wanted, so the answer
        // is turned round: taken true becomes free false and is shown in red. map leaves an error
        // untouched for the check below.
        auto registered = isCodeRegistered(workspace_.bank, year_, newOrganisationYear().code);
        free = registered.map([](bool taken) { return !taken; });
    }
    if (!free) {
        ui::tellFailure(u"Проверка кода регистрации НЕ проведена!"_s, free.error());
        return;
    }
    finalResult_->clear();
    if (*free) {
        showResult(*codeResult_, form_.freeCode, passedColour);
    } else {
        showResult(*codeResult_, u"Такой код уже ЕСТЬ!!!"_s, refusedColour);
    }
    // The one place that enables the final button.
    finalButton_->setEnabled(*free);
}

// Leaves the code test button alone, so the user can test the changed numbers straight away.
void CodeFormWindow::forgetCodeTest()
{
    finalButton_->setEnabled(false);
    codeResult_->clear();
    finalResult_->clear();
}

// Built afresh from the spinners for the test and again for the write. The two agree because a
// changed spinner disables the final button in between.
CodeReplacement CodeFormWindow::replacement() const
{
    return {source_.year, source_.code, workspace_.context.gcCodT, departmentSpinner_->value(),
        organisationSpinner_->value()};
}

// Uses year_ and shortName_ as they stand, so a caller that writes must run takeShortName() first,
// as finish() does.
NewOrganisationYear CodeFormWindow::newOrganisationYear() const
{
    return {year_,
        newRegistrationCode(workspace_.context.gcCodT, departmentSpinner_->value(), organisationSpinner_->value()),
        shortName_, workspace_.context.iDate};
}

void CodeFormWindow::finish()
{
    // Counts as success until a branch puts an error in: the arrival's branch assigns it only on
    // failure.
    Result<> written;
    QStringList told;
    switch (form_.kind) {
    case CodeFormKind::Entry:
        takeShortName();
        written = registerNewOrganisation(workspace_.bank, newOrganisationYear());
        break;
    case CodeFormKind::Copy:
        takeShortName();
        written = copyOrganisationYear(workspace_.bank, source_.year, source_.code, newOrganisationYear());
        break;
    case CodeFormKind::Replacement:
        written = replaceRegistrationCode(workspace_.bank, replacement());
        break;
    // The supplied function does the work with the new organisation-year and the full name as
    // edited. The lines it returns are kept until the form shows success, then told to the user
    // below.
    case CodeFormKind::Arrival: {
        takeShortName();
        auto entered = arrivalInput_(newOrganisationYear(), fullNameBox_->toPlainText());
        if (entered) {
            told = std::move(*entered);
        } else {
            written = failure(entered);
        }
        break;
    }
    }
    // After a failure nothing on the form changes: the final button stays enabled and the user can
    // try again or correct the data.
    if (!written) {
        ui::tellFailure(form_.failure, written.error());
        return;
    }
    if (form_.kind == CodeFormKind::Replacement || form_.kind == CodeFormKind::Arrival) {
        // The focus leaves first, so that it passes through no spinner.
        exitButton_->setFocus();
        departmentSpinner_->setEnabled(false);
        organisationSpinner_->setEnabled(false);
    }
    // Comes after the focus has moved and the spinners are off, because whatever sets off
    // forgetCodeTest() would clear this box.
    showResult(*finalResult_, form_.finalMessage);
    finalButton_->setEnabled(false);
    codeTestButton_->setEnabled(false);
    // The replacement's cancel closes it at any time, as its exit does.
    cancelButton_->setEnabled(form_.kind == CodeFormKind::Replacement);
    if (form_.kind == CodeFormKind::Replacement) {
        return;
    }
    // Gives the same value that was just written, as neither the spinners nor the name have
    // changed since. In the entry and the copy a later write from the same window replaces it.
    registered_ = newOrganisationYear();
    shortNameTestButton_->setEnabled(false);
    if (form_.kind == CodeFormKind::Arrival) {
        if (!told.isEmpty()) {
            ui::SayOk(told);
        }
        return;
    }
    // Further entries from this window stay in the same year: typing another name enables its test
    // and the chain runs again. The copy keeps its year buttons and goes on from there.
    if (form_.kind == CodeFormKind::Entry) {
        lastYearButton_->setEnabled(false);
        currentYearButton_->setEnabled(false);
    }
    shortNameBox_->setFocus();
}

}  // namespace

// Returns true when something was entered, and only then changes the context. If several
// organisations were entered in one run, the year and the key are those of the last.
bool enterNewOrganisation(Workspace& workspace)
{
    auto department = installationDepartment(workspace.bank);
    if (!department) {
        ui::tellFailure(u"Ввод новой организации невозможен."_s, department.error());
        return false;
    }
    CodeFormWindow window(workspace, entryForm, *department, {});
    ui::runModal(window);
    const std::optional<NewOrganisationYear>& entered = window.registered();
    if (!entered) {
        return false;
    }
    workspace.context.gnYearW = entered->year;
    workspace.context.Str_NewO = newOrganisationKey(entered->year, entered->shortName);
    return true;
}

// Both questions are put to the bank before either is checked, so that a failure over the
// department can still return the short name. If both fail, the department's error is the one
// told.
CopyOutcome copyOrganisation(Workspace& workspace, const QString& year, const QString& cod)
{
    auto department = installationDepartment(workspace.bank);
    auto shortName = registeredShortName(workspace.bank, year, cod);
    if (!department || !shortName) {
        ui::tellFailure(u"Копирование информации невозможно."_s, !department ? department.error() : shortName.error());
        return {false, shortName.value_or(QString())};
    }
    CodeFormWindow window(workspace, copyForm, *department, {year, cod, *shortName});
    ui::runModal(window);
    // The name goes back even when nothing was copied; it may then be one the user edited before
    // giving up.
    return {window.registered().has_value(), window.shortName()};
}

// Starts from the department inside the old code, where the other three forms start from the
// installation's own. The name goes into the context before the window opens and stays there
// whether or not the code is replaced.
void replaceCode(Workspace& workspace, const QString& year, const QString& cod)
{
    auto shortName = registeredShortName(workspace.bank, year, cod);
    if (!shortName) {
        ui::tellFailure(u"Замена кода регистрации невозможна."_s, shortName.error());
        return;
    }
    workspace.context.sh_name = *shortName;
    CodeFormWindow window(workspace, replacementForm, codeParts(cod).department, {year, cod, *shortName});
    ui::runModal(window);
}

// The input runs when the final button is pressed, and again if the user retries after a failure,
// so it must bear being called more than once. False covers both a closed form and a department
// that could not be read.
bool receiveOrganisation(Workspace& workspace, const ArrivingOrganisation& arriving, const ArrivalInput& input)
{
    auto department = installationDepartment(workspace.bank);
    if (!department) {
        ui::tellFailure(u"Ввод информации в VOSKEL невозможен."_s, department.error());
        return false;
    }
    CodeFormWindow window(workspace, *department, arriving, input);
    ui::runModal(window);
    return window.registered().has_value();
}

}  // namespace voskel::register_
