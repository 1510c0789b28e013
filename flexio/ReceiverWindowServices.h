#pragma once
// What every window that talks to the receiver is given, in this order: the router its window
// lives on, the receiver's link, the connection events and the prompter that asks its boxes. All
// outlive the window.

#include "flexio/ConnectionEvents.h"
#include "flexio/ReceiverLink.h"
#include "platform/MessageRouter.h"
#include "platform/Prompter.h"

struct ReceiverWindowServices {
    MessageRouter& router;
    ReceiverLink& link;
    ConnectionEvents& events;
    Prompter& prompter;
};
