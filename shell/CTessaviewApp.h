#pragma once
// The application: start-up and shut-down around the main frame, the About box and the two
// manual commands.

#include <QIcon>
#include <QObject>
#include <QString>
#include <memory>

#include "flexio/ReceiverWindowServices.h"
#include "platform/ProfileStore.h"
#include "shell/AppCommands.h"
#include "shell/AppState.h"

class CMainFrame;
class ConnectionStateAdapter;
class DeviceShutdown;
class LogFileDevice;
class MainFrameParts;
class ReceiverPortControl;

class CTessaviewApp : public QObject, public AppCommands {
    Q_OBJECT

  public:
    // Document numbers of the manuals, matched anywhere in a file name.
    static constexpr const char* kUserGuideNumber = "KM7510-UG";
    static constexpr const char* kTechnicalReferenceNumber = "KM7510-TRM";

    // The services, the roles of the program's I/O layer the frame and the shut-down use, and parts
    // (the program's views and dialogs; null: none) outlive the application object. profile null:
    // the per-user INI file of the program.
    CTessaviewApp(const ReceiverWindowServices& services, ReceiverPortControl& port, LogFileDevice& log,
                  DeviceShutdown& devices, std::unique_ptr<ProfileStore> profile, MainFrameParts* parts);
    ~CTessaviewApp() override;

    // Creates and shows the main frame, and lets the I/O layer's connection events update the
    // application state. False ends the program.
    bool InitInstance();
    // Closes every device of the I/O layer and destroys the frame. The I/O layer's owner destroys
    // it after.
    int ExitInstance();

    CMainFrame* GetMainWnd() const { return mainWnd_.get(); }
    AppState& GetAppState() { return state_; }
    ProfileStore& GetProfileStore();

    void OnAppAbout() override;
    void OnUserGuide() override;
    void OnTechnicalReference() override;
    void OpenManualPdf(const QString& documentNumber);

    QIcon GetBigIcon() const { return bigIcon_; }
    QString GetLastErrorText() const { return lastErrorText_; }

  private:
    void ReportShutdownException(const char* text);

    QIcon bigIcon_;
    bool exceptionReported_ = false;
    QString lastErrorText_;
    std::unique_ptr<ProfileStore> profile_;
    MainFrameParts* parts_;
    const ReceiverWindowServices services_;
    ReceiverPortControl& port_;
    LogFileDevice& log_;
    DeviceShutdown& devices_;
    AppState state_;
    std::unique_ptr<ConnectionStateAdapter> connectionState_;
    std::unique_ptr<CMainFrame> mainWnd_;
};
