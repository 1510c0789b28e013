#pragma once
// Faults told one box at a time: texts that come while a box is due or up are gathered and shown
// together in the next one, so a burst never stacks boxes and none of its texts is lost.

#include <string>
#include <vector>

class GatheredNotices {
  public:
    // Gathers a text; true when the caller is to schedule a showing (none is due or up).
    bool Add(const std::string& text);
    // The texts gathered since the last take, one per line, and starts a new gathering. Empty when
    // there are none, which also ends the showing: the next Add asks for a new one.
    std::string Take();

  private:
    std::vector<std::string> texts_;
    bool showing_ = false;
};
