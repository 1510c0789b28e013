/*
 * Keeps the id-to-pane map, the per-pane options and a per-pane flag for whether a window is
 * attached, all filled as panes are made. Panes can only be created once InstallDockingPanes has
 * given a site. Each pane gets its dock features and caption from its own options merged with the
 * defaults. Every report to the owner goes through Notify, which emits PaneNotification with a
 * record on the caller's stack. For actions, the owner's handler must set cancel before the emit
 * returns, because the record is read right after it.
 */
#include "widgets/CDockingPaneWnd.h"

#include <QHBoxLayout>
#include <QMainWindow>

#include "widgets/CDockingPaneTabbedContainer.h"

CDockingPaneWnd::CDockingPaneWnd() : theme_(std::make_unique<CDockingPaneWndTheme>(false)) {}

CDockingPaneWnd::~CDockingPaneWnd() = default;

void CDockingPaneWnd::InstallDockingPanes(QMainWindow* site, bool attachAllowed) {
    site_ = site;
    QMainWindow::DockOptions options = site_->dockOptions();
    options.setFlag(QMainWindow::AllowTabbedDocks, attachAllowed);
    site_->setDockOptions(options);
    RefreshMetrics();
}

void CDockingPaneWnd::SetDefaultPaneOptions(int options) {
    defaultOptions_ = options;
    // Panes made earlier get their features recomputed, since the new defaults may add or drop the
    // no-close and no-float flags.
    for (auto& [id, pane] : panes_) ApplyFeatures(pane);
}

void CDockingPaneWnd::SetTheme(std::unique_ptr<CDockingPaneWndTheme> theme) {
    theme_ = std::move(theme);
    RefreshMetrics();
}

void CDockingPaneWnd::RefreshMetrics() {
    theme_->RefreshMetrics();
    if (!site_) return;
    // The separator style sheet comes from the theme, so a theme change reaches the splitters
    // here; without a site only the theme itself is refreshed.
    site_->setStyleSheet(theme_->SiteStyleSheet());
    for (auto& [id, pane] : panes_) pane->update();
}

QDockWidget* CDockingPaneWnd::MakePane(int id, const QString& caption, int options) {
    auto* pane = new QDockWidget(caption, site_);
    pane->setObjectName(QStringLiteral("Pane%1").arg(id));
    // Options are stored before ApplyFeatures and the caption check, which both read them through
    // GetPaneOptions with the defaults merged in.
    options_[pane] = options;
    panes_[id] = pane;
    // A new pane starts without a window, so RequestPaneWindows will ask for one.
    attached_[id] = false;
    ApplyFeatures(pane);
    pane->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pane, &QWidget::customContextMenuRequested, this,
            [this, pane](const QPoint& at) { NotifyContextMenu(pane, pane->mapToGlobal(at)); });
    if (GetPaneOptions(pane) & kPaneNoCaption) {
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
    // Left and right areas are sized by width, top and bottom by height; a left pane of size
    // 200x300 gets 200 pixels across.
    const Qt::Orientation across =
        (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea) ? Qt::Horizontal : Qt::Vertical;
    site_->resizeDocks({pane}, {across == Qt::Horizontal ? size.width() : size.height()}, across);
    return pane;
}

void CDockingPaneWnd::ApplyFeatures(QDockWidget* pane) {
    const int options = GetPaneOptions(pane);
    QDockWidget::DockWidgetFeatures features = QDockWidget::DockWidgetMovable;
    if (!(options & kPaneNoCloseable)) features |= QDockWidget::DockWidgetClosable;
    if (!(options & kPaneNoFloatable)) features |= QDockWidget::DockWidgetFloatable;
    pane->setFeatures(features);
    if (QWidget* caption = pane->titleBarWidget()) caption->update();
}

QDockWidget* CDockingPaneWnd::CreatePaneNextTo(int id, const QString& caption, QSize size, int neighbourId,
                                               Side side, int options) {
    QDockWidget* neighbour = FindPane(neighbourId);
    if (!site_ || !neighbour) return nullptr;
    QDockWidget* pane = MakePane(id, caption, options);
    const Qt::Orientation orientation =
        (side == Side::Left || side == Side::Right) ? Qt::Horizontal : Qt::Vertical;
    if (side == Side::Right || side == Side::Bottom) {
        // Splitting places its second argument after the first, so for right or bottom the new
        // pane follows the neighbour.
        site_->splitDockWidget(neighbour, pane, orientation);
    } else {
        // In the neighbour's area first, then the neighbour moves after it.
        site_->addDockWidget(site_->dockWidgetArea(neighbour), pane);
        site_->splitDockWidget(pane, neighbour, orientation);
    }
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
    // An unknown pane reports 0, without the default options.
    return it == options_.end() ? 0 : (it->second | defaultOptions_);
}

void CDockingPaneWnd::SetPaneOptions(int id, int options) {
    if (QDockWidget* pane = FindPane(id)) {
        options_[pane] = options;
        ApplyFeatures(pane);
    }
}

bool CDockingPaneWnd::AttachPane(int id, int targetId) {
    QDockWidget* pane = FindPane(id);
    QDockWidget* target = FindPane(targetId);
    if (!site_ || !pane || !target || pane == target) return false;
    Notification record;
    record.code = kNotifyAction;
    record.pane = pane;
    record.action = kActionAttach;
    Notify(record);
    // The owner's handler has already run here and may have set cancel.
    if (record.cancel) return false;
    site_->tabifyDockWidget(target, pane);
    return true;
}

void CDockingPaneWnd::RequestPaneWindows() {
    for (const auto& [id, pane] : panes_) {
        // Each id in panes_ also got an entry here from MakePane, so this lookup adds nothing;
        // only panes still without a window are asked.
        if (attached_[id]) continue;
        Notification record;
        record.code = kNotifyShowWindow;
        record.pane = pane;
        Notify(record);
    }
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
    // Focus goes to the pane's window rather than the dock widget, and only when a window is
    // attached.
    if (setFocus && pane->widget()) pane->widget()->setFocus(Qt::OtherFocusReason);
}

void CDockingPaneWnd::NotifyRefresh(QDockWidget* pane) {
    Notification record;
    record.code = kNotifyRefresh;
    record.pane = pane;
    Notify(record);
}

void CDockingPaneWnd::NotifyContextMenu(QDockWidget* pane, const QPoint& screenPoint) {
    Notification record;
    record.code = kNotifyContextMenu;
    record.pane = pane;
    record.point = screenPoint;
    Notify(record);
}

// The record's address is passed, so handlers write cancel into the caller's own record.
void CDockingPaneWnd::Notify(Notification& record) { emit PaneNotification(&record); }
