#pragma once
// The maintainer's procedures: preparing a data folder for shipping, merging
// a copy of a bank, repairing codes or years by hand and trying the developer
// templates. No menu offers them; each runs by its name.

#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace voskel {
class ProgramFolder;
}

namespace voskel::shell {

/// A procedure as the list of procedures shows it.
struct DeveloperProcedure
{
    QString name;
    QString description;
};

/// Every procedure, in the order they are listed.
[[nodiscard]] const std::vector<DeveloperProcedure>& developerProcedures();

/// The developer folder wrk/ of the program folder, whatever its letter case.
[[nodiscard]] QString developerFolder(const ProgramFolder& folder);

/// Runs the procedure called `name` (letter case aside) on the program
/// folder's data folder and its developer folder wrk/, which it makes with
/// the tables it needs when they are missing. Gives the lines it tells; a
/// name that is no procedure's is a failure. Each changes all its tables or none.
[[nodiscard]] Result<QStringList> runDeveloperProcedure(const ProgramFolder& folder, const QString& name);

}  // namespace voskel::shell
