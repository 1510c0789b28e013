#pragma once
// "Channel Status": the tracked satellites of "[CHNLSTATUS1B]" in three lists (GPS, GLONASS,
// SBAS), each in its own pane, one row per satellite and one column group per signal.

#include <array>

#include "views/CMessageViewBase.h"
#include "views/ChannelStatusModel.h"
#include "views/ShownRefresh.h"

class CListCtrlEx;

class CNewMessageViewChannelStatus : public CMessageViewBase {
    Q_OBJECT

  public:
    static constexpr int kGpsPane = 7760;
    static constexpr int kGlonassPane = 7761;
    static constexpr int kSbasPane = 7762;

    // The services outlive the view.
    CNewMessageViewChannelStatus(const ReceiverWindowServices& services, ReceiverModel& model,
                                 QWidget* owner);

    CListCtrlEx* List(ChannelStatusModel::List list) const { return lists_[list]; }
    const ChannelStatusModel& Model() const { return model_; }

  protected:
    void OnUpdate(const ReceiverUpdate& update) override;
    QWidget* OnPaneWindowRequest(int paneId) override;
    void OnPaneRefresh(int paneId) override;

  private:
    void SetUpList(ChannelStatusModel::List list);
    void ShowModel();
    static int ListOfPane(int paneId);

    ChannelStatusModel model_;
    std::array<CListCtrlEx*, ChannelStatusModel::kListCount> lists_{};
    ShownRefresh refresh_{*this, [this] { ShowModel(); }};
};
