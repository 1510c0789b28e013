// Every reply the dialogs read gives the same values with a check suffix as without it: the lines
// of a profile listing carry one, and replies pass under their own names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "receiversetup/BatteryStatus.h"
#include "receiversetup/CommandAck.h"
#include "receiversetup/NavigationModes.h"
#include "profiles/PingReply.h"
#include "profiles/ProfileNames.h"
#include "profiles/ProfilePcPort.h"
#include "receiversetup/QuickStartPosition.h"
#include "receiversetup/QuickStartStatus.h"
#include "receiversetup/RadioStatus.h"
#include "receiversetup/ZephReplyLine.h"
#include "message/TextHelpers.h"
#include "tests/support/CheckSuffixReaders.h"

namespace {

// Each field is ended with "|", so different splits give different text: {"a","b"} gives "a|b|"
// while {"ab"} gives "ab|".
std::string Joined(const std::vector<std::string>& fields) {
    std::string text;
    for (const std::string& field : fields) text += field + "|";
    return text;
}

// Each entry pairs a plain reply with a reader that folds everything it parses into one string, so
// a shifted or changed value shows up as a different string.
TEST(ReplyCheckSuffixTest, EachDialogTakesTheSameValuesWithACheckSuffix) {
    ExpectSameValuesWithCheckSuffix({
        {"[QJVQUICKSTART]2,20,5,0,0,0\r\n",
         [](const std::string& reply) { return Joined(QuickStartStatusFields(reply)); }},
        {"[SETPOSITION]33,30,0,151,15,0,42.5\r\n",
         [](const std::string& reply) {
             const std::optional<QuickStartPosition> p = ParseSetPositionReply(reply);
             // Fixed decimal counts make the text comparable, and a refused reply gives an empty
             // string.
             return p ? FormatString("%.6f|%.6f|%.3f", p->latitude, p->longitude, p->height) : std::string();
         }},
        {"[PING]ETH2\r\n", [](const std::string& reply) { return PingReplyIdentity(reply); }},
        {"[PRDGPSMODE]WAASEGNOS,ON\r\n",
         [](const std::string& reply) {
             const std::optional<NavigationModeReply> mode = ParseNavigationModeReply("[PRDGPSMODE]", reply);
             // The row and the on flag are written as integers.
             return mode ? FormatString("%d|%d", mode->row, int(mode->on)) : std::string();
         }},
        {"[RADIOSTAT]-95dBm,450.125MHz,500mW,-110dBm,12,V2.1,SN42,12.5kHz,2\r\n",
         [](const std::string& reply) {
             const RadioStatus status = ParseRadioStatus(reply);
             return Joined({status.fields.begin(), status.fields.end()});
         }},
        {"[BATSTAT]EXT,0,12.1,7.9,30,GOOD,8.0,-5,LOW\r\n",
         [](const std::string& reply) {
             // The second battery's verdict state is cast to int so it can join the other fields
             // as text.
             const BatteryStatusReply status = BatteryStatusOf(ParseBatteryLine(reply));
             return Joined({status.powerSource, status.sourceVoltage, status.battery1.voltage,
                            status.battery1.temperature, status.battery2.voltage, status.battery2.temperature,
                            std::to_string(int(status.battery2.verdict.state))});
         }},
        {"[PWALARMLVL]0,7.1,7.2,7.3\r\n",
         [](const std::string& reply) {
             const BatteryThresholdsReply levels = ParseBatteryThresholds(reply);
             return Joined({levels.lowTemperature, levels.normalTemperature, levels.highTemperature});
         }},
        {"[PORT]1,115200,N\r\n", [](const std::string& reply) { return PcPortRate(reply).value_or(""); }},
        {"[USEPROFILE]\"BASE\"\r\n", [](const std::string& reply) { return ProfileInUseFromReply(reply); }},
        {"[PROFILE]\"BASE\",\"ROVER\"\r\n",
         [](const std::string& reply) { return Joined(ParseProfileList(reply)); }},
        {"[OK]ALM1B\r\n",
         [](const std::string& reply) {
             // The ack's bool becomes "0" or "1".
             return std::to_string(IsCommandAck("[OK]", reply, ACK_OK, "ALM1B"));
         }},
    });
}

}  // namespace
