#pragma once
// "Receiver Options": the upload pane that opens the loaders and the "Firmware Info" pane filled
// from the receiver's "[VERSION]" reply lines. The loaders come from the composition root.

#include <QString>

#include "views/CMessageViewBase.h"
#include "views/FirmwareVersionTable.h"
#include "views/ReceiverOptionsLoaders.h"
#include "views/ReceiverOptionsUploadDecision.h"
#include "views/UploadLoaderOpener.h"

class CReceiverOptionsPaneFileUpload;
class CReceiverOptionsPaneFirmwareInfo;
class QDialog;

class CNewMessageViewReceiverOptions : public CMessageViewBase, public UploadLoaderOpener {
    Q_OBJECT

  public:
    static constexpr int kUploadPane = 7800;
    static constexpr int kFirmwareInfoPane = 7802;
    static constexpr const char* kVersionRequest = "[VERSION]\r\n";

    // The firmware and web-page loaders are made here, as the view's hidden children. The
    // services, whose prompter asks the panes' boxes, outlive the view.
    CNewMessageViewReceiverOptions(const ReceiverWindowServices& services, ReceiverModel& model,
                                   ReceiverOptionsLoaders loaders, QWidget* owner);

    // Shows the chosen loader, or runs the multi-image loader on path with parent as its owner.
    void OpenLoader(UploadDecision::Action action, const QString& path, QWidget* parent) override;

    CReceiverOptionsPaneFileUpload* UploadPane() const { return upload_; }
    CReceiverOptionsPaneFirmwareInfo* FirmwareInfoPane() const { return firmwareInfo_; }
    // Null when the program has no such loader.
    QDialog* FirmwareLoader() const { return firmwareLoader_; }
    QDialog* WebpageLoader() const { return webpageLoader_; }
    const FirmwareVersionTable& Versions() const { return versions_; }

  protected:
    void OnUpdate(const ReceiverUpdate& update) override;
    QWidget* OnPaneWindowRequest(int paneId) override;
    void OnPaneRefresh(int paneId) override;

  private:
    // The loader dialog, made at its first showing.
    void ShowMadeLoader(QDialog*& dialog, const ReceiverOptionsLoaders::DialogMaker& make);

    ReceiverOptionsLoaders loaders_;
    FirmwareVersionTable versions_;
    CReceiverOptionsPaneFileUpload* upload_ = nullptr;
    CReceiverOptionsPaneFirmwareInfo* firmwareInfo_ = nullptr;
    QDialog* webpageLoader_ = nullptr;
    QDialog* firmwareLoader_ = nullptr;
    QDialog* gravityModelLoader_ = nullptr;
    QDialog* userGeoidLoader_ = nullptr;
};
