#include "shell/CCommunicationWnd.h"

#include <QLabel>
#include <QResizeEvent>
#include <memory>

#include "flexio/FlexIOMessages.h"
#include "flexio/ReceiverInput.h"
#include "platform/MessageRouter.h"
#include "shell/CPaneStripButton.h"
#include "shell/CPaneTrafficList.h"
#include "shell/PaneImages.h"

CCommunicationWnd::CCommunicationWnd(const ReceiverWindowServices& services, TimeOfDayClock clock,
                                     QWidget* parent)
    : QWidget(parent),
      services_(services),
      handle_(services.router.Register(this)),
      traffic_(std::move(clock)),
      strip_(new QLabel(QStringLiteral("ControlArea"), this)),
      tree_(new CPaneTrafficList(traffic_.Journal(), kTreeId, this)),
      clearButton_(new CPaneStripButton(kClearButtonId, 0, this)),
      pauseButton_(new CPaneStripButton(kPauseButtonId, 1, this)) {
    setObjectName(QStringLiteral("Window%1").arg(kControlId));
    strip_->setObjectName(QStringLiteral("ControlArea"));
    // The strip is a backdrop for the buttons; its own text stays out of sight.
    strip_->setTextFormat(Qt::PlainText);
    strip_->setStyleSheet(QStringLiteral("color: transparent;"));
    strip_->lower();
    clearButton_->SetImage(tree_->Images(), kPaneImageClear);
    pauseButton_->SetImage(tree_->Images(), kPaneImagePause);
    connect(clearButton_, &QToolButton::clicked, this, &CCommunicationWnd::OnClear);
    connect(pauseButton_, &QToolButton::clicked, this, &CCommunicationWnd::OnToggleListening);

    services_.events.RegisterEventWindow(handle_);
    services_.model.AddObserver(*this);
    // Inputs already open are heard from the start, not only after their next opening.
    services_.model.FollowOpenInputs();
}

CCommunicationWnd::~CCommunicationWnd() {
    services_.model.RemoveObserver(*this);
    services_.events.UnregisterEventWindow(handle_);
    services_.router.Unregister(handle_);
}

intptr_t CCommunicationWnd::OnWindowMessage(WindowMessage& msg) {
    switch (msg.id) {
        case WM_FLEXIO_COMMAND_SENT:
            return OnCommandSent(msg.wParam, msg.lParam);
        default:
            return 0;
    }
}

void CCommunicationWnd::OnReceiverUpdate(const ReceiverUpdate& update) {
    if (!IsReceiverInput(services_.link, update.sourceId)) return;
    tree_->Follow(traffic_.AddReceived(update));
}

intptr_t CCommunicationWnd::OnCommandSent(uintptr_t byteCount, intptr_t bytes) {
    if (bytes == 0) return 0;
    tree_->Follow(traffic_.AddSent(reinterpret_cast<const char*>(bytes), size_t(byteCount)));
    return 1;
}

void CCommunicationWnd::OnClear() {
    traffic_.Clear();
    tree_->Clear();
}

void CCommunicationWnd::OnToggleListening() {
    // What arrived before the pause is listed at once.
    tree_->CatchUp();
    const bool listening = traffic_.ToggleListening();
    // Resumed, the pane lists the packets of the inputs open now at once.
    if (listening) services_.model.FollowOpenInputs();
    pauseButton_->SetImage(tree_->Images(), listening ? kPaneImagePause : kPaneImagePlay);
    pauseButton_->SetPushed(!listening);
}

void CCommunicationWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QSize size = event->size();
    strip_->setGeometry(0, 0, kStripWidth, size.height());
    tree_->setGeometry(kStripWidth, 0, qMax(0, size.width() - kStripWidth), size.height());
}
