#pragma once
// A shared library opened by its versioned name when first needed rather than linked, so a program
// that never needs it does not map it; its functions looked up by name, with the header's own
// types. Never closed: what it made and the threads it runs may last until the program ends.

#include <mutex>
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

// The table of a library's functions, filled by fill on the first call and kept for the program's
// life; nullptr, with the reason for the user in *error, when the library or a function is missing.
template <typename Table>
const Table* OpenOnce(const char* soname, const char* what, const char* install,
                      void (*fill)(RuntimeLibrary& library, Table& table), std::string* error) {
    struct Opened {
        Table table{};
        std::string error;
    };
    static std::once_flag once;
    static Opened opened;
    std::call_once(once, [&] {
        RuntimeLibrary library(soname, what, install);
        fill(library, opened.table);
        opened.error = library.Error();
    });
    if (!opened.error.empty()) {
        *error = opened.error;
        return nullptr;
    }
    return &opened.table;
}
