#include "views/CNewMessageViewReceiverOptions.h"

#include <QDialog>
#include <string>

#include "views/CReceiverOptionsPaneFileUpload.h"
#include "views/CReceiverOptionsPaneFirmwareInfo.h"

CNewMessageViewReceiverOptions::CNewMessageViewReceiverOptions(const ReceiverWindowServices& services,
                                                               ReceiverModel& model,
                                                               ReceiverOptionsLoaders loaders, QWidget* owner)
    : CMessageViewBase(services, model, owner), loaders_(std::move(loaders)) {
    ExceptionReport().Guard(85, [&] {
        upload_ = new CReceiverOptionsPaneFileUpload(services.link, services.prompter, this);
        upload_->SetView(this);
        if (loaders_.makeWebpageLoader) webpageLoader_ = loaders_.makeWebpageLoader(this);
        if (loaders_.makeFirmwareLoader) firmwareLoader_ = loaders_.makeFirmwareLoader(this);
        firmwareInfo_ = new CReceiverOptionsPaneFirmwareInfo(ExceptionReport(), this);
        AddSubscription("[VERSION]");
        CDockingPaneWnd& panes = DockingPanes();
        panes.CreatePane(kUploadPane, QStringLiteral("File Upload"), QSize(600, 300), Qt::TopDockWidgetArea,
                         0);
        panes.CreatePaneNextTo(kFirmwareInfoPane, QStringLiteral("Firmware Info"), QSize(400, 160),
                               kUploadPane, CDockingPaneWnd::Side::Bottom, CDockingPaneWnd::kPaneRefreshable);
        AttachPaneWindows();
    });
}

void CNewMessageViewReceiverOptions::OpenLoader(UploadDecision::Action action, const QString& path,
                                                QWidget* parent) {
    using Action = UploadDecision::Action;
    switch (action) {
        case Action::ShowGravityModelLoader:
            ShowMadeLoader(gravityModelLoader_, loaders_.makeGravityModelLoader);
            return;
        case Action::ShowUserGeoidLoader:
            ShowMadeLoader(userGeoidLoader_, loaders_.makeUserGeoidLoader);
            return;
        case Action::ShowFirmwareLoader:
            ShowMadeLoader(firmwareLoader_, loaders_.makeFirmwareLoader);
            return;
        case Action::ShowWebpageLoader:
            ShowMadeLoader(webpageLoader_, loaders_.makeWebpageLoader);
            return;
        case Action::RunMultiImageLoader:
            loaders_.runMultiImageLoader(path, parent);
            return;
        case Action::Refuse:
            return;
    }
}

void CNewMessageViewReceiverOptions::ShowMadeLoader(QDialog*& dialog,
                                                    const ReceiverOptionsLoaders::DialogMaker& make) {
    if (dialog == nullptr && make) dialog = make(this);
    if (dialog != nullptr) dialog->show();
}

void CNewMessageViewReceiverOptions::OnUpdate(const ReceiverUpdate& update) {
    ExceptionReport().Guard(86, [&] {
        if (update.id != MessageId::kVersion) return;
        // The model split the line into its state before telling the view.
        const std::optional<VersionLine>& line = Services().model.State().identity.lastLine;
        if (line) versions_.Apply(*line);
    });
    // Also after a reported failure, which the pane then shows.
    firmwareInfo_->Show(versions_);
}

QWidget* CNewMessageViewReceiverOptions::OnPaneWindowRequest(int paneId) {
    if (paneId == kUploadPane) return upload_;
    if (paneId == kFirmwareInfoPane) return firmwareInfo_;
    return nullptr;
}

void CNewMessageViewReceiverOptions::OnPaneRefresh(int paneId) {
    if (paneId != kFirmwareInfoPane) return;
    versions_.Clear();
    firmwareInfo_->Show(versions_);
    SendCommand(kVersionRequest);
}
