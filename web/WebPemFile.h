#pragma once
// The TLS certificate and key files the web server is given, read whole into memory for the TLS
// library; the key's copy is wiped once the server is done with it.

#include <string>

// what: "certificate" or "key", for the error. False with the reason in *error (never the content).
bool ReadWebPemFile(const std::string& path, const std::string& what, std::string* text, std::string* error);
// Overwrites the text with zeros before it is freed.
void WipeWebSecret(std::string* text);
