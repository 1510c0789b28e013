#pragma once
// Where the "File Upload" pane opens the loader the user chose.

#include <QString>

#include "views/ReceiverOptionsUploadDecision.h"

class QWidget;

class UploadLoaderOpener {
  public:
    virtual void OpenLoader(UploadDecision::Action action, const QString& path, QWidget* parent) = 0;

  protected:
    ~UploadLoaderOpener() = default;
};
