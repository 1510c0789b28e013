#include "shell/CMessageTab.h"

#include <QStyle>
#include <QTabBar>
#include <QToolButton>

#include "frameapi/MessageViewMessages.h"

CMessageTab::CMessageTab(MessageRouter& router, QWidget* parent)
    : QTabWidget(parent), router_(router), handle_(router.Register(this)) {
    setObjectName(QStringLiteral("MessageTab%1").arg(kControlId));
    setDocumentMode(false);
    setMovable(false);
    setUsesScrollButtons(true);
    tabBar()->setSelectionBehaviorOnRemove(QTabBar::SelectRightTab);
    setStyleSheet(colorSet_.StyleSheet());
    connect(this, &QTabWidget::currentChanged, this, &CMessageTab::OnCurrentChanged);
}

CMessageTab::~CMessageTab() {
    disconnect(this, &QTabWidget::currentChanged, this, &CMessageTab::OnCurrentChanged);
    router_.Unregister(handle_);
}

bool CMessageTab::AddView(const QString& title, const int& value, const int& flags, TabbedView* view) {
    if (view) {
        view->SetTitle(title);
        view->ViewWidget()->setParent(this);
        view->ViewWidget()->hide();
    }
    records_.emplace_back(value, flags, view, title);
    return true;
}

int CMessageTab::FindTab(const QWidget* view) const {
    for (int i = 0; i < count(); ++i)
        if (widget(i) == view) return i;
    return -1;
}

bool CMessageTab::HasCloseButton(int index) const {
    return index >= 0 && index < count() && tabBar()->tabButton(index, QTabBar::RightSide) != nullptr;
}

void CMessageTab::ShowViewTab(bool show, const QString&, TabbedView* view) {
    if (!view) return;
    QWidget* page = view->ViewWidget();
    const int existing = FindTab(page);
    if (!show) {
        if (existing < 0) return;
        removeTab(existing);
        page->hide();
        return;
    }
    if (existing >= 0) {
        setCurrentIndex(existing);
        return;
    }
    // Only a tab added while another tab exists gets a close button; the first never does.
    const bool closable = count() > 0;
    const int index = addTab(page, view->GetTitle());
    if (closable) {
        auto* button = new QToolButton(tabBar());
        button->setAutoRaise(true);
        button->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
        button->setIconSize(QSize(10, 10));
        button->setFixedSize(16, 16);
        button->setToolTip(tr("Close"));
        connect(button, &QToolButton::clicked, this, &CMessageTab::OnCloseButtonClicked);
        tabBar()->setTabButton(index, QTabBar::RightSide, button);
    }
    setCurrentIndex(index);
}

void CMessageTab::OnCurrentChanged(int index) {
    QWidget* current = index >= 0 ? widget(index) : nullptr;
    if (current == activeView_) return;
    QPointer<QWidget> previous = activeView_;
    activeView_ = current;
    if (auto* view = dynamic_cast<TabbedView*>(previous.data())) view->OnTabDeactivated();
    if (auto* view = dynamic_cast<TabbedView*>(current)) view->OnTabActivated();
}

const CMessageTab::_CGridItemInternal* CMessageTab::FindRecord(const QWidget* view) const {
    const auto* target = dynamic_cast<const TabbedView*>(view);
    for (const _CGridItemInternal& record : records_)
        if (record.view && record.view == target) return &record;
    return nullptr;
}

void CMessageTab::OnCloseButtonClicked() {
    int index = -1;
    for (int i = 0; i < count(); ++i)
        if (tabBar()->tabButton(i, QTabBar::RightSide) == sender()) index = i;
    if (index < 0) index = currentIndex();
    QWidget* view = widget(index);
    const _CGridItemInternal* record = FindRecord(view);
    if (!record || (record->flags & kFlagKeepOpen)) return;
    // Only the tab goes: the view keeps its subscriptions and can be shown again.
    removeTab(index);
    view->hide();
}

intptr_t CMessageTab::OnShowMessageView(uintptr_t wParam, intptr_t lParam) {
    const auto* record = reinterpret_cast<const _CGridItemInternal*>(lParam);
    if (record) ShowViewTab(wParam != 0, record->title, record->view);
    return 1;
}

intptr_t CMessageTab::OnWindowMessage(WindowMessage& msg) {
    if (msg.id == WM_SHOW_MESSAGE_VIEW) return OnShowMessageView(msg.wParam, msg.lParam);
    return 0;
}
