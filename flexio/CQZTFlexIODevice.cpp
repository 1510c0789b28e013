#include "flexio/CQZTFlexIODevice.h"

#include "flexio/CQZTLock.h"
#include "flexio/FlexIOErrorLog.h"

void CQZTFlexIODevice::SetDataCallback(FlexIODataCallback callback) {
    SetLocked(dataCallback_, std::move(callback));
}

void CQZTFlexIODevice::SetRawCallback(FlexIORawCallback callback) {
    SetLocked(rawCallback_, std::move(callback));
}

void CQZTFlexIODevice::SetEventCallback(FlexIOEventCallback callback) {
    SetLocked(eventCallback_, std::move(callback));
}

FlexIORawCallback CQZTFlexIODevice::GetRawCallback() const { return Locked(rawCallback_); }

int CQZTFlexIODevice::GetId() const { return Locked(id_); }

void CQZTFlexIODevice::SetId(int id) { SetLocked(id_, id); }

int CQZTFlexIODevice::GetLinkedInputId() const { return Locked(linkedInputId_); }

void CQZTFlexIODevice::SetLinkedInputId(int id) { SetLocked(linkedInputId_, id); }

void CQZTFlexIODevice::SetRelay(bool relay) { SetLocked(relay_, relay); }

bool CQZTFlexIODevice::GetRelay() const { return Locked(relay_); }

int CQZTFlexIODevice::GetState() const { return Locked(state_); }

void CQZTFlexIODevice::SetState(int state) { SetLocked(state_, state); }

int CQZTFlexIODevice::GetParserKind() const { return Locked(parserKind_); }

void CQZTFlexIODevice::SetParserKind(int kind) { SetLocked(parserKind_, kind); }

std::string CQZTFlexIODevice::GetConfiguration() const { return Locked(configuration_); }

void CQZTFlexIODevice::SetConfiguration(const std::string& connection) {
    SetLocked(configuration_, connection);
}

bool CQZTFlexIODevice::SplitConnection(const char* connection, int count,
                                       std::vector<CQZTFlexIODataBlock>* fields) {
    if (connection == nullptr || !parser_.Parse(connection, count)) return false;
    *fields = parser_.GetFields();
    return fields->size() == size_t(count);
}

bool CQZTFlexIODevice::ParserKindFromKeyword(const std::string& keyword, int* kind) {
    if (FieldIsKeyword(keyword, "QUILLSTON") || FieldIsKeyword(keyword, "TARVOSK")) {
        *kind = PARSER_BYTESTREAM;
    } else if (FieldIsKeyword(keyword, "ZEPH")) {
        *kind = PARSER_ZEPH;
    } else if (FieldIsKeyword(keyword, "KD7730")) {
        *kind = PARSER_KD7730;
    } else {
        return false;
    }
    return true;
}

int CQZTFlexIODevice::Deliver(CQZTFlexIOPacket& packet) {
    FlexIODataCallback callback;
    int id;
    {
        CQZTLock lock(&stateLock_);
        callback = dataCallback_;
        id = id_;
    }
    packet.SetSourceId(id);
    return callback ? callback(id, &packet) : -1;
}

bool CQZTFlexIODevice::HasDataCallback() const {
    CQZTLock lock(&stateLock_);
    return static_cast<bool>(dataCallback_);
}

void CQZTFlexIODevice::ReportEvent(FlexIODeviceEventKind kind, int error, const std::string& text) {
    FlexIOEventCallback callback;
    FlexIODeviceEvent event;
    {
        CQZTLock lock(&stateLock_);
        callback = eventCallback_;
        event.deviceId = id_;
    }
    if (!callback) return;
    event.kind = kind;
    event.error = error;
    event.text = text;
    callback(event);
}

void CQZTFlexIODevice::ReportFailureOnce(FlexIODeviceEventKind kind, int error, const char* what) {
    if (!ClaimFailureReport()) return;
    ReportEvent(kind, error, error != 0 ? FlexIOSystemErrorText(error) : std::string(what));
}

void CQZTFlexIODevice::LogError(int code) const { errorLog_.Log(code); }
