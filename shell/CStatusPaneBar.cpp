/*
 * Builds status-bar panes on demand and records each one in panes_, in left-to-right order; every
 * lookup by id scans that list. A record holds the pane's frame and its text label. For a
 * whole-text pane it also holds the same label typed as SteadyLabel, so text updates, colours and
 * tooltips reach the right widget.
 */
#include "shell/CStatusPaneBar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

#include "widgets/ElidedLabel.h"
#include "widgets/SteadyLabel.h"

CStatusPaneBar::CStatusPaneBar(QWidget* parent) : QStatusBar(parent) {
    setObjectName(QStringLiteral("StatusBar%1").arg(kStatusBarId));
    setSizeGripEnabled(true);
}

void CStatusPaneBar::AddPane(int id, const QString& text, const QPixmap& icon, PaneWidth width) {
    // The separator is a bare label with stretch 1, so it takes all free width and pushes later
    // panes to the right. Its record points both label and text at that one widget.
    if (id == 0) {
        auto* spacer = new QLabel(this);
        spacer->setObjectName(QStringLiteral("PaneSeparator"));
        addWidget(spacer, 1);
        panes_.push_back({0, spacer, spacer, nullptr, QColor(), QColor(), PaneWidth::kWholeText});
        return;
    }
    // A pane is a frame holding an optional icon and its text, so colours cover both.
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Pane%1").arg(id));
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(3, 0, 3, 0);
    layout->setSpacing(3);
    if (!icon.isNull()) {
        auto* image = new QLabel(frame);
        image->setPixmap(icon);
        layout->addWidget(image);
    }
    // A whole text keeps its size while its length does (the time, each second), so the bar is
    // not laid out again.
    SteadyLabel* steady = width == PaneWidth::kWholeText ? new SteadyLabel(text, frame) : nullptr;
    // A giving-way pane gets an ElidedLabel; its full text is also kept in the tooltip set below.
    QLabel* label = steady != nullptr ? static_cast<QLabel*>(steady) : new ElidedLabel(text, frame);
    label->setObjectName(QStringLiteral("PaneText%1").arg(id));
    layout->addWidget(label);
    // Stretch 0: a pane keeps its own size, and only the separator grows.
    addWidget(frame, 0);
    panes_.push_back({id, frame, label, steady, QColor(), QColor(), width});
    if (width == PaneWidth::kGivesWay) label->setToolTip(text);
}

const CStatusPaneBar::Pane* CStatusPaneBar::Find(int id) const {
    // With duplicate ids, the first pane added wins.
    for (const Pane& pane : panes_)
        if (pane.id == id) return &pane;
    return nullptr;
}

bool CStatusPaneBar::HasPane(int id) const { return Find(id) != nullptr; }

bool CStatusPaneBar::SetPaneText(int id, const QString& text) {
    const Pane* pane = Find(id);
    if (!pane) return false;
    // A whole-text pane's text goes through the SteadyLabel, so the size it holds applies.
    if (pane->steady != nullptr)
        pane->steady->SetText(text);
    else
        pane->text->setText(text);
    if (pane->width == PaneWidth::kGivesWay) pane->text->setToolTip(text);
    return true;
}

QString CStatusPaneBar::GetPaneText(int id) const {
    const Pane* pane = Find(id);
    return pane ? pane->text->text() : QString();
}

bool CStatusPaneBar::SetPaneColors(int id, const QColor& text, const QColor& background) {
    // The list is searched here rather than through Find, because the stored colours are changed.
    for (Pane& pane : panes_) {
        if (pane.id != id) continue;
        pane.textColour = text;
        pane.background = background;
        ApplyColors(pane);
        return true;
    }
    return false;
}

void CStatusPaneBar::ApplyColors(const Pane& pane) {
    QString sheet;
    if (pane.textColour.isValid()) sheet += QStringLiteral("color: %1;").arg(pane.textColour.name());
    // The background goes on the frame through an id selector, which matches only that frame and
    // not the labels inside it. The text colour goes on the text label alone.
    if (pane.background.isValid())
        pane.label->setStyleSheet(QStringLiteral("QFrame#%1 { background-color: %2; }")
                                      .arg(pane.label->objectName(), pane.background.name()));
    else
        pane.label->setStyleSheet(QString());
    pane.text->setStyleSheet(sheet);
}

QColor CStatusPaneBar::GetPaneTextColor(int id) const {
    const Pane* pane = Find(id);
    return pane ? pane->textColour : QColor();
}

QColor CStatusPaneBar::GetPaneBackground(int id) const {
    const Pane* pane = Find(id);
    return pane ? pane->background : QColor();
}

std::vector<int> CStatusPaneBar::PaneIds() const {
    std::vector<int> ids;
    for (const Pane& pane : panes_) ids.push_back(pane.id);
    return ids;
}

QLabel* CStatusPaneBar::PaneLabel(int id) const {
    const Pane* pane = Find(id);
    return pane ? pane->text : nullptr;
}
