#include "loaders/qt/LoaderPromptIcon.h"

PromptIcon PromptIconOf(LoaderHost::Icon icon) {
    switch (icon) {
        case LoaderHost::Icon::kInformation:
            return PromptIcon::Information;
        case LoaderHost::Icon::kWarning:
            return PromptIcon::Warning;
        case LoaderHost::Icon::kError:
            return PromptIcon::Error;
    }
    return PromptIcon::None;
}
