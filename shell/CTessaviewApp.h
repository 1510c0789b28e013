#pragma once
// The application: start-up and shut-down around the main frame, the About box and the two
// manual commands.

#include <QIcon>
#include <QObject>
#include <QString>
#include <memory>

#include "platform/ProfileStore.h"
#include "platform/Prompter.h"
#include "shell/AppCommands.h"
#include "shell/AppState.h"

class CMainFrame;
class CQZTFlexIOConfigurator;
class ConnectionStateAdapter;
class MainFrameParts;

class CTessaviewApp : public QObject, public AppCommands {
    Q_OBJECT

  public:
    // Document numbers of the manuals, matched anywhere in a file name.
    static constexpr const char* kUserGuideNumber = "KM7510-UG";
    static constexpr const char* kTechnicalReferenceNumber = "KM7510-TRM";

    // profile null: the per-user INI file of the program. parts: the program's views and dialogs
    // (null: none), io: the program's I/O layer and prompter: its message boxes, all outliving
    // the application object.
    CTessaviewApp(std::unique_ptr<ProfileStore> profile, MainFrameParts* parts, CQZTFlexIOConfigurator& io,
                  Prompter& prompter);
    ~CTessaviewApp() override;

    // Creates and shows the main frame, and lets the I/O layer's connection events update the
    // application state. The window-message router is installed before. False ends the program.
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
    CQZTFlexIOConfigurator& io_;
    Prompter& prompter_;
    AppState state_;
    std::unique_ptr<ConnectionStateAdapter> connectionState_;
    std::unique_ptr<CMainFrame> mainWnd_;
};
