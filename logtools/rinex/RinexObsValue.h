#pragma once
// The 14-column value field of an observation record.

#include <string>

// Appends value as printf's "%14.3f" gives it in the C locale (rounded to nearest, ties to even)
// and returns true; appends nothing and returns false when the value is not finite or its text
// would be wider than 14 columns. Needs no locale and no printf: a day of 1 Hz data holds
// millions of these fields.
bool AppendObsValue(std::string& out, double value);
