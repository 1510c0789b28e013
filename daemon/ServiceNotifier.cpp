#include "daemon/ServiceNotifier.h"

#include <cstdint>

#ifdef HAVE_LIBSYSTEMD
#include <systemd/sd-daemon.h>
#endif

ServiceNotifier::ServiceNotifier() {
#ifdef HAVE_LIBSYSTEMD
    uint64_t usec = 0;
    // Half the time-out, so one late tick of a busy loop does not end the service.
    if (sd_watchdog_enabled(0, &usec) > 0 && usec >= 2000) watchdogPeriodMs_ = int(usec / 2000);
#endif
}

bool ServiceNotifier::Notify(const std::string& state) const {
#ifdef HAVE_LIBSYSTEMD
    return sd_notify(0, state.c_str()) > 0;
#else
    (void)state;
    return false;
#endif
}
