#include "shell/CDockingPaneWnd.h"

#include <QHBoxLayout>
#include <QMainWindow>

#include "shell/CDockingPaneTabbedContainer.h"

CDockingPaneWnd::CDockingPaneWnd() : theme_(std::make_unique<CDockingPaneWndTheme>(false)) {}

CDockingPaneWnd::~CDockingPaneWnd() = default;

void CDockingPaneWnd::InstallDockingPanes(QMainWindow* site) {
    site_ = site;
    RefreshMetrics();
}

void CDockingPaneWnd::SetTheme(std::unique_ptr<CDockingPaneWndTheme> theme) {
    theme_ = std::move(theme);
    RefreshMetrics();
}

void CDockingPaneWnd::RefreshMetrics() {
    theme_->RefreshMetrics();
    if (!site_) return;
    site_->setStyleSheet(theme_->SiteStyleSheet());
    for (auto& [id, pane] : panes_) pane->update();
}

QDockWidget* CDockingPaneWnd::MakePane(int id, const QString& caption, int options) {
    auto* pane = new QDockWidget(caption, site_);
    pane->setObjectName(QStringLiteral("Pane%1").arg(id));
    QDockWidget::DockWidgetFeatures features = QDockWidget::DockWidgetMovable;
    if (!(options & kPaneNoCloseable)) features |= QDockWidget::DockWidgetClosable;
    if (!(options & kPaneNoFloatable)) features |= QDockWidget::DockWidgetFloatable;
    pane->setFeatures(features);
    options_[pane] = options;
    panes_[id] = pane;
    attached_[id] = false;
    if (options & kPaneNoCaption) {
        // An empty title bar of no height hides the caption.
        auto* none = new QWidget(pane);
        auto* layout = new QHBoxLayout(none);
        layout->setContentsMargins(0, 0, 0, 0);
        pane->setTitleBarWidget(none);
    } else {
        pane->setTitleBarWidget(new CDockingPaneTabbedContainer(this, pane));
    }
    return pane;
}

QDockWidget* CDockingPaneWnd::CreatePane(int id, const QString& caption, QSize size, Qt::DockWidgetArea area,
                                         int options) {
    if (!site_) return nullptr;
    QDockWidget* pane = MakePane(id, caption, options);
    site_->addDockWidget(area, pane);
    const Qt::Orientation across =
        (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea) ? Qt::Horizontal : Qt::Vertical;
    site_->resizeDocks({pane}, {across == Qt::Horizontal ? size.width() : size.height()}, across);
    return pane;
}

QDockWidget* CDockingPaneWnd::CreatePaneNextTo(int id, const QString& caption, QSize size, int neighbourId,
                                               Qt::Orientation orientation, int options) {
    QDockWidget* neighbour = FindPane(neighbourId);
    if (!site_ || !neighbour) return nullptr;
    QDockWidget* pane = MakePane(id, caption, options);
    site_->splitDockWidget(neighbour, pane, orientation);
    site_->resizeDocks({pane}, {orientation == Qt::Horizontal ? size.width() : size.height()}, orientation);
    return pane;
}

QDockWidget* CDockingPaneWnd::FindPane(int id) const {
    auto it = panes_.find(id);
    return it == panes_.end() ? nullptr : it->second;
}

int CDockingPaneWnd::GetPaneId(const QDockWidget* pane) const {
    for (const auto& [id, candidate] : panes_)
        if (candidate == pane) return id;
    return 0;
}

int CDockingPaneWnd::GetPaneOptions(const QDockWidget* pane) const {
    auto it = options_.find(pane);
    return it == options_.end() ? 0 : it->second;
}

void CDockingPaneWnd::SetPaneOptions(int id, int options) {
    if (QDockWidget* pane = FindPane(id)) {
        options_[pane] = options;
        if (QWidget* caption = pane->titleBarWidget()) caption->update();
    }
}

void CDockingPaneWnd::RequestPaneWindows() {
    for (const auto& [id, pane] : panes_)
        if (!attached_[id]) emit PaneNotification(kNotifyShowWindow, pane);
}

bool CDockingPaneWnd::HasWindow(int id) const {
    auto it = attached_.find(id);
    return it != attached_.end() && it->second;
}

void CDockingPaneWnd::AttachWindow(int id, QWidget* window) {
    QDockWidget* pane = FindPane(id);
    if (!pane || !window) return;
    pane->setWidget(window);
    attached_[id] = true;
}

void CDockingPaneWnd::ShowPane(int id, bool setFocus) {
    QDockWidget* pane = FindPane(id);
    if (!pane) return;
    pane->show();
    pane->raise();
    if (setFocus && pane->widget()) pane->widget()->setFocus(Qt::OtherFocusReason);
}

void CDockingPaneWnd::NotifyRefresh(QDockWidget* pane) { emit PaneNotification(kNotifyRefresh, pane); }
