#include "shell/CInfoPanel.h"

#include <QHelpEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/qt/Latin1Text.h"
#include "shell/AntiAliasedLine.h"
#include "shell/CInfoPanelArtwork.h"
#include "shell/ClockHandGeometry.h"
#include "shell/CorrectionAgeBar.h"
#include "shell/InfoPanelColors.h"

namespace {

constexpr int kSectionMarginLeft = 10;
constexpr int kSectionMarginRight = 4;
// The band leaves the panel about 55 pixels: the body starts under half the title tab, the rows
// right under the tab.
constexpr int kBodyTop = 8;
constexpr int kTabHeight = 16;
constexpr int kBodyBottomMargin = 4;
constexpr int kBodyPadding = 5;
constexpr int kFontPixels = 10;
constexpr int kPreferredWidth = 1000;
constexpr int kBlockGap = 8;
constexpr int kAgeBarHeight = 10;
constexpr int kAgeBarIndicator = 5;
// Room for a value that may be long (the corrections), in average characters: a mountpoint
// of about a dozen with the NTRIP client's state after it.
constexpr int kElidedValueChars = 30;
// A value that gives way for the sections after it keeps at least this many.
constexpr int kNarrowestValueChars = 12;
// Drawing again with the values narrower is tried this many times at most.
constexpr int kFitPasses = 6;
constexpr uint32_t kHandColor = 0x7E7E7E;

const QColor kLabelColor = InfoPanelColors::kLabel;
const QColor kValueColor = InfoPanelColors::kValue;
const QColor kTitleColor(0x00, 0x33, 0x66);

// The text cut in the middle to the room, its last ": " part ("NTRIP MOUNT: 1.2 s") kept whole.
QString ElidedKeepingTail(const QFontMetrics& metrics, const QString& text, int room) {
    const qsizetype split = text.lastIndexOf(QStringLiteral(": "));
    const QString tail = split < 0 ? QString() : text.mid(split);
    const QString head = text.left(text.size() - tail.size());
    return metrics.elidedText(head, Qt::ElideMiddle, qMax(0, room - metrics.horizontalAdvance(tail))) + tail;
}

QColor FromColorRef(uint32_t color) {
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

}  // namespace

CInfoPanel::CInfoPanel(Prompter& prompter, QWidget* parent) : QWidget(parent), model_(prompter) {
    setObjectName(QStringLiteral("InfoPanel"));
    // Every paint covers the whole panel: nothing under it need be drawn first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QFont small = font();
    small.setPixelSize(kFontPixels);
    setFont(small);
    Rebuild(true);
}

void CInfoPanel::SetAgeLimit(const std::string& seconds) { Rebuild(model_.SetAgeLimit(seconds)); }
void CInfoPanel::SetCorrections(const std::string& text) { Rebuild(model_.SetCorrections(text)); }
void CInfoPanel::SetNtripCorrections(const std::string& text) { Rebuild(model_.SetNtripCorrections(text)); }
void CInfoPanel::SetRtkMode(bool isBase, const std::string& text) {
    Rebuild(model_.SetRtkMode(isBase, text));
}
void CInfoPanel::SetNavigation(const std::vector<std::string>& texts) {
    Rebuild(model_.SetNavigation(texts));
}
void CInfoPanel::SetRadioMode(const std::string& text) { Rebuild(model_.SetRadioMode(text)); }
void CInfoPanel::SetRadioChannel(const std::string& text) { Rebuild(model_.SetRadioChannel(text)); }
void CInfoPanel::SetNetworkId(const std::string& text) { Rebuild(model_.SetNetworkId(text)); }

void CInfoPanel::Rebuild(bool changed) {
    if (!changed) return;
    // A value set again as it was draws nothing new.
    auto sections = model_.Sections();
    if (sections == shown_ && !neverShown_) return;
    neverShown_ = false;
    shown_ = std::move(sections);
    update();
}

QSize CInfoPanel::sizeHint() const {
    return QSize(kPreferredWidth, kTabHeight + 3 * fontMetrics().height() + 4);
}

void CInfoPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    squeeze_ = FittingSqueeze();
    PaintAll(painter);
}

int CInfoPanel::FittingSqueeze() {
    // The sections side by side must fit the panel, the last ("Time in UTC") too: the long values
    // give way, all drawn narrower by the least squeeze (to a character) that fits, found by
    // halving, or by the most when nothing fits.
    if (WidthAt(0) <= width()) return 0;
    const int step = fontMetrics().averageCharWidth();
    int fits = (kElidedValueChars - kNarrowestValueChars) * step;
    int lacks = 0;
    for (int pass = 0; pass < kFitPasses && fits - lacks > step; ++pass) {
        const int squeeze = (fits + lacks) / 2;
        (WidthAt(squeeze) <= width() ? fits : lacks) = squeeze;
    }
    return fits;
}

