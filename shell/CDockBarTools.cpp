#include "shell/CDockBarTools.h"

#include <QAction>
#include <QDialog>
#include <QResizeEvent>
#include <QToolBar>
#include <QToolButton>

#include "frameapi/CatalogIds.h"
#include "platform/Prompter.h"
#include "shell/CStringTable.h"
#include "shell/ToolsBandHost.h"
#include "widgets/CShellArtwork.h"

CDockBarTools::CDockBarTools(ToolsBandHost* host, Prompter& prompter, QWidget* parent)
    : QWidget(parent), host_(host), prompter_(prompter) {
    setObjectName(QStringLiteral("ToolsBand"));
    // The information panel's place below the toolbar.
    infoPanelArea_ = new QWidget(this);
    infoPanelArea_->setObjectName(QStringLiteral("InfoPanelArea"));
    CreateToolBar();
}

CDockBarTools::~CDockBarTools() {
    delete profileDlg_.data();
    delete loggingDlg_.data();
    delete connectionDlg_.data();
}

void CDockBarTools::SetProfileDialog(QDialog* dialog) { profileDlg_ = dialog; }

void CDockBarTools::SetLoggingDialog(QDialog* dialog) { loggingDlg_ = dialog; }

void CDockBarTools::SetConnectionDialog(QDialog* dialog) { connectionDlg_ = dialog; }

void CDockBarTools::CreateToolBar() {
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName(QStringLiteral("ToolBar%1").arg(kToolBarId));
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    toolBar_->setIconSize(QSize(kIconSize, kIconSize));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const struct {
        int id;
        void (CDockBarTools::*handler)();
    } buttons[] = {
        {kUserGuide, &CDockBarTools::OnUserGuide},
        {kInputTerminal, &CDockBarTools::OnInputTerminal},
        {kViewEditProfile, &CDockBarTools::OnViewEditProfile},
        {kDataLogging, &CDockBarTools::OnDataLogging},
        {kConnections, &CDockBarTools::OnConnections},
        {kPreferences, &CDockBarTools::OnPreferences},
    };
    for (const auto& button : buttons) {
        const QString caption = CStringTable::LoadString(button.id);
        QAction* action = toolBar_->addAction(QIcon(CShellArtwork::LargeImage(button.id)), caption);
        action->setObjectName(QStringLiteral("Button%1").arg(button.id));
        action->setData(button.id);
        action->setToolTip(caption);
        connect(action, &QAction::triggered, this, button.handler);
        if (QWidget* widget = toolBar_->widgetForAction(action))
            widget->setMinimumSize(kButtonSize, kButtonSize);
    }
}

QAction* CDockBarTools::GetButton(int id) const {
    for (QAction* action : toolBar_->actions())
        if (action->data().toInt() == id) return action;
    return nullptr;
}

void CDockBarTools::ShowDialog(QDialog* dialog) {
    if (!dialog) return;
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void CDockBarTools::OnUserGuide() {
    if (host_) host_->OnCommand(CommandId::kUserGuide);
}

void CDockBarTools::OnInputTerminal() {
    if (host_) host_->ShowTerminal();
}

void CDockBarTools::OnViewEditProfile() { ShowDialog(profileDlg_); }

void CDockBarTools::OnDataLogging() { ShowDialog(loggingDlg_); }

void CDockBarTools::OnConnections() {
    if (host_) host_->OnConnections();
}

void CDockBarTools::OnPreferences() {
    prompter_.Ask("This dialog box is under construction.\r\nPlease be patient while we work on it. :)",
                  "Tessaview", PromptButtons::Ok, PromptIcon::Information);
}

QSize CDockBarTools::sizeHint() const {
    // As wide as the information panel wants, so the band is not cut to the toolbar's width.
    return QSize(std::max(toolBar_->sizeHint().width(), infoPanelArea_->sizeHint().width()), kBandHeight);
}

QSize CDockBarTools::minimumSizeHint() const { return QSize(0, 0); }

void CDockBarTools::resizeEvent(QResizeEvent* event) {
    const int cx = event->size().width();
    const int cy = event->size().height();
    const int toolBarHeight = std::min(cy, toolBar_->sizeHint().height());
    toolBar_->setGeometry(0, 0, cx, toolBarHeight);
    infoPanelArea_->setGeometry(0, toolBarHeight, cx, std::max(0, cy - toolBarHeight));
}
