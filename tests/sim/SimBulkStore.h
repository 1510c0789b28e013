#pragma once
// The receiver's geoid-table store for a simulated receiver: answers "[LOADBULKB]" Setup, Data and
// Data_End frames with unpadded acknowledgements and refusals, checks frame order, size and check
// value, and keeps the table of the last completed load. A repeat of the frame just stored is
// answered again without storing it twice. Faults: a refusal of a step, a reply dropped, a Data
// acknowledgement sent twice. Safe from any thread.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class SimulatedReceiverProtocol;

class SimBulkStore {
  public:
    static void Install(SimulatedReceiverProtocol& protocol, const std::shared_ptr<SimBulkStore>& store);

    // A reply frame as the receiver sends it: keyword, length, kind, step, table type, fields.
    static std::string ReplyFrame(uint8_t kind, uint8_t step, uint8_t tableType,
                                  const std::vector<uint8_t>& fields = {});

    // The next frame of this step is refused with errorType (and, for error type 1 on Data or
    // Data_End, the last frame stored).
    void Refuse(uint8_t step, uint8_t errorType);
    // The next `times` replies to this step are not sent.
    void DropReplies(uint8_t step, int times);
    // The acknowledgement of this Data frame is sent twice.
    void RepeatAck(uint32_t frameNumber);

    std::string Receive(const std::string& arguments);

    // The table bytes of the last load whose Data_End was accepted, and its table type.
    std::vector<uint8_t> Stored() const;
    int StoredType() const;
    // Frames received per step (resends included).
    int Received(uint8_t step) const;

  private:
    std::string Answer(uint8_t step, std::string reply);
    std::string Ack(uint8_t step, const std::vector<uint8_t>& fields = {});
    std::string Nak(uint8_t step, uint8_t errorType);
    uint32_t CheckValue() const;

    mutable std::mutex mutex_;
    std::map<uint8_t, uint8_t> refusals_;
    std::map<uint8_t, int> drops_;
    uint32_t repeatAck_ = 0;
    std::map<uint8_t, int> received_;
    uint8_t type_ = 0;
    uint16_t frames_ = 0;
    uint32_t total_ = 0;
    uint32_t lastFrame_ = 0;
    std::vector<uint8_t> loading_;
    std::vector<uint8_t> stored_;
    int storedType_ = -1;
};
