/*
 * Builds the JSON replies routes return: Json fills in a body and status, and Error passes its
 * text through WebJsonString, so an error body stays valid JSON whatever characters the text
 * holds.
 */
#include "web/WebMessages.h"

#include <cstdio>

WebReply WebReply::Json(std::string json, int status) {
    WebReply reply;
    reply.status = status;
    reply.body = std::move(json);
    return reply;
}

WebReply WebReply::Error(int status, const std::string& text) {
    return Json("{\"error\":" + WebJsonString(text) + "}", status);
}

std::string WebJsonString(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (const char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
    return out;
}
