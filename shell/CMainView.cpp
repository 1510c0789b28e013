#include "shell/CMainView.h"

#include <QPainter>
#include <QVBoxLayout>

#include "shell/CMessageTab.h"

CMainView::CMainView(MessageRouter& router, QWidget* parent)
    : QWidget(parent), tabHost_(new CMessageTab(router, this)) {
    setObjectName(QStringLiteral("MainView"));
    setWindowTitle(QStringLiteral("CMessageFrame"));
    auto* layout = new QVBoxLayout(this);
    // The border takes one pixel on each side; the tab host fills the rest.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(tabHost_);
}

void CMainView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QColor::fromRgb(kBorderColour));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
