#pragma once
// "MEAS1B": the raw measurements of "[MEAS1B]", "[MEAS2B]" and "[MEAS3B]" in three fixed lists
// (GPS, GLONASS, SBAS), each in its own pane.

#include <array>

#include "views/CMessageViewBase.h"
#include "views/ListColumnFitter.h"
#include "views/MeasurementViewModel.h"
#include "views/ShownRefresh.h"

class CListCtrlEx;
class GlonassChannelTable;

class CNewMessageViewMeas1b : public CMessageViewBase {
    Q_OBJECT

  public:
    static constexpr int kGpsPane = 7770;
    static constexpr int kGlonassPane = 7771;
    static constexpr int kSbasPane = 7772;

    // The services and the model outlive the view; GLONASS phases are scaled by the table the
    // model decodes with.
    CNewMessageViewMeas1b(const ReceiverWindowServices& services, ReceiverModel& model, QWidget* owner);

    CListCtrlEx* List(MeasurementViewModel::List list) const { return lists_[list]; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void OnUpdate(const ReceiverUpdate& update) override;
    QWidget* OnPaneWindowRequest(int paneId) override;
    void OnPaneRefresh(int paneId) override;

  private:
    void SetUpList(MeasurementViewModel::List list);
    void ShowModel();

    MeasurementViewModel model_;
    std::array<CListCtrlEx*, MeasurementViewModel::kListCount> lists_{};
    std::array<ListColumnFitter, MeasurementViewModel::kListCount> fitters_;
    ShownRefresh refresh_{*this, [this] { ShowModel(); }};
    bool paneHeightsShared_ = false;
};
