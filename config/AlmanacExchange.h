#pragma once
// Saving the receiver's almanac to a file and injecting one from a file, and the reply each
// waits for. Save asks for one "[ALM1B]" frame and writes the first that comes; Inject sends the
// first valid frame of the file and waits for "[OK]ALM1B" or "[??]ALM1B". Neither has a time-out.

#include <string>

#include "config/AlmanacHost.h"

enum AlmOperation : int {
    ALM_NONE = 0,
    ALM_INJECT = 1,
    ALM_SAVE = 2,
};

class AlmanacExchange {
  public:
    explicit AlmanacExchange(AlmanacHost& host) : host_(host) {}

    // The dialog asks about overwriting an existing file before it calls Save.
    void Save(const std::string& path);
    void Inject(const std::string& path);
    // A packet of "[ALM1B]", "[OK]" or "[??]": name and the whole line or frame as received.
    void OnPacket(const std::string& name, const std::string& data);

    AlmOperation Operation() const { return operation_; }

  private:
    void Complete(const std::string& message);

    AlmanacHost& host_;
    AlmOperation operation_ = ALM_NONE;
    std::string path_;
};
