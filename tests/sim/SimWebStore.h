#pragma once
// The receiver's web-page drive for a simulated receiver: answers "[WEBLOADB]" blocks in
// application mode (ping with 16- or 32-bit counts, file setup, data, CRC check against what
// arrived, write to the drive) and keeps the files written, so a test compares them with the
// folder. Faults: a CRC refused, a reply dropped. Safe from any thread.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class SimulatedReceiverProtocol;

class SimWebStore {
  public:
    static void Install(SimulatedReceiverProtocol& protocol, const std::shared_ptr<SimWebStore>& store);

    // The ping answer announces 32-bit counts.
    void SetWideCounts(bool wide);
    // The next `times` CRC checks are refused even when the CRC matches.
    void RefuseCrc(int times);
    // The next `times` replies with this function are not sent.
    void DropReplies(uint8_t function, int times);

    std::string Receive(const std::string& arguments);

    // Files written to the drive, by target name.
    std::map<std::string, std::string> Drive() const;
    // Sizes of the data blocks received, in order.
    std::vector<uint32_t> ChunkSizes() const;
    int Setups() const;

  private:
    std::string Reply(uint8_t function, bool ok, const std::string& text = "");

    mutable std::mutex mutex_;
    bool wideAnnounced_ = false;
    bool wide_ = false;
    int crcRefusals_ = 0;
    std::map<uint8_t, int> drops_;
    std::string name_;
    uint32_t size_ = 0;
    std::string file_;
    std::map<std::string, std::string> checked_;
    std::map<std::string, std::string> drive_;
    std::vector<uint32_t> chunks_;
    int setups_ = 0;
};
