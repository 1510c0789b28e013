#pragma once
// The NTRIP client's live status in its dialog: state, last error, bytes, rate, age of the last
// data, broken frames, the RTCM 3 messages seen with their counts, and the base station with its
// distance to the receiver. Every text is plain; the age is read against the session's clock.

#include <QGroupBox>
#include <cstdint>

#include "ntrip/NtripClientStatus.h"

class Clock;
class QLabel;
class QTableWidget;

class NtripStatusPane : public QGroupBox {
    Q_OBJECT

  public:
    enum ControlId {
        kState = 2640,
        kLastError = 2641,
        kBytes = 2642,
        kRate = 2643,
        kAge = 2644,
        kBrokenFrames = 2645,
        kMessages = 2646,
        kBasePosition = 2647,
        kBaseDistance = 2648,
    };
    enum MessageColumn { kMessageNumber = 0, kMessageName = 1, kMessageCount = 2, kMessageColumnCount = 3 };

    // clock: the session's; it outlives the pane.
    NtripStatusPane(const Clock& clock, QWidget* parent);

    void Show(const NtripClientStatus& status);
    // The age of the last data as the clock reads now, or when the client stopped.
    void RefreshAge();
    const NtripClientStatus& Shown() const { return status_; }

  private:
    // A row of the form with its value: made, or a plain label when none is given.
    QLabel* AddValue(class QFormLayout& form, const QString& label, int id, QLabel* made = nullptr);
    void ShowMessages();

    const Clock& clock_;
    NtripClientStatus status_;
    QLabel* state_;
    QLabel* lastError_;
    QLabel* bytes_;
    QLabel* rate_;
    QLabel* age_;
    QLabel* brokenFrames_;
    QLabel* basePosition_;
    QLabel* baseDistance_;
    QTableWidget* messages_;
};
