#pragma once
// How batch mode turns the paths it is given into what a conversion job needs.

#include <string>

// The file's name: the part after the last '/' or '\', or the whole path when it has neither.
std::string InputFileTitle(const std::string& path);

// The directory as the start of output paths: a '/' is appended when it does not end with one.
// An empty text stays empty.
std::string WithTrailingSeparator(const std::string& directory);

// The name with every character that breaks a shell or another tool as '_': anything outside the
// portable file-name characters A-Z, a-z, 0-9, '.', '_' and '-' (a blank, a control character, a
// separator, a character beyond ASCII, each a whole UTF-8 character), and a leading '-'.
std::string PortableFileName(const std::string& name);
