#include "shell/CTerminalWnd.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>

#include "platform/MessageRouter.h"
#include "platform/Prompter.h"
#include "shell/CInputByFile.h"
#include "shell/CPaneStripButton.h"
#include "shell/CPaneTrafficList.h"
#include "shell/PaneImages.h"
#include "shell/TerminalProfileKeywords.h"
#include "shell/TerminalReplyKeyword.h"
#include "shell/TerminalScriptReader.h"

namespace {

constexpr unsigned kFollowedInputs =
    ReceiverSubscriptions::kSerialSource | ReceiverSubscriptions::kNetworkSource;

// Index into typed_.
size_t IndexOf(ReceiverInput input) { return input == ReceiverInput::kNetwork ? 1 : 0; }

}  // namespace

CTerminalWnd::CTerminalWnd(const ReceiverWindowServices& services, QWidget* parent)
    : QWidget(parent),
      services_(services),
      handle_(services.router.Register(this)),
      strip_(new QFrame(this)),
      tree_(new CPaneTrafficList(output_.Journal(), kTreeId, this)),
      edit_(new QLineEdit(this)),
      clearButton_(new CPaneStripButton(kClearButtonId, 0, this)),
      scriptButton_(new CPaneStripButton(kScriptButtonId, 1, this)),
      pauseButton_(new CPaneStripButton(kPauseButtonId, 2, this)),
      sendButton_(new QPushButton(QStringLiteral("Send"), this)),
      sender_(services.link, handle_, kFollowedInputs) {
    setObjectName(QStringLiteral("Window%1").arg(kControlId));
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(edit_);
    strip_->setObjectName(QStringLiteral("ControlArea"));
    strip_->lower();
    edit_->setObjectName(QStringLiteral("Edit%1").arg(kEditId));
    sendButton_->setObjectName(QStringLiteral("Button%1").arg(kSendButtonId));
    const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    edit_->setFont(font);
    sendButton_->setFont(font);
    clearButton_->SetImage(tree_->Images(), kPaneImageClear);
    scriptButton_->SetImage(tree_->Images(), kPaneImageOpenFolder);
    pauseButton_->SetImage(tree_->Images(), kPaneImagePause);
    ShowScriptState();

    connect(clearButton_, &QToolButton::clicked, this, &CTerminalWnd::OnClear);
    connect(scriptButton_, &QToolButton::clicked, this, &CTerminalWnd::OnRunScript);
    connect(pauseButton_, &QToolButton::clicked, this, &CTerminalWnd::OnToggleListening);
    connect(sendButton_, &QPushButton::clicked, this, &CTerminalWnd::SendTypedCommand);
    connect(edit_, &QLineEdit::returnPressed, this, &CTerminalWnd::SendTypedCommand);
    edit_->installEventFilter(this);
    tree_->installEventFilter(this);

    scriptTimer_.setSingleShot(true);
    connect(&scriptTimer_, &QTimer::timeout, this, [this] {
        runner_.OnTimer();
        ShowScriptState();
    });

    for (std::string_view keyword : TerminalProfileKeywords::kKeywords) standing_.emplace_back(keyword);
    standing_.emplace_back("[OK]");
    standing_.emplace_back("[??]");
    services_.model.AddObserver(*this);
    // Replies on inputs already open are heard from the start.
    services_.model.FollowOpenInputs();
}

CTerminalWnd::~CTerminalWnd() {
    runner_.Stop();
    services_.model.RemoveObserver(*this);
    services_.router.Unregister(handle_);
}

intptr_t CTerminalWnd::OnWindowMessage(WindowMessage&) { return 0; }

void CTerminalWnd::OnReceiverUpdate(const ReceiverUpdate& update) {
    const ReceiverInput input = ReceiverInputOf(services_.link, update.sourceId);
    if (input == ReceiverInput::kNone || !Listens(input, update.sourceId, update.name)) return;
    tree_->Follow(output_.AddReceived(update.data, size_t(update.length)));
}

bool CTerminalWnd::Listens(ReceiverInput input, int deviceId, std::string_view name) const {
    const auto listed = [name](const std::vector<std::string>& names) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    // The keywords typed for an input went with the device they were typed for.
    const Typed& typed = typed_[IndexOf(input)];
    return listed(standing_) || (typed.deviceId == deviceId && listed(typed.names));
}

std::vector<std::string> CTerminalWnd::ReplyKeywords(ReceiverSubscriptions::Source input) const {
    const ReceiverInput kind = input == ReceiverSubscriptions::kNetworkSource ? ReceiverInput::kNetwork
                                                                              : ReceiverInput::kSerial;
    const Typed& typed = typed_[IndexOf(kind)];
    if (typed.deviceId == -1 || ReceiverInputOf(services_.link, typed.deviceId) != kind) return {};
    return typed.names;
}

