#include "shell/integrity.h"

#include "data/layouts.h"
#include "platform/dbf/database.h"
#include "platform/dbf/index.h"
#include "platform/program_folder.h"

#include <QDir>
#include <optional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace voskel::shell {
namespace {

const auto restoreAdvice = u"Необходимо провести операцию ВОССТАНОВЛЕНИЯ"_s;

IntegrityFinding damaged(const QString& reason)
{
    return {true, {u"Нарушена целостность базы данных !"_s, QString(), reason, QString(), restoreAdvice}};
}

/// What is wrong with a catalogue row's name or ending: zero bytes, or no name.
std::optional<QString> damagedCatalogueRow(const dbf::Table& catalogue, dbf::Rec row, int nameField, int endingField)
{
    for (const auto& [field, what] : {std::pair {nameField, "file_n"}, std::pair {endingField, "file_e"}}) {
        if (catalogue.raw(row, field).contains('\0')) {
            return u"в поле %1 нулевые байты"_s.arg(QLatin1StringView(what));
        }
    }
    if (catalogue.text(row, nameField).trimmed().isEmpty()) {
        return u"поле file_n пусто"_s;
    }
    return std::nullopt;
}

/// A field of the bank's own tables that differs in type or width from the
/// layout this program gives it. A table changes its layout only through the
/// table upgrade, which has run by now; any other difference reads every value
/// of that field wrong. Fields the layout lacks are carried along untouched.
std::optional<QString> fieldOutOfLayout(const dbf::Table& table, const data::TableLayout& layout)
{
    for (const dbf::Field& ours : layout.fields) {
        const std::optional<int> found = table.fieldIndex(ours.name);
        if (!found) {
            continue;
        }
        const dbf::Field& stored = table.layout()[static_cast<std::size_t>(*found)];
        if (stored.type != ours.type || stored.length != ours.length) {
            return u"Таблица %1 повреждена: поле %2 типа %3 длиной %4, а должно быть типа %5 длиной %6."_s
                .arg(nativePath(table.path()), QString::fromLatin1(ours.name))
                .arg(QChar::fromLatin1(static_cast<char>(stored.type)))
                .arg(stored.length)
                .arg(QChar::fromLatin1(static_cast<char>(ours.type)))
                .arg(ours.length);
        }
    }
    return std::nullopt;
}

}  // namespace

IntegrityFinding checkIntegrity(dbf::Database& bank)
{
    const QString folder = bank.folder();
    if (!findFile(folder, u"f_tabQ7.dbf"_s)) {
        return {true, {u"Отсутствует  основной  файл   F_tabQ7.dbf  "_s, u" "_s, restoreAdvice}};
    }
    auto opened = bank.table(u"f_tabQ7"_s);
    if (!opened) {
        return damaged(opened.error().message);
    }
    const dbf::Table& catalogue = **opened;
    auto nameField = catalogue.requireField("file_n");
    auto endingField = catalogue.requireField("file_e");
    if (!nameField || !endingField) {
        return damaged((!nameField ? nameField : endingField).error().message);
    }
    QStringList tables;
    for (dbf::Rec row = 0; row < catalogue.recordCount(); ++row) {
        if (catalogue.isDeleted(row)) {
            continue;
        }
        if (const auto fault = damagedCatalogueRow(catalogue, row, *nameField, *endingField)) {
            return damaged(
                u"Запись %1 каталога %2 повреждена: %3."_s.arg(row + 1).arg(nativePath(catalogue.path()), *fault));
        }
        const QString name = catalogue.text(row, *nameField).trimmed();
        const QString ending = catalogue.text(row, *endingField).trimmed();
        const QString file = name + u'.' + ending;
        if (!findFile(folder, file)) {
            return damaged(u"Отсутствует файл: "_s + nativePath(QDir(folder).filePath(file)));
        }
        if (ending.compare(u"dbf"_s, Qt::CaseInsensitive) == 0) {
            tables.push_back(name);
        }
    }
    bank.close(u"f_tabQ7"_s);
    for (const QString& name : tables) {
        auto table = bank.table(name);
        if (!table) {
            return damaged(table.error().message);
        }
        const data::TableLayout* layout = data::findTable(name);
        if (layout && layout->mergedFromCopy) {
            if (const auto fault = fieldOutOfLayout(**table, *layout)) {
                return damaged(*fault);
            }
        }
        bank.close(name);
    }
    return {};
}

Result<> reindexBank(dbf::Database& bank)
{
    const std::vector<const data::TableLayout*> order = data::startupReindexOrder();
    // Each table's order is built first, reading its keys and deletion marks in
    // one pass: a table with no record deleted needs no pack, and the order of
    // one packed follows the pack. A failure of a table outside the packs is
    // told after them, as if its order were built once they are committed.
    std::vector<Result<dbf::Index>> orders;
    {
        // The packs are one change: every table packed, or none.
        dbf::Transaction transaction(bank);
        for (const data::TableLayout* layout : order) {
            auto table = bank.table(layout->name);
            if (!table) {
                if (layout->packedAtStartup) {
                    return failure(table);
                }
                orders.push_back(failure(table));
                continue;
            }
            const QList<QByteArray> key(layout->startupKey.begin(), layout->startupKey.end());
            orders.push_back(dbf::Index::build(**table, key, dbf::KeySource::File));
            const bool someDeleted
                = !orders.back() || static_cast<dbf::Rec>(orders.back()->size()) < (*table)->recordCount();
            if (layout->packedAtStartup && someDeleted) {
                if (auto packed = (*table)->pack(); !packed) {
                    return packed;
                }
            }
        }
        if (auto committed = transaction.commit(); !committed) {
            return committed;
        }
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (!orders[i]) {
            return failure(orders[i]);
        }
        const QString name = order[i]->name;
        if (auto saved = orders[i]->saveUnlessHeld(QDir(bank.folder()).filePath(name + u".idx"_s)); !saved) {
            return saved;
        }
        bank.close(name);
    }
    return ok();
}

}  // namespace voskel::shell
