#include "shell/CAboutDlg.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <cstdio>

#include "widgets/CShellArtwork.h"

namespace {

// 554 x 185 dialog units of an 8-point dialog font.
constexpr int kWidth = 831;
constexpr int kHeight = 301;
constexpr int kPictureLeftMargin = 240;

}  // namespace

const std::array<CAboutDlg::Link, CAboutDlg::kLinkCount>& CAboutDlg::Links() {
    static const std::array<Link, kLinkCount> links = {{
        {1456, "KORVEX Headquarters:", "https://www.korvex-technology.example/"},
        {1458, "KORVEX Support:", "https://www.korvex-technology.example/support"},
        {1459, "KM-7510 Manuals:", "https://www.korvex-technology.example/downloads/manuals"},
        {1461, "Troubleshooting Guides:", "https://www.korvex-technology.example/downloads/troubleshooting"},
        {1463, "Software Releases:", "https://www.korvex-technology.example/downloads/release-notes"},
        {1465, "Antenna Calibration:", "https://geodesy.noaa.gov/ANTCAL/"},
        {1468, "GPS Prediction:", "https://www.korvex-technology.example/tools/gps-prediction"},
        {1469, "Helioray/SBAS Look Angle:", "https://www.korvex-technology.example/tools/look-angle"},
    }};
    return links;
}

CAboutDlg::CAboutDlg(Prompter& prompter, QWidget* parent)
    : QDialog(parent), exceptionReport_(prompter), picture_(CShellArtwork::SplashPicture()) {
    char version[64];
    std::snprintf(version, sizeof version, "Version: %u.%u.%u", unsigned(kMajor), unsigned(kMinor),
                  unsigned(kBuild));
    versionText_ = QString::fromLatin1(version);

    setObjectName(QStringLiteral("Dialog%1").arg(kTemplateId));
    setWindowTitle(QStringLiteral("About Tessaview"));
    setFixedSize(kWidth, kHeight);

    auto* icon = new QLabel(this);
    icon->setPixmap(CShellArtwork::ProgramIcon().pixmap(32, 32));
    icon->setGeometry(12, 10, 32, 32);

    for (int i = 0; i < kLinkCount; ++i) {
        auto* link = new QLabel(QString::fromLatin1(Links()[i].label), this);
        link->setObjectName(QStringLiteral("Link%1").arg(Links()[i].controlId));
        link->setGeometry(14, 50 + i * 24, kPictureLeftMargin - 20, 20);
        link->setTextFormat(Qt::RichText);
        link->setOpenExternalLinks(true);
        links_[i] = link;
    }
    version_ = new QLabel(this);
    version_->setObjectName(QStringLiteral("Static%1").arg(kVersionId));
    // The version line and OK go under the links: the picture fills the rest of the box.
    version_->setGeometry(14, kHeight - 62, kPictureLeftMargin - 20, 22);
    okButton_ = new QPushButton(QStringLiteral("OK"), this);
    okButton_->setObjectName(QStringLiteral("Button%1").arg(kOkId));
    okButton_->setGeometry(kPictureLeftMargin - 96, kHeight - 36, 82, 26);
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    OnInitDialog();
}

void CAboutDlg::OnInitDialog() {
    version_->setText(versionText_);
    if (QWidget* owner = parentWidget()) move(owner->window()->geometry().center() - rect().center());
}

QLabel* CAboutDlg::GetLinkControl(int controlId) const {
    for (int i = 0; i < kLinkCount; ++i)
        if (Links()[i].controlId == controlId) return links_[i];
    return nullptr;
}

void CAboutDlg::GiveLinksTargets() {
    for (int i = 0; i < kLinkCount; ++i) {
        const QString label = QString::fromLatin1(Links()[i].label).toHtmlEscaped();
        const QString text =
            QStringLiteral("<a href=\"%1\">%2</a>").arg(QString::fromLatin1(Links()[i].target), label);
        if (links_[i]->text() != text) links_[i]->setText(text);
    }
}

QRect CAboutDlg::PictureRect() const {
    const QRect area = rect().adjusted(kPictureLeftMargin, 2, -2, -2);
    const QPoint at(area.left() + (area.width() - picture_.width()) / 2,
                    area.top() + (area.height() - picture_.height()) / 2);
    return QRect(at, picture_.size());
}

void CAboutDlg::PaintContents() {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    if (!exceptionReport_.IsReported()) {
        painter.drawPixmap(PictureRect().topLeft(), picture_);
        if (showLinks_) GiveLinksTargets();
        return;
    }
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(rect(), Qt::AlignCenter,
                     QString::fromStdString(exceptionReport_.GetErrorText()) + QLatin1Char(' '));
}

void CAboutDlg::paintEvent(QPaintEvent*) {
    exceptionReport_.Guard(140, [this] { PaintContents(); });
}
