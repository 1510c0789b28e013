#pragma once
// The message-box icon of a loader engine's message.

#include "loaders/LoaderHost.h"
#include "platform/Prompter.h"

PromptIcon PromptIconOf(LoaderHost::Icon icon);
