#include "views/ShownRefresh.h"

#include <QEvent>
#include <QWidget>
#include <utility>

ShownRefresh::ShownRefresh(QWidget& view, std::function<void()> show) : view_(view), show_(std::move(show)) {
    timer_.setSingleShot(true);
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, [this] { Run(); });
    view_.installEventFilter(this);
}

void ShownRefresh::Request() {
    pending_ = true;
    if (view_.isVisible()) timer_.start();
}

void ShownRefresh::Run() {
    // Hidden since it was asked for: it runs as the view is shown.
    if (!pending_ || !view_.isVisible()) return;
    pending_ = false;
    show_();
}

bool ShownRefresh::eventFilter(QObject* watched, QEvent* event) {
    // Filled before the view's first paint, so it never shows the old contents.
    if (watched == &view_ && event->type() == QEvent::Show) Run();
    return false;
}
