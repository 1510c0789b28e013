#pragma once
// The band across the top of the main window: a toolbar of six large buttons over the area of
// the information panel. It owns the profile, logging and connection dialogs that the program's
// composition gives it (MainFrameParts::CreateToolsBandDialogs).

#include <QPointer>
#include <QWidget>

class QAction;
class QDialog;
class Prompter;
class QToolBar;
class ToolsBandHost;

class CDockBarTools : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kControlId = 0xE81B;
    static constexpr int kToolBarId = 0xE800;
    static constexpr int kBandHeight = 112;
    static constexpr int kIconSize = 24;
    static constexpr int kButtonSize = 30;

    // Button ids from the left.
    static constexpr int kUserGuide = 7629;
    static constexpr int kInputTerminal = 7624;
    static constexpr int kViewEditProfile = 7625;
    static constexpr int kDataLogging = 7626;
    static constexpr int kConnections = 7627;
    static constexpr int kPreferences = 7628;

    // host: the window the buttons' commands go to (null: those buttons do nothing). It and the
    // prompter outlive the band.
    CDockBarTools(ToolsBandHost* host, Prompter& prompter, QWidget* parent = nullptr);
    ~CDockBarTools() override;

    QToolBar* GetToolBar() const { return toolBar_; }
    QAction* GetButton(int id) const;
    // Where the information panel goes; it fills the band below the toolbar.
    QWidget* GetInfoPanelArea() const { return infoPanelArea_; }

    // The three dialogs the band owns from here on; null until given. Each is set once.
    void SetProfileDialog(QDialog* dialog);
    void SetLoggingDialog(QDialog* dialog);
    void SetConnectionDialog(QDialog* dialog);

    QDialog* GetProfileDialog() const { return profileDlg_; }
    QDialog* GetLoggingDialog() const { return loggingDlg_; }
    QDialog* GetConnectionDialog() const { return connectionDlg_; }

    // Shows a dialog of the band; a visible one stays as it is.
    static void ShowDialog(QDialog* dialog);

    // The button commands, also reached from the frame's menu.
    void OnUserGuide();
    void OnInputTerminal();
    void OnViewEditProfile();
    void OnDataLogging();
    void OnConnections();
    void OnPreferences();

    // As wide as the toolbar or the information panel, 112 pixels high.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void CreateToolBar();

    ToolsBandHost* host_;
    Prompter& prompter_;
    QToolBar* toolBar_ = nullptr;
    QWidget* infoPanelArea_ = nullptr;
    QPointer<QDialog> profileDlg_;
    QPointer<QDialog> loggingDlg_;
    QPointer<QDialog> connectionDlg_;
};
