/*
 * Describes the four cards of general data as plain tables of pages and boxes, and binds such a
 * card to one row of a bank table. cardLayout picks the description by subject and year, and
 * CardRow::open resolves the fields of its boxes and finds or appends the row that value reads and
 * store writes. Leaving a box passes its text through leaveBox, which returns what to store and
 * leaves the storing to the caller. leaveCard reads the row and not the boxes, so typed text has
 * to be stored before the exit test can see it.
 */
#include "register/general_data.h"

#include "data/bank_texts.h"
#include "platform/dbf/database.h"
#include "platform/program_folder.h"
#include "register/name_checks.h"
#include "shell/context.h"

using namespace Qt::Literals::StringLiterals;

namespace voskel::register_ {

namespace {

QStringList okpoWarning()
{
    return {u"НЕПРАВИЛЬНЫЙ номер ОКПО!"_s, QString(), u"Проверьте    информацию!"_s};
}

// The field has to be a column of the card's table: CardRow::open looks up the field of each box
// and fails as a whole when one is missing.
CardBox line(const QString& caption, const char* field, BoxCheck check = BoxCheck::None)
{
    return {caption, field, BoxShape::Line, check};
}

CardBox lines(const QString& caption, const char* field, BoxCheck check = BoxCheck::None)
{
    return {caption, field, BoxShape::Lines, check};
}

// Works on a copy, so the same box can stand under a line on one card and without one on another,
// as compilerPost does in responsiblePeople and regionOld.
CardBox belowLine(CardBox box)
{
    box.lineAbove = true;
    return box;
}

/// The address page's boxes up to the telephone and fax; the layouts differ in those captions.
std::vector<CardBox> addressBoxes(const QString& phone, const QString& fax)
{
    // The e-mail is left out because its place varies: the old layouts append it to this page, the
    // new organisation card keeps e_mail3 with the responsible people, and the new region card has
    // e_mail on its last page.
    return {line(u"Почтовый код"_s, "index"), line(u"Субъект Российской Федерации"_s, "region"),
        line(u"Район"_s, "district"), line(u"Населенный пункт"_s, "city"), line(u"Улица"_s, "street"),
        line(u"Дом"_s, "house"), line(phone, "phone"), line(fax, "fax")};
}

/// The page "Коды" of the old layouts: the classifier codes.
CardPage classifierCodes()
{
    return {u"Коды"_s, u"Код организации в соответствии с общероссийскими классификаторами"_s,
        {line(u"Код отчитывающейся организации по ОКПО"_s, "okpo", BoxCheck::Okpo),
            line(u"Код вида деятельности по ОКВЭД"_s, "okdp"), line(u"Код территории по ОКАТО"_s, "okato"),
            line(u"Код министерства (ведомства), органа управления по ОКОГУ"_s, "okogu"),
            line(u"Код организационно-правовой формы по ОКОПФ"_s, "okopf"),
            line(u"Код формы собственности по ОКФС"_s, "okfc")}};
}

CardBox headName()
{
    return line(u"Фамилия, имя и отчество руководителя (полностью)"_s, "chief", BoxCheck::PersonName);
}

CardBox compilerPost()
{
    return line(u"Должность ответственного за составление форм № 3-ДОЗ  (полностью)"_s, "post3");
}

CardBox compilerName()
{
    return line(u"Фамилия, имя и отчество (полностью)"_s, "name3", BoxCheck::PersonName);
}

/// The head and the compiler of the form, as the organisation cards show them.
std::vector<CardBox> responsiblePeople(const QString& phone)
{
    return {headName(), lines(u"Должность руководителя организации (полностью)"_s, "post_ch"),
        belowLine(compilerPost()), compilerName(), line(phone, "phone3")};
}

CardBox organisationKind()
{
    return {u"Вид организации"_s, "type", BoxShape::Kinds, BoxCheck::None};
}

// Shared by both organisation cards. The final true is keepsCardOpen, so a blank short name holds
// the user in the card, whereas regionOld passes false and lets its card close after the warning.
const RequiredField organisationShortName {
    "s_name", u"Не заполнено поле \"Сокращенное наименование организации\" "_s, true};

CardLayout organisationOld()
{
    CardLayout card {
        CardSubject::Organisation, u"Comm_Q7"_s, u"Реквизиты организации"_s, {}, organisationShortName, true, false};
    std::vector<CardBox> address = addressBoxes(u"Код + телефон"_s, u"Факс"_s);
    address.push_back(line(u"E-mail"_s, "e_mail"));
    card.pages = {
        {u"Организация"_s, {},
            {lines(u"Полное  наименование организации (полностью)"_s, "name", BoxCheck::OrganisationName),
                line(u"Сокращенное наименование организации (по типу \"Кварц\" ООО)"_s, "s_name",
                    BoxCheck::OrganisationName),
                lines(u"Ведомство"_s, "ved"), organisationKind()}},
        {u"Адрес"_s, {}, address},
        classifierCodes(),
        {u"Администрация"_s, {}, responsiblePeople(u"Код + телефон"_s)},
    };
    return card;
}

CardLayout organisationNew()
{
    CardLayout card {
        CardSubject::Organisation, u"Comm_Q7"_s, u"Реквизиты организации"_s, {}, organisationShortName, true, false};
    std::vector<CardBox> people = responsiblePeople(u"(Код) + телефон"_s);
    people.push_back(line(u"E-mail"_s, "e_mail3"));
    card.pages = {
        {u"Организация"_s, {},
            {lines(u"Полное  наименование организации (без сокращений)"_s, "name", BoxCheck::OrganisationName),
                line(u"Официальное сокращенное наименование организации"_s, "s_name", BoxCheck::OrganisationName),
                organisationKind(), line(u"Код отчитывающейся организации по ОКПО"_s, "okpo", BoxCheck::Okpo)}},
        {u"Адрес"_s, {}, addressBoxes(u"(Код) + телефон"_s, u"(Код) + факс"_s)},
        {u"Ответственный"_s, {}, people},
    };
    return card;
}

const QString regionCaption = u"Организация, ответственная за форму №3-ДОЗ в субъекте РФ"_s;

// Here s_name carries the full name of the organisation, and it is the required field. The two
// closing flags switch the OKPO test at the exit off and the offer of last year's row on; the OKPO
// box still warns when it is left.
CardLayout regionOld()
{
    CardLayout card {CardSubject::Region, u"Comm_SF3"_s, regionCaption, {},
        RequiredField {"s_name", u"Не заполнено поле \"Полное наименование организации\" "_s, false}, false, true};
    std::vector<CardBox> address = addressBoxes(u"Код + телефон"_s, u"Факс"_s);
    address.push_back(line(u"E-mail"_s, "e_mail"));
    card.pages = {
        {u"Организация"_s, {},
            {lines(u"Полное  наименование организации (полностью)"_s, "s_name", BoxCheck::OrganisationName), headName(),
                lines(u"Должность руководителя организации (полностью)"_s, "post_ch")}},
        {u"Адрес"_s, {}, address},
        classifierCodes(),
        {u"Форма №3-ДОЗ"_s, {}, {compilerPost(), compilerName(), line(u"Код + телефон"_s, "phone3")}},
    };
    return card;
}

// This card has no box for s_name, so it requires no field: a warning about a blank one would ask
// for something the user cannot fill in here.
CardLayout regionNew()
{
    CardLayout card {CardSubject::Region, u"Comm_SF3"_s, regionCaption, {}, std::nullopt, false, true};
    card.pages = {
        {u"Организация"_s, {},
            {line(u"Полное наименование СУБЪЕКТА Российской Федерации (без сокращений)"_s, "region"), headName(),
                lines(u"Должность руководителем органа управления здравоохранением субъекта РФ "_s, "post_ch"),
                line(u"Код территории по ОКАТО"_s, "okato")}},
        {u"Адрес"_s, u"Орган управления здравоохранением субъекта Российской Федерации "_s,
            addressBoxes(u"(Код) + телефон"_s, u"(Код) + факс"_s)},
        {u"Форма №3-ДОЗ"_s, {},
            {compilerPost(), compilerName(), line(u"(Код)+ контактный телефон"_s, "phone3"),
                line(u"E-mail"_s, "e_mail")}},
    };
    return card;
}

/// The fields a row keeps whatever the carry-over brings.
bool keptByCarryOver(const QByteArray& field)
{
    // A copied year would give the row last year's key, and a later search for this year would no
    // longer find it. The comparison ignores case, so the spelling of the column names in the
    // table does not matter.
    for (const char* kept : {"year", "cod", "arch"}) {
        if (field.compare(kept, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The order of the array is part of the calculation: the subject picks the pair (0 or 2) and the
// layout the place in it (0 or 1), so a region in a new-layout year gets 2 + 1 = 3, regionNew. The
// cards are built on the first call and the reference stays valid afterwards. They use this file's
// global strings, so the call must not come from the constructor of another global.
const CardLayout& cardLayout(CardSubject subject, const QString& year)
{
    static const CardLayout cards[] {organisationOld(), organisationNew(), regionOld(), regionNew()};
    const int subjectPart = subject == CardSubject::Organisation ? 0 : 2;
    return cards[subjectPart + (Context::isOldLayout(year) ? 0 : 1)];
}

Leaving leaveBox(BoxCheck check, const QString& typed)
{
    switch (check) {
    case BoxCheck::None:
        break;
    case BoxCheck::OrganisationName:
        return {T_Org(typed), {}};
    case BoxCheck::PersonName: {
        // Trimmed before T_FIO, which capitalises the character at index 0 and would otherwise
        // spend that on a leading blank.
        const QString name = withoutEndBlanks(typed);
        if (name.contains(u'.')) {
            // An empty optional, unlike an empty string, means that nothing is to be stored:
            // "Иванов И.И." is refused and the field keeps its former text.
            return {std::nullopt, {u"Необходимо ввести ФИО полностью без точек!"_s}};
        }
        return {T_FIO(name), {}};
    }
    case BoxCheck::Okpo:
        // A wrong code is stored all the same and only warned about. An empty box is warned about
        // too, since isValidOkpo accepts just 8 or 10 digits.
        return {typed, isValidOkpo(withoutEndBlanks(typed)) ? QStringList() : okpoWarning()};
    }
    return {typed, {}};
}

// The tests run in order and the first that fails decides, so a blank required field hides a wrong
// OKPO code until the next attempt to leave.
CardExit leaveCard(const CardLayout& layout, const CardRow& row, bool editable)
{
    if (!editable) {
        return {};
    }
    if (layout.required && withoutEndBlanks(row.value(layout.required->field)).isEmpty()) {
        // The first page is asked for because the required field stands there on each card that
        // has one.
        return {!layout.required->keepsCardOpen, true, {layout.required->warning}};
    }
    if (layout.okpoTestedAtExit && !isValidOkpo(withoutEndBlanks(row.value("okpo")))) {
        return {true, false, okpoWarning()};
    }
    return {};
}

// Leaves the field numbers at 0 and the record unset, so a row is usable only once open has filled
// them in. The bank and the table are held by pointer and not owned: both must outlive the row.
CardRow::CardRow(dbf::Database& bank, dbf::Table& table, QString year, QString code)
    : bank_(&bank)
    , table_(&table)
    , year_(std::move(year))
    , code_(std::move(code))
{
}

Result<CardRow> CardRow::open(
    dbf::Database& bank, const CardLayout& layout, const QString& year, const QString& code, bool editable)
{
    const Result<dbf::Table*> opened = bank.table(layout.tableName);
    if (!opened) {
        return failure(opened);
    }
    dbf::Table& table = **opened;
    CardRow row(bank, table, year, code);
    const Result<int> yearField = table.requireField("year");
    const Result<int> codeField = table.requireField("cod");
    if (!yearField || !codeField) {
        return failure(yearField ? codeField : yearField);
    }
    row.yearField_ = *yearField;
    row.codeField_ = *codeField;
    // All fields are resolved before anything is appended, so a table that lacks a column fails
    // the card without leaving a new row behind.
    for (const CardPage& page : layout.pages) {
        for (const CardBox& box : page.boxes) {
            const Result<int> field = table.requireField(box.field);
            if (!field) {
                return failure(field);
            }
            row.fields_[box.field] = *field;
        }
    }
    // The search compares through yearField_ and codeField_, so both must be set by now.
    row.record_ = row.find(year);
    if (row.record_ || !editable) {
        return row;
    }
    dbf::Transaction change(bank);
    const Result<dbf::Rec> appended = table.append();
    if (!appended) {
        return failure(appended);
    }
    if (const Result<> written = table.setText(*appended, row.yearField_, year); !written) {
        return failure(written);
    }
    if (const Result<> written = table.setText(*appended, row.codeField_, code); !written) {
        return failure(written);
    }
    // A region-year's row begins without the archive status.
    if (const std::optional<int> arch = table.fieldIndex("arch")) {
        if (const Result<> written = table.setLogical(*appended, *arch, false); !written) {
            return failure(written);
        }
    }
    if (const Result<> committed = change.commit(); !committed) {
        return failure(committed);
    }
    // Set after the commit, so the row never refers to a record whose appending failed.
    row.record_ = *appended;
    return row;
}

// Takes the first match in table order and passes over rows marked deleted. The comparison is
// exact and the table's text comes without trailing blanks, so a year or code that has them finds
// nothing.
std::optional<dbf::Rec> CardRow::find(const QString& year) const
{
    for (dbf::Rec record = 0; record < table_->recordCount(); ++record) {
        if (!table_->isDeleted(record) && table_->text(record, yearField_) == year
            && table_->text(record, codeField_) == code_) {
            return record;
        }
    }
    return std::nullopt;
}

// Fields without a box on the card are looked up in the table itself, so value and width also work
// for a column that the layout does not show.
std::optional<int> CardRow::fieldIndex(const QByteArray& field) const
{
    const auto resolved = fields_.find(field);
    return resolved != fields_.end() ? std::optional(resolved->second) : table_->fieldIndex(field);
}

QString CardRow::value(const QByteArray& field) const
{
    const std::optional<int> index = fieldIndex(field);
    return record_ && index ? table_->text(*record_, *index) : QString();
}

int CardRow::width(const QByteArray& field) const
{
    const std::optional<int> index = fieldIndex(field);
    return index ? table_->layout()[std::size_t(*index)].length : 0;
}

// Fails on a read-only card that was opened without a row, as there is no record to write to. Each
// changed field is a transaction of its own, so earlier edits stay when a later one fails.
Result<> CardRow::store(const QByteArray& field, const QString& text)
{
    if (!record_) {
        return fail(u"В таблице %1 нет записи %2."_s.arg(nativePath(table_->path()), year_ + code_));
    }
    const Result<int> index = table_->requireField(field);
    if (!index) {
        return failure(index);
    }
    // A field keeps no trailing blanks: a text that differs from the stored one only in those changes nothing.
    if (table_->text(*record_, *index) == data::storedText(text)) {
        return ok();
    }
    dbf::Transaction change(*bank_);
    if (Result<> written = table_->setText(*record_, *index, text); !written) {
        return written;
    }
    return change.commit();
}

QString CardRow::lastYear() const
{
    // The padding keeps the year four characters long, as the key is compared as text: "2022"
    // gives "2021", and "1000" gives "0999".
    return QString::number(year_.toInt() - 1).rightJustified(4, u'0');
}

bool CardRow::hasLastYear() const
{
    return find(lastYear()).has_value();
}

// Goes through the columns of the table and not the boxes of the card, so fields that no page
// shows are carried over too. Whatever was already typed this year is overwritten, also by blanks.
// The single commit at the end brings all the fields over together.
Result<> CardRow::carryOverLastYear()
{
    const std::optional<dbf::Rec> source = find(lastYear());
    if (!source || !record_) {
        return fail(u"В таблице %1 нет записи прошлого года для %2."_s.arg(nativePath(table_->path()), year_ + code_));
    }
    dbf::Transaction change(*bank_);
    const dbf::Layout& layout = table_->layout();
    for (int field = 0; field < int(layout.size()); ++field) {
        if (keptByCarryOver(layout[std::size_t(field)].name)) {
            continue;
        }
        // A memo's stored bytes point into the memo file; its text is copied instead.
        Result<> copied = layout[std::size_t(field)].type == dbf::FieldType::Memo
            ? table_->setText(*record_, field, table_->text(*source, field))
            : table_->setRaw(*record_, field, table_->raw(*source, field));
        if (!copied) {
            return copied;
        }
    }
    return change.commit();
}

// The table is closed again on both ways out once it has been opened, and its pointer must not be
// used after that. Blank and repeated kinds are passed on as they stand.
Result<QStringList> organisationKinds(dbf::Database& bank)
{
    const Result<dbf::Table*> table = bank.table(u"class_ww"_s);
    if (!table) {
        return failure(table);
    }
    const Result<int> type = (*table)->requireField("type");
    if (!type) {
        bank.close(u"class_ww"_s);
        return failure(type);
    }
    QStringList kinds;
    for (dbf::Rec record = 0; record < (*table)->recordCount(); ++record) {
        if (!(*table)->isDeleted(record)) {
            kinds.append(withoutEndBlanks((*table)->text(record, *type)));
        }
    }
    bank.close(u"class_ww"_s);
    return kinds;
}

}  // namespace voskel::register_
