#pragma once
// The information panel in the tools band: the Rover/Base, Navigation, Satellites and Time
// sections side by side over a grey gradient, the correction-age bar and a clock whose hands are
// drawn with the anti-aliased line. It decodes nothing: the main frame's SetInfo services hand it
// ready texts, and it draws them as plain text.

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "shell/InfoPanelModel.h"

class CInfoPanel : public QWidget {
    Q_OBJECT

  public:
    // The prompter shows a run-time exception a section catches; it outlives the panel.
    explicit CInfoPanel(Prompter& prompter, QWidget* parent = nullptr);

    // The services behind the frame's SetInfo calls; each rebuilds when what is shown changed.
    void SetAgeLimit(const std::string& seconds);
    void SetCorrections(const std::string& text);
    void SetNtripCorrections(const std::string& text);
    void SetRtkMode(bool isBase, const std::string& text);
    void SetNavigation(const std::vector<std::string>& texts);
    void SetRadioMode(const std::string& text);
    void SetRadioChannel(const std::string& text);
    void SetNetworkId(const std::string& text);

    // What the panel shows now.
    const std::array<InfoPanelSection, InfoPanelModel::kSectionCount>& Shown() const { return shown_; }
    const InfoPanelModel& Model() const { return model_; }
    // Where the clock face was last drawn, in panel coordinates; empty before the first paint or
    // while the Time section shows its error.
    QRect ClockRect() const { return clockRect_; }
    // How wide the sections were last drawn, side by side.
    int DrawnWidth() const { return drawnWidth_; }
    // The whole text of a value drawn cut at that point of the panel; empty where none is.
    QString ToolTipAt(const QPoint& at) const;
    // How many times a section was drawn afresh; one whose texts did not change is kept as drawn.
    int SectionsDrawn() const { return sectionsDrawn_; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // A section as last drawn, over a transparent background, from its left edge, and its widths
    // at the squeezes tried, while it shows the same on a panel of the same size.
    struct SectionArt {
        bool known = false;
        InfoPanelSection section;
        QSize panelSize;
        qreal ratio = 1;
        bool squeezed = false;  // it has values that give way
        std::map<int, int> widthAt;
        bool drawn = false;
        int squeeze = 0;
        QImage image;
        int width = 0;
        QRect clock;
        std::vector<std::pair<QRect, QString>> cutValues;
    };

    void Rebuild(bool changed);
    // The least squeeze at which the sections fit, or the most.
    int FittingSqueeze();
    // The sections' width side by side at that squeeze.
    int WidthAt(int squeeze);
    // The section's entry, emptied when what it shows or the panel changed.
    SectionArt& Current(size_t index);
    // The section drawn at that squeeze, kept from before when it was.
    const SectionArt& ArtFor(size_t index, int squeeze);
    const SectionArt& Draw(size_t index, int squeeze);
    // The image of that size, kept for the next drawing, cleared to transparent.
    static QImage& Scratch(QImage& image, QSize size, qreal ratio);
    // Draws the background and every section at the present squeeze.
    void PaintAll(QPainter& painter);
    // Draws one section from its left edge; returns its width.
    int PaintSection(QPainter& painter, const InfoPanelSection& section, int left);
    int PaintBlock(QPainter& painter, const InfoPanelSection::Block& block, int left, int top);
    int PaintAgeBar(QPainter& painter, const InfoPanelSection::AgeBar& bar, int left, int top);
    void PaintClockHands(QPainter& painter);
    const QPixmap& Artwork(const std::string& uri);

    InfoPanelModel model_;
    std::array<InfoPanelSection, InfoPanelModel::kSectionCount> shown_;
    QRect clockRect_;
    bool neverShown_ = true;
    std::map<std::string, QPixmap> artwork_;
    int drawnWidth_ = 0;
    // How much narrower than their own room the values that give way are drawn, so every
    // section fits the panel; 0 while they all fit.
    int squeeze_ = 0;
    // The values drawn cut, in panel coordinates, with their whole texts.
    std::vector<std::pair<QRect, QString>> cutValues_;
    std::array<SectionArt, InfoPanelModel::kSectionCount> art_;
    int sectionsDrawn_ = 0;
    QImage sectionScratch_;
    QImage contentScratch_;
};
