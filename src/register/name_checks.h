#pragma once
// The register's checks of what users type: the OKPO code and the written form
// of an organisation's name and of a person's full name.

#include <QString>

namespace voskel::register_ {

/// The text without the blanks at its ends, as the callers of the checks pass it.
[[nodiscard]] QString withoutEndBlanks(const QString& text);

/// T_OKPO: eight digits whose last is the check number of the first seven, or
/// any ten digits. The caller passes the code without blanks at its ends.
[[nodiscard]] bool isValidOkpo(const QString& code);

/// T_Org: an organisation's name trimmed, with single blanks, double quotes for
/// apostrophes, bare hyphens and Cyrillic letters for their Latin look-alikes.
[[nodiscard]] QString T_Org(const QString& name);

/// T_FIO: a person's full name with single blanks, bare hyphens and Cyrillic
/// look-alikes, each word and each part of a hyphenated word begun with a
/// capital and written on in small letters. The caller trims it first.
[[nodiscard]] QString T_FIO(const QString& name);

}  // namespace voskel::register_
