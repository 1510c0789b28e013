#pragma once
// Saving the receiver's almanac to a file and injecting one from a file, and the reply each
// waits for, owned by the program: the almanac dialog shows it and forwards the user's actions,
// and hiding the dialog stops nothing. Save asks for one "[ALM1B]" frame and writes the first
// that comes; Inject sends the first valid frame of the file and waits for "[OK]ALM1B" or
// "[??]ALM1B". Neither has a time-out. It sends on the receiver's port and network input and
// reads the replies from the receiver model. UI thread only; never blocks.

#include <string>

#include "receiversetup/AlmanacSessionObserver.h"
#include "receiversetup/SessionReceiverLink.h"
#include "model/ReceiverWindowServices.h"
#include "platform/ObserverList.h"

class AlmanacSession final {
  public:
    // The services outlive the session.
    explicit AlmanacSession(const ReceiverWindowServices& services);
    AlmanacSession(const AlmanacSession&) = delete;
    AlmanacSession& operator=(const AlmanacSession&) = delete;

    // An observer stays until removed and must be removed before it goes.
    void AddObserver(AlmanacSessionObserver* observer) { observers_.Add(observer); }
    void RemoveObserver(AlmanacSessionObserver* observer) { observers_.Remove(observer); }

    // The dialog asks about overwriting an existing file before it calls Save.
    void Save(const std::string& path);
    void Inject(const std::string& path);

    AlmOperation Operation() const { return operation_; }

  private:
    // A packet of "[ALM1B]", "[OK]" or "[??]": name and the whole line or frame as received.
    void OnPacket(const std::string& name, const std::string& data);
    void Complete(const std::string& message);
    void SetOperation(AlmOperation operation);
    void Tell(const std::string& message, bool completed = false);

    SessionReceiverLink link_;
    ObserverList<AlmanacSessionObserver> observers_;
    AlmOperation operation_ = ALM_NONE;
    std::string path_;
};
