#pragma once
// The "Input Terminal" pane: the user types receiver commands into a one-line edit (Enter or
// "Send"), walks their history with the arrow keys, and reads the sent lines and the receiver's
// text replies in an output list. It lists, of the packets the receiver model takes from the open
// inputs, the general replies "[OK]" and "[??]", the profile keywords, and the bracketed keyword of
// each typed command until that input closes. A script file runs through TerminalScriptRunner on the pane's timer, so the
// program keeps running during its delays; the script button stops a running script.

#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "flexio/ReceiverInput.h"
#include "flexio/ReceiverSubscriptions.h"
#include "model/ReceiverObserver.h"
#include "model/ReceiverWindowServices.h"
#include "platform/MessageTarget.h"
#include "shell/TerminalHistory.h"
#include "shell/TerminalOutput.h"
#include "shell/TerminalScriptHost.h"
#include "shell/TerminalScriptRunner.h"

class CInputByFile;
class CPaneStripButton;
class CPaneTrafficList;
class MessageRouter;
class QFrame;
class QLineEdit;
class QPushButton;

class CTerminalWnd : public QWidget,
                    public MessageTarget,
                    private TerminalScriptHost,
                    private ReceiverObserver {
    Q_OBJECT

  public:
    static constexpr int kControlId = 116;
    static constexpr int kTreeId = 118;
    static constexpr int kEditId = 122;
    static constexpr int kClearButtonId = 125;
    static constexpr int kScriptButtonId = 131;
    static constexpr int kSendButtonId = 132;
    static constexpr int kPauseButtonId = 134;
    static constexpr int kStripWidth = 20;
    static constexpr int kEditHeight = 20;
    static constexpr int kSendWidth = 35;

    // The services outlive the pane.
    explicit CTerminalWnd(const ReceiverWindowServices& services, QWidget* parent = nullptr);
    ~CTerminalWnd() override;

    WindowHandle GetWindowHandle() const { return handle_; }
    intptr_t OnWindowMessage(WindowMessage& msg) override;

    // Puts the keyboard focus in the command edit.
    void FocusCommandEdit();
    void SendTypedCommand();
    void OnClear();
    void OnToggleListening();
    bool IsListening() const { return output_.IsListening(); }
    // Asks for a script file, or stops the script that is running.
    void OnRunScript();
    // Reads the file and starts it; a file that cannot be read is reported in a message box.
    void RunScriptFile(const std::string& path);
    void StopScript();
    bool IsScriptRunning() const { return runner_.IsRunning(); }

    const TerminalHistory& History() const { return history_; }
    // The bracketed names typed while the input (kSerialSource or kNetworkSource) was open, kept
    // until it closes.
    std::vector<std::string> ReplyKeywords(ReceiverSubscriptions::Source input) const;
    CPaneTrafficList* GetOutputTree() const { return tree_; }
    QLineEdit* GetCommandEdit() const { return edit_; }
    QPushButton* GetSendButton() const { return sendButton_; }
    CPaneStripButton* GetScriptButton() const { return scriptButton_; }
    CPaneStripButton* GetPauseButton() const { return pauseButton_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void SendScriptLine(const std::string& text) override;
    void ShowScriptLine(const std::string& text) override;
    void StartScriptTimer(int milliseconds) override;
    void CancelScriptTimer() override;

    void AddOutputLine(const std::string& text, bool incoming);
    void OnReceiverUpdate(const ReceiverUpdate& update) override;
    // Whether the pane lists a packet of that name from the input's device.
    bool Listens(ReceiverInput input, int deviceId, std::string_view name) const;
    void ShowScriptState();

    const ReceiverWindowServices services_;
    const WindowHandle handle_;
    TerminalOutput output_;
    TerminalHistory history_;
    TerminalScriptRunner runner_{*this};
    QTimer scriptTimer_;
    QFrame* strip_;
    CPaneTrafficList* tree_;
    QLineEdit* edit_;
    CPaneStripButton* clearButton_;
    CPaneStripButton* scriptButton_;
    CPaneStripButton* pauseButton_;
    QPushButton* sendButton_;
    CInputByFile* fileDialog_ = nullptr;
    // Sends only: the pane subscribes nothing on the I/O layer.
    ReceiverSubscriptions sender_;
    // The profile keywords, "[OK]" and "[??]", on every input.
    std::vector<std::string> standing_;
    // The keywords typed for one input, and the device they were typed for: they go with it.
    struct Typed {
        int deviceId = -1;
        std::vector<std::string> names;
    };
    // The serial channel's and the network input's.
    std::array<Typed, 2> typed_;
};
