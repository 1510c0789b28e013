#include "app/TessaviewSessions.h"

#include <memory>

TessaviewSessions::TessaviewSessions(const ReceiverWindowServices& services, ReceiverPortControl& port,
                                     LogFileDevice& log, PlaybackControl& playback, StreamTap& tap)
    : receiver_(services, port, log, tap, [] { return std::make_unique<QtRepeatingTimer>(); }),
      playback_(services, playback),
      profiles_(services, port, receiver_.Connection(), receiver_.ReceiverPort(), profileTimer_,
                receiver_.SteadyTime()),
      almanac_(services),
      quickStart_(services, quickStartTimer_, receiver_.SteadyTime()),
      loaderPort_(services, port, receiver_.ReceiverPort().baudRate),
      loader_(loaderPort_, loaderTimer_, services.router, receiver_.LocalTime()),
      unifilePort_(services, port, receiver_.Connection(), receiver_.ReceiverPort().baudRate),
      unifile_(unifilePort_, unifileTimer_, receiver_.SteadyTime(), receiver_.LocalTime()) {}
