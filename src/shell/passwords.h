#pragma once
// The login password, kept in serv.p_word as a one-way digest, and the
// administrator password, a setting of the installation kept the same way.

#include "platform/result.h"

#include <QString>

namespace voskel::dbf {
class Database;
}

namespace voskel::shell {

class Settings;

/// Whether an entry, without its outer blanks, is exactly the password that
/// `stored` holds: a digest, or the plain text an older data folder left.
/// A blank `stored` matches nothing.
[[nodiscard]] bool matchesPassword(const QString& entry, const QString& stored);

/// Whether `stored` is a digest that passwordDigest could have made, and not a plain text.
[[nodiscard]] bool isPasswordDigest(const QString& stored);

/// The one-way digest stored for a password (salted Argon2id, self-describing).
[[nodiscard]] Result<QString> passwordDigest(const QString& password);

/// The login password of serv, as stored (blank when none is set).
[[nodiscard]] Result<QString> storedLoginPassword(dbf::Database& bank);
/// Stores a new login password in protected form; widens a narrow p_word.
[[nodiscard]] Result<> setLoginPassword(dbf::Database& bank, const QString& password);
/// Blanks the login password.
[[nodiscard]] Result<> clearLoginPassword(dbf::Database& bank);

/// Whether the entry matches the administrator password; false while none is set.
[[nodiscard]] bool matchesAdministratorPassword(const Settings& settings, const QString& entry);

}  // namespace voskel::shell