void CTerminalWnd::FocusCommandEdit() { edit_->setFocus(Qt::OtherFocusReason); }

void CTerminalWnd::AddOutputLine(const std::string& text, bool incoming) {
    tree_->Follow(output_.AddLine(text, incoming));
    // What the user sends is listed at once.
    if (!incoming) tree_->CatchUp();
}

void CTerminalWnd::SendTypedCommand() {
    const std::string text = edit_->text().toLatin1().toStdString();
    history_.Add(text);
    edit_->clear();
    if (text.empty()) return;
    AddOutputLine(text, false);
    if (std::optional<std::string> keyword = TerminalReplyKeyword::For(text)) {
        // Only on the inputs open now: one that opens later does not take it.
        for (ReceiverInput input : {ReceiverInput::kSerial, ReceiverInput::kNetwork}) {
            const int deviceId = input == ReceiverInput::kSerial ? services_.link.GetSerialInputId()
                                                                 : services_.link.GetEthernetInputId();
            if (deviceId == -1) continue;
            Typed& typed = typed_[IndexOf(input)];
            if (typed.deviceId != deviceId) typed = Typed{deviceId, {}};
            typed.names.push_back(*keyword);
        }
    }
    // With no input open nothing is sent, and nothing is said.
    sender_.SendCommand(text + "\r\n");
}

void CTerminalWnd::OnClear() {
    output_.Clear();
    tree_->Clear();
}

void CTerminalWnd::OnToggleListening() {
    // What arrived before the pause is listed at once.
    tree_->CatchUp();
    const bool listening = output_.ToggleListening();
    pauseButton_->SetImage(tree_->Images(), listening ? kPaneImagePause : kPaneImagePlay);
    pauseButton_->SetPushed(!listening);
}

void CTerminalWnd::OnRunScript() {
    if (runner_.IsRunning()) {
        StopScript();
        return;
    }
    if (fileDialog_ == nullptr) {
        fileDialog_ = new CInputByFile(this);
        connect(fileDialog_, &QDialog::accepted, this,
                [this] { RunScriptFile(fileDialog_->GetFilePath().toStdString()); });
    }
    fileDialog_->GetFileEdit()->clear();
    // Not exec(): the terminal keeps showing replies while the dialog is up.
    fileDialog_->open();
}

void CTerminalWnd::RunScriptFile(const std::string& path) {
    TerminalScriptReader::FileResult file = TerminalScriptReader::ReadFile(path);
    if (!file.ok) {
        services_.prompter.Ask(file.errorText, "Tessaview", PromptButtons::Ok, PromptIcon::None);
        return;
    }
    runner_.Start(std::move(file.script));
    ShowScriptState();
}

void CTerminalWnd::StopScript() {
    runner_.Stop();
    ShowScriptState();
}

void CTerminalWnd::ShowScriptState() {
    const bool running = runner_.IsRunning();
    scriptButton_->SetImage(tree_->Images(), running ? kPaneImageClear : kPaneImageOpenFolder);
    scriptButton_->SetPushed(running);
    scriptButton_->setToolTip(running ? QStringLiteral("Stop the script")
                                      : QStringLiteral("Send a script file"));
}

void CTerminalWnd::SendScriptLine(const std::string& text) { sender_.SendCommand(text); }

void CTerminalWnd::ShowScriptLine(const std::string& text) { AddOutputLine(text, false); }

void CTerminalWnd::StartScriptTimer(int milliseconds) { scriptTimer_.start(milliseconds); }

void CTerminalWnd::CancelScriptTimer() { scriptTimer_.stop(); }

bool CTerminalWnd::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == edit_ && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        const std::optional<std::string> entry = key->key() == Qt::Key_Up ? history_.Up() : history_.Down();
        if (entry) {
            // The caret stays where it was.
            const int caret = edit_->cursorPosition();
            edit_->setText(QString::fromLatin1(entry->data(), qsizetype(entry->size())));
            edit_->setCursorPosition(qMin(caret, edit_->text().size()));
        }
        return true;
    }
    if (watched == tree_ && key->matches(QKeySequence::Copy)) {
        if (tree_->currentIndex().isValid()) QApplication::clipboard()->setText(tree_->CurrentText());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CTerminalWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int width = event->size().width();
    const int height = event->size().height();
    strip_->setGeometry(0, 0, kStripWidth, height);
    tree_->setGeometry(kStripWidth, 0, qMax(0, width - kStripWidth), qMax(0, height - kEditHeight));
    edit_->setGeometry(kStripWidth, height - kEditHeight, qMax(0, width - kSendWidth - kStripWidth),
                       kEditHeight);
    sendButton_->setGeometry(width - kSendWidth, height - kEditHeight, kSendWidth, kEditHeight);
}
