#pragma once
// The user height map loader dialog (template 189, "Upload User-Defined Height Map"): picks a ".bin"
// grid file, shows its header and refuses a file the receiver cannot take, with the reason in the
// message field, before anything is sent. Start Loading reads the whole map and loads it in the
// modal progress window. Modeless and created hidden; its owner shows it. The file stays open
// between showings until the path changes.

#include <cstdio>
#include <memory>
#include <string>

#include "config/ReceiverPortSettings.h"
#include "config/qt/base/CConfigureBaseDlg.h"
#include "platform/Clock.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class GeoidGridHeader;

class CConfigureLoadGeoid99 : public CConfigureBaseDlg {
    Q_OBJECT

  public:
    static constexpr unsigned kTemplateId = 189;
    enum ControlId {
        kPathEdit = 1404,
        kStartButton = 1405,
        kCloseButton = 1406,
        kRestartCheck = 1407,
        kSouthLatitude = 1408,
        kWestLongitude = 1409,
        kLatitudeSpacing = 1410,
        kRows = 1411,
        kLongitudeSpacing = 1412,
        kColumns = 1413,
        kTotalPoints = 1414,
        kMessage = 1415,
    };

    // The configurator and receiverPort (the port the upload runs on) must outlive the dialog. The clock is
    // taken for a constructor shared by the loader dialogs; this load waits on nothing but the dialog's
    // timer.
    CConfigureLoadGeoid99(QWidget* parent, CQZTFlexIOConfigurator& configurator, const Clock& clock,
                          ReceiverPortSettings& receiverPort);

    QWidget* Control(int id) const;

    void OnPathChanged();
    void OnStart();

  private:
    void BuildControls();
    void ShowHeader(const GeoidGridHeader* header);
    void Refuse(const std::string& text);
    void Browse();

    std::unique_ptr<FILE, int (*)(FILE*)> file_{nullptr, &std::fclose};
    QLineEdit* path_ = nullptr;
    QLineEdit* message_ = nullptr;
    QPushButton* start_ = nullptr;
    QCheckBox* restart_ = nullptr;
    ReceiverPortSettings& receiverPort_;
};
