/*
 * Finds the tables a parsed template names, loads each of them once with the fields the template
 * reads, and writes the column of each field it finds into the template. The content is walked
 * twice: the first walk gathers names and fields, the second runs after loading, when column
 * positions are known. Names are matched without regard to letter case, both while gathering and
 * among the loaded tables. Failures are collected as faults, so one run can report several.
 */
#include "platform/report/template_binding.h"

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace voskel::report {
namespace {

/// Calls `visit` for every field reference of the template.
void forEachField(Template& content, const std::function<void(FieldRef&)>& visit)
{
    const auto visitContent = [&](InlineContent& pieces) {
        for (Inline& piece : pieces) {
            if (piece.kind == Inline::Kind::Field) {
                visit(piece.field);
            }
        }
    };
    const auto visitRow = [&](Row& row) {
        for (Cell& cell : row.cells) {
            visitContent(cell.content);
        }
    };
    // A page break matches none of the branches, as it holds no fields.
    for (Block& block : content.blocks) {
        if (auto* paragraph = std::get_if<Paragraph>(&block.content)) {
            visitContent(paragraph->content);
        } else if (auto* table = std::get_if<Table>(&block.content)) {
            for (Row& row : table->head) {
                visitRow(row);
            }
            for (auto& bodyRow : table->body) {
                if (auto* band = std::get_if<Band>(&bodyRow)) {
                    visitRow(band->row);
                } else {
                    visitRow(std::get<Row>(bodyRow));
                }
            }
        } else if (auto* signature = std::get_if<Signature>(&block.content)) {
            for (SignatureLine& line : signature->lines) {
                if (line.field) {
                    visit(*line.field);
                }
            }
        }
    }
}

/// A table the template names: where it is first named and the fields it reads.
struct TableUse
{
    QString name;
    SourcePlace place;
    QStringList fields;
};

class TableUses
{
public:
    // Gives the entry for the name, adding one at its first use, whose spelling and place it
    // keeps. The reference lasts only until the next call, which may grow the vector and move its
    // entries.
    TableUse& use(const QString& name, const SourcePlace& place)
    {
        for (TableUse& use : uses_) {
            if (use.name.compare(name, Qt::CaseInsensitive) == 0) {
                return use;
            }
        }
        return uses_.emplace_back(TableUse {name, place, {}});
    }
    [[nodiscard]] const std::vector<TableUse>& all() const { return uses_; }

private:
    std::vector<TableUse> uses_;
};

}  // namespace

// The pointer stays good while further tables are added, as a map does not move its entries.
const ReportTable* BoundTables::find(const QString& name) const
{
    const auto found = tables_.find(name.toLower());
    return found == tables_.end() ? nullptr : &found->second;
}

void BoundTables::add(const QString& name, ReportTable table)
{
    tables_.insert_or_assign(name.toLower(), std::move(table));
}

std::vector<Fault> bindTables(Template& content, TableSource& source, BoundTables& tables)
{
    TableUses uses;
    // Tables named by a when or a band are loaded even if no field reads them; their field list is
    // then empty.
    for (const Block& block : content.blocks) {
        for (const QString& name : block.when) {
            uses.use(name, block.place);
        }
        if (const auto* table = std::get_if<Table>(&block.content)) {
            for (const auto& bodyRow : table->body) {
                if (const auto* band = std::get_if<Band>(&bodyRow); band && !band->table.isEmpty()) {
                    uses.use(band->table, block.place);
                }
            }
        }
    }
    forEachField(content, [&](FieldRef& ref) {
        TableUse& use = uses.use(ref.table, ref.place);
        if (!use.fields.contains(ref.field, Qt::CaseInsensitive)) {
            use.fields.append(ref.field);
        }
    });

    std::vector<Fault> faults;
    for (const TableUse& use : uses.all()) {
        Result<ReportTable> loaded = source.load(use.name, use.fields);
        if (!loaded) {
            // The failed table is not added, and the walk below passes over its fields, so it is
            // reported once and not once per field.
            faults.push_back({use.place, loaded.error().message});
            continue;
        }
        tables.add(use.name, std::move(*loaded));
    }
    forEachField(content, [&](FieldRef& ref) {
        const ReportTable* table = tables.find(ref.table);
        if (table == nullptr) {
            return;
        }
        if (const auto column = table->fieldIndex(ref.field)) {
            ref.column = *column;
        } else {
            // The column is left as it was, -1 in a freshly read template.
            faults.push_back({ref.place, u"в таблице %1 нет поля %2"_s.arg(ref.table, ref.field)});
        }
    });
    return faults;
}

}  // namespace voskel::report
