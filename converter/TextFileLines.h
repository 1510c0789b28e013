#pragma once
// Reads the batch files (input list, output directory, settings) line by line.

#include <string>
#include <vector>

// Every line of the file without its line end (LF or CR LF); a last line without a line end
// counts, an empty file gives no lines. False when the file cannot be opened or read.
bool ReadTextFileLines(const std::string& path, std::vector<std::string>& lines);
