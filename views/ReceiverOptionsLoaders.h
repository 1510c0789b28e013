#pragma once
// The loaders the receiver-options view opens, made by the composition root: the firmware and
// web-page loader dialogs (made with the view), the gravity-model and user-geoid loader dialogs
// (made when first chosen), all hidden, modeless and owned by their parent, and the modal
// multi-image loader run.

#include <QString>
#include <functional>

class QDialog;
class QWidget;

struct ReceiverOptionsLoaders {
    using DialogMaker = std::function<QDialog*(QWidget* parent)>;

    DialogMaker makeFirmwareLoader;
    DialogMaker makeWebpageLoader;
    DialogMaker makeGravityModelLoader;
    DialogMaker makeUserGeoidLoader;
    std::function<void(const QString& path, QWidget* parent)> runMultiImageLoader;
};
