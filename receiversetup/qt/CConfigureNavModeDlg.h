#pragma once
// "Set Navigation Modes" (template 167): switches the receiver's three differential correction
// sources on or off with "[PRDGPSMODE]" and shows the states the receiver reports.

#include <array>

#include "receiversetup/NavigationModes.h"
#include "dialogbase/CConfigureBaseDlg.h"

class QRadioButton;

class CConfigureNavModeDlg : public CConfigureBaseDlg {
    Q_OBJECT

  public:
    static constexpr unsigned kTemplateId = 167;
    enum ControlId {
        kRtcmOn = 1267,
        kRtcmOff = 1270,
        kSbasOn = 1271,
        kSbasOff = 1300,
        kHelioOn = 1303,
        kHelioOff = 1304,
        kApply = 1265,
        kRetrieve = 1030,
    };

    // Created hidden.
    CConfigureNavModeDlg(const ReceiverWindowServices& services, QWidget* parent);

    // One command per row: ON when the row's ON button is selected, otherwise OFF.
    void ApplyModes();
    // Clears every button and asks the receiver for its settings.
    void RetrieveModes();

  protected:
    void OnUpdate(const ReceiverUpdate& update) override;
    void accept() override;

  private:
    struct ButtonPair {
        QRadioButton* on = nullptr;
        QRadioButton* off = nullptr;
    };
    void SetRow(const ButtonPair& pair, bool on);

    std::array<ButtonPair, kDiffSourceCount> pairs_;
};
