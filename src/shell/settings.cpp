#include "shell/settings.h"

#include "shell/passwords.h"

#include <QDir>
#include <QSettings>

using namespace Qt::Literals::StringLiterals;

namespace voskel::shell {
namespace {

const auto administratorKey = u"passwords/administrator"_s;

}  // namespace

Settings::Settings(QString iniPath)
    : iniPath_(std::move(iniPath))
{
}

QString Settings::administratorDigest() const
{
    const QSettings ini(iniPath_, QSettings::IniFormat);
    // Only a digest is an administrator password: a text typed into the file is none.
    const QString stored = ini.value(administratorKey).toString();
    return isPasswordDigest(stored) ? stored : QString();
}

Result<> Settings::setAdministratorPassword(const QString& password)
{
    auto digest = passwordDigest(password);
    if (!digest) {
        return tl::unexpected(digest.error());
    }
    QSettings ini(iniPath_, QSettings::IniFormat);
    ini.setValue(administratorKey, *digest);
    ini.sync();
    if (ini.status() != QSettings::NoError) {
        return fail(u"Не удалось записать файл настроек %1"_s.arg(QDir::toNativeSeparators(iniPath_)));
    }
    return ok();
}

}  // namespace voskel::shell
