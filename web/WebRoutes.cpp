/*
 * Keeps routes in the order added and finds one by a linear scan. A route path ending in '/'
 * covers every longer path that begins with it.
 */
#include "web/WebRoutes.h"

#include <utility>

void WebRoutes::Add(std::string method, std::string path, WebAccess access, WebHandler handler) {
    routes_.push_back(Route{std::move(method), std::move(path), access, std::move(handler)});
}

namespace {

bool Covers(const std::string& routePath, const std::string& path) {
    if (routePath == path) return true;
    // "/api/v1/jobs/" covers "/api/v1/jobs/7" but not "/api/v1/jobs".
    return !routePath.empty() && routePath.back() == '/' && path.size() > routePath.size() &&
           path.compare(0, routePath.size(), routePath) == 0;
}

}  // namespace

const WebRoutes::Route* WebRoutes::Find(const std::string& method, const std::string& path, bool* pathKnown) const {
    const Route* best = nullptr;
    bool known = false;
    for (const Route& route : routes_) {
        if (!Covers(route.path, path)) continue;
        known = true;
        if (route.method != method) continue;
        // An exact path ends the scan. pathKnown is already true, since this route covers the
        // path.
        if (route.path == path) {
            best = &route;
            break;
        }
        // Among prefixes the longest wins; on equal lengths the one added first stays.
        if (!best || route.path.size() > best->path.size()) best = &route;
    }
    if (pathKnown) *pathKnown = known;
    return best;
}
