#pragma once
// The loaders the receiver-options view opens that the composition root makes: the
// gravity-model and user-geoid loader dialogs (hidden, modeless, owned by their parent) and the
// modal multi-image loader run. The view calls each one it is asked to open.

#include <QString>
#include <functional>

class QDialog;
class QWidget;

struct ReceiverOptionsLoaders {
    std::function<QDialog*(QWidget* parent)> makeGravityModelLoader;
    std::function<QDialog*(QWidget* parent)> makeUserGeoidLoader;
    std::function<void(const QString& path, QWidget* parent)> runMultiImageLoader;
};