int CInfoPanel::WidthAt(int squeeze) {
    int width = 0;
    for (size_t i = 0; i < shown_.size(); ++i) {
        SectionArt& art = Current(i);
        const int key = art.squeezed ? squeeze : 0;
        auto found = art.widthAt.find(key);
        if (found == art.widthAt.end()) found = art.widthAt.emplace(key, Draw(i, squeeze).width).first;
        width += found->second;
    }
    return width;
}

void CInfoPanel::PaintAll(QPainter& painter) {
    const int h = height();
    QLinearGradient background(0, 0, 0, h);
    background.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
    background.setColorAt(1, QColor(0xEA, 0xEA, 0xEA));
    painter.fillRect(rect(), background);
    QLinearGradient bottom(0, h - 7, 0, h - 2);
    bottom.setColorAt(0, QColor(0xEA, 0xEA, 0xEA));
    bottom.setColorAt(1, QColor(0xD2, 0xD2, 0xD2));
    painter.fillRect(QRect(0, h - 7, width(), 5), bottom);
    painter.fillRect(QRect(0, h - 2, width(), 1), Qt::white);

    clockRect_ = QRect();
    cutValues_.clear();
    int left = 0;
    for (size_t i = 0; i < shown_.size(); ++i) {
        const SectionArt& art = ArtFor(i, squeeze_);
        painter.drawImage(left, 0, art.image);
        if (!art.clock.isNull()) clockRect_ = art.clock.translated(left, 0);
        for (const auto& [where, text] : art.cutValues) cutValues_.emplace_back(where.translated(left, 0), text);
        left += art.width;
    }
    drawnWidth_ = left;
    PaintClockHands(painter);
}

CInfoPanel::SectionArt& CInfoPanel::Current(size_t index) {
    SectionArt& art = art_[index];
    const qreal ratio = devicePixelRatioF();
    if (art.known && art.section == shown_[index] && art.panelSize == size() && art.ratio == ratio) return art;
    art = SectionArt{};
    art.known = true;
    art.section = shown_[index];
    art.panelSize = size();
    art.ratio = ratio;
    // Only values that may be cut depend on the squeeze.
    for (const InfoPanelSection::Block& block : art.section.blocks)
        for (const InfoPanelSection::Row& row : block) art.squeezed = art.squeezed || row.elide || row.givesWay;
    return art;
}

const CInfoPanel::SectionArt& CInfoPanel::ArtFor(size_t index, int squeeze) {
    SectionArt& art = Current(index);
    if (art.drawn && art.squeeze == (art.squeezed ? squeeze : 0)) return art;
    return Draw(index, squeeze);
}

const CInfoPanel::SectionArt& CInfoPanel::Draw(size_t index, int squeeze) {
    SectionArt& art = Current(index);
    // Drawn from the left edge of an image as large as the panel, then cut to the section's width.
    QImage& drawn = Scratch(sectionScratch_, art.panelSize, art.ratio);
    // The section records its clock and cut values in the panel's own; those of the sections
    // before it stay.
    const QRect clockBefore = std::exchange(clockRect_, QRect());
    std::vector<std::pair<QRect, QString>> cutBefore = std::exchange(cutValues_, {});
    const int squeezeBefore = std::exchange(squeeze_, squeeze);
    int width = 0;
    {
        QPainter painter(&drawn);
        painter.setFont(font());
        width = PaintSection(painter, shown_[index], 0);
    }
    squeeze_ = squeezeBefore;
    art.drawn = true;
    art.squeeze = art.squeezed ? squeeze : 0;
    art.width = width;
    art.widthAt[art.squeeze] = width;
    art.image = drawn.copy(0, 0, std::min(int(std::ceil(width * art.ratio)), drawn.width()), drawn.height());
    art.clock = clockRect_;
    art.cutValues = std::exchange(cutValues_, std::move(cutBefore));
    clockRect_ = clockBefore;
    ++sectionsDrawn_;
    return art;
}

