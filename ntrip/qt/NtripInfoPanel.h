#pragma once
// Keeps the information panel's corrections line showing the NTRIP client while it runs (the
// mountpoint and the age of its last data, counted each second), and hands the line back to the
// receiver's own text when it stops, whether or not the client's dialog exists.

#include <QObject>
#include <QTimer>
#include <optional>
#include <utility>

#include "ntrip/NtripClientObserver.h"
#include "ntrip/NtripClientStatus.h"

class Clock;
class InfoPanelTexts;
class NtripClientSession;

class NtripInfoPanel final : public QObject, private NtripClientObserver {
  public:
    // The session, its clock and the panel outlive this object, which observes the session while
    // it lives; made a child of the window that holds the panel, it goes with it.
    NtripInfoPanel(NtripClientSession& session, const Clock& clock, InfoPanelTexts& info, QObject* parent);
    ~NtripInfoPanel() override;
    NtripInfoPanel(const NtripInfoPanel&) = delete;
    NtripInfoPanel& operator=(const NtripInfoPanel&) = delete;

    // What the age tick does: the line as the clock reads now.
    void Refresh();

  private:
    void OnNtripStatus(const NtripClientStatus& status) override;

    NtripClientSession& session_;
    const Clock& clock_;
    InfoPanelTexts& info_;
    QString shown_;
    // What the last status told: a status that changes neither waits for the age tick, so
    // frames arriving many times a second do not repaint the panel each time.
    std::optional<std::pair<NtripClientState, bool>> told_;
    QTimer tick_;
};
