#pragma once
// Why a profile file cannot be opened in the editor, found by opening it for reading first, and
// the box that says so: a missing file, a bad path, denied access and a file held by another
// program each have their own text.

#include <string>

enum class ProfileFileEditFailure { kNone, kNotFound, kBadPath, kAccessDenied, kSharing, kUnexpected };

// The failure an errno of opening the file stands for (ENOENT is a missing file).
ProfileFileEditFailure ProfileFileEditFailureOf(int error);
// Opens the file for reading and closes it again. A missing file whose folder is missing too is a
// bad path, and so is a folder; any other file that is not a regular one is unexpected.
ProfileFileEditFailure CheckProfileFileOpens(const std::string& file);
// The box text with the file's name; "" for kNone.
std::string ProfileFileEditFailureText(ProfileFileEditFailure failure, const std::string& file);
