#include "model/ReceiverBattery.h"

#include "message/TextHelpers.h"
#include "model/ReplyLine.h"

namespace {

constexpr int kPowerSourceField = 0;
constexpr int kSourceVoltageField = 2;
constexpr int kFirstBatteryField = 3;
constexpr int kFieldsPerBattery = 3;

}  // namespace

ReceiverBattery ParseBatteryLine(const std::string& reply) {
    ReceiverBattery battery;
    battery.powerSource = GetReplyField(reply, kPowerSourceField, true);
    battery.sourceVoltage = GetReplyField(reply, kSourceVoltageField, true);
    int field = kFirstBatteryField;
    for (BatteryFields& fields : battery.batteries) {
        fields.voltage = GetReplyField(reply, field, true);
        fields.temperature = GetReplyField(reply, field + 1, true);
        fields.stateWord = GetReplyField(reply, field + 2, true);
        field += kFieldsPerBattery;
    }
    battery.line = WithoutLineEnd(reply);
    return battery;
}
