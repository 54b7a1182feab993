#pragma once
// Inside the table layer: a table file's header, read and checked against the
// file, or made for a new table.

#include "platform/dbf/table_state.h"

#include <QFile>
#include <QString>

namespace voskel::dbf {

inline constexpr int descriptorSize = 32;
/// The mark after the last record.
inline constexpr char fileEnd = 0x1A;

[[nodiscard]] QString fieldName(const Field& field);
/// The width of a text or number field in characters: "1 знак", "12 знаков".
[[nodiscard]] QString characters(int width);
/// The message of a damaged table.
[[nodiscard]] QString damaged(const QString& path, const QString& reason);
/// Opens the file at `path` and maps it whole, for writing when `forWriting`.
[[nodiscard]] Result<> mapFile(
    QFile& file, const QString& path, const uchar*& map, qint64& size, bool forWriting = false);
/// Reads the header of the table at `state.path`, and of its memo file, and maps them.
[[nodiscard]] Result<> load(Table::State& state);

}  // namespace voskel::dbf
