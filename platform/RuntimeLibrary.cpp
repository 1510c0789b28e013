#include "platform/RuntimeLibrary.h"

#include <dlfcn.h>

RuntimeLibrary::RuntimeLibrary(const char* soname, const std::string& what, const std::string& install)
    : handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL)), what_(what) {
    if (handle_ != nullptr) return;
    const char* reason = dlerror();
    error_ = what + " " + soname + " cannot be loaded" +
             (reason != nullptr ? std::string(": ") + reason : "") + ". " + install;
}

void* RuntimeLibrary::Symbol(const char* name) {
    if (handle_ == nullptr) return nullptr;
    void* symbol = dlsym(handle_, name);
    if (symbol == nullptr && error_.empty()) error_ = what_ + " lacks " + name + ".";
    return symbol;
}
