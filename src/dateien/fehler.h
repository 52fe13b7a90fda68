#pragma once
// The user's text for an error of the operating system: its message and " (os error N)".
#include <string>
#include <system_error>

namespace dateien {

// "No such file or directory (os error 2)".
std::string os_fehlertext(const std::error_code& fehler);
std::string os_fehlertext(int errnum);

// The error of the last failed system call (errno) as a code.
std::error_code letzter_os_fehler();

}  // namespace dateien
