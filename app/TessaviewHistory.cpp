#include "app/TessaviewHistory.h"

TessaviewHistory::TessaviewHistory(ReceiverHistory& live) : live_(live), charts_(live_) {}
