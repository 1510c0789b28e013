#pragma once
// The look of docking panes: splitter width and colour, caption height and text colour, the
// caption buttons drawn from three-state image strips and the picture on wide captions.
// The view style (1) is used by panes inside message views, the frame style (0) by the frame.

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <map>

class QPainter;

class CDockingPaneWndTheme {
  public:
    static constexpr int kCaptionHeight = 21;      // the caption rectangle is one pixel higher
    static constexpr int kCaptionButtonSize = 20;  // buttons sit edge to edge, no gap
    static constexpr int kPictureMinCaptionWidth = 270;

    explicit CDockingPaneWndTheme(bool viewStyle);
    virtual ~CDockingPaneWndTheme() = default;

    bool IsViewStyle() const { return viewStyle_; }
    int SplitterWidth() const { return splitterWidth_; }
    QColor SplitterColour() const { return splitterColour_; }
    QColor CaptionTextColour() const { return captionTextColour_; }
    int CaptionRectHeight() const { return kCaptionHeight + 1; }

    // Recomputes the colours and metrics that follow the system settings.
    virtual void RefreshMetrics();

    // The style sheet of the docking site: separators in the splitter width and colour.
    QString SiteStyleSheet() const;

    void DrawCaption(QPainter& painter, const QRect& rect, const QString& text) const;
    // state: 0 normal, 1 hot, 2 pressed. A button without an image draws nothing.
    void DrawCaptionButton(QPainter& painter, const QRect& rect, int buttonId, int state) const;
    // Whether the caption shows the centred picture.
    static bool CaptionHasPicture(int captionWidth) { return captionWidth > kPictureMinCaptionWidth; }

  private:
    bool viewStyle_;
    int splitterWidth_;
    QColor splitterColour_;
    QColor captionTextColour_;
    QPixmap picture_;
    std::map<int, QPixmap> buttonImages_;  // the image set: one strip per caption button
};
