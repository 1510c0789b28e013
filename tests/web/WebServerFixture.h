#pragma once
// A web server on the loopback for tests: a site folder, a few routes that tell what they were
// given, a gate that admits or refuses as the test says, and curl as the client.

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/TempDirectory.h"
#include "web/WebEventHub.h"
#include "web/WebGate.h"
#include "web/WebRoutes.h"
#include "web/WebServer.h"

class FakeWebGate : public WebGate {
  public:
    bool Admit(WebRequest& request, WebAccess access, WebReply* refusal) override;
    void AddRoutes(WebRoutes&) override {}
    std::vector<WebAccess> Accesses() const;

    std::atomic<bool> refuse{false};

  private:
    mutable std::mutex mutex_;
    std::vector<WebAccess> accesses_;
};

struct CurlReply {
    int exitCode = -1;
    int status = 0;
    std::map<std::string, std::string> headers;  // names in lower case; the last of a name
    std::vector<std::string> headerLines;        // as sent, without line ends
    std::string body;
    std::string log;  // curl's own messages

    std::string Header(const std::string& name) const {
        const auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    }
};

class WebServerFixture : public ::testing::Test {
  protected:
    WebServerFixture();
    ~WebServerFixture() override;

    bool StartServer();
    std::string Origin() const;  // http://127.0.0.1:PORT, https://... over TLS
    // Runs curl on Origin() + path with the given further arguments.
    CurlReply Curl(const std::string& path, const std::vector<std::string>& arguments = {});
    // Runs curl with only these arguments (and the output files).
    CurlReply CurlRaw(const std::vector<std::string>& arguments);

    TempDirectory site;
    TempDirectory files;  // outside the site: what the download route serves
    WebRoutes routes;
    FakeWebGate gate;
    WebEventHub hub;
    WebServerSettings settings;
    WebServer server;
    std::string startError;
    std::atomic<int> handlerCalls{0};
    std::mutex reportsMutex;
    std::vector<std::string> reports;

  private:
    TempDirectory curlFolder_;
    std::atomic<int> curlRuns_{0};  // curl may run from several threads at once
};
