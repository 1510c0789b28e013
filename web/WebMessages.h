#pragma once
// A request as the web server hands it to a route, and the reply a route gives back.

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct WebRequest {
    std::string method;  // "GET", "POST", "DELETE"
    std::string path;    // decoded, without the query
    std::map<std::string, std::string> query;    // decoded
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;                            // never over the server's limit
    std::string peer;                            // "ADDRESS:PORT" of the client
    bool overTls = false;
    std::string user;  // the signed-in user; empty where the service is open
};

struct WebReply {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    // Further headers (Set-Cookie, Content-Disposition, Location...). The server adds its own
    // security headers to every reply.
    std::vector<std::pair<std::string, std::string>> headers;
    // When set, the reply's body is this file, streamed (a download); body is then unused.
    std::string filePath;

    static WebReply Json(std::string json, int status = 200);
    // {"error":"TEXT"} with the status.
    static WebReply Error(int status, const std::string& text);
};

// A string as a JSON string literal, quotes included, every control character escaped.
std::string WebJsonString(const std::string& text);
