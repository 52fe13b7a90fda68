#pragma once
// verlauf.log in the data folder: one line per change made to the user's files, only ever appended.
#include <ctime>
#include <string>
#include <string_view>

namespace verlauf {

// Appends "JJJJ-MM-TT hh:mm:ss  {text}\n" with the local time. Errors are ignored: a log line is
// never worth stopping the job that writes it.
void protokolliere(std::string_view text);

// The line for a local time, with its line feed.
std::string zeile(const std::tm& zeit, std::string_view text);

}  // namespace verlauf
