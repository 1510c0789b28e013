#pragma once
// How the multi-image download names its states and events in its trace: the text of a state
// change, of a run of the state machine, of a timer tick and of a decoded reply, per state; and
// the name of the event a run was asked with. Unknown numbers have their own texts.

struct UnifileStateNames {
    const char* change;
    const char* run;
    const char* tick;
    const char* reply;
};

const UnifileStateNames& UnifileStateNamesOf(int state);
const char* UnifileEventName(int event);
