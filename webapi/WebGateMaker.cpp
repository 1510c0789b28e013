/*
 * Makes the function that builds the web page's gate: a WebAuth on the given clock, opened with
 * the users file, and handed back only when WebSecurityRule finds no refusal for the server
 * settings.
 */
#include "webapi/WebGateMaker.h"

#include <memory>
#include <optional>
#include <string>

#include "web/WebAuth.h"
#include "web/WebSecurityRule.h"

TessaviewWeb::GateMaker MakeWebGate(const Clock& clock) {
    // The clock is captured by reference, so it must outlive every gate made later, not only this
    // call.
    return [&clock](const WebServiceSettings& settings, std::string* error) -> std::unique_ptr<WebGate> {
        auto auth = std::make_unique<WebAuth>(clock);
        WebAuthSettings authSettings;
        authSettings.usersFile = settings.usersFile;
        if (!auth->Open(authSettings, error)) return nullptr;
        if (const std::optional<std::string> refusal = WebSecurityRule::Refusal(settings.server, *auth)) {
            *error = *refusal;
            return nullptr;
        }
        return auth;
    };
}
