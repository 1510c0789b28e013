#include "platform/BrokenPipeSignal.h"

#include <pthread.h>
#include <signal.h>

void BlockBrokenPipeSignal() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}
