#pragma once
// Whether a request's Host header may reach a server on a loopback address. A page of another
// site can point a name it controls at 127.0.0.1 (DNS rebinding); its requests then carry that
// name, so only the listening address itself and localhost are let in. On any other address the
// server runs with users and TLS and is reached by whatever name the network gives it.

#include <string>

// host: the header's value ("" when the request had none, as HTTP/1.0 allows). listenAddress: the
// numeric address listened on ("127.0.0.1", "::1").
bool WebHostAllowedOnLoopback(const std::string& host, const std::string& listenAddress);
