#pragma once
// The "Communication" pane: one line for every packet received from the receiver and every
// command sent to it, trimmed beyond 101 lines, with a clear and a pause button on its left
// strip. It lists every packet of the receiver port and the network input that the receiver model
// takes, and the commands the I/O layer tells its event windows of.

#include <QWidget>

#include "model/ReceiverObserver.h"
#include "model/ReceiverWindowServices.h"
#include "platform/MessageTarget.h"
#include "shell/CommunicationTraffic.h"

class CPaneStripButton;
class CPaneTrafficList;
class MessageRouter;
class QLabel;

class CCommunicationWnd : public QWidget, public MessageTarget, private ReceiverObserver {
    Q_OBJECT

  public:
    static constexpr int kControlId = 114;
    static constexpr int kClearButtonId = 108;
    static constexpr int kPauseButtonId = 110;
    static constexpr int kTreeId = 1002;
    static constexpr int kStripWidth = 20;

    // The services outlive the pane.
    CCommunicationWnd(const ReceiverWindowServices& services, TimeOfDayClock clock = TimeOfDay::Now,
                      QWidget* parent = nullptr);
    ~CCommunicationWnd() override;

    WindowHandle GetWindowHandle() const { return handle_; }
    intptr_t OnWindowMessage(WindowMessage& msg) override;

    void OnClear();
    void OnToggleListening();
    bool IsListening() const { return traffic_.IsListening(); }

    CPaneTrafficList* GetTree() const { return tree_; }
    CPaneStripButton* GetClearButton() const { return clearButton_; }
    CPaneStripButton* GetPauseButton() const { return pauseButton_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void OnReceiverUpdate(const ReceiverUpdate& update) override;
    intptr_t OnCommandSent(uintptr_t byteCount, intptr_t bytes);

    const ReceiverWindowServices services_;
    WindowHandle handle_;
    CommunicationTraffic traffic_;
    QLabel* strip_;
    CPaneTrafficList* tree_;
    CPaneStripButton* clearButton_;
    CPaneStripButton* pauseButton_;
};
