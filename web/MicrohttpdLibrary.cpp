#include "web/MicrohttpdLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace {

struct Opened {
    MicrohttpdLibrary functions{};
    std::string error;
};

// Each function by name; false with the reason in *error on the first one missing.
template <typename Function>
bool Find(void* library, const char* name, Function* function, std::string* error) {
    *function = reinterpret_cast<Function>(dlsym(library, name));
    if (*function == nullptr) *error = std::string("The web server's library lacks ") + name + ".";
    return *function != nullptr;
}

Opened Open() {
    Opened opened;
    // Kept open: the server's threads run in it until the program ends.
    void* library = dlopen(TESSAVIEW_MICROHTTPD_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        opened.error = std::string("The web server's library " TESSAVIEW_MICROHTTPD_SONAME " cannot be loaded") +
                       (reason != nullptr ? std::string(": ") + reason : std::string(".")) +
                       " Install libmicrohttpd.";
        return opened;
    }
    MicrohttpdLibrary& f = opened.functions;
    std::string& e = opened.error;
    const bool complete = Find(library, "MHD_start_daemon", &f.startDaemon, &e) &&
                          Find(library, "MHD_stop_daemon", &f.stopDaemon, &e) &&
                          Find(library, "MHD_get_daemon_info", &f.getDaemonInfo, &e) &&
                          Find(library, "MHD_get_connection_info", &f.getConnectionInfo, &e) &&
                          Find(library, "MHD_get_connection_values", &f.getConnectionValues, &e) &&
                          Find(library, "MHD_get_connection_values_n", &f.getConnectionValuesN, &e) &&
                          Find(library, "MHD_lookup_connection_value", &f.lookupConnectionValue, &e) &&
                          Find(library, "MHD_create_response_from_buffer", &f.createResponseFromBuffer, &e) &&
                          Find(library, "MHD_create_response_from_callback", &f.createResponseFromCallback, &e) &&
                          Find(library, "MHD_create_response_from_fd64", &f.createResponseFromFd64, &e) &&
                          Find(library, "MHD_add_response_header", &f.addResponseHeader, &e) &&
                          Find(library, "MHD_queue_response", &f.queueResponse, &e) &&
                          Find(library, "MHD_destroy_response", &f.destroyResponse, &e);
    if (!complete) dlclose(library);
    return opened;
}

}  // namespace

const MicrohttpdLibrary* OpenMicrohttpd(std::string* error) {
    static std::once_flag once;
    static Opened opened;
    std::call_once(once, [] { opened = Open(); });
    if (!opened.error.empty()) {
        *error = opened.error;
        return nullptr;
    }
    return &opened.functions;
}
