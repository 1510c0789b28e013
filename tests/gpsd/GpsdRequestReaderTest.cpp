// Reading request lines: the commands clients send, and every way a line is refused.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gpsd/GpsdRequestReader.h"

namespace {

GpsdRequest Command(GpsdCommand command) {
    GpsdRequest request;
    request.command = command;
    return request;
}

// The attributes given, each as "name=value".
GpsdRequest Watch(std::initializer_list<std::pair<std::string, std::string>> given = {}) {
    GpsdRequest request = Command(GpsdCommand::kWatch);
    for (const auto& [name, value] : given) {
        if (name == "enable") request.watch.enable = value == "true";
        if (name == "json") request.watch.json = value == "true";
        if (name == "nmea") request.watch.nmea = value == "true";
        if (name == "scaled") request.watch.scaled = value == "true";
        if (name == "raw") request.watch.raw = std::stoi(value);
        if (name == "device") request.watch.device = value;
    }
    return request;
}

GpsdRequest Error(std::string message) {
    GpsdRequest request;
    request.error = std::move(message);
    return request;
}

GpsdRequest Device(std::optional<std::string> path, bool changes) {
    GpsdRequest request = Command(GpsdCommand::kDevice);
    request.path = std::move(path);
    request.changesDevice = changes;
    return request;
}

}  // namespace

TEST(GpsdRequestReaderTest, Lines) {
    struct Case {
        std::string line;
        std::vector<GpsdRequest> requests;
    };
    const Case cases[] = {
        {"?VERSION;", {Command(GpsdCommand::kVersion)}},
        {"?DEVICES;", {Command(GpsdCommand::kDevices)}},
        {"?POLL;", {Command(GpsdCommand::kPoll)}},
        {"?POLL", {Command(GpsdCommand::kPoll)}},
        {"?WATCH;", {Watch()}},
        {"?WATCH={\"enable\":true,\"json\":true};", {Watch({{"enable", "true"}, {"json", "true"}})}},
        {"?WATCH={\"enable\":true,\"json\":true}", {Watch({{"enable", "true"}, {"json", "true"}})}},
        {"?WATCH={ \"enable\" : false , \"nmea\":true,\"scaled\":false}",
         {Watch({{"enable", "false"}, {"nmea", "true"}, {"scaled", "false"}})}},
        {"?WATCH={\"raw\":2,\"device\":\"/dev/ttyUSB0\"};", {Watch({{"raw", "2"}, {"device", "/dev/ttyUSB0"}})}},
        {"?WATCH={\"enable\":true,\"pps\":true,\"timing\":false,\"split24\":false};", {Watch({{"enable", "true"}})}},
        {"?WATCH={\"json\":true};?POLL;", {Watch({{"json", "true"}}), Command(GpsdCommand::kPoll)}},
        {";;?VERSION;;", {Command(GpsdCommand::kVersion)}},
        {"?DEVICE;", {Device(std::nullopt, false)}},
        {"?DEVICE={\"path\":\"/dev/ttyUSB0\"}", {Device("/dev/ttyUSB0", false)}},
        {"?DEVICE={\"path\":\"/dev/ttyUSB0\",\"bps\":9600}", {Device("/dev/ttyUSB0", true)}},
        {"?DEVICE={\"native\":0}", {Device(std::nullopt, true)}},
        {"?FOO;", {Error("Unrecognized request '?FOO'")}},
        {"VERSION;", {Error("Unrecognized request 'VERSION'")}},
        {"?VERSION;?BAR;", {Command(GpsdCommand::kVersion), Error("Unrecognized request '?BAR'")}},
        {"?VERSION={};", {Error("Unrecognized request '?VERSION={}'")}},
        {"?WATCH={\"enable\":tru};", {Error("Invalid WATCH: bad JSON")}},
        {"?WATCH={\"enable\":true", {Error("Invalid WATCH: bad JSON")}},
        {"?WATCH={\"enable\":[true]}", {Error("Invalid WATCH: bad JSON")}},
        {"?WATCH={\"enable\":true}x", {Error("Unrecognized request '?WATCH={\"enable\":true}x'")}},
        {"?WATCH={\"enable\":1};", {Error("Invalid WATCH: enable is not a boolean")}},
        {"?WATCH={\"raw\":3};", {Watch({{"raw", "3"}})}},
        {"?WATCH={\"raw\":1.5};", {Error("Invalid WATCH: raw is not a whole number from 0")}},
        {"?WATCH={\"raw\":-1};", {Error("Invalid WATCH: raw is not a whole number from 0")}},
        // gpsd's own WATCH object sent back, as its reader takes it.
        {"?WATCH={\"class\":\"WATCH\",\"enable\":true,\"json\":true,\"nmea\":false,\"raw\":3,\"scaled\":false,"
         "\"timing\":false,\"split24\":false,\"pps\":false,\"remote\":\"gpsd://host:2947\"}",
         {Watch({{"enable", "true"}, {"json", "true"}, {"nmea", "false"}, {"raw", "3"}, {"scaled", "false"}})}},
        {"?WATCH={\"class\":\"TPV\"}", {Error("Invalid WATCH: class is not WATCH")}},
        {"?WATCH={\"remote\":true}", {Error("Invalid WATCH: remote is not a string")}},
        {"?WATCH={\"device\":2};", {Error("Invalid WATCH: device is not a string")}},
        {"?WATCH={\"colour\":true};", {Error("Invalid WATCH: unknown attribute colour")}},
        {"?WATCH={\"de\\\"v\":true};", {Error("Invalid WATCH: bad JSON")}},
        {"?VERSION;\x01", {Error("Request is not US-ASCII text")}},
        {"?VERSION;\xc3\xa9", {Error("Request is not US-ASCII text")}},
        {"?WATCH={\"device\":\"" + std::string(kGpsdMaxRequestLength, 'x') + "\"};", {Error("Request too long")}},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadGpsdRequestLine(c.line), c.requests) << c.line;
}

TEST(GpsdRequestReaderTest, LimitIsWellAboveGpsdsOwnWatchObject) {
    // 21 characters around the device name.
    const std::string name(kGpsdMaxRequestLength - 21, 'x');
    const std::string fits = "?WATCH={\"device\":\"" + name + "\"};";
    ASSERT_EQ(fits.size(), kGpsdMaxRequestLength);
    EXPECT_GE(kGpsdMaxRequestLength, 256u);
    EXPECT_EQ(ReadGpsdRequestLine(fits), std::vector{Watch({{"device", name}})});
    const std::string over = "?WATCH={\"device\":\"" + name + "x\"};";
    EXPECT_EQ(ReadGpsdRequestLine(over), std::vector{Error("Request too long")});
}
