#pragma once
// The receiver's replies about itself, each read by one rule that every reader shares: the model
// into its state, the RINEX engine from a log, the loaders and the windows from the replies they
// wait for. Each reader takes the text after the reply's keyword; a check suffix ("*5A") and the
// line end are no part of a value.

#include <optional>
#include <string>

// "[PRODUCTINFO]VERIDON,12345": the first blank-delimited word of the text (at most 255
// characters of it), cut into pieces at every comma, CR, LF and blank; empty pieces do not count.
// The first piece names the product (the receiver's type), the second is its serial number as it
// stands (empty when the reply gives none).
struct ProductInfoReply {
    std::string product;
    std::string serial;
};
ProductInfoReply ReadProductInfoReply(const std::string& textAfterKeyword);

// "[PING] eth2": the identity of the receiver port the request came in on, upper-cased with every
// blank removed ("ETH2"); "" when the reply names none.
std::string ReadPingPort(const std::string& textAfterKeyword);

// Whether text is fit to pass on as one of the receiver's names: printable ASCII only.
bool IsPrintableIdentityText(const std::string& text);
