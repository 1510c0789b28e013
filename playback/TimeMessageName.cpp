#include "playback/TimeMessageName.h"

std::string TimeMessageName::Resolve(bool binaryMessageChosen, const std::string& typed) {
    if (!binaryMessageChosen) return kDefault;
    if (typed.empty()) return {};
    std::string name = typed;
    if (name.front() != '[') name.insert(name.begin(), '[');
    if (name.back() != ']') name.push_back(']');
    return name;
}
