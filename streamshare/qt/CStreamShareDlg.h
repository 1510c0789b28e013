#pragma once
// "Share": the small window of the connection dialog that starts and stops the server sharing the
// receiver's stream over TCP and shows it live. The program's StreamShareSession holds the server;
// this window hands it the choices, which it remembers in the profile store, and shows its status.
// Below, where the program has one, its gpsd server (CGpsdShareBox).

#include <QDialog>

#include "streamshare/StreamShareObserver.h"

class CGpsdShareBox;
class GpsdShareControl;
class ProfileStore;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class StreamShareSession;
struct StreamShareSettings;

class CStreamShareDlg final : public QDialog, private StreamShareObserver {
    Q_OBJECT

  public:
    enum ControlId {
        kPortSpin = 1,
        kAllInterfaces,
        kNmeaOnly,
        kClientsMaySend,
        kStart,
        kStop,
        kStatusLine,
        kClientList,
        kRtcm3Only,
    };

    // The session and the profile outlive the window. Created hidden.
    CStreamShareDlg(StreamShareSession& session, ProfileStore& profile, QWidget* parent);
    ~CStreamShareDlg() override;

    QWidget* Control(int id) const;
    // Adds the gpsd server's part once; it outlives the window.
    void AddGpsdChoice(GpsdShareControl& gpsd);
    // Null until AddGpsdChoice.
    CGpsdShareBox* GpsdBox() const { return gpsdBox_; }

    void OnStart();
    void OnStop();

  private:
    void ShowShareRunning(bool running) override;
    void ShowShareStatus(const StreamShareStatus& status) override;
    void ShowChoices(const StreamShareSettings& settings);
    StreamShareSettings Choices() const;

    StreamShareSession& session_;
    ProfileStore& profile_;
    QSpinBox* port_ = nullptr;
    QCheckBox* allInterfaces_ = nullptr;
    QCheckBox* nmeaOnly_ = nullptr;
    QCheckBox* rtcm3Only_ = nullptr;
    QCheckBox* clientsMaySend_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* stop_ = nullptr;
    QLabel* status_ = nullptr;
    QListWidget* clients_ = nullptr;
    CGpsdShareBox* gpsdBox_ = nullptr;
};
