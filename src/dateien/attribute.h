#pragma once
// The extended attributes that a file replaced through a side file keeps: those of the user
// namespace (the desktop's tags, ratings and comments) and the access control list.
#include <string>
#include <vector>

namespace dateien {

inline constexpr const char* ZUGRIFFSLISTE = "system.posix_acl_access";

struct Attribut {
    std::string name;
    std::string wert;
};

struct Attribute {
    std::vector<Attribut> werte;             // the user attributes, and the access control list if any
    std::vector<std::string> nicht_gelesen;  // names that could not be read ("user.*": not even the list)
};

// Reads them from the open file; none where the file system knows no extended attributes.
Attribute lies_attribute(int fd);

// Gives the open file those of the user namespace; the names it could not set. Before the file's
// mode is set: setting user attributes needs write permission.
std::vector<std::string> setze_benutzerattribute(int fd, const std::vector<Attribut>& attribute);

// Gives the open file the access control list among them, or takes away one it inherited from its
// folder when there is none; the name when that failed. After the file's mode is set, which it
// changes to fit the list.
std::vector<std::string> setze_zugriffsliste(int fd, const std::vector<Attribut>& attribute);

}  // namespace dateien
