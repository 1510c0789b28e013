#pragma once
// How batch mode turns the paths it is given into what a conversion job needs.

#include <string>

// The file's name: the part after the last '/' or '\', or the whole path when it has neither.
std::string InputFileTitle(const std::string& path);

// The directory as the start of output paths: a '/' is appended when it does not end with one.
// An empty text stays empty.
std::string WithTrailingSeparator(const std::string& directory);
