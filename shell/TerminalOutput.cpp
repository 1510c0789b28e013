#include "shell/TerminalOutput.h"

#include "shell/PaneImages.h"
#include "widgets/PacketText.h"

int TerminalOutput::AddLine(const std::string& text, bool incoming) {
    if (!journal_.IsListening()) return -1;
    if (incoming)
        return journal_.Add(
            {kPaneImageIncoming, kPaneImageIncomingSelected, PacketText::WithoutLineEnds(text)});
    return journal_.Add({kPaneImageOutgoing, kPaneImageOutgoingSelected, PacketText::WithoutLineEnds(text)});
}

int TerminalOutput::AddReceived(const char* bytes, size_t length) {
    return AddLine(PacketText::FromBytes(bytes, length), true);
}
