/*
 * Resolves, by name, each libmicrohttpd function the server uses into a MicrohttpdLibrary table.
 * OpenOnce loads the library named by TESSAVIEW_MICROHTTPD_SONAME and hands Fill the table to
 * complete.
 */
#include "web/MicrohttpdLibrary.h"

#include "platform/RuntimeLibrary.h"

namespace {

void Fill(RuntimeLibrary& library, MicrohttpdLibrary& f) {
    // Each name must match the header declaration that the member's type is taken from, or the
    // pointer would be called with another function's signature.
    library.Find("MHD_start_daemon", &f.startDaemon);
    library.Find("MHD_stop_daemon", &f.stopDaemon);
    library.Find("MHD_get_daemon_info", &f.getDaemonInfo);
    library.Find("MHD_get_connection_info", &f.getConnectionInfo);
    library.Find("MHD_get_connection_values", &f.getConnectionValues);
    library.Find("MHD_get_connection_values_n", &f.getConnectionValuesN);
    library.Find("MHD_lookup_connection_value", &f.lookupConnectionValue);
    library.Find("MHD_create_response_from_buffer", &f.createResponseFromBuffer);
    library.Find("MHD_create_response_from_callback", &f.createResponseFromCallback);
    library.Find("MHD_create_response_from_fd64", &f.createResponseFromFd64);
    library.Find("MHD_add_response_header", &f.addResponseHeader);
    library.Find("MHD_queue_response", &f.queueResponse);
    library.Find("MHD_destroy_response", &f.destroyResponse);
}

}  // namespace

const MicrohttpdLibrary* OpenMicrohttpd(std::string* error) {
    // The two texts describe the library and suggest a remedy, for the message that goes to the
    // user through *error.
    return OpenOnce(TESSAVIEW_MICROHTTPD_SONAME, "The web server's library", "Install libmicrohttpd.", Fill,
                    error);
}
