#pragma once
// Where the page's files are: installed beside the program (the package's data folder, found from
// the program's own folder), else, for a program run from its build tree, the source tree's.

#include <filesystem>

std::filesystem::path WebSiteFolder();
