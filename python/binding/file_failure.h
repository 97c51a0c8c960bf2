// A failed file operation as the package raises it.
#pragma once

#include <cerrno>
#include <string>
#include <string_view>

#include <pybind11/pybind11.h>

namespace kru_binding {

// (kind, message, status, errno): kind "os" (FileError) or "value" (FileFormatError), the
// program's own message, the name of the failure, and the system's errno of an "os" failure
// (0 when it gave none). Called right after the failing operation, whose caller cleared
// errno before it, so that the errno is that operation's.
inline pybind11::tuple fileFailure(const char *kind, const std::string &message, const char *status)
{
    const int error = std::string_view(kind) == "os" ? errno : 0;
    return pybind11::make_tuple(kind, message, status, error);
}

} // namespace kru_binding
