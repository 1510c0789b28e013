#pragma once
// The About box: the splash picture, the version line and eight links to the maker's pages. The
// frame also shows one modeless as the start-up splash.

#include <QDialog>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <array>

#include "widgets/RunTimeExceptionReport.h"

class QLabel;
class QPushButton;

class CAboutDlg : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kTemplateId = 100;
    static constexpr int kVersionId = 1207;
    static constexpr int kOkId = 15221;
    static constexpr int kLinkCount = 8;
    static constexpr int kMajor = 1;
    static constexpr int kMinor = 2;
    static constexpr int kBuild = 38;

    struct Link {
        int controlId;
        const char* label;
        const char* target;
    };
    static const std::array<Link, kLinkCount>& Links();

    // The prompter shows a run-time exception the dialog catches; it outlives the dialog.
    explicit CAboutDlg(Prompter& prompter, QWidget* parent = nullptr);

    QString GetVersionText() const { return versionText_; }
    void SetShowLinks(bool show) { showLinks_ = show; }
    bool GetShowLinks() const { return showLinks_; }
    // The link control of the id, null for other ids.
    QLabel* GetLinkControl(int controlId) const;
    QPushButton* GetOkButton() const { return okButton_; }
    const RunTimeExceptionReport& GetExceptionReport() const { return exceptionReport_; }
    // Where the splash picture is drawn.
    QRect PictureRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void OnInitDialog();
    void PaintContents();
    void GiveLinksTargets();

    QString versionText_;
    RunTimeExceptionReport exceptionReport_;  // failure latch and error text
    std::array<QLabel*, kLinkCount> links_{};
    bool showLinks_ = true;
    QLabel* version_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPixmap picture_;
};
