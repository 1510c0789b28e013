#pragma once
// What the connection dialog says when the receiver's port could not be opened or gave no answer.

#include <optional>
#include <string>

#include "flexio/FlexIOFailure.h"

// The general text, with the port and the system's reason after it when the open was refused, unless the open failed because this user may not open the port (EACCES):
// then that, and how to get the right on Debian when groupToJoin names the port's group the user
// is not in. failure is that of the last open; a default one when the open succeeded.
std::string PortOpenFailureText(const FlexIOFailure& failure, const std::string& portName,
                                const std::optional<std::string>& groupToJoin);
