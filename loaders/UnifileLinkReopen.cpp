#include "loaders/UnifileLinkReopen.h"

#include "loaders/UnifileWaits.h"
#include "message/TextHelpers.h"

namespace {

// The close wait lasts until T reaches this.
constexpr int kCloseSeconds = 26;
// Over the network the receiver is told of the close until this second, then the link closes on
// the first tick from it on (a late tick may skip the second itself).
constexpr int kEthernetCloseSecond = 5;

}  // namespace

void UnifileLinkReopen::StartClose(bool usb) {
    ethernetClosed_ = false;
    if (!usb) {
        trace_.StateMachine("Run State Machine - ZephWaitUSBPortClose Port is Ethernet; disconnecting");
        trace_.User("We must close and re-open the Ethernet port to be able to maintain the connection");
        return;
    }
    trace_.StateMachine("Run State Machine - ZephWaitUSBPortClose, Port is USB; disconnecting");
    trace_.User("We must close and re-open the USB port to be able to maintain the connection");
    trace_.User("Closing the USB COM port now, ...Please Stand By");
    trace_.EntryExit("Disconnect from the USB Com Port");
    if (!host_.ClosePort()) trace_.Error("Disconnect USB Com Port returned failure status");
}

bool UnifileLinkReopen::CloseTick(bool usb, int t) {
    if (usb) {
        if (t < kCloseSeconds) {
            ShowUnifileWaiting(
                trace_, host_, t, "Waiting for the USB Port to Close, Please Stand By...",
                "Waiting for the USB Port to Close, %u of %u seconds so far, Please Stand By...",
                kCloseSeconds - 1, UnifileWait::FirstText::kUser);
            return false;
        }
        trace_.User("...Finished waiting. Now re-open the USB Port. Please Stand By...");
    } else {
        if (!EthernetCloseTick(t)) return false;
        trace_.User("...Finished waiting. Now re-open the Ethernet Port. Please Stand By...");
    }
    host_.SetStatus("");
    return true;
}

bool UnifileLinkReopen::EthernetCloseTick(int t) {
    if (t < kEthernetCloseSecond) {
        trace_.User("Notifying the Ethernet Link of Pending Close, Please Stand By...");
        if (!host_.SendEthernetCommand("[ETHVCOM]ON,0.0.0.0,0\r\n"))
            trace_.Error("send ETHVCOM message returned FALSE\n");
        return false;
    }
    if (!ethernetClosed_) {
        ethernetClosed_ = true;
        host_.UnsubscribeKeywords();
        trace_.User("Closing the Ethernet port. ...Please Stand By");
        trace_.EntryExit("Disconnect from the Ethernet Port");
        if (!host_.CloseEthernetPort()) trace_.Error("Disconnect Ethernet Port returned failure status");
        return false;
    }
    if (t < kCloseSeconds) {
        host_.SetStatus(
            FormatString("Waiting for the Ethernet Port to Close, %u of %u seconds so far, Please Stand "
                         "By...",
                         unsigned(t), unsigned(kCloseSeconds - 1)));
        return false;
    }
    return true;
}

bool UnifileLinkReopen::Reopen(bool usb, const std::string& serialConfig) {
    bool opened;
    if (usb) {
        trace_.User("connect to the USB Com Port");
        host_.SubscribeKeywords(replyKeywords_);
        opened = host_.OpenPort(serialConfig);
    } else {
        const std::string settings = host_.EthernetSettings();
        trace_.EntryExit(FormatString("Connect to the Ethernet Port() %s", settings.c_str()));
        opened = host_.OpenEthernetPort(settings);
    }
    if (opened) {
        trace_.User(usb ? "Connected to USB Port Successful" : "Connected to Ethernet Port Successful");
        host_.SubscribeKeywords(replyKeywords_);
        return true;
    }
    trace_.User(usb ? "Waiting for the USB Port to Re-Open." : "Waiting for the Ethernet Port to Re-Open.");
    trace_.User("The last downline load succeeded, but the connection may have been lost...");
    trace_.User(usb ? "...you might have to reconnect the port to use the new firmware..."
                    : "...you might have to reconnect the port to use the new firmware.");
    return false;
}
