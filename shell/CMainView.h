#pragma once
// The client area of the main frame: a one-pixel dark border around the message tab host.

#include <QWidget>

class CMessageTab;
class MessageRouter;

class CMainView : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kControlId = 0xE900;
    static constexpr QRgb kBorderColour = 0xFF505050;  // RGB(80, 80, 80)

    // The tab host is a window of the router.
    explicit CMainView(MessageRouter& router, QWidget* parent = nullptr);

    // The parent window of every message view.
    CMessageTab* GetTabHost() const { return tabHost_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    CMessageTab* tabHost_;
};
