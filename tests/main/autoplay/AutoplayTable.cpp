/*
 * Prints the table before trying the file, so the text reaches the console even if the file cannot
 * be opened.
 */
#include "main/autoplay/AutoplayTable.h"

#include <cstdlib>
#include <fstream>
#include <iostream>

namespace vr::autoplay {

std::filesystem::path WriteTable(const std::string& table, const char* pathVariable, const std::string& fileName) {
    const char* given = std::getenv(pathVariable);
    // A variable set to empty text counts as unset.
    const std::filesystem::path path =
        given && *given ? std::filesystem::path(given) : std::filesystem::temp_directory_path() / fileName;
    std::cout << table;
    std::ofstream out(path);
    out << table;
    std::cout << (out ? "The table is in " : "The table could not be written to ") << path.string() << "\n";
    return path;
}

}  // namespace vr::autoplay
