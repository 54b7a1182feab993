#include "shell/integrity.h"

#include "data/layouts.h"
#include "platform/dbf/database.h"
#include "platform/dbf/index.h"
#include "platform/program_folder.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace voskel::shell {
namespace {

const auto restoreAdvice = u"Необходимо провести операцию ВОССТАНОВЛЕНИЯ"_s;

IntegrityFinding damaged(const QString& reason)
{
    return {true, {u"Нарушена целостность базы данных !"_s, QString(), reason, QString(), restoreAdvice}};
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
        bank.close(name);
    }
    return {};
}

Result<> reindexBank(dbf::Database& bank)
{
    const std::vector<const data::TableLayout*> order = data::startupReindexOrder();
    {
        // The packs are one change: every table packed, or none.
        dbf::Transaction transaction(bank);
        for (const data::TableLayout* layout : order) {
            if (!layout->packedAtStartup) {
                continue;
            }
            auto table = bank.table(layout->name);
            if (!table) {
                return failure(table);
            }
            if (auto packed = (*table)->pack(); !packed) {
                return packed;
            }
        }
        if (auto committed = transaction.commit(); !committed) {
            return committed;
        }
    }
    for (const data::TableLayout* layout : order) {
        auto table = bank.table(layout->name);
        if (!table) {
            return failure(table);
        }
        const QList<QByteArray> key(layout->startupKey.begin(), layout->startupKey.end());
        auto index = dbf::Index::open(**table, key, QDir(bank.folder()).filePath(layout->name + u".idx"_s));
        if (!index) {
            return failure(index);
        }
        bank.close(layout->name);
    }
    return ok();
}

}  // namespace voskel::shell
