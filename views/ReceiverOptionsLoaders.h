#pragma once
// The loaders the receiver-options view opens that the composition root makes: the
// gravity-model and user-geoid loader dialogs (hidden, modeless, owned by their parent) and the
// modal multi-image loader run. An empty maker means that loader is not part of the program.

#include <QString>
#include <functional>

class QDialog;
class QWidget;

struct ReceiverOptionsLoaders {
    std::function<QDialog*(QWidget* parent)> makeGravityModelLoader;
    std::function<QDialog*(QWidget* parent)> makeUserGeoidLoader;
    std::function<void(const QString& path, QWidget* parent)> runMultiImageLoader;
};
