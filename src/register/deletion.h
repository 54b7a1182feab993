#pragma once
// Del_Q7 and Del_Q7y: removing an organisation-year, or every organisation-year
// of a year, from the register, the general data and the form tables.

#include "platform/result.h"

#include <QString>

namespace voskel::dbf {
class Database;
}

namespace voskel::register_ {

/// Del_Q7: marks deleted every row of `year` + `code` in the register, the
/// general data, the three form tables, the patients table and the passport
/// table of the year's layout (Met_DosF before 2022), all or none.
[[nodiscard]] Result<> deleteOrganisationYear(dbf::Database& bank, const QString& year, const QString& code);

/// Del_Q7y: marks deleted every row of `year` in the same tables, archived
/// organisations included, all or none. The region's tables and the year list stay.
[[nodiscard]] Result<> deleteYear(dbf::Database& bank, const QString& year);

}  // namespace voskel::register_
