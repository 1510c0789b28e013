#pragma once
// The firmware loader dialog (template 151, "Load Receiver Firmware"): the image file, the upload
// speed, the target board, buffer size, boot loader and the force-load option. While shown it
// pings the receiver to learn which port the PC is on; with no answer in the first second it
// offers the force-load path for a unit whose firmware does not run. Load runs the upload in the
// modal progress window. Modeless and created hidden; its owner shows it.

#include <QString>

#include "loaders/FirmwareLoadOptions.h"
#include "loaders/qt/CLoaderProbeDlg.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CConfigureLoadFirmwareDlg : public CLoaderProbeDlg {
    Q_OBJECT

  public:
    static constexpr unsigned kTemplateId = 151;
    enum ControlId {
        kFileEdit = 1006,
        kBaudList = 1142,
        kTargetList = 1137,
        kBufferList = 1444,
        kBootList = 1139,
        kWindowList = 1417,
        kWindowLabel = 1422,
        kOptionsButton = 1184,
        kForceLoad = 1431,
        kLoadButton = 1210,
    };
    static const char* const kForceLoadQuestion;

    // The services, the program's loader session, receiverPort (the port the upload runs on) and
    // the clock must outlive the dialog.
    CConfigureLoadFirmwareDlg(const ReceiverWindowServices& services, LoaderSession& session,
                              const ReceiverPortSettings& receiverPort, const Clock& clock, QWidget* parent);

    QWidget* Control(int id) const;
    bool ForceLoad() const { return forceLoad_; }
    // The upload the Load button would start.
    FirmwareLoadOptions LoadOptions() const;

    void OnLoad();
    void OnOptions();

  protected:
    void OnCloseClicked() override;

  private:
    void BuildControls();
    void SendPings() override;
    void OnPortReply(uint8_t portId) override;
    // Offers the force-load path.
    void OnSilent() override;
    void OnTargetChanged();
    void HideOptions();

    bool moreOptions_ = false;
    bool forceLoad_ = false;

    QLineEdit* file_ = nullptr;
    QComboBox* baud_ = nullptr;
    QComboBox* target_ = nullptr;
    QComboBox* buffer_ = nullptr;
    QComboBox* boot_ = nullptr;
    QComboBox* window_ = nullptr;
    QLabel* windowLabel_ = nullptr;
    QPushButton* options_ = nullptr;
    QCheckBox* forceLoadBox_ = nullptr;
};
