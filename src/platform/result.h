#pragma once
// Results as values: an operation that can fail returns Result<T>, whose error
// says in Russian what failed and on which file.

#include <QString>
#include <tl/expected.hpp>

namespace voskel {

/// The reason an operation failed, written for the user.
struct Error
{
    QString message;
};

template <class T = void> using Result = tl::expected<T, Error>;

/// Makes a failed result: `return fail(u"Не удалось открыть %1"_s.arg(path));`
inline tl::unexpected<Error> fail(QString message)
{
    return tl::unexpected<Error>(Error {std::move(message)});
}

/// Passes on the failure of another result: `if (!table) return failure(table);`
template <class T> tl::unexpected<Error> failure(const Result<T>& result)
{
    return tl::unexpected<Error>(result.error());
}

/// The success of a Result<void>.
inline Result<> ok()
{
    return {};
}

}  // namespace voskel
