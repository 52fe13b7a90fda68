/*
 * Turns system error numbers into error codes and user text.
 */
#include "dateien/fehler.h"

#include <cerrno>

namespace dateien {

std::string os_fehlertext(const std::error_code& fehler) {
    return fehler.message() + " (os error " + std::to_string(fehler.value()) + ")";
}

std::string os_fehlertext(int errnum) { return os_fehlertext(std::error_code(errnum, std::system_category())); }

// Call it straight after the failure, since later calls may overwrite errno.
std::error_code letzter_os_fehler() { return std::error_code(errno, std::system_category()); }

}  // namespace dateien
