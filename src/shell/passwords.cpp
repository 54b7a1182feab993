#include "shell/passwords.h"

#include "platform/dbf/append_records.h"
#include "platform/dbf/database.h"
#include "shell/service_tables.h"
#include "shell/settings.h"

#include <sodium.h>

using namespace Qt::Literals::StringLiterals;

namespace voskel::shell {
namespace {

/// An entry or a stored plain password without its leading and trailing blanks.
QString withoutOuterBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ') {
        ++begin;
    }
    while (end > begin && text[end - 1] == u' ') {
        --end;
    }
    return text.mid(begin, end - begin);
}

bool isDigest(const QString& stored)
{
    return stored.startsWith(QLatin1StringView(crypto_pwhash_STRPREFIX));
}

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

}  // namespace

bool matchesPassword(const QString& entry, const QString& stored)
{
    const QString password = withoutOuterBlanks(stored);
    if (password.isEmpty()) {
        return false;
    }
    const QString typed = withoutOuterBlanks(entry);
    if (!isDigest(password)) {
        return typed == password;
    }
    if (!sodiumReady()) {
        return false;
    }
    const QByteArray digest = password.toLatin1();
    const QByteArray bytes = typed.toUtf8();
    return crypto_pwhash_str_verify(
               digest.constData(), bytes.constData(), static_cast<unsigned long long>(bytes.size()))
        == 0;
}

Result<QString> passwordDigest(const QString& password)
{
    if (!sodiumReady()) {
        return fail(u"Не удалось подготовить шифрование паролей"_s);
    }
    const QByteArray bytes = withoutOuterBlanks(password).toUtf8();
    char digest[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(digest, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
            crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0) {
        return fail(u"Не хватает памяти, чтобы зашифровать пароль"_s);
    }
    return QString::fromLatin1(digest);
}

bool matchesAdministratorPassword(const Settings& settings, const QString& entry)
{
    return matchesPassword(entry, settings.administratorDigest());
}

}  // namespace voskel::shell

namespace voskel::shell {
namespace {

/// serv's one record, appended when the table has none.
Result<dbf::Rec> serviceRecord(dbf::Table& serv)
{
    if (auto record = firstRecord(serv)) {
        return *record;
    }
    return serv.append();
}

/// Gives serv a p_word wide enough for `width` characters; an older bank's
/// field holds only a plain password of eight.
Result<> widenPasswordField(dbf::Database& bank, int width)
{
    auto opened = bank.table(u"serv"_s);
    if (!opened) {
        return failure(opened);
    }
    dbf::Table& serv = **opened;
    auto field = serv.requireField("p_word");
    if (!field) {
        return failure(field);
    }
    if (serv.layout()[static_cast<std::size_t>(*field)].length >= width) {
        return ok();
    }
    dbf::Layout widened = serv.layout();
    widened[static_cast<std::size_t>(*field)].length = width;
    dbf::Transaction transaction(bank);
    auto replacement = bank.create(u"serv_new"_s, widened);
    if (!replacement) {
        return failure(replacement);
    }
    if (auto carried = dbf::appendRecords(**replacement, serv); !carried) {
        return carried;
    }
    if (auto replaced = bank.replace(u"serv"_s, **replacement); !replaced) {
        return replaced;
    }
    return transaction.commit();
}

Result<> storePasswordField(dbf::Database& bank, const QString& value)
{
    auto opened = bank.table(u"serv"_s);
    if (!opened) {
        return failure(opened);
    }
    dbf::Table& serv = **opened;
    auto field = serv.requireField("p_word");
    if (!field) {
        return failure(field);
    }
    dbf::Transaction transaction(bank);
    auto record = serviceRecord(serv);
    if (!record) {
        return failure(record);
    }
    if (auto written = serv.setText(*record, *field, value); !written) {
        return written;
    }
    return transaction.commit();
}

}  // namespace

Result<QString> storedLoginPassword(dbf::Database& bank)
{
    auto opened = bank.table(u"serv"_s);
    if (!opened) {
        return failure(opened);
    }
    const dbf::Table& serv = **opened;
    auto field = serv.requireField("p_word");
    if (!field) {
        return failure(field);
    }
    const auto record = firstRecord(serv);
    return record ? serv.text(*record, *field) : QString();
}

Result<> setLoginPassword(dbf::Database& bank, const QString& password)
{
    auto digest = passwordDigest(password);
    if (!digest) {
        return failure(digest);
    }
    if (auto widened = widenPasswordField(bank, static_cast<int>(crypto_pwhash_STRBYTES)); !widened) {
        return widened;
    }
    return storePasswordField(bank, *digest);
}

Result<> clearLoginPassword(dbf::Database& bank)
{
    return storePasswordField(bank, QString());
}

}  // namespace voskel::shell
