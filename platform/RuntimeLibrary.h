#pragma once
// A shared library opened by its versioned name when first needed rather than linked, so a program
// that never needs it does not map it; its functions looked up by name, with the header's own
// types. Never closed: what it made and the threads it runs may last until the program ends.

#include <string>

class RuntimeLibrary {
  public:
    // what names it for the user ("The TLS library"); install says how to get it.
    RuntimeLibrary(const char* soname, const std::string& what, const std::string& install);

    // Empty while the library and every function asked for were found; else the first reason.
    const std::string& Error() const { return error_; }

    // Sets *function; null, with Error() naming what was missing, when it is not there.
    template <typename Function>
    void Find(const char* name, Function* function) {
        *function = reinterpret_cast<Function>(Symbol(name));
    }

  private:
    void* Symbol(const char* name);

    void* handle_ = nullptr;
    std::string what_;
    std::string error_;
};
