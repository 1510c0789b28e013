#pragma once
// A stand-in for the main frame in dialog and view tests: records what the windows tell it and
// answers from the connection settings' defaults.

#include <map>
#include <optional>
#include <vector>

#include "frameapi/CConnectionSettings.h"
#include "frameapi/ConnectionHost.h"
#include "frameapi/InfoPanelTexts.h"
#include "frameapi/ProgramStatus.h"
#include "frameapi/StatusPanes.h"
#include "frameapi/ViewNavigator.h"

class FakeFrame : public StatusPanes,
                  public InfoPanelTexts,
                  public ConnectionHost,
                  public ViewNavigator,
                  public ProgramStatus {
  public:
    void SetConnectedPort(const QString& port) override { connectedPort = port; }
    void SetControlPortText(const QString& text) override { controlPortText = text; }
    void SetLogFile(const QString& path) override { logFile = path; }
    void SetBattery1Status(BatteryState state) override { battery1 = state; }
    void SetBattery2Status(BatteryState state) override { battery2 = state; }
    void SetFirmwareLoadActive(bool active) override { firmwareLoadActive = active; }

    void SetInfoNavigation(const std::vector<QString>& texts) override { navigation = texts; }
    void SetInfoCorrections(const QString& text) override { corrections.push_back(text); }
    void SetInfoAgeLimit(const QString& seconds) override { ageLimits.push_back(seconds); }
    void SetInfoRtkMode(bool isBase, const QString& modeText) override {
        rtkBase = isBase;
        rtkMode = modeText;
    }
    void SetInfoRadioMode(const QString& text) override { radioMode = text; }
    void SetInfoRadioChannel(const QString& text) override { radioChannel = text; }
    void SetInfoNetworkId(const QString& text) override { networkId = text; }

    QString GetConnectionSetting(int index) override {
        auto stored = settings.find(index);
        if (stored != settings.end()) return stored->second;
        return QString::fromLatin1(CConnectionSettings::Default(index));
    }
    void SetConnectionSetting(int index, const QString& value) override { settings[index] = value; }
    void SaveConnectionSettings() override { ++saves; }
    void LoadConnectionSettings() override {}
    void SetEthernetSettings(const QString& value) override { ethernetSettings = value; }
    QString GetEthernetSettings() const override { return ethernetSettings; }
    void SetEthernetTcp(bool tcp) override { ethernetTcp = tcp; }
    bool IsEthernetTcp() const override { return ethernetTcp; }
    void SetBaudRate(int baud) override { baudRates.push_back(baud); }
    ConnectionDialogControl* GetConnectionControl() const override { return connectionControl; }

    void ShowView(int viewId) override { shownViews.push_back(viewId); }
    TabbedView* FindView(int viewId) const override {
        auto view = views.find(viewId);
        return view != views.end() ? view->second : nullptr;
    }

    QString GetTitle() const override { return title; }
    AppMode GetAppMode() const override { return AppMode::Standard; }
    PlaybackState GetSimulationState() const override { return playback; }

    QString connectedPort;
    QString controlPortText;
    QString logFile;
    std::optional<BatteryState> battery1;
    std::optional<BatteryState> battery2;
    bool firmwareLoadActive = false;
    std::vector<QString> navigation;
    // Every text given, in order.
    std::vector<QString> corrections;
    std::vector<QString> ageLimits;
    bool rtkBase = false;
    QString rtkMode;
    QString radioMode;
    QString radioChannel;
    QString networkId;
    std::map<int, QString> settings;
    int saves = 0;
    QString ethernetSettings;
    bool ethernetTcp = false;
    std::vector<int> baudRates;
    ConnectionDialogControl* connectionControl = nullptr;
    std::vector<int> shownViews;
    std::map<int, TabbedView*> views;
    QString title = QStringLiteral("Tessaview");
    PlaybackState playback = PlaybackState::NoPlayback;
};
