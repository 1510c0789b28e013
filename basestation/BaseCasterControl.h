#pragma once

#include <string>

#include "caster/CasterSettings.h"

// What starts and stops our caster for the window; the program's base station does it.
class BaseCasterControl {
  public:
    virtual bool StartCaster(const CasterSettings& settings, const std::string& mount) = 0;
    virtual void StopCaster() = 0;
    virtual std::string CasterError() const = 0;

  protected:
    ~BaseCasterControl() = default;
};
