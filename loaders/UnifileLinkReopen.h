#pragma once
// Closing and re-opening the USB or network link that a receiver's restart breaks, for the
// multi-image download: the close and its wait (over the network the receiver is told first and
// the link closed from the fifth second on), then the re-open with the reply subscriptions anew.

#include <string>
#include <vector>

#include "loaders/UnifileDownloadHost.h"
#include "loaders/tables/UnifileTrace.h"

class UnifileLinkReopen {
  public:
    UnifileLinkReopen(UnifileDownloadHost& host, UnifileTrace& trace, std::vector<std::string> replyKeywords)
        : host_(host), trace_(trace), replyKeywords_(std::move(replyKeywords)) {}

    // Entering the close wait.
    void StartClose(bool usb);
    // A tick of the close wait at T seconds; true once the link may be re-opened.
    bool CloseTick(bool usb, int t);
    // Re-opens the link (USB with serialConfig); false, said in the log, when it would not open.
    bool Reopen(bool usb, const std::string& serialConfig);

  private:
    bool EthernetCloseTick(int t);

    UnifileDownloadHost& host_;
    UnifileTrace& trace_;
    std::vector<std::string> replyKeywords_;
    bool ethernetClosed_ = false;
};
