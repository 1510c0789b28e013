#pragma once
// Whether a change (any method but GET and HEAD) may come from where the browser says it comes
// from: a browser names the page that sent it in Origin (and Sec-Fetch-Site), so a form or script
// of another site is refused here whatever its cookies, beside the gate's CSRF token. A request
// without those headers (curl, another program) is left to the gate.

#include <map>
#include <string>

// headers: names in lower case. scheme: "http" or "https", as the server speaks.
bool WebChangeFromSameOrigin(const std::map<std::string, std::string>& headers, const std::string& scheme);
