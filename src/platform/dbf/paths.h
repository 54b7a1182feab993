#pragma once
// Inside the table layer: the names and paths of a folder's files.

#include <QString>

namespace voskel::dbf {

/// The path as the system writes it, for messages.
[[nodiscard]] QString native(const QString& path);
/// The path of `fileName` in `folder` whatever its letter case; empty when there is none.
[[nodiscard]] QString existingFile(const QString& folder, const QString& fileName);
/// The memo file of the table at `tablePath`: the same name with ".fpt", in
/// any letter case; with ".fpt" when there is none.
[[nodiscard]] QString memoPathOf(const QString& tablePath);

}  // namespace voskel::dbf
