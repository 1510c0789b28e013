#pragma once
// Leaves the process-wide GLONASS channel table on its defaults before and after the holder's
// life, so tests that move slots do not reach into each other.

#include "message/GlonassChannelTable.h"

class GlonassTableReset {
  public:
    GlonassTableReset() { GlonassChannelTable::Process().Reset(); }
    ~GlonassTableReset() { GlonassChannelTable::Process().Reset(); }
    GlonassTableReset(const GlonassTableReset&) = delete;
    GlonassTableReset& operator=(const GlonassTableReset&) = delete;
};
