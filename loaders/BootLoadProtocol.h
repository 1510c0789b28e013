#pragma once
// The per-image steps both firmware loaders take with a boot loader: command blocks framed under
// the board's keyword ("[BOOTLOADB]", or "[BOOTLOADPIOB]" for the I/O board), the Load Data
// window filled from the S-record image, replies that free its slots, and resends of the blocks
// still unanswered. Every block sent is kept in its slot (commands in slot 0) until a reply frees
// it. Qt-free; sends through the loader host and tells its engine through Report.

#include <cstdint>
#include <cstdio>
#include <string>

#include "loaders/BootLoadBlock.h"
#include "loaders/BootLoadReply.h"
#include "loaders/BootLoadWindow.h"
#include "loaders/LoaderHost.h"
#include "loaders/SRecordReader.h"

class BootLoadProtocol {
  public:
    // Block thresholds of the S-record reader: short blocks, and long blocks over a link that
    // takes no more than these.
    static constexpr int kShortBlockThreshold = 256;
    static constexpr int kLongBlockThreshold = 1386;

    // What the engine hears of the blocks.
    class Report {
      public:
        virtual ~Report() = default;
        // Too long or without its data: nothing was sent or kept. error is the upload block's own
        // text of it.
        virtual void BlockNotBuilt(const BootLoadBlock& block, const std::string& error) = 0;
        virtual void WriteFailed() = 0;
        virtual void BlockSent(uint8_t function, uint8_t pass, uint32_t count, uint32_t address,
                               int slot) = 0;
        virtual void BlockResent(int slot, const BootLoadWindowSlot& kept) = 0;
    };

    enum class Fill {
        kSent,         // the last block read went out
        kNoneFree,     // every slot still waits for its reply
        kLastInFlight, // the image has no more blocks; some still wait for their reply
        kImageEnded,   // the image has no more blocks and every one was answered
        kReadError,    // the reader's error text says why
        kNotBuilt,     // a block could not be built
    };

    BootLoadProtocol(LoaderHost& host, Report& report) : host_(host), report_(report) {}

    // A new image for the navigation or the I/O board: every slot free, no bytes sent.
    void StartImage(bool ioBoard, int windowSize, uint8_t firstPass);
    const char* Keyword() const;
    int WindowSize() const { return window_.Size(); }

    void SendPing(uint32_t softwareType);
    void SendBaud(uint32_t baud);
    void SendSetup(uint32_t lowestAddress, uint32_t highestAddress);
    void SendCheckCrc();
    void SendProgramFlash();
    void SendReset();

    // Sends the image's next blocks into the free slots, stopping at the image's end. The image
    // has ended only once the boot loader has answered for every block, so the CRC check that
    // follows covers them all.
    Fill FillWindow(FILE* image, SRecordReader& reader);
    // Load Data bytes sent of this image.
    uint32_t BytesSent() const { return bytesSent_; }
    // Progress bar and status line for the bytes sent of an image covering lowest to highest; the
    // bar is full once the image is done.
    void ShowProgress(uint32_t lowestAddress, uint32_t highestAddress, bool imageDone = false) const;

    // A reply frees, while data load, the slot of its address (and, with one data byte, its
    // pass); in every other step the whole window.
    void Acknowledge(const BootLoadReply& reply, bool loadingData);
    void ResendUnacknowledged();

  private:
    Fill EndOfImage() const;
    bool Send(uint8_t function, uint8_t pass, uint32_t count, uint32_t address, const uint8_t* data,
              int slot);

    LoaderHost& host_;
    Report& report_;
    BootLoadWindow window_;
    bool ioBoard_ = false;
    bool imageEnded_ = false;
    uint32_t bytesSent_ = 0;
};
