// Paths as the operator sees them and as the file system takes them.
//
// The system keeps the operator's form: drive roots "c:\" and "d:\", backslash separators,
// folder labels ending with "\". On Windows that is the native form. Elsewhere "c:\" is the
// user's home directory and "d:\" the file-system root, and separators are converted.
#pragma once

#include <string>

namespace files {

// Operator form -> native form. A path without a drive is converted separator for separator.
std::string nativePath(const std::string &operatorPath);
// Native form -> operator form ("c:\..." under the home directory, else "d:\...").
std::string operatorPath(const std::string &nativePath);
// The directory of the running program, in operator form, ending with "\".
std::string programDirectory();
// The same directory in native form, ending with "/".
std::string programDirectoryNative();

} // namespace files