QImage& CInfoPanel::Scratch(QImage& image, QSize size, qreal ratio) {
    // Kept from one drawing to the next: a fresh image as large as the panel each time costs more
    // in the memory it takes and gives back than in what is drawn on it.
    const QSize pixels = size.expandedTo(QSize(1, 1)) * ratio;
    if (image.size() != pixels || image.devicePixelRatio() != ratio) {
        image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
    }
    image.fill(Qt::transparent);
    return image;
}

void CInfoPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        for (SectionArt& art : art_) art.known = false;
}

QString CInfoPanel::ToolTipAt(const QPoint& at) const {
    for (const auto& [where, text] : cutValues_)
        if (where.contains(at)) return text;
    return QString();
}

bool CInfoPanel::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = ToolTipAt(help->pos());
    if (tip.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), tip, this);
    }
    return true;
}

int CInfoPanel::PaintSection(QPainter& painter, const InfoPanelSection& section, int left) {
    const QFontMetrics metrics = painter.fontMetrics();
    const int bodyLeft = left + kSectionMarginLeft;
    const int bodyHeight = qMax(0, height() - kBodyTop - kBodyBottomMargin);
    const int contentTop = kTabHeight + 1;

    // The content first, to know the body's width; the body goes under it afterwards.
    QImage& content = Scratch(contentScratch_, QSize(width(), qMax(1, bodyHeight)), 1);
    int x = kBodyPadding;
    int tabOffset = 0;
    {
        QPainter inner(&content);
        inner.setFont(painter.font());
        const int top = contentTop - kBodyTop;
        if (!section.errorText.empty()) {
            QFont big = inner.font();
            big.setPointSize(12);
            inner.setFont(big);
            inner.setPen(Qt::black);
            const QString error = Latin1Text(section.errorText);
            const int errorWidth = inner.fontMetrics().horizontalAdvance(error);
            inner.drawText(QRect(x, top, errorWidth, bodyHeight - top), Qt::AlignCenter, error);
            x += errorWidth;
        } else {
            if (section.hasClock) {
                // The face fills the body's height, beside the title tab, which starts after it.
                const int faceTop = qMax(1, (bodyHeight - CInfoPanelArtwork::kClockFaceSize) / 2);
                clockRect_ = QRect(bodyLeft + x + 1, kBodyTop + faceTop, CInfoPanelArtwork::kClockFaceSize,
                                   CInfoPanelArtwork::kClockFaceSize);
                inner.drawPixmap(x + 1, faceTop, Artwork(InfoPanelModel::kClockFaceImage));
                x += CInfoPanelArtwork::kClockFaceSize + 2 + kBlockGap;
                tabOffset = x;
            }
            const size_t cutBefore = cutValues_.size();
            for (size_t i = 0; i < section.blocks.size(); ++i) {
                const bool barBelow = section.ageBar && i + 1 == section.blocks.size();
                int blockWidth = PaintBlock(inner, section.blocks[i], x, top);
                if (barBelow) {
                    const int barTop = top + int(section.blocks[i].size()) * inner.fontMetrics().height() + 2;
                    blockWidth = qMax(blockWidth, PaintAgeBar(inner, *section.ageBar, x, barTop));
                }
                x += blockWidth + kBlockGap;
            }
            // Drawn in the body's image: where they stand on the panel.
            for (size_t i = cutBefore; i < cutValues_.size(); ++i)
                cutValues_[i].first.translate(bodyLeft, kBodyTop);
        }
    }
    const int bodyWidth = qMax(x + kBodyPadding, 0);

    QRect body(bodyLeft, kBodyTop, bodyWidth, bodyHeight);
    QLinearGradient fill(0, body.top(), 0, body.bottom());
    fill.setColorAt(0, InfoPanelColors::kBodyTop);
    fill.setColorAt(1, InfoPanelColors::kBodyBottom);
    painter.setPen(QColor(0xCC, 0xCC, 0xCC));
    painter.setBrush(fill);
    painter.drawRect(body.adjusted(0, 0, -1, -1));
    painter.drawImage(bodyLeft, kBodyTop, content, 0, 0, bodyWidth, bodyHeight);

    // The title tab over the body's top-left corner.
    const QString title = Latin1Text(section.title);
    const int tabWidth = CInfoPanelArtwork::kIconSize + 8 + metrics.horizontalAdvance(title);
    const QRect tab(bodyLeft + 10 + tabOffset, 0, tabWidth, kTabHeight);
    QLinearGradient tabFill(0, tab.top(), 0, tab.bottom());
    tabFill.setColorAt(0, QColor(0xF8, 0xF8, 0xF8));
    tabFill.setColorAt(1, QColor(0xF2, 0xF2, 0xF2));
    painter.fillRect(tab, tabFill);
    painter.drawPixmap(tab.left(), tab.top(), Artwork(section.image));
    painter.setPen(kTitleColor);
    painter.drawText(QRect(tab.left() + CInfoPanelArtwork::kIconSize + 4, tab.top(), tabWidth, tab.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, title);
    return kSectionMarginLeft + qMax(bodyWidth, tabOffset + tabWidth + 10) + kSectionMarginRight;
}

int CInfoPanel::PaintBlock(QPainter& painter, const InfoPanelSection::Block& block, int left, int top) {
    const QFontMetrics metrics = painter.fontMetrics();
    int width = 0;
    int y = top;
    for (const InfoPanelSection::Row& row : block) {
        int x = left;
        painter.setPen(kLabelColor);
        const QString label = Latin1Text(row.label);
        painter.drawText(QPoint(x, y + metrics.ascent()), label);
        x += metrics.horizontalAdvance(label);
        if (!row.image.empty()) {
            painter.drawPixmap(x + 2, y + (metrics.height() - CInfoPanelArtwork::kIconSize) / 2,
                               Artwork(row.image));
            x += CInfoPanelArtwork::kIconSize + 4;
        }
        painter.setPen(kValueColor);
        const QString whole = Latin1Text(row.value);
        QString value = whole;
        if (row.elide || row.givesWay) {
            const int own =
                row.elide ? kElidedValueChars * metrics.averageCharWidth() : metrics.horizontalAdvance(whole);
            const int room = qMax(kNarrowestValueChars * metrics.averageCharWidth(), own - squeeze_);
            value = ElidedKeepingTail(metrics, whole, room);
            if (value != whole)
                cutValues_.emplace_back(QRect(x, y, metrics.horizontalAdvance(value), metrics.height()), whole);
        }
        painter.drawText(QPoint(x, y + metrics.ascent()), value);
        x += metrics.horizontalAdvance(value);
        width = qMax(width, x - left);
        y += metrics.height();
    }
    return width;
}

int CInfoPanel::PaintAgeBar(QPainter& painter, const InfoPanelSection::AgeBar& bar, int left, int top) {
    const QRect frame(left, top, CorrectionAgeBar::kLength, kAgeBarHeight);
    QLinearGradient fill(frame.left(), 0, frame.right(), 0);
    fill.setColorAt(0, QColor(0x00, 0xFF, 0x00));
    fill.setColorAt(1, QColor(0xF8, 0xF8, 0xF8));
    painter.setPen(QColor(0x99, 0x99, 0x99));
    painter.setBrush(fill);
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.fillRect(
        QRect(left + bar.position, frame.bottom() - 1 - kAgeBarIndicator, kAgeBarIndicator, kAgeBarIndicator),
        Qt::blue);
    const QFontMetrics metrics = painter.fontMetrics();
    const QRect scale(left, frame.bottom() + 2, CorrectionAgeBar::kLength, metrics.height());
    painter.setPen(kValueColor);
    painter.drawText(scale, Qt::AlignLeft | Qt::AlignTop, Latin1Text(bar.lowText));
    painter.drawText(scale, Qt::AlignRight | Qt::AlignTop, Latin1Text(bar.highText));
    painter.drawText(scale, Qt::AlignHCenter | Qt::AlignTop, Latin1Text(bar.unitText));
    return CorrectionAgeBar::kLength;
}

const QPixmap& CInfoPanel::Artwork(const std::string& uri) {
    // Drawn once per name: the panel paints its icons again at every change of a value.
    auto found = artwork_.find(uri);
    if (found == artwork_.end()) found = artwork_.emplace(uri, CInfoPanelArtwork::Image(uri)).first;
    return found->second;
}

void CInfoPanel::PaintClockHands(QPainter& painter) {
    if (clockRect_.isEmpty()) return;
    // QRect::center() already lies one pixel up and left of the middle of an even-sized face.
    const QPoint centre = clockRect_.center();
    const ClockHandGeometry::Hands hands =
        ClockHandGeometry::For(model_.ClockReading(), centre.x(), centre.y());
    for (const ClockHandGeometry::Point& end : {hands.hour, hands.minute}) {
        for (const AntiAliasedLine::Pixel& pixel : AntiAliasedLine::Pixels(
                 centre.x(), centre.y(), end.x, end.y, kHandColor, CInfoPanelArtwork::kClockFaceColor)) {
            painter.setPen(FromColorRef(pixel.color));
            painter.drawPoint(pixel.x, pixel.y);
        }
    }
}
