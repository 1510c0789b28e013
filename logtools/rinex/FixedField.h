#pragma once
// Fixed-point fields of RINEX records without printf: a day of 1 Hz data holds millions of them.

// Writes value into field[0, width) exactly as printf's "%<width>.<decimals>f" writes it in the C
// locale (the exact binary value rounded to nearest, ties to even, right-aligned; "-" for any
// negative value, -0 included) and returns true. Returns false and leaves field as it was when the
// value is not finite or its text would be wider than width. decimals 0..9, width 1..16.
bool FormatFixedField(double value, int decimals, int width, char* field);
