#include "daemon/StderrPrompter.h"

PromptAnswer StderrPrompter::Ask(const std::string& text, const std::string&, PromptButtons buttons,
                                 PromptIcon) {
    print_(text);
    switch (buttons) {
        case PromptButtons::Ok:
            return PromptAnswer::Ok;
        case PromptButtons::OkCancel:
            return PromptAnswer::Cancel;
        case PromptButtons::YesNo:
        case PromptButtons::YesNoCancel:
            return PromptAnswer::No;
    }
    return PromptAnswer::Cancel;
}
