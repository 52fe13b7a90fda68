#pragma once
// Extended attributes in tests: the desktop's tags and ratings, and an access control list.
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>

namespace testhilfe {

// Why the folder's file system takes no user attributes; empty when it does.
std::string benutzerattribute_fehlen(const std::filesystem::path& ordner);

// Why it takes no access control list; empty when it does.
std::string zugriffslisten_fehlen(const std::filesystem::path& ordner);

// Sets the attribute; a failure of the test when it cannot.
void setze_attribut(const std::filesystem::path& pfad, const std::string& name, const std::string& wert);

// The user attributes and the access control list of the file, by name.
std::map<std::string, std::string> attribute(const std::filesystem::path& pfad);

// An access control list in the file system's form: the owner may read and write, the group and the
// user `leser` may read, nobody else may do anything.
std::string zugriffsliste_mit_leser(uid_t leser);

}  // namespace testhilfe
