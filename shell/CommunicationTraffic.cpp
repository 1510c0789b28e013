#include "shell/CommunicationTraffic.h"

#include <optional>
#include <string>
#include <utility>

#include "model/ReceiverUpdate.h"
#include "shell/CommunicationLineText.h"
#include "shell/PaneImages.h"
#include "widgets/PacketText.h"

CommunicationTraffic::CommunicationTraffic(TimeOfDayClock clock) : clock_(std::move(clock)) {}

int CommunicationTraffic::AddReceived(const ReceiverUpdate& packet) {
    if (!journal_.IsListening()) return -1;
    const std::optional<std::string> text = CommunicationLineText::ReceivedText(packet);
    if (!text) return -1;
    // The count is the system's signed 16-bit one; packets are far shorter than 32768 bytes.
    const auto count = static_cast<int16_t>(packet.length);
    return journal_.Add({kPaneImageIncoming, kPaneImageIncomingSelected,
                         CommunicationLineText::Line(*text, count, clock_())});
}

int CommunicationTraffic::AddSent(const char* bytes, size_t count) {
    if (!journal_.IsListening()) return -1;
    // A text listed whole keeps its line end, which a one-line item cannot show.
    const std::string text = PacketText::WithoutLineEnds(CommunicationLineText::SentText(bytes, count));
    return journal_.Add({kPaneImageOutgoing, kPaneImageOutgoingSelected,
                         CommunicationLineText::Line(text, static_cast<int16_t>(count), clock_())});
}
