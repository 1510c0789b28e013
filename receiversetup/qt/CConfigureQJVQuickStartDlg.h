#pragma once
// "Helioray QuickStart" (template 156): the user enters the antenna's position (or takes the
// receiver's current solution) and the datum, and starts a quick start, which the status dialog
// then follows. The quick-start dialog hides when that run ends with OK.

#include <memory>

#include "dialogbase/CConfigureBaseDlg.h"

class CConfigureQJVQuickStartStatusDlg;
class QuickStartSession;
class CQZTLatLonControl;
class QRadioButton;

class CConfigureQJVQuickStartDlg : public CConfigureBaseDlg {
    Q_OBJECT

  public:
    static constexpr unsigned kTemplateId = 156;
    enum ControlId {
        kLatLon = 1250,
        kItrf = 1579,
        kWgs84 = 1580,
        kUseCurrentSolution = 1183,
        kStart = 1251,
    };

    // The program's quick-start session outlives the dialog. Created hidden.
    CConfigureQJVQuickStartDlg(const ReceiverWindowServices& services, QuickStartSession& session,
                               QWidget* parent);
    ~CConfigureQJVQuickStartDlg() override;

    void OnUseCurrentSolution();
    // Opens the status dialog for the entered position; "Port is not open!" without a link.
    void OnStart();
    CQZTLatLonControl& LatLon() const { return *latLon_; }
    // The running status dialog; null when none runs.
    CConfigureQJVQuickStartStatusDlg* StatusDialog() const { return status_.get(); }

  protected:
    void OnUpdate(const ReceiverUpdate& update) override;

  private:
    void OnStatusFinished(int result);

    QuickStartSession& session_;
    CQZTLatLonControl* latLon_ = nullptr;
    QRadioButton* itrf_ = nullptr;
    QRadioButton* wgs84_ = nullptr;
    std::unique_ptr<CConfigureQJVQuickStartStatusDlg> status_;
};
