#include "tests/support/ScriptedPrompter.h"

PromptAnswer ScriptedPrompter::Ask(const std::string& text, const std::string& caption, PromptButtons buttons,
                                   PromptIcon icon) {
    questions.push_back({text, caption, buttons, icon});
    if (beforeAnswer) beforeAnswer();
    if (answers_.empty()) {
        return buttons == PromptButtons::YesNo || buttons == PromptButtons::YesNoCancel ? PromptAnswer::Yes
                                                                                        : PromptAnswer::Ok;
    }
    const PromptAnswer answer = answers_.front();
    answers_.pop_front();
    return answer;
}

bool ScriptedPrompter::OpenDocument(const std::string& path) {
    openedDocuments.push_back(path);
    return openResult_;
}
