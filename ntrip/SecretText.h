#pragma once
// A peer's or the system's text, with a secret taken out should it echo it, before the text is
// shown anywhere.

#include <string>

std::string WithoutSecret(std::string text, const std::string& secret);

// Every address in text written scheme://USER:PASSWORD@HOST... with its password replaced by
// "***" (scheme://USER:***@HOST...), so a message that repeats what the user typed never shows
// one. An address ends at white space or a quote; its user part at its last '@', as NtripUrl reads it.
std::string WithoutUrlPasswords(std::string text);
