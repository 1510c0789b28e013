#pragma once
// "NMEA": the rate at which the receiver outputs each NMEA sentence, set from its output listing
// and changed by the user, and the latest sentence of each kind, in two tables ("Limited
// Scheduling Sentences" for the almanac sentences, "All Other Sentences").


#include "views/CMessageViewBase.h"
#include "views/NmeaRateModel.h"
#include "views/ShownRefresh.h"

class NmeaRateReport;
class QMenu;

class CNewMessageViewNmea : public CMessageViewBase {
    Q_OBJECT

  public:
    static constexpr int kAlmanacPane = 7780;
    static constexpr int kRegularPane = 7781;
    // Which table a context menu acts on.
    enum MenuTable { kNoTable = 0, kAlmanacTable = 1, kRegularTable = 2 };
    // Context-menu commands.
    static constexpr int kClearAll = 32814;
    static constexpr int kAllRates1Hz = 32815;
    static constexpr int kAllRatesOnce = 32892;
    static constexpr int kStopAll = 32816;
    static constexpr int kPauseAll = 32817;
    static constexpr int kUnpauseAll = 32818;
    static constexpr const char* kListingRequest = "[OUTPUT]\r\n";

    // The services outlive the view.
    CNewMessageViewNmea(const ReceiverWindowServices& services, ReceiverModel& model, QWidget* owner);

    void OnTabActivated() override;

    // The context menu of a table; its actions run RunMenuCommand on that table.
    QMenu* CreateContextMenu(MenuTable table, QWidget* parent);
    void RunMenuCommand(MenuTable table, int command);

    NmeaRateReport* AlmanacReport() const { return almanacReport_; }
    NmeaRateReport* RegularReport() const { return regularReport_; }
    const NmeaRateModel& Model() const { return model_; }

  protected:
    void OnUpdate(const ReceiverUpdate& update) override;
    QWidget* OnPaneWindowRequest(int paneId) override;
    void OnPaneRefresh(int paneId) override;
    void OnPaneContextMenu(int paneId, const QPoint& screenPoint) override;

  private:
    void ConnectReport(NmeaRateReport* report, NmeaRateTable& table, MenuTable menuTable);
    void PopUpContextMenu(MenuTable table, const QPoint& screenPoint);
    void SendAll(const std::vector<std::string>& commands);
    void Populate();

    NmeaRateModel model_;
    NmeaRateReport* almanacReport_ = nullptr;
    NmeaRateReport* regularReport_ = nullptr;
    ShownRefresh refresh_{*this, [this] { Populate(); }};
};
