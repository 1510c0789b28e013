#pragma once
// The receiver's history for the web API (GET /api/v1/history?span=S&width=N): the C/N0 of every
// signal, the satellites used, the DOPs and east, north and up over the last S seconds in at most
// N buckets (the history's own min, max and mean, as the desktop's charts draw them), and each
// satellite's trail over the last hour. Times in seconds since 1970, UTC. Read on the history's
// thread.

#include <map>
#include <optional>
#include <string>

#include "history/ReceiverHistory.h"

struct WebHistoryRequest {
    static constexpr int kShortestSpanS = 3600;
    static constexpr int kLongestSpanS = 86400;
    static constexpr int kMostBuckets = 2000;
    static constexpr int kDefaultBuckets = 600;
    // Points of each satellite's trail over its hour.
    static constexpr int kTrailPoints = 360;
    static constexpr int kTrailSpanS = 3600;

    int spanS = kShortestSpanS;
    int width = kDefaultBuckets;

    // From the query's span and width (either may be left out); none with the reason in *error.
    static std::optional<WebHistoryRequest> Of(const std::map<std::string, std::string>& query, std::string* error);
};

std::string WebHistoryJson(const ReceiverHistory& history, const WebHistoryRequest& request);
// Seconds since 1970 UTC of a history time, with the leap seconds in force then.
double WebUnixSeconds(HistoryTime time);
