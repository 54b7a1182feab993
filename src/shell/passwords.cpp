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

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

/// A stored password that names the digest's form, whether sodium can read the rest or not.
bool looksLikeDigest(const QString& stored)
{
    return stored.startsWith(QLatin1StringView(crypto_pwhash_STRPREFIX));
}

}  // namespace

bool isPasswordDigest(const QString& stored)
{
    const QString digest = withoutOuterBlanks(stored);
    if (!looksLikeDigest(digest) || !sodiumReady()) {
        return false;
    }
    // Sodium reads the digest's parameters to tell whether it would make it anew: -1 when they are not there.
    return crypto_pwhash_str_needs_rehash(
               digest.toLatin1().constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        >= 0;
}

bool matchesPassword(const QString& entry, const QString& stored)
{
    const QString password = withoutOuterBlanks(stored);
    if (password.isEmpty()) {
        return false;
    }
    const QString typed = withoutOuterBlanks(entry);
    if (!looksLikeDigest(password)) {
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

/// serv and the position of its p_word.
struct PasswordField
{
    dbf::Table& serv;
    int field;
};

Result<PasswordField> passwordField(dbf::Database& bank)
{
    auto opened = bank.table(u"serv"_s);
    if (!opened) {
        return failure(opened);
    }
    auto field = (*opened)->requireField("p_word");
    if (!field) {
        return failure(field);
    }
    return PasswordField {**opened, *field};
}

/// Gives serv a p_word wide enough for `width` characters; an older bank's
/// field holds only a plain password of eight.
Result<> widenPasswordField(dbf::Database& bank, int width)
{
    auto password = passwordField(bank);
    if (!password) {
        return failure(password);
    }
    dbf::Layout widened = password->serv.layout();
    dbf::Field& field = widened[static_cast<std::size_t>(password->field)];
    if (field.length >= width) {
        return ok();
    }
    field.length = width;
    dbf::Transaction transaction(bank);
    auto replacement = bank.create(u"serv_new"_s, widened);
    if (!replacement) {
        return failure(replacement);
    }
    if (auto carried = dbf::appendRecords(**replacement, password->serv); !carried) {
        return carried;
    }
    if (auto replaced = bank.replace(u"serv"_s, **replacement); !replaced) {
        return replaced;
    }
    return transaction.commit();
}

/// Writes p_word of serv's one record, appending the record when there is none.
Result<> storePasswordField(dbf::Database& bank, const QString& value)
{
    auto password = passwordField(bank);
    if (!password) {
        return failure(password);
    }
    dbf::Transaction transaction(bank);
    std::optional<dbf::Rec> record = firstRecord(password->serv);
    if (!record) {
        auto appended = password->serv.append();
        if (!appended) {
            return failure(appended);
        }
        record = *appended;
    }
    if (auto written = password->serv.setText(*record, password->field, value); !written) {
        return written;
    }
    return transaction.commit();
}

}  // namespace

Result<QString> storedLoginPassword(dbf::Database& bank)
{
    auto password = passwordField(bank);
    if (!password) {
        return failure(password);
    }
    const auto record = firstRecord(password->serv);
    return record ? password->serv.text(*record, password->field) : QString();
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
