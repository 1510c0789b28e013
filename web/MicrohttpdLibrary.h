#pragma once
// libmicrohttpd, opened when a web server first starts rather than when the program loads: it
// brings GnuTLS and its helpers (some 2.5 MB resident), which a service run without its web page
// should not carry. The functions the server calls, with the header's own types.

#include <microhttpd.h>

#include <string>

struct MicrohttpdLibrary {
    decltype(&MHD_start_daemon) startDaemon;
    decltype(&MHD_stop_daemon) stopDaemon;
    decltype(&MHD_get_daemon_info) getDaemonInfo;
    decltype(&MHD_get_connection_info) getConnectionInfo;
    decltype(&MHD_get_connection_values) getConnectionValues;
    decltype(&MHD_get_connection_values_n) getConnectionValuesN;
    decltype(&MHD_lookup_connection_value) lookupConnectionValue;
    decltype(&MHD_create_response_from_buffer) createResponseFromBuffer;
    decltype(&MHD_create_response_from_callback) createResponseFromCallback;
    decltype(&MHD_create_response_from_fd64) createResponseFromFd64;
    decltype(&MHD_add_response_header) addResponseHeader;
    decltype(&MHD_queue_response) queueResponse;
    decltype(&MHD_destroy_response) destroyResponse;
};

// The library, opened on the first call and kept for the program's life; nullptr with the reason
// for the user in *error when it cannot be opened or lacks a function.
const MicrohttpdLibrary* OpenMicrohttpd(std::string* error);
