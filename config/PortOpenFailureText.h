#pragma once
// What the connection dialog says when the receiver's port could not be opened or gave no answer.

#include <string>

#include "flexio/FlexIOFailure.h"

// The general text, unless the open failed because this user may not open the port (EACCES):
// then how to get the right on Debian. failure is that of the last open; a default one when the
// open succeeded.
std::string PortOpenFailureText(const FlexIOFailure& failure, const std::string& portName);
